#pragma once

#include "engine/EngineParameters.h"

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

} // namespace ostrel::test
