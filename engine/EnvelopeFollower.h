#pragma once

#include <cmath>

namespace ostrel
{

/** A signed envelope follower with a very fast attack (0.062 ms) and a 100 ms
    release; drives the wet level meter. The input is not rectified, so a
    negative input pulls the envelope negative.

    Plain value type; audio thread only, never allocates.
*/
class EnvelopeFollower
{
public:
    /** Sets the coefficients for the rate and clears the envelope. */
    void prepare (double sampleRate) noexcept
    {
        attack = (float) std::exp (-1.0 / (sampleRate * 0.062 * 0.001));
        release = (float) std::exp (-1.0 / (sampleRate * 100.0 * 0.001));
        state = 0.0f;
    }

    /** Follows one sample. A NaN state is recovered to 0 rather than kept. */
    void process (float x) noexcept
    {
        if (std::isnan (state))
            state = 0.0f;

        const auto c = x > state ? attack : release;
        state = (float) ((double) x * (1.0 - (double) c) + (double) (state * c));

        if (std::isnan (state))
            state = 0.0f;
    }

    /** The envelope after the last processed sample. */
    float getValue() const noexcept           { return state; }

private:
    float attack = 0.0f;
    float release = 0.0f;
    float state = 0.0f;
};

} // namespace ostrel
