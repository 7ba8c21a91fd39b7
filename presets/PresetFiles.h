#pragma once

#include <juce_core/juce_core.h>

namespace ostrel
{

class KavrelAudioProcessor;

/** Reading and writing ".qvp" preset files, and finding the start-up preset.

    Message thread only.
*/
struct PresetFiles
{
    static constexpr const char* extension = ".qvp";
    static constexpr const char* startupPresetName = "00 - INIT";

    /** Applies a preset file through the state reader and remembers its path
        as the processor's current preset file. A file that does not parse or
        belongs to another product changes nothing; returns whether the preset
        was applied.
    */
    static bool load (KavrelAudioProcessor& processor, const juce::File& file);

    /** Writes the processor's current sound as a preset file named after the
        file, without the editor size or HQ. The file is replaced atomically;
        on failure the old file stays as it was and false is returned. The
        processor itself is not changed.
    */
    static bool save (KavrelAudioProcessor& processor, const juce::File& file);

    /** The first "00 - INIT.qvp" in a direct sub-folder of the preset folder,
        in the order the file system lists them; a non-existent file when
        there is none.
    */
    static juce::File findStartupPreset (const juce::File& presetFolder);
};

} // namespace ostrel
