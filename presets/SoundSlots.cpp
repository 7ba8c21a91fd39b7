#include "presets/SoundSlots.h"

namespace ostrel
{

SoundSlots::State SoundSlots::getState() const
{
    return contents.get();
}

SoundSlots::Slot SoundSlots::getActiveSlot() const
{
    return contents.get().active;
}

std::optional<SoundSlots::Sound> SoundSlots::getOtherSound() const
{
    return contents.get().other;
}

SoundSlots::Sound SoundSlots::switchSlot (const Sound& live)
{
    return contents.update ([&live] (State& c)
    {
        const auto toApply = c.other.value_or (live);
        c.active = otherThan (c.active);
        c.other = live;
        return toApply;
    });
}

void SoundSlots::copyToOther (const Sound& live)
{
    contents.update ([&live] (State& c) { c.other = live; });
}

void SoundSlots::restore (Slot active, std::optional<Sound> other)
{
    contents.set ({ active, std::move (other) });
}

juce::String SoundSlots::letterFor (Slot slot)
{
    return slot == Slot::a ? "A" : "B";
}

} // namespace ostrel
