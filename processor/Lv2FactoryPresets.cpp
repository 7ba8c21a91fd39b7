/*
 * Derives the key and the base-64 text under which the framework's LV2 wrapper keeps a plug-in
 * state, so presets can carry a preset file's state.
 */
#include "processor/Lv2FactoryPresets.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace ostrel
{

juce::String Lv2FactoryPresets::stateKeyFor (const juce::String& pluginUri)
{
    return pluginUri + ":StateString";
}

juce::String Lv2FactoryPresets::stateTextFor (const juce::XmlElement& preset)
{
    juce::MemoryBlock state;
    juce::AudioProcessor::copyXmlToBinary (preset, state);
    return state.toBase64Encoding();
}

} // namespace ostrel
