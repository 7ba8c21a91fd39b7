#pragma once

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

} // namespace ostrel
