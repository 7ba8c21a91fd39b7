#pragma once

#include "settings/SettingsDialogs.h"

#include <memory>

namespace juce
{
class FileChooser;
}

namespace ostrel
{

/** The settings window's questions answered by the system's native folder
    chooser and message boxes. Message thread only.
*/
class NativeSettingsDialogs : public SettingsDialogs
{
public:
    NativeSettingsDialogs();
    ~NativeSettingsDialogs() override;

    void chooseFolder (const juce::String& title, const juce::File& startingFolder,
                       std::function<void (std::optional<juce::File>)> onChosen) override;
    void showSaved (const juce::String& title, const juce::String& message) override;
    void showSaveFailed (const juce::String& title, const juce::String& message) override;

private:
    // The open folder chooser; closing the window closes it without an answer.
    std::unique_ptr<juce::FileChooser> chooser;
};

} // namespace ostrel
