#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ostrel
{

/** The small text box a knob opens above itself on shift + double-click, for
    typing a value in the parameter's own terms ("-2.5", "350").

    It takes at most 10 characters of "0123456789.-" (the minus sign: Tone
    and the gains run below zero); return commits a well-formed number as one
    complete gesture (drag start, value, drag end, so the panel's listener
    writes the parameter in one host gesture) and hides the box; text that is
    not a number is refused and stays for correcting. A knob that shows note
    divisions takes the characters of their names instead and accepts only a
    division's name ("1/4d", "~32x"). Escape and loss of focus hide the box
    without a change.

    It is a child of the panel, not of the knob, so it may extend beyond the
    knob. Message thread only.
*/
class ValueEntryBox : public juce::TextEditor
{
public:
    ValueEntryBox (juce::Component& parentForPopups, juce::Slider& owner, const juce::Font& font);
    ~ValueEntryBox() override;

    /** Fills the box with the knob's current value text, centres it above the
        knob, shows it and gives it the keyboard focus.
    */
    void open();

    /** Applies the typed text to the knob when it is a number; returns false,
        changing nothing, when it is not.
    */
    bool commit();

    /** Whether a typed text is a number the parameters can read: an optional
        leading minus, digits and at most one decimal point, at least one digit.
    */
    static bool isWellFormedNumber (const juce::String& text);

    /** Whether a text names a note division, with or without the "~" the
        delay shows before it.
    */
    static bool namesDivision (const juce::String& text);

    juce::Component& parentForPopups;
    juce::Slider& owner;
    const juce::Font font;

    /** The text last put into the box; it sizes the box. */
    juce::String textShown;

private:
    bool showsDivision = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ValueEntryBox)
};

} // namespace ostrel
