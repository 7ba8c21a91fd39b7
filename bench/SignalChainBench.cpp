#include "engine/SignalChain.h"
#include "tests/engine/EngineTestSupport.h"

#include <benchmark/benchmark.h>

namespace ostrel
{

namespace
{
    constexpr int blockSize = 512;

    /** What one plug-in instance costs the host: the whole block frame (gains,
        oversampling when HQ is on, the dry path and crossfades) around the
        wet network, in stereo 512-sample blocks with the modulation at full
        depth and rate.
    */
    void processFrame (benchmark::State& state)
    {
        const auto rate = (double) state.range (0);
        const auto highQuality = state.range (1) != 0;

        auto parameters = test::makeParameters ({ { MDEPTH, 1.0f }, { MRATE, 1.0f }, { FBK, 0.7f }, { MIX, 0.5f } });
        test::setReal (parameters, TIMESW, 3.0f);

        auto chain = std::make_unique<SignalChain>();
        chain->getEngine().setRandomSeed (1);
        chain->reserve (rate, blockSize);
        chain->setHighQuality (highQuality);
        chain->prepareEngine();
        chain->updateFromParameters (parameters);

        juce::AudioBuffer<float> input (2, blockSize), buffer (2, blockSize);
        juce::Random random (3);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                input.setSample (c, i, 0.25f * (random.nextFloat() * 2.0f - 1.0f));

        for (auto _ : state)
        {
            buffer.makeCopyOf (input, true);
            chain->process (buffer, 2);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }

        const auto samples = (double) state.iterations() * blockSize;
        state.counters["rtf"] = benchmark::Counter (samples / rate, benchmark::Counter::kIsRate);
        state.counters["ns_per_sample"] = benchmark::Counter (samples * 1.0e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }
}

BENCHMARK (processFrame)
    ->ArgNames ({ "rate", "hq" })
    ->Args ({ 44100, 0 })->Args ({ 48000, 0 })->Args ({ 96000, 0 })
    ->Args ({ 44100, 1 })->Args ({ 48000, 1 })->Args ({ 96000, 1 })
    ->Unit (benchmark::kMicrosecond);

} // namespace ostrel
