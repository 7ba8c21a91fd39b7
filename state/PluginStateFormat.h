#pragma once

#include <juce_core/juce_core.h>

namespace ostrel
{

class KavrelAudioProcessor;

/** The one writer and the one reader of the "KavrelTMX40_Preset" element, the
    vocabulary shared by host project states and preset files.

    Message thread (or whichever thread the host uses for its state calls).
*/
struct PluginStateFormat
{
    static constexpr const char* rootElementName = "KavrelTMX40_Preset";

    /** Fills an element from the processor: preset name, version, every
        parameter except HQ and, for host states only, editor size and HQ.
    */
    static void write (const KavrelAudioProcessor& processor, juce::XmlElement& element);

    /** Applies an element to the processor. A foreign element changes nothing;
        locked parameters keep their values; missing parameters return to their
        defaults; editor size and HQ are only taken within 200 ms of a host
        state restore.
    */
    static void read (KavrelAudioProcessor& processor, const juce::XmlElement& element);

    /** Opens the framework's binary envelope ("VC2!", length, XML, zero byte);
        returns nothing for truncated, foreign or unparsable data.
    */
    static std::unique_ptr<juce::XmlElement> unwrap (const void* data, int sizeInBytes);

    /** The attribute a parameter is stored under: its name without blanks. */
    static juce::String attributeNameFor (const juce::String& parameterName);
};

} // namespace ostrel
