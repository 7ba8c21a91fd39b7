/*
 * Opens the settings window from the logo menu over a panel placed on the desktop and checks it on
 * screen. It needs a display, uses the scale of the default editor size, and opens and closes the
 * same window twice, checking each time that it stays on top, has the Settings title, holds the
 * panel's 400 by 300 content and is centred within 40 pixels of the panel. Last it opens the
 * window again and destroys the panel while it is showing.
 */
#include "editor/QX_Plugin_Window.h"
#include "processor/KavrelAudioProcessor.h"
#include "tests/common/DisplayCheck.h"
#include "tests/common/ScriptedDialogs.h"
#include "tests/common/SyntheticMouse.h"
#include "tests/common/TemporaryHome.h"

#include <gtest/gtest.h>

namespace ostrel
{

TEST (SettingsWindowOnScreen, TheLogoMenuOpensItOnTopOverThePanelAndItCanBeClosedAndOpenedAgain)
{
    // Real windows are needed for the showing and screen-bounds checks.
    test::requireDisplay();
    test::TemporaryHome home;
    KavrelAudioProcessor processor;

    auto panel = std::make_unique<QX_Plugin_Window> (processor, std::make_unique<test::ScriptedDialogs>(),
                                                     std::make_unique<test::ScriptedSettingsDialogs>());
    panel->setBounds (0, 0, QX_Plugin_Window::designWidth, QX_Plugin_Window::designHeight);
    // Scaled as the default 1330-wide editor shows it, so centring is checked against the panel's
    // on-screen bounds.
    panel->setTransform (juce::AffineTransform::scale (1330.0f / 2261.0f));
    panel->addToDesktop (0);
    panel->setVisible (true);
    test::runMessageLoop (100);

    // Taken once before the loop, so both rounds check that the same window object is shown again.
    auto& window = panel->getSettingsWindow().getDocumentWindow();

    for (int time = 0; time < 2; ++time)
    {
        SCOPED_TRACE (time);
        panel->logoMenu.setSelectedId (QX_Plugin_Window::settingsItem, juce::sendNotificationSync);
        test::runMessageLoop (200);

        EXPECT_TRUE (window.isShowing());
        EXPECT_TRUE (window.isAlwaysOnTop());
        EXPECT_EQ (window.getName(), "Settings");
        EXPECT_EQ (window.getContentComponent(), &panel->getSettingsWindow().getContent());
        EXPECT_EQ (window.getContentComponent()->getBounds().getWidth(), 400);
        EXPECT_EQ (window.getContentComponent()->getBounds().getHeight(), 300);
        EXPECT_LT (window.getScreenBounds().getCentre().getDistanceFrom (panel->getScreenBounds().getCentre()), 40)
            << "centred over the panel";

        // Goes through the title-bar close path rather than hiding the window directly.
        window.closeButtonPressed();
        test::runMessageLoop (50);
        EXPECT_FALSE (window.isShowing());
    }

    // Closing the editor while the window is open takes the window with it.
    panel->runLogoMenuItem (QX_Plugin_Window::settingsItem);
    test::runMessageLoop (100);
    EXPECT_TRUE (window.isShowing());
    // The panel goes while the window is still showing; the loop afterwards lets any queued
    // messages run after it is gone.
    panel.reset();
    test::runMessageLoop (50);
}

} // namespace ostrel
