#pragma once

#include "settings/QX_PluginSettings.h"
#include "settings/pathSetting.h"

namespace ostrel
{

/** The content of the settings window: the four folder rows, the three
    option toggles and Save / Cancel.

    Save copies the rows and toggles into the settings record and writes the
    settings file; the user is told to restart the host, because every
    instance reads the file only when it is created, or told that the file
    could not be written. Cancel leaves the record and the file alone.

    Message thread only.
*/
class SettingsGUI : public juce::Component,
                    public juce::Button::Listener
{
public:
    /** Shows the record's active folders and options; asks and tells through
        the given dialogs.
    */
    SettingsGUI (QX_PluginSettings& settings, SettingsDialogs& dialogs);
    ~SettingsGUI() override;

    void paint (juce::Graphics&) override;

    /** Save and Cancel. */
    void buttonClicked (juce::Button*) override;

    /** Called after Cancel and after a save that worked, to hide the window. */
    std::function<void()> onClose;

    juce::Label heading, note;
    pathSetting settingsRow, presetsRow, samplesRow, impulseResponsesRow;
    juce::ToggleButton legacyToggle { "Use Legacy Parameters" }, newsfeedToggle { "Disable Newsfeed" },
        guiSizeToggle { "Save GUI Size" };
    juce::TextButton saveButton { "Save" }, cancelButton { "Cancel" };

    static constexpr int guiWidth = 400, guiHeight = 300;
    static constexpr juce::uint32 backgroundColour = 0xff393a3c;

private:
    bool save();

    QX_PluginSettings& settings;
    SettingsDialogs& dialogs;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsGUI)
};

} // namespace ostrel
