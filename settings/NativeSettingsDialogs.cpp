/*
 * Answers the settings window's folder question with a framework file chooser and its notices with
 * asynchronous native message boxes. chooseFolder returns at once and keeps the chooser in a
 * member until the user answers. A later call replaces that member, which destroys the earlier
 * chooser.
 */
#include "settings/NativeSettingsDialogs.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ostrel
{

NativeSettingsDialogs::NativeSettingsDialogs() = default;
NativeSettingsDialogs::~NativeSettingsDialogs() = default;

void NativeSettingsDialogs::chooseFolder (const juce::String& title, const juce::File& startingFolder,
                                          std::function<void (std::optional<juce::File>)> onChosen)
{
    // The empty string allows every file pattern, and true asks for the system's own dialog box.
    chooser = std::make_unique<juce::FileChooser> (title, startingFolder, juce::String(), true);
    chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories,
                          [onChosen] (const juce::FileChooser& finished)
                          {
                              const auto result = finished.getResult();
                              // A cancelled chooser gives the default File, which reaches the
                              // caller as nullopt.
                              onChosen (result == juce::File() ? std::nullopt : std::optional<juce::File> (result));
                          });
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
