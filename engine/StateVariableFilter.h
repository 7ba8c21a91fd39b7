#pragma once

namespace ostrel
{

/** A trapezoidal state-variable filter with twelve response types, computed in
    double precision.

    design() calls one tangent; process() is a few multiply-adds. Plain value
    type; audio thread only, never allocates.
*/
class StateVariableFilter
{
public:
    enum Type : int
    {
        lowPass = 0,
        highPass,
        bandPass,
        notch,
        peak,
        allPass,
        bell,
        lowShelf,
        highShelf,
        lowPassFixedDamping,
        highPassFixedDamping,
        highPassScaled
    };

    /** Sets the rate, which also sets the ceiling for cutoffs
        (maximumCutoffFor()). Keeps the current design's coefficients until
        the next design().
    */
    void setSampleRate (double newSampleRate) noexcept      { sampleRate = newSampleRate; }

    /** Computes the coefficients for a response type, cutoff in Hz, Q and gain
        in dB (shelves, bell and peak). The cutoff is clamped into [1 Hz, ceiling].
        An unknown type leaves the coefficients as they were.
    */
    void design (int newType, double cutoffHz, double q, double gainDb) noexcept
    {
        const auto limited = limitCutoff (cutoffHz);
        designPrewarped (newType, limited, prewarp (limited), q, gainDb);
    }

    /** The cutoff a design uses: the requested one clamped into [1 Hz, ceiling]. */
    double limitCutoff (double cutoffHz) const noexcept;

    /** tan (pi * cutoff / rate) for a limited cutoff: the one costly step of a
        design, which filters designed at the same cutoff and rate can share.
    */
    double prewarp (double limitedCutoff) const noexcept;

    /** design() with the cutoff already limited and its prewarp computed. */
    void designPrewarped (int newType, double limitedCutoff, double g, double q, double gainDb) noexcept;

    /** Clears the integrators. */
    void reset() noexcept
    {
        ic1 = ic2 = 0.0;
    }

    /** Filters one sample. */
    float process (float x) noexcept
    {
        const auto outputs = advance (x);
        return (float) (m0 * (double) x + m1 * outputs.band + m2 * outputs.low);
    }

    /** process() for a lowPass design, bit for bit, one multiply and add
        sooner: a low-pass weighs the input and the band output with zero and
        the low output with one, and the zero terms only ever add a signed
        zero to the flushed low output, which is never −0. (For a finite
        input: an infinite one would make the weighted sum not-a-number.)
    */
    float processLowPass (float x) noexcept
    {
        // The flushed band output, which a low-pass never reads, is left for
        // the compiler to drop: it is a temporary, never stored.
        return (float) advance (x).low;
    }

    /** Adds and removes 0.1, which drops values too small to survive it: this
        keeps denormals out of the double-precision states whatever the CPU's
        flush mode.
    */
    static double flushTiny (double v) noexcept
    {
        return (v + flushOffset) - flushOffset;
    }

    static constexpr double flushOffset = 0.10000000149011612;

    int getType() const noexcept            { return type; }
    double getCutoff() const noexcept       { return cutoff; }
    double getA1() const noexcept           { return a1; }
    double getA2() const noexcept           { return a2; }
    double getA3() const noexcept           { return a3; }

private:
    /** The band and low outputs of one sample, flushed. */
    struct Outputs
    {
        double band, low;
    };

    /** Runs the integrators one sample and returns the flushed band and low
        outputs.
    */
    Outputs advance (float x) noexcept
    {
        const auto t = (double) x - ic2;
        const auto band = a1 * ic1 + a2 * t;
        const auto low = ic2 + a2 * ic1 + a3 * t;
        ic1 = flushTiny (2.0 * band - ic1);
        ic2 = flushTiny (2.0 * low - ic2);
        return { flushTiny (band), flushTiny (low) };
    }

    int type = lowPass;
    double sampleRate = 44100.0;
    double ic1 = 0.0, ic2 = 0.0;
    double a1 = 0.0, a2 = 0.0, a3 = 0.0;
    double m0 = 0.0, m1 = 0.0, m2 = 0.0;
    double cutoff = 1000.0;
    double Q = 0.7071;
    double gain = 0.0;
};

} // namespace ostrel
