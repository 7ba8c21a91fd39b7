#include "tools/PluginHost.h"

namespace ostrel::tools
{

PluginHost::PluginHost()
{
    auto vst3Format = std::make_unique<juce::VST3PluginFormat>();
    auto lv2Format = std::make_unique<juce::LV2PluginFormat>();
    vst3 = vst3Format.get();
    lv2 = lv2Format.get();
    formats.addFormat (vst3Format.release());
    formats.addFormat (lv2Format.release());
}

juce::OwnedArray<juce::PluginDescription> PluginHost::describeVst3 (const juce::File& bundle)
{
    juce::OwnedArray<juce::PluginDescription> found;

    if (bundle.exists())
        vst3->findAllTypesForFile (found, bundle.getFullPathName());

    return found;
}

juce::OwnedArray<juce::PluginDescription> PluginHost::describeLv2 (const juce::File& folderOfBundles, const juce::String& uri)
{
    juce::OwnedArray<juce::PluginDescription> found;
    lv2->searchPathsForPlugins (juce::FileSearchPath (folderOfBundles.getFullPathName()), false, false);
    lv2->findAllTypesForFile (found, uri);
    return found;
}

std::unique_ptr<juce::AudioPluginInstance> PluginHost::createInstance (const juce::PluginDescription& description,
                                                                       double sampleRate, int blockSize,
                                                                       juce::String& error, Start start)
{
    auto instance = formats.createPluginInstance (description, sampleRate, blockSize, error);

    if (instance != nullptr)
    {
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

    if (found.isEmpty())
    {
        error = "no VST3 plug-in found in " + bundle.getFullPathName();
        return {};
    }

    return createInstance (*found.getFirst(), sampleRate, blockSize, error, start);
}

} // namespace ostrel::tools
