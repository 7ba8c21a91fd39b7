/*
 * Checks bit for bit that HalfBandOversampler matches juce::dsp::Oversampling. The reference is
 * set up with two channels, one 2x half-band polyphase IIR stage and integer latency. Each case
 * feeds seeded noise in a repeating pattern of block sizes and upsamples through both. It then
 * applies the same nonlinear bend to both upsampled blocks and downsamples in place. The raw bytes
 * are compared after both the up and the down step. Latency must agree before any audio runs, and
 * one case resets both mid-stream.
 */
#include "engine/HalfBandOversampler.h"

#include <gtest/gtest.h>

#include <juce_dsp/juce_dsp.h>

#include <cstring>
#include <memory>
#include <vector>

namespace ostrel
{

namespace
{
    // Compares raw bytes rather than float values, so -0.0 against 0.0, or differing NaN bits,
    // also count as a mismatch.
    bool sameBits (const float* a, const float* b, int numSamples)
    {
        return std::memcmp (a, b, sizeof (float) * (size_t) numSamples) == 0;
    }
}

/** HQ's own oversampler must give the framework's oversampler's bits (two
    channels, one 2x polyphase IIR stage, normal quality, integer latency),
    up and down, for any block sizes, through silence and decays that reach
    the framework's snap-to-zero threshold, and after a reset mid-stream.
*/
TEST (HalfBandOversampler, GivesTheFrameworksBitsUpAndDown)
{
    struct Case
    {
        const char* name;
        std::vector<int> blockSizes;
        float level;
        bool resetHalfWay;
    };

    // The size lists repeat cyclically, so sizes such as 1 and 7 carry filter state across very
    // short blocks. The 3e-8 level keeps the signal near the snap-to-zero threshold.
    const Case cases[] {
        { "full blocks of loud noise", { 512 }, 0.9f, false },
        { "ragged blocks of quiet noise", { 1, 7, 480, 33, 512, 2 }, 1.0e-3f, false },
        { "noise near the snap threshold", { 64, 3, 511 }, 3.0e-8f, false },
        { "loud noise, reset half way", { 100, 512, 1 }, 0.5f, true },
    };

    constexpr int maximumBlock = 512;
    constexpr int totalSamples = 48000;

    for (const auto& c : cases)
    {
        // Two channels, factor 1 (one 2x stage), half-band polyphase IIR, not maximum quality,
        // integer latency.
        auto reference = std::make_unique<juce::dsp::Oversampling<float>> (2, 1, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, false, true);
        reference->initProcessing ((size_t) maximumBlock);
        HalfBandOversampler oversampler;
        oversampler.reserve (maximumBlock);

        ASSERT_EQ (oversampler.getLatencyInSamples(), reference->getLatencyInSamples()) << c.name;

        juce::Random random (17);
        juce::AudioBuffer<float> expected (2, maximumBlock), actual (2, maximumBlock);
        int position = 0, blockIndex = 0;
        bool wasReset = false;

        while (position < totalSamples)
        {
            // blockIndex walks the case's sizes in a cycle, and the last block is trimmed so
            // position ends exactly at 48000.
            const auto size = std::min (c.blockSizes[(size_t) blockIndex++ % c.blockSizes.size()], totalSamples - position);

            // Every fourth second of a block is silence, so the states decay
            // towards and through the snap threshold.
            const auto silent = (position / 4000) % 4 == 3;

            // Both channels draw in turn from one seeded Random. Silence is chosen by the block's
            // start, so a block that crosses a 4000-sample boundary is wholly noise or wholly
            // silent.
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < size; ++i)
                    expected.setSample (ch, i, silent ? 0.0f : c.level * (2.0f * random.nextFloat() - 1.0f));

            // actual starts as an exact copy, so both paths see identical input bits.
            actual.makeCopyOf (expected, true);

            // The reset happens once, before the first block that starts at or after sample 24000.
            if (c.resetHalfWay && ! wasReset && position >= totalSamples / 2)
            {
                reference->reset();
                oversampler.reset();
                wasReset = true;
            }

            // The sub-blocks limit processing to size samples, and downsampling writes back into
            // these same buffers. That is why expected and actual are compared after
            // processSamplesDown.
            auto expectedBlock = juce::dsp::AudioBlock<float> (expected).getSubBlock (0, (size_t) size);
            auto actualBlock = juce::dsp::AudioBlock<float> (actual).getSubBlock (0, (size_t) size);
            auto expectedUp = reference->processSamplesUp (expectedBlock);
            auto actualUp = oversampler.processSamplesUp (actualBlock);

            // The upsampled lengths must agree before 2 * size samples per channel are compared.
            ASSERT_EQ (actualUp.getNumSamples(), expectedUp.getNumSamples()) << c.name;

            for (size_t ch = 0; ch < 2; ++ch)
            {
                ASSERT_TRUE (sameBits (expectedUp.getChannelPointer (ch), actualUp.getChannelPointer (ch), 2 * size))
                    << c.name << ": upsampled, channel " << ch << ", block at " << position;

                // A bend, as the engine puts between up and down, alike in both.
                for (auto* block : { &expectedUp, &actualUp })
                    for (size_t i = 0; i < block->getNumSamples(); ++i)
                        block->setSample ((int) ch, (int) i, 0.7f * block->getSample ((int) ch, (int) i) + 0.2f * block->getSample ((int) ch, (int) i) * block->getSample ((int) ch, (int) i));
            }

            // Going down after the bend tests the downsampling filter state on a nonlinear signal,
            // not only on a plain round trip.
            reference->processSamplesDown (expectedBlock);
            oversampler.processSamplesDown (actualBlock);

            for (int ch = 0; ch < 2; ++ch)
                ASSERT_TRUE (sameBits (expected.getReadPointer (ch), actual.getReadPointer (ch), size))
                    << c.name << ": downsampled, channel " << ch << ", block at " << position;

            position += size;
        }

        // Confirms the reset case really reset and the others never did.
        EXPECT_EQ (wasReset, c.resetHalfWay) << c.name;
    }
}

} // namespace ostrel
