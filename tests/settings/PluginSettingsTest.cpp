/*
 * Tests how the plugin settings object creates, reads, upgrades and writes its XML settings file
 * inside a throwaway home folder, and checks the write blocker those tests rely on. Each test
 * builds a fresh TemporaryHome, may write a file into it, then calls readOrCreate before checking
 * fields, because the fields are only filled by that call. Changes made to the fields afterwards
 * reach the disk only through write. Unreadable files, foreign roots and other plugin names are
 * left byte for byte, while the earlier root layout and older versions are rewritten in the
 * current form.
 */
#include "settings/QX_PluginSettings.h"
#include "state/XmlFileReader.h"
#include "tests/common/FileWriteBlocker.h"
#include "tests/common/TemporaryFolder.h"
#include "tests/common/TemporaryHome.h"

#include <gtest/gtest.h>

namespace ostrel
{

namespace
{
    // A null result means the file held no usable XML; the same reader decides acceptance in the
    // fuzz test below.
    std::unique_ptr<juce::XmlElement> readSettingsFile (const test::TemporaryHome& home)
    {
        return XmlFileReader::read (home.getSettingsFile());
    }

    // TemporaryHome with nothing in it has no settings folder yet, so the parent is created before
    // the file can be written.
    void writeSettingsFile (const test::TemporaryHome& home, const juce::String& text)
    {
        home.getSettingsFile().getParentDirectory().createDirectory();
        // A fatal assertion in a helper returns only from the helper, so the calling test keeps
        // running after a failed write.
        ASSERT_TRUE (home.getSettingsFile().replaceWithText (text));
    }
}

TEST (PluginSettings, FirstStartCreatesFoldersAndADefaultFile)
{
    test::TemporaryHome home { test::TemporaryHome::Contents::nothing };
    QX_PluginSettings settings;
    settings.readOrCreate();

    // Folders are stored with the system's separator at the end.
    const auto folder = [&home] (const char* path)
    {
        return juce::File::addTrailingSeparator (home.getMakerFolder().getChildFile (path).getFullPathName());
    };

    EXPECT_TRUE (home.getMakerFolder().getChildFile ("Settings").isDirectory());
    EXPECT_TRUE (home.getMakerFolder().getChildFile ("MIDI/Kavrel TMX40").isDirectory());
    EXPECT_FALSE (home.getPresetFolder().exists()) << "the preset folder is only proposed, not created";

    // The file, not the object, is read back, so this checks what readOrCreate actually stored.
    const auto xml = readSettingsFile (home);
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("OSTPLG_1800680496_Plugin_Settings"));

    const std::pair<const char*, juce::String> expected[] {
        { "pluginName", "Kavrel TMX40" }, { "settingsVersion", "3" },
        { "presetsPath", folder ("Presets/Kavrel TMX40") }, { "samplesPath", folder ("Samples/Kavrel TMX40") },
        { "settingsPath", folder ("Settings") }, { "irFilesPath", folder ("IRs/Kavrel TMX40") },
        { "midiMapsPath", folder ("MIDI/Kavrel TMX40") }, { "newsfeedDisabled", "0" },
        { "usingLegacyParameters", "0" }, { "guiSizeSaved", "0" }, { "savedWidth", "960" }, { "savedHeight", "540" },
    };

    // An exact count catches an extra attribute that the per-name loop below would never look at.
    ASSERT_EQ (xml->getNumAttributes(), 12) << "no optional attribute in a default file";

    // Names are compared by position, so a writer that emits the right values in another order
    // still fails.
    for (int i = 0; i < 12; ++i)
    {
        EXPECT_EQ (xml->getAttributeName (i), expected[i].first) << "attribute order";
        EXPECT_EQ (xml->getAttributeValue (i), expected[i].second) << expected[i].first;
    }

    EXPECT_EQ (xml->getNumChildElements(), 0);
    // The file is written with CRLF line endings, whatever the platform's own convention.
    EXPECT_TRUE (home.getSettingsFile().loadFileAsString().contains ("\r\n"));
}

TEST (PluginSettings, OlderVersionIsReadAndUpgradedInPlace)
{
    test::TemporaryHome home { test::TemporaryHome::Contents::nothing };
    // The trailing "/" is appended by hand so the expected text matches the folder form the
    // settings keep.
    const auto customPresets = home.getFolder().getChildFile ("MyPresets/").getFullPathName() + "/";
    writeSettingsFile (home, "<?xml version=\"1.0\"?>\n<OSTPLG_1800680496_Plugin_Settings pluginName=\"Kavrel TMX40\" "
                             "settingsVersion=\"2\" presetsPath=\"" + customPresets + "\" guiSizeSaved=\"1\" "
                             "savedWidth=\"1200\" savedHeight=\"320\" newsfeedDisabled=\"yes\"/>");

    QX_PluginSettings settings;
    settings.readOrCreate();

    // The version read from disk stays visible after readOrCreate, even though the file is
    // rewritten as version 3.
    EXPECT_EQ (settings.loadedSettingsVersion, 2);
    EXPECT_EQ (settings.activeFolders.presets, customPresets);
    EXPECT_EQ (settings.activeFolders.samples, settings.defaultFolders.samples) << "missing folders fall back";
    EXPECT_TRUE (settings.guiSizeSaved);
    // A non-numeric "yes" still reads as true, and the rewrite below normalises it to "1".
    EXPECT_TRUE (settings.newsfeedDisabled);
    EXPECT_FALSE (settings.usingLegacyParameters);
    EXPECT_EQ (settings.savedWidth, 1200);

    const auto xml = readSettingsFile (home);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("settingsVersion"), "3");
    EXPECT_EQ (xml->getStringAttribute ("presetsPath"), customPresets);
    EXPECT_EQ (xml->getStringAttribute ("guiSizeSaved"), "1");
    EXPECT_EQ (xml->getStringAttribute ("newsfeedDisabled"), "1");
    EXPECT_EQ (xml->getStringAttribute ("savedHeight"), "320");
}

TEST (PluginSettings, LegacyAndForeignFiles)
{
    {
        SCOPED_TRACE ("the earlier layout is replaced by a default file");
        test::TemporaryHome home { test::TemporaryHome::Contents::nothing };
        // This root lacks the current prefix; its guiSizeSaved="1" is not carried over into the
        // new default file.
        writeSettingsFile (home, "<1800680496_Plugin_Settings pluginName=\"Kavrel TMX40\" settingsVersion=\"1\" guiSizeSaved=\"1\"/>");
        QX_PluginSettings settings;
        settings.readOrCreate();

        const auto xml = readSettingsFile (home);
        ASSERT_NE (xml, nullptr);
        EXPECT_TRUE (xml->hasTagName ("OSTPLG_1800680496_Plugin_Settings"));
        EXPECT_EQ (xml->getStringAttribute ("guiSizeSaved"), "0");
        EXPECT_FALSE (settings.guiSizeSaved);
    }

    struct Case { const char* what; const char* content; };

    // None of these files is accepted, so each must stay on disk exactly as written while the
    // object keeps its defaults.
    for (auto c : { Case { "another product's file", "<OSTPLG_1800680496_Plugin_Settings pluginName=\"Other Thing\" settingsVersion=\"1\" guiSizeSaved=\"1\"/>" },
                    Case { "a foreign root", "<settings guiSizeSaved=\"1\"/>" },
                    Case { "not XML at all", "garbage <<< & >" },
                    Case { "truncated", "<OSTPLG_1800680496_Plugin_Settings pluginName=\"Kavrel TMX40\" settingsVer" } })
    {
        SCOPED_TRACE (c.what);
        test::TemporaryHome home { test::TemporaryHome::Contents::nothing };
        writeSettingsFile (home, c.content);
        QX_PluginSettings settings;
        settings.readOrCreate();

        // Comparing the whole text catches even a rewrite that happens to keep the same values.
        EXPECT_EQ (home.getSettingsFile().loadFileAsString(), juce::String (c.content)) << "left untouched";
        EXPECT_FALSE (settings.guiSizeSaved);
        EXPECT_EQ (settings.activeFolders.presets, settings.defaultFolders.presets);
    }
}

TEST (PluginSettings, CustomSettingsAndNewsOverridesSurviveASave)
{
    test::TemporaryHome home { test::TemporaryHome::Contents::nothing };
    writeSettingsFile (home, "<OSTPLG_1800680496_Plugin_Settings pluginName=\"Kavrel TMX40\" settingsVersion=\"3\" "
                             "newsfeedUrl=\"http://127.0.0.1:8080/\" newsfeedTag=\"beta\">"
                             "<Extra_Plugin_Settings a=\"1\"/><CUSTOM_SETTINGS zoom=\"1.5\" lastTab=\"2\"/>"
                             "</OSTPLG_1800680496_Plugin_Settings>");

    QX_PluginSettings settings;
    settings.readOrCreate();
    // Each attribute of CUSTOM_SETTINGS becomes one entry, in file order, with its position as
    // index, so lastTab is index 1.
    ASSERT_EQ (settings.customSettings.size(), 2u);
    EXPECT_EQ (settings.customSettings[1].name, "lastTab");
    EXPECT_EQ (settings.customSettings[1].index, 1);
    // Newsfeed overrides come from attributes on the root element and are keyed by their attribute
    // names.
    EXPECT_EQ (settings.newsfeedOverrides["newsfeedTag"], "beta");

    settings.guiSizeSaved = true;
    ASSERT_TRUE (settings.write());

    const auto xml = readSettingsFile (home);
    ASSERT_NE (xml, nullptr);
    const auto* custom = xml->getChildByName ("CUSTOM_SETTINGS");
    ASSERT_NE (custom, nullptr);
    EXPECT_EQ (custom->getDoubleAttribute ("zoom"), 1.5);
    EXPECT_EQ (custom->getDoubleAttribute ("lastTab"), 2.0);
    // Only known children are written back; anything else in the file is lost on the next save.
    EXPECT_EQ (xml->getChildByName ("Extra_Plugin_Settings"), nullptr) << "other children are not kept";
    EXPECT_EQ (xml->getStringAttribute ("newsfeedUrl"), "http://127.0.0.1:8080/");
    EXPECT_FALSE (xml->hasAttribute ("newsfeedCredential")) << "absent overrides stay absent";
    EXPECT_EQ (xml->getStringAttribute ("guiSizeSaved"), "1");
}

TEST (PluginSettings, AFailedWriteKeepsTheOldFile)
{
    test::TemporaryHome home { test::TemporaryHome::Contents::nothing };
    QX_PluginSettings settings;
    settings.readOrCreate();
    const auto before = home.getSettingsFile().loadFileAsString();
    ASSERT_TRUE (before.contains ("savedWidth=\"960\""));

    settings.savedWidth = 1777;
    {
        // The block lasts only for this scope, so the second write below runs on a writable folder
        // again.
        test::FileWriteBlocker blocker (home.getSettingsFile().getParentDirectory());

        if (! blocker.isBlocking())
            GTEST_SKIP() << "this file system cannot refuse writes here";

        EXPECT_FALSE (settings.write());
    }

    // A refused write must leave the old file intact rather than truncated or half written.
    EXPECT_EQ (home.getSettingsFile().loadFileAsString(), before);
    EXPECT_TRUE (settings.write());
    EXPECT_TRUE (home.getSettingsFile().loadFileAsString().contains ("savedWidth=\"1777\""));
}

TEST (FileWriteBlocker, TheFolderIsWritableAgainAfterTheTestHoldingItDies)
{
    const test::TemporaryFolder scratch;
    const auto folder = scratch.getFile ("blocked");
    ASSERT_TRUE (folder.createDirectory());

    {
        // This first blocker only probes whether blocking works here, before a child process is
        // forked for it.
        const test::FileWriteBlocker blocker (folder);

        if (! blocker.isBlocking())
            GTEST_SKIP() << "this file system cannot refuse writes here";
    }

    // The death test forks a copy of this process that blocks the same
    // folder and dies without running any destructor, as a test does when it
    // crashes or is killed.
    GTEST_FLAG_SET (death_test_style, "fast");
    // The empty pattern accepts any output, so the test only requires that the child dies.
    EXPECT_DEATH ({
        const test::FileWriteBlocker blocker (folder);

        if (blocker.isBlocking())
            std::abort();
    }, "");

    const auto probe = folder.getChildFile ("probe.txt");
    // Polls every 20 ms for up to 5000 ms, so a short delay before the folder becomes writable
    // again does not fail the test.
    const auto deadline = juce::Time::getMillisecondCounter() + 5000;

    while (! probe.replaceWithText ("written") && juce::Time::getMillisecondCounter() < deadline)
        juce::Thread::sleep (20);

    EXPECT_EQ (probe.loadFileAsString(), "written");
    // Removes the probe file and the folder so the scratch folder can clean up.
    EXPECT_TRUE (folder.deleteRecursively());
}

TEST (PluginSettings, RandomAndMutatedFilesNeverCrashAndNeverHalfApply)
{
    test::TemporaryHome home { test::TemporaryHome::Contents::nothing };
    QX_PluginSettings reference;
    reference.readOrCreate();
    const auto valid = home.getSettingsFile().loadFileAsString();
    // A fixed seed makes every round repeat identically, so a failing round number can be
    // replayed.
    juce::Random random (20261212);

    for (int round = 0; round < 300; ++round)
    {
        // Raw bytes, so that invalid UTF-8 reaches the reader as it would
        // from a damaged disk.
        auto bytes = valid.toStdString();
        // nextInt gives a cut in [0, size), so case 0 can leave an empty file but never the whole
        // one.
        const auto cut = (size_t) random.nextInt ((int) bytes.size());

        switch (round % 4)
        {
            case 0:  bytes.resize (cut); break;
            // Replaces the first "960", the default width, with a huge integer plus an exponent
            // that overflows any numeric type.
            case 1:  bytes.replace (bytes.find ("960"), 3, std::to_string (random.nextInt64()) + "e999"); break;
            // Puts invalid UTF-8 bytes inside the first quoted "0" value.
            case 2:  bytes.replace (bytes.find ("\"0\""), 3, "\"x\xff\xfe\xc0\""); break;
            default:
            {
                bytes.resize (cut);

                // Appends between 0 and 199 random bytes after the cut.
                for (int i = random.nextInt (200); --i >= 0;)
                    bytes.push_back ((char) random.nextInt (256));

                break;
            }
        }

        ASSERT_TRUE (home.getSettingsFile().replaceWithData (bytes.data(), bytes.size()));
        QX_PluginSettings settings;
        settings.readOrCreate();

        const auto parsed = XmlFileReader::read (home.getSettingsFile());
        // Repeats the acceptance rule the settings apply: parsable XML, the expected root name and
        // the plugin's own name.
        const auto accepted = parsed != nullptr && parsed->hasTagName (QX_PluginSettings::rootElementName)
                              && parsed->getStringAttribute ("pluginName") == "Kavrel TMX40";

        // Only rejected files are checked; they must leave every default in place, so no value
        // from a damaged file is half applied.
        if (! accepted)
        {
            EXPECT_EQ (settings.savedWidth, 960) << "round " << round;
            EXPECT_EQ (settings.activeFolders.presets, reference.activeFolders.presets) << "round " << round;
        }
    }
}

} // namespace ostrel
