#include "settings/SettingsGUI.h"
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
        SettingsWindowFixture()
        {
            settings.readOrCreate();
            original = settings.getSettingsFile().loadFileAsString();
            gui = std::make_unique<SettingsGUI> (settings, dialogs);
            gui->onClose = [this] { ++closes; };
        }

        void click (juce::Button& button)
        {
            button.triggerClick();
            juce::MessageManager::getInstance()->runDispatchLoopUntil (40);
        }

        std::unique_ptr<juce::XmlElement> savedFile() const
        {
            return juce::XmlDocument::parse (settings.getSettingsFile());
        }

        test::TemporaryHome home;
        QX_PluginSettings settings;
        test::ScriptedSettingsDialogs dialogs;
        juce::String original;
        std::unique_ptr<SettingsGUI> gui;
        int closes = 0;
    };
}

class SettingsWindow : public SettingsWindowFixture {};

TEST_F (SettingsWindow, AChosenPresetsFolderIsSavedWithATrailingSlashAndUsedByLaterInstances)
{
    const auto chosen = home.getFolder().getChildFile ("My Presets");
    ASSERT_TRUE (chosen.createDirectory());
    dialogs.folderAnswer = chosen;

    click (gui->presetsRow.chooserButton);
    EXPECT_EQ (dialogs.askedTitle, "Select new path...");
    EXPECT_EQ (dialogs.startingFolder, juce::File::getSpecialLocation (juce::File::userHomeDirectory));
    EXPECT_EQ (gui->presetsRow.pathField.getText(), chosen.getFullPathName() + "/");

    click (gui->saveButton);

    ASSERT_NE (savedFile(), nullptr);
    EXPECT_EQ (savedFile()->getStringAttribute ("presetsPath"), chosen.getFullPathName() + "/");
    EXPECT_EQ (dialogs.notices, juce::StringArray ("saved: Please, restart your DAW to apply the new saved settings."));
    EXPECT_EQ (closes, 1);

    QX_PluginSettings later;
    later.readOrCreate();
    EXPECT_EQ (later.getPresetsFolder(), chosen);
}

TEST_F (SettingsWindow, SavingUnchangedRowsRewritesTheSameFile)
{
    click (gui->saveButton);
    const auto firstSave = settings.getSettingsFile().loadFileAsString();

    SettingsGUI again (settings, dialogs);
    click (again.saveButton);

    EXPECT_EQ (settings.getSettingsFile().loadFileAsString(), firstSave);
    EXPECT_EQ (closes, 1);
}

TEST_F (SettingsWindow, CancelAndACancelledChooserLeaveTheRecordAndTheFileAlone)
{
    dialogs.folderAnswer.reset();
    const auto before = gui->samplesRow.getPath();
    click (gui->samplesRow.chooserButton);
    EXPECT_EQ (gui->samplesRow.getPath(), before);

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
    const auto before = settings.activeFolders.settings;

    click (gui->settingsRow.chooserButton);
    click (gui->legacyToggle);
    click (gui->saveButton);

    ASSERT_EQ (dialogs.notices.size(), 1);
    EXPECT_TRUE (dialogs.notices[0].startsWith ("failed: ")) << dialogs.notices[0];
    EXPECT_FALSE (dialogs.notices[0].contains ("restart")) << "a failed save never tells the user to restart";
    EXPECT_EQ (closes, 0);
    EXPECT_EQ (settings.activeFolders.settings, before);
    EXPECT_FALSE (settings.usingLegacyParameters);
    EXPECT_EQ (settings.getSettingsFile().loadFileAsString(), original);
}

TEST_F (SettingsWindow, EveryRowAndToggleIsReadableAndThePathsCannotBeTyped)
{
    const auto& children = gui->getChildren();

    for (int i = 0; i < children.size(); ++i)
    {
        EXPECT_TRUE (gui->getLocalBounds().contains (children[i]->getBounds())) << children[i]->getName();

        for (int j = i + 1; j < children.size(); ++j)
            EXPECT_FALSE (children[i]->getBounds().intersects (children[j]->getBounds()))
                << children[i]->getName() << " / " << children[i]->getBounds().toString() << " overlaps "
                << children[j]->getName() << " / " << children[j]->getBounds().toString();
    }

    for (auto* row : { &gui->settingsRow, &gui->presetsRow, &gui->samplesRow, &gui->impulseResponsesRow })
    {
        EXPECT_TRUE (row->pathField.isReadOnly());
        EXPECT_EQ (row->pathField.getText(), row->getPath());
    }
}

} // namespace ostrel
