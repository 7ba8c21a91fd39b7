#include "presets/FactoryLibrary.h"

#include <FactoryPresetData.h>

#include <filesystem>

namespace ostrel
{

namespace
{
    const char* findResource (const juce::String& fileName, int& size)
    {
        for (int i = 0; i < FactoryPresetData::namedResourceListSize; ++i)
            if (fileName == FactoryPresetData::getNamedResourceOriginalFilename (FactoryPresetData::namedResourceList[i]))
                return FactoryPresetData::getNamedResource (FactoryPresetData::namedResourceList[i], size);

        size = 0;
        return nullptr;
    }

    /** A new, empty hidden folder beside the library, created by this call
        and by no other; none when no folder could be made.
    */
    juce::File claimStagingFolder (const juce::File& presetFolder)
    {
        for (int attempt = 0; attempt < 100; ++attempt)
        {
            const auto candidate = presetFolder.getChildFile (juce::String (".") + FactoryLibrary::folderName + "-installing-"
                                                              + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()));
            std::error_code error;

            // create_directory reports false for a folder that already existed.
            if (std::filesystem::create_directory (candidate.getFullPathName().toStdString(), error))
                return candidate;

            if (error)
                return {};
        }

        return {};
    }

    /** Writes a whole file or nothing: the bytes go to a temporary file that
        takes the target's name only once it is complete.
    */
    bool writeCompletely (const juce::File& file, const void* data, size_t size)
    {
        if (! file.getParentDirectory().createDirectory())
            return false;

        juce::TemporaryFile temporary (file);

        {
            juce::FileOutputStream out (temporary.getFile());

            if (! out.openedOk() || ! out.write (data, size))
                return false;

            out.flush();

            if (out.getStatus().failed())
                return false;
        }

        return temporary.overwriteTargetFileWithTemporary();
    }
}

std::vector<FactoryLibrary::Preset> FactoryLibrary::getPresets()
{
    int indexSize = 0;
    const auto* indexData = findResource ("FactoryPresetIndex.txt", indexSize);
    std::vector<Preset> presets;

    for (const auto& line : juce::StringArray::fromLines (juce::String::fromUTF8 (indexData, indexSize)))
    {
        if (line.isEmpty())
            continue;

        int size = 0;
        const auto* data = findResource (line.fromLastOccurrenceOf ("/", false, false), size);
        jassert (data != nullptr);
        presets.push_back ({ line, data, (size_t) size });
    }

    return presets;
}

bool FactoryLibrary::installIfMissing (const juce::File& presetFolder)
{
    const auto target = presetFolder.getChildFile (folderName);

    if (target.exists() || ! presetFolder.createDirectory())
        return false;

    // The staging folder mirrors the preset folder, so the paths of the index
    // apply to both. It is claimed by creating it, which succeeds for one
    // caller only: two instances starting at the same moment (a host loading
    // a project) never write into, or delete, each other's staging folder.
    const auto staging = claimStagingFolder (presetFolder);

    if (staging == juce::File())
        return false;

    bool complete = true;

    for (const auto& preset : getPresets())
        complete = complete && writeCompletely (staging.getChildFile (preset.relativePath), preset.data, preset.size);

    // Checked again at the last moment: another instance starting at the same
    // time may have installed the library meanwhile, and the rename must not
    // take the place of anything it finds there.
    const auto installed = complete && ! target.exists() && staging.getChildFile (folderName).moveFileTo (target);

    staging.deleteRecursively();

    return installed;
}

} // namespace ostrel
