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
    listenTo (nullptr);
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    panel.removeKeyListener (this);
    panel.removeMouseListener (this);
}

bool KeyboardFocusRing::keyPressed (const juce::KeyPress&, juce::Component*)
{
    // Seen before the focused control or the panel acts on the key, which is
    // left to them: the first key after a click shows the ring where the
    // focus is, and a Tab then moves it on.
    if (! keyboardInUse)
    {
        keyboardInUse = true;
        follow (getTarget());
    }

    return false;
}

void KeyboardFocusRing::globalFocusChanged (juce::Component* focused)
{
    follow (focused);
}

void KeyboardFocusRing::follow (juce::Component* focused)
{
    const auto isPanelControl = focused != nullptr && focused != this && panel.isParentOf (focused);
    listenTo (isPanelControl ? focused : nullptr);

    if (! isPanelControl || ! keyboardInUse)
    {
        setVisible (false);
        return;
    }

    setBounds (panel.getLocalArea (focused, focused->getLocalBounds()).expanded (margin));
    setVisible (true);
    toFront (false);
}

void KeyboardFocusRing::listenTo (juce::Component* focused)
{
    // The focused control hears its keys before the panel, and uses the
    // arrows itself; listening there sees them first.
    if (target.getComponent() == focused)
        return;

    if (auto* previous = target.getComponent())
        previous->removeKeyListener (this);

    target = focused;

    if (focused != nullptr)
        focused->addKeyListener (this);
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
