#include "engine/BbdChipBank.h"

namespace ostrel
{

void BbdChipBank::reserve (double maximumRate, double longestDelayMs, int maximumLength)
{
    for (auto& c : chips)
        c.reserve (maximumRate, longestDelayMs, maximumLength);

    // New storage prepares the chips again, which forgets their delay, so
    // the next clock must be worked out even if it is the last one.
    clock = -1.0f;
}

void BbdChipBank::prepare (double rate) noexcept
{
    for (auto& c : chips)
        c.prepare (rate);

    antiAliasing.prepare (rate);
    headDcState = Floats {};
    tailDcState = 0.0f;
    clock = -1.0f;
}

void BbdChipBank::setRandomSeed (juce::int64 seed) noexcept
{
    noise.setSeeds (seed);
}

} // namespace ostrel
