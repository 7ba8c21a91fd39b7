#include "engine/Compander.h"
#include "engine/QX_EasyComp.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <cmath>
#include <functional>

namespace ostrel
{

TEST (Compander, SilenceStaysExactlySilent)
{
    Compander compander;
    compander.prepare (48000.0);

    for (int n = 0; n < 1000; ++n)
    {
        ASSERT_EQ (compander.compress (0.0f), 0.0f);
        ASSERT_EQ (compander.expand (0.0f), 0.0f);
    }
}

TEST (Compander, ExpandingWhatWasCompressedGivesTheInputBack)
{
    struct Case
    {
        const char* name;
        std::function<float (int)> signal;
    };

    juce::Random random (21);

    const Case cases[] {
        { "sine at -6 dB", [] (int n) { return 0.5f * std::sin (0.0575f * (float) n); } },
        { "quiet noise", [&random] (int) { return 0.01f * (random.nextFloat() * 2.0f - 1.0f); } },
        { "bursts", [] (int n) { return ((n / 4000) % 2 == 0 ? 0.9f : 0.003f) * std::sin (0.21f * (float) n); } },
    };

    for (const auto& c : cases)
    {
        Compander compressorSide, expanderSide;
        compressorSide.prepare (44100.0);
        expanderSide.prepare (44100.0);

        auto worst = 0.0f;

        for (int n = 0; n < 44100; ++n)
        {
            const auto x = c.signal (n);
            const auto y = expanderSide.expand (compressorSide.compress (x));
            worst = std::max (worst, std::abs (y - x));
        }

        EXPECT_LT (worst, 1.0e-5f) << c.name;
    }
}

TEST (Compander, CompressesTwoToOneInDecibels)
{
    // 40 dB between two steady sines come out as 20 dB.
    auto compressedPeak = [] (float amplitude)
    {
        Compander compander;
        compander.prepare (48000.0);
        auto peak = 0.0f;

        for (int n = 0; n < 96000; ++n)
        {
            const auto y = compander.compress (amplitude * std::sin (0.1309f * (float) n));

            if (n > 48000)
                peak = std::max (peak, std::abs (y));
        }

        return peak;
    };

    EXPECT_NEAR (20.0f * std::log10 (compressedPeak (1.0f) / compressedPeak (0.01f)), 20.0f, 0.5f);
}

namespace
{
    /** The engine's ducking compressor at DUCK 100%: threshold -60 dB. */
    QX_EasyComp makeDucker (double rate)
    {
        QX_EasyComp ducker;
        ducker.setRatio (2.0f);
        ducker.setKnee (3.0f);
        ducker.setAttack (6.0f);
        ducker.setRelease (200.0f);
        ducker.setThreshold (-60.0f);
        ducker.prepare (rate);
        return ducker;
    }
}

TEST (QX_EasyComp, GainFromASteadySideChain)
{
    struct Case
    {
        const char* name;
        float sideChain;
        float expectedGainDb;
    };

    const Case cases[] {
        { "-20 dB: 40 dB over, 20 dB reduction, 1 dB makeup", 0.1f, 1.0f - 20.0f },
        { "+20 dB: the reduction stops at 30 dB", 10.0f, 1.0f - 30.0f },
        { "at the threshold: half way into the 3 dB knee", 0.001f, 1.0f - 0.1875f },
        { "silent side chain: the makeup alone", 0.0f, 1.0f },
    };

    for (const auto& c : cases)
    {
        auto ducker = makeDucker (48000.0);
        auto out = 0.0f;

        for (int n = 0; n < 96000; ++n)
            out = ducker.processSidechained (c.sideChain, 1.0f);

        EXPECT_NEAR (20.0f * std::log10 (out), c.expectedGainDb, 0.01f) << c.name;
        EXPECT_NEAR (ducker.getGainReduction(), 1.0f - c.expectedGainDb, 0.01f) << c.name;
    }
}

TEST (QX_EasyComp, AttacksInMillisecondsAndReleasesWithTheReleaseTime)
{
    auto ducker = makeDucker (48000.0);

    for (int n = 0; n < 288; ++n)    // one attack time constant
        ducker.processSidechained (0.1f, 1.0f);

    EXPECT_NEAR (ducker.getGainReduction(), 20.0f * (1.0f - std::exp (-1.0f)), 0.1f);

    for (int n = 0; n < 96000; ++n)
        ducker.processSidechained (0.1f, 1.0f);

    for (int n = 0; n < 9600; ++n)    // one release time constant
        ducker.processSidechained (0.0f, 1.0f);

    EXPECT_NEAR (ducker.getGainReduction(), 20.0f * std::exp (-1.0f), 0.1f);
}

} // namespace ostrel
