#include "tests/common/TemporaryHome.h"
#include "tests/host/ProcessRun.h"
#include "tests/host/RenderedWav.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cstring>

namespace ostrel
{

namespace
{
    enum class Bundle { built, installed };

    /** Runs the renderer on the built bundle, or on the one it finds
        installed. Paths are native: a Windows program takes no Linux path.
    */
    test::ProcessResult render (juce::StringArray arguments, Bundle bundle = Bundle::built)
    {
        arguments.insert (0, juce::File (KAVREL_RENDER_COMMAND).getFullPathName());

        if (bundle == Bundle::built)
            arguments.addArray ({ "--plugin", juce::File (KAVREL_VST3_BUNDLE).getFullPathName() });

        return test::runToEnd (arguments, 60000);
    }

    float toneSample (int i)
    {
        return 0.5f * std::sin (0.05f * (float) i);
    }

    /** A 0.1 s mono sine at 48 kHz. */
    bool writeTone (const juce::File& file)
    {
        juce::AudioBuffer<float> tone (1, 4800);

        for (int i = 0; i < 4800; ++i)
            tone.setSample (0, i, toneSample (i));

        return test::writeWav (file, tone, 48000.0);
    }

    /** The largest difference between the rendered channels and the tone. */
    float distanceFromTone (const test::Wav& wav)
    {
        float distance = 0.0f;

        for (int c = 0; c < wav.audio.getNumChannels(); ++c)
            for (int i = 0; i < 4800; ++i)
                distance = juce::jmax (distance, std::abs (wav.audio.getSample (c, i) - toneSample (i)));

        return distance;
    }
}

TEST (RenderCommand, RendersTheDemoThroughTheVst3)
{
    juce::TemporaryFile output (".wav");
    const auto result = render ({ "-o", output.getFile().getFullPathName(), "-r", "44100", "-b", "333", "-t", "1",
                                  "--set", "FBK=0.6", "--text", "IGAIN=-6 dB", "--set", "HQ=1" });

    ASSERT_EQ (result.exitCode, 0) << result.output;
    EXPECT_TRUE (result.output.contains ("peak")) << result.output;
    EXPECT_TRUE (result.output.contains ("real-time factor")) << result.output;

    const auto wav = test::readWav (output.getFile());
    EXPECT_EQ (wav.sampleRate, 44100.0);
    EXPECT_EQ (wav.numChannels, 2);
    EXPECT_EQ (wav.audio.getNumSamples(), (int) (6.0 * 44100.0) + 44100) << "demo plus a one-second tail";
    EXPECT_GT (wav.audio.getMagnitude (0, wav.audio.getNumSamples()), 0.05f);
}

/** Without --plugin the renderer takes the bundle from where hosts find it:
    on Windows the common VST3 folder, else the user's own; on Linux the
    user's. Without one there, it names the place it looked in.
*/
TEST (RenderCommand, FindsTheInstalledBundleWithoutBeingTold)
{
    juce::TemporaryFile output (".wav");
    const juce::StringArray arguments { "-o", output.getFile().getFullPathName(), "-t", "0.2" };

   #if JUCE_WINDOWS
    const auto common = juce::File (juce::SystemStats::getEnvironmentVariable ("COMMONPROGRAMFILES", {}))
                            .getChildFile ("VST3\\KavrelTMX40.vst3");
    const auto own = juce::File::getSpecialLocation (juce::File::windowsLocalAppData)
                         .getChildFile ("Programs\\Common\\VST3\\KavrelTMX40.vst3");
    const juce::File places[] { common, own };
   #else
    const test::TemporaryHome home;
    const auto common = home.getFolder().getChildFile (".vst3/KavrelTMX40.vst3");
    const juce::File places[] { common };
   #endif

    const auto missing = render (arguments, Bundle::installed);
    EXPECT_NE (missing.exitCode, 0);
    EXPECT_TRUE (missing.output.contains ("plug-in not found: " + common.getFullPathName())) << missing.output;

    for (const auto& place : places)
    {
        ASSERT_TRUE (place.getParentDirectory().createDirectory());
        ASSERT_TRUE (juce::File (KAVREL_VST3_BUNDLE).copyDirectoryTo (place));
        const auto result = render (arguments, Bundle::installed);
        EXPECT_TRUE (place.deleteRecursively());
        EXPECT_EQ (result.exitCode, 0) << place.getFullPathName() << ": " << result.output;
    }
}

TEST (RenderCommand, ProcessesAnInputFile)
{
    juce::TemporaryFile input (".wav"), output (".wav");
    ASSERT_TRUE (writeTone (input.getFile()));

    const auto result = render ({ "-i", input.getFile().getFullPathName(), "-o", output.getFile().getFullPathName(),
                                  "-t", "0.5", "--set", "POWER=0" });
    ASSERT_EQ (result.exitCode, 0) << result.output;

    const auto wav = test::readWav (output.getFile());
    EXPECT_EQ (wav.sampleRate, 48000.0);
    ASSERT_EQ (wav.audio.getNumSamples(), 4800 + 24000);

    // With power off the input comes through unchanged on both channels.
    for (int i = 100; i < 4800; i += 37)
    {
        EXPECT_NEAR (wav.audio.getSample (0, i), toneSample (i), 1.0e-4f);
        EXPECT_NEAR (wav.audio.getSample (1, i), toneSample (i), 1.0e-4f);
    }
}

TEST (RenderCommand, StartsFromAPresetFileThatSettingsThenChange)
{
    juce::TemporaryFile input (".wav"), output (".wav"), preset (".qvp");
    ASSERT_TRUE (writeTone (input.getFile()));

    // A preset that switches the effect out: the tone passes unchanged.
    juce::XmlElement xml ("KavrelTMX40_Preset");
    xml.setAttribute ("presetName", "Bypassed");
    xml.setAttribute ("Power", 0.0);
    ASSERT_TRUE (xml.writeTo (preset.getFile()));

    struct Case { juce::StringArray extra; bool passesUnchanged; };

    const Case cases[] {
        { {}, true },
        { { "--set", "POWER=1" }, false },
    };

    for (const auto& c : cases)
    {
        auto arguments = juce::StringArray { "-i", input.getFile().getFullPathName(), "-o", output.getFile().getFullPathName(),
                                             "-t", "0.5", "--preset", preset.getFile().getFullPathName() };
        arguments.addArray (c.extra);
        const auto result = render (arguments);
        ASSERT_EQ (result.exitCode, 0) << result.output;

        const auto distance = distanceFromTone (test::readWav (output.getFile()));

        if (c.passesUnchanged)
            EXPECT_LT (distance, 1.0e-4f) << arguments.joinIntoString (" ");
        else
            EXPECT_GT (distance, 0.01f) << arguments.joinIntoString (" ");
    }
}

/** Two renders with the same seed are the same bits, from the first sample:
    the plug-in's noise, clock jitter and modulation follow the seed, and the
    echoes that need grown buckets (a synced quarter note, the clock
    trimmer high) are never held short for a while that depends on the
    machine. Without a seed, or with another, the noise differs.
*/
TEST (RenderCommand, RendersWithTheSameSeedAreTheSameBits)
{
    const auto factory = juce::File (KAVREL_FACTORY_PRESETS);

    for (const auto* preset : { "Synced/Quarter Echo.qvp", "Lo-Fi/Broken Radio.qvp" })
    {
        const auto renderWith = [&] (juce::StringArray seed)
        {
            juce::TemporaryFile output (".wav");
            auto arguments = juce::StringArray { "-o", output.getFile().getFullPathName(), "-t", "2",
                                                 "--preset", factory.getChildFile (preset).getFullPathName() };
            arguments.addArray (seed);
            const auto result = render (arguments);
            EXPECT_EQ (result.exitCode, 0) << result.output;
            return test::readWav (output.getFile()).audio;
        };

        const auto differs = [] (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
        {
            if (a.getNumSamples() != b.getNumSamples() || a.getNumChannels() != b.getNumChannels())
                return true;

            for (int c = 0; c < a.getNumChannels(); ++c)
                if (std::memcmp (a.getReadPointer (c), b.getReadPointer (c), (size_t) a.getNumSamples() * sizeof (float)) != 0)
                    return true;

            return false;
        };

        const auto first = renderWith ({ "--seed", "7" });
        ASSERT_GT (first.getNumSamples(), 0) << preset;
        EXPECT_FALSE (differs (first, renderWith ({ "--seed", "7" }))) << preset;
        EXPECT_TRUE (differs (first, renderWith ({ "--seed", "8" }))) << preset;
        EXPECT_TRUE (differs (renderWith ({}), renderWith ({}))) << preset << ": without a seed the noise is random";
    }
}

// Windows keeps the product's folders where no variable moves them, so there
// the renderer uses the machine's own (the README says so).
#if ! JUCE_WINDOWS
TEST (RenderCommand, LeavesTheUsersFoldersAlone)
{
    // A user's home with nothing of the product in it yet: a render must not
    // make settings, install presets or store news there.
    test::TemporaryHome home (test::TemporaryHome::Contents::nothing);
    juce::TemporaryFile output (".wav");
    const auto result = render ({ "-o", output.getFile().getFullPathName(), "-t", "0.2" });
    ASSERT_EQ (result.exitCode, 0) << result.output;

    EXPECT_EQ (home.getFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 0)
        << home.getFolder().findChildFiles (juce::File::findFilesAndDirectories, true).size() << " entries appeared";
}
#endif

TEST (RenderCommand, RefusesBadArgumentsWithAClearMessage)
{
    juce::TemporaryFile output (".wav");
    const auto out = output.getFile().getFullPathName();

    struct Case { juce::StringArray arguments; const char* message; };

    const Case cases[] {
        { { "-o", out, "--set", "NOPE=0.5" }, "unknown parameter ID 'NOPE'" },
        { { "-o", out, "--set", "FBK=1.5" }, "bad value '1.5' for FBK" },
        { { "-o", out, "--set", "FBK=loud" }, "bad value 'loud' for FBK" },
        { { "-o", out, "--set", "FBK" }, "expected ID=VALUE" },
        { { "-o", out, "-i", "/nonexistent/input.wav" }, "input file not found" },
        { { "-o", out, "--preset", "/nonexistent/preset.qvp" }, "preset file not found" },
        { { "-o", out, "--preset", juce::File (KAVREL_RENDER_COMMAND).getFullPathName() }, "not a preset file" },
        { { "-o", out, "-r", "fast" }, "bad sample rate" },
        { { "-o", out, "-b", "0" }, "bad block size" },
        { { "-o", out, "--seed", "-3" }, "bad seed" },
        { { "-o", out, "--seed", "99999999999" }, "bad seed" },
        { { "-o", out, "--tempo", "0" }, "bad tempo" },
        { { "--set", "FBK=0.5" }, "no output file" },
        { { "-o", out, "--frobnicate", "1" }, "unknown option '--frobnicate'" },
    };

    for (const auto& c : cases)
    {
        const auto result = render (c.arguments);
        EXPECT_NE (result.exitCode, 0) << c.arguments.joinIntoString (" ");
        EXPECT_TRUE (result.output.contains (c.message)) << result.output;
    }

    const auto missing = test::runToEnd ({ juce::File (KAVREL_RENDER_COMMAND).getFullPathName(), "-o", out, "--plugin", "/nonexistent.vst3" }, 60000);
    EXPECT_NE (missing.exitCode, 0);
    EXPECT_TRUE (missing.output.contains ("plug-in not found")) << missing.output;
}

} // namespace ostrel
