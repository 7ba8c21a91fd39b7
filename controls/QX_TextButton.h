#pragma once

#include "controls/TextBubble.h"
#include "lookandfeel/pluginLookAndFeel.h"

namespace ostrel
{

/** A text button of the preset bar: a glyph or word in one colour when off and
    another when on, a faint highlight while hovered or pressed, and a help
    bubble below it 500 ms after the pointer enters.

    Message thread only.
*/
class QX_TextButton : public juce::TextButton,
                      private juce::Timer
{
public:
    /** The button's own look-and-feel: flat, transparent, one font; its help
        bubble is drawn like every other bubble of the panel.
    */
    class QX_TextButtonLAF : public pluginLookAndFeel
    {
    public:
        QX_TextButtonLAF();

        void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                                   bool isHighlighted, bool isDown) override;
        juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
        void drawButtonText (juce::Graphics&, juce::TextButton&, bool isHighlighted, bool isDown) override;

        /** The font of the button's text, whatever the button's height. */
        juce::Font buttonFont;
    };

    /** The help bubble. */
    using helpPopupDisplayComponent = TextBubble;

    QX_TextButton (juce::Colour textColourOff, juce::Colour textColourOn);
    ~QX_TextButton() override;

    /** Space or Return clicks the button, as the pointer does. */
    bool keyPressed (const juce::KeyPress&) override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

    helpPopupDisplayComponent* getPopupDisplay() const   { return popupDisplay.get(); }

    /** The help bubble's text ("Previous Preset"). */
    juce::String helpText;

    /** Parent of the help bubble (the panel); the desktop without one. */
    juce::Component* parentForPopups = nullptr;

    /** Show the help bubble after hovering. */
    bool helpEnabled = false;

    /** What a screen reader reads as the button's value ("A"); without it a
        switch reads "On" or "Off" and a button that only acts has none.
    */
    std::function<juce::String()> readerValue;

    /** A switch when a click toggles it, otherwise a button; with the help
        bubble's text as the reader's help.
    */
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    QX_TextButtonLAF buttonLookAndFeel;

private:
    void timerCallback() override;

    std::unique_ptr<helpPopupDisplayComponent> popupDisplay;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QX_TextButton)
};

} // namespace ostrel
