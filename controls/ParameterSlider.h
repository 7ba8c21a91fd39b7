#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace ostrel
{

/** A slider whose value is a parameter's normalised value and whose texts are
    the parameter's own: what the bubbles show and what typed entry reads.

    Message thread only.
*/
class ParameterSlider : public juce::Slider
{
public:
    explicit ParameterSlider (juce::AudioProcessorParameter& parameter);

    /** The parameter's normalised value for a text, as its own parser reads it. */
    double getValueFromText (const juce::String& text) override;

    /** The parameter's text for a value ("-2.5", "350 ms", "On"). */
    juce::String getTextFromValue (double value) override;

private:
    juce::AudioProcessorParameter& textSource;
};

} // namespace ostrel
