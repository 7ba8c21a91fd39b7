/*
 * Implements the preset questions with JUCE's native message boxes and file chooser. Each call
 * returns at once, and the answer arrives later through a callback. The three yes/no questions
 * share one helper that turns the box's result into a bool. Only the save dialog needs an object
 * kept alive, which is held in chooser.
 */
#include "presets/NativePresetDialogs.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ostrel
{

namespace
{
    // Shows an OK/Cancel box with no parent component and reports the choice as a bool.
    void askOkCancel (const juce::String& title, const juce::String& message, std::function<void (bool)> onAnswer)
    {
        juce::NativeMessageBox::showOkCancelBox (juce::MessageBoxIconType::QuestionIcon, title, message, nullptr,
                                                 juce::ModalCallbackFunction::create ([onAnswer] (int result)
                                                 {
                                                     // The box reports 1 for OK and 0 for Cancel or
                                                     // closing it, so only OK gives true.
                                                     onAnswer (result == 1);
                                                 }));
    }
}

NativePresetDialogs::NativePresetDialogs() = default;
NativePresetDialogs::~NativePresetDialogs() = default;

void NativePresetDialogs::chooseFileToSave (const juce::File& proposed,
                                            std::function<void (std::optional<juce::File>)> onChosen)
{
    // Assigning a new chooser releases any earlier one. The pattern limits the list to preset
    // files, and true asks for the system's own dialog.
    chooser = std::make_unique<juce::FileChooser> ("Save Preset", proposed, "*.qvp", true);

    // The chooser itself does not warn about overwriting: the name typed may
    // still gain its extension, so the question is asked about that file.
    chooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles,
                          [onChosen] (const juce::FileChooser& finished)
                          {
                              const auto result = finished.getResult();
                              // A cancelled dialog gives an empty File, which is passed on as
                              // nullopt.
                              onChosen (result == juce::File() ? std::nullopt : std::optional<juce::File> (result));
                          });
}

void NativePresetDialogs::confirmReplace (const juce::String& presetName, std::function<void (bool)> onAnswer)
{
    askOkCancel ("Replace preset", "A preset named " + presetName + " already exists. Do you want to replace it?",
                 std::move (onAnswer));
}

void NativePresetDialogs::confirmDelete (const juce::String& presetName, std::function<void (bool)> onAnswer)
{
    askOkCancel ("Delete preset", "Do you want to permanently delete " + presetName + "?", std::move (onAnswer));
}

void NativePresetDialogs::confirmRevert (const juce::String& presetName, std::function<void (bool)> onAnswer)
{
    askOkCancel ("Revert preset", "Do you want to discard your changes and reload " + presetName + "?", std::move (onAnswer));
}

void NativePresetDialogs::showSaveFailed (const juce::String& message)
{
    juce::NativeMessageBox::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "Save Preset", message);
}

} // namespace ostrel
