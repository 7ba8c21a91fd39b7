/*
 * Carries out the preset bar's actions against the processor, the preset list and the dialogs it
 * is given. The constructor hooks the list's selection and open-folder callbacks, and the
 * destructor unhooks them. Save, delete and revert set asking and pass the dialogs a callback
 * built by whileAlive, then finish when the answer comes. Loads, saves and reverts record the
 * index, name, path or modified flag in the processor and then tell the host of a user edit.
 */
#include "presets/PresetLibrary.h"

#include "presets/PresetFiles.h"
#include "processor/KavrelAudioProcessor.h"
#include "state/PluginStateFormat.h"

namespace ostrel
{

PresetLibrary::PresetLibrary (KavrelAudioProcessor& p, QX_PresetMenu& m, PresetDialogs& d)
    : processor (p), menu (m), dialogs (d)
{
    menu.onSelect = [this] { loadSelected(); };
    menu.onOpenFolder = [this] { openPresetFolder(); };
}

PresetLibrary::~PresetLibrary()
{
    // Cleared so the list cannot call into this object after it is gone.
    menu.onSelect = nullptr;
    menu.onOpenFolder = nullptr;
}

template <typename Answer>
std::function<void (Answer)> PresetLibrary::whileAlive (std::function<void (PresetLibrary&, Answer)> handler)
{
    // The editor may have closed while the question was open.
    return [weakThis = juce::WeakReference<PresetLibrary> (this), handler] (Answer answer)
    {
        if (auto* library = weakThis.get())
        {
            // asking is cleared before the handler runs, so saveTo can open the replace question
            // from inside the save answer.
            library->asking = false;
            handler (*library, std::move (answer));
        }
    };
}

juce::File PresetLibrary::getPresetFolder() const
{
    return processor.settings->getPresetsFolder();
}

juce::File PresetLibrary::getUserFolder() const
{
    return getPresetFolder().getChildFile ("User");
}

juce::File PresetLibrary::getSelectedFile() const
{
    // The index operator gives an empty string for -1 or any out-of-range index, which becomes a
    // non-existent File.
    const auto path = menu.getPresetPaths()[menu.getCurrentIndex()];
    return path.isNotEmpty() ? juce::File (path) : juce::File();
}

juce::File PresetLibrary::presetFileFor (const juce::File& chosen)
{
    // "Dr. Dub" or "Echo 1.5s" are names, not names with extensions: cutting
    // at the last dot would write over "Dr.qvp" or "Echo 1.qvp".
    if (chosen.getFileName().endsWithIgnoreCase (PresetFiles::extension))
        return chosen;

    // For example, "Bass.QVP" is kept as it is, while "Dr. Dub" becomes "Dr. Dub.qvp" in the same
    // folder.
    return chosen.getSiblingFile (chosen.getFileName() + PresetFiles::extension);
}

void PresetLibrary::showPresetName()
{
    if (onPresetNameChanged != nullptr)
        onPresetNameChanged (processor.currentPresetName.get());
}

void PresetLibrary::loadSelected()
{
    const auto index = menu.getCurrentIndex();

    // The index is held as a float. Reselecting entry 3 while 3.0 is stored does nothing, which
    // also stops the notification after a save from reloading the file.
    if ((float) index == processor.loadedPresetIndex.load())
        return;

    // The result is not checked: the index is stored and the name shown even when the file did not
    // apply.
    PresetFiles::load (processor, getSelectedFile());
    processor.loadedPresetIndex.store ((float) index);
    showPresetName();
    processor.notifyHostOfUserEdit();
}

void PresetLibrary::save()
{
    if (asking)
        return;

    // The shown text may carry the "*" modified mark, which is stripped so it never becomes part
    // of the proposed file name.
    const auto shownName = menu.getText().removeCharacters ("*").trim();
    const auto userFolder = getUserFolder();
    userFolder.createDirectory();

    asking = true;
    dialogs.chooseFileToSave (userFolder.getChildFile (shownName),
                              whileAlive<std::optional<juce::File>> ([] (PresetLibrary& library, std::optional<juce::File> chosen)
                              {
                                  if (chosen.has_value() && *chosen != juce::File())
                                      library.saveTo (*chosen);
                              }));
}

void PresetLibrary::saveTo (const juce::File& chosen)
{
    const auto file = presetFileFor (chosen);

    if (! file.exists())
    {
        write (file);
        return;
    }

    asking = true;
    dialogs.confirmReplace (file.getFileNameWithoutExtension(),
                            whileAlive<bool> ([file] (PresetLibrary& library, bool replace)
                            {
                                if (replace)
                                    library.write (file);
                            }));
}

void PresetLibrary::write (const juce::File& file)
{
    // The project keeps naming the preset it had until the file really exists.
    if (! PresetFiles::save (processor, file))
    {
        dialogs.showSaveFailed ("The preset could not be saved to " + file.getFullPathName()
                                + ". Please choose a folder you can write to and save again.");
        return;
    }

    processor.currentPresetName.set (file.getFileNameWithoutExtension());
    processor.currentPresetPath.set (file.getFullPathName());
    processor.settings->presetModified = false;
    // Rebuilt so the new file is listed before its index is looked up.
    menu.rebuild (getPresetFolder());

    // The file just written, not the first preset of that name: a factory
    // preset of the same name would otherwise be loaded over the saved sound.
    const auto index = menu.getPresetPaths().indexOf (file.getFullPathName());
    // Stored before select, whose asynchronous notification reaches loadSelected later. Finding
    // the same index there, loadSelected does not reload the file.
    processor.loadedPresetIndex.store ((float) index);

    // A file outside the preset folder is not listed and gives -1, so the box only shows its name,
    // with no selection.
    if (index >= 0)
        menu.select (index);
    else
        menu.showUnlisted (processor.currentPresetName.get());

    showPresetName();
    processor.notifyHostOfUserEdit();
}

void PresetLibrary::deleteSelected()
{
    const auto file = getSelectedFile();

    if (asking || file == juce::File())
        return;

    const auto oldIndex = menu.getCurrentIndex();
    asking = true;
    dialogs.confirmDelete (file.getFileNameWithoutExtension(),
                           whileAlive<bool> ([file, oldIndex] (PresetLibrary& library, bool confirmed)
                           {
                               // A refused question or a failed delete leaves the list as it was.
                               if (! confirmed || ! file.deleteFile())
                                   return;

                               library.menu.rebuild (library.getPresetFolder());
                               // Picks the entry before the deleted one. Deleting index 2 of five
                               // leaves four, and previousIndex (2, 4) gives 1. When the list is
                               // left empty it gives -1 and nothing is selected.
                               const auto index = QX_PresetMenu::previousIndex (oldIndex, library.menu.getPresetPaths().size());

                               if (index >= 0)
                                   library.menu.select (index);
                           }));
}

void PresetLibrary::revert()
{
    const auto file = getSelectedFile();

    if (asking || file == juce::File())
        return;

    asking = true;
    dialogs.confirmRevert (file.getFileNameWithoutExtension(),
                           whileAlive<bool> ([file] (PresetLibrary& library, bool confirmed)
                           {
                               if (! confirmed)
                                   return;

                               PresetFiles::load (library.processor, file);
                               library.processor.settings->presetModified = false;
                               library.menu.updateModifiedMark (false);
                               library.showPresetName();
                               library.processor.notifyHostOfUserEdit();
                           }));
}

void PresetLibrary::randomise (juce::Random& presetRandom)
{
    for (int i = 0; i < numParameters; ++i)
    {
        // The draw comes before the lock check, so each parameter uses one value. The values given
        // to later parameters then do not depend on which ones are locked.
        auto r = presetRandom.nextFloat();

        // A draw of 1.0 is lowered to 1 - 2^-23, so every value stays below 1.
        if (r >= 1.0f)
            r = 1.0f - std::ldexp (1.0f, -23);

        auto& parameter = processor.getParameterHandle ((ParameterIndex) i);

        if (! processor.parameterLocks[(size_t) i].load() && parameter.isRandomisable.load())
        {
            // Each value is one complete gesture, so touch and latch automation record it.
            parameter.beginChangeGesture();
            parameter.setValueNotifyingHost (r);
            parameter.endChangeGesture();
        }
    }

    markModified();
    processor.notifyHostOfUserEdit();
}

void PresetLibrary::switchSoundSlot()
{
    // HQ belongs to the project and a locked value stays, as with presets.
    std::array<bool, numParameters> kept {};

    for (size_t i = 0; i < kept.size(); ++i)
        kept[i] = i == HQ || processor.parameterLocks[i].load();

    // beginSwitch gets the live sound through a lambda, together with the kept mask, and returns
    // the values to play. finishSwitch follows once every parameter has been set.
    const auto sound = processor.soundSlots.beginSwitch ([this] { return PluginStateFormat::liveSound (processor); }, kept);
    auto changed = false;

    for (int i = 0; i < numParameters; ++i)
    {
        auto& parameter = processor.getParameterHandle ((ParameterIndex) i);
        const auto value = sound[(size_t) i];

        // Kept parameters, and ones already at the target value, send no gesture, so only real
        // changes reach automation.
        if (kept[(size_t) i] || parameter.getValue() == value)
            continue;

        parameter.beginChangeGesture();
        parameter.setValueNotifyingHost (value);
        parameter.endChangeGesture();
        changed = true;
    }

    processor.soundSlots.finishSwitch();

    // The slot played is part of the project even when both sound alike.
    if (changed)
        markModified();

    processor.notifyHostOfUserEdit();
}

void PresetLibrary::copySoundToOtherSlot()
{
    processor.soundSlots.copyToOther (PluginStateFormat::liveSound (processor));
    processor.notifyHostOfUserEdit();
}

void PresetLibrary::markModified()
{
    processor.settings->presetModified = true;
    menu.updateModifiedMark (true);
}

void PresetLibrary::openPresetFolder()
{
    // The folder comes from the list, the one it was last rebuilt from, not from the settings.
    folderOpener.openFolder (juce::File (menu.getPresetsRoot()));
}

} // namespace ostrel
