#include "engine/BbdEngine.h"
#include "engine/BucketGrower.h"
#include "tests/engine/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>
#include <thread>

#if ! defined (_WIN32)
 #include <sys/resource.h>
 #include <unistd.h>
#endif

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

    /** The echo time the settings ask for, as the engine's Delay readout
        gives it once the buckets hold it.
    */
    float nominalEchoMs (const EngineParameters& p, const BbdEngine& engine)
    {
        return test::nominalEchoMs (p, engine.getChipStages(), engine.getMaximumChipDelayMs());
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

/** A host that does not process in real time (an export, a render) gets
    no hold: the buckets a block needs are grown within that block. The
    chips' delay then follows the settings block by block exactly as in an
    engine whose buckets held the longest setting from the start; and where
    the settings change before any audio (a DAW's export after the start-up
    preset), the output is that engine's, bit for bit, at any block length.
*/
TEST (BucketGrowth, OfflineTheBucketsGrowWithinTheBlockThatNeedsThem)
{
    const auto synced = [] (float delayTime, int tempo)
    {
        auto p = echoOnlyParameters (0, delayTime, 1.0f, true);
        p.tempo = tempo;
        p.normalised[FBK] = 0.5f;
        return p;
    };

    struct Case
    {
        const char* name;
        EngineParameters first, last;
        int block;
        double changeSeconds;
    };

    const Case cases[] {
        { "a synced 1/1 at 120 bpm from the first block", synced (1.0f, 120), synced (division (10), 120), 512, 0.0 },
        { "a whole note at 20 bpm from the first block, 64-sample blocks", synced (division (10), 120), synced (division (10), 20), 64, 0.0 },
        { "the clock trimmer at 10 from the first block, 1024-sample blocks", echoOnlyParameters (0, 0.0f, 1.0f, false), echoOnlyParameters (0, 0.0f, 10.0f, false), 1024, 0.0 },
        { "Delay turned from the shortest division to 1/1 while playing", synced (1.0f, 120), synced (division (10), 120), 512, 1.0 },
        { "the tempo dropped from 120 to 20 bpm while playing", synced (division (10), 120), synced (division (10), 20), 64, 1.0 },
        { "the clock trimmer turned to 10 while playing", echoOnlyParameters (0, 0.0f, 1.0f, false), echoOnlyParameters (0, 0.0f, 10.0f, false), 1024, 1.0 },
    };

    for (const auto& c : cases)
    {
        auto presized = std::make_unique<BbdEngine>();
        auto offline = std::make_unique<BbdEngine>();
        test::reserveFor (*presized, 2.0 * hostRate, { c.last });
        test::reserveFor (*offline, 2.0 * hostRate, { c.first });
        offline->setNonRealtime (true);
        ASSERT_LT (offline->getReservedBuckets (false), presized->getReservedBuckets (false)) << c.name;

        juce::Random noise (11);
        std::vector<float> left ((size_t) c.block), right ((size_t) c.block);
        const auto changeBlock = test::samplesFor (c.changeSeconds, hostRate) / c.block;
        const auto numBlocks = changeBlock + test::samplesFor (14.0, hostRate) / c.block;
        auto differentOutputs = 0, differentDelays = 0;

        for (auto* engine : { presized.get(), offline.get() })
        {
            engine->setRandomSeed (5);
            engine->prepare (hostRate);
        }

        for (int block = 0; block < numBlocks; ++block)
        {
            const auto& settings = block < changeBlock ? c.first : c.last;
            const auto burst = block % (8192 / c.block) < 512 / c.block;

            for (size_t i = 0; i < left.size(); ++i)
                left[i] = right[i] = burst ? 0.4f * noise.nextFloat() - 0.2f : 0.0f;

            auto expectedLeft = left, expectedRight = right;
            presized->updateFromParameters (settings);
            presized->process (expectedLeft.data(), expectedRight.data(), c.block);
            offline->updateFromParameters (settings);
            offline->process (left.data(), right.data(), c.block);

            differentDelays += offline->getDelayReadoutMs() != presized->getDelayReadoutMs() ? 1 : 0;
            differentOutputs += expectedLeft != left || expectedRight != right ? 1 : 0;
        }

        EXPECT_EQ (differentDelays, 0) << c.name << ": blocks whose delay differs from the presized engine's";

        // Echoes older than the smaller buckets held before a change while
        // playing are gone, so only a change before any audio can match
        // the presized engine's output throughout.
        if (changeBlock == 0)
        {
            EXPECT_EQ (differentOutputs, 0) << c.name << ": blocks that differ from the presized engine's";
        }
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

namespace ostrel
{

/** The history copy into grown buckets: whatever the ring held (not yet
    full, or wrapped many times), whatever the host's block length and
    however little the new ring adds, every bucket the old ring held reads
    the same after the switch as in a bank that never grew and took the same
    input.
*/
TEST (BucketGrowth, GrownBucketsHoldTheHistoryEveryDelayReads)
{
    struct Case
    {
        const char* name;
        double ringsWritten;
        int block;
        bool slightlyLarger;
    };

    const Case cases[] {
        { "ring not yet full, 64-sample blocks", 0.6, 64, false },
        { "ring not yet full, 16384-sample blocks", 0.6, 16384, false },
        { "ring wrapped, 64-sample blocks", 2.5, 64, false },
        { "ring wrapped, 16384-sample blocks", 2.5, 16384, false },
        { "ring wrapped, new ring a hundred buckets longer, 64-sample blocks", 2.5, 64, true },
        { "ring wrapped, new ring a hundred buckets longer, 16384-sample blocks", 2.5, 16384, true },
    };

    constexpr double rate = 48000.0;
    constexpr float shortMs = 200.0f, longMs = 1000.0f;
    const auto oldLength = BbdChip::lengthForDelay (1.5 * shortMs, rate);

    for (const auto& c : cases)
    {
        const auto limit = c.slightlyLarger ? oldLength + 100 : 1 << 24;
        auto grown = std::make_unique<BbdChipBank>();
        auto kept = std::make_unique<BbdChipBank>();

        for (auto* bank : { grown.get(), kept.get() })
        {
            bank->prepare (rate);
            bank->requestDelay (shortMs);
            bank->reserve (rate, 60000.0, limit);
        }

        ASSERT_EQ (grown->getReservedLength(), oldLength) << c.name;

        juce::Random random (17);
        std::vector<std::array<float, BbdChipBank::numChips>> inputs ((size_t) c.block);
        std::vector<float> cutoffs ((size_t) c.block, 9000.0f);

        const auto writeBlock = [&]
        {
            for (auto& sample : inputs)
                for (auto& value : sample)
                    value = random.nextFloat() - 0.5f;

            auto copy = inputs;
            grown->writeInputs (inputs.data(), cutoffs.data(), c.block);
            kept->writeInputs (copy.data(), cutoffs.data(), c.block);
        };

        const auto blocksBefore = (int) std::ceil (c.ringsWritten * oldLength / c.block);

        for (int i = 0; i < blocksBefore; ++i)
            writeBlock();

        grown->requestDelay (longMs);
        ASSERT_TRUE (grown->growBuckets()) << c.name;

        for (int i = 0; i < 10000 && grown->getReservedLength() == oldLength; ++i)
        {
            grown->continueGrowth (c.block);
            writeBlock();
        }

        ASSERT_GT (grown->getReservedLength(), oldLength) << c.name;

        if (c.slightlyLarger)
        {
            EXPECT_EQ (grown->getReservedLength(), limit) << c.name;
        }

        for (int chip = 0; chip < BbdChipBank::numChips; ++chip)
        {
            const auto& after = grown->chip (chip);
            const auto& before = kept->chip (chip);
            const auto ringAfter = after.getBufferLength(), ringBefore = before.getBufferLength();
            int mismatches = 0;

            for (int age = 0; age < ringBefore; ++age)
            {
                const auto at = [age] (const BbdChip& ring, int length)
                {
                    return ring.getBuckets()[(size_t) (((ring.getWriteIndex() - 1 - age) % length + length) % length)];
                };

                mismatches += at (after, ringAfter) != at (before, ringBefore) ? 1 : 0;
            }

            EXPECT_EQ (mismatches, 0) << c.name << ", chip " << chip;
            EXPECT_GE (after.getWrittenSincePrepare(), before.getWrittenSincePrepare()) << c.name;
        }
    }
}

/** An owner that registers its engine and then fails to construct leaves
    no engine of its with the grower, which would otherwise grow freed
    memory on its next round.
*/
TEST (BucketGrowth, AnOwnerThatFailsToConstructLeavesNoEngineWithTheGrower)
{
    struct FailingOwner
    {
        BbdEngine engine;
        juce::SharedResourcePointer<BucketGrower> grower;
        BucketGrower::Registration registration { *grower, engine };

        FailingOwner() { throw std::runtime_error ("construction failed after registering"); }
    };

    juce::SharedResourcePointer<BucketGrower> grower;
    const auto before = grower->getNumEngines();

    for (int i = 0; i < 3; ++i)
        EXPECT_THROW (std::make_unique<FailingOwner>(), std::runtime_error);

    EXPECT_EQ (grower->getNumEngines(), before);
    std::this_thread::sleep_for (std::chrono::milliseconds (4 * BucketGrower::intervalMs));
}

// Memory limits would stop AddressSanitizer, which reserves terabytes of
// address space for itself; Windows limits no process's address space.
#if ! defined (__SANITIZE_ADDRESS__) && ! defined (_WIN32)

namespace
{
    /** Limits the process's address space to what it uses now plus a margin. */
    bool limitAddressSpace (rlim_t margin)
    {
        long pages = 0;

        if (std::FILE* statm = std::fopen ("/proc/self/statm", "r"))
        {
            if (std::fscanf (statm, "%ld", &pages) != 1)
                pages = 0;

            std::fclose (statm);
        }

        rlimit limit {};
        getrlimit (RLIMIT_AS, &limit);
        limit.rlim_cur = (rlim_t) pages * (rlim_t) sysconf (_SC_PAGESIZE) + margin;
        return pages > 0 && setrlimit (RLIMIT_AS, &limit) == 0;
    }

    void liftAddressSpaceLimit()
    {
        rlimit limit {};
        getrlimit (RLIMIT_AS, &limit);
        limit.rlim_cur = limit.rlim_max;
        setrlimit (RLIMIT_AS, &limit);
    }

    /** In a child process: limits the address space below what grown
        buckets need and asks for them. Returns the child's exit code, 0
        when the growing thread's call refused softly and the chips held.
    */
    int growWithRefusedMemory()
    {
        auto engine = std::make_unique<BbdEngine>();
        engine->prepare (hostRate);
        engine->updateFromParameters (test::echoOnlyParameters (0, 0.0f, 1.0f, false));
        engine->reserve (2.0 * hostRate);
        const auto bucketsBefore = engine->getReservedBuckets (false);

        auto longest = test::echoOnlyParameters (0, division (10), 10.0f, true);
        longest.tempo = 20;
        engine->updateFromParameters (longest);

        const auto limited = limitAddressSpace ((rlim_t) 8 << 20);
        const auto offered = engine->growBuckets();

        std::vector<float> left ((size_t) blockSize, 0.25f), right ((size_t) blockSize, 0.25f);
        auto finite = true;

        for (int i = 0; i < 20; ++i)
        {
            engine->process (left.data(), right.data(), blockSize);
            finite = finite && std::isfinite (left[0]) && std::isfinite (right[0]);
        }

        const auto held = engine->getReservedBuckets (false) == bucketsBefore;
        return limited && ! offered && held && finite ? 0 : 1;
    }

    /** In a child process: a shared grower whose thread the system refuses,
        then an engine added once the system has room. Returns 0 when the
        refusal ended nothing and the second engine started the thread.
    */
    int startGrowerWithRefusedThread()
    {
        auto first = std::make_unique<BbdEngine>();
        auto second = std::make_unique<BbdEngine>();
        const auto limited = limitAddressSpace ((rlim_t) 1 << 20);

        juce::SharedResourcePointer<BucketGrower> grower;
        grower->add (*first);
        const auto refused = ! grower->isRunning();

        liftAddressSpaceLimit();
        grower->add (*second);
        const auto started = grower->isRunning();

        grower->remove (*first);
        grower->remove (*second);
        return limited && refused && started ? 0 : 1;
    }
}

/** A system that refuses the grown buckets' memory ends nothing: the chips
    hold the longest delay they have and the echo plays on.
*/
TEST (BucketGrowthDeathTest, RefusedMemoryLeavesTheChipsHoldingWhatTheyHave)
{
    EXPECT_EXIT (std::_Exit (growWithRefusedMemory()), testing::ExitedWithCode (0), "");
}

/** A system that refuses the growing thread ends nothing either, and the
    shared grower is not left empty: the next engine added starts it.
*/
TEST (BucketGrowthDeathTest, AThreadTheSystemRefusesIsStartedWithTheNextEngine)
{
    EXPECT_EXIT (std::_Exit (startGrowerWithRefusedThread()), testing::ExitedWithCode (0), "");
}

#endif

} // namespace ostrel
