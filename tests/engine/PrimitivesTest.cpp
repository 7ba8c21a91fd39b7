/*
 * Tests the engine's DSP primitives against closed-form responses and bit-exact references. Most
 * frequency checks go through sineGain, which feeds a float sine through a processing callable and
 * returns its steady-state amplitude gain; the tests compare that gain with analogue formulas
 * evaluated on a prewarped (tangent) frequency axis. AntiAliasingFilter is checked against
 * Butterworth magnitudes and, bit for bit, against a cascade of StateVariableFilters, in both its
 * portable and its AVX form. InlineRandom is matched against juce::Random draw for draw, and the
 * remaining tests pin time constants, clamping and state handling.
 */
#include "engine/AntiAliasingFilter.h"
#include "engine/EnvelopeFollower.h"
#include "engine/InlineRandom.h"
#include "engine/OnePoleFilter.h"
#include "engine/OnePoleSmoother.h"
#include "engine/StateVariableFilter.h"
#include "engine/TapSwitch.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <cmath>
#include <cstring>
#include <string>

namespace ostrel
{

namespace
{
    constexpr double pi = 3.14159265358979323846;

    /** Steady-state gain of a filter for a sine, from the correlation with
        the sine and cosine over whole periods after a settling second.
    */
    template <typename Process>
    double sineGain (Process&& process, double frequency, double rate)
    {
        // One second of samples is discarded so the filter's start-up transient has died away
        // before anything is summed.
        const auto settle = (int) rate;
        // At least a quarter second of whole periods, and never fewer than one: 20 Hz gives 5
        // periods and 12 kHz gives 3000.
        const auto periods = std::max (1, (int) std::ceil (0.25 * frequency));
        // Rounded to whole samples, so the window holds whole periods only approximately; 1000 Hz
        // at 44100 gives exactly 11025 samples.
        const auto measured = (int) std::lround (periods * rate / frequency);
        double sinSum = 0.0, cosSum = 0.0;

        for (int n = 0; n < settle + measured; ++n)
        {
            // The phase is computed from n each time rather than accumulated, so it does not drift
            // over long runs.
            const auto phase = 2.0 * pi * frequency * n / rate;
            const auto y = (double) process ((float) std::sin (phase));

            if (n >= settle)
            {
                // Correlating with sine and cosine catches the output's in-phase and quadrature
                // parts, so any phase shift of the filter drops out of the magnitude.
                sinSum += y * std::sin (phase);
                cosSum += y * std::cos (phase);
            }
        }

        // For an output g·sin(phase + φ), the sums tend to N·g·cos φ / 2 and N·g·sin φ / 2, so
        // doubling the root of their squares and dividing by N gives g.
        return 2.0 * std::sqrt (sinSum * sinSum + cosSum * cosSum) / measured;
    }

    // Amplitude ratio for a level in decibels: +6 dB gives about 1.995 and -6 dB about 0.501.
    double decibelsToGain (double dB)        { return std::pow (10.0, dB / 20.0); }
}

TEST (OnePoleSmoother, GlidesToItsTargetWithTheTenMillisecondCoefficient)
{
    OnePoleSmoother smoother;
    smoother.setTime (44100.0, 0.010000001);
    smoother.setTarget (1.0f);

    EXPECT_NEAR (smoother.getCoefficient(), 0.98585f, 1.0e-5f);

    for (int n = 0; n < 441; ++n)
        smoother.next();

    // 0.998 equals 1 - 0.98585^441, which is where a glide closing a fixed fraction of the
    // remaining gap on each step reaches after 441 steps.
    EXPECT_NEAR (smoother.getState(), 0.998f, 0.0005f);
}

TEST (OnePoleFilter, PrewarpedCoefficientsAndMinusThreeDecibelsAtTheCutoff)
{
    struct Case { double rate, cutoff, expectedG; };

    // Each expectedG is tan(π·cutoff/rate): tan(π·1000/48000) ≈ 0.0655. The three cases cover a
    // cutoff near the half rate, one mid-band and one far below it.
    for (auto c : { Case { 44100.0, 19000.0, 4.53 }, Case { 48000.0, 1000.0, 0.0655 }, Case { 96000.0, 10.0, 3.272e-4 } })
    {
        OnePoleFilter filter;
        filter.prepare (c.rate, c.cutoff);
        const auto label = std::to_string (c.cutoff) + " Hz at " + std::to_string (c.rate);

        // The tolerance is half a percent of the expected value, so the tiny 10 Hz coefficient is
        // held as tightly as the large one.
        EXPECT_NEAR (filter.getG(), c.expectedG, 0.005 * c.expectedG) << label;
        EXPECT_FLOAT_EQ (filter.getBigG(), 1.0f / (1.0f + filter.getG())) << label;
        // Both outputs of a one-pole filter sit at -3 dB at the cutoff, an amplitude of √0.5 ≈
        // 0.7071.
        EXPECT_NEAR (sineGain ([&] (float x) { return filter.lowpass (x); }, c.cutoff, c.rate), std::sqrt (0.5), 0.002) << label;
        EXPECT_NEAR (sineGain ([&] (float x) { return filter.highpass (x); }, c.cutoff, c.rate), std::sqrt (0.5), 0.002) << label;
    }
}

TEST (OnePoleFilter, PreparingKeepsTheStateSoACutoffChangeDoesNotClick)
{
    OnePoleFilter filter;
    filter.prepare (48000.0, 100.0);

    // 4800 samples is a tenth of a second, enough for the 100 Hz low-pass to carry a clearly
    // non-zero state to compare.
    for (int n = 0; n < 4800; ++n)
        filter.lowpass (1.0f);

    const auto before = filter.getState();
    filter.prepare (48000.0, 2000.0);
    // Exact equality: prepare() must change only the coefficients and leave the stored state
    // untouched.
    EXPECT_EQ (filter.getState(), before);
}

TEST (StateVariableFilter, EveryResponseTypeHasItsTextbookGain)
{
    struct Case
    {
        const char* name;
        int type;
        // gainDb is used only by the gain-dependent types; the others are given 0.
        double q, gainDb, testFrequency, expectedGain, tolerance;
    };

    // Designed at 1 kHz and 48 kHz; the trapezoidal form maps the analogue
    // response exactly onto the prewarped frequency axis, so the scaled
    // high-pass's corner moves to where the prewarped frequency is sqrt (A) times higher.
    const auto shiftedCorner = std::atan (std::tan (pi * 1000.0 / 48000.0) * std::sqrt (decibelsToGain (6.0))) * 48000.0 / pi;

    const Case cases[] {
        { "low-pass at DC",                     StateVariableFilter::lowPass, 0.7071, 0.0, 20.0, 1.0, 0.002 },
        { "low-pass at the corner",             StateVariableFilter::lowPass, 0.7071, 0.0, 1000.0, 0.7071, 0.001 },
        { "low-pass two octaves up",            StateVariableFilter::lowPass, 0.7071, 0.0, 4000.0, 0.0606, 0.003 },
        { "high-pass at the corner",            StateVariableFilter::highPass, 0.7071, 0.0, 1000.0, 0.7071, 0.001 },
        { "high-pass near DC",                  StateVariableFilter::highPass, 0.7071, 0.0, 20.0, 0.0004, 0.0005 },
        { "band-pass at the centre: Q",         StateVariableFilter::bandPass, 2.0, 0.0, 1000.0, 2.0, 0.002 },
        { "notch at the centre",                StateVariableFilter::notch, 2.0, 0.0, 1000.0, 0.0, 0.002 },
        { "peak at the centre: 2 Q A",          StateVariableFilter::peak, 0.7071, 0.0, 1000.0, 1.4142, 0.002 },
        { "all-pass below",                     StateVariableFilter::allPass, 0.7071, 0.0, 300.0, 1.0, 0.001 },
        { "all-pass above",                     StateVariableFilter::allPass, 0.7071, 0.0, 5000.0, 1.0, 0.001 },
        { "bell +6 dB at the centre",           StateVariableFilter::bell, 1.0, 6.0, 1000.0, decibelsToGain (6.0), 0.002 },
        { "bell -6 dB at the centre",           StateVariableFilter::bell, 1.0, -6.0, 1000.0, decibelsToGain (-6.0), 0.002 },
        { "low shelf -5 dB at DC",              StateVariableFilter::lowShelf, 0.7071, -5.0, 20.0, decibelsToGain (-5.0), 0.002 },
        { "low shelf -5 dB far above",          StateVariableFilter::lowShelf, 0.7071, -5.0, 15000.0, 1.0, 0.01 },
        { "high shelf +6 dB near DC",           StateVariableFilter::highShelf, 0.7071, 6.0, 20.0, 1.0, 0.002 },
        { "high shelf +6 dB far above",         StateVariableFilter::highShelf, 0.7071, 6.0, 18000.0, decibelsToGain (6.0), 0.02 },
        { "fixed-damping low-pass: 1/2",        StateVariableFilter::lowPassFixedDamping, 5.0, 0.0, 1000.0, 0.5, 0.001 },
        { "fixed-damping high-pass: 1/2",       StateVariableFilter::highPassFixedDamping, 5.0, 0.0, 1000.0, 0.5, 0.001 },
        { "scaled high-pass: corner moved",     StateVariableFilter::highPassScaled, 0.7071, 12.0, shiftedCorner, 0.7071, 0.001 },
    };

    // A fresh filter for each case, so no state carries over from one response type to the next.
    for (const auto& c : cases)
    {
        StateVariableFilter filter;
        filter.setSampleRate (48000.0);
        // Every case is designed at 1 kHz; only the measured frequency, Q and gain vary.
        filter.design (c.type, 1000.0, c.q, c.gainDb);

        EXPECT_NEAR (sineGain ([&] (float x) { return filter.process (x); }, c.testFrequency, 48000.0), c.expectedGain, c.tolerance) << c.name;
    }
}

TEST (AntiAliasingFilter, IsAnEighthOrderButterworthOnEveryChip)
{
    for (auto rate : { 44100.0, 96000.0 })
    {
        AntiAliasingFilter filter;
        filter.prepare (rate);
        const auto cutoff = 8000.0;
        const auto cutoffHz = (float) cutoff;

        for (int chip = 0; chip < AntiAliasingFilter::numChips; ++chip)
        {
            auto oneChip = [&] (float x)
            {
                // The other chips are fed zeros, so each pass measures one chip's filter alone.
                std::array<float, AntiAliasingFilter::numChips> samples {};
                samples[(size_t) chip] = x;
                // One frame of samples for every chip, with one cutoff for that frame and a count
                // of one sample.
                filter.process (&samples, &cutoffHz, 1);
                return samples[(size_t) chip];
            };

            for (auto f : { 1000.0, 8000.0, 12000.0 })
            {
                // Prewarped frequency ratio; 1/√(1 + ratio^16) is the magnitude of an eighth-order
                // Butterworth low-pass on that axis, which is 0.7071 at the 8 kHz cutoff.
                const auto ratio = std::tan (pi * f / rate) / std::tan (pi * cutoff / rate);
                EXPECT_NEAR (sineGain (oneChip, f, rate), 1.0 / std::sqrt (1.0 + std::pow (ratio, 16.0)), 0.002)
                    << "chip " << chip << ", " << f << " Hz at " << rate;
            }
        }
    }
}

/** Runs the five chips' filters in the given form against four
    StateVariableFilters per chip and expects the same bits throughout, in
    runs of every length up to 23 samples, with a cutoff that moves every
    seven samples, so inside runs too.
*/
static void expectSameBitsAsStateVariableFilters (bool avx)
{
    // A fixed seed keeps the input, and so any reported failing sample, the same on every run.
    juce::Random random (11);
    // 25000 Hz lies above the 22050 Hz half rate and 1 Hz is at the low end, so both extremes of
    // the cutoff range are included.
    const float cutoffs[] { 1.0f, 150.0f, 7092.5f, 19000.0f, 25000.0f };

    AntiAliasingFilter filter;
    filter.setAvxEnabled (avx);
    filter.prepare (44100.0);

    // One independent cascade of numSections filters per chip, serving as the reference.
    StateVariableFilter sections[AntiAliasingFilter::numChips][AntiAliasingFilter::numSections];

    for (auto& chip : sections)
        for (auto& section : chip)
            section.setSampleRate (44100.0);

    constexpr int total = 200000;
    std::vector<std::array<float, AntiAliasingFilter::numChips>> samples (total);
    std::vector<float> sampleCutoffs (total);

    // Loud, quiet, tiny and exactly silent stretches, different on every
    // chip, so that both the flushing and signed zeros are exercised.
    for (int n = 0; n < total; ++n)
    {
        for (size_t c = 0; c < samples[(size_t) n].size(); ++c)
        {
            // The stretch changes every 5000 samples and is offset by chip index, so chips sit in
            // different stretches at once: at sample 12000, chip 3 gets (2 + 3) % 4 = 1, the 1e-3
            // level.
            const auto stretch = (n / 5000 + (int) c) % 4;
            const auto scale = stretch == 0 ? 1.0f : stretch == 1 ? 1.0e-3f : stretch == 2 ? 1.0e-30f : 0.0f;
            samples[(size_t) n][c] = scale * (random.nextFloat() * 2.0f - 1.0f);
        }

        // The cutoff steps through the five values every 7 samples, so it changes in the middle of
        // most processing runs.
        sampleCutoffs[(size_t) n] = cutoffs[(n / 7) % 5];
    }

    // The reference is computed on a copy, which is then filtered in place; samples stays
    // untouched for the filter under test.
    auto expected = samples;

    for (size_t n = 0; n < expected.size(); ++n)
    {
        for (size_t c = 0; c < expected[n].size(); ++c)
        {
            for (size_t s = 0; s < AntiAliasingFilter::numSections; ++s)
            {
                auto& section = sections[c][s];
                // Redesigning every section on every sample matches a filter that takes a separate
                // cutoff for each sample.
                section.design (StateVariableFilter::lowPass, (double) sampleCutoffs[n], AntiAliasingFilter::sectionQ[s], 0.0);
                expected[n][c] = section.process (expected[n][c]);
            }
        }
    }

    // Run lengths go 1, 2, ..., 23 and then start again at 1, because length % 23 + 1 turns 23
    // into 1.
    for (int start = 0, length = 1; start < total; start += length, length = length % 23 + 1)
    {
        // The final run is shortened so it does not read past the 200000 samples.
        length = std::min (length, total - start);
        filter.process (samples.data() + start, sampleCutoffs.data() + start, length);
    }

    for (size_t n = 0; n < samples.size(); ++n)
        ASSERT_EQ (std::memcmp (expected[n].data(), samples[n].data(), sizeof (samples[n])), 0)
            << (avx ? "AVX, " : "portable form, ") << sampleCutoffs[n] << " Hz, sample " << n;
}

TEST (AntiAliasingFilter, GivesTheSameBitsAsFourStateVariableFiltersPerChip)
{
    expectSameBitsAsStateVariableFilters (false);
}

TEST (AntiAliasingFilter, GivesTheSameBitsWithAvxAsWithoutIt)
{
    // Skipped rather than failed, so machines without AVX still pass the suite.
    if (! AntiAliasingFilter::isAvxAvailable())
        GTEST_SKIP() << "this processor has no AVX";

    expectSameBitsAsStateVariableFilters (true);
}

TEST (StateVariableFilter, TheLowPassShortcutGivesTheFullFormsBits)
{
    juce::Random random (31);

    for (auto cutoff : { 1.0, 150.0, 7092.5, 13262.9, 19000.0 })
    {
        StateVariableFilter full, shortcut;

        for (auto* filter : { &full, &shortcut })
        {
            filter->setSampleRate (48000.0);
            filter->design (StateVariableFilter::lowPass, cutoff, 0.7071, 0.0);
        }

        // Loud, quiet, tiny and silent stretches, so that flushing and signed
        // zeros are exercised.
        for (int n = 0; n < 40000; ++n)
        {
            // The stretch changes every 2500 samples, so the 40000 samples pass through each of
            // the four levels four times.
            const auto stretch = (n / 2500) % 4;
            const auto scale = stretch == 0 ? 1.0f : stretch == 1 ? 1.0e-3f : stretch == 2 ? 1.0e-30f : 0.0f;
            const auto x = scale * (random.nextFloat() * 2.0f - 1.0f);
            const auto expected = full.process (x);
            // processLowPass must give exactly the low-pass output of process(), checked bitwise
            // on every sample.
            const auto actual = shortcut.processLowPass (x);
            ASSERT_EQ (std::memcmp (&expected, &actual, sizeof (float)), 0) << cutoff << " Hz, sample " << n;
        }
    }
}

TEST (StateVariableFilter, SecondOrderButterworthAt13k)
{
    StateVariableFilter filter;
    filter.setSampleRate (96000.0);
    filter.design (StateVariableFilter::lowPass, 13262.9, 0.7071, 0.0);

    for (auto f : { 2000.0, 13262.9, 30000.0 })
    {
        const auto ratio = std::tan (pi * f / 96000.0) / std::tan (pi * 13262.9 / 96000.0);
        // ratio^4 gives the second-order Butterworth magnitude, so a Q of 0.7071 at this cutoff
        // and rate should follow the prewarped formula to 0.001.
        EXPECT_NEAR (sineGain ([&] (float x) { return filter.process (x); }, f, 96000.0), 1.0 / std::sqrt (1.0 + std::pow (ratio, 4.0)), 0.001) << f;
    }
}

TEST (StateVariableFilter, CutoffsAreClampedToOneHertzAndTheCeiling)
{
    struct Case { double rate, requested, expected; };

    // The ceiling depends on the rate: 19000 Hz at 44.1 and 48 kHz, 13760 Hz at 32 kHz. A request
    // below it, such as 12000 Hz at 32 kHz, passes unchanged.
    for (auto c : { Case { 48000.0, 0.5, 1.0 }, Case { 48000.0, 30000.0, 19000.0 }, Case { 44100.0, 19500.0, 19000.0 },
                    Case { 32000.0, 30000.0, 13760.0 }, Case { 32000.0, 15000.0, 13760.0 }, Case { 32000.0, 12000.0, 12000.0 } })
    {
        StateVariableFilter filter;
        filter.setSampleRate (c.rate);
        filter.design (StateVariableFilter::lowPass, c.requested, 0.7071, 0.0);
        EXPECT_DOUBLE_EQ (filter.getCutoff(), c.expected) << c.requested << " Hz at " << c.rate;
    }
}

TEST (StateVariableFilter, AFlatHighShelfPassesTheInputExactly)
{
    StateVariableFilter filter;
    filter.setSampleRate (48000.0);
    filter.design (StateVariableFilter::highShelf, 2000.0, 0.7071, 0.0);

    juce::Random random (3);

    for (int n = 0; n < 10000; ++n)
    {
        const auto x = random.nextFloat() * 2.0f - 1.0f;
        // Exact float equality: a 0 dB shelf must not alter even the lowest bit of any input.
        ASSERT_EQ (filter.process (x), x) << n;
    }
}

TEST (StateVariableFilter, AnUnknownTypeKeepsTheCoefficients)
{
    StateVariableFilter filter;
    filter.setSampleRate (48000.0);
    filter.design (StateVariableFilter::bandPass, 500.0, 1.0, 0.0);
    const auto a1 = filter.getA1();

    // 12 is not one of the response types; design() must leave the band-pass coefficients and type
    // in place.
    filter.design (12, 3000.0, 0.5, 0.0);
    EXPECT_EQ (filter.getA1(), a1);
    EXPECT_EQ (filter.getType(), (int) StateVariableFilter::bandPass);
}

/** The chips' inline generator must draw exactly the framework's numbers,
    which the product's sound was built on: a million draws from several
    seeds, including negative and wide ones.
*/
TEST (InlineRandom, DrawsExactlyTheFrameworksNumbers)
{
    // Zero, small, negative and the largest 64-bit seed, so both the sign handling and the
    // wide-seed handling are covered.
    for (auto seed : { (juce::int64) 0, (juce::int64) 1, (juce::int64) 1234, (juce::int64) -77, (juce::int64) 0x7fffffffffffffffLL })
    {
        juce::Random framework (seed);
        InlineRandom inlined (seed);

        for (int i = 0; i < 1000000; ++i)
        {
            const auto expected = framework.nextFloat();
            const auto actual = inlined.nextFloat();
            // Compared bitwise so that even a difference in the last bit fails.
            ASSERT_EQ (0, std::memcmp (&expected, &actual, sizeof (float))) << "seed " << seed << ", draw " << i;
        }

        // After a million draws the internal seeds and the next integer draw must also agree, not
        // only the float outputs.
        EXPECT_EQ (framework.getSeed(), inlined.getSeed());
        EXPECT_EQ (framework.nextInt(), inlined.nextInt());
    }

    // Unseeded generators differ from each other, as the framework's do.
    EXPECT_NE (InlineRandom().getSeed(), InlineRandom().getSeed());
}

TEST (TapSwitch, CrossfadesToTheSelectedInputsWithinAMillisecond)
{
    TapSwitch tapSwitch;
    tapSwitch.prepare (48000.0);
    // Only the third input, index 2, is selected.
    tapSwitch.setTargets (false, false, true, false);

    auto out = 0.0f;

    // 48 samples is one millisecond at 48 kHz.
    for (int n = 0; n < 48; ++n)
        out = tapSwitch.process (1.0f, 10.0f, 100.0f, 1000.0f);

    // One millisecond is one time constant times 2 pi.
    EXPECT_NEAR (out, 100.0f * (1.0f - std::exp (-2.0f * (float) pi)), 0.05f);
    EXPECT_TRUE (tapSwitch.isSelected (2));
    EXPECT_FALSE (tapSwitch.isSelected (0));

    // Switching to inputs 0 and 3 at once: the selected inputs are summed, so the settled output
    // is 1 + 1000 = 1001.
    tapSwitch.setTargets (true, false, false, true);

    // 480 samples is 10 ms, ten of the one-millisecond spans above, which leaves the deselected
    // input's gain practically zero.
    for (int n = 0; n < 480; ++n)
        out = tapSwitch.process (1.0f, 10.0f, 100.0f, 1000.0f);

    EXPECT_NEAR (out, 1001.0f, 0.01f);
    EXPECT_NEAR (tapSwitch.gain (2), 0.0f, 1.0e-5f);
}

TEST (EnvelopeFollower, FastAttackHundredMillisecondReleaseSigned)
{
    EnvelopeFollower follower;
    follower.prepare (44100.0);

    for (int n = 0; n < 3; ++n)
        follower.process (1.0f);

    // Over half the step after only three samples, so the attack is nearly immediate.
    EXPECT_GT (follower.getValue(), 0.5f);

    // 1000 more samples let the envelope settle at the held level before the release is measured.
    for (int n = 0; n < 1000; ++n)
        follower.process (1.0f);

    const auto held = follower.getValue();

    for (int n = 0; n < 4410; ++n)
        follower.process (0.0f);

    // 4410 samples is 100 ms at 44.1 kHz; a fall to 1/e of the held value there means a 100 ms
    // release time constant.
    EXPECT_NEAR (follower.getValue() / held, std::exp (-1.0f), 0.01f);

    // The input is not rectified: a negative input pulls the envelope below zero.
    for (int n = 0; n < 22050; ++n)
        follower.process (-0.5f);

    EXPECT_NEAR (follower.getValue(), -0.5f, 0.01f);
}

TEST (EnvelopeFollower, RecoversFromNaN)
{
    EnvelopeFollower follower;
    follower.prepare (48000.0);
    follower.process (std::numeric_limits<float>::quiet_NaN());
    // A NaN input leaves the value at exactly zero rather than NaN, so later inputs can move it
    // again.
    EXPECT_EQ (follower.getValue(), 0.0f);

    follower.process (1.0f);
    EXPECT_GT (follower.getValue(), 0.0f);
}

} // namespace ostrel
