#pragma once

#include "controls/QX_TextButton.h"

namespace ostrel
{

/** The A/B compare button of the preset bar: shows "A/B" with the letter of
    the slot that plays lit and the other dim, in the preset bar's font and
    colours. Its toggle state is the slot that plays (off for A, on for B),
    set by the panel; a click does not toggle it by itself.

    Message thread only.
*/
class SlotSwitchButton : public QX_TextButton
{
public:
    /** Dim for the slot at rest, lit for the slot that plays. */
    SlotSwitchButton (juce::Colour dimColour, juce::Colour litColour);

    void paintButton (juce::Graphics&, bool isHighlighted, bool isDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SlotSwitchButton)
};

} // namespace ostrel
