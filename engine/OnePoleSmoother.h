#pragma once

#include <cmath>

namespace ostrel
{

/** A per-sample exponential glide towards a target, used for every level,
    crossfade and modulation depth so that no control change ever clicks.

    Plain value type; audio thread only, never allocates.
*/
class OnePoleSmoother
{
public:
    /** Sets the glide time in seconds at the given rate and clears the state. */
    void setTime (double sampleRate, double seconds) noexcept
    {
        a = std::exp (-2.0f * 3.14159265358979323846f / (float) (sampleRate * seconds));
        oneMinusA = 1.0f - a;
        state = 0.0f;
    }

    /** Sets the value the smoother glides towards. */
    void setTarget (float newTarget) noexcept
    {
        if (newTarget != target)
            target = newTarget;
    }

    /** Advances one sample and returns the new smoothed value. */
    float next() noexcept
    {
        state = target * oneMinusA + state * a;
        return state;
    }

    /** Jumps straight to a value, for restarts. */
    void setState (float newState) noexcept    { state = newState; }

    float getState() const noexcept            { return state; }
    float getTarget() const noexcept           { return target; }
    float getCoefficient() const noexcept      { return a; }

private:
    float a = 0.0f;
    float oneMinusA = 1.0f;
    float state = 0.0f;
    float target = 0.0f;
};

} // namespace ostrel
