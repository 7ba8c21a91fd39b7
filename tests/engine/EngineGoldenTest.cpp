#include "engine/SignalChain.h"
#include "tests/engine/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>

namespace ostrel
{

using test::makeParameters;

namespace
{
    /** The golden hashes live in tests/engine/golden/EngineOutputHashes.txt,
        one "name hash" line per case. Running the test with
        KAVREL_REGENERATE_GOLDEN=1 rewrites that file from the current engine;
        do that only for a deliberate change of the sound, and say so in the
        commit. The hashes hold for one processor family against the same C
        maths library (tanh, sqrt, pow and log10 come from it), so 64-bit ARM
        builds, whose C library rounds the float tanh differently now and
        then, keep a file of their own (regenerate it under qemu-aarch64), and
        so do Windows builds, whose MinGW-w64 maths library rounds tanh, pow
        and log10 differently from the GNU C library (regenerate it under
        Wine).
    */
    juce::File goldenFile()
    {
       #if defined (__aarch64__)
        return juce::File (KAVREL_GOLDEN_DIR).getChildFile ("EngineOutputHashes-aarch64.txt");
       #elif defined (_WIN32)
        return juce::File (KAVREL_GOLDEN_DIR).getChildFile ("EngineOutputHashes-windows.txt");
       #else
        return juce::File (KAVREL_GOLDEN_DIR).getChildFile ("EngineOutputHashes.txt");
       #endif
    }

    bool regenerating()
    {
        const auto* flag = std::getenv ("KAVREL_REGENERATE_GOLDEN");
        return flag != nullptr && std::strcmp (flag, "1") == 0;
    }

    /** 64-bit FNV-1a over the bytes of the samples. */
    std::uint64_t fnv1a (std::uint64_t hash, const float* samples, int numSamples)
    {
        const auto* bytes = reinterpret_cast<const unsigned char*> (samples);

        for (size_t i = 0; i < (size_t) numSamples * sizeof (float); ++i)
        {
            hash ^= bytes[i];
            hash *= 0x100000001b3ull;
        }

        return hash;
    }

    struct GoldenCase
    {
        std::string name;
        double rate;
        bool highQuality;
        EngineParameters first, second;
    };

    EngineParameters withPosition (EngineParameters p, int position)
    {
        test::setReal (p, TIMESW, (float) position);
        return p;
    }

    std::vector<GoldenCase> goldenCases()
    {
        std::vector<GoldenCase> cases;

        // Every mode and time switch position, modulation at full depth and
        // rate, regeneration high; half way through the switch moves on, so
        // the crossfades are covered too.
        for (auto reverb : { false, true })
        {
            auto p = makeParameters ({ { FXMODE, reverb ? 1.0f : 0.0f }, { MDEPTH, 1.0f }, { MRATE, 1.0f },
                                       { FBK, 0.85f }, { MIX, 0.7f } });
            test::setReal (p, DEXT, 2.0f);

            for (int position = 0; position < 4; ++position)
                cases.push_back ({ std::string (reverb ? "reverb" : "echo") + "-position" + std::to_string (position),
                                   48000.0, false, withPosition (p, position), withPosition (p, (position + 1) % 4) });
        }

        // Tempo sync of delay and LFO, with ducking and the feedback trim.
        auto synced = makeParameters ({ { FXMODE, 0.0f }, { SYNC, 1.0f }, { DELTIME, 0.7f }, { MRATE, 0.9f },
                                        { MDEPTH, 0.8f }, { FBK, 0.9f }, { DUCK, 0.5f }, { FGC, 0.8f }, { TONE, 0.3f } });
        synced.tempo = 97;
        cases.push_back ({ "echo-synced-ducked", 44100.0, false, withPosition (synced, 2), withPosition (synced, 3) });

        auto reverbSynced = synced;
        reverbSynced.normalised[FXMODE] = 1.0f;
        reverbSynced.real[FXMODE] = 1.0f;
        reverbSynced.timeSignatureNumerator = 6;
        reverbSynced.timeSignatureDenominator = 8;
        cases.push_back ({ "reverb-synced-ducked-96k", 96000.0, false, withPosition (reverbSynced, 1), withPosition (reverbSynced, 0) });

        // HQ: the oversampled block frame, mix mode and a short clock.
        auto highQuality = makeParameters ({ { FXMODE, 0.0f }, { MDEPTH, 1.0f }, { MRATE, 1.0f }, { FBK, 0.7f },
                                             { MIX, 0.5f }, { MIXMODE, 1.0f }, { DUCK, 0.3f } });
        test::setReal (highQuality, DEXT, 0.7f);
        cases.push_back ({ "echo-hq", 48000.0, true, withPosition (highQuality, 3), withPosition (highQuality, 1) });

        auto reverbHighQuality = highQuality;
        reverbHighQuality.normalised[FXMODE] = 1.0f;
        reverbHighQuality.real[FXMODE] = 1.0f;
        cases.push_back ({ "reverb-hq", 48000.0, true, withPosition (reverbHighQuality, 2), withPosition (reverbHighQuality, 3) });

        return cases;
    }

    /** Three seconds of the whole block frame: noise bursts (stereo, 250 ms
        of every second) and silence between them for the echoes, in
        512-sample blocks, with the seeded modulation and jitter running.
    */
    std::uint64_t renderHash (const GoldenCase& c, float& loudest)
    {
        constexpr int blockSize = 512;

        auto chain = std::make_unique<SignalChain>();
        chain->getEngine().setRandomSeed (4321);

        // The buckets are sized for the settings at hand, as a host's prepare does.
        chain->updateFromParameters (c.first);
        chain->reserve (c.rate, blockSize);
        chain->setHighQuality (c.highQuality);
        chain->prepareEngine();
        chain->updateFromParameters (c.first);

        juce::Random noise (77);
        juce::AudioBuffer<float> buffer (2, blockSize);
        const auto total = test::samplesFor (3.0, c.rate);
        const auto burstLength = test::samplesFor (0.25, c.rate);
        const auto period = test::samplesFor (1.0, c.rate);

        std::uint64_t hash = 0xcbf29ce484222325ull;
        loudest = 0.0f;

        for (int start = 0; start < total; start += blockSize)
        {
            if (start >= total / 2 && start - blockSize < total / 2)
                chain->updateFromParameters (c.second);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (ch, i, (start + i) % period < burstLength ? 0.6f * noise.nextFloat() - 0.3f : 0.0f);

            chain->process (buffer, 2);

            for (int ch = 0; ch < 2; ++ch)
            {
                hash = fnv1a (hash, buffer.getReadPointer (ch), blockSize);
                loudest = std::max (loudest, buffer.getMagnitude (ch, 0, blockSize));
            }
        }

        return hash;
    }

    std::map<std::string, std::string> readGolden()
    {
        std::map<std::string, std::string> hashes;
        juce::StringArray lines;
        lines.addLines (goldenFile().loadFileAsString());

        for (const auto& line : lines)
            if (line.trim().isNotEmpty() && ! line.startsWith ("#"))
                hashes[line.upToFirstOccurrenceOf (" ", false, false).toStdString()] = line.fromFirstOccurrenceOf (" ", false, false).trim().toStdString();

        return hashes;
    }
}

/** Every optimisation of the engine and the block frame must leave the sound
    untouched: the exact output bits of each case are compared, by hash,
    against the ones recorded before the optimisation.
*/
TEST (EngineGolden, OutputBitsMatchTheRecordedGoldenHashes)
{
    const auto golden = readGolden();
    juce::String regenerated ("# Hashes of the engine's output bits; regenerate with KAVREL_REGENERATE_GOLDEN=1\n");

    for (const auto& c : goldenCases())
    {
        float loudest = 0.0f;
        const auto hash = juce::String::toHexString ((juce::int64) renderHash (c, loudest)).paddedLeft ('0', 16).toStdString();

        // A silent run would make matching hashes meaningless.
        EXPECT_GT (loudest, 0.1f) << c.name;

        regenerated << c.name << " " << hash << "\n";

        if (! regenerating())
        {
            const auto found = golden.find (c.name);
            ASSERT_NE (found, golden.end()) << c.name << " has no golden hash; regenerate with KAVREL_REGENERATE_GOLDEN=1";
            EXPECT_EQ (found->second, hash) << c.name << ": the output bits changed";
        }
    }

    if (regenerating())
    {
        ASSERT_TRUE (goldenFile().replaceWithText (regenerated)) << goldenFile().getFullPathName();
    }
}

} // namespace ostrel
