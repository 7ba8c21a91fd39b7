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

    /** The value text of a normalised value, with the current tempo, mode and
        switch settings where the text depends on them (the delay shows the
        echo time the value gives, the synced rate its division). Any thread.
    */
    juce::String getText (float normalisedValue, int maximumStringLength) const override;

    /** The normalised value for a text: every text getText() gives reads back
        to a value with the same text; switch states and divisions are read
        by name, other texts by their leading number (0 when there is none),
        clamped into the range. Any thread.
    */
    float getValueForText (const juce::String& text) const override;

    /** Which parameter this is, by host index. */
    ParameterIndex getIndex() const noexcept   { return index; }

private:
    juce::String getGenericText (float normalised) const;
    float getGenericValue (const juce::String& text) const;
    juce::String getTimeSwitchText (float normalised) const;
    juce::String getDelayText (float normalised) const;
    float getDelayValue (const juce::String& text) const;
    juce::String getRateText (float normalised) const;
    float getRateValue (const juce::String& text) const;
    juce::String getFeedbackTrimText (float normalised) const;
    float getFeedbackTrimValue (const juce::String& text) const;
    bool isSynced() const noexcept;

    KavrelAudioProcessor& owner;
    const ParameterIndex index;
    const juce::StringArray timeSwitchTexts { "50 ms", "100 ms", "200 ms", "400 ms", "0.5x", "1x", "2x", "4x" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QX_NewFloatParameter)
};

} // namespace ostrel
