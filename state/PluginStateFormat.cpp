#include "state/PluginStateFormat.h"

#include "processor/KavrelAudioProcessor.h"
#include "state/NumberText.h"

namespace ostrel
{

namespace
{
    constexpr int majorVersion = 1, minorVersion = 0, revisionVersion = 1;

    // A stored parameter value, held to the normalised range before it is made
    // a float: a damaged "1e39" would otherwise not fit one.
    float normalisedAttribute (const juce::XmlElement& element, const juce::String& name, float fallback)
    {
        return (float) juce::jlimit (0.0, 1.0, NumberText::doubleAttribute (element, name, (double) fallback));
    }
}

SoundSlots::Sound PluginStateFormat::liveSound (const KavrelAudioProcessor& processor)
{
    SoundSlots::Sound sound {};

    for (size_t i = 0; i < sound.size(); ++i)
        sound[i] = processor.getParameterHandle ((ParameterIndex) i).getValue();

    return sound;
}

void PluginStateFormat::writeSound (const KavrelAudioProcessor& processor, juce::XmlElement& element,
                                    const SoundSlots::Sound& sound)
{
    for (int i = 0; i < numParameters; ++i)
    {
        const auto name = processor.getParameterHandle ((ParameterIndex) i).getName (1024);

        if (name != "HQ")
            element.setAttribute (attributeNameFor (name), (double) sound[(size_t) i]);
    }
}

void PluginStateFormat::readSoundSlots (KavrelAudioProcessor& processor, const juce::XmlElement& element)
{
    const auto active = element.getStringAttribute (activeSlotAttribute) == "B" ? SoundSlots::Slot::b : SoundSlots::Slot::a;
    const auto otherLetter = SoundSlots::letterFor (SoundSlots::otherThan (active));

    for (auto* child : element.getChildWithTagNameIterator (soundSlotElementName))
    {
        if (child->getStringAttribute ("slot") != otherLetter)
            continue;

        if (child->getBoolAttribute (followsAttribute))
            break;

        // Read like the live sound: a missing or unreadable value is the
        // parameter's default; HQ stays out of it.
        SoundSlots::Sound other {};

        for (int i = 0; i < numParameters; ++i)
        {
            const auto& parameter = processor.getParameterHandle ((ParameterIndex) i);
            const auto name = parameter.getName (1024);

            if (name != "HQ")
                other[(size_t) i] = normalisedAttribute (*child, attributeNameFor (name), parameter.getDefaultValue());
        }

        processor.soundSlots.restore (active, other);
        return;
    }

    // A project from before A/B, one without the other slot, or one whose
    // other slot still followed the playing one: both slots start equal.
    processor.soundSlots.restore (active, std::nullopt);
}

void PluginStateFormat::write (const KavrelAudioProcessor& processor, juce::XmlElement& element, Use use)
{
    element.setAttribute ("presetName", processor.currentPresetName.get());
    element.setAttribute ("majorVersion", majorVersion);
    element.setAttribute ("minorVersion", minorVersion);
    element.setAttribute ("revisionVersion", revisionVersion);

    // The sound and the A/B slots in one snapshot: a host may save on its own
    // thread in the middle of a switch, which must not store one slot's sound
    // under both letters.
    const auto slots = processor.soundSlots.takeSnapshot ([&processor] { return liveSound (processor); });
    writeSound (processor, element, slots.playing);

    if (use != Use::hostProject)
        return;

    element.setAttribute ("newCurrentWidth", processor.currentWidth.load());
    element.setAttribute ("newCurrentHeight", processor.currentHeight.load());
    element.setAttribute ("isHQ", (double) processor.getParameterHandle (HQ).getValue());

    // A project saved with unsaved preset changes reopens showing them as
    // such; states without the attribute read as unmodified.
    element.setAttribute ("presetModified", processor.settings->presetModified.load() ? 1 : 0);

    // Both A/B slots, each under its letter: the active one is the sound
    // above, the other the slot's own (or the playing one while it follows it).
    element.setAttribute (activeSlotAttribute, SoundSlots::letterFor (slots.active));

    for (const auto slot : { SoundSlots::Slot::a, SoundSlots::Slot::b })
    {
        auto* child = element.createNewChildElement (soundSlotElementName);
        child->setAttribute ("slot", SoundSlots::letterFor (slot));
        writeSound (processor, *child, slot == slots.active ? slots.playing : slots.other.value_or (slots.playing));

        if (slot != slots.active && ! slots.other.has_value())
            child->setAttribute (followsAttribute, 1);
    }

    // The tempo the project last played at, so that a reopened project's
    // synced echo has its buckets before the host's play head says it.
    element.setAttribute (tempoAttribute, processor.getTempo());
}

void PluginStateFormat::read (KavrelAudioProcessor& processor, const juce::XmlElement& element, Use use)
{
    if (! element.hasTagName (rootElementName))
        return;

    processor.currentPresetName.set (element.getStringAttribute ("presetName"));
    processor.loadedVersion.set ({ NumberText::intAttribute (element, "majorVersion", 0),
                                   NumberText::intAttribute (element, "minorVersion", 0),
                                   NumberText::intAttribute (element, "revisionVersion", 0) });

    if (use == Use::hostProject)
    {
        if (const auto width = NumberText::intAttribute (element, "newCurrentWidth", 0); width > 0)
            processor.currentWidth.store (width);

        if (const auto height = NumberText::intAttribute (element, "newCurrentHeight", 0); height > 0)
            processor.currentHeight.store (height);

        // Told to the host like every other restored value: an LV2 host that
        // never heard of it would send its own, older HQ back with the next block.
        processor.getParameterHandle (HQ).setValueNotifyingHost (normalisedAttribute (element, "isHQ", 0.0f));
        processor.settings->presetModified = element.getBoolAttribute ("presetModified", false);

        // A project names its preset, not the file it came from.
        processor.currentPresetPath.set ({});
        readSoundSlots (processor, element);

        // Whole bpm as written; anything else is no tempo a host played at.
        if (const auto tempo = element.getStringAttribute (tempoAttribute); tempo.containsOnly ("0123456789"))
            processor.restoreTempo (NumberText::toInt (tempo).value_or (0));

        // Never written: a renderer adds it to reproduce a render bit for bit.
        if (element.hasAttribute (randomSeedAttribute))
            processor.setRandomSeed (NumberText::intAttribute (element, randomSeedAttribute, 0));
    }

    for (int i = 0; i < numParameters; ++i)
    {
        auto& parameter = processor.getParameterHandle ((ParameterIndex) i);
        const auto name = parameter.getName (1024);

        if (name == "HQ" || processor.parameterLocks[(size_t) i].load())
            continue;

        const auto attribute = attributeNameFor (name);
        parameter.setValueNotifyingHost (normalisedAttribute (element, attribute, parameter.getDefaultValue()));
    }
}

std::unique_ptr<juce::XmlElement> PluginStateFormat::unwrap (const void* data, int sizeInBytes)
{
    // The framework's envelope, opened here rather than by its own reader,
    // which hands the text to the parser unchecked: a damaged project whose
    // text ends inside a multi-byte character would lead it past the block.
    constexpr juce::uint32 magicNumber = 0x21324356;

    if (data == nullptr || sizeInBytes <= 8)
        return {};

    const auto* bytes = static_cast<const char*> (data);

    if (juce::ByteOrder::littleEndianInt (bytes) != magicNumber)
        return {};

    const auto storedLength = (int) juce::ByteOrder::littleEndianInt (bytes + 4);

    if (storedLength <= 0)
        return {};

    return juce::XmlDocument::parse (juce::String::createStringFromData (bytes + 8, juce::jmin (sizeInBytes - 8, storedLength)));
}

} // namespace ostrel
