#include "engine/Compander.h"

#include <cmath>

namespace ostrel
{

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

double Compander::Half::updateLevel (double level, double coefficient) noexcept
{
    const auto delta1 = (level - stage1) * coefficient;
    const auto level1 = stage1 + delta1;
    stage1 = level1 + delta1;
    lastLevel = level1;

    const auto delta2 = (level1 - stage2) * smoothingCoefficient;
    const auto level2 = stage2 + delta2;
    stage2 = level2 + delta2;
    return level2;
}

float Compander::Half::compress (float input) noexcept
{
    const auto x = (double) input;
    const auto b = smoothingCoefficient;

    // The output y is x over the detector level that y itself produces, so
    // y·(f + k·|y|) = x is solved as a quadratic for the detector coefficient a.
    auto solve = [&] (double a)
    {
        const auto f = ((1.0 - a) * stage1 - stage2) * b + stage2;
        const auto k = a * b;

        const auto positiveRadicand = f * f + 4.0 * k * x;

        if (positiveRadicand >= 0.0)
        {
            const auto y = (std::sqrt (positiveRadicand) - f) / (2.0 * k);

            if (y >= 0.0)
                return y;
        }

        const auto negativeRadicand = f * f - 4.0 * k * x;

        if (negativeRadicand >= 0.0)
        {
            const auto y = (f - std::sqrt (negativeRadicand)) / (2.0 * k);

            if (y <= 0.0)
                return y;
        }

        return 0.0;
    };

    auto y = solve (attackCoefficient);
    auto level = std::abs (y);
    auto coefficient = attackCoefficient;

    if (lastLevel > level)
    {
        const auto yRelease = solve (releaseCoefficient);
        const auto releaseLevel = std::abs (yRelease);

        if (lastLevel >= releaseLevel)
        {
            y = yRelease;
            level = releaseLevel;
            coefficient = releaseCoefficient;
        }
    }

    updateLevel (level, coefficient);
    return (float) y;
}

float Compander::Half::expand (float input) noexcept
{
    const auto x = (double) input;
    const auto level = std::abs (x);
    const auto coefficient = level < lastLevel ? releaseCoefficient : attackCoefficient;
    return (float) (x * updateLevel (level, coefficient));
}

} // namespace ostrel
