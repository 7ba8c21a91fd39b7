#include "tests/host/ProcessRun.h"
#include "tests/host/RenderedWav.h"

#include <gtest/gtest.h>

#include <cmath>

/*  Debian's Audacity applying factory presets through the built LV2 bundle,
    as a user does it (audacity/apply-presets.sh drives the real Audacity on
    a display of its own), against the renderer's offline render of the same
    preset and input through the built VST3. Audacity sets nothing but port
    values and applies an effect far faster than real time without saying so,
    so this shows that the preset reaches the plug-in whole and that long
    echoes are not held short while the buckets grow.
*/
namespace ostrel
{

namespace
{
    struct PresetCase
    {
        const char* hostName;   // as Audacity lists it under Factory Presets
        const char* file;       // below the factory folder
    };

    const PresetCase cases[] {
        { "Echo: Classic 200", "Echo/Classic 200.qvp" },
        { "Lo-Fi: Broken Radio", "Lo-Fi/Broken Radio.qvp" },        // longer buckets than at start
        { "Synced: Quarter Echo", "Synced/Quarter Echo.qvp" },
    };

    /** Four seconds of stereo at 48 kHz: a 50 ms burst of noise after half a
        second and a quieter one at 2.5 seconds, with silence between for the
        echoes. Noise, unlike a tone, lines up with its echo at one lag only.
        The first burst comes after a moment of silence: Audacity renders
        with a new instance, whose levels glide up from nothing over the
        first few milliseconds after it is prepared, and a sound in those
        milliseconds would echo less there than in the renderer's render,
        which plays one silent block before the audio.
    */
    bool writeInput (const juce::File& file)
    {
        constexpr double rate = 48000.0;
        juce::AudioBuffer<float> audio (2, (int) (4.0 * rate));
        audio.clear();

        juce::Random random (42);

        for (const auto& [start, gain] : { std::pair { 0.5, 0.6f }, { 2.5, 0.3f } })
            for (int i = 0; i < (int) (0.05 * rate); ++i)
                for (int channel = 0; channel < 2; ++channel)
                    audio.setSample (channel, (int) (start * rate) + i, gain * (2.0f * random.nextFloat() - 1.0f));

        return test::writeWav (file, audio, rate);
    }
}

TEST (Audacity, AppliesFactoryPresetsAsTheRendererRendersThem)
{
    const juce::TemporaryFile folder;
    ASSERT_TRUE (folder.getFile().createDirectory());
    const auto input = folder.getFile().getChildFile ("input.wav");
    ASSERT_TRUE (writeInput (input));

    juce::StringArray applying { KAVREL_WITH_DISPLAY, KAVREL_APPLY_IN_AUDACITY,
                                 juce::File (KAVREL_LV2_FOLDER).getChildFile ("KavrelTMX40.lv2").getFullPathName(),
                                 KAVREL_TEST_SETTINGS, input.getFullPathName(), folder.getFile().getFullPathName() };

    for (const auto& c : cases)
        applying.add (c.hostName);

    ASSERT_EQ (test::runToEnd (applying, 240000).failure(), juce::String());

    for (size_t i = 0; i < std::size (cases); ++i)
    {
        SCOPED_TRACE (cases[i].hostName);
        const auto reference = folder.getFile().getChildFile ("render-" + juce::String ((int) i + 1) + ".wav");
        ASSERT_EQ (test::runToEnd ({ KAVREL_RENDER_COMMAND, "--plugin", KAVREL_VST3_BUNDLE, "-i", input.getFullPathName(), "-t", "0",
                                     "--preset", juce::File (KAVREL_FACTORY_PRESETS).getChildFile (cases[i].file).getFullPathName(),
                                     "-o", reference.getFullPathName() }, 120000).failure(),
                   juce::String());

        const auto audacityWav = test::readWav (folder.getFile().getChildFile (juce::String ((int) i + 1) + ".wav"));
        const auto referenceWav = test::readWav (reference);
        const auto& applied = audacityWav.audio;
        const auto& rendered = referenceWav.audio;
        ASSERT_GT (rendered.getNumSamples(), 0) << "no render";
        ASSERT_EQ (applied.getNumSamples(), rendered.getNumSamples());
        ASSERT_EQ (applied.getNumChannels(), rendered.getNumChannels());
        ASSERT_EQ (audacityWav.sampleRate, referenceWav.sampleRate);

        // The same echoes at the same time in every 50 ms that holds more
        // than the chips' noise, at the same level in every quarter second.
        // Audacity exports 16 bits with dither, and the presets' random
        // modulation runs differently in each instance, hence the margins
        // and the longer windows for the level.
        const auto rate = referenceWav.sampleRate;
        const auto maxLag = juce::roundToInt (0.002 * rate);
        auto compared = 0;

        for (const auto seconds : { 0.05, 0.25 })
        {
            const auto window = juce::roundToInt (seconds * rate);

            for (int start = 0; start + window <= rendered.getNumSamples(); start += window)
            {
                const auto level = test::rmsDecibels (rendered, start, window);

                if (level < -40.0)
                    continue;

                if (seconds < 0.1)
                {
                    ++compared;
                    EXPECT_LE (std::abs (1000.0 * test::bestLag (rendered, applied, start, window, maxLag) / rate), 0.1) << "at " << start / rate << " s";
                }
                else
                {
                    EXPECT_NEAR (test::rmsDecibels (applied, start, window), level, 0.5) << "at " << start / rate << " s";
                }
            }
        }

        EXPECT_GT (compared, 5) << "the render holds too little sound to compare";
    }
}

} // namespace ostrel
