#pragma once

#include "presets/PresetDialogs.h"
#include "settings/SettingsDialogs.h"

namespace ostrel::test
{

/** Answers the preset bar's questions in code and remembers what was asked. */
struct ScriptedDialogs : PresetDialogs
{
    std::optional<juce::File> chooseFileToSave (const juce::File& proposed) override
    {
        proposedFile = proposed;
        return saveAnswer;
    }

    bool confirmDelete (const juce::String& name) override   { askedAbout = name; return answer; }
    bool confirmRevert (const juce::String& name) override   { askedAbout = name; return answer; }

    std::optional<juce::File> saveAnswer;
    bool answer = true;
    juce::File proposedFile;
    juce::String askedAbout;
};

/** Answers the settings window's folder question in code and records the
    notices it gives.
*/
struct ScriptedSettingsDialogs : SettingsDialogs
{
    std::optional<juce::File> chooseFolder (const juce::String& title, const juce::File& start) override
    {
        askedTitle = title;
        startingFolder = start;
        return folderAnswer;
    }

    void showSaved (const juce::String&, const juce::String& message) override        { notices.add ("saved: " + message); }
    void showSaveFailed (const juce::String&, const juce::String& message) override   { notices.add ("failed: " + message); }

    std::optional<juce::File> folderAnswer;
    juce::String askedTitle;
    juce::File startingFolder;
    juce::StringArray notices;
};

} // namespace ostrel::test
