#pragma once

#include "engine/OnePoleSmoother.h"

#include <array>

namespace ostrel
{

/** A four-input selector that crossfades over about a millisecond, so that
    moving the time switch or changing mode never clicks. More than one input
    may be selected at once; the output is the sum of input times gain.

    Plain value type; audio thread only, never allocates.
*/
class TapSwitch
{
public:
    static constexpr int numInputs = 4;

    /** Sets the 1 ms crossfade for the rate and restarts every gain at 0. */
    void prepare (double sampleRate) noexcept
    {
        OnePoleSmoother glide;
        glide.setTime (sampleRate, 0.001);
        coefficient = glide.getCoefficient();
        oneMinusCoefficient = 1.0f - coefficient;
        gains.fill (0.0f);
    }

    /** Selects inputs: each selected gain glides to 1, every other one to 0. */
    void setTargets (bool select0, bool select1, bool select2, bool select3) noexcept
    {
        selected = { select0, select1, select2, select3 };

        for (size_t i = 0; i < gains.size(); ++i)
            targets[i] = selected[i] ? 1.0f : 0.0f;
    }

    /** Advances the four gains one sample without forming a sum, for owners
        that weight their own signals by the gains.
    */
    void advance() noexcept
    {
        // Four OnePoleSmoother glides with one coefficient, side by side in
        // one vector register.
        for (size_t i = 0; i < gains.size(); ++i)
            gains[i] = targets[i] * oneMinusCoefficient + gains[i] * coefficient;
    }

    /** The gain of one input after the last advance. */
    float gain (int index) const noexcept                 { return gains[(size_t) index]; }

    bool isSelected (int index) const noexcept            { return selected[(size_t) index]; }

    /** Advances the gains one sample and returns the weighted sum of the inputs. */
    float process (float in0, float in1, float in2, float in3) noexcept
    {
        advance();
        return in0 * gain (0) + in1 * gain (1) + in2 * gain (2) + in3 * gain (3);
    }

private:
    std::array<float, numInputs> gains {}, targets {};
    std::array<bool, numInputs> selected {};
    float coefficient = 0.0f, oneMinusCoefficient = 1.0f;
};

} // namespace ostrel
