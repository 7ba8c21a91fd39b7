/*
 * Gives a look-and-feel the panel's popup-menu, bubble, tooltip, knob text-box and text-editor
 * colours, built from one grey and one light colour, by walking a table of colour IDs and setting
 * each one in order.
 */
#include "lookandfeel/PanelTheme.h"

namespace ostrel
{

void applyPanelTheme (juce::LookAndFeel& lookAndFeel, juce::Colour grey, juce::Colour light)
{
    // These are the same hues with alpha byte 0xf2 instead of 0xff. The light colour keeps full
    // alpha only for the menu text, header and highlight.
    const auto greyF2 = grey.withAlpha ((juce::uint8) 0xf2);
    const auto lightF2 = light.withAlpha ((juce::uint8) 0xf2);

    const std::pair<int, juce::Colour> colours[] = {
        { juce::PopupMenu::highlightedBackgroundColourId, light },
        { juce::PopupMenu::highlightedTextColourId, greyF2 },
        { juce::PopupMenu::backgroundColourId, greyF2 },
        { juce::PopupMenu::textColourId, light },
        { juce::PopupMenu::headerTextColourId, light },
        { juce::BubbleComponent::backgroundColourId, greyF2 },
        { juce::BubbleComponent::outlineColourId, lightF2 },
        { juce::TooltipWindow::textColourId, lightF2 },
        { juce::Slider::textBoxBackgroundColourId, greyF2 },
        { juce::Slider::textBoxOutlineColourId, lightF2 },
        { juce::Slider::textBoxHighlightColourId, lightF2 },
        { juce::Slider::textBoxTextColourId, lightF2 },
        { juce::TextEditor::textColourId, lightF2 },
    };

    for (const auto& [id, colour] : colours)
        lookAndFeel.setColour (id, colour);
}

} // namespace ostrel
