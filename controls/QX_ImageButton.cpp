/*
 * Adds hover help, keyboard control and an accessibility role to an image button that may be bound
 * to a float parameter. Entering with help on starts a 500 ms timer; its callback builds a fresh
 * TextBubble and shows helpText. A mouse-up while a bubble exists restarts the timer at 100 ms, so
 * the bubble is rebuilt with the text set after the click. Leaving drops the bubble and stops the
 * timer. With a parameter, the constructor adds the lock-menu child, and the accessibility value
 * reads the parameter's text.
 */
#include "controls/QX_ImageButton.h"

#include "controls/PanelButtonHandler.h"

namespace ostrel
{

namespace
{
    constexpr int helpDelayMs = 500;
    constexpr int helpRefreshAfterClickMs = 100;

    QX_FloatParameterBase* asFloatParameter (juce::AudioProcessorParameter* parameter)
    {
        // A dynamic_cast to a reference throws std::bad_cast for a parameter of another type
        // instead of returning null, so only a null parameter yields null.
        return parameter != nullptr ? &dynamic_cast<QX_FloatParameterBase&> (*parameter) : nullptr;
    }
}

// Without a parameter the index falls back to 0, so parameterIndex alone cannot tell a
// parameter-less button from parameter 0; getParameter can.
QX_ImageButton::QX_ImageButton (juce::AudioProcessorParameter* parameterToUse)
    : juce::ImageButton (juce::String()),
      parameterIndex (parameterToUse != nullptr ? parameterToUse->getParameterIndex() : 0),
      parameter (asFloatParameter (parameterToUse))
{
    if (parameter != nullptr)
    {
        contextMenu = std::make_unique<QX_ControlContextualMenu> (*parameter);
        contextMenu->setName ("contextMenu");
        addAndMakeVisible (*contextMenu);
    }

    // The button listens to its own keys, but the listener overload returns false for every key,
    // so it never consumes one.
    addKeyListener (this);
    setWantsKeyboardFocus (true);
}

QX_ImageButton::~QX_ImageButton()
{
    removeKeyListener (this);
    contextMenu.reset();
    popupDisplay.reset();
}

void QX_ImageButton::mouseEnter (const juce::MouseEvent& e)
{
    // With help on, the base class's enter handling is skipped and only the timer starts.
    if (helpEnabled)
    {
        startTimer (helpDelayMs);
        return;
    }

    juce::ImageButton::mouseEnter (e);
}

void QX_ImageButton::mouseExit (const juce::MouseEvent& e)
{
    if (helpEnabled)
    {
        popupDisplay.reset();
        stopTimer();
    }

    juce::ImageButton::mouseExit (e);
}

void QX_ImageButton::mouseUp (const juce::MouseEvent& e)
{
    // Only a bubble already showing is refreshed; a click with none up starts no timer.
    if (popupDisplay != nullptr)
        startTimer (helpRefreshAfterClickMs);

    juce::ImageButton::mouseUp (e);
}

void QX_ImageButton::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&)
{
    // Switches have no travel to scroll, and the wheel must not scroll the host either.
}

bool QX_ImageButton::keyPressed (const juce::KeyPress&, juce::Component*)
{
    return false;
}

bool QX_ImageButton::keyPressed (const juce::KeyPress& key)
{
    // A disabled button, or any key held with a modifier, leaves the key to other handlers.
    if (! isEnabled() || key.getModifiers().isAnyModifierKeyDown())
        return false;

    if (key == juce::KeyPress::spaceKey || key == juce::KeyPress::returnKey)
    {
        triggerClick();
        return true;
    }

    if (onStepKey != nullptr && (key == juce::KeyPress::leftKey || key == juce::KeyPress::rightKey))
    {
        // Right gives +1 and Left gives -1. Without onStepKey the arrows return false.
        onStepKey (key == juce::KeyPress::rightKey ? 1 : -1);
        return true;
    }

    return false;
}

void QX_ImageButton::timerCallback()
{
    // The bubble is rebuilt on every firing, so font, parent and placement are read afresh. With
    // help off, only a bubble still held gets the text.
    if (helpEnabled)
    {
        popupDisplay.reset();
        popupDisplay = TextBubble::createHelpBubble (*this, parentForPopups, helpFont, bubblePlacement);
    }

    if (popupDisplay != nullptr)
        popupDisplay->showText (helpText);

    // One-shot: stopping here keeps the bubble from being rebuilt on every interval.
    stopTimer();
}

std::unique_ptr<juce::AccessibilityHandler> QX_ImageButton::createAccessibilityHandler()
{
    // A radio group wins over a parameter: such a button reads as a radio button with no value.
    if (getRadioGroupId() != 0)
        return std::make_unique<PanelButtonHandler> (*this, juce::AccessibilityRole::radioButton, nullptr);

    if (parameter == nullptr)
        return std::make_unique<PanelButtonHandler> (*this, juce::AccessibilityRole::button, nullptr);

    // The lambda reads the parameter on each query, so the reader hears the current text; the null
    // case returned above.
    return std::make_unique<PanelButtonHandler> (*this, juce::AccessibilityRole::toggleButton,
                                                 [this] { return parameter->getCurrentValueAsText(); });
}

} // namespace ostrel
