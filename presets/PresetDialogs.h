#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace ostrel
{

/** The questions the preset bar asks the user. The product answers them with
    the system's native boxes and file chooser (NativePresetDialogs); tests
    answer them in code.

    Message thread only; every call blocks until the user has answered.
*/
class PresetDialogs
{
public:
    virtual ~PresetDialogs() = default;

    /** Asks where to save a preset, proposing a file; asks before overwriting.
        Returns nothing when the user cancels.
    */
    virtual std::optional<juce::File> chooseFileToSave (const juce::File& proposed) = 0;

    /** Asks whether a preset may be deleted for good. */
    virtual bool confirmDelete (const juce::String& presetName) = 0;

    /** Asks whether unsaved changes may be thrown away by reloading the preset. */
    virtual bool confirmRevert (const juce::String& presetName) = 0;
};

} // namespace ostrel
