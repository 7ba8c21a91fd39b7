#pragma once

#include "presets/PresetDialogs.h"
#include "settings/SettingsDialogs.h"

namespace ostrel::test
{

/** Answers the preset bar's questions in code and remembers what was asked.
    Answers come straight away, unless holdAnswers is set: then each question
    waits until the test calls answerHeld, as a user who takes their time.
*/
struct ScriptedDialogs : PresetDialogs
{
    void chooseFileToSave (const juce::File& proposed, std::function<void (std::optional<juce::File>)> onChosen) override
    {
        proposedFile = proposed;
        asked.add ("save");
        respond ([this, onChosen] { onChosen (saveAnswer); });
    }

    void confirmReplace (const juce::String& name, std::function<void (bool)> onAnswer) override
    {
        ask ("replace", name, std::move (onAnswer), replaceAnswer);
    }

    void confirmDelete (const juce::String& name, std::function<void (bool)> onAnswer) override
    {
        ask ("delete", name, std::move (onAnswer), answer);
    }

    void confirmRevert (const juce::String& name, std::function<void (bool)> onAnswer) override
    {
        ask ("revert", name, std::move (onAnswer), answer);
    }

    void showSaveFailed (const juce::String& message) override    { notices.add ("failed: " + message); }

    /** Gives the answer a held question is waiting for; false when none waits. */
    bool answerHeld()
    {
        if (held == nullptr)
            return false;

        auto pending = std::move (held);
        held = nullptr;
        pending();
        return true;
    }

    std::optional<juce::File> saveAnswer;
    bool answer = true, replaceAnswer = true, holdAnswers = false;
    juce::File proposedFile;
    juce::String askedAbout;
    juce::StringArray asked, notices;

private:
    void ask (const char* what, const juce::String& name, std::function<void (bool)> onAnswer, const bool& reply)
    {
        askedAbout = name;
        asked.add (juce::String (what) + ": " + name);
        respond ([onAnswer, &reply] { onAnswer (reply); });
    }

    void respond (std::function<void()> reply)
    {
        if (holdAnswers)
            held = std::move (reply);
        else
            reply();
    }

    std::function<void()> held;
};

/** Answers the settings window's folder question in code and records the
    notices it gives.
*/
struct ScriptedSettingsDialogs : SettingsDialogs
{
    void chooseFolder (const juce::String& title, const juce::File& start,
                       std::function<void (std::optional<juce::File>)> onChosen) override
    {
        askedTitle = title;
        startingFolder = start;
        onChosen (folderAnswer);
    }

    void showSaved (const juce::String&, const juce::String& message) override        { notices.add ("saved: " + message); }
    void showSaveFailed (const juce::String&, const juce::String& message) override   { notices.add ("failed: " + message); }

    std::optional<juce::File> folderAnswer;
    juce::String askedTitle;
    juce::File startingFolder;
    juce::StringArray notices;
};

} // namespace ostrel::test
