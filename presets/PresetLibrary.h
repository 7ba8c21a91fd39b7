#pragma once

#include "newsfeed/DesktopOpener.h"
#include "presets/PresetDialogs.h"
#include "presets/QX_PresetMenu.h"

namespace ostrel
{

class KavrelAudioProcessor;

/** The operations behind the preset bar: load on selection, save, delete,
    revert, randomise, open the folder and the unsaved-changes mark. It wires
    itself to the preset list it is given.

    Save, delete and revert ask the user first and finish when the answer
    arrives; while one of their questions is open, the others do nothing, so
    no second question can start on top of it.

    Message thread only.
*/
class PresetLibrary
{
public:
    PresetLibrary (KavrelAudioProcessor& processor, QX_PresetMenu& menu, PresetDialogs& dialogs);
    ~PresetLibrary();

    /** Loads the selected entry unless it is the preset already loaded. */
    void loadSelected();

    /** Asks for a file and saves the current sound there. The name gets the
        preset extension appended (never replacing part of it), an existing
        file is replaced only after the user agreed, and a failed write is
        shown to the user and changes nothing else.
    */
    void save();

    /** Asks, then deletes the selected preset and shows the previous entry;
        does nothing without a selected preset.
    */
    void deleteSelected();

    /** Asks, then reloads the selected preset, dropping unsaved changes; does
        nothing without a selected preset.
    */
    void revert();

    /** Gives every unlocked, randomisable parameter a random value; one draw
        per parameter, also for those left alone.
    */
    void randomise (juce::Random& presetRandom);

    /** A/B compare: keeps the live sound in the active slot and plays the
        other. Each unlocked parameter that differs takes the other slot's
        value as one complete host gesture; HQ stays as it is.
    */
    void switchSoundSlot();

    /** A/B compare: copies the live sound into the other slot. */
    void copySoundToOtherSlot();

    /** Marks the sound as changed since the last load or save. */
    void markModified();

    /** Opens the preset folder in the system's file browser. */
    void openPresetFolder();

    /** The user folder a new preset is proposed in. */
    juce::File getUserFolder() const;

    /** Whether a question of save, delete or revert is waiting for its answer. */
    bool isAsking() const noexcept      { return asking; }

    /** The file a save writes for the file the user chose: the chosen name
        with the preset extension appended unless it already ends with it.
    */
    static juce::File presetFileFor (const juce::File& chosen);

    /** Called when the processor's preset name changed after a load or save. */
    std::function<void (const juce::String&)> onPresetNameChanged;

private:
    juce::File getSelectedFile() const;
    juce::File getPresetFolder() const;
    void saveTo (const juce::File& chosen);
    void write (const juce::File& file);
    void showPresetName();

    /** Runs an answer only while this library still exists. */
    template <typename Answer>
    std::function<void (Answer)> whileAlive (std::function<void (PresetLibrary&, Answer)> handler);

    KavrelAudioProcessor& processor;
    QX_PresetMenu& menu;
    PresetDialogs& dialogs;
    DesktopOpener folderOpener;
    bool asking = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE (PresetLibrary)
};

} // namespace ostrel
