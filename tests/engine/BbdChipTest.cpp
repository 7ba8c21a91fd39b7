#include "engine/BbdChip.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ostrel
{

namespace
{
    std::unique_ptr<BbdChip> makeChip (double rate, double longestDelayMs = 1000.0)
    {
        auto chip = std::make_unique<BbdChip>();
        chip->reserve (rate, longestDelayMs, 1 << 22);
        chip->setRandomSeed (17);
        chip->prepare (rate);
        return chip;
    }

    /** Runs a chip at a fixed delay long enough for its delay glide to settle. */
    void settle (BbdChip& chip, float delayMs, double rate)
    {
        chip.setDelay (delayMs);

        for (int n = 0; n < (int) rate; ++n)
            chip.process (0.0f);
    }
}

TEST (BbdChip, ModelDelayCutoffAndBufferPerRate)
{
    struct Case
    {
        double rate;
        float expectedCutoffAtCurve0;
        int expectedBufferLength;
        float expectedDcBlockerG;
    };

    // Clocked at the slowest free-running clock, 19.41 kHz: 39.567 ms, and an
    // anti-aliasing cutoff above every ceiling.
    // Buckets for the longest delay (here 1 s) and the three the reading needs besides.
    for (auto c : { Case { 44100.0, 19000.0f, 44103, 7.124e-4f }, Case { 48000.0, 19000.0f, 48003, 6.545e-4f },
                    Case { 96000.0, 19000.0f, 96003, 3.272e-4f }, Case { 32000.0, 13760.0f, 32003, 9.817e-4f } })
    {
        auto chip = makeChip (c.rate);
        const auto delay = chip->getDelayForClock (19.41f);
        const auto cutoff = chip->setDelay (delay);
        const auto label = std::to_string ((int) c.rate);

        EXPECT_NEAR (delay, 39.567f, 0.001f) << label;
        EXPECT_FLOAT_EQ (cutoff, c.expectedCutoffAtCurve0) << label;
        EXPECT_EQ (chip->getBufferLength(), c.expectedBufferLength) << label;
        EXPECT_NEAR (chip->getMaximumDelayMs(), 1000.0f, 1.0e-3f) << label;
        EXPECT_NEAR (chip->getDcBlocker().getG(), c.expectedDcBlockerG, 0.002f * c.expectedDcBlockerG) << label;
        EXPECT_NEAR (chip->getDelayTargetSamples(), delay * c.rate * 0.001, 0.01) << label;
        EXPECT_EQ (chip->getQuantisationLevels(), 4096) << label;
    }
}

TEST (BbdChip, TheCutoffFollowsASlowClockAndDelaysHaveAFloor)
{
    auto chip = makeChip (48000.0);

    // 125 ms per chip (a quarter note at 120 bpm over four chips): clock
    // 24.576 kHz, cutoff half the clock ratio times 25 kHz.
    EXPECT_NEAR (chip->setDelay (125.0f), 24576.0f / 44100.0f * 25000.0f * 0.5f, 0.05f);

    chip->setDelay (0.05f);
    EXPECT_FLOAT_EQ (chip->getCurrentDelayMs(), 0.05f);
    EXPECT_NEAR (chip->getDelayTargetSamples(), 0.1 * 48.0, 1.0e-4);
}

TEST (BbdChip, DcIsRemovedBeforeTheBuckets)
{
    const auto rate = 44100.0;
    auto chip = makeChip (rate);
    settle (*chip, 10.0f, rate);

    // A step of 1.0 comes out after the delay and decays instead of holding.
    std::vector<float> out;

    for (int n = 0; n < (int) rate; ++n)
        out.push_back (chip->process (1.0f));

    const auto delay = (size_t) (0.010 * rate);
    EXPECT_GT (out[delay + 100], 0.5f);
    EXPECT_LT (std::abs (out[delay + (size_t) (0.5 * rate)]), 0.01f);
}

TEST (BbdChip, SilenceComesOutAsTheQuantisersPositiveDither)
{
    const auto rate = 48000.0;
    auto chip = makeChip (rate);
    settle (*chip, 20.0f, rate);

    // Up to two steps of noise are added before rounding to 2047 steps per
    // unit, and a quarter of the quantised value reaches the output.
    std::map<int, int> steps;
    const auto total = 100000;

    for (int n = 0; n < total; ++n)
    {
        const auto out = chip->process (0.0f);
        const auto step = (int) std::lround (out / 0.25f * 2047.0f);
        ASSERT_FLOAT_EQ (out, 0.25f * ((float) step / 2047.0f)) << n;
        ++steps[step];
    }

    ASSERT_EQ (steps.size(), 3u);
    EXPECT_NEAR (steps[0] / (double) total, 0.125, 0.01);
    EXPECT_NEAR (steps[1] / (double) total, 0.75, 0.01);
    EXPECT_NEAR (steps[2] / (double) total, 0.125, 0.01);
}

TEST (BbdChip, TheQuantiserRoundsHalvesUpAndClipsAtFullScale)
{
    auto chip = makeChip (48000.0);
    chip->setRandomSeed (23);
    juce::Random noise (23);

    // The converter written out plainly: 4096 levels, 2047 steps per unit.
    auto expected = [&noise] (float y)
    {
        const auto r1 = noise.nextFloat();
        const auto r2 = noise.nextFloat();
        const auto dither = 2.0f * (r1 + r2) / 4096.0f;
        const auto z = std::clamp (std::floor ((double) ((y + dither) * 2047.0f) + 0.5), -2047.0, 2047.0);
        return (float) z / 2047.0f;
    };

    // A sweep across and beyond full scale, and values just around half steps.
    for (int i = -40000; i <= 40000; ++i)
    {
        const auto y = (float) i * (1.6f / 40000.0f);
        ASSERT_EQ (chip->quantise (y), expected (y)) << y;
    }

    for (int step = -2050; step <= 2050; ++step)
    {
        for (auto offset : { -1.0e-7f, 0.0f, 1.0e-7f })
        {
            const auto y = ((float) step + 0.5f) / 2047.0f + offset;
            ASSERT_EQ (chip->quantise (y), expected (y)) << y;
        }
    }
}

TEST (BbdChip, FourChipsSideBySideGiveEachChipsOwnBits)
{
    // Four chips with different buckets; the side-by-side read must give what
    // each chip's own read gives, across and beyond full scale, around half
    // steps and with every amount of noise.
    std::array<BbdChip, 4> chips;
    juce::Random random (5);

    for (auto& chip : chips)
    {
        chip.reserve (48000.0, 1000.0, 1 << 22);
        chip.setRandomSeed (17);
        chip.prepare (48000.0);
    }

    auto randomValue = [&random]
    {
        switch (random.nextInt (4))
        {
            case 0:     return (random.nextFloat() * 2.0f - 1.0f) * 1.6f;
            case 1:     return ((float) (random.nextInt (4100) - 2050) + 0.5f) / 2047.0f;
            case 2:     return (random.nextFloat() * 2.0f - 1.0f) * 1.0e-3f;
            default:    return 0.0f;
        }
    };

    for (int n = 0; n < 20000; ++n)
    {
        for (auto& chip : chips)
        {
            chip.setDelay (0.2f + random.nextFloat() * 20.0f);
            chip.readOutput();
            chip.writeInput (randomValue());
        }

        const auto position = chips[0].advanceReadPosition();
        BbdChip::FourChips noise;

        for (int c = 0; c < 4; ++c)
            noise[c] = random.nextFloat() * 4.0f;

        const auto sideBySide = BbdChip::readOutputsAt (chips.data(), position, noise);

        for (int c = 0; c < 4; ++c)
            ASSERT_EQ (sideBySide[c], chips[(size_t) c].readOutputAt (position, noise[c])) << "chip " << c << ", sample " << n;

        BbdChip::FourChips values { randomValue(), randomValue(), randomValue(), randomValue() };
        const auto quantised = chips[0].quantise (values, noise);

        for (int c = 0; c < 4; ++c)
            ASSERT_EQ (quantised[c], chips[0].quantise (values[c], noise[c])) << values[c] << ", sample " << n;
    }
}

/** The quantiser scales a level back by multiplying with the reciprocal of
    the step count in double instead of dividing in float; for every level of
    every level count a chip model can give, both must be the same float.
*/
TEST (BbdChip, TheQuantisersReciprocalGivesExactlyTheQuotientForEveryLevel)
{
    for (int bits = 2; bits <= 20; ++bits)
    {
        const auto levelStep = (float) ((1 << bits) / 2 - 1);
        const auto inverseLevelStep = 1.0 / (double) levelStep;

        for (auto z = -(double) levelStep; z <= (double) levelStep; z += 1.0)
        {
            const auto quotient = (float) z / levelStep;
            const auto product = (float) (z * inverseLevelStep);
            ASSERT_EQ (0, std::memcmp (&quotient, &product, sizeof (float))) << bits << " bits, level " << z;
        }
    }
}

TEST (BbdChip, ADelayLongerThanTheBucketsIsHeldAtTheLongestTheyGive)
{
    struct Case
    {
        const char* name;
        double reservedRate, preparedRate;
        int maximumLength;
        float askedMs, heldMs;
    };

    const Case cases[] {
        { "within the buckets",                    48000.0, 48000.0, 1 << 22, 80.0f,  80.0f },
        { "longer than the longest delay",         48000.0, 48000.0, 1 << 22, 250.0f, 100.0f },
        { "memory ceiling below the longest",      48000.0, 48000.0, 2403,    80.0f,  50.0f },
        { "prepared above the reserved rate",      48000.0, 96000.0, 1 << 22, 80.0f,  50.0f },
    };

    for (const auto& c : cases)
    {
        BbdChip chip;
        chip.reserve (c.reservedRate, 100.0, c.maximumLength);
        chip.setRandomSeed (5);
        chip.prepare (c.preparedRate);
        chip.setDelay (c.askedMs);

        EXPECT_NEAR (chip.getCurrentDelayMs(), c.heldMs, 0.01f) << c.name;
        EXPECT_NEAR (chip.getDelayTargetSamples(), c.heldMs * c.preparedRate * 0.001, 0.5) << c.name;

        // The click comes back once, after the held delay (and the one sample
        // the reading adds), however long the ring.
        const auto settleSamples = (int) (0.8 * c.preparedRate);
        const auto heldSamples = (int) std::lround (c.heldMs * c.preparedRate * 0.001);
        auto onset = -1;

        for (int n = 0; n < settleSamples + 3 * heldSamples; ++n)
        {
            const auto out = chip.process (n == settleSamples ? 1.0f : 0.0f);

            if (n > settleSamples && onset < 0 && out > 0.2f)
                onset = n - settleSamples;
        }

        EXPECT_NEAR (onset, heldSamples + 1, 1) << c.name;
    }
}

TEST (BbdChip, APrepareEmptiesTheBucketsWithoutClearingThem)
{
    const auto rate = 48000.0;
    auto chip = makeChip (rate, 200.0);

    // Fill the buckets with a loud tone, then prepare again and read at the
    // longest delay at once: what was there before must not come back.
    chip->setDelay (150.0f);

    for (int n = 0; n < (int) rate; ++n)
        chip->process (0.9f * std::sin (0.05f * (float) n));

    chip->prepare (rate);
    chip->setDelay (190.0f);

    auto peak = 0.0f;

    for (int n = 0; n < (int) (0.15 * rate); ++n)
        peak = std::max (peak, std::abs (chip->process (0.0f)));

    // Only the quantiser's dither: a quarter of at most a few levels.
    EXPECT_LT (peak, 0.25f * 4.0f / 2047.0f);
}

TEST (BbdChip, ReservingAgainNeverReadsUnwrittenMemory)
{
    const auto rate = 48000.0;
    auto twin = makeChip (rate, 200.0);
    auto chip = makeChip (rate, 200.0);
    twin->setDelay (150.0f);
    chip->setDelay (150.0f);

    auto tone = [] (int n) { return 0.5f * std::sin (0.01f * (float) n); };
    int n = 0;

    for (; n < (int) rate / 2; ++n)
        ASSERT_EQ (chip->process (tone (n)), twin->process (tone (n)));

    // A host preparing again with nothing changed: the chip carries on as if
    // nothing happened.
    chip->reserve (rate, 200.0, 1 << 22);

    for (; n < (int) rate; ++n)
        ASSERT_EQ (chip->process (tone (n)), twin->process (tone (n))) << n;

    // New storage for a higher rate starts empty: only dither comes out.
    chip->reserve (2.0 * rate, 200.0, 1 << 22);
    chip->prepare (rate);
    chip->setDelay (190.0f);

    for (int i = 0; i < (int) (0.15 * rate); ++i)
        ASSERT_LT (std::abs (chip->process (0.0f)), 0.25f * 4.0f / 2047.0f) << i;
}

} // namespace ostrel
