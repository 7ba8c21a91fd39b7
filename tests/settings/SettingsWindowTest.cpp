/*
 * Drives the settings window through its buttons and checks what reaches the settings file and the
 * settings that later instances read. Each test builds the fixture in a temporary home, with the
 * folder chooser and the notices answered by the scripted dialogs. The fixture reads or creates
 * the settings, keeps the file's text as it first stood, builds the window and counts how often it
 * closes. Every click goes through a helper that pumps the message loop until the click is
 * handled, so each assertion sees its result. Fresh QX_PluginSettings objects are then read to
 * show what another instance or a restart would find.
 */
#include "settings/SettingsGUI.h"
#include "state/XmlFileReader.h"
#include "tests/common/ScriptedDialogs.h"
#include "tests/common/TemporaryHome.h"

#include <gtest/gtest.h>

namespace ostrel
{

namespace
{
    /** The settings of a fresh machine and the window's content for them,
        with the folder chooser and the notices answered in code.
    */
    struct SettingsWindowFixture : public testing::Test
    {
        // Members are built in declaration order, so the temporary home, the settings and the
        // dialogs all exist before this body runs.
        SettingsWindowFixture()
        {
            // The settings are read before the window is built, so the rows start from what was
            // read. `original` is taken afterwards, so tests compare against the file exactly as
            // readOrCreate left it.
            settings.readOrCreate();
            original = settings.getSettingsFile().loadFileAsString();
            gui = std::make_unique<SettingsGUI> (settings, dialogs);
            // A successful save or a cancel should close the window once, and a failed save should
            // not close it. The tests check this count.
            gui->onClose = [this] { ++closes; };
        }

        /** Clicks and waits until the click has been handled: it arrives as
            a message, and one posted after it runs once it has. (A fixed
            wait is too short where the system is slow to deliver, as under
            Wine.)
        */
        void click (juce::Button& button)
        {
            button.triggerClick();
            // The flag is shared with the posted lambda, so it stays valid even if the loop below
            // gives up before that message runs.
            auto handled = std::make_shared<bool> (false);
            juce::MessageManager::callAsync ([handled] { *handled = true; });

            // At most 500 rounds of 10 ms, about five seconds. If the marker never runs, the loop
            // ends and the test's own expectations report the failure.
            for (int i = 0; i < 500 && ! *handled; ++i)
                juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        }

        // Reads the file from disk on each call, so it sees the latest save. Callers assert a
        // non-null result before using it.
        std::unique_ptr<juce::XmlElement> savedFile() const
        {
            return XmlFileReader::read (settings.getSettingsFile());
        }

        // Declared first, so the temporary home is built before the settings and the window, and
        // destroyed after them.
        test::TemporaryHome home;
        QX_PluginSettings settings;
        // The window holds this by reference. Tests set its answers before a click and read back
        // what it was asked and told.
        test::ScriptedSettingsDialogs dialogs;
        juce::String original;
        std::unique_ptr<SettingsGUI> gui;
        int closes = 0;
    };
}

// Gives the fixture the suite name that the tests below report under.
class SettingsWindow : public SettingsWindowFixture {};

TEST_F (SettingsWindow, AChosenPresetsFolderIsSavedWithATrailingSlashAndUsedByLaterInstances)
{
    const auto chosen = home.getFolder().getChildFile ("My Presets");
    ASSERT_TRUE (chosen.createDirectory());
    // The chooser returns this folder the next time it is asked.
    dialogs.folderAnswer = chosen;

    click (gui->presetsRow.chooserButton);
    EXPECT_EQ (dialogs.askedTitle, "Select new path...");
    EXPECT_EQ (dialogs.startingFolder, juce::File::getSpecialLocation (juce::File::userHomeDirectory));
    // Folders are shown and stored with the system's separator at the end.
    const auto chosenText = chosen.getFullPathName() + juce::File::getSeparatorString();
    // The row shows the chosen folder before anything is saved.
    EXPECT_EQ (gui->presetsRow.pathField.getText(), chosenText);

    // A successful save should post exactly one notice and close the window through onClose.
    click (gui->saveButton);

    ASSERT_NE (savedFile(), nullptr);
    EXPECT_EQ (savedFile()->getStringAttribute ("presetsPath"), chosenText);
    EXPECT_EQ (dialogs.notices, juce::StringArray ("saved: Please, restart your DAW to apply the new saved settings."));
    EXPECT_EQ (closes, 1);

    // A new settings object reading the file must find the same folder. It is compared as a File,
    // so the stored trailing separator must not change which folder it names.
    QX_PluginSettings later;
    later.readOrCreate();
    EXPECT_EQ (later.getPresetsFolder(), chosen);
}

TEST_F (SettingsWindow, SavingUnchangedRowsRewritesTheSameFile)
{
    // The first save may rewrite the file in its own layout. The second save, from a window built
    // on the same settings, must give the same bytes.
    click (gui->saveButton);
    const auto firstSave = settings.getSettingsFile().loadFileAsString();

    // This window has no onClose handler, so its save leaves `closes` at the one close from the
    // first window.
    SettingsGUI again (settings, dialogs);
    click (again.saveButton);

    EXPECT_EQ (settings.getSettingsFile().loadFileAsString(), firstSave);
    EXPECT_EQ (closes, 1);
}

TEST_F (SettingsWindow, CancelAndACancelledChooserLeaveTheRecordAndTheFileAlone)
{
    // With no answer set, the chooser behaves as if the user cancelled it, so the row must keep
    // its path.
    dialogs.folderAnswer.reset();
    const auto before = gui->samplesRow.getPath();
    click (gui->samplesRow.chooserButton);
    EXPECT_EQ (gui->samplesRow.getPath(), before);

    // Taken before the toggles are clicked, so the record can be shown unchanged after Cancel.
    const auto newsfeedDisabled = settings.newsfeedDisabled;
    const auto guiSizeSaved = settings.guiSizeSaved;
    dialogs.folderAnswer = home.getFolder();
    click (gui->impulseResponsesRow.chooserButton);
    click (gui->newsfeedToggle);
    click (gui->guiSizeToggle);
    click (gui->cancelButton);

    EXPECT_EQ (settings.getSettingsFile().loadFileAsString(), original);
    EXPECT_EQ (settings.newsfeedDisabled, newsfeedDisabled);
    EXPECT_EQ (settings.guiSizeSaved, guiSizeSaved);
    // The row shows the newly chosen folder, but the record must still hold its old one because
    // Cancel applies nothing.
    EXPECT_NE (settings.activeFolders.impulseResponses, gui->impulseResponsesRow.getPath());
    EXPECT_TRUE (dialogs.notices.isEmpty());
    EXPECT_EQ (closes, 1);
}

TEST_F (SettingsWindow, AFailedSaveSaysSoKeepsTheWindowOpenAndChangesNothing)
{
    // A folder inside a plain file can never be made, so the file cannot be written there.
    const auto plainFile = home.getFolder().getChildFile ("not-a-folder");
    ASSERT_TRUE (plainFile.replaceWithText ("x"));
    dialogs.folderAnswer = plainFile.getChildFile ("Settings");
    // The settings folder the record held before the failed attempt. It must still be there
    // afterwards.
    const auto before = settings.activeFolders.settings;

    click (gui->settingsRow.chooserButton);
    click (gui->legacyToggle);
    click (gui->saveButton);

    // A failed save should give exactly one notice, marked as a failure, and leave the window
    // open.
    ASSERT_EQ (dialogs.notices.size(), 1);
    EXPECT_TRUE (dialogs.notices[0].startsWith ("failed: ")) << dialogs.notices[0];
    EXPECT_FALSE (dialogs.notices[0].contains ("restart")) << "a failed save never tells the user to restart";
    EXPECT_EQ (closes, 0);
    EXPECT_EQ (settings.activeFolders.settings, before);
    // The legacy toggle was clicked but the save failed, so the record must not take it.
    EXPECT_FALSE (settings.usingLegacyParameters);
    EXPECT_EQ (settings.getSettingsFile().loadFileAsString(), original);
}

// The settings file moves to a chosen folder. Later instances must find it there through whatever
// the default location keeps.
TEST_F (SettingsWindow, AMovedSettingsFolderIsFoundAgainByEveryLaterInstance)
{
    const auto moved = home.getFolder().getChildFile ("Elsewhere/Settings");
    const auto presets = home.getFolder().getChildFile ("Elsewhere/Presets");
    ASSERT_TRUE (moved.createDirectory());
    ASSERT_TRUE (presets.createDirectory());

    dialogs.folderAnswer = moved;
    click (gui->settingsRow.chooserButton);
    dialogs.folderAnswer = presets;
    click (gui->presetsRow.chooserButton);
    click (gui->legacyToggle);
    click (gui->saveButton);
    // The notices are printed if the save did not close the window, so a failure message explains
    // the result.
    ASSERT_EQ (closes, 1) << dialogs.notices.joinIntoString ("|");

    // As after the restart the window asks for.
    QX_PluginSettings later;
    later.readOrCreate();
    // The file inside the moved folder keeps its fixed name.
    EXPECT_EQ (later.getSettingsFile(), moved.getChildFile ("Kavrel TMX40.qvs"));
    EXPECT_EQ (later.getPresetsFolder(), presets);
    EXPECT_TRUE (later.usingLegacyParameters);

    // The size an editor stores lands in the moved file and is read back from there.
    ASSERT_TRUE (later.writeSavedSize (2660, 694));
    QX_PluginSettings third;
    third.readOrCreate();
    EXPECT_EQ (third.savedWidth, 2660);
    EXPECT_EQ (third.getPresetsFolder(), presets);
}

// The default file is written by hand and names a folder with no settings file in it. Its own
// values must still be read, not replaced by defaults.
TEST_F (SettingsWindow, ADefaultFileWrittenByHandThatNamesAnEmptyFolderKeepsWorking)
{
    const auto named = home.getFolder().getChildFile ("Named Only");
    ASSERT_TRUE (named.createDirectory());
    // The attribute values 1 and 1500 are what the two expectations below look for.
    ASSERT_TRUE (home.getSettingsFile().replaceWithText ("<OSTPLG_1800680496_Plugin_Settings pluginName=\"Kavrel TMX40\" settingsVersion=\"3\" "
                                                         "newsfeedDisabled=\"1\" savedWidth=\"1500\" settingsPath=\""
                                                         + named.getFullPathName() + "/\"/>"));
    QX_PluginSettings handWritten;
    handWritten.readOrCreate();
    EXPECT_EQ (handWritten.savedWidth, 1500);
    EXPECT_TRUE (handWritten.newsfeedDisabled);
}

TEST_F (SettingsWindow, AnEditorClosingElsewhereKeepsWhatThisWindowSaved)
{
    // Another instance, created before this window's save, with "Save GUI Size" on.
    QX_PluginSettings other;
    other.readOrCreate();
    other.guiSizeSaved = true;

    const auto presets = home.getFolder().getChildFile ("Fresh Presets");
    ASSERT_TRUE (presets.createDirectory());
    dialogs.folderAnswer = presets;
    click (gui->presetsRow.chooserButton);
    click (gui->legacyToggle);
    click (gui->saveButton);
    ASSERT_EQ (closes, 1);

    // The stale instance stores only its size. The later reader must see its width and height
    // together with the window's folder and legacy setting.
    ASSERT_TRUE (other.writeSavedSize (886, 231));

    QX_PluginSettings later;
    later.readOrCreate();
    EXPECT_EQ (later.getPresetsFolder(), presets) << "the other instance's old copy did not revert the folder";
    EXPECT_TRUE (later.usingLegacyParameters);
    EXPECT_EQ (later.savedWidth, 886);
    EXPECT_EQ (later.savedHeight, 231);
}

// Checks the layout of the constructed window without showing it on screen.
TEST_F (SettingsWindow, EveryRowAndToggleIsReadableAndThePathsCannotBeTyped)
{
    const auto& children = gui->getChildren();

    for (int i = 0; i < children.size(); ++i)
    {
        // Every child must lie inside the window, or part of it would be cut off.
        EXPECT_TRUE (gui->getLocalBounds().contains (children[i]->getBounds())) << children[i]->getName();

        // Starting j at i + 1 compares each pair of children once, and never a child with itself.
        for (int j = i + 1; j < children.size(); ++j)
            EXPECT_FALSE (children[i]->getBounds().intersects (children[j]->getBounds()))
                << children[i]->getName() << " / " << children[i]->getBounds().toString() << " overlaps "
                << children[j]->getName() << " / " << children[j]->getBounds().toString();
    }

    // All four folder rows can only be changed through their choosers. Each field shows exactly
    // the path its row reports.
    for (auto* row : { &gui->settingsRow, &gui->presetsRow, &gui->samplesRow, &gui->impulseResponsesRow })
    {
        EXPECT_TRUE (row->pathField.isReadOnly());
        EXPECT_EQ (row->pathField.getText(), row->getPath());
    }
}

} // namespace ostrel
