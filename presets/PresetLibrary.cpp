#include "presets/PresetLibrary.h"

#include "presets/PresetFiles.h"
#include "processor/KavrelAudioProcessor.h"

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
    menu.onSelect = nullptr;
    menu.onOpenFolder = nullptr;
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
    const auto path = menu.getPresetPaths()[menu.getCurrentIndex()];
    return path.isNotEmpty() ? juce::File (path) : juce::File();
}

void PresetLibrary::loadSelected()
{
    const auto index = menu.getCurrentIndex();

    if ((float) index == processor.loadedPresetIndex.load())
        return;

    PresetFiles::load (processor, getSelectedFile());
    processor.loadedPresetIndex.store ((float) index);

    if (onPresetNameChanged != nullptr)
        onPresetNameChanged (processor.currentPresetName.get());
}

bool PresetLibrary::save()
{
    const auto shownName = menu.getText().removeCharacters ("*").trim();
    const auto userFolder = getUserFolder();
    userFolder.createDirectory();

    auto chosen = dialogs.chooseFileToSave (userFolder.getChildFile (shownName));

    if (! chosen.has_value() || *chosen == juce::File())
        return false;

    // A name typed without the extension would give a file the list never
    // shows, so the preset would seem lost.
    const auto file = chosen->hasFileExtension (PresetFiles::extension) ? *chosen
                                                                        : chosen->withFileExtension (PresetFiles::extension);

    processor.currentPresetName.set (file.getFileNameWithoutExtension());

    if (! PresetFiles::save (processor, file))
        return false;

    processor.settings->presetModified = false;
    menu.rebuild (getPresetFolder());

    const auto index = menu.getPresetNames().indexOf (processor.currentPresetName.get());
    menu.select (index >= 0 ? index : 1);
    return true;
}

bool PresetLibrary::deleteSelected()
{
    const auto file = getSelectedFile();

    if (! dialogs.confirmDelete (file.getFileNameWithoutExtension()))
        return false;

    if (file == juce::File() || ! file.deleteFile())
        return false;

    const auto oldIndex = menu.getCurrentIndex();
    menu.rebuild (getPresetFolder());
    const auto index = QX_PresetMenu::previousIndex (oldIndex, menu.getPresetPaths().size());

    if (index >= 0)
        menu.select (index);

    return true;
}

bool PresetLibrary::revert()
{
    const auto file = getSelectedFile();

    if (! dialogs.confirmRevert (file.getFileNameWithoutExtension()))
        return false;

    PresetFiles::load (processor, file);
    processor.settings->presetModified = false;
    menu.updateModifiedMark (false);
    return true;
}

void PresetLibrary::randomise (juce::Random& presetRandom)
{
    for (int i = 0; i < numParameters; ++i)
    {
        auto r = presetRandom.nextFloat();

        if (r >= 1.0f)
            r = 1.0f - std::ldexp (1.0f, -23);

        auto& parameter = processor.getParameterHandle ((ParameterIndex) i);

        if (! processor.parameterLocks[(size_t) i].load() && parameter.isRandomisable.load())
            parameter.setValueNotifyingHost (r);
    }

    markModified();
}

void PresetLibrary::markModified()
{
    processor.settings->presetModified = true;
    menu.updateModifiedMark (true);
}

void PresetLibrary::openPresetFolder()
{
    folderOpener.openFolder (juce::File (menu.getPresetsRoot()));
}

} // namespace ostrel
