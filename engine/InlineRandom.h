#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <limits>

namespace ostrel
{

/** The random generator of the chips' quantisation noise: the same 48-bit
    linear congruential recurrence and float conversion as juce::Random, so it
    gives exactly the same numbers from the same seed, but inline, because the
    ten chips draw twenty values per sample. A default-constructed one starts
    from a randomly seeded juce::Random's seed, like the product's chips did.

    Plain value type; audio thread only once constructed, never allocates.
*/
class InlineRandom
{
public:
    /** Seeds randomly (reads the clocks); message thread or construction only. */
    InlineRandom() : seed (juce::Random().getSeed()) {}

    explicit InlineRandom (std::int64_t initialSeed) noexcept : seed (initialSeed) {}

    /** The recurrence: seed = (seed × multiplier + increment) modulo 2^48. */
    static constexpr std::uint64_t multiplier = 0x5deece66dULL;
    static constexpr std::uint64_t increment = 11;
    static constexpr std::uint64_t stateMask = 0xffffffffffffULL;

    void setSeed (std::int64_t newSeed) noexcept        { seed = newSeed; }
    std::int64_t getSeed() const noexcept               { return seed; }

    /** juce::Random::nextInt(). */
    int nextInt() noexcept
    {
        seed = (std::int64_t) ((((std::uint64_t) seed) * multiplier + increment) & stateMask);
        return (int) (seed >> 16);
    }

    /** juce::Random::nextFloat(): uniform in [0, 1). */
    float nextFloat() noexcept
    {
        const auto result = static_cast<float> (static_cast<std::uint32_t> (nextInt()))
                              / (static_cast<float> (std::numeric_limits<std::uint32_t>::max()) + 1.0f);
        return result == 1.0f ? 1.0f - std::numeric_limits<float>::epsilon() : result;
    }

private:
    std::int64_t seed;
};

} // namespace ostrel
