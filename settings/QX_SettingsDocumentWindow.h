#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ostrel
{

/** The window around the settings: titled "Settings", with only a close
    button, which hides it, as Escape does.

    Message thread only.
*/
class QX_SettingsDocumentWindow : public juce::DocumentWindow
{
public:
    QX_SettingsDocumentWindow();
    ~QX_SettingsDocumentWindow() override;

    /** Hides the window; nothing is saved. */
    void closeButtonPressed() override;

    /** Escape hides the window, as its close button does. */
    bool keyPressed (const juce::KeyPress&) override;

    static constexpr juce::uint32 backgroundColour = 0xff242424;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QX_SettingsDocumentWindow)
};

} // namespace ostrel
