#include "engine/BbdEngine.h"
#include "engine/BucketGrower.h"
#include "engine/ParameterMappings.h"
#include "tests/engine/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <thread>

namespace ostrel
{

using test::echoOnlyParameters;
using test::samplesFor;

namespace
{
    constexpr double hostRate = 48000.0;
    constexpr int blockSize = 512;

    /** Synced Delay values in the middle of their division's step. */
    float division (int index)
    {
        return ((float) (index - 10) + 0.5f) / 16.0f;
    }

    /** The echo time the settings ask for, as the Delay readout gives it once
        the buckets hold it.
    */
    float nominalEchoMs (const EngineParameters& p, const BbdEngine& engine)
    {
        ParameterMappings::EchoSettings echo;
        echo.sync = p.value (SYNC) > 0.5f;
        echo.reverbMode = p.value (FXMODE) > 0.5f;
        echo.timeSwitchPosition = (int) p.realValue (TIMESW);
        echo.clockTrimmer = p.realValue (DEXT);
        echo.tempo = p.tempo;
        echo.stages = engine.getChipStages();
        echo.maximumChipDelayMs = engine.getMaximumChipDelayMs();
        return ParameterMappings::nominalEchoTimeMs (p.value (DELTIME), echo);
    }

    struct Run
    {
        float peak = 0.0f;
        bool finite = true;
    };

    /** Plays blocks of noise bursts (or silence) through an engine, with the
        settings the step function gives for each block, as a host's audio
        thread does; paced a little, if asked, so that the growing thread
        gets its turn.
    */
    Run play (BbdEngine& engine, int numBlocks, const std::function<EngineParameters (int)>& settingsForBlock,
              bool paced, bool bursts = true)
    {
        Run run;
        juce::Random noise (5);
        std::vector<float> left ((size_t) blockSize), right ((size_t) blockSize);

        for (int block = 0; block < numBlocks; ++block)
        {
            engine.updateFromParameters (settingsForBlock (block));

            for (size_t i = 0; i < left.size(); ++i)
            {
                const auto burst = bursts && block % 40 < 4;
                left[i] = burst ? 0.4f * noise.nextFloat() - 0.2f : 0.0f;
                right[i] = left[i];
            }

            engine.process (left.data(), right.data(), blockSize);

            for (size_t i = 0; i < left.size(); ++i)
            {
                run.finite = run.finite && std::isfinite (left[i]) && std::isfinite (right[i]);
                run.peak = std::max ({ run.peak, std::abs (left[i]), std::abs (right[i]) });
            }

            if (paced)
                std::this_thread::sleep_for (std::chrono::microseconds (500));
        }

        return run;
    }
}

/** Settings that outgrow the buckets while audio runs: the buckets grow on
    the growing thread, the echo then comes back when the readout says, and
    nothing louder or non-finite comes out than from an engine whose buckets
    held the longest setting from the start.
*/
TEST (BucketGrowth, OutgrownBucketsGrowWhileAudioRunsAndTheEchoFollowsTheReadout)
{
    struct Case
    {
        const char* name;
        std::function<EngineParameters (int block)> settings;
    };

    const auto synced = [] (float delayTime, int tempo)
    {
        auto p = echoOnlyParameters (0, delayTime, 1.0f, true);
        p.tempo = tempo;
        return p;
    };

    // Two seconds at the starting settings, then the change.
    constexpr int changeBlock = 188, changeBlocks = 94;

    const Case cases[] {
        { "Delay swept from the shortest to the longest division, synced at 120 bpm",
          [&] (int block)
          {
              const auto swept = std::clamp ((float) (block - changeBlock) / (float) changeBlocks, 0.0f, 1.0f);
              return synced (1.0f - swept, 120);
          } },
        { "tempo dropped from 120 to 20 bpm with a whole note",
          [&] (int block) { return synced (division (10), block < changeBlock ? 120 : 20); } },
        { "clock trimmer turned to 10 at the longest free delay",
          [&] (int block) { return echoOnlyParameters (0, 0.0f, block < changeBlock ? 1.0f : 10.0f, false); } },
    };

    juce::SharedResourcePointer<BucketGrower> grower;

    for (const auto& c : cases)
    {
        const auto first = c.settings (0);
        const auto last = c.settings (changeBlock + changeBlocks);

        // Today's form: buckets for the longest setting before a sample plays.
        auto presized = std::make_unique<BbdEngine>();
        presized->setRandomSeed (9);
        presized->prepare (hostRate);
        presized->updateFromParameters (last);
        presized->reserve (2.0 * hostRate);

        auto engine = std::make_unique<BbdEngine>();
        engine->setRandomSeed (9);
        engine->prepare (hostRate);
        engine->updateFromParameters (first);
        engine->reserve (2.0 * hostRate);
        const auto bucketsBefore = engine->getReservedBuckets (false);
        grower->add (*engine);

        const auto numBlocks = changeBlock + changeBlocks + 200;
        const auto grown = play (*engine, numBlocks, c.settings, true);
        const auto today = play (*presized, numBlocks, c.settings, false);

        EXPECT_TRUE (grown.finite) << c.name;
        EXPECT_LE (grown.peak, 1.1f * today.peak + 0.01f) << c.name;

        // Settled at the new settings: the readout shows what they ask for,
        // and, once the last bursts' echoes have gone by, a burst comes back
        // then.
        const auto expectedMs = nominalEchoMs (last, *engine);
        const auto lastSettings = [&] (int) { return last; };

        // A loaded machine (or an emulated one) may give the growing thread
        // its turn late; the wait is bounded in time, not in blocks.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (30);

        while (std::abs (engine->getDelayReadoutMs() - expectedMs) > 0.005f * expectedMs && std::chrono::steady_clock::now() < deadline)
            play (*engine, 1, lastSettings, true, false);

        EXPECT_GT (engine->getReservedBuckets (false), bucketsBefore) << c.name;
        const auto silentBlocks = samplesFor (expectedMs * 0.001 + 0.5, hostRate) / blockSize;
        play (*engine, silentBlocks, lastSettings, false, false);
        EXPECT_NEAR (engine->getDelayReadoutMs(), expectedMs, 0.005f * expectedMs) << c.name;

        const auto probe = test::burstProbeFor (engine->getChipDelayMs (false, 0), expectedMs, 2);
        const auto measured = test::measureBurstEchoMs (*engine, hostRate, expectedMs, probe.frequency);
        EXPECT_NEAR (measured, engine->getDelayReadoutMs(), probe.toleranceMs) << c.name;

        grower->remove (*engine);
    }
}

/** While storage is on its way, the chips hold the longest delay the old
    buckets give and the readout shows it; a prepare in between (HQ coming
    on) takes the new storage at once. Driven by hand, without the thread.
*/
TEST (BucketGrowth, ChipsHoldTheLongestDelayUntilTheGrownBucketsAreTaken)
{
    auto engine = std::make_unique<BbdEngine>();
    engine->prepare (hostRate);
    engine->updateFromParameters (echoOnlyParameters (0, 0.0f, 1.0f, false));
    engine->reserve (2.0 * hostRate);

    auto longEcho = echoOnlyParameters (0, division (10), 2.0f, true);
    longEcho.tempo = 120;
    engine->updateFromParameters (longEcho);

    std::vector<float> left ((size_t) blockSize), right ((size_t) blockSize);
    const auto processBlocks = [&] (int count)
    {
        for (int i = 0; i < count; ++i)
            engine->process (left.data(), right.data(), blockSize);
    };

    processBlocks (50);
    const auto bucketsBefore = engine->getReservedBuckets (false);
    const auto heldMs = (float) (bucketsBefore - 3) / (float) (hostRate * 0.001);
    EXPECT_NEAR (engine->getChipDelayMs (false, 0), heldMs, 1.0e-3f * heldMs);
    EXPECT_NEAR (engine->getDelayReadoutMs(), 2.0f * heldMs, 2.0e-3f * heldMs);
    EXPECT_LT (engine->getDelayReadoutMs(), 0.8f * nominalEchoMs (longEcho, *engine));

    // Offered, then taken over with the next blocks.
    EXPECT_TRUE (engine->growBuckets());
    EXPECT_FALSE (engine->growBuckets()) << "one offer at a time";
    processBlocks (4);
    EXPECT_GT (engine->getReservedBuckets (false), bucketsBefore);
    processBlocks (300);
    EXPECT_NEAR (engine->getDelayReadoutMs(), nominalEchoMs (longEcho, *engine), 0.005f * nominalEchoMs (longEcho, *engine));

    // Nothing more to grow; the old storage is freed by the next call.
    EXPECT_FALSE (engine->growBuckets());

    // Grown storage offered and a prepare before the audio thread copied
    // anything: the chips take it empty.
    auto synced = echoOnlyParameters (0, division (10), 10.0f, true);
    synced.tempo = 20;
    engine->updateFromParameters (synced);
    const auto beforeSync = engine->getReservedBuckets (false);
    EXPECT_TRUE (engine->growBuckets());
    engine->prepare (2.0 * hostRate);
    engine->updateFromParameters (synced);
    EXPECT_GT (engine->getReservedBuckets (false), beforeSync);
}

} // namespace ostrel
