#include "settings/NativeSettingsDialogs.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ostrel
{

std::optional<juce::File> NativeSettingsDialogs::chooseFolder (const juce::String& title, const juce::File& startingFolder)
{
    juce::FileChooser chooser (title, startingFolder, {}, true);

    if (! chooser.browseForDirectory() || chooser.getResult() == juce::File())
        return std::nullopt;

    return chooser.getResult();
}

void NativeSettingsDialogs::showSaved (const juce::String& title, const juce::String& message)
{
    juce::NativeMessageBox::showMessageBoxAsync (juce::MessageBoxIconType::InfoIcon, title, message);
}

void NativeSettingsDialogs::showSaveFailed (const juce::String& title, const juce::String& message)
{
    juce::NativeMessageBox::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, message);
}

} // namespace ostrel
