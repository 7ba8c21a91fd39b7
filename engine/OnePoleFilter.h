#pragma once

#include <cmath>

namespace ostrel
{

/** A trapezoidal (zero-delay feedback) one-pole low-pass; used as a high-pass
    by subtracting its output from its input.

    Plain value type; audio thread only, never allocates.
*/
class OnePoleFilter
{
public:
    /** Sets the rate and cutoff in Hz; the integrator state is kept, so that a
        cutoff moving with a control does not click.
    */
    void prepare (double newSampleRate, double cutoffHz) noexcept
    {
        sampleRate = newSampleRate;
        g = (float) std::tan (3.14159265358979323846 * cutoffHz / sampleRate);
        G = 1.0f / (1.0f + g);
    }

    /** Clears the integrator state. */
    void reset() noexcept                     { state = 0.0f; }

    /** Filters one sample and returns the low-pass output. */
    float lowpass (float x) noexcept                    { return lowpassWith (x, state); }

    /** lowpass() with this filter's coefficients on a state kept elsewhere:
        for owners that run several filters alike side by side, a vector of
        samples with a vector of states, every lane exactly as lowpass().
    */
    template <typename Samples>
    Samples lowpassWith (Samples x, Samples& externalState) const noexcept
    {
        const auto v = (g * x + externalState) * G;
        externalState = 2.0f * v - externalState;
        return v;
    }

    /** Filters one sample and returns the input minus the low-pass output. */
    float highpass (float x) noexcept         { return x - lowpass (x); }

    float getG() const noexcept               { return g; }
    float getBigG() const noexcept            { return G; }
    float getState() const noexcept           { return state; }

private:
    double sampleRate = 44100.0;
    float state = 0.0f;
    float g = 0.0f;
    float G = 1.0f;
};

} // namespace ostrel
