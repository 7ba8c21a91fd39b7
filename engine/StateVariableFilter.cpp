/*
 * Designs the coefficients of the state-variable filter: a requested cutoff is clamped, prewarped
 * with one tangent, then turned into three integrator gains a1 to a3 and three output weights m0
 * to m2 that the header's advance() and process() use on each sample. design() runs limitCutoff,
 * prewarp and designPrewarped in that order.
 */
#include "engine/StateVariableFilter.h"

#include "engine/CutoffLimit.h"

#include <algorithm>
#include <cmath>

namespace ostrel
{

double StateVariableFilter::limitCutoff (double cutoffHz) const noexcept
{
    // The ceiling is taken at the rate set last, so after a rate change only a new design moves
    // the clamp.
    return std::clamp (cutoffHz, 1.0, maximumCutoffFor (sampleRate));
}

double StateVariableFilter::prewarp (double limitedCutoff) const noexcept
{
    // For a cutoff of a quarter of the rate, g = tan (pi / 4) = 1.
    return std::tan (3.14159265358979323846 * limitedCutoff / sampleRate);
}

void StateVariableFilter::designPrewarped (int newType, double limitedCutoff, double g, double q, double gainDb) noexcept
{
    // These are stored before the type is checked, so an unknown type still changes what
    // getCutoff() reports while the coefficients stay as they were.
    cutoff = limitedCutoff;
    Q = q;
    gain = gainDb;

    // The damping is the inverse of Q: Q = 0.7071 gives k ≈ 1.414.
    const auto k = 1.0 / Q;

    // Only the gain-dependent types need the power.
    auto amplitude = [gainDb] { return std::pow (10.0, gainDb / 40.0); };

    // a1 = 1 / (1 + G (G + K)), a2 = G a1, a3 = G a2; with G = 1 and K ≈ 1.414 all three come to
    // about 0.293. The m weights mix the input, band and low outputs in process().
    auto setCoefficients = [this] (double G, double K, double newM0, double newM1, double newM2)
    {
        a1 = 1.0 / (1.0 + G * (G + K));
        a2 = G * a1;
        a3 = G * a2;
        m0 = newM0;
        m1 = newM1;
        m2 = newM2;
    };

    switch (newType)
    {
        case lowPass:               setCoefficients (g, k, 0.0, 0.0, 1.0); break;
        case highPass:              setCoefficients (g, k, 1.0, -k, -1.0); break;
        case bandPass:              setCoefficients (g, k, 0.0, 1.0, 0.0); break;
        case notch:                 setCoefficients (g, k, 1.0, -k, 0.0); break;
        // Peak and bell divide the damping by A = 10^(gainDb / 40), the square root of the linear
        // gain.
        case peak:                  { const auto A = amplitude(); const auto K = 1.0 / (Q * A); setCoefficients (g, K, 1.0, -K, -2.0); break; }
        case allPass:               setCoefficients (g, k, 1.0, -2.0 * k, 0.0); break;
        case bell:                  { const auto A = amplitude(); const auto K = 1.0 / (Q * A); setCoefficients (g, K, 1.0, K * (A * A - 1.0), 0.0); break; }
        // The shelves move the prewarped cutoff by the square root of A: down for the low shelf,
        // up for the high one.
        case lowShelf:              { const auto A = amplitude(); setCoefficients (g / std::sqrt (A), k, 1.0, k * (A - 1.0), A * A - 1.0); break; }
        case highShelf:             { const auto A = amplitude(); setCoefficients (g * std::sqrt (A), k, A * A, k * (1.0 - A) * A, 1.0 - A * A); break; }
        case lowPassFixedDamping:   setCoefficients (g, 2.0, 0.0, 0.0, 1.0); break;
        case highPassFixedDamping:  setCoefficients (g, 2.0, 1.0, -2.0, -1.0); break;
        case highPassScaled:        setCoefficients (g * std::sqrt (amplitude()), k, 1.0, -k, -1.0); break;
        default:                    return;
    }

    // Reached only through a known case, so the type and the coefficients always change together.
    type = newType;
}

} // namespace ostrel
