#include "parameters/QX_NewFloatParameter.h"

#include "engine/SyncDivisions.h"
#include "processor/KavrelAudioProcessor.h"

#include <cmath>

namespace ostrel
{

QX_NewFloatParameter::QX_NewFloatParameter (KavrelAudioProcessor& ownerProcessor,
                                            ParameterIndex indexInHostOrder,
                                            const juce::String& parameterID,
                                            const juce::String& parameterName,
                                            juce::NormalisableRange<float> valueRange,
                                            const juce::String& parameterLabel,
                                            float defaultRealValue)
    : QX_FloatParameterBase (parameterID, parameterName, valueRange, parameterLabel, defaultRealValue),
      owner (ownerProcessor),
      index (indexInHostOrder)
{
}

void QX_NewFloatParameter::setValue (float newValue)
{
    // A broken state or a misbehaving host must not push the value outside
    // 0..1 or poison it with NaN.
    if (std::isnan (newValue))
        return;

    // The value is published before the flag, so the audio thread that sees
    // the flag also sees the value.
    normalisedValue.store (juce::jlimit (0.0f, 1.0f, newValue), std::memory_order_release);
    owner.parametersChanged.store (true, std::memory_order_release);
}

static bool isOnOffSwitch (ParameterIndex index) noexcept
{
    return index == HQ || index == POWER || index == SYNC || index == FXMODE || index == MIXMODE;
}

int QX_NewFloatParameter::getNumSteps() const
{
    if (isOnOffSwitch (index))
        return 2;

    return index == TIMESW ? 4 : juce::AudioProcessor::getDefaultNumParameterSteps();
}

bool QX_NewFloatParameter::isDiscrete() const
{
    return isOnOffSwitch (index) || index == TIMESW;
}

bool QX_NewFloatParameter::isMetaParameter() const
{
    return index == SYNC && owner.wrapperType != juce::AudioProcessor::wrapperType_AAX;
}

juce::String QX_NewFloatParameter::getText (float v, int) const
{
    const auto on = v > 0.5f;

    if (index == FXMODE)    return on ? "Reverb" : "Echo";
    if (index == MIXMODE)   return on ? "Dry/Wet" : "Original";
    if (isOnOffSwitch (index))  return on ? "On" : "Off";
    if (index == TIMESW)    return getTimeSwitchText();
    if (index == DELTIME)   return getDelayText();
    if (index == MRATE)     return getRateText (v);
    if (index == FGC)       return getFeedbackTrimText();

    return getGenericText (v);
}

float QX_NewFloatParameter::getValueForText (const juce::String& text) const
{
    return toNormalised (text.getFloatValue());
}

juce::String QX_NewFloatParameter::getGenericText (float normalised) const
{
    return juce::String (toReal (normalised), 1) + " " + getUnitLabel();
}

juce::String QX_NewFloatParameter::getTimeSwitchText() const
{
    const auto position = juce::jlimit (0, 3, (int) std::nearbyint (toReal (getValue())));
    const auto synced = owner.getParameterHandle (SYNC).getValue() > 0.5f;
    return timeSwitchTexts[position + (synced ? 4 : 0)];
}

juce::String QX_NewFloatParameter::getDelayText() const
{
    const auto& engine = owner.getSignalChain().getEngine();
    const auto delayMs = (double) engine.getDelayReadoutMs();

    if (engine.isSynced())
    {
        const auto beats = delayMs / (60000.0 / (double) owner.getTempo());
        return juce::String ("~") + SyncDivisions::getName (SyncDivisions::findNearest (beats));
    }

    return "~" + juce::String (juce::roundToInt (delayMs)) + " ms";
}

juce::String QX_NewFloatParameter::getRateText (float normalised) const
{
    if (owner.getParameterHandle (SYNC).getValue() > 0.5f)
        return SyncDivisions::getName (owner.getSignalChain().getEngine().getRateDivisionIndex());

    return getGenericText (normalised);
}

juce::String QX_NewFloatParameter::getFeedbackTrimText() const
{
    const auto trim = 1.5 * std::pow ((double) getValue(), 1.5849625007211563) + 0.5;
    return juce::String (juce::roundToInt (100.0 * trim)) + "%";
}

} // namespace ostrel
