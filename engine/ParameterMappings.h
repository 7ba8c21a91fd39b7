#pragma once

namespace ostrel
{

/** How the engine turns parameter values into DSP settings: the delay-time
    curve and clocks, the modulation rate, the tone cutoff and the feedback
    laws. Pure functions; safe on any thread.
*/
namespace ParameterMappings
{
    /** The delay-time curve 0..1 for the normalised DELTIME value; a higher
        value gives a faster clock and so a shorter delay.
    */
    float delayCurve (float delayTime) noexcept;

    /** The free-running left-bank clock in kHz for a curve value. */
    float freeLeftClockKHz (float curve) noexcept;

    /** The free-running right-bank clock in kHz: in Reverb mode its own, faster
        range, in Echo mode 0.94 of the left clock so the banks drift apart.
    */
    float freeRightClockKHz (float curve, bool reverbMode, float rightClockOffset) noexcept;

    /** The length in ms of a sync division at an integer tempo. */
    double syncDelayMs (int divisionIndex, int tempo) noexcept;

    /** The synced left and right clocks in kHz for a chip of the given stage
        count: four left chips in series delay one division, the right chips
        0.666 of that.
    */
    float syncLeftClockKHz (double divisionMs, int stages) noexcept;
    float syncRightClockKHz (double divisionMs, int stages) noexcept;

    /** The delay in ms of one chip of the given stage count at a clock in kHz. */
    float chipDelayMs (float clockKHz, int stages) noexcept;

    /** The division index the normalised DELTIME value selects while synced. */
    int delayDivisionIndex (float delayTime) noexcept;

    /** The rate division index the normalised MRATE value selects while synced. */
    int rateDivisionIndex (float modRate) noexcept;

    /** The time in ms after which the echo first comes back, for the delays of
        one left-bank and one right-bank chip: in Echo mode the left chips up
        to the time switch's tap (2, 4 or 5) and, at the last position, the
        five right chips after all five left ones; in Reverb mode the left
        chips up to its tap (1, 2, 4 or 5).
    */
    float echoTimeMs (float leftChipMs, float rightChipMs, bool reverbMode, int timeSwitchPosition) noexcept;

    /** The settings besides DELTIME that the nominal echo time depends on. */
    struct EchoSettings
    {
        bool sync = false;
        bool reverbMode = false;
        int timeSwitchPosition = 0;
        int tempo = 120;
        float clockTrimmer = 1.0f;      // the real DEXT value
        int stages = 1536;
        float maximumChipDelayMs = 1.0e9f;
    };

    /** The echo time in ms for a normalised DELTIME value, without modulation
        or jitter, each chip held at the longest delay its buckets give.
    */
    float nominalEchoTimeMs (float delayTime, const EchoSettings& settings) noexcept;

    /** The free LFO rate in Hz for the normalised MRATE value: 0.089 Hz to
        9.64 Hz on an exponential law.
    */
    float freeLfoRateHz (float modRate) noexcept;

    /** The synced LFO rate in Hz: one division per cycle, scaled by the time
        signature.
    */
    double syncedLfoRateHz (int tempo, int numerator, int denominator, int divisionIndex) noexcept;

    /** The modulation depth in kHz of chip clock for the normalised MDEPTH value. */
    float modulationDepthKHz (float modDepth) noexcept;

    /** The feedback amount for the normalised FBK value: 0 at 0, 1.0 at 1. */
    float feedbackAmount (float regen) noexcept;

    /** The feedback trim for the normalised FGC value: 0.5 at 0 to 2.0 at 1. */
    float feedbackTrim (float trim) noexcept;

    /** The gain of the regeneration path for a mode and time-switch position:
        the longer chains lose more in their chips and get more make-up.
    */
    float feedbackPathGain (bool reverbMode, int timeSwitchPosition) noexcept;

    /** How long in seconds the echoes ring on after the input stops, until
        60 dB down, for an echo time and the normalised FBK and FGC values;
        infinite where the regeneration sustains itself. An estimate from the
        nominal loop gain and the losses measured in the chips and compander,
        erring long.
    */
    double tailSeconds (float echoTimeMs, float regen, float trim, bool reverbMode, int timeSwitchPosition) noexcept;

    /** The clock trim factor for the real DEXT value (0.1 and below count as 0.1). */
    float clockTrim (float clockTrimmer) noexcept;

    /** The tone low-pass cutoff in Hz for the normalised TONE value at a rate:
        an RC corner of 22 kOhm and a 10 nF potentiometer-scaled capacitor.
    */
    double toneCutoffHz (float tone, double sampleRate) noexcept;
}

} // namespace ostrel
