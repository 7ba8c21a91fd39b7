/*
 * Lays out the settings content at fixed positions and turns Save and Cancel into changes of the
 * shared settings record. The folder rows start from the record's active folders, and the toggles
 * copy its options once, when the content is built. Save copies the rows and toggles into the
 * record and writes the file. If the write fails, the record is put back and the user is told.
 */
#include "settings/SettingsGUI.h"

#include <tuple>

namespace ostrel
{

// The rows take the constructor's argument, not the member settings, because they are declared
// before it and so are built first.
SettingsGUI::SettingsGUI (QX_PluginSettings& settingsToUse, SettingsDialogs& dialogsToUse)
    : settingsRow ("Settings:", settingsToUse.activeFolders.settings, dialogsToUse),
      presetsRow ("Presets:", settingsToUse.activeFolders.presets, dialogsToUse),
      samplesRow ("Samples:", settingsToUse.activeFolders.samples, dialogsToUse),
      impulseResponsesRow ("IR:", settingsToUse.activeFolders.impulseResponses, dialogsToUse),
      settings (settingsToUse),
      dialogs (dialogsToUse)
{
    setSize (guiWidth, guiHeight);

    addAndMakeVisible (heading);
    heading.setText ("PATHS", juce::dontSendNotification);
    heading.setFont (juce::Font (12.0f));
    heading.setJustificationType (juce::Justification::centred);
    heading.setBounds (0, 10, guiWidth, 15);

    addAndMakeVisible (note);
    note.setName ("noteLabel");
    note.setText ("(Please restart the plugin after saving)", juce::dontSendNotification);
    note.setFont (juce::Font (10.0f));
    note.setJustificationType (juce::Justification::centred);
    note.setBounds (0, 25, guiWidth, 15);

    // Each row is placed only by its top-left corner and keeps its own size; nothing is placed
    // between 80 and 140.
    const struct { pathSetting& row; int y; } rows[] {
        { settingsRow, 50 }, { presetsRow, 80 }, { samplesRow, 140 }, { impulseResponsesRow, 170 }
    };

    for (const auto& row : rows)
    {
        addAndMakeVisible (row.row);
        row.row.setTopLeftPosition (0, row.y);
    }

    // The toggles sit below the last folder row, so no toggle covers a path.
    addAndMakeVisible (legacyToggle);
    legacyToggle.setToggleState (settings.usingLegacyParameters, juce::dontSendNotification);
    legacyToggle.setBounds (10, 205, 200, 20);

    addAndMakeVisible (newsfeedToggle);
    newsfeedToggle.setToggleState (settings.newsfeedDisabled, juce::dontSendNotification);
    newsfeedToggle.setBounds (10, 230, 180, 20);

    addAndMakeVisible (guiSizeToggle);
    guiSizeToggle.setToggleState (settings.guiSizeSaved, juce::dontSendNotification);
    // This toggle shares the 230 line with newsfeedToggle: that one spans x 10 to 190 and this one
    // starts at 200.
    guiSizeToggle.setBounds (guiWidth / 2, 230, 150, 20);

    // The listeners added here are removed in the destructor.
    for (auto* button : { &saveButton, &cancelButton })
    {
        addAndMakeVisible (*button);
        button->addListener (this);
    }

    saveButton.setName ("saveButton");
    saveButton.setBounds (110, 265, 80, 24);
    cancelButton.setName ("cancelButton");
    // With Save at x 110 to 190, Cancel spans x 200 to 280.
    cancelButton.setBounds (saveButton.getX() + 90, 265, 80, 24);
}

SettingsGUI::~SettingsGUI()
{
    saveButton.removeListener (this);
    cancelButton.removeListener (this);
}

void SettingsGUI::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (backgroundColour));
}

// Save goes on to close only when save() returns true, and Cancel always closes; any other button
// returns at once.
void SettingsGUI::buttonClicked (juce::Button* button)
{
    // A failed save keeps the window open, so the user can pick another folder.
    if (button == &saveButton ? ! save() : button != &cancelButton)
        return;

    if (onClose != nullptr)
        onClose();
}

bool SettingsGUI::save()
{
    // A save that fails leaves this instance as it was, like the file.
    const auto previousFolders = settings.activeFolders;
    // These snapshots are what a failed write restores.
    const auto previousOptions = std::make_tuple (settings.newsfeedDisabled, settings.usingLegacyParameters, settings.guiSizeSaved);

    auto& folders = settings.activeFolders;
    folders.settings = settingsRow.getPath();
    folders.presets = presetsRow.getPath();
    folders.samples = samplesRow.getPath();
    folders.impulseResponses = impulseResponsesRow.getPath();

    settings.newsfeedDisabled = newsfeedToggle.getToggleState();
    settings.usingLegacyParameters = legacyToggle.getToggleState();
    settings.guiSizeSaved = guiSizeToggle.getToggleState();

    // The settings folder may be new; without it the file cannot be written.
    settings.getSettingsFolder().createDirectory();

    // Taken before the write, so the failure message names the file that was tried.
    const auto target = settings.getSettingsFile();

    // The write covers the active settings file and, when it differs, the default one; a failure
    // in either lands here.
    if (! settings.writeWindowSettings())
    {
        settings.activeFolders = previousFolders;
        std::tie (settings.newsfeedDisabled, settings.usingLegacyParameters, settings.guiSizeSaved) = previousOptions;

        dialogs.showSaveFailed (QX_PluginSettings::productName,
                                "The settings could not be saved to " + target.getFullPathName()
                                    + ". Please choose a folder you can write to and save again.");
        return false;
    }

    // The new values take effect only after a restart, because every instance reads the file only
    // when it is created.
    dialogs.showSaved (QX_PluginSettings::productName, "Please, restart your DAW to apply the new saved settings.");
    return true;
}

} // namespace ostrel
