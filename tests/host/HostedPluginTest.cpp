/*
 * Loads the built bundle through the framework's plug-in hosting, as VST3 and also as LV2 when the
 * framework can host it, and checks what a host sees and gets back. The checks cover the identity,
 * the parameter list, the HQ latency, the accepted bus layouts, and values and state that must
 * survive processing, reloading and a late first prepare. They also cover finite output at any
 * block size and common rates. Most tests stream the deterministic test signal through
 * processesCleanly, then call runMessageLoop where the plug-in reports something asynchronously. A
 * VST3-only test checks that the host bypass passes the input unchanged.
 */
#include "parameters/ParameterTable.h"
#include "tests/host/LoadedPlugin.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ostrel
{

namespace
{
    using test::Format;
    using test::findParameter;
    using test::load;
    using test::nameOf;

    /** Lets the host's message loop deliver what the plug-in announced
        asynchronously, such as a new latency.
    */
    void runMessageLoop()
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    }

    // The test tone is a 0.25 sine whose phase is offset by the channel number in radians, plus a
    // 0.7 step at every sample index that is a multiple of 2000. So signal (0, 0) is 0.7 and
    // signal (1, 0) is about 0.25 * sin (1) + 0.7 ≈ 0.91. Because it is a pure function of channel
    // and index, the bypass test can compare output with it exactly.
    float signal (int channel, int n)
    {
        return 0.25f * std::sin (0.02f * (float) n + (float) channel) + ((n % 2000) == 0 ? 0.7f : 0.0f);
    }

    /** Processes blocks of the given size and checks every output sample is finite. */
    bool processesCleanly (juce::AudioPluginInstance& plugin, int blockSize, int numSamples)
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;

        // numSamples is rounded up to whole blocks: blocks of 13 over 20000 samples make 1539
        // blocks, or 20007 samples. The first non-finite sample ends the run early, and later
        // blocks are not processed.
        for (int start = 0; start < numSamples; start += blockSize)
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (c, i, signal (c, start + i));

            plugin.processBlock (buffer, midi);

            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < blockSize; ++i)
                    if (! std::isfinite (buffer.getSample (c, i)))
                        return false;
        }

        return true;
    }
}

class HostedPlugin : public testing::TestWithParam<Format> {};

TEST_P (HostedPlugin, HostSeesTheIdentity)
{
    auto loaded = load (GetParam());
    ASSERT_NE (loaded.instance, nullptr);
    const auto& d = loaded.description;

    EXPECT_EQ (d.name, "Kavrel TMX40");
    EXPECT_EQ (d.manufacturerName, "Ostrel");
    EXPECT_FALSE (d.isInstrument);

    // An LV2 description carries neither a version text nor VST3 categories.
    if (GetParam() == Format::vst3)
    {
        EXPECT_EQ (d.version, "1.0.1");
        EXPECT_EQ (d.category, "Fx|Delay|Reverb");
    }

    EXPECT_EQ (loaded.instance->getName(), "Kavrel TMX40");
    EXPECT_EQ (loaded.instance->getLatencySamples(), 0);
}

TEST_P (HostedPlugin, HostSeesTheParameterList)
{
    auto loaded = load (GetParam());
    ASSERT_NE (loaded.instance, nullptr);

    // A steps value of 0 marks a continuous parameter, and a null text marks one whose text is not
    // compared exactly.
    struct Row { const char* name; float normalisedDefault; const char* text; int steps; };

    // The rows follow the VST3 host order. Clk Trimmer's normalised default is written as 0.9 /
    // 9.9, about 0.091.
    const Row expected[] {
        { "HQ", 0.0f, "Off", 2 }, { "Power", 1.0f, "On", 2 }, { "FX Mode", 1.0f, "Reverb", 2 },
        { "Time Switch", 0.0f, "50 ms", 4 }, { "Delay", 0.5f, nullptr, 0 }, { "Regen", 0.5f, "5.0", 0 },
        { "Tone", 0.5f, "0.0", 0 }, { "Mod Sweep Freq", 0.0f, "1.0", 0 }, { "Mod Depth", 0.0f, "0.0", 0 },
        { "Return", 0.5f, "5.0", 0 }, { "Volume", 0.5f, "5.0", 0 }, { "Sync", 0.0f, "Off", 2 },
        { "MIX MODE", 0.0f, "Original", 2 }, { "Input Gain", 0.5f, "0.0 dB", 0 }, { "Output Gain", 0.5f, "0.0 dB", 0 },
        { "Mix", 1.0f, "100.0 %", 0 }, { "Ducking", 0.0f, "0.0 %", 0 }, { "Fbk Trimmer", 0.5f, "100%", 0 },
        { "Clk Trimmer", 0.9f / 9.9f, "1.0 x", 0 },
    };

    // Both wrappers add the host bypass parameter, and LV2 hosts show the
    // bundle's parameter ports as well. VST3 hosts see the list in host
    // order and ask the plug-in for its value texts and step counts; LV2
    // hosts order the list as they like and have no text callback, so there
    // only names, defaults and values are checked, of the properties and of
    // the ports alike.
    const auto isVst3 = GetParam() == Format::vst3;
    const auto& parameters = loaded.instance->getParameters();
    // The 19 own parameters plus the bypass make 20. For LV2 the 19 parameter ports are added as
    // well, making 39.
    ASSERT_EQ (parameters.size(), isVst3 ? 20 : 39);

    // Only the 19 table rows are walked, and in VST3 order row i is parameters[i], so the bypass
    // has to sit after them, at index 19. LV2 lists are looked up by name instead.
    for (int i = 0; i < 19; ++i)
    {
        const auto& row = expected[i];
        auto* parameter = isVst3 ? parameters[i] : findParameter (*loaded.instance, row.name);
        ASSERT_NE (parameter, nullptr);
        EXPECT_EQ (parameter->getName (100), row.name) << "index " << i;
        EXPECT_NEAR (parameter->getDefaultValue(), row.normalisedDefault, 1.0e-4f) << row.name;
        EXPECT_NEAR (parameter->getValue(), row.normalisedDefault, 1.0e-4f) << row.name;

        if (! isVst3)
        {
            // The port is found by the id of ParameterTable's entry i, which ties row i of
            // expected to table entry i. The name check below fails if the two orders differ.
            auto* port = test::findParameterPort (*loaded.instance, ostrel::ParameterTable::at ((ostrel::ParameterIndex) i).id);
            ASSERT_NE (port, nullptr) << "no parameter port for " << row.name;
            EXPECT_EQ (port->getName (100), row.name);
            EXPECT_NEAR (port->getDefaultValue(), row.normalisedDefault, 1.0e-4f) << row.name;
            EXPECT_NEAR (port->getValue(), row.normalisedDefault, 1.0e-4f) << row.name;
            continue;
        }

        // Hosts trim trailing blanks of value texts; compare without them.
        if (row.text != nullptr)
        {
            EXPECT_EQ (parameter->getCurrentValueAsText().trimEnd(), row.text) << row.name;
        }

        if (row.steps != 0)
        {
            EXPECT_EQ (parameter->getNumSteps(), row.steps) << row.name;
        }
        else
        {
            EXPECT_GT (parameter->getNumSteps(), 100) << row.name << " is continuous";
        }
    }

    if (isVst3)
    {
        EXPECT_TRUE (findParameter (*loaded.instance, "Delay")->getCurrentValueAsText().startsWith ("~"));
    }
}

TEST_P (HostedPlugin, HqReportsTheOversamplerLatency)
{
    auto loaded = load (GetParam());
    ASSERT_NE (loaded.instance, nullptr);
    auto& plugin = *loaded.instance;

    EXPECT_EQ (plugin.getLatencySamples(), 0);

    // The change reaches the plug-in with the next processed block, and the new latency arrives
    // through the message loop. That is why each step sets, processes, pumps and only then reads.
    findParameter (plugin, "HQ")->setValueNotifyingHost (1.0f);
    ASSERT_TRUE (processesCleanly (plugin, 512, 1024));
    runMessageLoop();
    EXPECT_GT (plugin.getLatencySamples(), 0);
    EXPECT_LT (plugin.getLatencySamples(), 16);

    findParameter (plugin, "HQ")->setValueNotifyingHost (0.0f);
    ASSERT_TRUE (processesCleanly (plugin, 512, 1024));
    runMessageLoop();
    EXPECT_EQ (plugin.getLatencySamples(), 0);
}

TEST_P (HostedPlugin, AcceptsStereoAndMonoInputOnly)
{
    auto loaded = load (GetParam());
    ASSERT_NE (loaded.instance, nullptr);
    auto& plugin = *loaded.instance;
    plugin.releaseResources();

    using Set = juce::AudioChannelSet;

    struct Case { Set in; Set out; bool accepted; };

    // Stereo or mono input to stereo output is accepted; mono to mono and stereo to 5.1 are
    // refused.
    for (auto c : { Case { Set::stereo(), Set::stereo(), true }, Case { Set::mono(), Set::stereo(), true },
                    Case { Set::mono(), Set::mono(), false }, Case { Set::stereo(), Set::create5point1(), false } })
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);

        // LV2 bundles fix their ports, so the host can only confirm stereo.
        if (GetParam() == Format::lv2 && c.accepted && c.in != Set::stereo())
            continue;

        EXPECT_EQ (plugin.checkBusesLayoutSupported (layout), c.accepted)
            << nameOf (GetParam()) << " " << c.in.getDescription() << " -> " << c.out.getDescription();
    }
}

TEST_P (HostedPlugin, ValuesAHostSetsRightAfterLoadingAreNeverTakenBack)
{
    // A DAW inserting the plug-in into a playing track and setting values at
    // once, before its first block: the plug-in must not answer with the
    // values it had when it was prepared.
    auto loaded = load (GetParam());
    ASSERT_NE (loaded.instance, nullptr);
    auto& plugin = *loaded.instance;

    // Time Switch has 4 steps, with values 0, 1/3, 2/3 and 1, so 2 / 3 is position 2.
    const struct { const char* name; float value; } settings[] {
        { "Regen", 0.8f }, { "Delay", 0.3f }, { "HQ", 1.0f }, { "Sync", 1.0f }, { "FX Mode", 0.0f }, { "Time Switch", 2.0f / 3.0f }
    };

    for (const auto& setting : settings)
        findParameter (plugin, setting.name)->setValueNotifyingHost (setting.value);

    // Four rounds of 2048 samples in 512-sample blocks make 16 blocks, each round followed by the
    // message loop. If the plug-in put back its prepared values at any point in that time, the
    // check below would see it.
    for (int round = 0; round < 4; ++round)
    {
        ASSERT_TRUE (processesCleanly (plugin, 512, 2048));
        runMessageLoop();
    }

    for (const auto& setting : settings)
    {
        SCOPED_TRACE (setting.name);
        EXPECT_NEAR (findParameter (plugin, setting.name)->getValue(), setting.value, 1.0e-5f) << nameOf (GetParam());
    }

    // HQ reaches the audio path too, which shows as a reported latency.
    EXPECT_GT (plugin.getLatencySamples(), 0) << "HQ is on in the sound too";
}

TEST_P (HostedPlugin, StateRestoresIntoAFreshInstance)
{
    juce::MemoryBlock state;
    {
        // This instance is destroyed at the end of the scope, so only the saved bytes carry its
        // values to the fresh one.
        auto loaded = load (GetParam());
        ASSERT_NE (loaded.instance, nullptr);
        ASSERT_TRUE (processesCleanly (*loaded.instance, 256, 256));
        findParameter (*loaded.instance, "Delay")->setValueNotifyingHost (0.8f);
        findParameter (*loaded.instance, "Tone")->setValueNotifyingHost (0.3f);
        findParameter (*loaded.instance, "FX Mode")->setValueNotifyingHost (0.0f);

        // Changes reach the plug-in with the next block, as in a playing DAW.
        ASSERT_TRUE (processesCleanly (*loaded.instance, 256, 256));
        loaded.instance->getStateInformation (state);
    }

    auto fresh = load (GetParam());
    ASSERT_NE (fresh.instance, nullptr);
    fresh.instance->setStateInformation (state.getData(), (int) state.getSize());
    ASSERT_TRUE (processesCleanly (*fresh.instance, 256, 256));

    EXPECT_NEAR (findParameter (*fresh.instance, "Delay")->getValue(), 0.8f, 1.0e-5f);
    EXPECT_NEAR (findParameter (*fresh.instance, "Tone")->getValue(), 0.3f, 1.0e-5f);
    EXPECT_NEAR (findParameter (*fresh.instance, "FX Mode")->getValue(), 0.0f, 1.0e-5f);
    // Regen was never set, so it must come back at its 0.5 default.
    EXPECT_NEAR (findParameter (*fresh.instance, "Regen")->getValue(), 0.5f, 1.0e-5f);
}

TEST_P (HostedPlugin, StatesAndValuesSetBeforeTheFirstPrepareSurvive)
{
    using Start = tools::PluginHost::Start;
    juce::MemoryBlock state;
    {
        auto loaded = load (GetParam());
        ASSERT_NE (loaded.instance, nullptr);
        // The framework's VST3 hosting delivers parameter changes from the
        // first processed block on.
        ASSERT_TRUE (processesCleanly (*loaded.instance, 256, 256));
        findParameter (*loaded.instance, "HQ")->setValueNotifyingHost (1.0f);
        findParameter (*loaded.instance, "Delay")->setValueNotifyingHost (0.8f);
        ASSERT_TRUE (processesCleanly (*loaded.instance, 256, 256));
        loaded.instance->getStateInformation (state);
    }

    // A project opened and saved with the audio device off, then opened again.
    juce::MemoryBlock savedAgain;
    {
        // An instance loaded with Start::unprepared receives the state and returns it without ever
        // being prepared. That round trip must keep both HQ and Delay.
        auto unprepared = load (GetParam(), 48000.0, 512, Start::unprepared);
        ASSERT_NE (unprepared.instance, nullptr);
        unprepared.instance->setStateInformation (state.getData(), (int) state.getSize());
        // The message loop runs before reading the state back, so whatever the restore delivers
        // asynchronously has landed.
        runMessageLoop();
        unprepared.instance->getStateInformation (savedAgain);
    }

    auto reopened = load (GetParam(), 48000.0, 512, Start::unprepared);
    ASSERT_NE (reopened.instance, nullptr);
    reopened.instance->setStateInformation (savedAgain.getData(), (int) savedAgain.getSize());
    runMessageLoop();

    // A value the host sets before the first prepare stays through it.
    findParameter (*reopened.instance, "Regen")->setValueNotifyingHost (0.9f);
    // The first prepare comes after both the restore and the Regen change, and it must not reset
    // either.
    reopened.instance->prepareToPlay (48000.0, 512);
    ASSERT_TRUE (processesCleanly (*reopened.instance, 256, 256));

    EXPECT_EQ (findParameter (*reopened.instance, "HQ")->getValue(), 1.0f) << nameOf (GetParam());
    EXPECT_NEAR (findParameter (*reopened.instance, "Delay")->getValue(), 0.8f, 1.0e-5f) << nameOf (GetParam());
    EXPECT_NEAR (findParameter (*reopened.instance, "Regen")->getValue(), 0.9f, 1.0e-5f) << nameOf (GetParam());
}

TEST_P (HostedPlugin, BlocksOfAnySizeAtCommonRatesStayFinite)
{
    // A fresh instance is loaded for each rate, prepared for blocks of up to 2048 samples, the
    // largest size used below.
    for (auto rate : { 44100.0, 48000.0, 96000.0 })
    {
        auto loaded = load (GetParam(), rate, 2048);
        ASSERT_NE (loaded.instance, nullptr);
        findParameter (*loaded.instance, "Regen")->setValueNotifyingHost (1.0f);

        // Single-sample blocks run 2000 samples and the other sizes 20000, with Regen at its top
        // value throughout.
        for (auto blockSize : { 1, 13, 64, 512, 2048 })
            EXPECT_TRUE (processesCleanly (*loaded.instance, blockSize, blockSize == 1 ? 2000 : 20000))
                << nameOf (GetParam()) << " at " << rate << " Hz, blocks of " << blockSize;
    }
}

#if JUCE_PLUGINHOST_LV2
// LV2 instances exist only when the framework was built with LV2 hosting. The name generator
// labels each instance by its format.
INSTANTIATE_TEST_SUITE_P (Bundles, HostedPlugin, testing::Values (Format::vst3, Format::lv2),
                          [] (const auto& testInfo) { return std::string (nameOf (testInfo.param)); });
#else
INSTANTIATE_TEST_SUITE_P (Bundles, HostedPlugin, testing::Values (Format::vst3),
                          [] (const auto& testInfo) { return std::string (nameOf (testInfo.param)); });
#endif

TEST (HostedVst3, HostBypassPassesTheInput)
{
    auto loaded = load (Format::vst3);
    ASSERT_NE (loaded.instance, nullptr);
    auto& plugin = *loaded.instance;
    auto* bypass = plugin.getBypassParameter();
    ASSERT_NE (bypass, nullptr);

    // 8192 samples, 16 blocks of 512, run with Regen at its top value before bypass goes on, so
    // the plug-in has already processed signal.
    findParameter (plugin, "Regen")->setValueNotifyingHost (1.0f);
    ASSERT_TRUE (processesCleanly (plugin, 512, 8192));
    bypass->setValueNotifyingHost (1.0f);

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;

    // Every round feeds the same 512 samples, and only the last block is compared. A bypass that
    // takes effect over the earlier blocks therefore still passes.
    for (int round = 0; round < 4; ++round)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 512; ++i)
                buffer.setSample (c, i, signal (c, i));

        plugin.processBlock (buffer, midi);
    }

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ (buffer.getSample (c, i), signal (c, i)) << "channel " << c << " sample " << i;
}

} // namespace ostrel
