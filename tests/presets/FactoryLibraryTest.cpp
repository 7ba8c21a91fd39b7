#include "parameters/ParameterTable.h"
#include "presets/FactoryLibrary.h"
#include "presets/PresetFiles.h"
#include "processor/KavrelAudioProcessor.h"
#include "state/PluginStateFormat.h"
#include "tests/common/FileWriteBlocker.h"
#include "tests/common/TemporaryFolder.h"
#include "tests/common/TemporaryHome.h"
#include "tools/DemoSignal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <set>
#include <thread>

namespace ostrel
{

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    constexpr double maximumTailSeconds = 20.0;

    /** What the demo phrase does through one preset. */
    struct Measurement
    {
        bool finite = true;
        float peakDb = -200.0f;
        double tailSeconds = 0.0;   // from the input falling 60 dB below its peak until the output stays 60 dB below its own
    };

    Measurement renderDemo (KavrelAudioProcessor& processor)
    {
        processor.setRandomSeed (14);
        processor.prepareToPlay (sampleRate, blockSize);

        const auto demo = tools::DemoSignal::generate (sampleRate);
        const auto total = demo.getNumSamples() + (int) ((maximumTailSeconds + 4.0) * sampleRate);
        juce::AudioBuffer<float> output (2, total);
        juce::MidiBuffer midi;

        for (int start = 0; start < total; start += blockSize)
        {
            const auto n = juce::jmin (blockSize, total - start);
            juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), 2, start, n);
            tools::DemoSignal::copySegment (demo, start, block);
            processor.processBlock (block, midi);
        }

        Measurement m;
        float peak = 0.0f;

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < total; ++i)
            {
                const auto s = output.getSample (c, i);
                m.finite = m.finite && std::isfinite (s);
                peak = juce::jmax (peak, std::abs (s));
            }

        m.peakDb = juce::Decibels::gainToDecibels (peak, -200.0f);
        const auto threshold = peak * 0.001f;

        const auto lastAbove = [] (const juce::AudioBuffer<float>& audio, float level)
        {
            for (int i = audio.getNumSamples() - 1; i >= 0; --i)
                if (std::abs (audio.getSample (0, i)) > level || std::abs (audio.getSample (1, i)) > level)
                    return i;

            return 0;
        };

        // The demo leaves room for echoes after its last note, so the tail is
        // timed from where the input falls silent, not from the demo's end.
        const auto inputEnd = lastAbove (demo, demo.getMagnitude (0, demo.getNumSamples()) * 0.001f);
        m.tailSeconds = juce::jmax (0, lastAbove (output, threshold) - inputEnd) / sampleRate;

        return m;
    }

    std::unique_ptr<juce::XmlElement> parse (const FactoryLibrary::Preset& preset)
    {
        return juce::parseXML (juce::String::fromUTF8 (static_cast<const char*> (preset.data), (int) preset.size));
    }

    juce::MemoryBlock bytesOf (const FactoryLibrary::Preset& preset)
    {
        return { preset.data, preset.size };
    }

    juce::MemoryBlock bytesOf (const juce::File& file)
    {
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        return bytes;
    }
}

TEST (FactoryLibrary, EveryPresetLoadsInRangeStaysBelowClippingAndDecays)
{
    test::TemporaryHome home;
    const auto presets = FactoryLibrary::getPresets();
    std::set<juce::String> names;
    std::vector<std::vector<float>> sounds;

    ASSERT_GE (presets.size(), 20u);

    for (const auto& preset : presets)
    {
        SCOPED_TRACE (preset.relativePath.toStdString());
        const auto xml = parse (preset);
        ASSERT_NE (xml, nullptr);
        ASSERT_TRUE (xml->hasTagName (PluginStateFormat::rootElementName));

        // Library paths use '/' on every system.
        const auto name = preset.relativePath.fromLastOccurrenceOf ("/", false, false).upToLastOccurrenceOf (".", false, false);
        EXPECT_EQ (xml->getStringAttribute ("presetName"), name) << "the name inside matches the file name";
        EXPECT_TRUE (names.insert (name).second) << "names are unique";
        EXPECT_TRUE (preset.relativePath.startsWith (juce::String (FactoryLibrary::folderName) + "/"));
        EXPECT_FALSE (xml->hasAttribute ("isHQ") || xml->hasAttribute ("newCurrentWidth") || xml->hasAttribute ("newCurrentHeight"));

        KavrelAudioProcessor processor;
        PluginStateFormat::read (processor, *xml, PluginStateFormat::Use::presetFile);
        std::vector<float> sound;

        for (int i = 0; i < numParameters; ++i)
        {
            const auto index = (ParameterIndex) i;
            const auto& parameter = processor.getParameterHandle (index);

            if (index == HQ)
                continue;

            const auto attribute = PluginStateFormat::attributeNameFor (ParameterTable::at (index).name);
            ASSERT_TRUE (xml->hasAttribute (attribute)) << attribute << ": every preset sets every parameter";

            const auto stored = xml->getDoubleAttribute (attribute);
            EXPECT_GE (stored, 0.0) << attribute;
            EXPECT_LE (stored, 1.0) << attribute;
            EXPECT_FLOAT_EQ (parameter.getValue(), (float) stored) << attribute << ": the reader applied it";

            if (parameter.isDiscrete())
            {
                const auto steps = (float) (parameter.getNumSteps() - 1);
                EXPECT_FLOAT_EQ (std::round (parameter.getValue() * steps), parameter.getValue() * steps)
                    << attribute << " sits on one of its switch positions";
            }

            sound.push_back (parameter.getValue());
        }

        // Distinct means a difference a listener can hear, not a rounding step.
        for (const auto& other : sounds)
        {
            float largestDifference = 0.0f;

            for (size_t p = 0; p < sound.size(); ++p)
                largestDifference = juce::jmax (largestDifference, std::abs (sound[p] - other[p]));

            EXPECT_GT (largestDifference, 0.04f) << "every preset differs clearly from the others";
        }

        sounds.push_back (sound);

        const auto m = renderDemo (processor);
        std::cout << "  " << preset.relativePath << ": peak " << juce::String (m.peakDb, 1) << " dBFS, tail "
                  << juce::String (m.tailSeconds, 1) << " s\n";
        EXPECT_TRUE (m.finite);
        EXPECT_LT (m.peakDb, -0.5f);
        EXPECT_LT (m.tailSeconds, maximumTailSeconds);
    }

    EXPECT_EQ (names.count (PresetFiles::startupPresetName), 1u);
}

TEST (FactoryLibrary, InitHoldsEveryDefault)
{
    test::TemporaryHome home;

    for (const auto& preset : FactoryLibrary::getPresets())
    {
        if (preset.relativePath != juce::String (FactoryLibrary::folderName) + "/" + PresetFiles::startupPresetName + PresetFiles::extension)
            continue;

        const auto xml = parse (preset);
        ASSERT_NE (xml, nullptr);

        for (int i = 0; i < numParameters; ++i)
        {
            const auto index = (ParameterIndex) i;

            if (index != HQ)
            {
                const auto& row = ParameterTable::at (index);
                const auto normalised = (row.defaultValue - row.start) / (row.end - row.start);
                EXPECT_NEAR (xml->getDoubleAttribute (PluginStateFormat::attributeNameFor (row.name), -1.0), normalised, 1.0e-4) << row.id;
            }
        }

        return;
    }

    FAIL() << "no Factory/00 - INIT.qvp in the library";
}

TEST (FactoryLibrary, SyncedPresetsEchoOnTheNoteTheirNamesSay)
{
    test::TemporaryHome home;

    struct Case { const char* path; const char* delayText; };

    const Case cases[] {
        { "Factory/Synced/Quarter Echo.qvp", "~1/4" },
        { "Factory/Synced/Dotted Eighth.qvp", "~1/8d" },
        { "Factory/Synced/Eighth Triplet.qvp", "~1/8t" },
    };

    const auto presets = FactoryLibrary::getPresets();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.path);
        const auto preset = std::find_if (presets.begin(), presets.end(), [&] (const auto& p) { return p.relativePath == c.path; });
        ASSERT_NE (preset, presets.end());

        const auto xml = parse (*preset);
        ASSERT_NE (xml, nullptr);
        KavrelAudioProcessor processor;
        PluginStateFormat::read (processor, *xml, PluginStateFormat::Use::presetFile);

        const auto& delay = processor.getParameterHandle (DELTIME);
        EXPECT_EQ (processor.getParameterHandle (SYNC).getText (processor.getParameterHandle (SYNC).getValue(), 100), "On");
        EXPECT_EQ (delay.getText (delay.getValue(), 100), c.delayText);
    }
}

TEST (FactoryLibrary, FirstStartWritesTheLibraryAndOpensOnInit)
{
    test::TemporaryHome home;
    const auto presetFolder = home.getPresetFolder();
    ASSERT_FALSE (presetFolder.getChildFile (FactoryLibrary::folderName).exists());

    KavrelAudioProcessor processor;

    for (const auto& preset : FactoryLibrary::getPresets())
    {
        const auto file = presetFolder.getChildFile (preset.relativePath);
        EXPECT_TRUE (file.existsAsFile()) << preset.relativePath;
        EXPECT_EQ (bytesOf (file), bytesOf (preset)) << preset.relativePath;
    }

    EXPECT_EQ (processor.currentPresetName.get(), PresetFiles::startupPresetName);
    EXPECT_EQ (juce::File (processor.settings->initPresetPath),
               presetFolder.getChildFile (FactoryLibrary::folderName).getChildFile (juce::String (PresetFiles::startupPresetName) + PresetFiles::extension));
    EXPECT_EQ (presetFolder.findChildFiles (juce::File::findFilesAndDirectories, false, "*", juce::File::FollowSymlinks::no).size(), 1)
        << "nothing but the library is left behind";
}

TEST (FactoryLibrary, InstallsStartedAtTheSameMomentNeverShareAStagingFolder)
{
    // Instances a host creates side by side while it opens a project.
    for (int round = 0; round < 20; ++round)
    {
        SCOPED_TRACE (round);
        test::TemporaryFolder folder;
        const auto presetFolder = folder.getFile ("Presets");
        std::atomic<int> installed { 0 };
        std::vector<std::thread> starts;

        for (int i = 0; i < 4; ++i)
            starts.emplace_back ([&] { installed += FactoryLibrary::installIfMissing (presetFolder) ? 1 : 0; });

        for (auto& start : starts)
            start.join();

        EXPECT_EQ (installed.load(), 1);

        for (const auto& preset : FactoryLibrary::getPresets())
            ASSERT_EQ (bytesOf (presetFolder.getChildFile (preset.relativePath)), bytesOf (preset)) << preset.relativePath;

        EXPECT_EQ (presetFolder.findChildFiles (juce::File::findFilesAndDirectories, false, "*").size(), 1)
            << "no staging folder is left behind";
    }
}

TEST (FactoryLibrary, LaterStartsLeaveTheUsersFilesAlone)
{
    test::TemporaryHome home;
    const auto factory = home.getPresetFolder().getChildFile (FactoryLibrary::folderName);
    {
        KavrelAudioProcessor firstStart;
    }

    // The user changed one factory preset, deleted another and added one of their own.
    const auto changed = factory.getChildFile ("Echo/Slapback.qvp");
    const auto deleted = factory.getChildFile ("Reverb/Chamber.qvp");
    const auto added = factory.getChildFile ("Echo/My Slap.qvp");
    ASSERT_TRUE (changed.replaceWithText ("<KavrelTMX40_Preset presetName=\"Slapback\" Delay=\"0.9\"/>"));
    ASSERT_TRUE (deleted.deleteFile());
    ASSERT_TRUE (added.replaceWithText ("not even XML"));
    const auto changedBytes = bytesOf (changed), addedBytes = bytesOf (added);

    KavrelAudioProcessor secondStart;

    EXPECT_EQ (bytesOf (changed), changedBytes);
    EXPECT_EQ (bytesOf (added), addedBytes);
    EXPECT_FALSE (deleted.exists()) << "a preset the user deleted stays deleted";
    EXPECT_EQ (secondStart.currentPresetName.get(), PresetFiles::startupPresetName);
    EXPECT_FALSE (FactoryLibrary::installIfMissing (home.getPresetFolder()));
}

TEST (FactoryLibrary, AReadOnlyPresetFolderLeavesThePlugInOnItsDefaults)
{
    test::TemporaryHome home;
    const auto presetFolder = home.getPresetFolder();
    ASSERT_TRUE (presetFolder.createDirectory());
    test::FileWriteBlocker blocker (presetFolder);

    if (! blocker.isBlocking())
        GTEST_SKIP() << "this machine cannot make a folder refuse files";

    EXPECT_FALSE (FactoryLibrary::installIfMissing (presetFolder)) << "a library that could not be written is no success";

    KavrelAudioProcessor processor;
    EXPECT_TRUE (processor.currentPresetName.get().isEmpty());

    for (int i = 0; i < numParameters; ++i)
    {
        const auto& parameter = processor.getParameterHandle ((ParameterIndex) i);
        EXPECT_EQ (parameter.getValue(), parameter.getDefaultValue()) << ParameterTable::at ((ParameterIndex) i).id;
    }

    EXPECT_EQ (presetFolder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 0) << "no half library";

    const auto m = renderDemo (processor);
    EXPECT_TRUE (m.finite);
    EXPECT_GT (m.peakDb, -60.0f) << "it still processes audio";
}

} // namespace ostrel
