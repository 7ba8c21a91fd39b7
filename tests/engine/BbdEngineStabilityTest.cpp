#include "engine/BbdEngine.h"
#include "tests/engine/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <cmath>
#include <memory>
#include <string>

namespace ostrel
{

using test::makeParameters;

namespace
{
    // Six seconds of full-scale noise (rather than a minute, to keep the
    // suite quick) are still over a dozen passes through the longest loop;
    // then two of silence for the echoes to ring out.
    constexpr double noiseSeconds = 6.0;
    constexpr double silenceSeconds = 2.0;

    // Full-scale noise gives direct peaks near 3.5; the saturated loop adds
    // wet peaks of about four times that.
    constexpr float outputBound = 32.0f;

    bool isSubnormal (float x)
    {
        return std::fpclassify (x) == FP_SUBNORMAL;
    }
}

class BbdEngineStability : public ::testing::TestWithParam<double>
{
};

/** Every mode and time switch position with regeneration, feedback trim and
    modulation at their maximum and the clock trimmer at both ends: white noise
    at full scale, then silence. The output stays finite and bounded, and no
    subnormal number comes out of the network after the silence.
*/
TEST_P (BbdEngineStability, FullRegenerationNoiseThenSilenceStaysFiniteAndBounded)
{
    const auto rate = GetParam();
    constexpr int blockSize = 512;

    for (auto reverb : { false, true })
    {
        for (int position = 0; position < 4; ++position)
        {
            for (auto clockTrimmer : { 0.1f, 10.0f })
            {
                auto parameters = makeParameters ({ { FXMODE, reverb ? 1.0f : 0.0f }, { FBK, 1.0f }, { FGC, 1.0f },
                                                    { MDEPTH, 1.0f }, { MRATE, 1.0f }, { RLEV, 1.0f }, { DLEV, 1.0f } });
                test::setReal (parameters, TIMESW, (float) position);
                test::setReal (parameters, DEXT, clockTrimmer);

                auto engine = std::make_unique<BbdEngine>();
                engine->setRandomSeed (position);
                engine->prepare (rate);
                engine->updateFromParameters (parameters);

                const auto label = std::string (reverb ? "Reverb" : "Echo") + " position " + std::to_string (position)
                                 + " trimmer " + std::to_string (clockTrimmer) + " at " + std::to_string ((int) rate);

                juce::Random random (position + 10);
                const auto noiseBlocks = (int) (noiseSeconds * rate) / blockSize;
                const auto totalBlocks = noiseBlocks + (int) (silenceSeconds * rate) / blockSize;
                float left[blockSize], right[blockSize];
                auto peak = 0.0f;
                auto finite = true;
                auto subnormals = 0;

                for (int block = 0; block < totalBlocks; ++block)
                {
                    for (int i = 0; i < blockSize; ++i)
                    {
                        left[i] = block < noiseBlocks ? random.nextFloat() * 2.0f - 1.0f : 0.0f;
                        right[i] = block < noiseBlocks ? random.nextFloat() * 2.0f - 1.0f : 0.0f;
                    }

                    engine->process (left, right, blockSize);

                    for (int i = 0; i < blockSize; ++i)
                    {
                        finite = finite && std::isfinite (left[i]) && std::isfinite (right[i]);
                        peak = std::max ({ peak, std::abs (left[i]), std::abs (right[i]) });

                        if (block >= noiseBlocks && (isSubnormal (left[i]) || isSubnormal (right[i])))
                            ++subnormals;
                    }
                }

                EXPECT_TRUE (finite) << label;
                EXPECT_LT (peak, outputBound) << label;
                EXPECT_EQ (subnormals, 0) << label;
                EXPECT_FALSE (isSubnormal (engine->getWetLevel())) << label;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Rates, BbdEngineStability, ::testing::Values (44100.0, 48000.0, 88200.0, 96000.0),
                          [] (const auto& testInfo) { return std::to_string ((int) testInfo.param); });

/** With the wet path muted the output is the direct signal alone, whose
    high-pass would decay into subnormal numbers after the input stops if the
    engine did not flush them.
*/
TEST (BbdEngineDenormals, TheDirectPathFlushesToZeroInSilence)
{
    auto engine = std::make_unique<BbdEngine>();
    engine->prepare (44100.0);
    engine->updateFromParameters (makeParameters ({ { RLEV, 0.0f }, { DLEV, 1.0f }, { MIXMODE, 1.0f } }));

    juce::Random random (8);
    float left[441], right[441];
    auto subnormals = 0;
    auto lastOutput = 1.0f;

    for (int block = 0; block < 1000; ++block)
    {
        for (int i = 0; i < 441; ++i)
            left[i] = right[i] = block < 100 ? random.nextFloat() - 0.5f : 0.0f;

        engine->process (left, right, 441);

        for (int i = 0; i < 441; ++i)
            subnormals += std::fpclassify (left[i]) == FP_SUBNORMAL ? 1 : 0;

        lastOutput = left[440];
    }

    EXPECT_EQ (subnormals, 0);
    EXPECT_EQ (lastOutput, 0.0f);
}

} // namespace ostrel
