#pragma once

#include <juce_core/juce_core.h>

#include <functional>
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

    /** Asks for a folder, starting in the given one, and returns at once; the
        answer arrives later through the callback, with nothing when the user
        cancels. The caller must check it still exists when the answer comes.
    */
    virtual void chooseFolder (const juce::String& title, const juce::File& startingFolder,
                               std::function<void (std::optional<juce::File>)> onChosen) = 0;

    /** Tells the user the settings were written and take effect after a
        restart of the host.
    */
    virtual void showSaved (const juce::String& title, const juce::String& message) = 0;

    /** Tells the user the settings could not be written. */
    virtual void showSaveFailed (const juce::String& title, const juce::String& message) = 0;
};

} // namespace ostrel
