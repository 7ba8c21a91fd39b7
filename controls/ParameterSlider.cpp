#include "controls/ParameterSlider.h"

#include "controls/ValueEntryBox.h"

namespace ostrel
{

ParameterSlider::ParameterSlider (juce::AudioProcessorParameter& parameter)
    : textSource (parameter)
{
}

double ParameterSlider::getValueFromText (const juce::String& text)
{
    return (double) textSource.getValueForText (text);
}

juce::String ParameterSlider::getTextFromValue (double value)
{
    if (getNumDecimalPlacesToDisplay() > 0)
        return textSource.getText ((float) value, 2);

    return juce::String (juce::roundToInt (value)) + getTextValueSuffix();
}

void ParameterSlider::typeOrResetOnDoubleClick (const juce::MouseEvent& e, ValueEntryBox* entryBox,
                                                const std::function<void()>& clearForTyping)
{
    if (e.mods.isShiftDown())
    {
        clearForTyping();

        if (entryBox != nullptr)
            entryBox->open();

        return;
    }

    if (isEnabled())
        juce::Slider::mouseDoubleClick (e);
}

void ParameterSlider::closeTypingBox (ValueEntryBox* entryBox)
{
    if (entryBox != nullptr && entryBox->isVisible())
        entryBox->setVisible (false);
}

} // namespace ostrel
