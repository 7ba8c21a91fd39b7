#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace ostrel
{

/** A host parameter holding one normalised float with a linear range, a
    default in real units, a lock flag and a randomise flag.

    The value is atomic because hosts write it from their own threads while the
    audio thread reads it. The flags belong to the message thread but are
    atomic as well, as some hosts restore states from a worker thread.
*/
class QX_FloatParameterBase : public juce::AudioProcessorParameterWithID
{
public:
    QX_FloatParameterBase (const juce::String& parameterID,
                           const juce::String& parameterName,
                           juce::NormalisableRange<float> valueRange,
                           const juce::String& parameterLabel,
                           float defaultRealValue);

    /** Returns the normalised value 0..1; any thread. */
    float getValue() const override                { return normalisedValue.load (std::memory_order_acquire); }

    /** The default, normalised and clamped to 0..1. */
    float getDefaultValue() const override;

    /** The full name, whatever length the host asks for. */
    juce::String getName (int maximumStringLength) const override;

    /** Always empty: the unit is part of the value text. */
    juce::String getLabel() const override         { return {}; }

    /** Converts a normalised value to real units. */
    float toReal (float normalised) const noexcept  { return range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, normalised)); }

    /** Converts a real value to normalised, clamped to 0..1. */
    float toNormalised (float real) const noexcept  { return range.convertTo0to1 (juce::jlimit (range.start, range.end, real)); }

    const juce::NormalisableRange<float>& getRange() const noexcept   { return range; }
    const juce::String& getUnitLabel() const noexcept                 { return labelText; }

    /** A locked parameter keeps its value when a state, preset or random
        preset is applied.
    */
    std::atomic<bool> locked { false };

    /** Whether the random-preset action may change this parameter. */
    std::atomic<bool> isRandomisable { true };

protected:
    std::atomic<float> normalisedValue { 0.0f };
    const juce::NormalisableRange<float> range;
    const float defaultValue;
    const juce::String nameText, labelText;
};

} // namespace ostrel
