#include "tests/common/DisplayCheck.h"
#include "tests/host/LoadedPlugin.h"

#include <atomic>
#include <cmath>
#include <thread>

namespace ostrel
{

namespace
{
    using test::Format;

    void runMessageLoop (int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

    /** The host's audio callback on a thread of its own: a tone through the
        plug-in, block after block, with the delay time automated from this
        thread as hosts automate; it remembers whether any output sample was
        not finite.
    */
    class AudioThread
    {
    public:
        AudioThread (juce::AudioPluginInstance& pluginToRun, juce::AudioProcessorParameter& automated)
            : plugin (pluginToRun), parameter (automated), thread ([this] { run(); })
        {
        }

        ~AudioThread()
        {
            keepRunning = false;
            thread.join();
        }

        bool allOutputFinite() const   { return finite.load(); }
        int getBlocksRun() const       { return blocks.load(); }

    private:
        void run()
        {
            juce::AudioBuffer<float> buffer (2, 256);
            juce::MidiBuffer midi;
            double phase = 0.0;

            while (keepRunning)
            {
                for (int i = 0; i < buffer.getNumSamples(); ++i, phase += 0.05)
                    for (int c = 0; c < 2; ++c)
                        buffer.setSample (c, i, 0.3f * (float) std::sin (phase));

                parameter.setValue (0.5f + 0.4f * (float) std::sin (phase * 0.001));
                plugin.processBlock (buffer, midi);

                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < buffer.getNumSamples(); ++i)
                        if (! std::isfinite (buffer.getSample (c, i)))
                            finite = false;

                ++blocks;
                std::this_thread::sleep_for (std::chrono::milliseconds (2));
            }
        }

        juce::AudioPluginInstance& plugin;
        juce::AudioProcessorParameter& parameter;
        std::atomic<bool> keepRunning { true }, finite { true };
        std::atomic<int> blocks { 0 };
        std::thread thread;
    };

    /** A host's plug-in window: a top-level window holding the editor. */
    struct HostWindow : public juce::DocumentWindow
    {
        explicit HostWindow (juce::AudioProcessorEditor& editor)
            : juce::DocumentWindow ("Kavrel TMX40", juce::Colours::black, 0, true)
        {
            setUsingNativeTitleBar (true);
            setContentNonOwned (&editor, true);
            setVisible (true);
        }
    };
}

class HostedEditorWindow : public testing::TestWithParam<Format> {};

TEST_P (HostedEditorWindow, OpensResizesAndClosesTwentyTimesWhileAudioAndAutomationRun)
{
    test::requireDisplay();
    auto loaded = test::load (GetParam(), 48000.0, 256);
    ASSERT_NE (loaded.instance, nullptr);
    auto& plugin = *loaded.instance;

    juce::AudioProcessorParameter* delay = nullptr;

    for (auto* parameter : plugin.getParameters())
        if (parameter->getName (100) == "Delay")
            delay = parameter;

    ASSERT_NE (delay, nullptr);
    AudioThread audio (plugin, *delay);

    for (int round = 0; round < 20; ++round)
    {
        SCOPED_TRACE (round);
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin.createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        auto window = std::make_unique<HostWindow> (*editor);
        runMessageLoop (100);

        if (round == 0)
        {
            EXPECT_EQ (editor->getWidth(), 1330);
            EXPECT_EQ (editor->getHeight(), 347);

            for (const auto size : { juce::Point<int> (886, 231), juce::Point<int> (2660, 694), juce::Point<int> (1330, 347) })
            {
                SCOPED_TRACE (size.toString());
                editor->setSize (size.x, size.y);
                runMessageLoop (100);
                EXPECT_NEAR (editor->getWidth(), size.x, 1);
                EXPECT_NEAR (editor->getHeight(), size.y, 1);
            }

            // A VST3 host asks the plug-in to correct a size before using it;
            // LV2 has no such question, so there the host's size stands.
            if (GetParam() == Format::vst3)
            {
                editor->setSize (300, 2000);
                runMessageLoop (100);
                EXPECT_TRUE (juce::isPositiveAndNotGreaterThan (editor->getWidth() - 886, 2660 - 886)) << editor->getWidth();
                EXPECT_TRUE (juce::isPositiveAndNotGreaterThan (editor->getHeight() - 231, 694 - 231)) << editor->getHeight();
                EXPECT_NEAR ((double) editor->getWidth() / editor->getHeight(), 1330.0 / 347.0, 0.02);
            }

            editor->setSize (1330, 347);
            runMessageLoop (100);
        }

        window.reset();
        editor.reset();
        runMessageLoop (20);
    }

    runMessageLoop (200);
    EXPECT_GT (audio.getBlocksRun(), 100);
    EXPECT_TRUE (audio.allOutputFinite());
}

INSTANTIATE_TEST_SUITE_P (BuiltBundles, HostedEditorWindow, testing::Values (Format::vst3, Format::lv2),
                          [] (const auto& testInfo) { return std::string (test::nameOf (testInfo.param)); });

} // namespace ostrel
