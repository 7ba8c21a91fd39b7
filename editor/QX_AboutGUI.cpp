/*
 * Shows a rounded about card with a logo, the plug-in's name, version lines, a text box, a footer
 * and a close button. The constructor styles every child and loads the logo from embedded data
 * through the framework's image cache. setFinalTexts() then replaces the single version line with
 * three lines and fills the text box, both joined with CRLF. resized() places the children at
 * fixed offsets. The close button hides the card's parent component, not the card.
 */
#include "editor/QX_AboutGUI.h"

#include <BinaryData.h>

namespace ostrel
{

namespace
{
    // Separates the lines that setFinalTexts() joins.
    const juce::String lineBreak ("\r\n");

    // Gives a label that is not editable its centred layout and the card's text colour.
    void styleFixedLabel (juce::Label& label, const juce::String& name, const juce::Font& font)
    {
        label.setName (name);
        label.setFont (font);
        label.setJustificationType (juce::Justification::centred);
        label.setEditable (false, false, false);
        label.setColour (juce::Label::textColourId, juce::Colour (QX_AboutGUI::textColour));
        label.setColour (juce::TextEditor::textColourId, juce::Colours::black);
        label.setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    }
}

QX_AboutGUI::QX_AboutGUI()
    : closeButton (juce::Colours::transparentBlack, juce::Colour (textColour))
{
    addAndMakeVisible (title);
    styleFixedLabel (title, "about_title", juce::Font (24.0f, juce::Font::bold));
    title.setText (JucePlugin_Name, juce::dontSendNotification);

    addAndMakeVisible (versionLabel);
    styleFixedLabel (versionLabel, "about_versionLabel", juce::Font (20.0f));
    versionLabel.setText ("v" JucePlugin_VersionString, juce::dontSendNotification);

    addAndMakeVisible (contentBox);
    contentBox.setName ("about_contentBox");
    contentBox.setFont (juce::Font (20.0f));
    contentBox.setColour (juce::Label::textColourId, juce::Colour (textColour));
    contentBox.setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    contentBox.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);

    addAndMakeVisible (footer);
    styleFixedLabel (footer, "about_footerLabel", juce::Font (20.0f));
    footer.setText (juce::String (juce::CharPointer_UTF8 ("\xc2\xa9 2026 ")) + JucePlugin_Manufacturer + ". All rights reserved.",
                    juce::dontSendNotification);

    addAndMakeVisible (closeButton);
    closeButton.setName ("about_closeButton");
    closeButton.addListener (this);
    closeButton.buttonLookAndFeel.buttonFont = juce::Font (24.0f);
    closeButton.setButtonText ("x");
    closeButton.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    closeButton.setColour (juce::TextButton::textColourOffId, juce::Colour (textColour));
    closeButton.setColour (juce::TextButton::textColourOnId, juce::Colour (textColour));
    closeButton.setClickingTogglesState (false);

    // The image cache lets later cards reuse the decoded logo.
    logo = juce::ImageCache::getFromMemory (BinaryData::aboutLogo_png, BinaryData::aboutLogo_pngSize);
}

QX_AboutGUI::~QX_AboutGUI()
{
    closeButton.removeListener (this);
}

void QX_AboutGUI::setFinalTexts()
{
    // Three lines in all, which the 80-unit height from resized() makes room for.
    versionLabel.setText (juce::StringArray { "v" JucePlugin_VersionString, "(b0016.cdfb5b0)",
                                              "Framework version: b0738.8f17fe7" }.joinIntoString (lineBreak),
                          juce::dontSendNotification);

    contentBox.setText (juce::StringArray { JucePlugin_Desc, {},
                                            "Concept, DSP, Programming and GUI: " JucePlugin_Manufacturer, {},
                                            "Visit " JucePlugin_ManufacturerWebsite " to review this product EULA and to get support." }
                            .joinIntoString (lineBreak),
                        juce::dontSendNotification);
}

void QX_AboutGUI::paint (juce::Graphics& g)
{
    // The half-unit inset and the one-unit shrink keep the 3-unit outline inside the bounds, and
    // jmax stops a zero size from going negative.
    const juce::Rectangle<float> area (0.5f, 0.5f, (float) juce::jmax (getWidth() - 1, 0), (float) juce::jmax (getHeight() - 1, 0));

    g.setColour (juce::Colour (cardColour));
    g.fillRoundedRectangle (area, 12.0f);
    g.setColour (juce::Colour (outlineColour));
    g.drawRoundedRectangle (area, 12.0f, 3.0f);

    // Centres the logo: at width 601 the area is 600 wide, and a 200-wide logo lands at 300 + 0.5
    // - 100, truncated to 200, 20 units down.
    g.drawImageAt (logo, (int) (area.getWidth() * 0.5f + 0.5f - (float) logo.getWidth() / 2.0f), 20);
}

void QX_AboutGUI::resized()
{
    // The card is kept inside the panel's 590 units, so the lines sit closer
    // together than a taller card would place them; the order stays the same.
    const auto w = getWidth();
    // The title starts below the logo, and the version at 116 runs to 196.
    title.setBounds (0, 80, w, 30);
    versionLabel.setBounds (0, title.getY() + 36, w, 80);
    // The text box runs from 200 to 490, just above the footer at 510.
    contentBox.setBounds (10, 200, w - 10, 290);
    footer.setBounds (0, 510, w, 30);
    // A 48-unit square at the top right, 2 units in from the edge.
    closeButton.setBounds (w - 50, 0, 48, 48);
}

void QX_AboutGUI::buttonClicked (juce::Button* button)
{
    // Hides the box holding the card, which takes the card with it.
    if (button == &closeButton)
        if (auto* box = getParentComponent())
            box->setVisible (false);
}

} // namespace ostrel
