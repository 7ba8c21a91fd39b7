#pragma once

#include "presets/PresetDialogs.h"

namespace ostrel
{

/** The preset questions asked with the system's native message boxes and
    save dialog. Message thread only.
*/
class NativePresetDialogs : public PresetDialogs
{
public:
    std::optional<juce::File> chooseFileToSave (const juce::File& proposed) override;
    bool confirmDelete (const juce::String& presetName) override;
    bool confirmRevert (const juce::String& presetName) override;
};

} // namespace ostrel
