#include "state/PluginStateFormat.h"

#include "processor/KavrelAudioProcessor.h"

namespace ostrel
{

namespace
{
    constexpr int majorVersion = 1, minorVersion = 0, revisionVersion = 1;
}

juce::String PluginStateFormat::attributeNameFor (const juce::String& parameterName)
{
    return parameterName.removeCharacters (" ");
}

void PluginStateFormat::write (const KavrelAudioProcessor& processor, juce::XmlElement& element, Use use)
{
    element.setAttribute ("presetName", processor.currentPresetName.get());
    element.setAttribute ("majorVersion", majorVersion);
    element.setAttribute ("minorVersion", minorVersion);
    element.setAttribute ("revisionVersion", revisionVersion);

    for (int i = 0; i < numParameters; ++i)
    {
        const auto& parameter = processor.getParameterHandle ((ParameterIndex) i);
        const auto name = parameter.getName (1024);

        if (name != "HQ")
            element.setAttribute (attributeNameFor (name), (double) parameter.getValue());
    }

    if (use != Use::hostProject)
        return;

    element.setAttribute ("newCurrentWidth", processor.currentWidth.load());
    element.setAttribute ("newCurrentHeight", processor.currentHeight.load());
    element.setAttribute ("isHQ", (double) processor.getParameterHandle (HQ).getValue());

    // A project saved with unsaved preset changes reopens showing them as
    // such; states without the attribute read as unmodified.
    element.setAttribute ("presetModified", processor.settings->presetModified.load() ? 1 : 0);
}

void PluginStateFormat::read (KavrelAudioProcessor& processor, const juce::XmlElement& element, Use use)
{
    if (! element.hasTagName (rootElementName))
        return;

    processor.currentPresetName.set (element.getStringAttribute ("presetName"));
    processor.loadedVersion.set ({ element.getIntAttribute ("majorVersion"),
                                   element.getIntAttribute ("minorVersion"),
                                   element.getIntAttribute ("revisionVersion") });

    if (use == Use::hostProject)
    {
        if (const auto width = element.getIntAttribute ("newCurrentWidth"); width > 0)
            processor.currentWidth.store (width);

        if (const auto height = element.getIntAttribute ("newCurrentHeight"); height > 0)
            processor.currentHeight.store (height);

        // Told to the host like every other restored value: an LV2 host that
        // never heard of it would send its own, older HQ back with the next block.
        processor.getParameterHandle (HQ).setValueNotifyingHost ((float) element.getDoubleAttribute ("isHQ", 0.0));
        processor.settings->presetModified = element.getBoolAttribute ("presetModified", false);

        // A project names its preset, not the file it came from.
        processor.currentPresetPath.set ({});
    }

    for (int i = 0; i < numParameters; ++i)
    {
        auto& parameter = processor.getParameterHandle ((ParameterIndex) i);
        const auto name = parameter.getName (1024);

        if (name == "HQ" || processor.parameterLocks[(size_t) i].load())
            continue;

        const auto attribute = attributeNameFor (name);
        const auto value = element.hasAttribute (attribute) ? (float) element.getDoubleAttribute (attribute)
                                                            : parameter.getDefaultValue();
        parameter.setValueNotifyingHost (value);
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
