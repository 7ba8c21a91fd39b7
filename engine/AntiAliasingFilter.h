#pragma once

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

} // namespace ostrel
