#pragma once

#include "tools/PluginHost.h"

#include <gtest/gtest.h>

namespace ostrel::test
{

/** The two formats the host tests load. */
enum class Format { vst3, lv2 };

inline const char* nameOf (Format format)   { return format == Format::vst3 ? "VST3" : "LV2"; }

/** A plug-in loaded from a built bundle, with the host that keeps it alive. */
struct LoadedPlugin
{
    std::unique_ptr<tools::PluginHost> host;
    juce::PluginDescription description;
    std::unique_ptr<juce::AudioPluginInstance> instance;
};

/** Loads the built bundle of a format as a host does; fails the test when it cannot. */
inline LoadedPlugin load (Format format, double sampleRate = 48000.0, int blockSize = 512,
                          tools::PluginHost::Start start = tools::PluginHost::Start::prepared)
{
    LoadedPlugin loaded;
    loaded.host = std::make_unique<tools::PluginHost>();

   #if JUCE_PLUGINHOST_LV2
    const auto found = format == Format::vst3
                         ? loaded.host->describeVst3 (juce::File (KAVREL_VST3_BUNDLE))
                         : loaded.host->describeLv2 (juce::File (KAVREL_LV2_FOLDER), KAVREL_LV2_URI);
   #else
    // Windows hosts load the VST3 only.
    EXPECT_EQ (format, Format::vst3);
    const auto found = loaded.host->describeVst3 (juce::File (KAVREL_VST3_BUNDLE));
   #endif

    if (found.isEmpty())
    {
        ADD_FAILURE() << "no plug-in found in the built " << nameOf (format) << " bundle";
        return loaded;
    }

    loaded.description = *found.getFirst();
    juce::String error;
    loaded.instance = loaded.host->createInstance (loaded.description, sampleRate, blockSize, error, start);
    EXPECT_NE (loaded.instance, nullptr) << error;
    return loaded;
}

/** The identifier the framework's hosting gives a parameter: for an LV2
    property its URI, for an LV2 port "sym:" and the port's symbol.
*/
inline juce::String identifierOf (juce::AudioProcessorParameter& parameter)
{
    auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (&parameter);
    return hosted != nullptr ? hosted->getParameterID() : juce::String();
}

/** A parameter by its name; fails the test when there is none. An LV2 host
    lists each parameter twice under one name, as the plug-in's property and
    as its parameter port (for hosts that set only ports): this finds the
    property, which the tests set, as it finds a VST3 host's only one.
*/
inline juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    juce::AudioProcessorParameter* found = nullptr;

    for (auto* parameter : plugin.getParameters())
        if (parameter->getName (100) == name && (found == nullptr || ! identifierOf (*parameter).startsWith ("sym:")))
            found = parameter;

    if (found == nullptr)
        ADD_FAILURE() << "no parameter named " << name;

    return found;
}

/** The LV2 parameter port of this symbol, or nullptr. */
inline juce::AudioProcessorParameter* findParameterPort (juce::AudioPluginInstance& plugin, const juce::String& symbol)
{
    for (auto* parameter : plugin.getParameters())
        if (identifierOf (*parameter) == "sym:" + symbol)
            return parameter;

    return nullptr;
}

} // namespace ostrel::test
