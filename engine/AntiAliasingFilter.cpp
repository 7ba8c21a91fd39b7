#include "engine/AntiAliasingFilter.h"

#include <algorithm>

namespace ostrel
{

void AntiAliasingFilter::prepare (double sampleRate) noexcept
{
    for (auto& section : sections)
    {
        section.setSampleRate (sampleRate);
        section.reset();
    }

    for (int s = 0; s < numSections; ++s)
    {
        std::fill (std::begin (state1[s]), std::end (state1[s]), 0.0);
        std::fill (std::begin (state2[s]), std::end (state2[s]), 0.0);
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

void AntiAliasingFilter::process (std::array<float, numChips>& samples) noexcept
{
    // Between sections each chip's signal is a float, as a single filter's
    // output is.
    float v[numLanes] {};
    std::copy (samples.begin(), samples.end(), v);

    const auto offset = Vector::expand (StateVariableFilter::flushOffset);
    const auto two = Vector::expand (2.0);

    for (int s = 0; s < numSections; ++s)
    {
        const auto a1 = Vector::expand (coefficients[s][0]);
        const auto a2 = Vector::expand (coefficients[s][1]);
        const auto a3 = Vector::expand (coefficients[s][2]);

        for (size_t lane = 0; lane < numLanes; lane += Vector::SIMDNumElements)
        {
            alignas (Vector::SIMDRegisterSize) double in[Vector::SIMDNumElements], out[Vector::SIMDNumElements];

            for (size_t j = 0; j < Vector::SIMDNumElements; ++j)
                in[j] = (double) v[lane + j];

            // StateVariableFilter::process for a low-pass design, whose zero
            // weights on the input and band outputs only ever add a signed
            // zero; the flushed low output is never -0, so leaving them out
            // changes no bit. Adding and removing the offset is flushTiny.
            const auto x = Vector::fromRawArray (in);
            auto ic1 = Vector::fromRawArray (state1[s] + lane);
            auto ic2 = Vector::fromRawArray (state2[s] + lane);

            const auto t = x - ic2;
            const auto band = a1 * ic1 + a2 * t;
            const auto low = ic2 + a2 * ic1 + a3 * t;
            ic1 = ((two * band - ic1) + offset) - offset;
            ic2 = ((two * low - ic2) + offset) - offset;

            ic1.copyToRawArray (state1[s] + lane);
            ic2.copyToRawArray (state2[s] + lane);
            ((low + offset) - offset).copyToRawArray (out);

            for (size_t j = 0; j < Vector::SIMDNumElements; ++j)
                v[lane + j] = (float) out[j];
        }
    }

    std::copy (v, v + numChips, samples.begin());
}

} // namespace ostrel
