#pragma once

#include "settings/NativeSettingsDialogs.h"
#include "settings/QX_SettingsDocumentWindow.h"
#include "settings/SettingsGUI.h"

namespace ostrel
{

/** The settings window the main panel owns: the document window and its
    content, built hidden with the panel and opened from the logo menu.

    Message thread only.
*/
class QX_SettingsWindow : public juce::Component
{
public:
    /** Builds the window for the settings record, asking and telling through
        the given dialogs (the system's own when none are given).
    */
    QX_SettingsWindow (juce::Component& mainPanel, QX_PluginSettings& settings,
                       std::unique_ptr<SettingsDialogs> dialogs = nullptr);
    ~QX_SettingsWindow() override;

    /** Shows the window on top, centred over the main panel, at the size of
        its content.
    */
    void open();

    /** Hides the window. */
    void close();

    bool isOpen() const     { return documentWindow.isShowing(); }

    SettingsGUI& getContent() noexcept                          { return content; }
    QX_SettingsDocumentWindow& getDocumentWindow() noexcept     { return documentWindow; }

private:
    juce::Component& mainPanel;
    QX_PluginSettings& settings;
    std::unique_ptr<SettingsDialogs> dialogs;
    QX_SettingsDocumentWindow documentWindow;
    SettingsGUI content;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QX_SettingsWindow)
};

} // namespace ostrel
