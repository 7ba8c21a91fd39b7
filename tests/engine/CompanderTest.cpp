/*
 * Checks the compressor/expander pair and the ducking compressor against fixed expectations. The
 * Compander tests check that silence stays silent, that expanding undoes compressing, that the
 * slope is 2:1 in decibels, and that the output matches ReferenceCompressor bit for bit;
 * ReferenceCompressor solves each sample's implicit gain equation through both quadratic roots,
 * and bitsOf makes that comparison exact. The QX_EasyComp tests build one ducker setting with
 * makeDucker and hold a steady side chain to read its settled gain and its attack and release
 * curves.
 */
#include "engine/Compander.h"
#include "engine/QX_EasyComp.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

namespace ostrel
{

namespace
{
    /** The compressor half in its straightforward form: both roots of the
        quadratic worked out every sample and the valid one picked. The
        product's compressor takes one root where that is provably the same
        value, and must match this bit for bit.
    */
    class ReferenceCompressor
    {
    public:
        explicit ReferenceCompressor (double rate)
        {
            // Per-sample weight of one detector stage, from the tangent of pi/(rate*seconds); at
            // 48000 Hz and 0.005 s, pi/240 ≈ 0.01309 gives b ≈ 0.01309/1.01309 ≈ 0.01292.
            auto coefficient = [rate] (double seconds)
            {
                const auto t = std::tan (3.14159265358979323846 / (rate * seconds));
                return t / (1.0 + t);
            };

            a = coefficient (0.029530971154911708);
            b = coefficient (0.005);
        }

        float compress (float input)
        {
            const auto x = (double) input;
            // Tracing the detector below, its second stage outputs s2 + ((1-a)s1 + a|y| - s2)b = f
            // + k|y| for this sample. The input is the output times that level, x = y(f + k|y|),
            // so y is a root of a quadratic.
            const auto f = ((1.0 - a) * stage1 - stage2) * b + stage2;
            const auto k = a * b;
            // For y ≥ 0 the equation is k y² + f y − x = 0, whose non-negative root is positiveY;
            // for y ≤ 0 it is k y² − f y + x = 0, giving negativeY. The radicands are clamped so
            // that sqrt never sees a negative, and the checks below reject the roots that clamping
            // produced.
            const auto positiveRadicand = f * f + 4.0 * k * x;
            const auto negativeRadicand = f * f - 4.0 * k * x;
            const auto positiveY = (std::sqrt (std::max (positiveRadicand, 0.0)) - f) / (2.0 * k);
            const auto negativeY = (f - std::sqrt (std::max (negativeRadicand, 0.0))) / (2.0 * k);

            // When neither root qualifies, y stays 0; for a not-a-number input every comparison is
            // false, so the output is 0.
            auto y = 0.0;

            if (positiveRadicand >= 0.0 && positiveY >= 0.0)
                y = positiveY;
            else if (negativeRadicand >= 0.0 && negativeY <= 0.0)
                y = negativeY;

            // The two-stage trapezoidal detector; attack and release are equal.
            const auto delta1 = (std::abs (y) - stage1) * a;
            // level1 is this sample's stage output; the state then advances by two deltas, the
            // trapezoidal update, and stage2 follows the same pattern.
            const auto level1 = stage1 + delta1;
            stage1 = level1 + delta1;

            const auto delta2 = (level1 - stage2) * b;
            stage2 = stage2 + delta2 + delta2;
            return (float) y;
        }

    private:
        double a = 0.0, b = 0.0, stage1 = 0.0, stage2 = 0.0;
    };

    // Raw bits make -0.0 differ from 0.0 and let equal not-a-number outputs match, where float
    // equality would miss the first and always fail the second.
    std::uint32_t bitsOf (float x)
    {
        std::uint32_t bits;
        std::memcpy (&bits, &x, sizeof (bits));
        return bits;
    }
}

TEST (Compander, SilenceStaysExactlySilent)
{
    Compander compander;
    compander.prepare (48000.0);

    for (int n = 0; n < 1000; ++n)
    {
        // Exact equality: zero in must give zero out on both sides for the whole run, not merely
        // something small.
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
        // Two separate instances, so each side's detector follows its own stream; the worst error
        // over one second must stay under 1e-5.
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

TEST (Compander, CompressorGivesTheStraightforwardTwoRootFormsBits)
{
    struct Case
    {
        const char* name;
        std::vector<float> signal;
    };

    juce::Random random (8);
    const auto infinity = std::numeric_limits<float>::infinity();

    auto noiseThen = [&random] (float amplitude, int length, std::vector<float> tail)
    {
        std::vector<float> signal;

        for (int n = 0; n < length; ++n)
            signal.push_back (amplitude * (random.nextFloat() * 2.0f - 1.0f));

        signal.insert (signal.end(), tail.begin(), tail.end());
        return signal;
    };

    auto repeated = [] (std::vector<float> pattern, int times)
    {
        std::vector<float> signal;

        for (int i = 0; i < times; ++i)
            signal.insert (signal.end(), pattern.begin(), pattern.end());

        return signal;
    };

    // Two seconds of silence take the detector below 2^-500, where the
    // shortcut no longer holds; tiny values then meet a vanishing level, and
    // values tiny beside a loud level round the radicand back to f².
    auto decayed = noiseThen (0.5f, 4000, std::vector<float> (100000, 0.0f));
    // -1.0e-38 is a subnormal float, and both signed zeros are present, so the rare branches of
    // the shortcut are reached.
    const auto afterDecay = repeated ({ 1.0e-30f, -1.0e-30f, -1.0e-38f, 3.0e-20f, -2.0e-25f, 0.0f, -0.0f }, 200);
    decayed.insert (decayed.end(), afterDecay.begin(), afterDecay.end());

    const Case cases[] {
        { "noise at -6 dB", noiseThen (0.5f, 48000, {}) },
        { "full-scale and beyond", noiseThen (4.0f, 20000, {}) },
        { "tiny values beside a loud level", noiseThen (0.9f, 2000, repeated ({ -1.0e-12f, 1.0e-12f, -1.0e-17f, -0.0f, -3.0e-9f, 0.7f }, 500)) },
        { "silence decaying to nothing, then tiny values", decayed },
        { "not-a-number and infinities", noiseThen (0.3f, 1000, { std::numeric_limits<float>::quiet_NaN(), 0.2f, -0.2f, infinity, 0.1f, -infinity, -0.1f }) },
    };

    // Every case runs at three rates, since the coefficients, and with them the rounding, depend
    // on the rate.
    for (const auto rate : { 44100.0, 48000.0, 96000.0 })
    {
        for (const auto& c : cases)
        {
            Compander compander;
            compander.prepare (rate);
            ReferenceCompressor reference (rate);

            // ASSERT stops at the first mismatch and reports its rate and sample index.
            for (size_t n = 0; n < c.signal.size(); ++n)
                ASSERT_EQ (bitsOf (compander.compress (c.signal[n])), bitsOf (reference.compress (c.signal[n])))
                    << c.name << " at " << rate << " Hz, sample " << n;
        }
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
            // 0.1309 rad per sample is about 1 kHz at 48 kHz; the peak is taken only in the second
            // second, after the detector has settled.
            const auto y = compander.compress (amplitude * std::sin (0.1309f * (float) n));

            if (n > 48000)
                peak = std::max (peak, std::abs (y));
        }

        return peak;
    };

    // Amplitudes 1.0 and 0.01 are 40 dB apart; a 2:1 slope leaves 20 dB, within 0.5 dB.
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

    // Expected gains include the ducker's 1 dB makeup. At the threshold a quadratic knee gives
    // (1/2 − 1)(1.5 dB)²/(2·3 dB) = −0.1875 dB.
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

        // 96000 samples, two seconds at 48 kHz, let the gain settle; out keeps only the last
        // sample.
        for (int n = 0; n < 96000; ++n)
            out = ducker.processSidechained (c.sideChain, 1.0f);

        EXPECT_NEAR (20.0f * std::log10 (out), c.expectedGainDb, 0.01f) << c.name;
        // The gain reduction is reported without the makeup, so it equals 1 dB minus the output
        // gain.
        EXPECT_NEAR (ducker.getGainReduction(), 1.0f - c.expectedGainDb, 0.01f) << c.name;
    }
}

TEST (QX_EasyComp, AttacksInMillisecondsAndReleasesWithTheReleaseTime)
{
    auto ducker = makeDucker (48000.0);

    // 288 samples are 6 ms at 48 kHz, so the reduction should reach 1 − e⁻¹ of its 20 dB, about
    // 12.6 dB.
    for (int n = 0; n < 288; ++n)    // one attack time constant
        ducker.processSidechained (0.1f, 1.0f);

    EXPECT_NEAR (ducker.getGainReduction(), 20.0f * (1.0f - std::exp (-1.0f)), 0.1f);

    for (int n = 0; n < 96000; ++n)
        ducker.processSidechained (0.1f, 1.0f);

    // 9600 samples are 200 ms; from a settled 20 dB the reduction should fall to 20·e⁻¹, about 7.4
    // dB.
    for (int n = 0; n < 9600; ++n)    // one release time constant
        ducker.processSidechained (0.0f, 1.0f);

    EXPECT_NEAR (ducker.getGainReduction(), 20.0f * std::exp (-1.0f), 0.1f);
}

} // namespace ostrel
