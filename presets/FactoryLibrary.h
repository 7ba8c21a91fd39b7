#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace ostrel
{

/** The factory presets compiled into the plug-in, and their installation into
    the product preset folder on a machine that has never had them.

    Message thread only.
*/
struct FactoryLibrary
{
    /** The sub-folder of the product preset folder the library lives in. */
    static constexpr const char* folderName = "Factory";

    /** One shipped preset: its path below the product preset folder (with
        forward slashes, such as "Factory/Echo/Slapback.qvp") and the file's
        bytes, which stay valid for the life of the program.
    */
    struct Preset
    {
        juce::String relativePath;
        const void* data = nullptr;
        size_t size = 0;
    };

    /** Every shipped preset, in the order of the library's index. */
    static std::vector<Preset> getPresets();

    /** Writes the library into the preset folder unless a "Factory" entry is
        already there, creating the preset folder when needed. The files are
        first written in full into a hidden folder beside it, which is then
        renamed to "Factory": a user's file is never overwritten, and a failed
        or interrupted install leaves no half library behind. Returns true
        only when this call installed the library; message thread.
    */
    static bool installIfMissing (const juce::File& presetFolder);
};

} // namespace ostrel
