#include "presets/NativePresetDialogs.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ostrel
{

std::optional<juce::File> NativePresetDialogs::chooseFileToSave (const juce::File& proposed)
{
    juce::FileChooser chooser ("Save Preset", proposed, "*.qvp", true);

    if (! chooser.browseForFileToSave (true))
        return std::nullopt;

    return chooser.getResult();
}

bool NativePresetDialogs::confirmDelete (const juce::String& presetName)
{
    return juce::NativeMessageBox::showOkCancelBox (juce::MessageBoxIconType::QuestionIcon, "Delete preset",
                                                    "Do you want to permanently delete " + presetName + "?");
}

bool NativePresetDialogs::confirmRevert (const juce::String& presetName)
{
    return juce::NativeMessageBox::showOkCancelBox (juce::MessageBoxIconType::QuestionIcon, "Revert preset",
                                                    "Do you want to discard your changes and reload " + presetName + "?");
}

} // namespace ostrel
