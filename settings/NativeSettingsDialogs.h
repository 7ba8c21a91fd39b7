#pragma once

#include "settings/SettingsDialogs.h"

namespace ostrel
{

/** The settings window's questions answered by the system's native folder
    chooser and message boxes. Message thread only.
*/
class NativeSettingsDialogs : public SettingsDialogs
{
public:
    std::optional<juce::File> chooseFolder (const juce::String& title, const juce::File& startingFolder) override;
    void showSaved (const juce::String& title, const juce::String& message) override;
    void showSaveFailed (const juce::String& title, const juce::String& message) override;
};

} // namespace ostrel
