#pragma once

#include "presets/PresetDialogs.h"

#include <memory>

namespace juce
{
class FileChooser;
}

namespace ostrel
{

/** The preset questions asked with the system's native message boxes and
    save dialog, all shown asynchronously. Message thread only.
*/
class NativePresetDialogs : public PresetDialogs
{
public:
    NativePresetDialogs();
    ~NativePresetDialogs() override;

    void chooseFileToSave (const juce::File& proposed,
                           std::function<void (std::optional<juce::File>)> onChosen) override;
    void confirmReplace (const juce::String& presetName, std::function<void (bool)> onAnswer) override;
    void confirmDelete (const juce::String& presetName, std::function<void (bool)> onAnswer) override;
    void confirmRevert (const juce::String& presetName, std::function<void (bool)> onAnswer) override;
    void showSaveFailed (const juce::String& message) override;

private:
    // The open save dialog; closing the editor closes it without an answer.
    std::unique_ptr<juce::FileChooser> chooser;
};

} // namespace ostrel
