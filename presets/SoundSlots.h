#pragma once

#include "engine/EngineParameters.h"
#include "state/LockedValue.h"

#include <juce_core/juce_core.h>

#include <array>
#include <functional>
#include <optional>

namespace ostrel
{

/** The two sound slots of A/B compare.

    The active slot's sound is the parameters themselves: whatever the user,
    a preset load or the host changes lands in it. This keeps the other
    slot's sound, the normalised values of every parameter (HQ is carried but
    never applied: it belongs to the project), and which slot is active.

    Until a slot has been switched to or copied, the other slot holds no sound
    of its own and follows the active one, so a fresh instance and a project
    from before A/B open with both slots equal.

    Any thread except the audio thread: the editor switches and copies on the
    message thread while a host may save its project from another; each call
    sees and leaves a whole state. A switch reads the live sound and changes
    the slots in one step, and until its last parameter write has landed it
    publishes the sound it is applying, so a project saved at any moment of
    a switch (even by a host listening to the switch's own parameter writes)
    holds each slot's own sound.
*/
class SoundSlots
{
public:
    using Sound = std::array<float, numParameters>;

    /** Reads the parameters' current values: the sound that plays. It is
        called under the slots' lock, so it must only read the parameters.
    */
    using LiveSoundReader = std::function<Sound()>;

    enum class Slot
    {
        a,
        b
    };

    /** What a saved project holds of the slots, read as one. */
    struct Snapshot
    {
        Slot active = Slot::a;

        /** The sound of the slot that plays. */
        Sound playing {};

        /** The other slot's sound; nothing while it still follows the active one. */
        std::optional<Sound> other;
    };

    /** The slots and the sound that plays, taken in one step: what a project
        or a preset must store. While a switch is applying its sound, that
        sound stands for the parameters, which are still on their way to it.
    */
    Snapshot takeSnapshot (const LiveSoundReader& readLive) const;

    /** The slot the parameters currently play. */
    Slot getActiveSlot() const;

    /** The other slot's sound, or nothing while it still follows the active one. */
    std::optional<Sound> getOtherSound() const;

    /** Makes the other slot the active one: the live sound is kept in the
        slot being left, and the sound the switch is to apply is published
        until finishSwitch(). That sound is the other slot's, or the live one
        itself while the other slot held none; the parameters flagged in
        keptAsTheyAre (HQ, locked ones) keep their live values in it.
        Returns it.
    */
    Sound beginSwitch (const LiveSoundReader& readLive, const std::array<bool, numParameters>& keptAsTheyAre);

    /** Called once the switch's parameter writes have all landed. */
    void finishSwitch();

    /** Copies the live sound into the other slot. */
    void copyToOther (const Sound& live);

    /** Sets both slots at once, as a restored project holds them. */
    void restore (Slot active, std::optional<Sound> other);

    /** The letter of a slot, as shown and as stored: "A" or "B". */
    static juce::String letterFor (Slot slot);

    /** The slot that is not the given one. */
    static Slot otherThan (Slot slot) noexcept    { return slot == Slot::a ? Slot::b : Slot::a; }

private:
    struct State
    {
        Slot active = Slot::a;
        std::optional<Sound> other;

        /** While a switch writes the parameters: the sound they are on their way to. */
        std::optional<Sound> arriving;
    };

    LockedValue<State> contents;
};

} // namespace ostrel
