#include "settings/QX_SettingsDocumentWindow.h"

namespace ostrel
{

// The window joins the desktop only when it is first opened, so a panel can be
// built where there is no display.
QX_SettingsDocumentWindow::QX_SettingsDocumentWindow()
    : juce::DocumentWindow ("Settings", juce::Colour (backgroundColour), juce::DocumentWindow::closeButton, false)
{
    setName ("Settings");
    setTitleBarTextCentred (true);

    // The window hands the keyboard to its first control whenever it gets it.
    setWantsKeyboardFocus (false);
}

QX_SettingsDocumentWindow::~QX_SettingsDocumentWindow()
{
    clearContentComponent();
}

void QX_SettingsDocumentWindow::closeButtonPressed()
{
    setVisible (false);
}

bool QX_SettingsDocumentWindow::keyPressed (const juce::KeyPress& key)
{
    if (key != juce::KeyPress::escapeKey)
        return juce::DocumentWindow::keyPressed (key);

    closeButtonPressed();
    return true;
}

} // namespace ostrel
