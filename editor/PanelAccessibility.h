#pragma once

#include "controls/KeyboardFocusRing.h"

namespace ostrel
{

class KavrelAudioProcessor;
class PresetBar;
class QX_ImageButton;
class QX_Plugin_Window;

/** How the keyboard and screen readers reach the panel's controls: the Tab
    order, the focus ring, the time switch as one stop whose keys Left and
    Right move between, and what a reader says for each control.

    Made once the panel's controls exist, and gone before they go.
    Message thread only.
*/
class PanelAccessibility
{
public:
    /** Wires the keyboard and the readers to the controls of a panel that
        has built them. The background is the panel's art, which no reader
        needs.
    */
    PanelAccessibility (QX_Plugin_Window& panel, KavrelAudioProcessor& processor,
                        PresetBar& presetBar, juce::Component& background);

    /** The controls in the order Tab visits them: the logo, the preset bar
        (A/B compare first), the panel from left to right and top to bottom
        (the time switch once, at its selected key), then the bottom row from
        left to right.
    */
    juce::Array<juce::Component*> getFocusOrder() const;

    /** Tab and Shift+Tab go round getFocusOrder(), and nowhere else. */
    std::unique_ptr<juce::ComponentTraverser> createTraverser() const;

    /** Puts a key of the time switch down as one host gesture and gives it
        the focus, as a click on it or Left and Right do.
    */
    void selectTimeSwitchKey (int position);

    /** Moves the time switch's stop in the Tab cycle to the key that is down,
        when automation or a preset moved it.
    */
    void followTimeSwitch (int position);

private:
    void setUpKeyboardFocus();
    void setUpReaders (juce::Component& background);
    void showTimeSwitchFocus (int position);
    QX_ImageButton* timeSwitchKey (int position) const;

    QX_Plugin_Window& panel;
    KavrelAudioProcessor& processor;
    PresetBar& presetBar;
    std::unique_ptr<KeyboardFocusRing> focusRing;

    JUCE_DECLARE_NON_COPYABLE (PanelAccessibility)
};

} // namespace ostrel
