#include "tools/PluginHost.h"

#include <gtest/gtest.h>

namespace ostrel
{

namespace
{
    /** The plug-in's own state inside a VST3 host's state: the host keeps the
        component's bytes in base64 inside its "VST3PluginState" element, and
        the component's bytes begin with the plug-in's "VC2!" envelope.
    */
    struct HostState
    {
        explicit HostState (const juce::MemoryBlock& hostBlob)
            : outer (juce::AudioProcessor::getXmlFromBinary (hostBlob.getData(), (int) hostBlob.getSize()))
        {
            if (outer != nullptr)
                if (auto* component = outer->getChildByName ("IComponent"))
                    componentBytes.fromBase64Encoding (component->getAllSubText());
        }

        std::unique_ptr<juce::XmlElement> getPluginXml() const
        {
            return juce::AudioProcessor::getXmlFromBinary (componentBytes.getData(), (int) componentBytes.getSize());
        }

        /** The host state with the plug-in's element replaced. */
        juce::MemoryBlock withPluginXml (const juce::XmlElement& xml) const
        {
            juce::MemoryBlock pluginBlob;
            juce::AudioProcessor::copyXmlToBinary (xml, pluginBlob);

            // Whatever the wrapper stores after the envelope is kept as it is.
            const auto oldLength = 9 + (size_t) juce::ByteOrder::littleEndianInt (static_cast<const char*> (componentBytes.getData()) + 4);
            pluginBlob.append (static_cast<const char*> (componentBytes.getData()) + oldLength,
                               componentBytes.getSize() - oldLength);

            juce::XmlElement copy (*outer);
            auto* component = copy.getChildByName ("IComponent");
            component->deleteAllTextElements();
            component->addTextElement (pluginBlob.toBase64Encoding());

            juce::MemoryBlock result;
            juce::AudioProcessor::copyXmlToBinary (copy, result);
            return result;
        }

        std::unique_ptr<juce::XmlElement> outer;
        juce::MemoryBlock componentBytes;
    };

    void runBlock (juce::AudioPluginInstance& plugin)
    {
        juce::AudioBuffer<float> buffer (2, 256);
        buffer.clear();
        juce::MidiBuffer midi;
        plugin.processBlock (buffer, midi);
    }

    juce::MemoryBlock saveHostState (juce::AudioPluginInstance& plugin)
    {
        juce::MemoryBlock state;
        plugin.getStateInformation (state);
        return state;
    }
}

TEST (HostedState, AStateAppliedWhilePlayingSurvivesAFreshInstance)
{
    tools::PluginHost host;
    const juce::File bundle (KAVREL_VST3_BUNDLE);
    juce::String error;

    auto first = host.loadVst3 (bundle, 48000.0, 256, error);
    ASSERT_NE (first, nullptr) << error;
    runBlock (*first);

    // Apply a state as a project reload or a preset from the list would: a
    // preset name, an editor size, HQ on and new values, after the plug-in
    // has started playing.
    HostState original (saveHostState (*first));
    auto xml = original.getPluginXml();
    ASSERT_NE (xml, nullptr) << "the host state holds the plug-in's element";
    xml->setAttribute ("presetName", "Night Drive");
    xml->setAttribute ("newCurrentWidth", 1400);
    xml->setAttribute ("newCurrentHeight", 366);
    xml->setAttribute ("isHQ", 1.0);
    xml->setAttribute ("Delay", 0.77);
    xml->setAttribute ("Tone", 0.31);
    const auto applied = original.withPluginXml (*xml);
    first->setStateInformation (applied.getData(), (int) applied.getSize());
    runBlock (*first);

    const auto saved = saveHostState (*first);
    const auto savedXml = HostState (saved).getPluginXml();
    ASSERT_NE (savedXml, nullptr);
    EXPECT_EQ (savedXml->getStringAttribute ("presetName"), "Night Drive");
    EXPECT_EQ (savedXml->getIntAttribute ("newCurrentWidth"), 1400);
    EXPECT_EQ (savedXml->getDoubleAttribute ("isHQ"), 1.0);

    auto fresh = host.loadVst3 (bundle, 48000.0, 256, error);
    ASSERT_NE (fresh, nullptr) << error;
    runBlock (*fresh);
    fresh->setStateInformation (saved.getData(), (int) saved.getSize());
    runBlock (*fresh);

    const auto restoredXml = HostState (saveHostState (*fresh)).getPluginXml();
    ASSERT_NE (restoredXml, nullptr);
    EXPECT_TRUE (restoredXml->isEquivalentTo (savedXml.get(), false))
        << restoredXml->toString().toStdString() << "\nversus\n" << savedXml->toString().toStdString();

    const auto& parameters = fresh->getParameters();
    EXPECT_NEAR (parameters[4]->getValue(), 0.77f, 1.0e-6f);
    EXPECT_NEAR (parameters[6]->getValue(), 0.31f, 1.0e-6f);
    EXPECT_EQ (parameters[0]->getValue(), 1.0f) << "HQ";
}

} // namespace ostrel
