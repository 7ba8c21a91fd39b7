/*
 * Shows one line of text in a bubble beside an owning component, sized from its font and painted
 * in the owner's tooltip text colour. It holds the owner by reference, so the owner must outlive
 * it.
 */
#include "controls/TextBubble.h"

namespace ostrel
{

TextBubble::TextBubble (juce::Component& ownerToUse, const juce::Font& fontToUse, int allowedPlacement)
    : owner (ownerToUse), font (fontToUse)
{
    setAlwaysOnTop (true);
    setAllowedPlacement (allowedPlacement);
    setLookAndFeel (&owner.getLookAndFeel());
}

void TextBubble::showText (const juce::String& newText)
{
    text = newText;
    // The text is set first because setPosition sizes the bubble from getContentSize. The bubble
    // sits 15 px from the owner with a 10 px arrow.
    setPosition (&owner, 15, 10);
    repaint();
}

void TextBubble::getContentSize (int& width, int& height)
{
    // 100 px of text in a font 24 high gives a 118 × 38 area (24 × 1.6 = 38.4, truncated).
    width = font.getStringWidth (text) + 18;
    height = (int) (font.getHeight() * 1.6f);
}

void TextBubble::paintContent (juce::Graphics& g, int width, int height)
{
    g.setFont (font);
    g.setColour (owner.findColour (juce::TooltipWindow::textColourId, true));
    g.drawFittedText (text, 0, 0, width, height, juce::Justification::centred, 1);
}

std::unique_ptr<TextBubble> TextBubble::createHelpBubble (juce::Component& owner, juce::Component* parent,
                                                          const juce::Font& font, int allowedPlacement)
{
    auto bubble = std::make_unique<TextBubble> (owner, font, allowedPlacement);

    // The parent only hosts the bubble; the returned pointer owns it.
    if (parent != nullptr)
        parent->addChildComponent (*bubble);
    else
        bubble->addToDesktop (0);

    bubble->setVisible (true);
    return bubble;
}

} // namespace ostrel
