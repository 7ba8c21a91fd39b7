#pragma once

#include "engine/EngineParameters.h"
#include "state/LockedValue.h"

#include <juce_core/juce_core.h>

#include <array>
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
    sees and leaves a whole state.
*/
class SoundSlots
{
public:
    using Sound = std::array<float, numParameters>;

    enum class Slot
    {
        a,
        b
    };

    /** Which slot plays and the other slot's sound, read together. */
    struct State
    {
        Slot active = Slot::a;

        /** Nothing while the other slot still follows the active one. */
        std::optional<Sound> other;
    };

    /** Both at once, as one switch or restore left them: what a saved
        project must hold, even while the editor switches on another thread.
    */
    State getState() const;

    /** The slot the parameters currently play. */
    Slot getActiveSlot() const;

    /** The other slot's sound, or nothing while it still follows the active one. */
    std::optional<Sound> getOtherSound() const;

    /** Makes the other slot the active one. The live sound is kept in the slot
        being left; returns the sound to apply, the live one itself when the
        other slot held none.
    */
    Sound switchSlot (const Sound& live);

    /** Copies the live sound into the other slot. */
    void copyToOther (const Sound& live);

    /** Sets both slots at once, as a restored project holds them. */
    void restore (Slot active, std::optional<Sound> other);

    /** The letter of a slot, as shown and as stored: "A" or "B". */
    static juce::String letterFor (Slot slot);

    /** The slot that is not the given one. */
    static Slot otherThan (Slot slot) noexcept    { return slot == Slot::a ? Slot::b : Slot::a; }

private:
    LockedValue<State> contents;
};

} // namespace ostrel
