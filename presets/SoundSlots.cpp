/*
 * Keeps the A/B compare state in one locked value and changes it only through whole-state reads
 * and updates. A switch takes two calls: beginSwitch swaps the active slot, keeps the live sound
 * as the other slot and publishes the sound being applied as arriving, and finishSwitch clears it.
 * Snapshots taken between the two report the arriving sound instead of the parameters.
 */
#include "presets/SoundSlots.h"

namespace ostrel
{

SoundSlots::Snapshot SoundSlots::takeSnapshot (const LiveSoundReader& readLive) const
{
    // The parameters are read under the slots' lock, so a switch cannot come
    // between reading the sound and reading which slot it belongs to.
    return contents.read ([&readLive] (const State& c)
    {
        return Snapshot { c.active, c.arriving.has_value() ? *c.arriving : readLive(), c.other };
    });
}

SoundSlots::Slot SoundSlots::getActiveSlot() const
{
    return contents.get().active;
}

std::optional<SoundSlots::Sound> SoundSlots::getOtherSound() const
{
    return contents.get().other;
}

SoundSlots::Sound SoundSlots::beginSwitch (const LiveSoundReader& readLive, const std::array<bool, numParameters>& keptAsTheyAre)
{
    return contents.update ([&] (State& c)
    {
        const auto live = readLive();
        // Before any switch or copy the other slot is empty, so the switch applies the live sound
        // itself and both slots end up equal.
        auto toApply = c.other.value_or (live);

        // A flagged parameter such as HQ keeps its live value, whatever the other slot holds.
        for (size_t i = 0; i < toApply.size(); ++i)
            if (keptAsTheyAre[i])
                toApply[i] = live[i];

        c.active = otherThan (c.active);
        c.other = live;
        c.arriving = toApply;
        return toApply;
    });
}

void SoundSlots::finishSwitch()
{
    contents.update ([] (State& c) { c.arriving.reset(); });
}

void SoundSlots::copyToOther (const Sound& live)
{
    contents.update ([&live] (State& c) { c.other = live; });
}

void SoundSlots::restore (Slot active, std::optional<Sound> other)
{
    // Setting the whole state also drops any arriving sound.
    contents.set ({ active, std::move (other), std::nullopt });
}

juce::String SoundSlots::letterFor (Slot slot)
{
    return slot == Slot::a ? "A" : "B";
}

} // namespace ostrel
