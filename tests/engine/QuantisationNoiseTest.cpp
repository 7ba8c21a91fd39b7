#include "engine/InlineRandom.h"
#include "engine/QuantisationNoise.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

namespace ostrel
{

namespace
{
    constexpr auto stateMask = InlineRandom::stateMask;
    constexpr auto multiplier = InlineRandom::multiplier;
    constexpr auto increment = InlineRandom::increment;

    std::uint64_t stepBack (std::uint64_t state)
    {
        // The multiplier is odd, so it has an inverse modulo 2^48; Newton's
        // iteration doubles its correct bits with every step.
        std::uint64_t inverse = multiplier;

        for (int i = 0; i < 6; ++i)
            inverse *= 2 - multiplier * inverse;

        return ((state - increment) * inverse) & stateMask;
    }

    float drawFrom (std::uint64_t state)
    {
        return (float) (std::uint32_t) (state >> 16) / 4294967296.0f;
    }

    /** The seed that makes juce::Random's draw number drawIndex (from 1)
        come from the given state.
    */
    std::int64_t seedReaching (std::uint64_t state, int drawIndex)
    {
        for (int i = 0; i < drawIndex; ++i)
            state = stepBack (state);

        return (std::int64_t) state;
    }

    /** A state whose draw is 1 (the 32 bits above its lowest 16 are
        0xffffff80 or more), where juce::Random gives the float below 1
        instead, as the first or the second draw of a sample, such that this
        changes the sample's noise (often the sum rounds the difference away).
    */
    std::uint64_t stateDrawingOne (bool asSecondDraw)
    {
        constexpr auto belowOne = 1.0f - std::numeric_limits<float>::epsilon();

        for (std::uint64_t low = 0;; ++low)
        {
            const auto state = (0xffffffc0ULL << 16) | low;
            const auto other = drawFrom (asSecondDraw ? stepBack (state) : ((state * multiplier + increment) & stateMask));

            if (1.0f + other != belowOne + other)
                return state;
        }
    }

    std::vector<bool> vectorForms()
    {
        if (QuantisationNoise::isAvx2Available())
            return { false, true };

        return { false };
    }
}

TEST (QuantisationNoise, GivesEveryChipItsOwnGeneratorsNoise)
{
    // The last seeds reach a draw of 1 as the first and as the second draw
    // of a sample, in every lane of the first block and in the second block.
    const auto firstDrawOne = stateDrawingOne (false);
    const auto secondDrawOne = stateDrawingOne (true);
    const std::int64_t seeds[] { 0, 1, -7, 123456789, std::numeric_limits<std::int64_t>::max(),
                                 seedReaching (firstDrawOne, 1), seedReaching (firstDrawOne, 3),
                                 seedReaching (firstDrawOne, 13), seedReaching (firstDrawOne, 15),
                                 seedReaching (firstDrawOne, 131), seedReaching (secondDrawOne, 2),
                                 seedReaching (secondDrawOne, 4), seedReaching (secondDrawOne, 14),
                                 seedReaching (secondDrawOne, 8), seedReaching (secondDrawOne, 132) };

    juce::Random check (seedReaching (secondDrawOne, 2));
    check.nextFloat();
    ASSERT_EQ (check.nextFloat(), 1.0f - std::numeric_limits<float>::epsilon());

    for (const auto useAvx2 : vectorForms())
    {
        for (const auto seed : seeds)
        {
            QuantisationNoise noise;
            noise.setAvx2Enabled (useAvx2);
            noise.setSeeds (seed);

            std::array<juce::Random, QuantisationNoise::numChips> generators;

            for (size_t c = 0; c < generators.size(); ++c)
                generators[c].setSeed ((std::int64_t) ((std::uint64_t) seed + c));

            for (int n = 0; n < 10 * QuantisationNoise::blockLength + 3; ++n)
            {
                const auto drawn = noise.next();

                for (size_t c = 0; c < generators.size(); ++c)
                {
                    const auto r1 = generators[c].nextFloat();
                    const auto r2 = generators[c].nextFloat();
                    ASSERT_EQ (drawn[c], 2.0f * (r1 + r2)) << "seed " << seed << ", chip " << c << ", sample " << n << ", AVX2 " << useAvx2;
                }
            }
        }
    }
}

TEST (QuantisationNoise, SeedingDiscardsTheNoiseDrawnAhead)
{
    QuantisationNoise fresh, used;
    fresh.setSeeds (99);
    used.setSeeds (5);

    for (int n = 0; n < 10; ++n)
        used.next();

    used.setSeeds (99);

    for (int n = 0; n < 3 * QuantisationNoise::blockLength; ++n)
        ASSERT_EQ (used.next(), fresh.next()) << n;
}

} // namespace ostrel
