#include "engine/BbdEngine.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/engine/ReferenceChipBank.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <cstring>
#include <memory>

namespace ostrel
{

using test::makeParameters;

/** The engine shares one anti-aliasing design per bank and skips unchanged
    designs, and runs a window of samples in passes; the reference designs
    every chip's filters on every sample and runs a sample at a time. Both
    must produce the same bits while the modulation sweeps the clocks, the
    jitter kicks them and the cutoff follows (clock trimmer above 1), in
    blocks that end inside a window, with delays shorter than a window (which
    cut windows short), with the engine's portable form and, where the
    processor has it, its AVX2 form.
*/
TEST (BbdEngineReference, EngineMatchesTheStraightforwardFormBitForBit)
{
    struct Case
    {
        const char* name;
        double rate;
        EngineParameters first, second;
        bool delaysShorterThanAWindow;
    };

    auto echoTenChips = makeParameters ({ { FXMODE, 0.0f }, { MDEPTH, 1.0f }, { MRATE, 1.0f }, { FBK, 0.9f } });
    test::setReal (echoTenChips, TIMESW, 3.0f);
    test::setReal (echoTenChips, DEXT, 2.0f);

    auto reverbSynced = makeParameters ({ { FXMODE, 1.0f }, { MDEPTH, 1.0f }, { MRATE, 0.9f }, { SYNC, 1.0f },
                                          { DELTIME, 0.7f }, { FBK, 1.0f }, { DUCK, 0.5f } });
    test::setReal (reverbSynced, TIMESW, 1.0f);
    test::setReal (reverbSynced, DEXT, 1.3f);
    reverbSynced.tempo = 97;

    auto echoShort = echoTenChips;
    test::setReal (echoShort, DEXT, 0.7f);
    test::setReal (echoShort, TIMESW, 0.0f);

    // The shortest synced division at a fast tempo with the fastest clock:
    // every chip delays less than a window.
    auto shortest = makeParameters ({ { FXMODE, 1.0f }, { MDEPTH, 1.0f }, { MRATE, 1.0f }, { SYNC, 1.0f },
                                      { DELTIME, 1.0f }, { FBK, 1.0f } });
    test::setReal (shortest, DEXT, 0.1f);
    shortest.tempo = 300;

    const Case cases[] {
        { "Echo, ten chips, then Reverb synced, 48 kHz", 48000.0, echoTenChips, reverbSynced, false },
        { "Reverb synced, then Echo with a fast clock, 96 kHz", 96000.0, reverbSynced, echoShort, false },
        { "Shortest delays, then Echo, 44.1 kHz", 44100.0, shortest, echoTenChips, true },
    };

    for (const auto& c : cases)
    {
        // Four seconds of noise with a parameter change half way through.
        auto run = [&c] (auto& engine)
        {
            engine.setRandomSeed (1234);
            test::reserveFor (engine, c.rate, { c.first, c.second });
            engine.prepare (c.rate);
            engine.updateFromParameters (c.first);

            juce::Random noise (99);
            const auto total = test::samplesFor (4.0, c.rate);
            std::vector<float> left ((size_t) total), right ((size_t) total);

            for (size_t i = 0; i < left.size(); ++i)
            {
                left[i] = 0.5f * noise.nextFloat() - 0.25f;
                right[i] = 0.5f * noise.nextFloat() - 0.25f;
            }

            // Blocks of sizes a window neither divides nor fits, and of one sample.
            const int blockSizes[] { 480, 37, 1, 131 };
            auto shortestDelaySamples = 1.0e9;

            for (int start = 0, block = 0; start < total; ++block)
            {
                const auto length = std::min (blockSizes[block % 4], total - start);

                if (start >= total / 2 && start - length < total / 2)
                    engine.updateFromParameters (c.second);

                engine.process (left.data() + start, right.data() + start, length);
                start += length;

                for (const auto rightBank : { false, true })
                    shortestDelaySamples = std::min (shortestDelaySamples, engine.getChipDelayMs (rightBank, 0) * c.rate * 0.001);
            }

            EXPECT_EQ (shortestDelaySamples < BbdEngine::windowLength, c.delaysShorterThanAWindow)
                << c.name << ": shortest chip delay " << shortestDelaySamples << " samples";

            left.insert (left.end(), right.begin(), right.end());
            return left;
        };

        auto reference = std::make_unique<test::ReferenceEngine>();
        const auto fromReference = run (*reference);

        for (const auto useAvx2 : { false, true })
        {
            if (useAvx2 && ! BbdEngine::isAvx2Available())
                continue;

            auto engine = std::make_unique<BbdEngine>();
            engine->setAvx2Enabled (useAvx2);
            const auto fromEngine = run (*engine);
            const auto form = useAvx2 ? ", AVX2" : ", portable";

            ASSERT_EQ (fromEngine.size(), fromReference.size()) << c.name << form;

            size_t firstDifference = 0;

            while (firstDifference < fromEngine.size()
                   && std::memcmp (&fromEngine[firstDifference], &fromReference[firstDifference], sizeof (float)) == 0)
                ++firstDifference;

            EXPECT_EQ (firstDifference, fromEngine.size()) << c.name << form << ": first differing sample";

            // The run must actually make sound, or matching bits prove nothing.
            const auto loudest = std::abs (*std::max_element (fromEngine.begin(), fromEngine.end(),
                                                              [] (float a, float b) { return std::abs (a) < std::abs (b); }));
            EXPECT_GT (loudest, 0.1f) << c.name << form;
        }
    }
}

} // namespace ostrel
