/*
 * Gives a text button a flat look-and-feel of its own, a delayed help bubble and an accessibility
 * role chosen by whether a click toggles it. The constructor writes the on and off text colours
 * into the owned look-and-feel and installs it. The destructor uninstalls it before the member is
 * destroyed, because the Component base still points at it. Entering with help on starts a 500 ms
 * timer. Its callback rebuilds the bubble below the button in a font 24 units high and shows
 * helpText.
 */
#include "controls/QX_TextButton.h"

#include "controls/PanelButtonHandler.h"

namespace ostrel
{

namespace
{
    constexpr int helpDelayMs = 500;
}

QX_TextButton::QX_TextButtonLAF::QX_TextButtonLAF()
{
    // Both fills are transparent, so the background only shows through the contrasting step taken
    // while hovered or pressed.
    setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    setColour (juce::TextButton::buttonOnColourId, juce::Colours::transparentBlack);
    // These are defaults only; the owning button's constructor overwrites both text colours.
    setColour (juce::TextButton::textColourOnId, juce::Colour (0xff008000));
    setColour (juce::TextButton::textColourOffId, juce::Colour (0xffff0000));
}

void QX_TextButton::QX_TextButtonLAF::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                                           const juce::Colour& backgroundColour,
                                                           bool isHighlighted, bool isDown)
{
    // Focus anywhere inside the button multiplies saturation by 1.3, otherwise by 0.9. Alpha is
    // 0.9 when enabled and 0.5 when disabled.
    auto base = backgroundColour.withMultipliedSaturation (button.hasKeyboardFocus (true) ? 1.3f : 0.9f)
                                .withMultipliedAlpha (button.isEnabled() ? 0.9f : 0.5f);

    if (isHighlighted || isDown)
        base = base.contrasting (isDown ? 0.2f : 0.1f);

    const auto w = (float) button.getWidth() - 1.0f, h = (float) button.getHeight() - 1.0f;

    // A button 1 px or less in either direction draws no background.
    if (w > 0.0f && h > 0.0f)
    {
        // The inset grows with the corner size. For a 40×20 button: w=39, h=19,
        // corner=min(19×0.45, 15)=8.55, t=0.855, so the fill starts 0.9275 px in and is 38.145 by
        // 18.145.
        const auto corner = juce::jmin (juce::jmin (w, h) * 0.45f, 15.0f);
        const auto t = corner * 0.1f;
        g.setColour (base);
        g.fillRect (0.5f + t / 2.0f, 0.5f + t / 2.0f, w - t, h - t);
    }
}

juce::Font QX_TextButton::QX_TextButtonLAF::getTextButtonFont (juce::TextButton&, int)
{
    // The height is ignored, so every button using this look-and-feel shares buttonFont.
    return buttonFont;
}

void QX_TextButton::QX_TextButtonLAF::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    g.setFont (getTextButtonFont (button, button.getHeight()));
    g.setColour (button.findColour (button.getToggleState() ? juce::TextButton::textColourOnId
                                                             : juce::TextButton::textColourOffId)
                     .withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f));
    // The text is fitted to one line within 98% of the width and height, anchored at the top-left,
    // so it sits a little left of and above true centre.
    g.drawFittedText (button.getButtonText(), 0, 0, (int) ((float) button.getWidth() * 0.98f),
                      (int) ((float) button.getHeight() * 0.98f), juce::Justification::centred, 1);
}

//==============================================================================
QX_TextButton::QX_TextButton (juce::Colour textColourOff, juce::Colour textColourOn)
{
    // The colours are set before installing, so the first paint already uses them.
    buttonLookAndFeel.setColour (juce::TextButton::textColourOnId, textColourOn);
    buttonLookAndFeel.setColour (juce::TextButton::textColourOffId, textColourOff);
    setLookAndFeel (&buttonLookAndFeel);
}

QX_TextButton::~QX_TextButton()
{
    popupDisplay.reset();
    // Detaching here, before buttonLookAndFeel is destroyed, keeps the base from referring to a
    // destroyed look-and-feel.
    setLookAndFeel (nullptr);
}

bool QX_TextButton::keyPressed (const juce::KeyPress& key)
{
    // Space and Return click only when enabled; every other key goes to the base handling.
    if (isEnabled() && (key == juce::KeyPress::spaceKey || key == juce::KeyPress::returnKey))
    {
        triggerClick();
        return true;
    }

    return juce::TextButton::keyPressed (key);
}

void QX_TextButton::mouseEnter (const juce::MouseEvent&)
{
    // The button lights only once pressed with the pointer over it, so a bar
    // of glyphs does not flicker as the pointer crosses it.
    if (helpEnabled)
        startTimer (helpDelayMs);
}

void QX_TextButton::mouseExit (const juce::MouseEvent& e)
{
    if (helpEnabled)
    {
        popupDisplay.reset();
        stopTimer();
    }

    juce::TextButton::mouseExit (e);
}

void QX_TextButton::timerCallback()
{
    // As with the image button, the bubble is rebuilt each time, always placed below.
    if (helpEnabled)
    {
        popupDisplay.reset();
        popupDisplay = TextBubble::createHelpBubble (*this, parentForPopups, juce::Font (24.0f),
                                                     juce::BubbleComponent::below);
    }

    if (popupDisplay != nullptr)
        popupDisplay->showText (helpText);

    stopTimer();
}

std::unique_ptr<juce::AccessibilityHandler> QX_TextButton::createAccessibilityHandler()
{
    const auto isSwitch = getClickingTogglesState();
    // readerValue takes precedence. Only a toggling button without one falls back to On or Off,
    // read live from the toggle state.
    auto value = readerValue;

    if (value == nullptr && isSwitch)
        value = [this] { return juce::String (getToggleState() ? "On" : "Off"); };

    return std::make_unique<PanelButtonHandler> (*this, isSwitch ? juce::AccessibilityRole::toggleButton
                                                                 : juce::AccessibilityRole::button,
                                                 std::move (value));
}

} // namespace ostrel
