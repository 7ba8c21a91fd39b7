#include "controls/ValueEntryBox.h"

namespace ostrel
{

ValueEntryBox::ValueEntryBox (juce::Component& parent, juce::Slider& ownerToUse, const juce::Font& fontToUse)
    : juce::TextEditor ({}, 0),
      parentForPopups (parent),
      owner (ownerToUse),
      font (fontToUse)
{
    setAlwaysOnTop (true);
    setLookAndFeel (&owner.getLookAndFeel());
    setFont (font);
    setSelectAllWhenFocused (true);
    // The minus sign is in the list: Tone and the gains run below zero.
    setInputRestrictions (10, "0123456789.-");
    setJustification (juce::Justification::centred);

    onReturnKey = [this] { commit(); };
    onEscapeKey = [this] { setVisible (false); };
    onFocusLost = [this] { setVisible (false); };
}

ValueEntryBox::~ValueEntryBox()
{
    setLookAndFeel (nullptr);
}

void ValueEntryBox::open()
{
    textShown = owner.getTextFromValue (owner.getValue());
    setText (textShown, true);

    const auto textWidth = font.getStringWidth (textShown);
    const auto height = (int) (font.getHeight() * 1.6f);
    const auto knob = owner.getBounds();
    setBounds (knob.getX() + knob.getWidth() / 2 - (textWidth + 18) / 2,
               (int) ((float) knob.getY() - 1.2f * (float) height),
               textWidth + 18, height);

    repaint();
    setVisible (true);
    grabKeyboardFocus();
}

bool ValueEntryBox::commit()
{
    const auto typed = getText().trim();

    if (! isWellFormedNumber (typed))
        return false;

    const auto newValue = owner.snapValue (owner.getValueFromText (typed), juce::Slider::notDragging);

    if (! juce::approximatelyEqual (newValue, owner.getValue()))
    {
        const juce::Slider::ScopedDragNotification gesture (owner);
        owner.setValue (newValue, juce::sendNotificationSync);
    }

    setVisible (false);
    return true;
}

bool ValueEntryBox::isWellFormedNumber (const juce::String& text)
{
    const auto unsignedPart = text.startsWithChar ('-') ? text.substring (1) : text;

    return unsignedPart.containsAnyOf ("0123456789")
        && unsignedPart.containsOnly ("0123456789.")
        && unsignedPart.indexOfChar ('.') == unsignedPart.lastIndexOfChar ('.');
}

} // namespace ostrel
