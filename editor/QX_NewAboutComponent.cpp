/*
 * Covers the panel with a translucent veil and centres the about card on it. show() brings the box
 * to the front with the focus on the close button. Escape hides it, and so does the card's close
 * button, which hides this parent. Every hide runs onClose. As a keyboard focus container it keeps
 * Tab inside, and screen readers see it as a dialog.
 */
#include "editor/QX_NewAboutComponent.h"

namespace ostrel
{

QX_NewAboutComponent::QX_NewAboutComponent()
{
    addAndMakeVisible (card);
    setTitle ("About");
    setWantsKeyboardFocus (true);
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);
    card.closeButton.setTitle ("Close");
    card.closeButton.setWantsKeyboardFocus (true);
}

QX_NewAboutComponent::~QX_NewAboutComponent() = default;

void QX_NewAboutComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (veilColour));
}

void QX_NewAboutComponent::resized()
{
    card.centreWithSize (cardWidth, cardHeight);
}

void QX_NewAboutComponent::show()
{
    setVisible (true);
    toFront (false);

    // The focus is grabbed only when the box is really on screen, since a box inside a hidden
    // parent has nothing to focus.
    if (isShowing())
        card.closeButton.grabKeyboardFocus();
}

bool QX_NewAboutComponent::keyPressed (const juce::KeyPress& key)
{
    // Returning false lets every other key travel on to the parent components.
    if (key != juce::KeyPress::escapeKey)
        return false;

    setVisible (false);
    return true;
}

void QX_NewAboutComponent::visibilityChanged()
{
    // However it closed (the close button, Escape), the focus goes back.
    if (! isVisible() && onClose != nullptr)
        onClose();
}

std::unique_ptr<juce::AccessibilityHandler> QX_NewAboutComponent::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::dialogWindow);
}

} // namespace ostrel
