#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>

namespace ostrel
{

/** The questions the preset bar asks the user. The product answers them with
    the system's native boxes and file chooser (NativePresetDialogs); tests
    answer them in code.

    Every question returns at once and delivers the answer later, on the
    message thread, through its callback: no question runs a message loop of
    its own inside a click. A callback may arrive after the editor that asked
    has closed, so callers must check that they are still there.

    Message thread only.
*/
class PresetDialogs
{
public:
    virtual ~PresetDialogs() = default;

    /** Asks where to save a preset, proposing a file; calls back with the
        chosen file, or with nothing when the user cancels. It does not ask
        about replacing a file: the caller asks that about the file it will
        really write.
    */
    virtual void chooseFileToSave (const juce::File& proposed,
                                   std::function<void (std::optional<juce::File>)> onChosen) = 0;

    /** Asks whether an existing preset file may be replaced. */
    virtual void confirmReplace (const juce::String& presetName, std::function<void (bool)> onAnswer) = 0;

    /** Asks whether a preset may be deleted for good. */
    virtual void confirmDelete (const juce::String& presetName, std::function<void (bool)> onAnswer) = 0;

    /** Asks whether unsaved changes may be thrown away by reloading the preset. */
    virtual void confirmRevert (const juce::String& presetName, std::function<void (bool)> onAnswer) = 0;

    /** Tells the user a preset could not be written. */
    virtual void showSaveFailed (const juce::String& message) = 0;
};

} // namespace ostrel
