#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>

namespace ostrel
{

/** HQ's 2x oversampling of the stereo wet path: half-band polyphase allpass
    low-passes up and down, and the fractional delay that pads the latency to
    a whole number of host samples, so that the dry path can be delayed to
    match.

    It gives, bit for bit, what juce::dsp::Oversampling<float> gives with two
    channels, one 2x stage of filterHalfBandPolyphaseIIR, normal quality and
    integer latency: the same designs, and every operation done in the same
    order on the same floats. That one runs its channels one after the
    other, each allpass a scalar chain; here the two channels share one
    vector, so each step of the cascades serves both, and the latency's
    first-order Thiran allpass is worked out without a ring buffer. (The
    engine tests keep the framework's oversampler as the reference.)

    reserve() allocates (prepareToPlay); every other call is audio thread only
    and never allocates.
*/
class HalfBandOversampler
{
public:
    HalfBandOversampler();

    /** Sizes the oversampled buffer for the largest host block and clears
        every state; allocates.
    */
    void reserve (int maximumHostBlockSize);

    /** Clears the filters and the latency delay. */
    void reset() noexcept;

    /** Upsamples a stereo block of at most the reserved size and returns the
        oversampled block, which stays valid until the next call.
    */
    juce::dsp::AudioBlock<float> processSamplesUp (const juce::dsp::AudioBlock<const float>& hostBlock) noexcept;

    /** Downsamples the block returned by the last processSamplesUp() into
        the stereo host block, which has that call's length.
    */
    void processSamplesDown (juce::dsp::AudioBlock<float>& hostBlock) noexcept;

    /** The latency in host samples, a whole number. */
    float getLatencyInSamples() const noexcept     { return latency; }

private:
    /** The left and right channel's sample, side by side. */
    using Pair = float __attribute__ ((vector_size (2 * sizeof (float))));

    static constexpr int maximumStages = 8;

    /** One direction's allpass coefficients, the direct path's first, and
        the pair of states of every allpass.
    */
    struct Cascade
    {
        std::array<float, maximumStages> coefficients {};
        std::array<Pair, maximumStages> states {};
        int numStages = 0;
        int directStages = 0;

        void design (float normalisedTransitionWidth, float stopbandAmplitudeDb);

        /** Runs the allpasses from first up to (not including) last. */
        Pair run (Pair input, int first, int last) noexcept;

        /** The framework's denormal guard, applied at the end of each block. */
        void snapStatesToZero() noexcept;
    };

    Cascade up, down;
    Pair downDelay {};
    Pair thiranInput {}, thiranOutput {};
    float thiranCoefficient = 0.0f;
    bool thiranActive = false;
    float latency = 0.0f;
    juce::AudioBuffer<float> oversampled;
    int hostSamples = 0;
};

} // namespace ostrel
