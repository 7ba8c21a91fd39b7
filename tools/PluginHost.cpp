/*
 * Keeps one format manager that owns a VST3 format and, when LV2 hosting is compiled in, an LV2
 * format, with a raw pointer to each for calls that only that format offers. Callers first turn a
 * bundle into plug-in descriptions with describeVst3 or describeLv2, then turn one description
 * into a running instance with createInstance. loadVst3 joins both steps and uses the first
 * description.
 */
#include "tools/PluginHost.h"

namespace ostrel::tools
{

PluginHost::PluginHost()
{
    auto vst3Format = std::make_unique<juce::VST3PluginFormat>();
    // The manager owns the format after release; this pointer stays valid for as long as the host
    // lives.
    vst3 = vst3Format.get();
    formats.addFormat (vst3Format.release());

   #if JUCE_PLUGINHOST_LV2
    auto lv2Format = std::make_unique<juce::LV2PluginFormat>();
    lv2 = lv2Format.get();
    formats.addFormat (lv2Format.release());
   #endif
}

juce::File PluginHost::getVst3Module (const juce::File& bundle)
{
   #if JUCE_WINDOWS
    // The framework's Windows hosting loads the module file it is given; a
    // bundle folder holds it under the architecture's folder.
    if (bundle.isDirectory())
        return bundle.getChildFile ("Contents/x86_64-win").getChildFile (bundle.getFileName());
   #endif

    return bundle;
}

// Empty when the module file does not exist; otherwise it holds every type the VST3 format reports
// for that file.
juce::OwnedArray<juce::PluginDescription> PluginHost::describeVst3 (const juce::File& bundle)
{
    juce::OwnedArray<juce::PluginDescription> found;
    const auto module = getVst3Module (bundle);

    if (module.exists())
        vst3->findAllTypesForFile (found, module.getFullPathName());

    return found;
}

#if JUCE_PLUGINHOST_LV2
juce::OwnedArray<juce::PluginDescription> PluginHost::describeLv2 (const juce::File& folderOfBundles, const juce::String& uri)
{
    juce::OwnedArray<juce::PluginDescription> found;
    // Scans only the given folder, without recursion, so that the URI lookup on the next line can
    // find the plug-in.
    lv2->searchPathsForPlugins (juce::FileSearchPath (folderOfBundles.getFullPathName()), false, false);
    lv2->findAllTypesForFile (found, uri);
    return found;
}
#endif

std::unique_ptr<juce::AudioPluginInstance> PluginHost::createInstance (const juce::PluginDescription& description,
                                                                       double sampleRate, int blockSize,
                                                                       juce::String& error, Start start)
{
    auto instance = formats.createPluginInstance (description, sampleRate, blockSize, error);

    if (instance != nullptr)
    {
        // All buses are switched on before any prepare, so the instance gets its full channel
        // layout from the start.
        instance->enableAllBuses();

        if (start == Start::prepared)
            instance->prepareToPlay (sampleRate, blockSize);
    }

    return instance;
}

std::unique_ptr<juce::AudioPluginInstance> PluginHost::loadVst3 (const juce::File& bundle, double sampleRate,
                                                                 int blockSize, juce::String& error, Start start)
{
    const auto found = describeVst3 (bundle);

    // An empty list is reported here. Otherwise the first description is used, and any failure in
    // the format manager arrives through error.
    if (found.isEmpty())
    {
        error = "no VST3 plug-in found in " + bundle.getFullPathName();
        return {};
    }

    return createInstance (*found.getFirst(), sampleRate, blockSize, error, start);
}

} // namespace ostrel::tools
