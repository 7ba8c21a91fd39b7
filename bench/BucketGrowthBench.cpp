#include "engine/BbdEngine.h"
#include "engine/BucketGrower.h"
#include "tests/engine/EngineTestSupport.h"

#include <benchmark/benchmark.h>

#include <juce_core/juce_core.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace ostrel
{

namespace
{
    constexpr int blockSize = 512;

    /** How long the chips hold their longest delay after a setting outgrows
        their buckets: from the change to the block that runs on the grown
        buckets, with blocks of 48 kHz audio paced in real time, as a host's
        audio thread plays them, and the growing thread every instance shares.
        Case 0 turns the clock trimmer from 1 to 10 at the longest free delay;
        case 1 drops the tempo from 120 to 20 bpm under a synced whole note,
        which copies about a second of echo history.
    */
    void growBuckets (benchmark::State& state)
    {
        constexpr double rate = 48000.0;
        const auto blockDuration = std::chrono::duration<double> (blockSize / rate);
        const auto tempoCase = state.range (0) == 1;

        auto before = test::echoOnlyParameters (0, tempoCase ? 0.5f / 16.0f : 0.0f, 1.0f, tempoCase);
        before.tempo = 120;
        auto after = before;

        if (tempoCase)
            after.tempo = 20;
        else
            test::setReal (after, DEXT, 10.0f);

        juce::SharedResourcePointer<BucketGrower> grower;
        std::vector<float> left ((size_t) blockSize), right ((size_t) blockSize);

        for (auto _ : state)
        {
            auto engine = std::make_unique<BbdEngine>();
            engine->prepare (rate);
            engine->updateFromParameters (before);
            engine->reserve (2.0 * rate);
            grower->add (*engine);

            const auto bucketsBefore = engine->getReservedBuckets (false);
            auto next = std::chrono::steady_clock::now();
            std::chrono::steady_clock::time_point changed;

            for (int block = 0; block < 2000; ++block)
            {
                if (block == 100)
                {
                    engine->updateFromParameters (after);
                    changed = std::chrono::steady_clock::now();
                }

                engine->process (left.data(), right.data(), blockSize);

                if (engine->getReservedBuckets (false) != bucketsBefore)
                    break;

                next += std::chrono::duration_cast<std::chrono::steady_clock::duration> (blockDuration);
                std::this_thread::sleep_until (next);
            }

            state.SetIterationTime (std::chrono::duration<double> (std::chrono::steady_clock::now() - changed).count());
            grower->remove (*engine);
        }
    }

    /** The time each block takes, in microseconds: the longest and the
        99.9th percentile.
    */
    struct BlockTimes
    {
        std::vector<double> times;

        double longest() const          { return times.empty() ? 0.0 : *std::max_element (times.begin(), times.end()); }

        double percentile (double fraction) const
        {
            if (times.empty())
                return 0.0;

            auto sorted = times;
            const auto index = std::min (sorted.size() - 1, (size_t) (fraction * (double) sorted.size()));
            std::nth_element (sorted.begin(), sorted.begin() + (std::ptrdiff_t) index, sorted.end());
            return sorted[index];
        }
    };

    /** What a block costs while the buckets grow, beside an ordinary block:
        instances playing a synced whole note at 120 bpm in blocks of the
        given length, paced in real time at 48 kHz as one host audio thread
        plays its tracks, when the tempo drops to 20 bpm and every instance
        grows its buckets together and copies its echo history a stretch per
        block. Reports the longest and the 99.9th-percentile block of one
        instance, before the change (ordinary) and from the change to the
        last switch (growing), in microseconds, and the block's real-time
        period beside them.
    */
    void blockTimesWhileGrowing (benchmark::State& state)
    {
        constexpr double rate = 48000.0;
        const auto length = (int) state.range (0);
        const auto numInstances = (int) state.range (1);
        const auto period = std::chrono::duration<double> (length / rate);
        const auto ordinaryBlocks = (int) (2.0 * rate / length);

        auto before = test::echoOnlyParameters (0, 0.5f / 16.0f, 1.0f, true);
        before.tempo = 120;
        auto after = before;
        after.tempo = 20;

        juce::SharedResourcePointer<BucketGrower> grower;
        std::vector<float> left ((size_t) length), right ((size_t) length);
        BlockTimes ordinary, growing;
        juce::Random noise (3);

        for (auto _ : state)
        {
            std::vector<std::unique_ptr<BbdEngine>> engines;
            std::vector<std::pair<int, int>> bucketsBefore;

            for (int i = 0; i < numInstances; ++i)
            {
                auto engine = std::make_unique<BbdEngine>();
                engine->prepare (rate);
                engine->updateFromParameters (before);
                engine->reserve (2.0 * rate);
                grower->add (*engine);
                bucketsBefore.emplace_back (engine->getReservedBuckets (false), engine->getReservedBuckets (true));
                engines.push_back (std::move (engine));
            }

            auto next = std::chrono::steady_clock::now();
            auto grown = false;

            for (int block = 0; ! grown && block < ordinaryBlocks + (int) (20.0 * rate / length); ++block)
            {
                const auto changing = block >= ordinaryBlocks;
                grown = changing;

                for (size_t i = 0; i < engines.size(); ++i)
                {
                    auto& engine = *engines[i];

                    if (block == ordinaryBlocks)
                        engine.updateFromParameters (after);

                    for (size_t n = 0; n < left.size(); ++n)
                        left[n] = right[n] = 0.1f * (noise.nextFloat() - 0.5f);

                    const auto start = std::chrono::steady_clock::now();
                    engine.process (left.data(), right.data(), length);
                    const auto micros = std::chrono::duration<double, std::micro> (std::chrono::steady_clock::now() - start).count();
                    benchmark::DoNotOptimize (left.data());

                    // The first quarter second lets the caches settle.
                    if (block >= ordinaryBlocks / 8)
                        (changing ? growing : ordinary).times.push_back (micros);

                    grown = grown && engine.getReservedBuckets (false) != bucketsBefore[i].first
                                  && engine.getReservedBuckets (true) != bucketsBefore[i].second;
                }

                next += std::chrono::duration_cast<std::chrono::steady_clock::duration> (period);
                std::this_thread::sleep_until (next);
            }

            for (auto& engine : engines)
                grower->remove (*engine);
        }

        state.counters["ordinary_max_us"] = ordinary.longest();
        state.counters["ordinary_p999_us"] = ordinary.percentile (0.999);
        state.counters["growing_max_us"] = growing.longest();
        state.counters["growing_p999_us"] = growing.percentile (0.999);
        state.counters["growing_blocks"] = (double) growing.times.size() / (double) std::max<juce::int64> (1, state.iterations());
        state.counters["period_us"] = period.count() * 1.0e6;
    }
}

/** A grow while audio plays, from the change to the grown buckets. */
BENCHMARK (growBuckets)->Arg (0)->Arg (1)->ArgName ("case")->UseManualTime()->Iterations (10)->Unit (benchmark::kMillisecond);

/** Block times while the buckets grow, beside ordinary blocks: block length
    and how many instances grow together.
*/
BENCHMARK (blockTimesWhileGrowing)
    ->ArgsProduct ({ { 32, 64, 512 }, { 1, 4 } })
    ->ArgNames ({ "block", "instances" })
    ->Iterations (5)
    ->Unit (benchmark::kMillisecond);

} // namespace ostrel
