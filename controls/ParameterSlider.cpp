#include "controls/ParameterSlider.h"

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

} // namespace ostrel
