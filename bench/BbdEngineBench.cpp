#include "engine/BbdEngine.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/engine/ReferenceChipBank.h"

#include <benchmark/benchmark.h>

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

namespace ostrel
{

namespace
{
    constexpr int blockSize = 512;

    /** Echo through all ten chips with the modulation at full depth and rate,
        fed with noise and full regeneration: the busiest setting. The second
        benchmark argument is the clock trimmer: at 1 the anti-aliasing cutoff
        sits at its ceiling, at 2 it follows the swept clock every sample.
    */
    template <typename Engine>
    void processBlocks (benchmark::State& state)
    {
        const auto rate = (double) state.range (0);
        const auto clockTrimmer = (float) state.range (1);

        auto parameters = test::makeParameters ({ { FXMODE, 0.0f }, { MDEPTH, 1.0f }, { MRATE, 1.0f }, { FBK, 0.8f } });
        test::setReal (parameters, TIMESW, 3.0f);
        test::setReal (parameters, DEXT, clockTrimmer);

        auto engine = std::make_unique<Engine>();
        engine->setRandomSeed (1);
        engine->prepare (rate);
        engine->updateFromParameters (parameters);
        engine->reserve (2.0 * rate);

        juce::Random random (2);
        std::vector<float> noise ((size_t) blockSize);

        for (auto& x : noise)
            x = 0.25f * (random.nextFloat() * 2.0f - 1.0f);

        std::vector<float> left ((size_t) blockSize), right ((size_t) blockSize);

        for (auto _ : state)
        {
            left = noise;
            right = noise;
            engine->process (left.data(), right.data(), blockSize);
            benchmark::DoNotOptimize (left.data());
            benchmark::DoNotOptimize (right.data());
        }

        const auto samples = (double) state.iterations() * blockSize;
        state.counters["rtf"] = benchmark::Counter (samples / rate, benchmark::Counter::kIsRate);
        state.counters["ns_per_sample"] = benchmark::Counter (samples * 1.0e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }

    void rates (benchmark::internal::Benchmark* b)
    {
        for (auto clockTrimmer : { 1, 2 })
            for (auto rate : { 44100, 48000, 96000 })
                b->Args ({ rate, clockTrimmer });

        b->ArgNames ({ "rate", "dext" })->Unit (benchmark::kMicrosecond);
    }
}

/** The product's engine, per 512-sample block; 96 kHz also stands for HQ at 48 kHz. */
BENCHMARK_TEMPLATE (processBlocks, BbdEngine)->Apply (rates);

/** The same network with the straightforward chip banks, for the speed-up. */
BENCHMARK_TEMPLATE (processBlocks, test::ReferenceEngine)->Apply (rates);

} // namespace ostrel
