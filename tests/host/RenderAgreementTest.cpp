/*
 * Checks that the render command built here reproduces the stored reference renders. readCases
 * reads the cases from a tab-separated list, and renderHere runs the command on each case through
 * runToEnd. The test then compares the new WAV with the reference WAV of the same name, one 50 ms
 * window at a time. For each window loud enough to count, it finds the cross-correlation lag
 * within 2 ms and compares RMS levels. After that it only prints how many samples are
 * bit-identical and the largest sample difference.
 */
#include "tests/host/ProcessRun.h"
#include "tests/host/RenderedWav.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ostrel
{

namespace
{
    /** One render both renderers make (windows/render-cases.txt). */
    struct RenderCase
    {
        // All four fields stay as text. Tempo and seed go straight onto the command line, and name
        // picks the reference file name plus .wav.
        juce::String name, preset, tempo, seed;
    };

    // Blank lines, lines starting with '#', and any line that does not split into exactly four
    // tab-separated fields are dropped without error. An unreadable file gives no cases, which the
    // ASSERT_FALSE in the test then reports.
    std::vector<RenderCase> readCases()
    {
        std::vector<RenderCase> cases;
        juce::StringArray lines;
        lines.addLines (juce::File (KAVREL_RENDER_CASES).loadFileAsString());

        for (const auto& line : lines)
        {
            const auto fields = juce::StringArray::fromTokens (line, "\t", {});

            if (line.isNotEmpty() && ! line.startsWith ("#") && fields.size() == 4)
                cases.push_back ({ fields[0], fields[1], fields[2], fields[3] });
        }

        return cases;
    }

    /** Renders a case with this build's renderer; returns its output text on failure. */
    juce::String renderHere (const RenderCase& c, const juce::File& output)
    {
        juce::StringArray arguments { juce::File (KAVREL_RENDER_COMMAND).getFullPathName(),
                                      "--plugin", juce::File (KAVREL_VST3_BUNDLE).getFullPathName(),
                                      "--seed", c.seed, "--tempo", c.tempo, "-o", output.getFullPathName() };

        // A preset of "-" renders without --preset at all. Any other value is a path relative to
        // the factory preset folder.
        if (c.preset != "-")
            arguments.addArray ({ "--preset", juce::File (KAVREL_FACTORY_PRESETS).getChildFile (c.preset).getFullPathName() });

        // failure() turns exit code 0 into an empty string, so the caller compares against an
        // empty String and sees the command's output otherwise.
        return test::runToEnd (arguments, 120000).failure();
    }
}

/** The Windows renderer, through the Windows VST3 under Wine, renders what
    the Linux renderer renders through the Linux VST3 for the same settings
    and seed: in every 50 ms of the render that holds sound, the echoes come
    at the same time (to 0.1 ms) and at the same level (to 0.1 dB).
*/
TEST (WindowsRender, EchoTimesAndLevelsAgreeWithTheLinuxRender)
{
    const auto cases = readCases();
    ASSERT_FALSE (cases.empty());

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::TemporaryFile hereFile (".wav");
        ASSERT_EQ (renderHere (c, hereFile.getFile()), juce::String());

        const auto referenceWav = test::readWav (juce::File (KAVREL_LINUX_RENDERS).getChildFile (c.name + ".wav"));
        const auto hereWav = test::readWav (hereFile.getFile());
        const auto& reference = referenceWav.audio;
        const auto& here = hereWav.audio;
        const auto referenceRate = referenceWav.sampleRate, hereRate = hereWav.sampleRate;
        ASSERT_GT (reference.getNumSamples(), 0) << "no Linux render";
        // Both renders must match in length, channel count and rate before the loops below read
        // both buffers at the same indices.
        ASSERT_EQ (here.getNumSamples(), reference.getNumSamples());
        ASSERT_EQ (here.getNumChannels(), reference.getNumChannels());
        ASSERT_EQ (hereRate, referenceRate);

        // At 48000 Hz the window is 2400 samples and maxLag is 96 samples. A trailing partial
        // window is never compared.
        const auto window = juce::roundToInt (0.05 * referenceRate);
        const auto maxLag = juce::roundToInt (0.002 * referenceRate);
        auto compared = 0, identicalSamples = 0;
        auto largestDifference = 0.0f;

        for (int start = 0; start + window <= reference.getNumSamples(); start += window)
        {
            const auto referenceLevel = test::rmsDecibels (reference, start, window);

            // Windows under -60 dB RMS are skipped and not counted in compared.
            if (referenceLevel < -60.0)
                continue;

            ++compared;
            // bestLag returns samples. At 48000 Hz a lag of 4 samples is 0.083 ms and passes,
            // while 5 samples is 0.104 ms and fails.
            const auto lagMs = 1000.0 * test::bestLag (reference, here, start, window, maxLag) / referenceRate;
            EXPECT_LE (std::abs (lagMs), 0.1) << "at " << start / referenceRate << " s";
            EXPECT_NEAR (test::rmsDecibels (here, start, window), referenceLevel, 0.1) << "at " << start / referenceRate << " s";
        }

        // This pass asserts nothing. It only gathers the largest absolute difference and the count
        // of exact matches for the report line.
        for (int ch = 0; ch < reference.getNumChannels(); ++ch)
        {
            for (int i = 0; i < reference.getNumSamples(); ++i)
            {
                const auto difference = std::abs (reference.getSample (ch, i) - here.getSample (ch, i));
                largestDifference = juce::jmax (largestDifference, difference);
                identicalSamples += difference == 0.0f ? 1 : 0;
            }
        }

        // Eleven or more compared windows means at least 0.55 s of material above -60 dB.
        EXPECT_GT (compared, 10) << "the render holds too little sound to compare";
        // The -300 floor makes a bit-identical render print -300 dBFS instead of minus infinity.
        std::cout << c.name << ": " << compared << " windows compared; " << identicalSamples << " of "
                  << reference.getNumSamples() * reference.getNumChannels() << " samples identical, largest difference "
                  << juce::Decibels::gainToDecibels (largestDifference, -300.0f) << " dBFS\n";
    }
}

} // namespace ostrel
