#include "presets/PresetFiles.h"

#include "processor/KavrelAudioProcessor.h"
#include "state/PluginStateFormat.h"
#include "state/XmlFileReader.h"

namespace ostrel
{

bool PresetFiles::load (KavrelAudioProcessor& processor, const juce::File& file)
{
    if (! file.existsAsFile())
        return false;

    const auto root = XmlFileReader::read (file);

    if (root == nullptr || ! root->hasTagName (PluginStateFormat::rootElementName))
        return false;

    PluginStateFormat::read (processor, *root, PluginStateFormat::Use::presetFile);
    processor.currentPresetPath.set (file.getFullPathName());
    return true;
}

bool PresetFiles::save (KavrelAudioProcessor& processor, const juce::File& file)
{
    juce::XmlElement root (PluginStateFormat::rootElementName);

    PluginStateFormat::write (processor, root, PluginStateFormat::Use::presetFile);

    // The name inside is the file's, whatever the processor was called
    // before: it takes the new name only once the file exists.
    root.setAttribute ("presetName", file.getFileNameWithoutExtension());

    // writeTo goes through a temporary file that replaces the old one only
    // once it is complete.
    return file.getParentDirectory().createDirectory() && root.writeTo (file);
}

juce::File PresetFiles::findStartupPreset (const juce::File& presetFolder)
{
    for (const auto& folder : presetFolder.findChildFiles (juce::File::findDirectories, false, "*"))
        for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, juce::String ("*") + extension))
            if (file.getFileNameWithoutExtension() == startupPresetName)
                return file;

    return {};
}

} // namespace ostrel
