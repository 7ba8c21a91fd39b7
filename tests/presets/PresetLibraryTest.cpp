#include "presets/FactoryLibrary.h"
#include "presets/PresetFiles.h"
#include "presets/PresetLibrary.h"
#include "processor/KavrelAudioProcessor.h"
#include "tests/common/ScriptedDialogs.h"
#include "tests/common/TemporaryFolder.h"
#include "tests/common/TemporaryHome.h"

#include <gtest/gtest.h>

namespace ostrel
{

namespace
{
    using test::ScriptedDialogs;

    void writePreset (const juce::File& file, float delay)
    {
        juce::XmlElement xml ("KavrelTMX40_Preset");
        xml.setAttribute ("presetName", file.getFileNameWithoutExtension());
        xml.setAttribute ("Delay", (double) delay);
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (xml.writeTo (file));
    }

    /** Lets the asynchronous selection handler run, as the host's message loop would. */
    void deliverSelection()
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }

    struct Fixture
    {
        Fixture()
        {
            // These cases work on preset files of their own; the factory
            // library the processor installed would only pad the list.
            home.getPresetFolder().getChildFile (FactoryLibrary::folderName).deleteRecursively();
            processor.prepareToPlay (48000.0, 512);
            menu.rebuild (home.getPresetFolder());
        }

        juce::File presetFolder() const   { return home.getPresetFolder(); }

        test::TemporaryHome home;
        KavrelAudioProcessor processor;
        QX_PresetMenu menu;
        ScriptedDialogs dialogs;
        PresetLibrary library { processor, menu, dialogs };
    };
}

TEST (PresetMenu, TreeIsListedInNaturalOrderWithIdsInWalkOrder)
{
    test::TemporaryHome home;
    const auto root = home.getPresetFolder();

    for (auto name : { "A.qvp", "C.qvp", "10 Lead.qvp", "2 Bass.qvp", "B/B1.qvp", "B/deep/er/Nested.qvp", "B/z.txt", "Empty/" })
    {
        const auto file = root.getChildFile (name);

        if (juce::String (name).endsWith ("/"))
            file.createDirectory();
        else if (file.hasFileExtension ("qvp"))
            writePreset (file, 0.5f);
        else
            file.create();
    }

    QX_PresetMenu menu;
    menu.rebuild (root);
    EXPECT_EQ (menu.getPresetNames().joinIntoString ("|"), "2 Bass|10 Lead|A|B1|Nested|C");

    const auto popup = menu.createPopupMenu();
    juce::StringArray shown;

    for (juce::PopupMenu::MenuItemIterator item (popup, true); item.next();)
    {
        const auto& entry = item.getItem();

        if (entry.subMenu != nullptr)
            shown.add ("[" + entry.text + "]");
        else if (! entry.isSeparator)
            shown.add (juce::String (entry.itemID) + ":" + entry.text);
    }

    EXPECT_EQ (shown.joinIntoString ("|"),
               "1:2 Bass|2:10 Lead|3:A|[B]|4:B1|[deep]|[er]|5:Nested|6:C|[Empty]|-1:Open presets folder");

    menu.handlePopupResult (5);
    EXPECT_EQ (menu.getCurrentIndex(), 4);
    EXPECT_EQ (menu.getText(), "Nested");
}

TEST (PresetMenu, NextAndPreviousWrap)
{
    struct Case { int current; int count; int next; int previous; };

    for (auto c : { Case { 0, 3, 1, 2 }, Case { 2, 3, 0, 1 }, Case { 1, 3, 2, 0 }, Case { 5, 3, 0, 0 }, Case { 0, 0, 0, -1 } })
    {
        QX_PresetMenu menu;
        test::TemporaryHome home;

        for (int i = 0; i < c.count; ++i)
            writePreset (home.getPresetFolder().getChildFile ("P" + juce::String (i) + ".qvp"), 0.5f);

        menu.rebuild (home.getPresetFolder());
        menu.select (c.current);
        menu.selectNext();
        EXPECT_EQ (menu.getCurrentIndex(), c.next) << "next from " << c.current << " of " << c.count;

        EXPECT_EQ (QX_PresetMenu::previousIndex (c.current, c.count), c.previous) << "previous from " << c.current;
    }
}

TEST (PresetLibrary, SelectingLoadsOnceAndNotTheLoadedPresetAgain)
{
    Fixture f;
    writePreset (f.presetFolder().getChildFile ("Alpha.qvp"), 0.1f);
    writePreset (f.presetFolder().getChildFile ("Beta.qvp"), 0.9f);
    f.menu.rebuild (f.presetFolder());
    juce::String shownName;
    f.library.onPresetNameChanged = [&] (const juce::String& name) { shownName = name; };

    f.menu.select (1);
    deliverSelection();
    EXPECT_FLOAT_EQ (f.processor.getParameterHandle (DELTIME).getValue(), 0.9f);
    EXPECT_EQ (shownName, "Beta");
    EXPECT_EQ (f.processor.loadedPresetIndex.load(), 1.0f);

    // Turning the knob and picking the same preset again keeps the change.
    f.processor.getParameterHandle (DELTIME).setValueNotifyingHost (0.4f);
    f.menu.handlePopupResult (2);
    deliverSelection();
    EXPECT_FLOAT_EQ (f.processor.getParameterHandle (DELTIME).getValue(), 0.4f);

    f.menu.selectPrevious();
    deliverSelection();
    EXPECT_FLOAT_EQ (f.processor.getParameterHandle (DELTIME).getValue(), 0.1f);
}

TEST (PresetLibrary, SaveWritesAPresetFileAndSelectsIt)
{
    Fixture f;
    writePreset (f.presetFolder().getChildFile ("Base.qvp"), 0.5f);
    f.menu.rebuild (f.presetFolder());
    f.menu.select (0);
    deliverSelection();

    f.processor.getParameterHandle (TONE).setValueNotifyingHost (0.75f);
    f.processor.getParameterHandle (HQ).setValueNotifyingHost (1.0f);
    f.library.markModified();
    EXPECT_EQ (f.menu.getText(), "Base*");

    const auto target = f.library.getUserFolder().getChildFile ("My Sound.qvp");
    f.dialogs.saveAnswer = target;
    ASSERT_TRUE (f.library.save());

    EXPECT_EQ (f.dialogs.proposedFile.getFullPathName(), f.library.getUserFolder().getChildFile ("Base").getFullPathName())
        << "proposed in the user folder, without the mark";
    const auto xml = juce::XmlDocument::parse (target);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("presetName"), "My Sound");
    EXPECT_EQ (xml->getDoubleAttribute ("Tone"), (double) 0.75f);
    EXPECT_FALSE (xml->hasAttribute ("isHQ"));
    EXPECT_FALSE (xml->hasAttribute ("newCurrentWidth"));
    EXPECT_TRUE (target.loadFileAsString().contains ("\r\n"));
    EXPECT_FALSE (f.processor.settings->presetModified);
    EXPECT_EQ (f.menu.getText(), "My Sound");

    {
        SCOPED_TRACE ("a name typed without the extension still becomes a preset");
        f.dialogs.saveAnswer = f.library.getUserFolder().getChildFile ("Second");
        ASSERT_TRUE (f.library.save());
        EXPECT_TRUE (f.library.getUserFolder().getChildFile ("Second.qvp").existsAsFile());
        EXPECT_EQ (f.menu.getText(), "Second");
    }
    {
        SCOPED_TRACE ("a cancelled dialog changes nothing");
        f.library.markModified();
        f.dialogs.saveAnswer.reset();
        EXPECT_FALSE (f.library.save());
        EXPECT_TRUE (f.processor.settings->presetModified);
        EXPECT_EQ (f.menu.getPresetNames().size(), 3);
    }
}

TEST (PresetLibrary, DeleteShowsThePreviousEntry)
{
    Fixture f;

    for (auto name : { "1 One", "2 Two", "3 Three", "4 Four" })
        writePreset (f.presetFolder().getChildFile (juce::String (name) + ".qvp"), 0.5f);

    f.menu.rebuild (f.presetFolder());
    f.menu.select (2);

    f.dialogs.answer = false;
    EXPECT_FALSE (f.library.deleteSelected());
    EXPECT_TRUE (f.presetFolder().getChildFile ("3 Three.qvp").existsAsFile());
    EXPECT_EQ (f.dialogs.askedAbout, "3 Three");

    f.dialogs.answer = true;
    EXPECT_TRUE (f.library.deleteSelected());
    EXPECT_FALSE (f.presetFolder().getChildFile ("3 Three.qvp").exists());
    EXPECT_EQ (f.menu.getPresetNames().joinIntoString ("|"), "1 One|2 Two|4 Four");
    EXPECT_EQ (f.menu.getText(), "2 Two");
}

TEST (PresetLibrary, RevertReloadsAndClearsTheMark)
{
    Fixture f;
    writePreset (f.presetFolder().getChildFile ("Keep.qvp"), 0.3f);
    f.menu.rebuild (f.presetFolder());
    f.menu.select (0);
    f.processor.getParameterHandle (DELTIME).setValueNotifyingHost (0.9f);
    f.library.markModified();
    EXPECT_EQ (f.menu.getText(), "Keep*");

    ASSERT_TRUE (f.library.revert());
    EXPECT_FLOAT_EQ (f.processor.getParameterHandle (DELTIME).getValue(), 0.3f);
    EXPECT_FALSE (f.processor.settings->presetModified);
    EXPECT_EQ (f.menu.getText(), "Keep");
}

TEST (PresetLibrary, RandomiseLeavesProtectedAndLockedParametersAlone)
{
    Fixture f;
    auto& p = f.processor;
    p.parameterLocks[TONE] = true;
    p.parameterLocks[FBK] = true;

    const auto before = [&]
    {
        std::array<float, numParameters> values {};

        for (int i = 0; i < numParameters; ++i)
            values[(size_t) i] = p.getParameterHandle ((ParameterIndex) i).getValue();

        return values;
    }();

    juce::Random random (99);
    f.library.randomise (random);

    const std::set<int> untouched { HQ, POWER, IGAIN, OGAIN, MIX, DUCK, FGC, DEXT, TONE, FBK };
    juce::Random replay (99);

    for (int i = 0; i < numParameters; ++i)
    {
        const auto drawn = replay.nextFloat();
        const auto value = p.getParameterHandle ((ParameterIndex) i).getValue();

        if (untouched.count (i) != 0)
            EXPECT_EQ (value, before[(size_t) i]) << "parameter " << i;
        else
            EXPECT_EQ (value, drawn) << "parameter " << i << " takes its own draw";
    }

    EXPECT_TRUE (p.settings->presetModified);
}

TEST (PresetFiles, StartupPresetFromTheFirstListedFolder)
{
    test::TemporaryHome home;
    writePreset (home.getPresetFolder().getChildFile ("Factory/00 - INIT.qvp"), 0.7f);
    writePreset (home.getPresetFolder().getChildFile ("Factory/Other.qvp"), 0.1f);
    writePreset (home.getPresetFolder().getChildFile ("00 - INIT.qvp"), 0.2f);

    KavrelAudioProcessor processor;
    EXPECT_EQ (processor.currentPresetName.get(), "00 - INIT");
    EXPECT_FLOAT_EQ (processor.getParameterHandle (DELTIME).getValue(), 0.7f) << "only sub-folders are searched";
    EXPECT_EQ (processor.settings->initPresetPath,
               home.getPresetFolder().getChildFile ("Factory/00 - INIT.qvp").getFullPathName());
}

TEST (PresetFiles, FolderPathsFromTheSettingsFileKeepEveryFileInsideTheirFolder)
{
    // Folders are given and expected relative to the maker's folder; "@"
    // stands for its absolute path.
    struct Case { const char* what; const char* settingsPath; const char* presetsPath; const char* settingsFolder; const char* presetFolder; };

    for (auto c : { Case { "absolute, with trailing separators", "@/Settings/", "@/Presets/Kavrel TMX40/", "Settings", "Presets/Kavrel TMX40" },
                    Case { "absolute, without trailing separators", "@/Settings", "@/My Presets", "Settings", "My Presets" },
                    Case { "a relative preset folder", "@/Settings/", "Presets Here", "Settings", "Settings/Presets Here" },
                    Case { "a relative preset folder above the settings", "@/Settings", "../Shared Presets/", "Settings", "Shared Presets" },
                    Case { "a relative settings folder", "Moved", "Presets Here/", "Settings/Moved", "Settings/Moved/Presets Here" } })
    {
        SCOPED_TRACE (c.what);
        test::TemporaryHome home;
        const auto maker = home.getMakerFolder();
        const auto absolute = [&maker] (const char* path) { return juce::String (path).replace ("@", maker.getFullPathName()); };
        const auto settingsFolder = maker.getChildFile (c.settingsFolder);
        const auto presetFolder = maker.getChildFile (c.presetFolder);

        ASSERT_TRUE (home.getSettingsFile().replaceWithText ("<OSTPLG_1800680496_Plugin_Settings pluginName=\"Kavrel TMX40\" settingsVersion=\"3\" "
                                                             "newsfeedDisabled=\"1\" settingsPath=\"" + absolute (c.settingsPath)
                                                             + "\" presetsPath=\"" + absolute (c.presetsPath) + "\"/>"));
        writePreset (presetFolder.getChildFile ("Factory/00 - INIT.qvp"), 0.7f);

        // A host's working directory is anywhere; nothing may land there.
        const test::TemporaryFolder workingFolder;
        const auto previousWorkingFolder = juce::File::getCurrentWorkingDirectory();
        workingFolder.getFolder().setAsCurrentWorkingDirectory();

        {
            KavrelAudioProcessor processor;
            EXPECT_EQ (processor.currentPresetName.get(), "00 - INIT") << "the start-up preset is found in its folder";
            EXPECT_EQ (processor.settings->getSettingsFile().getFullPathName(), settingsFolder.getChildFile ("Kavrel TMX40.qvs").getFullPathName());
            EXPECT_TRUE (settingsFolder.isDirectory());
            EXPECT_EQ (processor.newsfeed.storeFile.getFullPathName(), settingsFolder.getChildFile ("newsfeed.xml").getFullPathName());

            QX_PresetMenu menu;
            menu.rebuild (processor.settings->getPresetsFolder());
            ScriptedDialogs dialogs;
            dialogs.saveAnswer = presetFolder.getChildFile ("User/Saved.qvp");
            PresetLibrary library { processor, menu, dialogs };
            EXPECT_TRUE (library.save());
            EXPECT_EQ (library.getUserFolder().getFullPathName(), presetFolder.getChildFile ("User").getFullPathName());
            EXPECT_TRUE (library.getUserFolder().isDirectory());
            EXPECT_TRUE (dialogs.proposedFile.isAChildOf (presetFolder)) << dialogs.proposedFile.getFullPathName();
            EXPECT_TRUE (presetFolder.getChildFile ("User/Saved.qvp").existsAsFile());
            EXPECT_TRUE (menu.getPresetNames().contains ("Saved")) << "the list is read back from the same folder";
        }

        previousWorkingFolder.setAsCurrentWorkingDirectory();
        EXPECT_EQ (workingFolder.getFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    }
}

TEST (PresetFiles, BrokenPresetFilesChangeNothing)
{
    test::TemporaryHome home;
    KavrelAudioProcessor processor;
    processor.getParameterHandle (DELTIME).setValueNotifyingHost (0.42f);
    juce::Random random (7);

    juce::XmlElement good ("KavrelTMX40_Preset");
    good.setAttribute ("Delay", 0.9);
    const auto valid = good.toString();

    for (int round = 0; round < 500; ++round)
    {
        auto bytes = valid.toStdString();

        switch (round % 3)
        {
            case 0:  bytes.resize ((size_t) random.nextInt ((int) bytes.size() - 10)); break;
            case 1:  bytes.replace (bytes.find ("KavrelTMX40_Preset"), 6, "Foreig"); break;
            default: bytes[(size_t) random.nextInt ((int) bytes.size())] = (char) (0x80 + random.nextInt (128)); break;
        }

        const auto file = home.getFolder().getChildFile ("broken.qvp");
        ASSERT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));
        const auto root = juce::XmlDocument::parse (file);
        const auto isPreset = root != nullptr && root->hasTagName ("KavrelTMX40_Preset");

        EXPECT_EQ (PresetFiles::load (processor, file), isPreset) << "round " << round;
        const auto value = processor.getParameterHandle (DELTIME).getValue();
        EXPECT_TRUE (isPreset ? value >= 0.0f && value <= 1.0f : value == 0.42f) << "round " << round;
        processor.getParameterHandle (DELTIME).setValueNotifyingHost (0.42f);
    }
}

} // namespace ostrel
