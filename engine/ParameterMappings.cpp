/*
 * Stateless functions that turn normalised control values into clocks, delays, LFO rates, feedback
 * gains and cutoffs. For the delay, DELTIME passes through delayCurve or a sync division to left
 * and right clocks. chipDelayMs turns a clock into one chip's delay, and echoTimeMs adds the chips
 * up. nominalEchoTimeMs chains these steps, and tailSeconds combines the feedback laws.
 */
#include "engine/ParameterMappings.h"

#include "engine/CutoffLimit.h"
#include "engine/SyncDivisions.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace ostrel
{

namespace
{
    constexpr std::array<float, 11> timeCurve { 0.0f, 0.08f, 0.1f, 0.12f, 0.13f, 0.14f, 0.16f, 0.22f, 0.28f, 0.5f, 1.0f };
}

float ParameterMappings::delayCurve (float delayTime) noexcept
{
    const auto x = 10.0f * std::clamp (delayTime, 0.0f, 1.0f);
    const auto i = (int) x;
    const auto f = x - (float) i;
    // At DELTIME 1, x is 10 and f is 0, and the min keeps the second index at 10 so it stays in
    // bounds. At 0.35, x is 3.5, so the result lies halfway between 0.12 and 0.13, at 0.125.
    return (1.0f - f) * timeCurve[(size_t) i] + f * timeCurve[(size_t) std::min (i, 9) + 1];
}

float ParameterMappings::freeLeftClockKHz (float curve) noexcept
{
    const juce::NormalisableRange<float> leftClockRange (19.41f, 49.37f);
    return leftClockRange.convertFrom0to1 (curve);
}

float ParameterMappings::freeRightClockKHz (float curve, bool reverbMode, float rightClockOffset) noexcept
{
    if (! reverbMode)
        return 0.94f * freeLeftClockKHz (curve);

    const juce::NormalisableRange<float> rightClockRange (30.77f, 78.44f);
    return rightClockRange.convertFrom0to1 (curve) + rightClockOffset;
}

double ParameterMappings::syncDelayMs (int divisionIndex, int tempo) noexcept
{
    return SyncDivisions::getBeats (divisionIndex) * 60.0 / (double) tempo * 1000.0;
}

float ParameterMappings::syncLeftClockKHz (double divisionMs, int stages) noexcept
{
    // Twice the stage count over the division, so that chipDelayMs gives a quarter of the division
    // per chip: 500 ms and 1536 stages give 6.144 kHz and 125 ms per chip. The 0.01 ms floor keeps
    // the divisor above zero.
    return (float) (2.0 * stages / std::max (0.01, divisionMs));
}

float ParameterMappings::syncRightClockKHz (double divisionMs, int stages) noexcept
{
    return (float) (2.0 * stages / std::max (0.01, 0.666 * divisionMs));
}

float ParameterMappings::chipDelayMs (float clockKHz, int stages) noexcept
{
    // A kHz clock is cycles per ms, so the result is in ms: 1536 stages at 34.39 kHz give about
    // 22.3 ms.
    return (float) stages / (2.0f * clockKHz);
}

int ParameterMappings::delayDivisionIndex (float delayTime) noexcept
{
    // Truncates: 0 gives index 10, 0.5 gives 18 and 1 gives 26.
    return (int) (delayTime * 16.0f) + 10;
}

int ParameterMappings::rateDivisionIndex (float modRate) noexcept
{
    return (int) (modRate * 26.0f);
}

float ParameterMappings::echoTimeMs (float leftChipMs, float rightChipMs, bool reverbMode, int timeSwitchPosition) noexcept
{
    static constexpr std::array<float, 4> echoLeftChips { 2.0f, 4.0f, 5.0f, 5.0f };
    static constexpr std::array<float, 4> echoRightChips { 0.0f, 0.0f, 0.0f, 5.0f };
    static constexpr std::array<float, 4> reverbLeftChips { 1.0f, 2.0f, 4.0f, 5.0f };

    const auto p = (size_t) std::clamp (timeSwitchPosition, 0, 3);

    if (reverbMode)
        return reverbLeftChips[p] * leftChipMs;

    // At Echo position 3, left chips of 22.3 ms and right chips of 23.8 ms (the 0.94 clock) give 5
    // × 22.3 + 5 × 23.8, about 230 ms.
    return echoLeftChips[p] * leftChipMs + echoRightChips[p] * rightChipMs;
}

float ParameterMappings::nominalEchoTimeMs (float delayTime, const EchoSettings& settings) noexcept
{
    const auto trim = clockTrim (settings.clockTrimmer);
    float leftClock, rightClock;

    if (settings.sync)
    {
        const auto divisionMs = syncDelayMs (delayDivisionIndex (delayTime), std::max (1, settings.tempo));
        leftClock = syncLeftClockKHz (divisionMs, settings.stages);
        rightClock = syncRightClockKHz (divisionMs, settings.stages);
    }
    else
    {
        const auto curve = delayCurve (delayTime);
        leftClock = freeLeftClockKHz (curve);
        rightClock = freeRightClockKHz (curve, settings.reverbMode, 0.0f);
    }

    const auto held = [&] (float clock)
    {
        // The trim divides the clock by the trimmer, so a larger trimmer slows the clock and
        // lengthens each chip's delay; the result is then capped at maximumChipDelayMs.
        return std::min (chipDelayMs (clock * trim, settings.stages), settings.maximumChipDelayMs);
    };

    return echoTimeMs (held (leftClock), held (rightClock), settings.reverbMode, settings.timeSwitchPosition);
}

float ParameterMappings::freeLfoRateHz (float modRate) noexcept
{
    const juce::NormalisableRange<float> freeRateRange (0.089f, 9.64f);
    // The power law maps 0 to 0 and 1 to 1 and bunches low values: MRATE 0.5 gives (11.5 − 1) /
    // 131.25 = 0.08, hence 0.089 + 0.08 × 9.551, about 0.85 Hz.
    return freeRateRange.convertFrom0to1 ((std::pow (132.25f, modRate) - 1.0f) / 131.25f);
}

double ParameterMappings::syncedLfoRateHz (int tempo, int numerator, int denominator, int divisionIndex) noexcept
{
    return ((double) tempo / 60.0) * ((double) numerator / (double) denominator) / SyncDivisions::getBeats (divisionIndex);
}

float ParameterMappings::modulationDepthKHz (float modDepth) noexcept
{
    return modDepth * 3.56f;
}

float ParameterMappings::feedbackAmount (float regen) noexcept
{
    // The 1.0666667 scales 1 − 1/16 at FBK 1 up to exactly 1; FBK 0.5 gives 0.75 × 1.0667 = 0.8.
    return 1.0666667f * (1.0f - std::pow (2.0f, -4.0f * regen));
}

float ParameterMappings::feedbackTrim (float trim) noexcept
{
    // The exponent is log2 3, so FGC 0.5 gives 1.5 × 1/3 + 0.5 = 1.0, unity at the middle.
    return 1.5f * std::pow (trim, 1.5849625f) + 0.5f;
}

float ParameterMappings::feedbackPathGain (bool reverbMode, int timeSwitchPosition) noexcept
{
    static constexpr float gains[2][4] { { 1.1f, 1.2f, 1.35f, 1.89f },      // Echo
                                         { 0.56f, 0.63f, 0.67f, 0.82f } };  // Reverb

    return gains[reverbMode ? 1 : 0][(size_t) std::clamp (timeSwitchPosition, 0, 3)];
}

double ParameterMappings::tailSeconds (float echoTimeMs, float regen, float trim, bool reverbMode, int timeSwitchPosition) noexcept
{
    // What one pass round the loop keeps, beyond the nominal gain, measured
    // with noise bursts at every position (the highest seen, so that the
    // estimate errs long). Reverb's loop runs longer than its first echo,
    // which the figures above 1 account for.
    static constexpr double passLoss[2][4] { { 0.80, 0.72, 0.65, 0.48 },     // Echo
                                             { 1.60, 1.30, 1.10, 0.95 } };   // Reverb

    const auto p = (size_t) std::clamp (timeSwitchPosition, 0, 3);
    const auto loopGain = (double) feedbackAmount (regen) * (double) feedbackTrim (trim)
                        * (double) feedbackPathGain (reverbMode, (int) p) * passLoss[reverbMode ? 1 : 0][p];

    if (loopGain >= 0.98)
        return std::numeric_limits<double>::infinity();

    // The first echo, then as many passes as 60 dB of decay take, with a
    // quarter more and half a second for the filters and the reverb's spread.
    const auto passes = loopGain > 0.0 ? 1.0 + 60.0 / (-20.0 * std::log10 (loopGain)) : 1.0;
    // For FBK 0.5, FGC 0.5 and Echo position 0, the loop gain is 0.8 × 1.0 × 1.1 × 0.80 = 0.704,
    // about 3.05 dB lost per pass, so about 20.7 passes in all. With 100 ms echoes that gives
    // about 3.1 s. Zero feedback counts as one pass.
    return 1.25 * passes * (double) echoTimeMs * 0.001 + 0.5;
}

float ParameterMappings::clockTrim (float clockTrimmer) noexcept
{
    return 1.0f / std::max (clockTrimmer, 0.1f);
}

double ParameterMappings::toneCutoffHz (float tone, double sampleRate) noexcept
{
    const auto x = (std::pow (9.0f, 1.0f - tone) - 1.0f) / 8.0f;
    const auto capacitance = (float) ((double) x * 1e-8 + 1e-12);
    const auto cutoff = 1.0 / (2.0 * 3.14159265358979323846 * 22000.0 * (double) capacitance);
    // TONE 1 makes x 0 and leaves only the 1 pF, a corner near 7 MHz that the rate's limit
    // replaces. TONE 0 gives about 10 nF and roughly 723 Hz. Anything below 1 Hz is raised to 1
    // Hz.
    return cutoff < 1.0 ? 1.0 : std::min (cutoff, maximumCutoffFor (sampleRate));
}

} // namespace ostrel
