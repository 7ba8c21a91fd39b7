#include "engine/BbdChipBank.h"

namespace ostrel
{

void BbdChipBank::reserve (double maximumRate)
{
    for (auto& c : chips)
        c.reserve (maximumRate);
}

void BbdChipBank::prepare (double rate) noexcept
{
    for (auto& c : chips)
        c.prepare (rate);

    antiAliasing.prepare (rate);
    designedCutoff = -1.0f;
}

void BbdChipBank::setClock (float clockKHz) noexcept
{
    // The five chips are alike, so the first one's clock serves them all.
    const auto cutoff = chips[0].setDelay (chips[0].getDelayForClock (clockKHz));

    for (size_t i = 1; i < chips.size(); ++i)
        chips[i].copyClockFrom (chips[0]);

    // The design depends on nothing but the cutoff at a given rate, so an
    // unchanged cutoff needs none.
    if (cutoff != designedCutoff)
    {
        antiAliasing.design (cutoff);
        designedCutoff = cutoff;
    }
}

void BbdChipBank::setRandomSeed (juce::int64 seed) noexcept
{
    for (size_t i = 0; i < chips.size(); ++i)
        chips[i].setRandomSeed (seed + (juce::int64) i);
}

} // namespace ostrel
