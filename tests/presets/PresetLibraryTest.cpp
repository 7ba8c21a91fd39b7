/*
 * Tests the preset menu, the preset library and preset file loading, each case working in a
 * temporary home folder that it fills with small XML preset files through writePreset. Menu cases
 * check the order and ids of the folder walk, link handling and wrapping. Library cases drive
 * save, revert, delete, randomise and the A/B sound slots through the processor, menu and scripted
 * dialogs that Fixture wires together. A selection takes effect only after deliverSelection runs
 * the message loop. Slot cases read the processor's saved state back through
 * PluginStateFormat::unwrap to see what a project would hold.
 */
#include "presets/FactoryLibrary.h"
#include "presets/PresetFiles.h"
#include "presets/PresetLibrary.h"
#include "processor/KavrelAudioProcessor.h"
#include "state/PluginStateFormat.h"
#include "state/XmlFileReader.h"
#include "tests/common/ScriptedDialogs.h"
#include "tests/common/SyntheticMouse.h"
#include "tests/common/TemporaryFolder.h"
#include "tests/common/TemporaryHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace ostrel
{

namespace
{
    using test::ScriptedDialogs;

    // Writes a minimal preset: the root tag that preset files use, a name taken from the file name
    // without ".qvp", and one Delay value. The parent folder is made first so that nested paths
    // such as "B/deep/er/Nested.qvp" can be written. A failed ASSERT_TRUE here returns only from
    // this helper, not from the calling test.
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
        // Runs the dispatch loop for 20 ms. Selection is handled asynchronously, so a check made
        // straight after select() would still see the previous parameter values.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }

    // Members are built in declaration order, so home exists before the processor and library is
    // made last, from references to the three members above it. Destruction runs in reverse, so
    // the library goes before the objects it refers to.
    struct Fixture
    {
        Fixture()
        {
            // These cases work on preset files of their own; the factory
            // library the processor installed would only pad the list.
            home.getPresetFolder().getChildFile (FactoryLibrary::folderName).deleteRecursively();
            // 48 kHz with 512-sample blocks; the cases below only need the processor to be
            // prepared.
            processor.prepareToPlay (48000.0, 512);
            // The menu is rebuilt after the factory folder is removed, so it lists only what each
            // case writes itself.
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

// Numbers inside names compare as numbers, so "2 Bass" sorts before "10 Lead". Item ids count from
// 1 in walk order, descending into folders as they come. A non-preset file is skipped, while an
// empty folder still gets a sub-menu.
TEST (PresetMenu, TreeIsListedInNaturalOrderWithIdsInWalkOrder)
{
    test::TemporaryHome home;
    const auto root = home.getPresetFolder();

    // A trailing "/" marks an entry that is made as a folder; other names that are not .qvp become
    // empty plain files.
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
    // The flat name list follows the walk. B sorts between A and C, so B1 and then Nested (from
    // B/deep/er) come before C.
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

    // Ids run 1 to 6 while list indexes run 0 to 5. The last entry, id -1, opens the presets
    // folder rather than naming a preset.
    EXPECT_EQ (shown.joinIntoString ("|"),
               "1:2 Bass|2:10 Lead|3:A|[B]|4:B1|[deep]|[er]|5:Nested|6:C|[Empty]|-1:Open presets folder");

    // Id 5 is Nested, the fifth item, so the current index is 4.
    menu.handlePopupResult (5);
    EXPECT_EQ (menu.getCurrentIndex(), 4);
    EXPECT_EQ (menu.getText(), "Nested");
}

TEST (PresetMenu, LinkLoopsAndLinksToTheDiskRootAreWalkedOnceAndEnd)
{
    test::TemporaryHome home;
    const auto root = home.getPresetFolder();
    // The random token keeps the two names unique, because the link to "/" can lead the walk
    // through other folders whose presets may share a plain name.
    const auto token = juce::String::toHexString (juce::Random::getSystemRandom().nextInt64());
    const auto lead = "Lead " + token, pad = "Pad " + token;
    writePreset (root.getChildFile ("Mine/" + lead + ".qvp"), 0.5f);
    writePreset (root.getChildFile ("Mine/Deeper/" + pad + ".qvp"), 0.5f);

    // A link back up the tree, a second one into it, and a drive letter of a
    // compatibility prefix that points at the root of the disk.
    const auto linked = root.getChildFile ("Mine/Deeper").createSymbolicLink (root.getChildFile ("Mine/Deeper/Back to the top"), true);

   #if JUCE_WINDOWS
    // Making a symbolic link takes a right Wine does not give.
    if (! linked)
        GTEST_SKIP() << "this system refuses to make symbolic links; the Linux build runs this";
   #endif

    // Failing to make the self-link on any other platform fails the test instead of skipping it.
    ASSERT_TRUE (linked);
    // A link from inside the tree back to its root, so the whole tree could be entered a second
    // time.
    ASSERT_TRUE (root.createSymbolicLink (root.getChildFile ("Mine/Deeper/Shared"), true));
    // A link named "z:" that points at the root of the disk.
    ASSERT_TRUE (juce::File ("/").createSymbolicLink (root.getChildFile ("z:"), true));

    QX_PresetMenu menu;
    menu.rebuild (root);

    // Through the link to the disk's root the walk may meet other folders'
    // presets; these two names are this test's own.
    for (auto name : { lead, pad })
    {
        SCOPED_TRACE (name);
        const auto& names = menu.getPresetNames();
        // Each preset is counted by name, so one reached twice through a link would show up as 2.
        EXPECT_EQ (std::count (names.begin(), names.end(), name), 1) << "listed once";
    }

    // Counts sub-menus whose name starts with "Back", such as the folder reached through the
    // self-link.
    int subMenus = 0;
    const auto popup = menu.createPopupMenu();

    for (juce::PopupMenu::MenuItemIterator item (popup, true); item.next();)
        if (item.getItem().subMenu != nullptr && item.getItem().text.startsWith ("Back"))
            ++subMenus;

    EXPECT_EQ (subMenus, 0) << "a folder reached again through a link is not listed again";
}

// Worked cases: from 0 of 3, next is 1 and previous wraps to 2; from 2 of 3, next wraps to 0. From
// index 5 of 3 (out of range), both next and previous give 0. With no presets, next gives 0 and
// previous gives -1.
TEST (PresetMenu, NextAndPreviousWrap)
{
    struct Case { int current; int count; int next; int previous; };

    for (auto c : { Case { 0, 3, 1, 2 }, Case { 2, 3, 0, 1 }, Case { 1, 3, 2, 0 }, Case { 5, 3, 0, 0 }, Case { 0, 0, 0, -1 } })
    {
        QX_PresetMenu menu;
        // A fresh home for each case, so presets from earlier cases do not raise the count.
        test::TemporaryHome home;

        for (int i = 0; i < c.count; ++i)
            writePreset (home.getPresetFolder().getChildFile ("P" + juce::String (i) + ".qvp"), 0.5f);

        menu.rebuild (home.getPresetFolder());
        menu.select (c.current);
        menu.selectNext();
        EXPECT_EQ (menu.getCurrentIndex(), c.next) << "next from " << c.current << " of " << c.count;

        // previousIndex is static and works from the numbers alone, without the menu's current
        // state.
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

    // Index 1 is Beta, whose Delay was written as 0.9.
    f.menu.select (1);
    deliverSelection();
    EXPECT_FLOAT_EQ (f.processor.getParameterHandle (DELTIME).getValue(), 0.9f);
    EXPECT_EQ (shownName, "Beta");
    // The loaded index is kept as a float atomic, so index 1 is compared as 1.0f.
    EXPECT_EQ (f.processor.loadedPresetIndex.load(), 1.0f);

    // Turning the knob and picking the same preset again keeps the change.
    f.processor.getParameterHandle (DELTIME).setValueNotifyingHost (0.4f);
    // Id 2 is index 1, Beta, which is already loaded. It is not read again, so the knob value 0.4
    // survives.
    f.menu.handlePopupResult (2);
    deliverSelection();
    EXPECT_FLOAT_EQ (f.processor.getParameterHandle (DELTIME).getValue(), 0.4f);

    // Back to index 0, Alpha, which is a different preset and loads its 0.1.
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
    // Marking the preset modified shows a "*" after the name in the menu text.
    f.library.markModified();
    EXPECT_EQ (f.menu.getText(), "Base*");

    const auto target = f.library.getUserFolder().getChildFile ("My Sound.qvp");
    // The file the scripted save dialog will return as the user's choice.
    f.dialogs.saveAnswer = target;
    f.library.save();

    // The proposal sits in the user folder and is named after the current preset, with neither the
    // "*" nor an extension.
    EXPECT_EQ (f.dialogs.proposedFile.getFullPathName(), f.library.getUserFolder().getChildFile ("Base").getFullPathName())
        << "proposed in the user folder, without the mark";
    const auto xml = XmlFileReader::read (target);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("presetName"), "My Sound");
    // Tone is saved as set. The HQ and width attributes are left out, so loading a preset never
    // changes them.
    EXPECT_EQ (xml->getDoubleAttribute ("Tone"), (double) 0.75f);
    EXPECT_FALSE (xml->hasAttribute ("isHQ"));
    EXPECT_FALSE (xml->hasAttribute ("newCurrentWidth"));
    // Presets are written with CRLF line endings.
    EXPECT_TRUE (target.loadFileAsString().contains ("\r\n"));
    EXPECT_FALSE (f.processor.settings->presetModified);
    EXPECT_EQ (f.menu.getText(), "My Sound");

    {
        SCOPED_TRACE ("a name typed without the extension still becomes a preset");
        f.dialogs.saveAnswer = f.library.getUserFolder().getChildFile ("Second");
        f.library.save();
        EXPECT_TRUE (f.library.getUserFolder().getChildFile ("Second.qvp").existsAsFile());
        EXPECT_EQ (f.menu.getText(), "Second");
    }
    {
        SCOPED_TRACE ("a cancelled dialog changes nothing");
        f.library.markModified();
        // An empty answer stands for a cancelled dialog.
        f.dialogs.saveAnswer.reset();
        f.library.save();
        EXPECT_TRUE (f.processor.settings->presetModified);
        // The three presets are Base, My Sound and Second; the cancelled save added none.
        EXPECT_EQ (f.menu.getPresetNames().size(), 3);
    }
}

// A dot inside a typed name is not taken as an extension. "Echo 1.5s" is written as "Echo
// 1.5s.qvp", so the existing "Echo 1.qvp" is not involved and no one is asked about it.
TEST (PresetLibrary, SaveAppendsTheExtensionAndAsksAboutTheFileReallyWritten)
{
    // Typed name, existing presets, the file written, whether the user is asked.
    const struct { const char* typed; const char* existing; const char* written; bool asked; } cases[] {
        { "Slapback", "Slapback.qvp", "Slapback.qvp", true },
        { "Slapback.qvp", "Slapback.qvp", "Slapback.qvp", true },
        { "Echo 1.5s", "Echo 1.qvp", "Echo 1.5s.qvp", false },
        { "Dr. Dub", "Dr.qvp", "Dr. Dub.qvp", false },
        { "Fresh", "", "Fresh.qvp", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        Fixture f;
        const auto user = f.library.getUserFolder();

        if (juce::String (c.existing).isNotEmpty())
            writePreset (user.getChildFile (c.existing), 0.25f);

        f.processor.getParameterHandle (DELTIME).setValueNotifyingHost (0.75f);
        f.dialogs.saveAnswer = user.getChildFile (c.typed);

        // The first save refuses any replacement, so a preset that already exists must keep its
        // 0.25.
        f.dialogs.replaceAnswer = false;
        f.library.save();
        // Drops ".qvp" (4 characters) to get the name the dialog and the processor show.
        const auto writtenName = juce::String (c.written).dropLastCharacters (4);
        // The scripted dialogs log each question as text; a replace question appears as "replace:
        // " followed by the name.
        EXPECT_EQ (f.dialogs.asked.contains ("replace: " + writtenName), c.asked) << f.dialogs.asked.joinIntoString ("|");

        if (juce::String (c.existing).isNotEmpty())
        {
            const auto kept = XmlFileReader::read (user.getChildFile (c.existing));
            ASSERT_NE (kept, nullptr);
            EXPECT_EQ (kept->getDoubleAttribute ("Delay"), (double) 0.25f) << "no existing preset is replaced without a yes";
        }

        // The second save accepts replacement. In cases without a clash, the first save has
        // already written the file, so this save replaces that file.
        f.dialogs.replaceAnswer = true;
        f.library.save();
        const auto written = XmlFileReader::read (user.getChildFile (c.written));
        ASSERT_NE (written, nullptr);
        EXPECT_EQ (written->getDoubleAttribute ("Delay"), (double) 0.75f);
        EXPECT_EQ (f.processor.currentPresetName.get(), writtenName);
    }
}

// A user preset named like a factory one must be selected by its path. Selecting it by name could
// load Factory/Warm and lose the unsaved sound.
TEST (PresetLibrary, SavingUnderAFactoryNameKeepsTheSavedSoundSelected)
{
    Fixture f;
    writePreset (f.presetFolder().getChildFile ("Factory/Warm.qvp"), 0.1f);
    writePreset (f.presetFolder().getChildFile ("Factory/Other.qvp"), 0.6f);
    f.menu.rebuild (f.presetFolder());
    // The index is found by name because the walk's order of the Factory folder is not assumed
    // here.
    f.menu.select (f.menu.getPresetNames().indexOf ("Other"));
    deliverSelection();

    f.processor.getParameterHandle (DELTIME).setValueNotifyingHost (0.9f);
    f.library.markModified();
    const auto saved = f.library.getUserFolder().getChildFile ("Warm.qvp");
    f.dialogs.saveAnswer = saved;
    f.library.save();
    deliverSelection();

    EXPECT_FLOAT_EQ (f.processor.getParameterHandle (DELTIME).getValue(), 0.9f) << "the factory preset was not loaded over it";
    // The selected entry is the user file just written, not the factory file of the same name.
    EXPECT_EQ (f.menu.getPresetPaths()[f.menu.getCurrentIndex()], saved.getFullPathName());
    EXPECT_EQ (f.processor.currentPresetPath.get(), saved.getFullPathName());

    // Revert goes back to the file just saved, not the factory one.
    f.processor.getParameterHandle (DELTIME).setValueNotifyingHost (0.4f);
    // Revert loads from the processor's current path, which is now the user file, so Delay returns
    // to 0.9.
    f.library.revert();
    EXPECT_FLOAT_EQ (f.processor.getParameterHandle (DELTIME).getValue(), 0.9f);
}

TEST (PresetLibrary, AFailedSaveIsShownAndChangesNothing)
{
    Fixture f;
    writePreset (f.presetFolder().getChildFile ("Base.qvp"), 0.5f);
    f.menu.rebuild (f.presetFolder());
    // Set to -1 so that selecting index 0 is not treated as re-picking the loaded preset, and Base
    // really loads.
    f.processor.loadedPresetIndex.store (-1.0f);
    f.menu.select (0);
    deliverSelection();
    ASSERT_EQ (f.processor.currentPresetName.get(), "Base");
    f.library.markModified();

    // A folder that cannot be made: a plain file stands where it would go.
    const auto plainFile = f.library.getUserFolder().getChildFile ("Not a folder");
    ASSERT_TRUE (plainFile.getParentDirectory().createDirectory());
    ASSERT_TRUE (plainFile.replaceWithText ("x"));
    // A path inside a plain file, so the folder for "Lost" can never be made and the write must
    // fail.
    f.dialogs.saveAnswer = plainFile.getChildFile ("Lost");
    f.library.save();

    // Exactly one notice, naming the full path with ".qvp" added.
    ASSERT_EQ (f.dialogs.notices.size(), 1);
    EXPECT_TRUE (f.dialogs.notices[0].contains (plainFile.getChildFile ("Lost.qvp").getFullPathName()));
    EXPECT_EQ (f.processor.currentPresetName.get(), "Base");
    EXPECT_TRUE (f.processor.settings->presetModified);
    EXPECT_EQ (f.menu.getText(), "Base*");
    EXPECT_EQ (f.menu.getCurrentIndex(), 0);

    // Reads back what a host would store, to show that the failed save left the saved preset name
    // unchanged.
    const auto state = [&f]
    {
        juce::MemoryBlock block;
        f.processor.getStateInformation (block);
        return PluginStateFormat::unwrap (block.getData(), (int) block.getSize());
    }();
    ASSERT_NE (state, nullptr);
    EXPECT_EQ (state->getStringAttribute ("presetName"), "Base") << "the project names no preset that was never written";
}

// The scripted dialogs can hold answers back until answerHeld() delivers them, so a question can
// stay open while more calls arrive.
TEST (PresetLibrary, OneQuestionAtATimeAndNoneAnsweredIntoAClosedEditor)
{
    Fixture f;
    writePreset (f.presetFolder().getChildFile ("One.qvp"), 0.5f);
    writePreset (f.presetFolder().getChildFile ("Two.qvp"), 0.5f);
    f.menu.rebuild (f.presetFolder());
    f.menu.select (0);
    f.dialogs.holdAnswers = true;
    f.dialogs.saveAnswer = f.library.getUserFolder().getChildFile ("Late");

    // The first save opens a question; the save, delete and revert calls while it is open ask
    // nothing.
    f.library.save();
    EXPECT_TRUE (f.library.isAsking());
    f.library.save();
    f.library.deleteSelected();
    f.library.revert();
    EXPECT_EQ (f.dialogs.asked.joinIntoString ("|"), "save") << "no second question while one is open";

    // Delivers the held save answer, which closes the question and writes Late.qvp.
    ASSERT_TRUE (f.dialogs.answerHeld());
    EXPECT_FALSE (f.library.isAsking());
    EXPECT_TRUE (f.library.getUserFolder().getChildFile ("Late.qvp").existsAsFile());

    // The editor closes while the delete question is open; the answer that
    // arrives afterwards deletes nothing and touches nothing that is gone.
    {
        // A second library over its own menu opens a delete question, then is destroyed with its
        // menu at the end of this block, before any answer arrives.
        QX_PresetMenu menu;
        menu.rebuild (f.presetFolder());
        menu.select (0);
        PresetLibrary closing { f.processor, menu, f.dialogs };
        closing.deleteSelected();
    }

    // The held delete answer reaches a library that no longer exists; the preset file must
    // survive.
    EXPECT_TRUE (f.dialogs.answerHeld());
    EXPECT_TRUE (f.presetFolder().getChildFile ("One.qvp").existsAsFile());
}

TEST (PresetLibrary, RevertAndDeleteWithoutASelectionAskNothing)
{
    Fixture f;
    f.menu.rebuild (f.presetFolder());
    // The fixture removed the factory folder and wrote no presets, so index 3 selects nothing and
    // neither action has a file to ask about.
    f.menu.select (3);

    f.library.revert();
    f.library.deleteSelected();
    EXPECT_TRUE (f.dialogs.asked.isEmpty()) << f.dialogs.asked.joinIntoString ("|");
}

TEST (PresetLibrary, DeleteShowsThePreviousEntry)
{
    Fixture f;

    for (auto name : { "1 One", "2 Two", "3 Three", "4 Four" })
        writePreset (f.presetFolder().getChildFile (juce::String (name) + ".qvp"), 0.5f);

    f.menu.rebuild (f.presetFolder());
    // Index 2 is "3 Three".
    f.menu.select (2);

    f.dialogs.answer = false;
    // A "no" answer keeps the file, but the question must still name the selected preset.
    f.library.deleteSelected();
    EXPECT_TRUE (f.presetFolder().getChildFile ("3 Three.qvp").existsAsFile());
    EXPECT_EQ (f.dialogs.askedAbout, "3 Three");

    f.dialogs.answer = true;
    f.library.deleteSelected();
    EXPECT_FALSE (f.presetFolder().getChildFile ("3 Three.qvp").exists());
    EXPECT_EQ (f.menu.getPresetNames().joinIntoString ("|"), "1 One|2 Two|4 Four");
    // After the delete, the entry before the deleted one is shown, not the one that moved into its
    // place.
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
    // The menu shows the mark until revert reloads the file.
    EXPECT_EQ (f.menu.getText(), "Keep*");

    f.library.revert();
    EXPECT_FLOAT_EQ (f.processor.getParameterHandle (DELTIME).getValue(), 0.3f);
    EXPECT_FALSE (f.processor.settings->presetModified);
    EXPECT_EQ (f.menu.getText(), "Keep");
}

// Randomise draws one value per parameter, in index order, even for parameters it keeps. A second
// Random with the same seed 99 can therefore replay the draws: parameter i gets the i-th draw.
TEST (PresetLibrary, RandomiseLeavesProtectedAndLockedParametersAlone)
{
    Fixture f;
    auto& p = f.processor;
    // Locked parameters are kept, in addition to the protected set listed below.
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

    // The protected parameters plus the two locked here.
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

    // A randomised sound counts as a change from the loaded preset.
    EXPECT_TRUE (p.settings->presetModified);
}

TEST (PresetLibrary, ABSwitchPlaysTheOtherSlotAsGesturesAndLeavesHqAndLockedValues)
{
    Fixture f;
    auto& p = f.processor;
    auto& delay = p.getParameterHandle (DELTIME);
    auto& tone = p.getParameterHandle (TONE);
    auto& hq = p.getParameterHandle (HQ);
    delay.setValueNotifyingHost (0.2f);
    tone.setValueNotifyingHost (0.4f);
    hq.setValueNotifyingHost (1.0f);
    // Cleared so that the check below can show whether a switch sets the flag.
    p.settings->presetModified = false;

    // A fresh B is a copy of A: switching changes no sound and tells the host no value.
    {
        // Records the host gesture calls on the delay parameter while the switch runs.
        test::GestureRecorder host (delay);
        f.library.switchSoundSlot();
        EXPECT_EQ (p.soundSlots.getActiveSlot(), SoundSlots::Slot::b);
        EXPECT_FLOAT_EQ (delay.getValue(), 0.2f);
        EXPECT_EQ (host.getShape(), "");
        EXPECT_FALSE (p.settings->presetModified);
    }

    delay.setValueNotifyingHost (0.7f);
    tone.setValueNotifyingHost (0.6f);
    hq.setValueNotifyingHost (0.0f);
    // Locked while B plays, so switching back to A must keep B's 0.6.
    p.parameterLocks[TONE] = true;

    {
        test::GestureRecorder host (delay);
        f.library.switchSoundSlot();
        EXPECT_EQ (p.soundSlots.getActiveSlot(), SoundSlots::Slot::a);
        EXPECT_FLOAT_EQ (delay.getValue(), 0.2f);
        EXPECT_EQ (host.getShape(), "bve") << "one complete gesture per changed parameter";
        EXPECT_FLOAT_EQ (tone.getValue(), 0.6f) << "a locked value stays";
        // HQ stays at the 0.0 it was given while B played; slots do not carry it.
        EXPECT_EQ (hq.getValue(), 0.0f) << "HQ belongs to the project";
        EXPECT_TRUE (p.settings->presetModified);
    }

    f.library.switchSoundSlot();
    // Switching back to B brings back the 0.7 that B held.
    EXPECT_FLOAT_EQ (delay.getValue(), 0.7f) << "B kept what it played";

    // Copying B over A makes both sound alike.
    f.library.copySoundToOtherSlot();
    EXPECT_EQ (p.soundSlots.getActiveSlot(), SoundSlots::Slot::b);
    f.library.switchSoundSlot();
    EXPECT_EQ (p.soundSlots.getActiveSlot(), SoundSlots::Slot::a);
    EXPECT_FLOAT_EQ (delay.getValue(), 0.7f);
}

TEST (PresetLibrary, ABSlotsReopenWithTheProjectAndAPresetLoadChangesTheActiveSlotOnly)
{
    Fixture f;
    auto& p = f.processor;
    p.getParameterHandle (DELTIME).setValueNotifyingHost (0.2f);
    p.getParameterHandle (FBK).setValueNotifyingHost (0.3f);
    f.library.switchSoundSlot();
    p.getParameterHandle (DELTIME).setValueNotifyingHost (0.7f);

    juce::MemoryBlock state;
    p.getStateInformation (state);

    const auto xml = PluginStateFormat::unwrap (state.getData(), (int) state.getSize());
    ASSERT_NE (xml, nullptr);
    // Switched once, so B plays.
    EXPECT_EQ (xml->getStringAttribute ("activeSlot"), "B");
    EXPECT_EQ (xml->getNumChildElements(), 2);

    for (auto* slot : xml->getChildWithTagNameIterator ("SoundSlot"))
    {
        // A keeps the 0.2 set before the switch, and B has 0.7. Regen was set before B was first
        // used, so both slots hold 0.3.
        EXPECT_FLOAT_EQ ((float) slot->getDoubleAttribute ("Delay"), slot->getStringAttribute ("slot") == "A" ? 0.2f : 0.7f);
        EXPECT_FLOAT_EQ ((float) slot->getDoubleAttribute ("Regen"), 0.3f);
        // HQ is not kept per slot.
        EXPECT_FALSE (slot->hasAttribute ("HQ"));
    }

    {
        // A separate temporary home for the reopened processor.
        test::TemporaryHome otherHome;
        KavrelAudioProcessor reopened;
        reopened.setStateInformation (state.getData(), (int) state.getSize());
        EXPECT_EQ (reopened.soundSlots.getActiveSlot(), SoundSlots::Slot::b);
        EXPECT_FLOAT_EQ (reopened.getParameterHandle (DELTIME).getValue(), 0.7f);
        const auto other = reopened.soundSlots.getOtherSound();
        ASSERT_TRUE (other.has_value());
        EXPECT_FLOAT_EQ ((*other)[DELTIME], 0.2f);
    }

    // A project from before A/B: slot A plays and B follows it.
    auto old = *xml;
    old.removeAttribute ("activeSlot");
    old.deleteAllChildElements();
    juce::MemoryBlock oldState;
    juce::AudioProcessor::copyXmlToBinary (old, oldState);
    p.setStateInformation (oldState.getData(), (int) oldState.getSize());
    EXPECT_EQ (p.soundSlots.getActiveSlot(), SoundSlots::Slot::a);
    // No other sound is stored, so B follows A.
    EXPECT_FALSE (p.soundSlots.getOtherSound().has_value());
    f.library.switchSoundSlot();
    // Switching to a following B plays A's 0.7.
    EXPECT_FLOAT_EQ (p.getParameterHandle (DELTIME).getValue(), 0.7f) << "both slots equal";

    // A preset lands in the slot that plays; the other keeps its sound.
    p.setStateInformation (state.getData(), (int) state.getSize());
    writePreset (f.presetFolder().getChildFile ("Loaded.qvp"), 0.5f);
    // The load replaces B's sound with 0.5; A keeps its 0.2.
    ASSERT_TRUE (PresetFiles::load (p, f.presetFolder().getChildFile ("Loaded.qvp")));
    EXPECT_EQ (p.soundSlots.getActiveSlot(), SoundSlots::Slot::b);
    f.library.switchSoundSlot();
    EXPECT_FLOAT_EQ (p.getParameterHandle (DELTIME).getValue(), 0.2f);
    f.library.switchSoundSlot();
    EXPECT_FLOAT_EQ (p.getParameterHandle (DELTIME).getValue(), 0.5f);
}

namespace
{
    // Two sounds for A/B told apart by three parameters, as a text to compare:
    // delay, regen and mod depth, in the order a switch writes them.
    const ParameterIndex slotTestParameters[] { DELTIME, FBK, MDEPTH };
    // State attribute names for the three parameters above, in the same order.
    const char* const slotTestAttributes[] { "Delay", "Regen", "ModDepth" };
    // Written with three decimals, as describe formats values, so comparing strings tolerates
    // small float differences.
    const juce::String soundA ("0.200 0.300 0.100"), soundB ("0.700 0.800 0.900");

    // Sets each parameter from the matching token, in the order of slotTestParameters.
    void play (KavrelAudioProcessor& p, const juce::String& sound)
    {
        const auto values = juce::StringArray::fromTokens (sound, " ", {});

        for (int i = 0; i < values.size(); ++i)
            p.getParameterHandle (slotTestParameters[i]).setValueNotifyingHost (values[i].getFloatValue());
    }

    // Formats each of the three values to three decimals, so 0.2f becomes "0.200".
    juce::String describe (std::function<float (int)> valueOf)
    {
        juce::StringArray values;

        for (int i = 0; i < (int) std::size (slotTestParameters); ++i)
            values.add (juce::String (valueOf (i), 3));

        return values.joinIntoString (" ");
    }

    juce::String playing (KavrelAudioProcessor& p)
    {
        // The sound the processor plays now, as a comparable string.
        return describe ([&p] (int i) { return p.getParameterHandle (slotTestParameters[i]).getValue(); });
    }

    juce::String soundOf (const SoundSlots::Sound& sound)
    {
        // A stored slot sound, indexed by parameter number.
        return describe ([&sound] (int i) { return sound[(size_t) slotTestParameters[i]]; });
    }

    juce::String soundOf (const juce::XmlElement& element)
    {
        // Values from the attributes of a state element, either a SoundSlot child or the top
        // level.
        return describe ([&element] (int i) { return (float) element.getDoubleAttribute (slotTestAttributes[i]); });
    }

    /** A keeps soundA, B soundB, and A plays. */
    void setUpBothSlots (Fixture& f)
    {
        play (f.processor, soundA);
        // A fresh B copies A, so the second play() changes only B.
        f.library.switchSoundSlot();
        play (f.processor, soundB);
        f.library.switchSoundSlot();
        // A failed ASSERT here returns only from this helper.
        ASSERT_EQ (playing (f.processor), soundA);
    }

    /** Why a saved state does not hold A's sound under "A" and B's under
        "B", with the playing slot's also at the top; empty when it does.
    */
    juce::String slotMixUpIn (const juce::MemoryBlock& state)
    {
        // Collects every mismatch rather than stopping at the first, so a failure message shows
        // the whole picture.
        const auto xml = PluginStateFormat::unwrap (state.getData(), (int) state.getSize());

        if (xml == nullptr)
            return "no state";

        const auto active = xml->getStringAttribute ("activeSlot");
        juce::String problems;

        for (auto* slot : xml->getChildWithTagNameIterator ("SoundSlot"))
        {
            const auto letter = slot->getStringAttribute ("slot");
            // "A" expects soundA; any other letter expects soundB.
            const auto expected = letter == "A" ? soundA : soundB;

            if (soundOf (*slot) != expected)
                problems << letter << " holds " << soundOf (*slot) << "; ";

            // The top-level attributes are the playing sound, so they must match whichever slot is
            // active.
            if (letter == active && soundOf (*xml) != expected)
                problems << "the playing sound is " << soundOf (*xml) << " with " << active << " active; ";
        }

        return problems;
    }
}

TEST (PresetLibrary, AProjectSavedByAHostListeningToAnABSwitchReopensOnTheSlotSwitchedTo)
{
    Fixture f;
    auto& p = f.processor;
    setUpBothSlots (f);

    // A host that saves its project the moment it hears the switch's first
    // parameter write, while the others are still on their way.
    struct SavingHost : public juce::AudioProcessorListener
    {
        explicit SavingHost (KavrelAudioProcessor& processorToSave) : processor (processorToSave)   { processor.addListener (this); }
        ~SavingHost() override                                                                    { processor.removeListener (this); }

        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override
        {
            // Saves only on the first parameter change, while the switch is still partway through.
            if (state.isEmpty())
                processor.getStateInformation (state);
        }

        // Required by the listener interface; nothing to do here.
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

        KavrelAudioProcessor& processor;
        juce::MemoryBlock state;
    };

    juce::MemoryBlock saved;

    {
        // Declared in its own block so that the listener is removed before the copy of the state
        // is checked.
        SavingHost host (p);
        f.library.switchSoundSlot();
        saved = host.state;
    }

    ASSERT_FALSE (saved.isEmpty()) << "the switch wrote parameters";
    ASSERT_EQ (playing (p), soundB);
    // Even a state taken in the middle of the switch must already name B as active and hold B's
    // sound on top.
    EXPECT_EQ (slotMixUpIn (saved), "");

    test::TemporaryHome otherHome;
    KavrelAudioProcessor reopened;
    reopened.setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_EQ (reopened.soundSlots.getActiveSlot(), SoundSlots::Slot::b);
    // On reopening, B plays with soundB and A holds soundA.
    EXPECT_EQ (playing (reopened), soundB) << "B's sound comes back";
    const auto other = reopened.soundSlots.getOtherSound();
    ASSERT_TRUE (other.has_value());
    EXPECT_EQ (soundOf (*other), soundA);
}

TEST (PresetLibrary, AHostSavingOnItsOwnThreadWhileTheUserSwitchesNeverMixesTheSlots)
{
    Fixture f;
    auto& p = f.processor;
    setUpBothSlots (f);

    std::atomic<bool> switching { true };
    std::atomic<int> saved { 0 };
    // Only the host thread touches states until join(), so this thread reads it only after that.
    std::vector<juce::MemoryBlock> states;

    std::thread host ([&]
    {
        while (switching.load())
        {
            juce::MemoryBlock state;
            p.getStateInformation (state);
            states.push_back (std::move (state));
            ++saved;
        }
    });

    // Switches go on until the host has saved often enough to have met many
    // of them half done.
    for (int i = 0; i < 400 || saved.load() < 5000 || i % 2 != 0; ++i)
        f.library.switchSoundSlot();

    // The loop above stops only after at least 400 switches, at least 5000 host saves and an even
    // number of switches, so A plays again at the end.
    switching = false;
    // Joined before states is read, so no save is still being written.
    host.join();

    auto mixedUp = 0;
    juce::String firstProblem;

    for (const auto& state : states)
    {
        // Any state taken partway through a switch must still hold each slot's own sound.
        if (const auto problem = slotMixUpIn (state); problem.isNotEmpty())
        {
            if (mixedUp++ == 0)
                firstProblem = problem;
        }
    }

    EXPECT_EQ (mixedUp, 0) << "of " << states.size() << " states; the first: " << firstProblem;
    // An even number of switches leaves A playing.
    EXPECT_EQ (playing (p), soundA) << "an even number of switches";
}

TEST (PresetLibrary, AReopenedProjectKeepsSlotBFollowingAUntilItHeldASoundOfItsOwn)
{
    // B never touched follows A; B copied from A holds that sound even after
    // A changes. Both reopen as they were saved.
    for (const auto copied : { false, true })
    {
        SCOPED_TRACE (copied ? "B copied from A" : "B never touched");
        Fixture f;
        auto& p = f.processor;
        // Sets A's sound. B is either left following A or, after the copy, holds its own copy.
        play (p, soundA);

        if (copied)
            f.library.copySoundToOtherSlot();

        juce::MemoryBlock state;
        p.getStateInformation (state);

        // Both slots are written in full, so a reader that knows nothing of
        // following opens them alike, as it always did.
        const auto xml = PluginStateFormat::unwrap (state.getData(), (int) state.getSize());
        ASSERT_NE (xml, nullptr);
        // Both slots are written in full, even when B only follows A.
        EXPECT_EQ (xml->getNumChildElements(), 2);

        for (auto* slot : xml->getChildWithTagNameIterator ("SoundSlot"))
        {
            const auto letter = slot->getStringAttribute ("slot");
            EXPECT_EQ (soundOf (*slot), soundA) << letter;
            // Only a B that follows carries the follows attribute.
            EXPECT_EQ (slot->hasAttribute (PluginStateFormat::followsAttribute), letter == "B" && ! copied) << letter;
        }

        test::TemporaryHome otherHome;
        KavrelAudioProcessor reopened;
        QX_PresetMenu menu;
        ScriptedDialogs dialogs;
        PresetLibrary library { reopened, menu, dialogs };
        reopened.setStateInformation (state.getData(), (int) state.getSize());
        // A following B reopens with no sound of its own.
        EXPECT_EQ (reopened.soundSlots.getOtherSound().has_value(), copied);

        // A changes to soundB. A following B then plays that new sound, while a copied B plays the
        // soundA it holds.
        play (reopened, soundB);
        library.switchSoundSlot();
        EXPECT_EQ (reopened.soundSlots.getActiveSlot(), SoundSlots::Slot::b);
        EXPECT_EQ (playing (reopened), copied ? soundA : soundB);
    }
}

TEST (PresetFiles, StartupPresetFromTheFirstListedFolder)
{
    test::TemporaryHome home;
    writePreset (home.getPresetFolder().getChildFile ("Factory/00 - INIT.qvp"), 0.7f);
    writePreset (home.getPresetFolder().getChildFile ("Factory/Other.qvp"), 0.1f);
    // A preset of the same name at the top level, with a different Delay, to show which one is
    // found.
    writePreset (home.getPresetFolder().getChildFile ("00 - INIT.qvp"), 0.2f);

    KavrelAudioProcessor processor;
    EXPECT_EQ (processor.currentPresetName.get(), "00 - INIT");
    // The top-level file's 0.2 is not used; the Factory copy's 0.7 is.
    EXPECT_FLOAT_EQ (processor.getParameterHandle (DELTIME).getValue(), 0.7f) << "only sub-folders are searched";
    // The start-up preset's path is kept in the settings.
    EXPECT_EQ (processor.settings->initPresetPath,
               home.getPresetFolder().getChildFile ("Factory/00 - INIT.qvp").getFullPathName());
}

TEST (PresetFiles, FolderPathsFromTheSettingsFileKeepEveryFileInsideTheirFolder)
{
    // Folders are given and expected relative to the maker's folder; "@"
    // stands for its absolute path.
    struct Case { const char* what; const char* settingsPath; const char* presetsPath; const char* settingsFolder; const char* presetFolder; };

    // Relative paths resolve against the settings folder, and a relative settings folder resolves
    // against the maker's Settings folder. For example, "Moved" with "Presets Here/" gives
    // Settings/Moved/Presets Here.
    for (auto c : { Case { "absolute, with trailing separators", "@/Settings/", "@/Presets/Kavrel TMX40/", "Settings", "Presets/Kavrel TMX40" },
                    Case { "absolute, without trailing separators", "@/Settings", "@/My Presets", "Settings", "My Presets" },
                    Case { "a relative preset folder", "@/Settings/", "Presets Here", "Settings", "Settings/Presets Here" },
                    Case { "a relative preset folder above the settings", "@/Settings", "../Shared Presets/", "Settings", "Shared Presets" },
                    Case { "a relative settings folder", "Moved", "Presets Here/", "Settings/Moved", "Settings/Moved/Presets Here" } })
    {
        SCOPED_TRACE (c.what);
        test::TemporaryHome home;
        const auto maker = home.getMakerFolder();
        // Replaces "@" with the maker folder's absolute path.
        const auto absolute = [&maker] (const char* path) { return juce::String (path).replace ("@", maker.getFullPathName()); };
        const auto settingsFolder = maker.getChildFile (c.settingsFolder);
        const auto presetFolder = maker.getChildFile (c.presetFolder);

        // A settings file that points at the folders of this case.
        ASSERT_TRUE (home.getSettingsFile().replaceWithText ("<OSTPLG_1800680496_Plugin_Settings pluginName=\"Kavrel TMX40\" settingsVersion=\"3\" "
                                                             "newsfeedDisabled=\"1\" settingsPath=\"" + absolute (c.settingsPath)
                                                             + "\" presetsPath=\"" + absolute (c.presetsPath) + "\"/>"));
        writePreset (presetFolder.getChildFile ("Factory/00 - INIT.qvp"), 0.7f);

        // A host's working directory is anywhere; nothing may land there.
        const test::TemporaryFolder workingFolder;
        const auto previousWorkingFolder = juce::File::getCurrentWorkingDirectory();
        // Work from an empty folder, so that any path resolved against the working directory would
        // leave a trace there.
        workingFolder.getFolder().setAsCurrentWorkingDirectory();

        {
            KavrelAudioProcessor processor;
            EXPECT_EQ (processor.currentPresetName.get(), "00 - INIT") << "the start-up preset is found in its folder";
            // The settings file is named after the plugin and is kept in the resolved settings
            // folder, which is created.
            EXPECT_EQ (processor.settings->getSettingsFile().getFullPathName(), settingsFolder.getChildFile ("Kavrel TMX40.qvs").getFullPathName());
            EXPECT_TRUE (settingsFolder.isDirectory());
            // The newsfeed store sits in the same settings folder.
            EXPECT_EQ (processor.newsfeed.storeFile.getFullPathName(), settingsFolder.getChildFile ("newsfeed.xml").getFullPathName());

            QX_PresetMenu menu;
            menu.rebuild (processor.settings->getPresetsFolder());
            ScriptedDialogs dialogs;
            dialogs.saveAnswer = presetFolder.getChildFile ("User/Saved.qvp");
            PresetLibrary library { processor, menu, dialogs };
            library.save();
            // The user folder is "User" under the resolved preset folder, and saving creates it.
            EXPECT_EQ (library.getUserFolder().getFullPathName(), presetFolder.getChildFile ("User").getFullPathName());
            EXPECT_TRUE (library.getUserFolder().isDirectory());
            EXPECT_TRUE (dialogs.proposedFile.isAChildOf (presetFolder)) << dialogs.proposedFile.getFullPathName();
            EXPECT_TRUE (presetFolder.getChildFile ("User/Saved.qvp").existsAsFile());
            EXPECT_TRUE (menu.getPresetNames().contains ("Saved")) << "the list is read back from the same folder";
        }

        // The old working folder is restored before checking that nothing landed in the temporary
        // one.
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

    // 500 rounds cycle through three kinds of damage: truncation, a foreign root tag, and one byte
    // replaced with a value from 0x80 to 0xFF.
    for (int round = 0; round < 500; ++round)
    {
        auto bytes = valid.toStdString();

        switch (round % 3)
        {
            // Cuts the text to a random length below its size minus 10, which can leave it
            // unreadable.
            case 0:  bytes.resize ((size_t) random.nextInt ((int) bytes.size() - 10)); break;
            // Replaces the first 6 characters of the root tag, so the file is still XML but not a
            // preset.
            case 1:  bytes.replace (bytes.find ("KavrelTMX40_Preset"), 6, "Foreig"); break;
            default: bytes[(size_t) random.nextInt ((int) bytes.size())] = (char) (0x80 + random.nextInt (128)); break;
        }

        const auto file = home.getFolder().getChildFile ("broken.qvp");
        ASSERT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));
        const auto root = XmlFileReader::read (file);
        // The expected result comes from the reader itself: a load must succeed exactly when the
        // file still parses with the preset root tag.
        const auto isPreset = root != nullptr && root->hasTagName ("KavrelTMX40_Preset");

        EXPECT_EQ (PresetFiles::load (processor, file), isPreset) << "round " << round;
        const auto value = processor.getParameterHandle (DELTIME).getValue();
        // A load may bring a damaged but still readable Delay, so only the range is checked. A
        // failed load must leave the earlier 0.42 alone.
        EXPECT_TRUE (isPreset ? value >= 0.0f && value <= 1.0f : value == 0.42f) << "round " << round;
        // Resets the value so that each round starts from 0.42.
        processor.getParameterHandle (DELTIME).setValueNotifyingHost (0.42f);
    }
}

} // namespace ostrel
