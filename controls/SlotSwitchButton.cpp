/*
 * Paints the A/B label as three separately coloured runs, measured in the shared button font and
 * centred together as one line. The toggle state decides which letter is lit.
 */
#include "controls/SlotSwitchButton.h"

namespace ostrel
{

SlotSwitchButton::SlotSwitchButton (juce::Colour dimColour, juce::Colour litColour)
    : QX_TextButton (dimColour, litColour)
{
    setButtonText ("A/B");
}

void SlotSwitchButton::paintButton (juce::Graphics& g, bool isHighlighted, bool isDown)
{
    // paintButton replaces the base's drawing, so the background is drawn here straight from the
    // look-and-feel.
    buttonLookAndFeel.drawButtonBackground (g, *this, findColour (juce::TextButton::buttonColourId), isHighlighted, isDown);

    const auto font = buttonLookAndFeel.buttonFont;
    const auto lit = buttonLookAndFeel.findColour (juce::TextButton::textColourOnId);
    const auto dim = buttonLookAndFeel.findColour (juce::TextButton::textColourOffId);
    const auto bPlays = getToggleState();

    struct Part { const char* text; juce::Colour colour; float width; };
    // Off lights A and on lights B; the slash is always dim.
    Part parts[] { { "A", bPlays ? dim : lit, 0.0f }, { "/", dim, 0.0f }, { "B", bPlays ? lit : dim, 0.0f } };
    auto width = 0.0f;

    for (auto& part : parts)
    {
        part.width = font.getStringWidthFloat (part.text);
        width += part.width;
    }

    g.setFont (font);
    // For a 60 px button whose runs total 30 px, drawing starts at x = 15, and each run is centred
    // in a rectangle of its own width.
    auto x = ((float) getWidth() - width) * 0.5f;

    for (const auto& part : parts)
    {
        g.setColour (part.colour.withMultipliedAlpha (isEnabled() ? 1.0f : 0.5f));
        g.drawText (part.text, juce::Rectangle<float> (x, 0.0f, part.width, (float) getHeight()),
                    juce::Justification::centred, false);
        x += part.width;
    }
}

} // namespace ostrel
