#include "engine/AntiAliasingFilter.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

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
    template <typename Lanes, typename Weights>
    [[gnu::always_inline]] inline void runSection (Lanes& x, Lanes& ic1, Lanes& ic2, const Weights (&a)[3]) noexcept
    {
        constexpr auto offset = StateVariableFilter::flushOffset;

        const auto t = x - ic2;
        const auto band = a[0] * ic1 + a[1] * t;
        const auto low = ic2 + a[1] * ic1 + a[2] * t;
        ic1 = ((2.0 * band - ic1) + offset) - offset;
        ic2 = ((2.0 * low - ic2) + offset) - offset;
        x = (low + offset) - offset;
    }

    /** Four doubles rounded to floats and back in place, as a signal between
        sections is.
    */
    template <typename Lanes>
    [[gnu::always_inline]] inline void roundToFloats (Lanes& x) noexcept
    {
        using Floats = float __attribute__ ((vector_size (4 * sizeof (float))));
        x = __builtin_convertvector (__builtin_convertvector (x, Floats), Lanes);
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

    designedCutoff = -1.0f;
}

void AntiAliasingFilter::designFor (float cutoffHz) noexcept
{
    // The design depends on nothing but the cutoff at a given rate, so an
    // unchanged cutoff needs none.
    if (cutoffHz == designedCutoff)
        return;

    designedCutoff = cutoffHz;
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
inline void AntiAliasingFilter::runCascades (std::array<float, numChips>* samples, const float* cutoffs, int numSamples) noexcept
{
    if (std::all_of (cutoffs, cutoffs + numSamples, [first = cutoffs[0]] (float c) { return c == first; }))
    {
        designFor (cutoffs[0]);
        runStaggered (samples, numSamples);
        return;
    }

    // A cutoff that moves inside the run, as it does while the modulation
    // sweeps a slowed clock, is designed anew for every sample that moves it,
    // so the sections run a sample at a time.
    for (int n = 0; n < numSamples; ++n)
    {
        designFor (cutoffs[n]);

        auto& chips = samples[n];
        HeadFloats headFloats;
        std::memcpy (&headFloats, chips.data(), sizeof (headFloats));
        auto head = __builtin_convertvector (headFloats, Head);
        auto tail = (double) chips[4];

        for (int s = 0; s < numSections; ++s)
        {
            runSection (head, headState1[s], headState2[s], coefficients[s]);
            runSection (tail, tailState1[s], tailState2[s], coefficients[s]);
            roundToFloats (head);
            tail = (double) (float) tail;
        }

        headFloats = __builtin_convertvector (head, HeadFloats);
        std::memcpy (chips.data(), &headFloats, sizeof (headFloats));
        chips[4] = (float) tail;
    }
}

// Each section's state depends on its own last step only, but the cascade
// makes every sample a chain of four sections, which would leave the
// processor waiting on each section in turn. So the sections are staggered:
// at step t, section s filters sample t - s, and each section's output is the
// next one's input a step later. The four independent sections then run side
// by side, the four chips of the head in one vector per section and the
// fifth chip's four sections in one vector across sections. Every section
// still sees its samples in order with the same operations, so the bits are
// those of a sample at a time.
inline void AntiAliasingFilter::runStaggered (std::array<float, numChips>* samples, int numSamples) noexcept
{
    Head head1[numSections], head2[numSections], headIn[numSections] {};

    for (int s = 0; s < numSections; ++s)
    {
        head1[s] = headState1[s];
        head2[s] = headState2[s];
    }

    // The fifth chip: lane s is section s.
    Head tail1, tail2, tailIn {};
    Head tailWeights[3];
    std::memcpy (&tail1, tailState1, sizeof (tail1));
    std::memcpy (&tail2, tailState2, sizeof (tail2));

    for (int k = 0; k < 3; ++k)
        tailWeights[k] = Head { coefficients[0][k], coefficients[1][k], coefficients[2][k], coefficients[3][k] };

    using Mask = long long __attribute__ ((vector_size (4 * sizeof (long long))));
    const Mask laneSection { 0, 1, 2, 3 };

    // One step; only the first and last three steps, where some sections
    // have no sample yet or any more, need checking.
    auto step = [&] (int t, auto checked) [[gnu::always_inline]]
    {
        if (t < numSamples)
        {
            HeadFloats headFloats;
            std::memcpy (&headFloats, samples[t].data(), sizeof (headFloats));
            headIn[0] = __builtin_convertvector (headFloats, Head);
            tailIn[0] = (double) samples[t][4];
        }

        Head headOut[numSections];

        for (int s = 0; s < numSections; ++s)
        {
            headOut[s] = headIn[s];

            if (! checked || (t - s >= 0 && t - s < numSamples))
                runSection (headOut[s], head1[s], head2[s], coefficients[s]);
        }

        auto tailOut = tailIn;

        if constexpr (checked)
        {
            auto newTail1 = tail1, newTail2 = tail2;
            runSection (tailOut, newTail1, newTail2, tailWeights);
            const auto sample = t - laneSection;
            const auto active = (sample >= 0) & (sample < numSamples);
            tail1 = active ? newTail1 : tail1;
            tail2 = active ? newTail2 : tail2;
        }
        else
        {
            runSection (tailOut, tail1, tail2, tailWeights);
        }

        if (! checked || t >= numSections - 1)
        {
            auto& chips = samples[t - (numSections - 1)];
            const auto headFloats = __builtin_convertvector (headOut[numSections - 1], HeadFloats);
            std::memcpy (chips.data(), &headFloats, sizeof (headFloats));
            chips[4] = (float) tailOut[numSections - 1];
        }

        for (int s = numSections - 1; s > 0; --s)
        {
            headIn[s] = headOut[s - 1];
            roundToFloats (headIn[s]);
        }

        roundToFloats (tailOut);
        tailIn = __builtin_shufflevector (tailOut, tailOut, 0, 0, 1, 2);
    };

    const auto lastStep = numSamples + numSections - 1;
    auto t = 0;

    for (; t < std::min (numSections - 1, numSamples); ++t)
        step (t, std::true_type {});

    for (; t < numSamples; ++t)
        step (t, std::false_type {});

    for (; t < lastStep; ++t)
        step (t, std::true_type {});

    for (int s = 0; s < numSections; ++s)
    {
        headState1[s] = head1[s];
        headState2[s] = head2[s];
    }

    std::memcpy (tailState1, &tail1, sizeof (tail1));
    std::memcpy (tailState2, &tail2, sizeof (tail2));
}

void AntiAliasingFilter::processPortable (std::array<float, numChips>* samples, const float* cutoffs, int numSamples) noexcept
{
    runCascades (samples, cutoffs, numSamples);
}

#if KAVREL_X86
__attribute__ ((target ("avx"))) void AntiAliasingFilter::processAvx (std::array<float, numChips>* samples, const float* cutoffs, int numSamples) noexcept
{
    runCascades (samples, cutoffs, numSamples);
}
#endif

} // namespace ostrel
