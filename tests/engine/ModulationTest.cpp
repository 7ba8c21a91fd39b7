/*
 * Tests the modulation source and its use in BbdEngine. For QX_QuadratureOsc it checks the wave
 * tables, the period at a free rate, cubic reading with a rate factor, and phase accuracy at very
 * slow rates. It also checks ParameterMappings' free and tempo-synced LFO rates and the division
 * the engine picks from MRATE. Finally, it checks that the modulation sweep only shortens the chip
 * delay. Each oscillator is prepared with a sample rate before its frequency is set and it is
 * ticked.
 */
#include "engine/BbdEngine.h"
#include "engine/ParameterMappings.h"
#include "engine/QX_QuadratureOsc.h"
#include "tests/engine/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace ostrel
{

using test::makeParameters;

TEST (QX_QuadratureOsc, TablesHaveTheirShapes)
{
    QX_QuadratureOsc osc;
    using S = QX_QuadratureOsc;

    struct Case { int shape, index; double expected; };

    // Indices are out of a 4096-entry table, so 1024 is a quarter and 2048 half. For example,
    // rampUp jumps from +2047/2048 to -2047/2048 between indices 2047 and 2048, and square flips
    // sign there.
    for (auto c : { Case { S::sine, 1024, 1.0 }, Case { S::cosine, 2048, -1.0 },
                    Case { S::triangle, 0, 0.0 }, Case { S::triangle, 1024, 1.0 }, Case { S::triangle, 3072, -1.0 },
                    Case { S::rampUp, 2047, 2047.0 / 2048.0 }, Case { S::rampUp, 2048, -2047.0 / 2048.0 },
                    Case { S::rampDown, 1024, -0.5 }, Case { S::square, 2047, 1.0 }, Case { S::square, 2048, -1.0 },
                    Case { S::blipDown, 0, 0.0 }, Case { S::blipDown, 2048, 4.0 / juce::MathConstants<double>::pi - 1.0 },
                    Case { S::blipUp, 4095, 0.0 } })
        EXPECT_NEAR (osc.getTableValue (c.shape, c.index), c.expected, 1.0e-12) << "shape " << c.shape << " index " << c.index;

    // The smoothed square lags the square: rising through the first half, falling after.
    EXPECT_LT (osc.getTableValue (S::squareSmooth, 10), osc.getTableValue (S::squareSmooth, 2000));
    EXPECT_GT (osc.getTableValue (S::squareSmooth, 2000), 0.99);
    EXPECT_LT (osc.getTableValue (S::squareSmooth, 4095), -0.99);

    // Eleven shapes, and the name of the last one pins its place in the list.
    EXPECT_EQ (osc.getShapeNames().size(), 11);
    EXPECT_EQ (osc.getShapeNames()[10], juce::String ("Rand Smooth"));
}

TEST (QX_QuadratureOsc, TheTriangleCompletesOneCyclePerPeriod)
{
    for (auto rate : { 44100.0, 96000.0 })
    {
        QX_QuadratureOsc osc;
        osc.prepare (rate);
        // freeLfoRateHz(0.5) is about 0.853 Hz (checked below), so ten seconds hold about eight
        // cycles.
        osc.setFrequency (ParameterMappings::freeLfoRateHz (0.5f));

        // Count the upward zero crossings over ten seconds.
        int crossings = 0, first = -1, last = -1;
        auto previous = 0.0;

        for (int n = 0; n < (int) (10.0 * rate); ++n)
        {
            osc.tick (QX_QuadratureOsc::triangle);
            const auto y = osc.getOutputValue();

            // An upward crossing is the first sample at or above zero after a negative one.
            if (previous < 0.0 && y >= 0.0)
            {
                if (first < 0)
                    first = n;

                last = n;
                ++crossings;
            }

            previous = y;
        }

        ASSERT_GT (crossings, 2);
        // Averaging from the first to the last crossing spreads the one-sample error of each
        // crossing over about eight cycles of roughly 51700 samples at 44.1 kHz.
        const auto periodSeconds = (last - first) / (double) (crossings - 1) / rate;
        EXPECT_NEAR (periodSeconds, 1.0 / 0.853, 0.002) << rate;
    }
}

TEST (QX_QuadratureOsc, CubicReadingPassesThroughTheTableAndScalesTheRate)
{
    QX_QuadratureOsc osc;
    // 1 Hz at a rate of 4096 is exactly one table entry per sample.
    osc.prepare (4096.0);
    osc.setFrequency (1.0f);    // one table entry per sample
    osc.setShape (QX_QuadratureOsc::sine);

    for (int n = 0; n < 300; ++n)
    {
        // Call n returns entry n, so the value is read at the phase held before this call's step.
        osc.processModulated (1.0);
        ASSERT_NEAR (osc.getOutputValue(), osc.getTableValue (QX_QuadratureOsc::sine, n), 1.0e-12) << n;
    }

    // 300 unit steps leave the phase at 300, and a factor of 2.5 then moves it 2.5 entries, to
    // 302.5.
    osc.processModulated (2.5);
    EXPECT_DOUBLE_EQ (osc.getPhase(), 302.5);

    // Unipolar output maps -1..1 onto 0..1.
    osc.setUnipolar (true);
    // (x + 1) / 2 maps -1 to 0, 0 to 0.5 and 1 to 1.
    EXPECT_FLOAT_EQ (osc.getOutput(), (float) ((osc.getOutputValue() + 1.0) * 0.5));
}

TEST (QX_QuadratureOsc, TheSlowestRatesKeepTime)
{
    struct Case { const char* name; double rate; float hz; };

    // "32x" at 60 bpm is one cycle in 32 s; at 192 kHz with HQ the engine
    // runs at 384 kHz, where a step is a few millionths of a table entry.
    for (auto c : { Case { "32x at 60 bpm, 384 kHz", 384000.0, 1.0f / 32.0f },
                    Case { "32x at 20 bpm, 96 kHz", 96000.0, 1.0f / 96.0f },
                    Case { "slowest free rate, 44.1 kHz", 44100.0, 0.089f } })
    {
        QX_QuadratureOsc osc;
        osc.prepare (c.rate);
        osc.setFrequency (c.hz);

        // A quarter of a cycle's samples must move a quarter of the table.
        const auto samples = (int) std::lround (0.25 * c.rate / (double) c.hz);

        for (int n = 0; n < samples; ++n)
            osc.tick (QX_QuadratureOsc::triangle);

        // The tolerance is about 0.41 of an entry, so the rounding of millions of tiny steps must
        // stay below it.
        EXPECT_NEAR (osc.getPhase(), QX_QuadratureOsc::tableLength / 4.0, 1.0e-4 * QX_QuadratureOsc::tableLength) << c.name;
    }
}

TEST (ParameterMappings, FreeAndSyncedLfoRates)
{
    EXPECT_NEAR (ParameterMappings::freeLfoRateHz (0.0f), 0.089f, 1.0e-6f);
    EXPECT_NEAR (ParameterMappings::freeLfoRateHz (0.5f), 0.853f, 1.0e-4f);
    EXPECT_NEAR (ParameterMappings::freeLfoRateHz (1.0f), 9.64f, 1.0e-5f);

    struct Case { int tempo, numerator, denominator, division; double expectedHz; };

    // With division 16, 120 bpm in 4/4 gives 2 Hz, while 6/8 at the same tempo gives 1.5 Hz.
    for (auto c : { Case { 120, 4, 4, 16, 2.0 },                 // "1/4"
                    Case { 120, 6, 8, 16, 1.5 },
                    Case { 90, 4, 4, 12, 0.75 },                 // "1/2"
                    Case { 140, 3, 4, 26, 140.0 / 60.0 * 0.75 / 0.08333 },
                    Case { 60, 4, 4, 0, 1.0 / 128.0 } })         // "32x"
    {
        EXPECT_NEAR (ParameterMappings::syncedLfoRateHz (c.tempo, c.numerator, c.denominator, c.division), c.expectedHz, 1.0e-9)
            << c.tempo << " bpm " << c.numerator << "/" << c.denominator << " division " << c.division;

        // The engine picks the division from MRATE and uses the host's time signature.
        auto parameters = makeParameters ({ { SYNC, 1.0f }, { MRATE, ((float) c.division + 0.5f) / 26.0f } });
        parameters.tempo = c.tempo;
        parameters.timeSignatureNumerator = c.numerator;
        parameters.timeSignatureDenominator = c.denominator;

        auto engine = std::make_unique<BbdEngine>();
        engine->prepare (48000.0);
        engine->updateFromParameters (parameters);
        EXPECT_EQ (engine->getRateDivisionIndex(), c.division);
        // The allowed error is one millionth of the expected rate.
        EXPECT_NEAR (engine->getLfoFrequencyHz(), c.expectedHz, 1.0e-6 * c.expectedHz);
    }
}

TEST (Modulation, TheSweepOnlyShortensTheDelayAndDepthZeroLeavesItAlone)
{
    // 1536 / (2 * 19.41) ≈ 39.57 ms unmodulated and 1536 / (2 * 22.97) ≈ 33.43 ms at full depth.
    // The sweep adds to the divisor, so it can only shorten the delay.
    constexpr auto unmodulatedMs = 1536.0f / (2.0f * 19.41f);
    constexpr auto fullSweepMs = 1536.0f / (2.0f * (19.41f + 3.56f));
    // A 0.4% relative allowance for the clock jitter.
    constexpr auto jitter = 0.004f;

    struct Case { float depth; float expectedShortest; };

    for (auto c : { Case { 0.0f, unmodulatedMs }, Case { 1.0f, fullSweepMs } })
    {
        auto engine = std::make_unique<BbdEngine>();
        // A fixed seed makes the jitter, and so the measured extremes, repeatable.
        engine->setRandomSeed (5);
        engine->prepare (44100.0);
        engine->updateFromParameters (makeParameters ({ { FXMODE, 0.0f }, { DELTIME, 0.0f }, { MDEPTH, c.depth }, { MRATE, 0.0f } }));

        // Input stays silent, since only the chip delay readout is observed.
        float left[64] {}, right[64] {};
        auto shortest = 1.0e9f, longest = 0.0f;

        // The slowest sweep, so that the 2.4 Hz smoothing lets it reach full
        // swing; a little over one cycle.
        for (int block = 0; block < 44100 * 12 / 64; ++block)
        {
            engine->process (left, right, 64);
            // The delay is read once per 64-sample block, over 8268 blocks (about 12 s), so the
            // extremes are those seen at block boundaries.
            shortest = std::min (shortest, engine->getChipDelayMs (false, 0));
            longest = std::max (longest, engine->getChipDelayMs (false, 0));
        }

        // At both depths the longest delay stays at the unmodulated value, within the jitter
        // allowance.
        EXPECT_LE (longest, unmodulatedMs * (1.0f + jitter)) << c.depth;
        EXPECT_NEAR (shortest, c.expectedShortest, c.expectedShortest * jitter) << c.depth;
    }
}

} // namespace ostrel
