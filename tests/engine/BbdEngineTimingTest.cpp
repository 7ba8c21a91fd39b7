#include "engine/BbdEngine.h"
#include "tests/engine/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace ostrel
{

using test::makeParameters;
using test::samplesFor;

namespace
{
    constexpr float oneChipAtCurve0Ms = 1536.0f / (2.0f * 19.41f);    // 39.567 ms
    constexpr float oneChipAtCurve1Ms = 1536.0f / (2.0f * 49.37f);    // 15.56 ms

    /** Echo mode with only the wet signal at the output, no regeneration and
        no modulation: a click comes back exactly once.
    */
    EngineParameters echoOnlyParameters (int position, float delayTime, float clockTrimmer, bool sync)
    {
        auto p = makeParameters ({ { FXMODE, 0.0f }, { DELTIME, delayTime }, { FBK, 0.0f }, { MDEPTH, 0.0f },
                                   { TONE, 1.0f }, { RLEV, 1.0f }, { DLEV, 0.0f }, { MIXMODE, 1.0f },
                                   { SYNC, sync ? 1.0f : 0.0f } });
        test::setReal (p, TIMESW, (float) position);
        test::setReal (p, DEXT, clockTrimmer);
        return p;
    }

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

} // namespace ostrel
