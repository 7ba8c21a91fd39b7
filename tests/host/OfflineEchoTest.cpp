#include "engine/ChipModel.h"
#include "engine/SyncDivisions.h"
#include "parameters/ParameterTable.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/host/LoadedPlugin.h"
#include "tools/FixedTempoPlayHead.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

namespace ostrel
{

namespace
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;

    /** A hosted plug-in driven like the engine, so the engine tests' burst
        measurement runs through the host's side of the built bundle. Paced
        in real time when asked, as an audio device drives a live host.
    */
    struct HostedEngine
    {
        explicit HostedEngine (juce::AudioPluginInstance& pluginToDrive, bool pacedLive = false)
            : plugin (pluginToDrive), pacedInRealTime (pacedLive)
        {
        }

        juce::AudioPluginInstance& plugin;
        const bool pacedInRealTime;
        juce::MidiBuffer midi;
        std::chrono::steady_clock::time_point next = std::chrono::steady_clock::now();

        void process (float* left, float* right, int numSamples)
        {
            float* channels[] { left, right };
            juce::AudioBuffer<float> buffer (channels, 2, numSamples);
            plugin.processBlock (buffer, midi);

            if (pacedInRealTime)
            {
                next += std::chrono::microseconds ((long long) (numSamples * 1.0e6 / rate));
                std::this_thread::sleep_until (next);
            }
        }
    };

    /** The hosted plug-in's parameter for a product parameter, found by its
        name, as LV2 hosts list them.
    */
    juce::AudioProcessorParameter& parameterOf (juce::AudioPluginInstance& plugin, ParameterIndex index)
    {
        auto* parameter = test::findParameter (plugin, ParameterTable::at (index).name);
        return parameter != nullptr ? *parameter : *plugin.getParameters()[(int) index];
    }

    /** Sets a parameter of the hosted plug-in to a normalised value. */
    void set (juce::AudioPluginInstance& plugin, ParameterIndex index, float normalised)
    {
        parameterOf (plugin, index).setValueNotifyingHost (normalised);
    }

    /** Sets a parameter to a real value in its own range. */
    void setReal (juce::AudioPluginInstance& plugin, ParameterIndex index, float real)
    {
        const auto& info = test::parameterInfo[(size_t) index];
        set (plugin, index, (real - info.start) / (info.end - info.start));
    }

    /** Applies a factory preset's values as a host's preset browser does,
        by the preset file's rules (each parameter under its name without
        blanks), and returns them as the engine reads them.
    */
    EngineParameters applyPreset (juce::AudioPluginInstance& plugin, const char* relativePath)
    {
        auto values = test::makeParameters();
        const auto xml = juce::XmlDocument::parse (juce::File (KAVREL_FACTORY_PRESETS).getChildFile (relativePath));

        if (xml == nullptr)
        {
            ADD_FAILURE() << "no preset " << relativePath;
            return values;
        }

        for (int i = 0; i < numParameters; ++i)
        {
            auto* parameter = &parameterOf (plugin, (ParameterIndex) i);
            const auto attribute = parameter->getName (100).removeCharacters (" ");

            if (attribute != "HQ")
            {
                const auto value = (float) xml->getDoubleAttribute (attribute, parameter->getDefaultValue());
                parameter->setValueNotifyingHost (value);
                values.normalised[(size_t) i] = value;
                const auto& info = test::parameterInfo[(size_t) i];
                values.real[(size_t) i] = info.start + value * (info.end - info.start);
            }
        }

        return values;
    }

    /** The echo time the settings ask for at a tempo, in Echo mode as
        hearOnlyTheEcho() sets it, as the Delay readout shows it.
    */
    float nominalEchoMs (EngineParameters p, int tempo)
    {
        p.normalised[FXMODE] = 0.0f;
        p.tempo = tempo;
        return test::nominalEchoMs (p, ChipModel::getEngineModel().stages);
    }

    /** Leaves only the echo at the output, once, unmodulated: the timing
        settings stay as they are.
    */
    void hearOnlyTheEcho (juce::AudioPluginInstance& plugin)
    {
        for (const auto& [index, value] : { std::pair { FXMODE, 0.0f }, { FBK, 0.0f }, { MDEPTH, 0.0f }, { TONE, 1.0f },
                                            { RLEV, 1.0f }, { DLEV, 0.0f }, { MIXMODE, 1.0f }, { DUCK, 0.0f } })
            set (plugin, index, value);
    }

    /** Synced Delay values in the middle of their division's step. */
    float division (const char* name)
    {
        return ((float) (SyncDivisions::findByName (name) - 10) + 0.5f) / 16.0f;
    }

    /** Checks that a burst sent with the first block comes back when the
        settings say: an echo held short while the buckets grow comes back
        early.
    */
    void expectFirstEchoOnTime (HostedEngine& hosted, const EngineParameters& settings, int tempo, const std::string& name)
    {
        const auto expectedMs = nominalEchoMs (settings, tempo);
        const auto position = (size_t) std::nearbyint (settings.realValue (TIMESW));
        constexpr std::array<float, 4> chipsInPath { 2.0f, 4.0f, 5.0f, 10.0f };
        const auto probe = test::burstProbeFor (expectedMs / chipsInPath[position], expectedMs, (int) chipsInPath[position]);
        EXPECT_NEAR (test::measureBurstEchoMs (hosted, rate, expectedMs, probe.frequency, 0.0), expectedMs, probe.toleranceMs)
            << name << ": expected " << expectedMs << " ms";
    }
}

class OfflineEcho : public testing::TestWithParam<test::Format> {};

/** A DAW's export runs the plug-in far faster than real time and says so
    (VST3's offline processing mode, LV2's free-wheeling port): every echo
    then comes back when the settings say from the first block after they
    changed, however much longer than the start-up preset's they are, and is
    never held short while the buckets grow. Through the built bundles,
    prepared with the start-up preset as a DAW plays it before the export.
*/
TEST_P (OfflineEcho, EveryEchoOfAnExportComesBackOnTime)
{
    struct Case
    {
        const char* preset;
        const char* division;
        float clockTrimmer;
        int tempo;
    };

    const Case cases[] {
        { nullptr, "1/2", 1.0f, 120 },
        { nullptr, "1/2d", 1.0f, 120 },
        { nullptr, "1/1", 1.0f, 120 },
        { nullptr, "1/2", 1.0f, 60 },
        { nullptr, "1/2d", 1.0f, 60 },
        { nullptr, "1/1", 1.0f, 60 },
        { nullptr, nullptr, 8.0f, 120 },
        { nullptr, nullptr, 10.0f, 120 },
        { "Lo-Fi/Broken Radio.qvp", nullptr, 0.0f, 120 },
        { "Synced/Quarter Echo.qvp", nullptr, 0.0f, 120 },
    };

    for (const auto& c : cases)
    {
        auto loaded = test::load (GetParam(), rate, blockSize);
        ASSERT_NE (loaded.instance, nullptr);
        auto& plugin = *loaded.instance;
        tools::FixedTempoPlayHead transport (c.tempo);
        plugin.setPlayHead (&transport);
        plugin.setNonRealtime (true);

        EngineParameters settings;
        std::string name;

        if (c.preset != nullptr)
        {
            settings = applyPreset (plugin, c.preset);
            name = c.preset;
        }
        else
        {
            settings = test::makeParameters();
            const auto sync = c.division != nullptr;
            const auto delay = sync ? division (c.division) : 0.0f;
            set (plugin, SYNC, sync ? 1.0f : 0.0f);
            set (plugin, DELTIME, delay);
            set (plugin, TIMESW, 0.0f);
            setReal (plugin, DEXT, c.clockTrimmer);
            settings.normalised[SYNC] = sync ? 1.0f : 0.0f;
            settings.normalised[DELTIME] = delay;
            test::setReal (settings, TIMESW, 0.0f);
            test::setReal (settings, DEXT, c.clockTrimmer);
            name = sync ? std::string (c.division) + " at " + std::to_string (c.tempo) + " bpm"
                        : "clock trimmer " + std::to_string ((int) c.clockTrimmer);
        }

        hearOnlyTheEcho (plugin);
        HostedEngine hosted (plugin);
        expectFirstEchoOnTime (hosted, settings, c.tempo, name);
    }
}

#if JUCE_PLUGINHOST_LV2
INSTANTIATE_TEST_SUITE_P (BuiltBundles, OfflineEcho, testing::Values (test::Format::vst3, test::Format::lv2),
                          [] (const auto& bundle) { return std::string (test::nameOf (bundle.param)); });
#else
INSTANTIATE_TEST_SUITE_P (BuiltBundles, OfflineEcho, testing::Values (test::Format::vst3),
                          [] (const auto& bundle) { return std::string (test::nameOf (bundle.param)); });
#endif

/** A project saved while a long synced echo played at a slow tempo, reopened
    and played live: its first echo comes back when the division says, with
    the host's blocks paced in real time. Through the built VST3.
*/
TEST (ReopenedProject, ASlowSyncedProjectEchoesOnTimeFromItsFirstBlock)
{
    constexpr int tempo = 40;
    tools::FixedTempoPlayHead transport (tempo);
    juce::MemoryBlock project;

    auto settings = test::makeParameters();
    settings.normalised[SYNC] = 1.0f;
    settings.normalised[DELTIME] = division ("1/2");
    test::setReal (settings, TIMESW, 0.0f);

    {
        auto saved = test::load (test::Format::vst3, rate, blockSize);
        ASSERT_NE (saved.instance, nullptr);
        saved.instance->setPlayHead (&transport);
        set (*saved.instance, SYNC, 1.0f);
        set (*saved.instance, DELTIME, division ("1/2"));
        set (*saved.instance, TIMESW, 0.0f);
        hearOnlyTheEcho (*saved.instance);

        juce::AudioBuffer<float> silence (2, blockSize);
        juce::MidiBuffer midi;

        for (int i = 0; i < 20; ++i)
        {
            silence.clear();
            saved.instance->processBlock (silence, midi);
        }

        saved.instance->getStateInformation (project);
    }

    // Restored before the first prepare, as a host opens a project.
    auto reopened = test::load (test::Format::vst3, rate, blockSize, tools::PluginHost::Start::unprepared);
    ASSERT_NE (reopened.instance, nullptr);
    auto& plugin = *reopened.instance;
    plugin.setStateInformation (project.getData(), (int) project.getSize());
    plugin.setPlayHead (&transport);
    plugin.prepareToPlay (rate, blockSize);

    // The burst goes in with the first block: no setting the first blocks
    // play may be held short.
    HostedEngine hosted (plugin, true);
    expectFirstEchoOnTime (hosted, settings, tempo, "1/2 at 40 bpm");
}

} // namespace ostrel
