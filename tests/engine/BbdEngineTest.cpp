/*
 * Tests BbdEngine's public behaviour and the ParameterMappings laws, mostly by rendering seeded
 * noise or a click and checking delays, published state or output bits. makeEngine gives every
 * test the same setup order: seed, prepare, parameters, then reserve. noise, sameBits and peakOf
 * supply fixed input and compare outputs. Most comparisons are bit for bit, so two engines built
 * with the same seed and fed the same samples must agree exactly. The cases cover chip clocks and
 * the readout, switch and sync rounding, tempo fallback, block size, non-finite input, reset on
 * prepare, ducking, and the return and direct levels.
 */
#include "engine/BbdEngine.h"
#include "engine/ParameterMappings.h"
#include "tests/engine/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <cstring>
#include <limits>
#include <memory>

namespace ostrel
{

using test::makeParameters;

namespace
{
    // The default seed of 1 is the same one PrepareStartsEverythingFromSilence sets again by hand,
    // so a re-prepared engine can be compared with a fresh one.
    std::unique_ptr<BbdEngine> makeEngine (double rate, const EngineParameters& parameters, std::int64_t seed = 1)
    {
        auto engine = std::make_unique<BbdEngine>();
        engine->setRandomSeed (seed);
        engine->prepare (rate);
        engine->updateFromParameters (parameters);

        // Buckets for these settings, as a host's prepare gives them.
        engine->reserve (rate);
        return engine;
    }

    // juce::Random with a fixed seed repeats its sequence, so equal arguments give equal vectors;
    // values lie in [-level, level), for example within ±0.5 for level 0.5.
    std::vector<float> noise (int numSamples, float level, int seed = 4)
    {
        juce::Random random (seed);
        std::vector<float> x ((size_t) numSamples);

        for (auto& v : x)
            v = level * (random.nextFloat() * 2.0f - 1.0f);

        return x;
    }

    // The size check comes first, so memcmp never reads past the shorter vector; comparing bytes
    // also separates +0 from -0 and treats identical NaN bits as equal.
    bool sameBits (const std::vector<float>& a, const std::vector<float>& b)
    {
        return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0;
    }

    // The end is clamped to x.size(), so the default reaches the last sample; a start at or past
    // the end returns 0.
    float peakOf (const std::vector<float>& x, size_t from = 0, size_t to = std::numeric_limits<size_t>::max())
    {
        auto peak = 0.0f;

        for (auto i = from; i < std::min (to, x.size()); ++i)
            peak = std::max (peak, std::abs (x[i]));

        return peak;
    }
}

// Each chip's delay is 1536 divided by twice its clock figure; the readout is the sum of the left
// chips up to the tap, with the right bank added in position 3 of Echo.
TEST (BbdEngine, ChipClocksAndTheDelayReadout)
{
    struct Case
    {
        const char* name;
        EngineParameters parameters;
        float leftChipMs, rightChipMs, readoutMs;
    };

    // The tempo defaults to 120, which is what the sync cases expect.
    auto with = [] (std::initializer_list<std::pair<ParameterIndex, float>> values, float position, float clockTrimmer, int tempo = 120)
    {
        auto p = makeParameters (values);
        test::setReal (p, TIMESW, position);
        test::setReal (p, DEXT, clockTrimmer);
        p.tempo = tempo;
        return p;
    };

    // For example 1536 / (2 × 19.41) ≈ 39.57 ms per chip at the slow end, and 1536 / (2 × 49.37) ≈
    // 15.56 ms at the fast end.
    const auto slowest = 1536.0f / (2.0f * 19.41f);
    const auto fastest = 1536.0f / (2.0f * 49.37f);

    // When synced, the right chips run at 0.666 of the left delay: 125 ms gives 83.25 ms, and at
    // 90 bpm with trimmer 2 a readout of 5 × 166.67 × 1.666 ms.
    const Case cases[] {
        { "Echo, longest: right bank 0.94 of the left clock", with ({ { FXMODE, 0.0f }, { DELTIME, 0.0f } }, 2.0f, 1.0f), slowest, slowest / 0.94f, 5.0f * slowest },
        { "Echo, shortest, position 0", with ({ { FXMODE, 0.0f }, { DELTIME, 1.0f } }, 0.0f, 1.0f), fastest, fastest / 0.94f, 2.0f * fastest },
        { "Reverb, longest: the right bank's own range; five left chips to the tap", with ({ { FXMODE, 1.0f }, { DELTIME, 0.0f } }, 3.0f, 1.0f), slowest, 1536.0f / (2.0f * 30.77f), 5.0f * slowest },
        { "Echo, middle of the time curve (0.14)", with ({ { FXMODE, 0.0f }, { DELTIME, 0.5f } }, 1.0f, 1.0f),
          1536.0f / (2.0f * (19.41f + 0.14f * (49.37f - 19.41f))), 1536.0f / (2.0f * 0.94f * (19.41f + 0.14f * (49.37f - 19.41f))), 4.0f * 1536.0f / (2.0f * (19.41f + 0.14f * (49.37f - 19.41f))) },
        { "clock trimmer 2 doubles the delay", with ({ { FXMODE, 0.0f }, { DELTIME, 0.0f } }, 2.0f, 2.0f), 2.0f * slowest, 2.0f * slowest / 0.94f, 10.0f * slowest },
        { "clock trimmer 0.05 counts as 0.1", with ({ { FXMODE, 0.0f }, { DELTIME, 0.0f } }, 2.0f, 0.05f), 0.1f * slowest, 0.1f * slowest / 0.94f, 0.5f * slowest },
        { "sync 1/4 at 120 bpm", with ({ { FXMODE, 0.0f }, { SYNC, 1.0f }, { DELTIME, 0.375f } }, 1.0f, 1.0f), 125.0f, 83.25f, 500.0f },
        { "Reverb, sync 1/4 at 120 bpm: two left chips to the tap", with ({ { SYNC, 1.0f }, { DELTIME, 0.375f } }, 1.0f, 1.0f), 125.0f, 83.25f, 250.0f },
        { "sync 1/8 at 90 bpm, trimmer 2, five left and five right chips", with ({ { FXMODE, 0.0f }, { SYNC, 1.0f }, { DELTIME, 0.5625f } }, 3.0f, 2.0f, 90),
          2.0f * 83.333333f, 2.0f * 0.666f * 83.333333f, 5.0f * 2.0f * 83.333333f * (1.0f + 0.666f) },
    };

    for (const auto& c : cases)
    {
        // The delays are read after one 32-sample block of silence, and all five chips of each
        // bank must match within a relative 1e-4.
        auto engine = makeEngine (48000.0, c.parameters);
        float left[32] {}, right[32] {};
        engine->process (left, right, 32);

        for (int chip = 0; chip < 5; ++chip)
        {
            EXPECT_NEAR (engine->getChipDelayMs (false, chip), c.leftChipMs, 1.0e-4f * c.leftChipMs) << c.name;
            EXPECT_NEAR (engine->getChipDelayMs (true, chip), c.rightChipMs, 1.0e-4f * c.rightChipMs) << c.name;
        }

        EXPECT_NEAR (engine->getDelayReadoutMs(), c.readoutMs, 1.0e-4f * c.readoutMs) << c.name;
    }
}

TEST (BbdEngine, PublishesTheSwitchPositionSyncAndDivisions)
{
    // Synced with DELTIME 1, the delay division index is 26; MRATE 0.5 gives rate division 13, and
    // TIMESW 2.4 rounds down to 2.
    auto parameters = makeParameters ({ { SYNC, 1.0f }, { DELTIME, 1.0f }, { MRATE, 0.5f } });
    test::setReal (parameters, TIMESW, 2.4f);
    auto engine = makeEngine (44100.0, parameters);

    EXPECT_TRUE (engine->isSynced());
    EXPECT_EQ (engine->getTimeSwitchPosition(), 2);
    EXPECT_EQ (engine->getDelayDivisionIndex(), 26);
    EXPECT_EQ (engine->getRateDivisionIndex(), 13);

    // Half way between positions rounds to the even one.
    test::setReal (parameters, TIMESW, 2.5f);
    // With sync off, DELTIME 0 gives division index 10.
    parameters.normalised[SYNC] = 0.0f;
    parameters.normalised[DELTIME] = 0.0f;
    engine->updateFromParameters (parameters);
    EXPECT_FALSE (engine->isSynced());
    EXPECT_EQ (engine->getTimeSwitchPosition(), 2);
    EXPECT_EQ (engine->getDelayDivisionIndex(), 10);
}

// A tempo of 0 must not change the delay. The 125 ms expected is the 1/4 chip delay at 120 bpm
// from the clock test, and the output must stay finite.
TEST (BbdEngine, AHostTempoBelowOneBpmKeepsTheLastTempo)
{
    auto parameters = makeParameters ({ { SYNC, 1.0f }, { DELTIME, 0.375f } });
    auto engine = makeEngine (48000.0, parameters);
    parameters.tempo = 0;
    engine->updateFromParameters (parameters);

    float left[64] {}, right[64] {};
    engine->process (left, right, 64);

    EXPECT_NEAR (engine->getChipDelayMs (false, 0), 125.0f, 0.01f);
    EXPECT_TRUE (std::isfinite (left[63]) && std::isfinite (right[63]));
}

// The minimum tone is 723.3 Hz at both rates, while the top depends on the rate: 19000 Hz at 48
// kHz and 13760 Hz at 32 kHz. Feedback 0.5 gives 1.0666667 × 0.75 = 0.8. The trim runs from 0.5 to
// 2 with 1 at the middle. clockTrim is the reciprocal, with 0.05 treated as 0.1 and so giving 10.
TEST (ParameterMappings, ToneFeedbackAndTrimLaws)
{
    struct ToneCase { float tone; double rate, expectedHz, tolerance; };

    for (auto c : { ToneCase { 0.0f, 48000.0, 723.3, 0.1 }, ToneCase { 0.5f, 48000.0, 2892.6, 0.2 },
                    ToneCase { 1.0f, 48000.0, 19000.0, 0.0 }, ToneCase { 1.0f, 32000.0, 13760.0, 1.0e-9 },
                    ToneCase { 0.0f, 32000.0, 723.3, 0.1 } })
        EXPECT_NEAR (ParameterMappings::toneCutoffHz (c.tone, c.rate), c.expectedHz, c.tolerance) << c.tone << " at " << c.rate;

    EXPECT_EQ (ParameterMappings::feedbackAmount (0.0f), 0.0f);
    EXPECT_NEAR (ParameterMappings::feedbackAmount (1.0f), 1.0f, 1.0e-6f);
    EXPECT_NEAR (ParameterMappings::feedbackAmount (0.5f), 1.0666667f * 0.75f, 1.0e-6f);

    EXPECT_NEAR (ParameterMappings::feedbackTrim (0.0f), 0.5f, 1.0e-6f);
    EXPECT_NEAR (ParameterMappings::feedbackTrim (0.5f), 1.0f, 1.0e-4f);
    EXPECT_NEAR (ParameterMappings::feedbackTrim (1.0f), 2.0f, 1.0e-6f);

    EXPECT_NEAR (ParameterMappings::clockTrim (2.0f), 0.5f, 1.0e-7f);
    EXPECT_NEAR (ParameterMappings::clockTrim (0.05f), 10.0f, 1.0e-5f);
    EXPECT_NEAR (ParameterMappings::delayCurve (0.95f), 0.75f, 1.0e-6f);
}

// The 512-sample render is the reference. Blocks of 1, 17 and 480 samples from a fresh engine with
// the same seed must match it in every bit.
TEST (BbdEngine, TheOutputDoesNotDependOnTheBlockSize)
{
    auto parameters = makeParameters ({ { FXMODE, 1.0f }, { MDEPTH, 0.7f }, { MRATE, 0.8f }, { DUCK, 0.3f } });
    test::setReal (parameters, TIMESW, 3.0f);
    const auto input = noise (48000, 0.3f);

    std::vector<float> expectedLeft, expectedRight;
    test::render (*makeEngine (48000.0, parameters), input, expectedLeft, expectedRight, 512);

    for (auto blockSize : { 1, 17, 480 })
    {
        std::vector<float> left, right;
        test::render (*makeEngine (48000.0, parameters), input, left, right, blockSize);
        EXPECT_TRUE (sameBits (left, expectedLeft)) << blockSize;
        EXPECT_TRUE (sameBits (right, expectedRight)) << blockSize;
    }
}

TEST (BbdEngine, ANonFiniteInputSampleActsAsSilence)
{
    const auto parameters = makeParameters ({ { FXMODE, 0.0f }, { FBK, 1.0f }, { MDEPTH, 1.0f } });
    auto input = noise (96000, 0.5f);
    auto corrupt = input;

    // The hundred corrupted samples cycle through NaN, +inf and -inf, and the clean input zeroes
    // the same samples, so treating them as silence yields identical bits.
    for (size_t i = 20000; i < 20100; ++i)
    {
        corrupt[i] = i % 3 == 0 ? std::numeric_limits<float>::quiet_NaN()
                                : (i % 3 == 1 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity());
        input[i] = 0.0f;
    }

    std::vector<float> cleanLeft, cleanRight, corruptLeft, corruptRight;
    test::render (*makeEngine (48000.0, parameters), input, cleanLeft, cleanRight);
    test::render (*makeEngine (48000.0, parameters), corrupt, corruptLeft, corruptRight);

    EXPECT_TRUE (sameBits (cleanLeft, corruptLeft));
    EXPECT_TRUE (sameBits (cleanRight, corruptRight));
    // Some echo above 0.05 must remain after sample 40000, so the match cannot come from an engine
    // that went silent.
    EXPECT_GT (peakOf (corruptLeft, 40000), 0.05f);
}

// Loud noise with full feedback fills the chips first, so any state that prepare fails to clear
// would show up in the quiet render.
TEST (BbdEngine, PrepareStartsEverythingFromSilence)
{
    auto parameters = makeParameters ({ { FXMODE, 0.0f }, { FBK, 1.0f }, { MDEPTH, 1.0f } });
    test::setReal (parameters, TIMESW, 3.0f);
    const auto loud = noise (48000, 0.8f);
    const auto quiet = noise (48000, 0.1f, 9);

    auto used = makeEngine (48000.0, parameters);
    std::vector<float> left, right;
    test::render (*used, loud, left, right);

    // Same calls as makeEngine apart from reserve, seeding again with its default of 1.
    used->prepare (48000.0);
    used->setRandomSeed (1);
    used->updateFromParameters (parameters);
    test::render (*used, quiet, left, right);

    std::vector<float> freshLeft, freshRight;
    test::render (*makeEngine (48000.0, parameters), quiet, freshLeft, freshRight);

    EXPECT_TRUE (sameBits (left, freshLeft));
    EXPECT_TRUE (sameBits (right, freshRight));
}

namespace
{
    /** One click through Echo position 2 with the direct part silent in the
        output but still feeding the chips and the ducking side chain.
    */
    std::vector<float> echoOfAClick (float ducking, float returnLevel = 1.0f)
    {
        // With FBK 0 there is a single echo, and TONE 1 opens the tone filter fully.
        auto parameters = makeParameters ({ { FXMODE, 0.0f }, { DELTIME, 0.0f }, { FBK, 0.0f }, { TONE, 1.0f },
                                            { RLEV, returnLevel }, { DLEV, 0.0f }, { MIXMODE, 1.0f }, { DUCK, ducking } });
        test::setReal (parameters, TIMESW, 2.0f);

        // A second of silence comes before the click, and 15000 samples (about 340 ms) follow it,
        // enough for the five-chip echo of about 198 ms.
        std::vector<float> input (44100 + 15000, 0.0f);
        input[44100] = 0.5f;

        std::vector<float> left, right;
        test::render (*makeEngine (44100.0, parameters), input, left, right);
        return right;
    }
}

TEST (BbdEngine, DuckingRaisesAnEchoOverSilenceByTheMakeupAndIsOffAtOneThousandth)
{
    // A ducking amount of 0.001 must leave every bit unchanged, so it acts as off.
    const auto plain = echoOfAClick (0.0f);
    EXPECT_TRUE (sameBits (echoOfAClick (0.001f), plain));

    // The echo returns 200 ms after the click, when the direct signal is
    // silent: no reduction, only the 1 dB makeup.
    const auto ducked = echoOfAClick (0.5f);
    // 8000 samples (about 181 ms) after the click: past the click, before the echo.
    const auto from = (size_t) 44100 + 8000;
    // 10^(1/20) ≈ 1.122 is the 1 dB makeup.
    EXPECT_NEAR (peakOf (ducked, from) / peakOf (plain, from), std::pow (10.0f, 1.0f / 20.0f), 0.002f);
}

TEST (BbdEngine, ReturnLevelZeroLeavesOnlyTheDirectSignal)
{
    const auto echo = echoOfAClick (0.0f, 0.0f);
    // From 100 samples after the click onward, a return level of 0 must leave exact zeros.
    EXPECT_EQ (peakOf (echo, 44100 + 100), 0.0f);

    auto parameters = makeParameters ({ { RLEV, 0.0f }, { DLEV, 1.0f } });
    auto engine = makeEngine (44100.0, parameters);
    std::vector<float> left, right;
    test::render (*engine, noise (44100, 0.5f), left, right);
    // The wet level reads exactly 0 while the direct noise still passes above 0.1.
    EXPECT_EQ (engine->getWetLevel(), 0.0f);
    EXPECT_GT (peakOf (left), 0.1f);
}

TEST (BbdEngine, DirectLevelZeroKeepsTheInputOutOfTheChipsUnlessMixModeIsOn)
{
    struct Case { float mixMode; float minimumEcho, maximumEcho; };

    // With mix mode off, the echo in the second half second must stay at or below 1e-3; with it
    // on, it must reach at least 0.05.
    for (auto c : { Case { 0.0f, 0.0f, 1.0e-3f }, Case { 1.0f, 0.05f, 100.0f } })
    {
        auto parameters = makeParameters ({ { FXMODE, 0.0f }, { DLEV, 0.0f }, { RLEV, 1.0f }, { MIXMODE, c.mixMode } });
        std::vector<float> left, right;
        test::render (*makeEngine (44100.0, parameters), noise (44100, 0.5f), left, right);

        EXPECT_GE (peakOf (right, 22050), c.minimumEcho) << c.mixMode;
        EXPECT_LE (peakOf (right, 22050), c.maximumEcho) << c.mixMode;
    }
}

} // namespace ostrel
