#pragma once

#include "controls/QX_ControlContextualMenu.h"
#include "controls/TextBubble.h"

namespace ostrel
{

/** The panel's image switch (power, mode, sync, mix mode) and the invisible
    time-switch buttons: an ImageButton that shows a help bubble with the
    switch's current state 500 ms after the pointer enters, refreshes it 100
    ms after a click, and ignores the mouse wheel.

    With a parameter it also holds a lock menu for the panel's lock update
    (the switch never opens it). Message thread only.
*/
class QX_ImageButton : public juce::ImageButton,
                       public juce::KeyListener,
                       private juce::Timer
{
public:
    /** The help bubble. */
    using buttonPopupDisplayComponent = TextBubble;

    /** The parameter may be null; otherwise it must be a QX_FloatParameterBase
        (std::bad_cast otherwise).
    */
    explicit QX_ImageButton (juce::AudioProcessorParameter* parameter);
    ~QX_ImageButton() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    /** Returns false for every key, so keys reach the button's own handling. */
    bool keyPressed (const juce::KeyPress&, juce::Component*) override;

    /** Space or Return clicks the switch, as the pointer does; Left and Right
        ask onStepKey for the neighbouring position, where it is set.
    */
    bool keyPressed (const juce::KeyPress&) override;

    /** A switch with its parameter's text as the value, or one key of the
        time switch; with the help bubble's text as the reader's help.
    */
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    /** Called with -1 or +1 for Left or Right (the time-switch keys). */
    std::function<void (int step)> onStepKey;

    buttonPopupDisplayComponent* getPopupDisplay() const   { return popupDisplay.get(); }
    QX_ControlContextualMenu* getContextMenu() const       { return contextMenu.get(); }
    QX_FloatParameterBase* getParameter() const noexcept   { return parameter; }

    /** Show the help bubble after hovering. */
    bool helpEnabled = false;

    /** The parameter's host index (0 without one), for the lock table. */
    const int parameterIndex;

    /** Where the help bubble may sit. */
    int bubblePlacement = juce::BubbleComponent::above;

    /** The help bubble's text; the panel keeps it equal to the state's text. */
    juce::String helpText;

    /** The help bubble's font. */
    juce::Font helpFont;

    /** Parent of the help bubble (the panel); the desktop without one. */
    juce::Component* parentForPopups = nullptr;

private:
    void timerCallback() override;

    std::unique_ptr<buttonPopupDisplayComponent> popupDisplay;
    QX_FloatParameterBase* const parameter;
    std::unique_ptr<QX_ControlContextualMenu> contextMenu;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QX_ImageButton)
};

} // namespace ostrel
