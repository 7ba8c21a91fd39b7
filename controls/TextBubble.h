#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ostrel
{

/** The value and help bubble of the panel's controls: one line of text in the
    owner's tooltip text colour, text width + 18 wide and 1.6 font heights
    tall; outline and fill come from the look-and-feel's drawBubble.

    Message thread only.
*/
class TextBubble : public juce::BubbleComponent
{
public:
    /** A hidden bubble for a control, always on top, drawn with the control's
        look-and-feel.
    */
    TextBubble (juce::Component& owner, const juce::Font& font, int allowedPlacement);

    /** Sets the text, places the bubble 15 px from its owner and repaints. */
    void showText (const juce::String& newText);

    const juce::String& getText() const noexcept   { return text; }

    void getContentSize (int& width, int& height) override;
    void paintContent (juce::Graphics& g, int width, int height) override;

    /** Makes a visible help bubble for a control, as a child of the given
        parent or, without one, on the desktop.
    */
    static std::unique_ptr<TextBubble> createHelpBubble (juce::Component& owner, juce::Component* parent,
                                                         const juce::Font& font, int allowedPlacement);

private:
    juce::Component& owner;
    juce::Font font;
    juce::String text;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextBubble)
};

} // namespace ostrel
