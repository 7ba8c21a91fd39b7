#pragma once

#include "presets/SoundSlots.h"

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

    /** In a host project: the letter of the A/B slot that plays, and one child
        element per slot holding its sound under the same attributes as the
        root.
    */
    static constexpr const char* activeSlotAttribute = "activeSlot";
    static constexpr const char* soundSlotElementName = "SoundSlot";

    /** In a host project: the host tempo in whole bpm it last played at. */
    static constexpr const char* tempoAttribute = "tempo";

    /** Read from a host state, never written: seeds the engine's randomness,
        so that a render (kavrel-render --seed) comes out the same bits every
        time. A host's projects never carry it, so their noise stays random
        per instance.
    */
    static constexpr const char* randomSeedAttribute = "randomSeed";

    /** On the other slot's element while it still follows the one that
        plays: the element holds the playing sound all the same, so readers
        that do not know the attribute open both slots alike.
    */
    static constexpr const char* followsAttribute = "followsActiveSlot";

    /** What an element is for. A host project carries the whole instance,
        editor size and HQ included; a preset file carries the sound only, so
        loading a preset never resizes the editor or switches HQ.
    */
    enum class Use
    {
        hostProject,
        presetFile
    };

    /** Fills an element from the processor: preset name, version, every
        parameter except HQ and, for a host project, editor size, HQ, the
        host tempo and both A/B slots.
    */
    static void write (const KavrelAudioProcessor& processor, juce::XmlElement& element, Use use);

    /** Applies an element to the processor. A foreign element changes nothing;
        locked parameters keep their values; missing parameters return to their
        defaults; editor size, HQ and the unsaved-changes mark are taken from a
        host project only, where a missing "isHQ" switches HQ off, a missing
        "presetModified" reads as unmodified and a missing size keeps the
        current. A host project without the A/B slots opens with slot A
        active and both slots equal.
    */
    static void read (KavrelAudioProcessor& processor, const juce::XmlElement& element, Use use);

    /** Opens the framework's binary envelope ("VC2!", length, XML, zero byte);
        returns nothing for truncated, foreign or unparsable data.
    */
    static std::unique_ptr<juce::XmlElement> unwrap (const void* data, int sizeInBytes);

    /** The attribute a parameter is stored under: its name without blanks. */
    static juce::String attributeNameFor (const juce::String& parameterName)   { return parameterName.removeCharacters (" "); }

    /** The parameters' current normalised values, by parameter index. */
    static SoundSlots::Sound liveSound (const KavrelAudioProcessor& processor);

private:
    static void writeSound (const KavrelAudioProcessor&, juce::XmlElement&, const SoundSlots::Sound&);
    static void readSoundSlots (KavrelAudioProcessor&, const juce::XmlElement&);
};

} // namespace ostrel
