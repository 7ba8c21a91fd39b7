#pragma once

#include "engine/StateVariableFilter.h"
#include "engine/VectorDispatch.h"

#include <array>
#include <cstddef>

namespace ostrel
{

/** The anti-aliasing low-passes of the five chips of a bank: per chip four
    trapezoidal state-variable low-pass sections in cascade (an 8th-order
    Butterworth), all five chips sharing one design because they share one
    clock.

    The five cascades are computed side by side: four chips in one vector of
    doubles and the fifth beside it. Over a run of samples with one design
    the four sections are staggered a sample apart, so that they run side by
    side too (the fifth chip's four sections in one vector). Each chip's result
    is bit for bit that of its own four StateVariableFilter low-passes (the
    engine tests keep that straightforward form as the reference). Where an
    x86 processor has AVX the vector is one register wide, otherwise two SSE2
    (or, on ARM, two NEON) registers; AVX without fused multiply-adds rounds
    every lane exactly as the portable form does, so the choice never changes
    a bit.

    Audio thread only; never allocates.
*/
class AntiAliasingFilter
{
public:
    static constexpr int numChips = 5;
    static constexpr int numSections = 4;

    /** The Q values of the four sections. */
    static constexpr std::array<double, numSections> sectionQ { 0.50979558, 0.60134489, 0.89997622, 2.5629154 };

    AntiAliasingFilter() noexcept;

    /** Sets the rate, clears every chip's filter state and forgets the design. */
    void prepare (double sampleRate) noexcept;

    /** Filters a run of samples of every chip in place, sample n with the
        sections designed for cutoffs[n] in Hz (clamped like any state-variable
        filter's; the four sections share one prewarp). A design is worked out
        only where the cutoff differs from the one before.
    */
    void process (std::array<float, numChips>* samples, const float* cutoffs, int numSamples) noexcept
    {
       #if KAVREL_X86
        if (avxEnabled)
            processAvx (samples, cutoffs, numSamples);
        else
            processPortable (samples, cutoffs, numSamples);
       #else
        processPortable (samples, cutoffs, numSamples);
       #endif
    }

    /** Whether this processor can run the filters with AVX (only x86 ones can). */
    static bool isAvxAvailable() noexcept;

    /** Chooses AVX (only where available) or the portable form, so that
        the tests can check both give the same bits; AVX is the default where
        the processor has it.
    */
    void setAvxEnabled (bool shouldUseAvx) noexcept     { avxEnabled = shouldUseAvx && isAvxAvailable(); }

private:
    /** Four chips' doubles, and their floats. */
    using Head = double __attribute__ ((vector_size (4 * sizeof (double))));
    using HeadFloats = float __attribute__ ((vector_size (4 * sizeof (float))));

    /** Designs the sections for a cutoff, unless they already are. */
    void designFor (float cutoffHz) noexcept;
    void processPortable (std::array<float, numChips>* samples, const float* cutoffs, int numSamples) noexcept;
   #if KAVREL_X86
    void processAvx (std::array<float, numChips>* samples, const float* cutoffs, int numSamples) noexcept;
   #endif
    [[gnu::always_inline]] void runCascades (std::array<float, numChips>* samples, const float* cutoffs, int numSamples) noexcept;
    [[gnu::always_inline]] void runStaggered (std::array<float, numChips>* samples, int numSamples) noexcept;

    std::array<StateVariableFilter, numSections> sections;
    double coefficients[numSections][3] {};
    Head headState1[numSections] {}, headState2[numSections] {};
    alignas (32) double tailState1[numSections] {}, tailState2[numSections] {};
    float designedCutoff = -1.0f;
    bool avxEnabled = false;
};

} // namespace ostrel
