/*
 * Paints a label through its own look-and-feel instance without installing it, so colour lookups
 * still go through the label and its parents.
 */
#include "controls/QX_ResizableLabel.h"

namespace ostrel
{

void QX_ResizableLabel::QX_ResizableLabelLAF::drawLabel (juce::Graphics& g, juce::Label& label)
{
    g.fillAll (label.findColour (juce::Label::backgroundColourId));
    // A disabled label draws its text and frame at half alpha.
    const auto alpha = label.isEnabled() ? 1.0f : 0.5f;

    if (! label.isBeingEdited())
    {
        g.setColour (label.findColour (juce::Label::textColourId).withMultipliedAlpha (alpha));
        g.setFont (label.getFont());
        // The text is fitted into at most two lines inside the border insets.
        g.drawFittedText (label.getText(), label.getBorderSize().subtractedFrom (label.getLocalBounds()),
                          label.getJustificationType(), 2);
        g.setColour (label.findColour (juce::Label::outlineColourId).withMultipliedAlpha (alpha));
    }
    else if (label.isEnabled())
    {
        // While editing, the text is left to the editor and only the frame is drawn, at full
        // alpha.
        g.setColour (label.findColour (juce::Label::outlineColourId));
    }

    g.drawRect (label.getLocalBounds());
}

QX_ResizableLabel::QX_ResizableLabel (const juce::String& name, const juce::String& text)
{
    setName (name);
    setText (text, juce::dontSendNotification);
}

QX_ResizableLabel::~QX_ResizableLabel() = default;

void QX_ResizableLabel::paint (juce::Graphics& g)
{
    labelLookAndFeel.drawLabel (g, *this);
}

} // namespace ostrel
