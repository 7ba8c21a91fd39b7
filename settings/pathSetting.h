#pragma once

#include "settings/SettingsDialogs.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ostrel
{

/** One folder row of the settings window: a caption, the folder's path in a
    field that cannot be typed into, and a "..." button that asks for a new
    folder.

    Message thread only.
*/
class pathSetting : public juce::Component,
                    public juce::Button::Listener
{
public:
    /** A row that asks its questions through the given dialogs. */
    pathSetting (const juce::String& caption, const juce::String& path, SettingsDialogs& dialogs);
    ~pathSetting() override;

    void paint (juce::Graphics&) override;

    /** Asks for a folder; a chosen one becomes the row's path, with a
        trailing "/".
    */
    void buttonClicked (juce::Button*) override;

    /** The folder path the row holds. */
    const juce::String& getPath() const noexcept     { return path; }

    juce::Label caption;
    juce::TextEditor pathField;
    juce::TextButton chooserButton { "..." };

    static constexpr int rowWidth = 400, rowHeight = 30;
    static constexpr juce::uint32 backgroundColour = 0xff393a3c;

private:
    juce::String path;
    SettingsDialogs& dialogs;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (pathSetting)
};

} // namespace ostrel
