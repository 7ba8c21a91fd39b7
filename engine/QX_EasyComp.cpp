/*
 * A feed-forward compressor. Each sample, the side chain's level in dB goes through a soft-knee
 * gain curve. The resulting reduction is smoothed with separate attack and release coefficients,
 * and that gain is applied to the other input. setAttack and setRelease compute their coefficients
 * from the rate last given to prepare, which is 44100 until prepare runs.
 */
#include "engine/QX_EasyComp.h"

#include <algorithm>
#include <cmath>

namespace ostrel
{

static float timeCoefficient (double rate, float ms) noexcept
{
    return (float) std::exp (-1.0 / (rate * (double) ms * 0.001));
}

void QX_EasyComp::prepare (double rate) noexcept
{
    smootherRate = rate;
    smootherAttack = timeCoefficient (rate, attack);
    smootherRelease = timeCoefficient (rate, release);
    smootherState = 0.0f;
}

void QX_EasyComp::setAttack (float ms) noexcept
{
    attack = ms;
    smootherAttack = timeCoefficient (smootherRate, attack);
}

void QX_EasyComp::setRelease (float ms) noexcept
{
    release = ms;
    smootherRelease = timeCoefficient (smootherRate, release);
}

float QX_EasyComp::processSidechained (float s, float x) noexcept
{
    const auto level = s == 0.0f ? -100.0f
                                 : std::max (20.0f * std::log10 (std::abs (s)), -100.0f);

    const auto slope = 1.0f / ratio - 1.0f;
    const auto over = level - threshold;

    float target;

    if (over <= -halfKnee)
        target = level;
    else if (over < halfKnee)
        target = slope * (over + halfKnee) * (over + halfKnee) / (2.0f * knee) + level;
    else
        target = slope * over + level;

    const auto staticReduction = level - target;

    if (std::isnan (smootherState))
        smootherState = 0.0f;

    // Attack applies while the wanted reduction exceeds the smoothed one, and release while it is
    // below it. For example, threshold −20 dB, ratio 4 and a level of −10 dB give a static
    // reduction of 7.5 dB.
    const auto coefficient = staticReduction > smootherState ? smootherAttack : smootherRelease;
    smootherState = (float) ((double) staticReduction * (1.0 - (double) coefficient)
                             + (double) smootherState * (double) coefficient);

    if (std::isnan (smootherState))
        smootherState = 0.0f;

    const auto reduction = std::min (gainReductionLimit, smootherState);
    const auto out = std::pow (10.0f, (makeup - reduction) / 20.0f) * x;

    lastGainReduction = reduction;
    return out;
}

} // namespace ostrel
