#include "controls/ValueEntryBox.h"

#include "engine/SyncDivisions.h"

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

    // A knob that shows a note division (Delay or Sweep Freq with Sync on)
    // takes a division typed the way it shows them, such as "1/4d" or "32x".
    showsDivision = namesDivision (textShown);
    setInputRestrictions (10, showsDivision ? "0123456789/dtx~" : "0123456789.-");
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

    // A bare number means nothing among divisions; it is refused like any
    // other text that names none, rather than landing on an unrelated one.
    if (showsDivision ? ! namesDivision (typed) : ! isWellFormedNumber (typed))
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

bool ValueEntryBox::namesDivision (const juce::String& text)
{
    return SyncDivisions::findByName (text.trim().trimCharactersAtStart ("~").toStdString()) >= 0;
}

bool ValueEntryBox::isWellFormedNumber (const juce::String& text)
{
    const auto unsignedPart = text.startsWithChar ('-') ? text.substring (1) : text;

    return unsignedPart.containsAnyOf ("0123456789")
        && unsignedPart.containsOnly ("0123456789.")
        && unsignedPart.indexOfChar ('.') == unsignedPart.lastIndexOfChar ('.');
}

} // namespace ostrel
