/*
 * Joins the settings content to its document window. On each open, the content is handed to the
 * window without being owned by it, and the content's close callback only hides the window.
 */
#include "settings/QX_SettingsWindow.h"

namespace ostrel
{

// dialogs is declared before content, so *dialogs exists when content is built. A null argument
// falls back to native dialogs.
QX_SettingsWindow::QX_SettingsWindow (juce::Component& panel, QX_PluginSettings& settingsToUse,
                                      std::unique_ptr<SettingsDialogs> dialogsToUse)
    : mainPanel (panel),
      settings (settingsToUse),
      dialogs (dialogsToUse != nullptr ? std::move (dialogsToUse) : std::make_unique<NativeSettingsDialogs>()),
      content (settings, *dialogs)
{
    content.onClose = [this] { close(); };
}

QX_SettingsWindow::~QX_SettingsWindow()
{
    // Cleared first so nothing calls back into this object while it is being destroyed. The
    // content is detached because the window does not own it.
    content.onClose = nullptr;
    documentWindow.clearContentComponent();
}

void QX_SettingsWindow::open()
{
    documentWindow.setAlwaysOnTop (true);
    documentWindow.setContentNonOwned (&content, true);

    if (! documentWindow.isOnDesktop())
        documentWindow.addToDesktop();

    documentWindow.setCentrePosition (mainPanel.getScreenBounds().getCentre());
    documentWindow.setVisible (true);
    documentWindow.toFront (true);
}

void QX_SettingsWindow::close()
{
    documentWindow.setVisible (false);
}

} // namespace ostrel
