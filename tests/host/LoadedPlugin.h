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

} // namespace ostrel::test
