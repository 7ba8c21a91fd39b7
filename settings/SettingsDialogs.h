#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace ostrel
{

/** The questions and notices of the settings window. The product answers them
    with the system's native folder chooser and message boxes
    (NativeSettingsDialogs); tests answer them in code.

    Message thread only.
*/
class SettingsDialogs
{
public:
    virtual ~SettingsDialogs() = default;

    /** Asks for a folder, starting in the given one; nothing when the user
        cancels. Blocks until the user has answered.
    */
    virtual std::optional<juce::File> chooseFolder (const juce::String& title, const juce::File& startingFolder) = 0;

    /** Tells the user the settings were written and take effect after a
        restart of the host.
    */
    virtual void showSaved (const juce::String& title, const juce::String& message) = 0;

    /** Tells the user the settings could not be written. */
    virtual void showSaveFailed (const juce::String& title, const juce::String& message) = 0;
};

} // namespace ostrel
