/*
 * Drives a hosted VST3 build of the plug-in the way careless hosts do and checks that it keeps
 * producing usable output. The first test starts AudioThread, which calls processBlock in a loop
 * on its own thread and records non-finite samples, subnormal samples and a block count in
 * atomics. Meanwhile the main thread fuzzes the parameters, opens and drops editors, and feeds
 * random state followed by known-good state, pumping the message loop between steps. The second
 * test repeatedly releases the instance, re-enables its buses and re-prepares it at changing
 * rates, then processes one constant block.
 */
#include "tools/PluginHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

namespace ostrel
{

namespace
{
    /** Plays the plug-in on its own thread like a DAW's audio thread, with a
        block size that changes from call to call, and watches every output
        sample for NaN, infinity and denormals.
    */
    class AudioThread : public juce::Thread
    {
    public:
        explicit AudioThread (juce::AudioPluginInstance& p) : juce::Thread ("Test audio thread"), plugin (p) {}

        void run() override
        {
            juce::AudioBuffer<float> buffer (2, 1024);
            juce::MidiBuffer midi;
            juce::Random random (11);
            int n = 0;

            while (! threadShouldExit())
            {
                // nextInt (1024) gives 0 to 1023, so blocks run from 1 to 1024 samples. A block
                // never exceeds the buffer, which the view below borrows without allocating.
                const auto numSamples = 1 + random.nextInt (1024);
                juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 2, numSamples);

                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < numSamples; ++i, ++n)
                        view.setSample (c, i, 0.3f * std::sin (0.01f * (float) n) + (n % 5000 == 0 ? 0.9f : 0.0f));

                plugin.processBlock (view, midi);

                for (int c = 0; c < 2; ++c)
                {
                    for (int i = 0; i < numSamples; ++i)
                    {
                        const auto x = view.getSample (c, i);

                        // A non-zero value smaller in magnitude than the smallest normal float is
                        // subnormal.
                        if (! std::isfinite (x))
                            nonFinite = true;
                        else if (x != 0.0f && std::abs (x) < std::numeric_limits<float>::min())
                            denormal = true;
                    }
                }

                blocks.fetch_add (1);
            }
        }

        juce::AudioPluginInstance& plugin;
        std::atomic<bool> nonFinite { false }, denormal { false };
        std::atomic<int> blocks { 0 };
    };

    void pumpMessages (int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }
}

TEST (HostAbuse, ParameterFuzzStateRestoresAndEditorsDuringPlayback)
{
    tools::PluginHost host;
    juce::String error;
    auto plugin = host.loadVst3 (juce::File (KAVREL_VST3_BUNDLE), 48000.0, 1024, error);
    ASSERT_NE (plugin, nullptr) << error;

    juce::MemoryBlock goodState;
    plugin->getStateInformation (goodState);

    AudioThread audio (*plugin);
    audio.startThread (juce::Thread::Priority::high);

    juce::Random random (5);
    const auto& parameters = plugin->getParameters();

    // There are forty rounds. An editor opens in rounds 0, 5, … 35 (eight times), and random state
    // arrives in rounds 0, 7, … 35 (six times).
    for (int round = 0; round < 40; ++round)
    {
        // Every parameter, including the switches, gets values switches never
        // see from a knob.
        for (auto* parameter : parameters)
            if (parameter != plugin->getBypassParameter())
                parameter->setValueNotifyingHost (random.nextFloat());

        if (round % 5 == 0)
        {
            std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
            EXPECT_NE (editor, nullptr);
            pumpMessages (5);
            editor.reset();
        }

        if (round % 7 == 0)
        {
            // nextInt (300) gives 0 to 299 bytes, so an empty state block is among the cases.
            juce::MemoryBlock garbage ((size_t) random.nextInt (300));
            random.fillBitsRandomly (garbage.getData(), garbage.getSize());
            plugin->setStateInformation (garbage.getData(), (int) garbage.getSize());
            // Restoring the state saved right after loading means each later round starts from the
            // values the plug-in loaded with.
            plugin->setStateInformation (goodState.getData(), (int) goodState.getSize());
        }

        pumpMessages (10);
    }

    // The plug-in still plays after all of that, and its output stayed clean.
    const auto before = audio.blocks.load();
    pumpMessages (100);
    audio.stopThread (5000);

    // The block count must still grow during the final 100 ms, which fails if processing has
    // stalled.
    EXPECT_GT (audio.blocks.load(), before);
    EXPECT_FALSE (audio.nonFinite.load());
    EXPECT_FALSE (audio.denormal.load());
}

TEST (HostAbuse, BusesCanBeDeactivatedAndReactivated)
{
    tools::PluginHost host;
    juce::String error;
    auto plugin = host.loadVst3 (juce::File (KAVREL_VST3_BUNDLE), 44100.0, 256, error);
    ASSERT_NE (plugin, nullptr) << error;

    for (int round = 0; round < 3; ++round)
    {
        plugin->releaseResources();
        plugin->disableNonMainBuses();
        EXPECT_TRUE (plugin->enableAllBuses());
        // Round 1 prepares at 96 kHz and round 2 returns to 44.1 kHz, so the rate changes in both
        // directions.
        plugin->prepareToPlay (round == 1 ? 96000.0 : 44100.0, 256);

        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 256; ++i)
                buffer.setSample (c, i, 0.5f);

        plugin->processBlock (buffer, midi);
        EXPECT_TRUE (std::isfinite (buffer.getMagnitude (0, 256)));
    }
}

} // namespace ostrel
