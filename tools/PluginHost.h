#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace ostrel::tools
{

/** Loads the built plug-in bundles through the framework's plug-in hosting,
    the same path a DAW takes. Used by the renderer and the real-host tests.

    Message thread only. Keep the host alive while its instances exist.
*/
class PluginHost
{
public:
    PluginHost();

    /** Describes the plug-in inside a VST3 bundle; empty with an error text
        when the bundle holds no usable plug-in.
    */
    juce::OwnedArray<juce::PluginDescription> describeVst3 (const juce::File& bundle);

   #if JUCE_PLUGINHOST_LV2
    /** Describes an LV2 plug-in found in a folder of bundles by its URI. */
    juce::OwnedArray<juce::PluginDescription> describeLv2 (const juce::File& folderOfBundles, const juce::String& uri);
   #endif

    /** The file inside a VST3 bundle that the framework's hosting loads on
        this system: the bundle folder itself on Linux, the module under the
        architecture's folder on Windows.
    */
    static juce::File getVst3Module (const juce::File& bundle);

    /** How a new instance starts: playing, or loaded as a host loads a project
        with the audio device off.
    */
    enum class Start
    {
        prepared,
        unprepared
    };

    /** Creates an instance for the given rate and block size, prepared unless
        asked otherwise; returns nothing and fills error when it fails.
    */
    std::unique_ptr<juce::AudioPluginInstance> createInstance (const juce::PluginDescription& description,
                                                               double sampleRate, int blockSize,
                                                               juce::String& error, Start start = Start::prepared);

    /** Loads the first plug-in of a VST3 bundle in one go. */
    std::unique_ptr<juce::AudioPluginInstance> loadVst3 (const juce::File& bundle, double sampleRate,
                                                         int blockSize, juce::String& error,
                                                         Start start = Start::prepared);

private:
    juce::AudioPluginFormatManager formats;
    juce::VST3PluginFormat* vst3 = nullptr;
   #if JUCE_PLUGINHOST_LV2
    juce::LV2PluginFormat* lv2 = nullptr;
   #endif
};

} // namespace ostrel::tools
