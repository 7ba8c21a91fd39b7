#pragma once

#include "engine/EngineParameters.h"
#include "engine/ParameterMappings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

namespace ostrel::test
{

/** The product's parameter ranges (start, end) and defaults (normalised), by
    ParameterIndex, so that tests can hand the engine consistent normalised and
    real values.
*/
struct ParameterInfo
{
    float start, end, defaultNormalised;
};

inline constexpr std::array<ParameterInfo, numParameters> parameterInfo {{
    { 0.0f, 1.0f, 0.0f },           // HQ
    { 0.0f, 1.0f, 1.0f },           // POWER
    { 0.0f, 1.0f, 1.0f },           // FXMODE
    { 0.0f, 3.0f, 0.0f },           // TIMESW
    { 1.0f, 11.0f, 0.5f },          // DELTIME
    { 0.0f, 10.0f, 0.5f },          // FBK
    { -5.0f, 5.0f, 0.5f },          // TONE
    { 1.0f, 11.0f, 0.0f },          // MRATE
    { 0.0f, 10.0f, 0.0f },          // MDEPTH
    { 0.0f, 10.0f, 0.5f },          // RLEV
    { 0.0f, 10.0f, 0.5f },          // DLEV
    { 0.0f, 1.0f, 0.0f },           // SYNC
    { 0.0f, 1.0f, 0.0f },           // MIXMODE
    { -24.0f, 24.0f, 0.5f },        // IGAIN
    { -24.0f, 24.0f, 0.5f },        // OGAIN
    { 0.0f, 100.0f, 1.0f },         // MIX
    { 0.0f, 100.0f, 0.0f },         // DUCK
    { 0.0f, 1.0f, 0.5f },           // FGC
    { 0.1f, 10.0f, 0.9f / 9.9f }    // DEXT
}};

/** A parameter set at the product's defaults, with the given normalised
    values overriding them; real values follow the ranges.
*/
inline EngineParameters makeParameters (std::initializer_list<std::pair<ParameterIndex, float>> normalisedOverrides = {})
{
    EngineParameters p;

    for (size_t i = 0; i < parameterInfo.size(); ++i)
        p.normalised[i] = parameterInfo[i].defaultNormalised;

    for (const auto& [index, value] : normalisedOverrides)
        p.normalised[(size_t) index] = value;

    for (size_t i = 0; i < parameterInfo.size(); ++i)
        p.real[i] = parameterInfo[i].start + (parameterInfo[i].end - parameterInfo[i].start) * p.normalised[i];

    return p;
}

/** Sets a parameter by its real value (normalised follows, unclamped, so that
    out-of-range values can be tried).
*/
inline void setReal (EngineParameters& p, ParameterIndex index, float realValue)
{
    const auto& info = parameterInfo[(size_t) index];
    p.real[(size_t) index] = realValue;
    p.normalised[(size_t) index] = (realValue - info.start) / (info.end - info.start);
}

/** Sizes an engine's buckets for each of the settings a test will play, as
    a host's prepare does for the settings at hand (the buckets keep what
    they have when a setting needs less); the engine is left mapping the
    last of them.
*/
template <typename Engine>
void reserveFor (Engine& engine, double rate, std::initializer_list<EngineParameters> settings)
{
    for (const auto& p : settings)
    {
        engine.updateFromParameters (p);
        engine.reserve (rate);
    }
}

/** Runs an engine over a mono signal fed to both inputs, in blocks. */
template <typename Engine>
void render (Engine& engine, const std::vector<float>& input, std::vector<float>& left, std::vector<float>& right, int blockSize = 512)
{
    left = input;
    right = input;

    for (size_t start = 0; start < input.size(); start += (size_t) blockSize)
    {
        const auto n = (int) std::min ((size_t) blockSize, input.size() - start);
        engine.process (left.data() + start, right.data() + start, n);
    }
}

inline int samplesFor (double seconds, double rate)
{
    return (int) std::lround (seconds * rate);
}

/** Echo mode with only the wet signal at the output, no regeneration and
    no modulation: a click comes back exactly once.
*/
inline EngineParameters echoOnlyParameters (int position, float delayTime, float clockTrimmer, bool sync)
{
    auto p = makeParameters ({ { FXMODE, 0.0f }, { DELTIME, delayTime }, { FBK, 0.0f }, { MDEPTH, 0.0f },
                               { TONE, 1.0f }, { RLEV, 1.0f }, { DLEV, 0.0f }, { MIXMODE, 1.0f },
                               { SYNC, sync ? 1.0f : 0.0f } });
    setReal (p, TIMESW, (float) position);
    setReal (p, DEXT, clockTrimmer);
    return p;
}

/** The echo time in ms the settings ask for (their tempo included), as the
    Delay readout shows it once the buckets hold it: chips of the given stage
    count, each held at most at maximumChipDelayMs.
*/
inline float nominalEchoMs (const EngineParameters& p, int stages, float maximumChipDelayMs = 1.0e9f)
{
    ParameterMappings::EchoSettings echo;
    echo.sync = p.value (SYNC) > 0.5f;
    echo.reverbMode = p.value (FXMODE) > 0.5f;
    echo.timeSwitchPosition = (int) std::nearbyint (p.realValue (TIMESW));
    echo.clockTrimmer = p.realValue (DEXT);
    echo.tempo = p.tempo;
    echo.stages = stages;
    echo.maximumChipDelayMs = maximumChipDelayMs;
    return ParameterMappings::nominalEchoTimeMs (p.value (DELTIME), echo);
}

/** The sine burst measureBurstEchoMs() sends for an echo through chips
    delayed by chipMs each, well inside the band the chips' clock leaves, and
    how far its measured return may lie from the expected time: the clock
    jitter moves a long delay by a few tenths of a percent, the loudest cycle
    is found to within one cycle, and each chip's filters add about a third of
    a cycle of their cutoff.
*/
struct BurstProbe
{
    double frequency, toleranceMs;
};

inline BurstProbe burstProbeFor (double chipMs, double expectedMs, int chips)
{
    const auto cutoffHz = 1536.0 / (2.0 * chipMs * 0.001) / 44100.0 * 25000.0 * 0.5;
    const auto frequency = std::clamp (cutoffHz / 4.0, 12.0, 1000.0);
    return { frequency, 0.005 * expectedMs + 1000.0 / frequency + chips * 400.0 / cutoffHz };
}

/** Where a long, dark echo comes back: the chips' filters follow their slow
    clocks down to a few tens of hertz, so a click would come back smeared to
    nothing; a short sine burst inside the chips' band comes back whole. Runs
    the engine, set to echoOnlyParameters(), through settleSeconds of
    silence (none sends the burst with the first block), the burst and the
    time it should take to come back, and returns the time in
    ms from the burst's loudest cycle in to its loudest cycle out, on the
    right output.
*/
template <typename Engine>
double measureBurstEchoMs (Engine& engine, double rate, double expectedMs, double frequency, double settleSeconds = 1.5)
{
    const auto pi = std::acos (-1.0);
    const auto settle = (size_t) samplesFor (settleSeconds, rate);
    const auto burstLength = (size_t) samplesFor (4.0 / frequency, rate);
    const auto expected = (size_t) samplesFor (expectedMs * 0.001, rate);
    std::vector<float> input (settle + burstLength + expected + expected / 2 + burstLength, 0.0f);

    for (size_t n = 0; n < burstLength; ++n)
    {
        const auto phase = (double) n / (double) burstLength;
        const auto window = 0.5 - 0.5 * std::cos (2.0 * pi * phase);
        input[settle + n] = (float) (0.5 * window * std::sin (2.0 * pi * frequency * (double) n / rate));
    }

    std::vector<float> left, right;
    render (engine, input, left, right);

    // The loudest output sample after the burst has gone in.
    auto loudest = settle + burstLength;

    for (auto n = loudest; n < right.size(); ++n)
        if (std::abs (right[n]) > std::abs (right[loudest]))
            loudest = n;

    const auto burstCentre = settle + burstLength / 2;
    return (double) ((int) loudest - (int) burstCentre) * 1000.0 / rate;
}

} // namespace ostrel::test
