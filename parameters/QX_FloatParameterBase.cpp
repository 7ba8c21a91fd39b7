/*
 * Builds the parameter's fixed parts and answers the two host queries that depend only on them:
 * the normalised default and the name.
 */
#include "parameters/QX_FloatParameterBase.h"

namespace ostrel
{

// The parameter ID carries version hint 1.
QX_FloatParameterBase::QX_FloatParameterBase (const juce::String& parameterID,
                                              const juce::String& parameterName,
                                              juce::NormalisableRange<float> valueRange,
                                              const juce::String& parameterLabel,
                                              float defaultRealValue)
    : juce::AudioProcessorParameterWithID (juce::ParameterID { parameterID, 1 },
                                           parameterName,
                                           juce::AudioProcessorParameterWithIDAttributes().withLabel (parameterLabel)),
      range (valueRange),
      defaultValue (defaultRealValue),
      nameText (parameterName),
      labelText (parameterLabel)
{
}

float QX_FloatParameterBase::getDefaultValue() const
{
    // Mapped linearly from range.start and range.end: a default of 0 in -24..24 gives 0.5, and a
    // default outside the range is clamped.
    return juce::jlimit (0.0f, 1.0f, (defaultValue - range.start) / (range.end - range.start));
}

juce::String QX_FloatParameterBase::getName (int) const
{
    return nameText;
}

} // namespace ostrel
