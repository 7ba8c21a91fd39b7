#include "engine/AntiAliasingFilter.h"

#include <algorithm>
#include <cstring>

namespace ostrel
{

namespace
{
    /** StateVariableFilter::process for a low-pass design, for one chip (a
        double) or four side by side (a vector): its zero weights on the input
        and band outputs only ever add a signed zero, and the flushed low
        output is never -0, so leaving them out changes no bit. Adding and
        removing the offset is flushTiny. Between sections each chip's signal
        is a float, as a single filter's output is; the caller rounds it.
        (The output is a parameter: the vector returned by value would have a
        different calling convention with and without AVX.)
    */
    template <typename Lanes>
    [[gnu::always_inline]] inline void runSection (Lanes& x, Lanes& ic1, Lanes& ic2, const double (&a)[3]) noexcept
    {
        constexpr auto offset = StateVariableFilter::flushOffset;

        const auto t = x - ic2;
        const auto band = a[0] * ic1 + a[1] * t;
        const auto low = ic2 + a[1] * ic1 + a[2] * t;
        ic1 = ((2.0 * band - ic1) + offset) - offset;
        ic2 = ((2.0 * low - ic2) + offset) - offset;
        x = (low + offset) - offset;
    }
}

AntiAliasingFilter::AntiAliasingFilter() noexcept
    : avxEnabled (isAvxAvailable())
{
}

bool AntiAliasingFilter::isAvxAvailable() noexcept
{
    return processorHasAvx();
}

void AntiAliasingFilter::prepare (double sampleRate) noexcept
{
    for (auto& section : sections)
    {
        section.setSampleRate (sampleRate);
        section.reset();
    }

    for (int s = 0; s < numSections; ++s)
    {
        headState1[s] = headState2[s] = Head {};
        tailState1[s] = tailState2[s] = 0.0;
    }
}

void AntiAliasingFilter::design (float cutoffHz) noexcept
{
    const auto limited = sections[0].limitCutoff ((double) cutoffHz);
    const auto g = sections[0].prewarp (limited);

    for (size_t s = 0; s < sections.size(); ++s)
    {
        sections[s].designPrewarped (StateVariableFilter::lowPass, limited, g, sectionQ[s], 0.0);
        coefficients[s][0] = sections[s].getA1();
        coefficients[s][1] = sections[s].getA2();
        coefficients[s][2] = sections[s].getA3();
    }
}

// The portable and the AVX form are this one source; only the instructions
// the compiler may pick differ.
inline void AntiAliasingFilter::runCascade (std::array<float, numChips>& samples) noexcept
{
    HeadFloats headFloats;
    std::memcpy (&headFloats, samples.data(), sizeof (headFloats));
    auto head = __builtin_convertvector (headFloats, Head);
    auto tail = (double) samples[4];

    for (int s = 0; s < numSections; ++s)
    {
        runSection (head, headState1[s], headState2[s], coefficients[s]);
        runSection (tail, tailState1[s], tailState2[s], coefficients[s]);
        headFloats = __builtin_convertvector (head, HeadFloats);
        samples[4] = (float) tail;
        head = __builtin_convertvector (headFloats, Head);
        tail = (double) samples[4];
    }

    std::memcpy (samples.data(), &headFloats, sizeof (headFloats));
}

void AntiAliasingFilter::processPortable (std::array<float, numChips>& samples) noexcept
{
    runCascade (samples);
}

#if KAVREL_X86
__attribute__ ((target ("avx"))) void AntiAliasingFilter::processAvx (std::array<float, numChips>& samples) noexcept
{
    runCascade (samples);
}
#endif

} // namespace ostrel
