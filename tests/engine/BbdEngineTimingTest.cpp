#include "engine/BbdEngine.h"
#include "tests/engine/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace ostrel
{

using test::makeParameters;
using test::echoOnlyParameters;
using test::samplesFor;

namespace
{
    constexpr float oneChipAtCurve0Ms = 1536.0f / (2.0f * 19.41f);    // 39.567 ms
    constexpr float oneChipAtCurve1Ms = 1536.0f / (2.0f * 49.37f);    // 15.56 ms

    struct Echo
    {
        int leftOnset, rightOnset;
        float peak, atSecondPass;
    };

    float peakIn (const std::vector<float>& x, size_t from, size_t to)
    {
        auto peak = 0.0f;

        for (auto i = from; i < std::min (to, x.size()); ++i)
            peak = std::max (peak, std::abs (x[i]));

        return peak;
    }

    /** The first sample of a range louder than a quarter of the range's peak. */
    int onsetIn (const std::vector<float>& x, size_t from, size_t to)
    {
        const auto threshold = 0.25f * peakIn (x, from, to);

        for (auto i = from; i < to; ++i)
            if (std::abs (x[i]) > threshold)
                return (int) (i - from);

        return -1;
    }

    /** Lets the delays settle, sends one click and finds where it comes back,
        and how loud the output is where a second pass would arrive.
    */
    Echo measureEcho (const EngineParameters& parameters, double rate, double expectedMs)
    {
        auto engine = std::make_unique<BbdEngine>();
        engine->setRandomSeed (7);
        engine->prepare (rate);
        engine->updateFromParameters (parameters);
        engine->reserve (rate);

        const auto settle = (size_t) samplesFor (1.5, rate);
        const auto expected = (size_t) samplesFor (expectedMs * 0.001, rate);
        const auto margin = (size_t) samplesFor (0.002, rate);
        std::vector<float> input (settle + 2 * expected + 2 * margin, 0.0f);
        input[settle] = 0.5f;

        std::vector<float> left, right;
        test::render (*engine, input, left, right);

        const auto firstEnd = settle + expected + margin;
        return { onsetIn (left, settle, firstEnd), onsetIn (right, settle, firstEnd),
                 peakIn (right, settle, firstEnd),
                 peakIn (right, settle + 2 * expected - margin, settle + 2 * expected + margin) };
    }
}

TEST (BbdEngineTiming, AClickComesBackOnceAfterTheChipsOfTheTimeSwitchPosition)
{
    struct Case
    {
        const char* name;
        int position;
        int chips;
        float delayTime;
        float clockTrimmer;
        bool sync;
        double expectedMs;
    };

    const Case cases[] {
        { "position 0: L1, L2",                         0, 2,  0.0f,   1.0f,  false, 2 * oneChipAtCurve0Ms },
        { "position 1: L1 to L4",                       1, 4,  0.0f,   1.0f,  false, 4 * oneChipAtCurve0Ms },
        { "position 2: L1 to L5",                       2, 5,  0.0f,   1.0f,  false, 5 * oneChipAtCurve0Ms },
        { "position 3: ten chips, right bank at 0.94",  3, 10, 0.0f,   1.0f,  false, 5 * oneChipAtCurve0Ms + 5 * oneChipAtCurve0Ms / 0.94 },
        { "shortest delay time",                        2, 5,  1.0f,   1.0f,  false, 5 * oneChipAtCurve1Ms },
        { "clock trimmer 2 doubles the delay",          2, 5,  0.0f,   2.0f,  false, 2 * 5 * oneChipAtCurve0Ms },
        { "clock trimmer below 0.1 counts as 0.1",      2, 5,  0.0f,   0.05f, false, 0.1 * 5 * oneChipAtCurve0Ms },
        { "sync 1/4 at 120 bpm: four chips, one beat",  1, 4,  0.375f, 1.0f,  true,  500.0 },
    };

    for (auto rate : { 44100.0, 96000.0 })
    {
        for (const auto& c : cases)
        {
            const auto echo = measureEcho (echoOnlyParameters (c.position, c.delayTime, c.clockTrimmer, c.sync), rate, c.expectedMs);
            const auto expected = (int) std::floor (c.expectedMs * 0.001 * rate);
            const auto label = std::string (c.name) + " at " + std::to_string ((int) rate);

            // Each chip adds one sample to its delay and its anti-aliasing
            // filters a fraction of a millisecond.
            EXPECT_GE (echo.rightOnset, expected) << label;
            EXPECT_LE (echo.rightOnset, expected + samplesFor (c.chips * 0.0002, rate)) << label;
            EXPECT_EQ (echo.leftOnset, echo.rightOnset + 1) << label;
            EXPECT_GT (echo.peak, 0.05f) << label;

            // Without regeneration nothing comes back a second time.
            EXPECT_LT (echo.atSecondPass, 0.1f * echo.peak) << label;
        }
    }
}

namespace
{
    /** test::measureBurstEchoMs() on a fresh engine set for the parameters. */
    double measureBurstEchoMs (const EngineParameters& parameters, double rate, double expectedMs, double frequency)
    {
        auto engine = std::make_unique<BbdEngine>();
        engine->setRandomSeed (7);
        engine->prepare (rate);
        engine->updateFromParameters (parameters);

        // Buckets for these settings, as a host's prepare gives them.
        engine->reserve (rate);

        return test::measureBurstEchoMs (*engine, rate, expectedMs, frequency);
    }
}

TEST (BbdEngineTiming, LongEchoesComeBackWhenTheReadoutSays)
{
    struct Case
    {
        const char* name;
        double rate;            // processing rate: twice the host rate with HQ on
        int position, chips;
        float delayTime, clockTrimmer;
        bool sync;
        int tempo;
        double expectedMs;      // what the readout must show, and when the echo returns
    };

    // Synced DELTIME values in the middle of their division's step.
    const auto division = [] (int index) { return ((float) (index - 10) + 0.5f) / 16.0f; };
    const auto wholeNote = division (10), dottedHalf = division (11), half = division (12);

    // 1.6 M buckets per chip: at 384 kHz a chip holds 4.37 s at most.
    const auto heldAt384k = ((double) BbdNetwork<BbdChipBank, 1>::maximumBucketsPerChip - 3.0) / 384.0;

    const Case cases[] {
        { "1/2d at 120 bpm, half the division",             48000.0,  0, 2,  dottedHalf, 1.0f,  true,  120, 750.0 },
        { "1/1 at 120 bpm",                                 48000.0,  0, 2,  wholeNote,  1.0f,  true,  120, 1000.0 },
        { "1/2 at 60 bpm",                                  48000.0,  0, 2,  half,       1.0f,  true,  60,  1000.0 },
        { "1/1 at 60 bpm",                                  44100.0,  0, 2,  wholeNote,  1.0f,  true,  60,  2000.0 },
        { "1/1 at 60 bpm, four chips, HQ at 48 kHz",        96000.0,  1, 4,  wholeNote,  1.0f,  true,  60,  4000.0 },
        { "1/1 at 20 bpm, clock trimmer 2",                 48000.0,  0, 2,  wholeNote,  2.0f,  true,  20,  12000.0 },
        { "free, longest, clock trimmer 8",                 48000.0,  0, 2,  0.0f,       8.0f,  false, 120, 8 * 2 * oneChipAtCurve0Ms },
        { "free, longest, clock trimmer 10, ten chips",     48000.0,  3, 10, 0.0f,       10.0f, false, 120, 10 * (5 * oneChipAtCurve0Ms + 5 * oneChipAtCurve0Ms / 0.94) },
        { "1/1 at 20 bpm, trimmer 10, HQ at 192 kHz: held", 384000.0, 0, 2,  wholeNote,  10.0f, true,  20,  2 * heldAt384k },
    };

    for (const auto& c : cases)
    {
        auto parameters = echoOnlyParameters (c.position, c.delayTime, c.clockTrimmer, c.sync);
        parameters.tempo = c.tempo;

        auto engine = std::make_unique<BbdEngine>();
        engine->prepare (c.rate);
        engine->updateFromParameters (parameters);
        engine->reserve (c.rate);
        float l[16] {}, r[16] {};
        engine->process (l, r, 16);

        const auto readout = (double) engine->getDelayReadoutMs();
        EXPECT_NEAR (readout, c.expectedMs, 0.01 * c.expectedMs) << c.name;

        // A burst well inside the band the slowest chip's clock leaves.
        const auto probe = test::burstProbeFor (engine->getChipDelayMs (false, 0), c.expectedMs, c.chips);
        const auto measured = measureBurstEchoMs (parameters, c.rate, c.expectedMs, probe.frequency);
        EXPECT_NEAR (measured, readout, probe.toleranceMs) << c.name << ", burst at " << probe.frequency << " Hz";
    }
}

TEST (BbdEngineTiming, AClickRightAfterAPrepareComesBackNoLouderThanLater)
{
    // Regen 0, Return full: one echo of a full-scale click. The chips start
    // at their delay, so a click in the first millisecond is treated like
    // any other.
    const auto rate = 48000.0;
    auto parameters = echoOnlyParameters (0, 0.5f, 1.0f, false);
    float peaks[2] {};

    for (int i = 0; i < 2; ++i)
    {
        auto engine = std::make_unique<BbdEngine>();
        engine->setRandomSeed (3);
        engine->prepare (rate);
        engine->updateFromParameters (parameters);

        std::vector<float> input ((size_t) rate, 0.0f);
        input[(size_t) (i == 0 ? 48 : 4800)] = 1.0f;
        std::vector<float> left, right;
        test::render (*engine, input, left, right);

        for (size_t n = 0; n < input.size(); ++n)
            peaks[i] = std::max ({ peaks[i], std::abs (left[n]), std::abs (right[n]) });
    }

    EXPECT_NEAR (20.0f * std::log10 (peaks[0] / peaks[1]), 0.0f, 0.5f) << "1 ms after the prepare against 100 ms";
}

} // namespace ostrel
