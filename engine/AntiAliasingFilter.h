#pragma once

#include <algorithm>
#include "engine/StateVariableFilter.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <cstddef>

namespace ostrel
{

/** The anti-aliasing low-passes of the five chips of a bank: per chip four
    trapezoidal state-variable low-pass sections in cascade (an 8th-order
    Butterworth), all five chips sharing one design because they share one
    clock.

    The five cascades are computed side by side, section by section, several
    chips per vector instruction; each chip's result is bit for bit that of
    its own four StateVariableFilter low-passes (the engine tests keep that
    straightforward form as the reference).

    Audio thread only; never allocates.
*/
class AntiAliasingFilter
{
public:
    static constexpr int numChips = 5;
    static constexpr int numSections = 4;

    /** The Q values of the four sections. */
    static constexpr std::array<double, numSections> sectionQ { 0.50979558, 0.60134489, 0.89997622, 2.5629154 };

    /** Sets the rate and clears every chip's filter state. */
    void prepare (double sampleRate) noexcept;

    /** Designs the sections for a cutoff in Hz (clamped like any state-variable
        filter's); the four sections share one prewarp.
    */
    void design (float cutoffHz) noexcept;

    /** Filters one sample of every chip in place. */
    void process (std::array<float, numChips>& samples) noexcept;

private:
    using Vector = juce::dsp::SIMDRegister<double>;

    /** The chips padded to whole vector registers. */
    static constexpr size_t numLanes = (numChips + Vector::SIMDNumElements - 1) / Vector::SIMDNumElements * Vector::SIMDNumElements;
    static constexpr size_t numVectors = numLanes / Vector::SIMDNumElements;

    std::array<StateVariableFilter, numSections> sections;
    double coefficients[numSections][3] {};
    alignas (Vector::SIMDRegisterSize) double state1[numSections][numLanes] {};
    alignas (Vector::SIMDRegisterSize) double state2[numSections][numLanes] {};
};

inline void AntiAliasingFilter::process (std::array<float, numChips>& samples) noexcept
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
