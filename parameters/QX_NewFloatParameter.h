#pragma once

#include "engine/EngineParameters.h"
#include "parameters/QX_FloatParameterBase.h"

namespace ostrel
{

class KavrelAudioProcessor;

/** The product's host parameter: stores its value, raises the processor's
    change flag and turns values into the texts the host and the panel show.

    setValue() and getValue() may be called from any thread. getText() reads
    values the audio thread publishes; a slightly stale text is harmless.
*/
class QX_NewFloatParameter : public QX_FloatParameterBase
{
public:
    QX_NewFloatParameter (KavrelAudioProcessor& owner,
                          ParameterIndex indexInHostOrder,
                          const juce::String& parameterID,
                          const juce::String& parameterName,
                          juce::NormalisableRange<float> valueRange,
                          const juce::String& parameterLabel,
                          float defaultRealValue);

    /** Stores the normalised value and tells the engine that something changed. */
    void setValue (float newValue) override;

    int getNumSteps() const override;
    bool isDiscrete() const override;
    bool isMetaParameter() const override;

    /** The value text. Time switch, delay, synced rate and feedback trim
        describe the current setting whatever value is passed in.
    */
    juce::String getText (float normalisedValue, int maximumStringLength) const override;

    /** Reads the leading number of a text (0 when there is none), clamped into
        the range, as a normalised value.
    */
    float getValueForText (const juce::String& text) const override;

    /** Which parameter this is, by host index. */
    ParameterIndex getIndex() const noexcept   { return index; }

private:
    juce::String getGenericText (float normalised) const;
    juce::String getTimeSwitchText() const;
    juce::String getDelayText() const;
    juce::String getRateText (float normalised) const;
    juce::String getFeedbackTrimText() const;

    KavrelAudioProcessor& owner;
    const ParameterIndex index;
    const juce::StringArray timeSwitchTexts { "50 ms", "100 ms", "200 ms", "400 ms", "0.5x", "1x", "2x", "4x" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QX_NewFloatParameter)
};

} // namespace ostrel
