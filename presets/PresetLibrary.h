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

    Message thread only.
*/
class PresetLibrary
{
public:
    PresetLibrary (KavrelAudioProcessor& processor, QX_PresetMenu& menu, PresetDialogs& dialogs);
    ~PresetLibrary();

    /** Loads the selected entry unless it is the preset already loaded. */
    void loadSelected();

    /** Asks for a file and saves the current sound there; returns whether a
        preset was written (a cancelled dialog or a failed write leave the
        unsaved-changes mark as it was).
    */
    bool save();

    /** Asks, then deletes the selected preset and shows the previous entry. */
    bool deleteSelected();

    /** Asks, then reloads the selected preset, dropping unsaved changes. */
    bool revert();

    /** Gives every unlocked, randomisable parameter a random value; one draw
        per parameter, also for those left alone.
    */
    void randomise (juce::Random& presetRandom);

    /** Marks the sound as changed since the last load or save. */
    void markModified();

    /** Opens the preset folder in the system's file browser. */
    void openPresetFolder();

    /** The user folder a new preset is proposed in. */
    juce::File getUserFolder() const;

    /** Called when the processor's preset name changed after a load. */
    std::function<void (const juce::String&)> onPresetNameChanged;

private:
    juce::File getSelectedFile() const;
    juce::File getPresetFolder() const;

    KavrelAudioProcessor& processor;
    QX_PresetMenu& menu;
    PresetDialogs& dialogs;
    DesktopOpener folderOpener;
};

} // namespace ostrel
