/*
 * Implements the host parameter whose value changes raise the processor's change flag and whose
 * texts can depend on SYNC, the tempo and the processor's echo time. getText and getValueForText
 * dispatch on the host index to a pair of helpers for each kind: switches, time switch, delay,
 * rate, feedback trimmer and generic. Each value helper inverts its text helper and falls back to
 * the numeric parse. SYNC is read through the processor on every call, so a text can change when
 * only SYNC or the tempo changes.
 */
#include "parameters/QX_NewFloatParameter.h"

#include "engine/ParameterMappings.h"
#include "engine/SyncDivisions.h"
#include "processor/KavrelAudioProcessor.h"
#include "state/NumberText.h"

#include <cmath>
#include <limits>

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

// A NaN is dropped and the previous value kept; anything else is clamped, so 1.7 is stored as 1.0.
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

// The five two-state parameters: each reports two steps, is discrete and takes its texts from
// switchTextsFor.
static bool isOnOffSwitch (ParameterIndex index) noexcept
{
    return index == HQ || index == POWER || index == SYNC || index == FXMODE || index == MIXMODE;
}

int QX_NewFloatParameter::getNumSteps() const
{
    if (isOnOffSwitch (index))
        return 2;

    // TIMESW has four positions; every other parameter reports the host's default step count and
    // is not discrete.
    return index == TIMESW ? 4 : juce::AudioProcessor::getDefaultNumParameterSteps();
}

bool QX_NewFloatParameter::isDiscrete() const
{
    return isOnOffSwitch (index) || index == TIMESW;
}

bool QX_NewFloatParameter::isMetaParameter() const
{
    // SYNC counts as a meta parameter, one whose change affects other parameters (here the delay,
    // time-switch and rate texts), except under the AAX wrapper.
    return index == SYNC && owner.wrapperType != juce::AudioProcessor::wrapperType_AAX;
}

namespace
{
    // The two texts of each switch, off first.
    const juce::StringArray& switchTextsFor (ParameterIndex index)
    {
        static const juce::StringArray onOff { "Off", "On" }, modes { "Echo", "Reverb" }, mixModes { "Original", "Dry/Wet" };
        // Switches other than FXMODE and MIXMODE show Off/On; index 0 is the off state.
        return index == FXMODE ? modes : index == MIXMODE ? mixModes : onOff;
    }

    // The normalised value in the middle of a division's step, so that it
    // selects that division however the value is rounded on its way.
    float valueForDivision (int step, int numSteps)
    {
        // For example, step 3 of 16 gives 3.5 / 16 = 0.21875. A step at or past the count gives
        // 1.0, which is why the delay loops run to step 16 inclusive.
        return step >= numSteps ? 1.0f : ((float) step + 0.5f) / (float) numSteps;
    }

    int findDivisionByName (const juce::String& text)
    {
        // Whitespace and a leading '~' are stripped, so the texts getDelayText shows read back by
        // name; a negative result means no division matched.
        return SyncDivisions::findByName (text.trim().trimCharactersAtStart ("~").toStdString());
    }

    constexpr int delayDivisionSteps = 16, firstDelayDivision = 10, rateDivisionSteps = 26;
    constexpr double feedbackTrimExponent = 1.5849625007211563;     // log2 (3)
}

bool QX_NewFloatParameter::isSynced() const noexcept
{
    return owner.getParameterHandle (SYNC).getValue() > 0.5f;
}

juce::String QX_NewFloatParameter::getText (float v, int) const
{
    // Only a value above 0.5 shows the on text, so exactly 0.5 shows off.
    if (isOnOffSwitch (index))  return switchTextsFor (index)[v > 0.5f ? 1 : 0];
    if (index == TIMESW)    return getTimeSwitchText (v);
    if (index == DELTIME)   return getDelayText (v);
    if (index == MRATE)     return getRateText (v);
    if (index == FGC)       return getFeedbackTrimText (v);

    return getGenericText (v);
}

float QX_NewFloatParameter::getValueForText (const juce::String& text) const
{
    if (isOnOffSwitch (index))
    {
        // Names are compared ignoring case after trimming, so " on " gives 1. A text that matches
        // no name falls through to the numeric parse.
        const auto state = switchTextsFor (index).indexOf (text.trim(), true);

        if (state >= 0)
            return (float) state;
    }

    if (index == TIMESW)
    {
        const auto position = timeSwitchTexts.indexOf (text.trim(), true);

        // The eight texts are the free times followed by the synced multipliers, so both rows map
        // to one position: "2x" (index 6) and "200 ms" (index 2) both give 2/3.
        if (position >= 0)
            return (float) (position % 4) / 3.0f;
    }

    // Each remaining kind inverts its own text helper; any other text is read as a number.
    if (index == DELTIME)   return getDelayValue (text);
    if (index == MRATE)     return getRateValue (text);
    if (index == FGC)       return getFeedbackTrimValue (text);

    return getGenericValue (text);
}

juce::String QX_NewFloatParameter::getGenericText (float normalised) const
{
    // The real value to one decimal, a space, then the unit label, such as "3.5 dB".
    return juce::String (toReal (normalised), 1) + " " + getUnitLabel();
}

float QX_NewFloatParameter::getGenericValue (const juce::String& text) const
{
    // Held to the range while still a double: a typed or host text such as
    // "1e39" does not fit a float.
    const auto real = juce::jlimit ((double) range.start, (double) range.end, NumberText::toDouble (text).value_or (0.0));
    // An unreadable text counts as 0 before clamping, so it gives 0 held into the range, which is
    // the start of a range that begins above 0.
    return toNormalised ((float) real);
}

juce::String QX_NewFloatParameter::getTimeSwitchText (float normalised) const
{
    // The real value rounds to one of four positions. When synced the index shifts by 4 to the
    // multiplier texts, so real 1 shows "100 ms" free and "1x" synced.
    const auto position = juce::jlimit (0, 3, (int) std::nearbyint (toReal (normalised)));
    return timeSwitchTexts[position + (isSynced() ? 4 : 0)];
}

juce::String QX_NewFloatParameter::getDelayText (float normalised) const
{
    const auto delayMs = (double) owner.getEchoTimeMs (normalised);

    if (isSynced())
    {
        // At a tempo of 120 a beat is 500 ms, so a 250 ms echo is 0.5 beats and shows the name of
        // the nearest division.
        const auto beats = delayMs / (60000.0 / (double) owner.getTempo());
        return juce::String ("~") + SyncDivisions::getName (SyncDivisions::findNearest (beats));
    }

    // Free, the time is rounded to whole milliseconds: 312.6 ms shows "~313 ms".
    return "~" + juce::String (juce::roundToInt (delayMs)) + " ms";
}

float QX_NewFloatParameter::getDelayValue (const juce::String& text) const
{
    if (isSynced())
    {
        // The first delay division whose echo shows this text; a division
        // typed by name that no setting shows exactly gets the nearest echo.
        const auto trimmed = text.trim();

        // Tries the 17 step midpoints from 0.03125 to 1.0 in order, comparing texts with or
        // without the leading '~'.
        for (int step = 0; step <= delayDivisionSteps; ++step)
        {
            const auto v = valueForDivision (step, delayDivisionSteps);

            if (getDelayText (v).trimCharactersAtStart ("~") == trimmed.trimCharactersAtStart ("~"))
                return v;
        }

        const auto wanted = findDivisionByName (trimmed);

        // Neither a shown text nor a division name: the text is read as a number.
        if (wanted < 0)
            return getGenericValue (text);

        auto best = 0.0f;
        auto bestDistance = std::numeric_limits<double>::max();
        const auto beatMs = 60000.0 / (double) owner.getTempo();

        // Over the same 17 points, the strict comparison keeps the lowest step when two are
        // equally near the named division's beats.
        for (int step = 0; step <= delayDivisionSteps; ++step)
        {
            const auto v = valueForDivision (step, delayDivisionSteps);
            const auto distance = std::abs ((double) owner.getEchoTimeMs (v) / beatMs - SyncDivisions::getBeats (wanted));

            if (distance < bestDistance)
            {
                bestDistance = distance;
                best = v;
            }
        }

        return best;
    }

    // The echo time falls as the value rises; find the value whose echo is
    // the typed time, held at the ends of the range.
    const auto wantedMs = NumberText::toDouble (text.trim().trimCharactersAtStart ("~")).value_or (0.0);
    auto low = 0.0f, high = 1.0f;

    // A time at or beyond either end gives that end. Past these checks, echo(low) > wanted >=
    // echo(high), and each pass of the loop keeps that.
    if (wantedMs >= (double) owner.getEchoTimeMs (low))
        return low;

    if (wantedMs <= (double) owner.getEchoTimeMs (high))
        return high;

    // Forty halvings narrow the bracket to at most 2^-40 of the range before float rounding.
    for (int i = 0; i < 40; ++i)
    {
        const auto middle = 0.5f * (low + high);

        if ((double) owner.getEchoTimeMs (middle) > wantedMs)
            low = middle;
        else
            high = middle;
    }

    // Of the two ends the one nearer the typed time.
    return std::abs ((double) owner.getEchoTimeMs (low) - wantedMs) <= std::abs ((double) owner.getEchoTimeMs (high) - wantedMs) ? low : high;
}

juce::String QX_NewFloatParameter::getRateText (float normalised) const
{
    // Synced, the name of the division ParameterMappings picks for this value; free, the number
    // text.
    if (isSynced())
        return SyncDivisions::getName (ParameterMappings::rateDivisionIndex (normalised));

    return getGenericText (normalised);
}

float QX_NewFloatParameter::getRateValue (const juce::String& text) const
{
    const auto division = findDivisionByName (text);

    // A division name is read whether sync is on or not, and it maps to the middle of its step out
    // of 26: division 0 gives 0.5 / 26.
    if (division >= 0)
        return valueForDivision (division, rateDivisionSteps);

    return getGenericValue (text);
}

juce::String QX_NewFloatParameter::getFeedbackTrimText (float normalised) const
{
    // The curve 1.5 * v^log2(3) + 0.5 maps 0..1 to 50%..200%. Because 0.5^log2(3) is 1/3, a value
    // of 0.5 shows 100%.
    const auto trim = 1.5 * std::pow ((double) juce::jlimit (0.0f, 1.0f, normalised), feedbackTrimExponent) + 0.5;
    return juce::String (juce::roundToInt (100.0 * trim)) + "%";
}

float QX_NewFloatParameter::getFeedbackTrimValue (const juce::String& text) const
{
    // The inverse holds the percentage to 50..200 and takes it back through the curve. 100 gives
    // (0.5 / 1.5)^(1 / log2 3) = 0.5, and an unreadable text gives 0.
    const auto trim = juce::jlimit (0.5, 2.0, NumberText::toDouble (text).value_or (0.0) / 100.0);
    return (float) std::pow ((trim - 0.5) / 1.5, 1.0 / feedbackTrimExponent);
}

} // namespace ostrel
