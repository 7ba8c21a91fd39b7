#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ostrel
{

/** The look-and-feel the main panel installs on itself: popup menus, value
    bubbles, knob text boxes, combo boxes, labels, the resize corner and image
    buttons of the editor are drawn through it. Fonts are chosen by component
    name, so the names the panel gives its labels and combo boxes matter.

    Create, use and destroy it on the message thread; components using it must
    be destroyed or detached first.
*/
class pluginLookAndFeel : public juce::LookAndFeel_V3
{
public:
    /** Sets the popup, bubble, tooltip, text-editor and caret colours. */
    pluginLookAndFeel();
    ~pluginLookAndFeel() override;

    void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawBubble (juce::Graphics&, juce::BubbleComponent&, const juce::Point<float>& tip,
                     const juce::Rectangle<float>& body) override;
    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area,
                            bool isSeparator, bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                            const juce::String& text, const juce::String& shortcutKeyText,
                            const juce::Drawable* icon, const juce::Colour* textColour) override;
    juce::Font getPopupMenuFont() override;
    juce::Component* getParentComponentForMenuOptions (const juce::PopupMenu::Options&) override;

    /** A menu inside the editor is not opaque: the framework would otherwise
        fill its square corners white around the rounded body.
    */
    void preparePopupMenuWindow (juce::Component&) override;
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    juce::Label* createComboBoxTextBox (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
    juce::Font getLabelFont (juce::Label&) override;
    juce::Font getSliderPopupFont (juce::Slider&) override;
    int getSliderPopupPlacement (juce::Slider&) override;
    void drawCornerResizer (juce::Graphics&, int w, int h, bool isMouseOver, bool isMouseDragging) override;
    void drawResizableFrame (juce::Graphics&, int w, int h, const juce::BorderSize<int>&) override;
    void drawImageButton (juce::Graphics&, juce::Image*, int imageX, int imageY, int imageW, int imageH,
                          const juce::Colour& overlayColour, float imageOpacity, juce::ImageButton&) override;

    /** The light stripes of the resize grip. */
    juce::Colour resizerLightColour { 0xffe8e0cb };

    /** The dark stripes of the resize grip, beside the light ones so the grip
        shows on light and dark hosts alike. */
    juce::Colour resizerDarkColour { 0xff2b302c };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (pluginLookAndFeel)
};

} // namespace ostrel
