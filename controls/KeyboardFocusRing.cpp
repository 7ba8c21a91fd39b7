#include "controls/KeyboardFocusRing.h"

namespace ostrel
{

KeyboardFocusRing::KeyboardFocusRing (juce::Component& panelToUse, juce::Colour colourToUse)
    : panel (panelToUse), colour (colourToUse)
{
    setInterceptsMouseClicks (false, false);
    setAlwaysOnTop (true);
    setAccessible (false);
    panel.addChildComponent (this);

    // Clicks anywhere on the panel reach the ring, which hides.
    panel.addMouseListener (this, true);
    panel.addKeyListener (this);
    juce::Desktop::getInstance().addFocusChangeListener (this);
}

KeyboardFocusRing::~KeyboardFocusRing()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    panel.removeKeyListener (this);
    panel.removeMouseListener (this);
}

bool KeyboardFocusRing::keyPressed (const juce::KeyPress&, juce::Component*)
{
    // Seen before the focus moves; the key itself is left to the panel.
    keyboardInUse = true;
    return false;
}

void KeyboardFocusRing::globalFocusChanged (juce::Component* focused)
{
    follow (focused);
}

void KeyboardFocusRing::follow (juce::Component* focused)
{
    const auto isPanelControl = focused != nullptr && focused != this && panel.isParentOf (focused);
    target = isPanelControl ? focused : nullptr;

    if (! isPanelControl || ! keyboardInUse)
    {
        setVisible (false);
        return;
    }

    setBounds (panel.getLocalArea (focused, focused->getLocalBounds()).expanded (margin));
    setVisible (true);
    toFront (false);
}

void KeyboardFocusRing::mouseDown (const juce::MouseEvent&)
{
    keyboardInUse = false;
    setVisible (false);
}

void KeyboardFocusRing::paint (juce::Graphics& g)
{
    g.setColour (colour);
    g.drawRoundedRectangle (getLocalBounds().toFloat().reduced (2.0f), 8.0f, 3.0f);
}

} // namespace ostrel
