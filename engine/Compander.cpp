/*
 * Derives both halves' detector coefficients from the sample rate and clears their levels.
 */
#include "engine/Compander.h"

#include <cmath>

namespace ostrel
{

// Returns t/(1+t) with t = tan(pi/(rate·seconds)). For example, 48 kHz and 5 ms give pi/240, so t
// ≈ 0.01309 and the coefficient ≈ 0.01292.
static double trapezoidalCoefficient (double rate, double seconds) noexcept
{
    const auto t = std::tan (3.14159265358979323846 / (rate * seconds));
    return t / (1.0 + t);
}

void Compander::prepare (double rate) noexcept
{
    compressor.prepare (rate);
    expander.prepare (rate);
}

void Compander::Half::prepare (double rate) noexcept
{
    attackTime = 0.029530971154911708;
    releaseTime = 0.029530971154911708;
    smoothingTime = 0.005;
    attackCoefficient = trapezoidalCoefficient (rate, attackTime);
    releaseCoefficient = trapezoidalCoefficient (rate, releaseTime);
    smoothingCoefficient = trapezoidalCoefficient (rate, smoothingTime);
    stage1 = 0.0;
    stage2 = 0.0;
    lastLevel = 0.0;
}

} // namespace ostrel
