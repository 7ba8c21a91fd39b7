#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ostrel
{

/** What a screen reader finds on the panel's buttons: the title a person
    would say, the role (a button, a switch that is on or off, or one key of
    the time switch), the value as the panel shows it ("Reverb", "On", "A")
    and the help bubble's text as the reader's help. The framework's own
    button handler would read its help from a tooltip, which the panel never
    sets: its help is drawn in the panel's own bubbles.

    Pressing or toggling through the reader clicks the button, so the change
    goes the same way as a click, as one host gesture.

    Message thread only.
*/
class PanelButtonHandler : public juce::AccessibilityHandler
{
public:
    /** The value is read through the given function each time a reader asks;
        without one the handler has no value.
    */
    PanelButtonHandler (juce::Button& button, juce::AccessibilityRole role, std::function<juce::String()> valueText);

    juce::AccessibleState getCurrentState() const override;
    juce::String getTitle() const override;
    juce::String getHelp() const override;

private:
    juce::Button& button;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PanelButtonHandler)
};

} // namespace ostrel
