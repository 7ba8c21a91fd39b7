#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace ostrel
{

/** The noise-reduction compander around the chips: a 2:1 compressor before
    them and the complementary 1:2 expander after them, so that the chips' noise
    floor is pushed down while the signal comes back at its own level.

    Plain value type; audio thread only, never allocates.
*/
class Compander
{
public:
    /** Sets the coefficients for the rate and clears both level detectors. */
    void prepare (double rate) noexcept;

    /** The compressor half: returns x divided by the smoothed level of its own
        output (a 2:1 compression in decibels), solved without a delay.
    */
    float compress (float x) noexcept           { return compressor.compress (x); }

    /** The expander half: returns x times its smoothed level (1:2). */
    float expand (float x) noexcept             { return expander.expand (x); }

private:
    /** condition ? a : b, worked out with bit masks so that no branch
        follows the condition.
    */
    static double selectBits (bool condition, double a, double b) noexcept
    {
        std::uint64_t aBits, bBits;
        std::memcpy (&aBits, &a, sizeof (a));
        std::memcpy (&bBits, &b, sizeof (b));
        const auto mask = std::uint64_t (0) - (std::uint64_t) condition;
        const auto bits = (aBits & mask) | (bBits & ~mask);
        double result;
        std::memcpy (&result, &bits, sizeof (result));
        return result;
    }

    /** A two-stage trapezoidal level detector with separate attack and release. */
    struct Half
    {
        void prepare (double rate) noexcept;
        float compress (float x) noexcept;
        float expand (float x) noexcept;

        /** Runs the detector one step on a level with the given coefficient
            and returns the smoothed level.
        */
        double updateLevel (double level, double coefficient) noexcept;

        double attackTime = 0.029530971154911708;
        double releaseTime = 0.029530971154911708;
        double smoothingTime = 0.005;
        double attackCoefficient = 0.0;
        double releaseCoefficient = 0.0;
        double smoothingCoefficient = 0.0;
        double stage1 = 0.0;
        double stage2 = 0.0;
        double lastLevel = 0.0;
    };

    Half compressor;
    Half expander;
};

inline double Compander::Half::updateLevel (double level, double coefficient) noexcept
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

inline float Compander::Half::compress (float input) noexcept
{
    const auto x = (double) input;
    const auto b = smoothingCoefficient;

    // The output y is x over the detector level that y itself produces, so
    // y·(f + k·|y|) = x is solved as a quadratic for the detector coefficient a.
    auto solve = [&] (double a)
    {
        const auto f = ((1.0 - a) * stage1 - stage2) * b + stage2;
        const auto k = a * b;
        const auto ff = f * f;
        const auto kx = 4.0 * k * x;

        // The root with the sign of x is the valid one, and it is the
        // positive root for |x| negated when x is negative (rounding is
        // symmetric), so one square root and one division give it. That holds
        // where f is a normal number whose square is too (the square root of
        // a rounded square is then the number itself) and, for a negative x,
        // where the positive radicand lies clearly below f², so that its
        // square root cannot round up to f. Everything else (silence decayed
        // to almost nothing, x vanishing beside the level, a broken value)
        // takes the full two-root path below, which defines the result.
        if (f >= 0x1p-500 && f <= 0x1p500 && k > 0.0 && (x >= 0.0 || ff + kx < ff * (1.0 - 0x1p-40)))
        {
            const auto root = (std::sqrt (ff + std::abs (kx)) - f) / (2.0 * k);
            return selectBits (x < 0.0, -root, root);
        }

        // Both roots are worked out side by side and the valid one picked
        // without a branch, as the sign of the signal is unpredictable: the
        // positive one if its radicand is not negative and it is not negative
        // itself, else the negative one under the same conditions, else 0.
        // A negative radicand's square root is taken of 0 instead and its
        // root discarded, so no square root of a negative number is taken.
        const auto positiveRadicand = ff + kx;
        const auto negativeRadicand = ff - kx;
        const auto positiveY = (std::sqrt (std::max (positiveRadicand, 0.0)) - f) / (2.0 * k);
        const auto negativeY = (f - std::sqrt (std::max (negativeRadicand, 0.0))) / (2.0 * k);

        const auto usePositive = (positiveRadicand >= 0.0) & (positiveY >= 0.0);
        const auto useNegative = (negativeRadicand >= 0.0) & (negativeY <= 0.0);
        return selectBits (usePositive, positiveY, selectBits (useNegative, negativeY, 0.0));
    };

    auto y = solve (attackCoefficient);
    auto level = std::abs (y);
    auto coefficient = attackCoefficient;

    // Solved again with the release coefficient only if that differs: with
    // equal attack and release times, as the compander has, the second
    // solution would be the first one again.
    if (releaseCoefficient != attackCoefficient && lastLevel > level)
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

inline float Compander::Half::expand (float input) noexcept
{
    const auto x = (double) input;
    const auto level = std::abs (x);
    const auto coefficient = selectBits (level < lastLevel, releaseCoefficient, attackCoefficient);
    return (float) (x * updateLevel (level, coefficient));
}

} // namespace ostrel
