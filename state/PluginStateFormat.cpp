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

        processor.getParameterHandle (HQ).setValue ((float) element.getDoubleAttribute ("isHQ", 0.0));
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
    if (data == nullptr || sizeInBytes <= 8)
        return {};

    return juce::AudioProcessor::getXmlFromBinary (data, sizeInBytes);
}

} // namespace ostrel
