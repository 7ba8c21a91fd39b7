#include "tests/common/DisplayCheck.h"
#include "tests/common/SyntheticMouse.h"
#include "tests/host/LoadedPlugin.h"

#include <map>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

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
        plug-in, block after block, optionally with one parameter automated
        from this thread as hosts automate; it remembers whether any output
        sample was not finite.
    */
    class AudioThread
    {
    public:
        AudioThread (juce::AudioPluginInstance& pluginToRun, juce::AudioProcessorParameter* automated)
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

                if (parameter != nullptr)
                    parameter->setValue (0.5f + 0.4f * (float) std::sin (phase * 0.001));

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
        juce::AudioProcessorParameter* parameter;
        std::atomic<bool> keepRunning { true }, finite { true };
        std::atomic<int> blocks { 0 };
        std::thread thread;
    };

    /** The user's hand: the real pointer of the display, moved and pressed
        through the X test extension, so the plug-in's own copy of the
        framework receives the events a person would make. It also reads
        back pixels of the screen.
    */
    class Pointer
    {
    public:
        Pointer() : display (XOpenDisplay (nullptr)) {}
        ~Pointer()                      { if (display != nullptr) XCloseDisplay (display); }

        bool isReady() const            { int a, b, c, d; return display != nullptr && XTestQueryExtension (display, &a, &b, &c, &d); }

        void moveTo (juce::Point<int> screen)
        {
            XTestFakeMotionEvent (display, -1, screen.x, screen.y, CurrentTime);
            XFlush (display);
            runMessageLoop (40);
        }

        void press (bool down)
        {
            XTestFakeButtonEvent (display, 1, down ? True : False, CurrentTime);
            XFlush (display);
            runMessageLoop (60);
        }

        void click (juce::Point<int> screen)
        {
            moveTo (screen);
            press (true);
            press (false);
            runMessageLoop (150);
        }

        /** Presses, moves by a distance in small steps, as a hand does, and lets go. */
        void drag (juce::Point<int> screen, juce::Point<int> distance)
        {
            moveTo (screen);
            press (true);

            for (int step = 1; step <= 10; ++step)
                moveTo (screen + distance * step / 10);

            press (false);
            runMessageLoop (100);
        }

        /** Presses and releases a key of the display's keyboard. */
        void type (KeySym key)
        {
            XTestFakeKeyEvent (display, XKeysymToKeycode (display, key), True, CurrentTime);
            XTestFakeKeyEvent (display, XKeysymToKeycode (display, key), False, CurrentTime);
            XFlush (display);
            runMessageLoop (120);
        }

        juce::Colour pixelAt (juce::Point<int> screen)
        {
            const auto pixels = pixelsIn ({ screen.x, screen.y, 1, 1 });
            return pixels.empty() ? juce::Colour() : pixels.front();
        }

        /** What the screen shows in an area, row by row. */
        std::vector<juce::Colour> pixelsIn (juce::Rectangle<int> area)
        {
            std::vector<juce::Colour> pixels;
            auto* image = XGetImage (display, DefaultRootWindow (display), area.getX(), area.getY(),
                                     (unsigned int) area.getWidth(), (unsigned int) area.getHeight(), AllPlanes, ZPixmap);

            if (image == nullptr)
                return pixels;

            for (int y = 0; y < area.getHeight(); ++y)
                for (int x = 0; x < area.getWidth(); ++x)
                {
                    const auto pixel = XGetPixel (image, x, y);
                    pixels.push_back (juce::Colour ((juce::uint8) ((pixel >> 16) & 0xff), (juce::uint8) ((pixel >> 8) & 0xff),
                                                    (juce::uint8) (pixel & 0xff)));
                }

            XDestroyImage (image);
            return pixels;
        }

    private:
        Display* display;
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

    /** A host window with the editor, at the top left of the screen and in front. */
    std::unique_ptr<HostWindow> showInFront (juce::AudioProcessorEditor& editor)
    {
        auto window = std::make_unique<HostWindow> (editor);
        window->setTopLeftPosition (10, 10);
        window->toFront (true);
        runMessageLoop (400);
        return window;
    }

    /** A point of the 2261-unit panel, in design units, on the screen. */
    juce::Point<int> onScreen (const juce::AudioProcessorEditor& editor, int x, int y)
    {
        const auto scale = (double) editor.getWidth() / 2261.0;
        return editor.getScreenPosition() + juce::Point<int> (juce::roundToInt (x * scale), juce::roundToInt (y * scale));
    }

    /** Closes a plug-in window as a careful host does: the window first, then
        the messages the window system still had for the editor, then the
        editor. The framework's embedding of a plug-in's view answers a window
        move or resize with an asynchronous call into itself that nothing
        cancels; deleting the editor before that call has run would make it
        read freed memory (memcheck shows the read; it is the likeliest cause
        of the rare crashes this test had on a loaded machine).
    */
    void close (std::unique_ptr<HostWindow>& window, std::unique_ptr<juce::AudioProcessorEditor>& editor)
    {
        window.reset();
        runMessageLoop (100);
        editor.reset();
        runMessageLoop (20);
    }
}

class HostedEditorWindow : public testing::TestWithParam<Format> {};

TEST_P (HostedEditorWindow, OpensResizesAndClosesTwentyTimesWhileAudioAndAutomationRun)
{
    test::requireDisplay();
    auto loaded = test::load (GetParam(), 48000.0, 256);
    ASSERT_NE (loaded.instance, nullptr);
    auto& plugin = *loaded.instance;

    auto* delay = test::findParameter (plugin, "Delay");
    ASSERT_NE (delay, nullptr);
    AudioThread audio (plugin, delay);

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

        close (window, editor);
    }

    runMessageLoop (200);
    EXPECT_GT (audio.getBlocksRun(), 100);
    EXPECT_TRUE (audio.allOutputFinite());
}

TEST_P (HostedEditorWindow, EveryControlAndMenuWorksUnderARealPointerWhileAudioRuns)
{
    test::requireDisplay();
    Pointer hand;
    ASSERT_TRUE (hand.isReady()) << "the display has no X test extension";

    auto loaded = test::load (GetParam(), 48000.0, 256);
    ASSERT_NE (loaded.instance, nullptr);
    auto& plugin = *loaded.instance;

    std::map<juce::String, juce::AudioProcessorParameter*> parameters;

    for (auto* parameter : plugin.getParameters())
        parameters[parameter->getName (100)] = parameter;

    // Audio runs throughout; the host's automation is the step below that
    // moves the delay, so every knob here is the user's alone.
    AudioThread audio (plugin, nullptr);

    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE (round);
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin.createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        auto window = showInFront (*editor);
        ASSERT_EQ (editor->getWidth(), 1330);

        const auto at = [&editor] (int x, int y) { return onScreen (*editor, x, y); };

        // Knobs: a drag up (down for one already high) moves the parameter that way.
        const struct { const char* parameter; int x, y; } knobs[] {
            { "Delay", 1039, 260 }, { "Regen", 1224, 260 }, { "Return", 576, 191 }, { "Tone", 789, 191 },
            { "Volume", 576, 417 }, { "Mod Sweep Freq", 1686, 265 }, { "Mod Depth", 1686, 426 }, { "Input Gain", 124, 550 },
            { "Output Gain", 2077, 550 }, { "Mix", 1957, 550 }, { "Ducking", 1817, 550 },
            { "Fbk Trimmer", 1577, 550 }, { "Clk Trimmer", 1697, 550 },
        };

        for (const auto& knob : knobs)
        {
            auto& parameter = *parameters[knob.parameter];
            const auto before = parameter.getValue();
            const auto up = before < 0.5f;
            hand.drag (at (knob.x, knob.y), { 0, up ? -40 : 40 });
            runMessageLoop (100);
            EXPECT_TRUE (up ? parameter.getValue() > before : parameter.getValue() < before)
                << knob.parameter << ": " << before << " -> " << parameter.getValue();
        }

        // Switches and the HQ button flip their parameter; the third time key selects position 2.
        const struct { const char* parameter; int x, y; } switches[] {
            { "Power", 1948, 405 }, { "FX Mode", 1467, 419 }, { "Sync", 1467, 263 }, { "MIX MODE", 784, 415 }, { "HQ", 716, 41 },
        };

        for (const auto& flip : switches)
        {
            auto& parameter = *parameters[flip.parameter];
            const auto before = parameter.getValue();
            hand.click (at (flip.x, flip.y));
            EXPECT_EQ (parameter.getValue(), before > 0.5f ? 0.0f : 1.0f) << flip.parameter;
        }

        hand.click (at (1166, 415));
        EXPECT_FLOAT_EQ (parameters["Time Switch"]->getValue(), 2.0f / 3.0f);

        // Automation shows on the panel within a tick: the delay knob's picture changes.
        const auto knobArea = juce::Rectangle<int>::leftTopRightBottom (at (993, 214).x, at (993, 214).y, at (1085, 307).x, at (1085, 307).y);
        const auto beforeAutomation = hand.pixelsIn (knobArea);
        parameters["Delay"]->setValueNotifyingHost (parameters["Delay"]->getValue() > 0.5f ? 0.0f : 1.0f);
        runMessageLoop (150);
        EXPECT_NE (hand.pixelsIn (knobArea), beforeAutomation) << "the knob follows automation";

        // The logo menu's About shows the card over the panel; its cross hides it.
        const auto centre = at (1130, 75);
        const auto panelColour = hand.pixelAt (centre);
        hand.click (at (127, 54));
        hand.click (at (127, 347));
        EXPECT_EQ (hand.pixelAt (centre), juce::Colour (0xff393a3c)) << "the about card covers the middle";
        hand.click (at (1390, 40));
        EXPECT_EQ (hand.pixelAt (centre), panelColour) << "the cross closes the about box";

        if (round == 0)
        {
            // The keyboard: Tab walks the controls until one answers Up, the
            // first knob; Up moves it one fine step and Delete brings back its
            // default, each one complete gesture where the format carries
            // gestures to this host (the framework's LV2 hosting hears values only).
            const juce::String oneGesture = GetParam() == Format::vst3 ? "bve" : "v";
            std::vector<std::unique_ptr<test::GestureRecorder>> ears;

            const auto listen = [&]
            {
                ears.clear();

                for (auto* parameter : plugin.getParameters())
                    ears.push_back (std::make_unique<test::GestureRecorder> (*parameter));
            };

            const auto heard = [&]
            {
                std::vector<int> changed;

                for (size_t i = 0; i < ears.size(); ++i)
                    if (ears[i]->getShape().isNotEmpty())
                        changed.push_back ((int) i);

                return changed;
            };

            juce::AudioProcessorParameter* knob = nullptr;
            float before = 0.0f;

            for (int tabs = 0; tabs < 30 && knob == nullptr; ++tabs)
            {
                hand.type (XK_Tab);
                std::vector<float> values;

                for (auto* parameter : plugin.getParameters())
                    values.push_back (parameter->getValue());

                listen();
                hand.type (XK_Up);

                if (const auto changed = heard(); ! changed.empty())
                {
                    ASSERT_EQ (changed.size(), 1u);
                    knob = plugin.getParameters()[changed.front()];
                    before = values[(size_t) changed.front()];
                    EXPECT_EQ (ears[(size_t) changed.front()]->getShape(), oneGesture) << knob->getName (100);
                }
            }

            ASSERT_NE (knob, nullptr) << "no control answered the keyboard";
            EXPECT_EQ (knob->getName (100), "Return") << "the first knob in the Tab order";
            EXPECT_NEAR (knob->getValue(), juce::jmin (1.0f, before + 0.01f), 1.0e-4f);

            test::GestureRecorder host (*knob);
            hand.type (XK_Delete);
            EXPECT_NEAR (knob->getValue(), knob->getDefaultValue(), 1.0e-4f);
            EXPECT_EQ (host.getShape(), oneGesture);
        }

        if (round == 1)
        {
            // A size from the logo menu's Size sub-menu (its rows in panel
            // units: the menu scales with the panel); the host's window follows.
            const auto chooseSize = [&] (int rowY)
            {
                hand.click (at (127, 54));
                hand.moveTo (at (127, 522));
                runMessageLoop (600);
                hand.click (at (540, rowY));
                runMessageLoop (300);
            };

            chooseSize (408);
            EXPECT_EQ (editor->getWidth(), 886);
            EXPECT_EQ (editor->getHeight(), 231);

            chooseSize (466);
            EXPECT_EQ (editor->getWidth(), 1330);
            EXPECT_EQ (editor->getHeight(), 347);
        }

        close (window, editor);
    }

    runMessageLoop (200);
    EXPECT_GT (audio.getBlocksRun(), 100);
    EXPECT_TRUE (audio.allOutputFinite());
}

TEST_P (HostedEditorWindow, OnlyTheUsersEditsTellTheHostItsProjectChanged)
{
    test::requireDisplay();
    Pointer hand;
    ASSERT_TRUE (hand.isReady()) << "the display has no X test extension";

    auto loaded = test::load (GetParam(), 48000.0, 256);
    ASSERT_NE (loaded.instance, nullptr);
    auto& plugin = *loaded.instance;

    /** What the host hears of a change outside the parameters: a VST3's
        dirty flag, an LV2's state-changed notice (with a block, on the audio
        thread).
    */
    struct ProjectChanges : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}

        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
        {
            if (details.nonParameterStateChanged)
                ++count;
        }

        std::atomic<int> count { 0 };
    } changes;

    plugin.addListener (&changes);
    AudioThread audio (plugin, nullptr);

    juce::MemoryBlock state;
    plugin.getStateInformation (state);
    auto* delay = test::findParameter (plugin, "Delay");
    ASSERT_NE (delay, nullptr);

    // The host's own doings: automation and a restored project.
    for (const auto value : { 0.2f, 0.6f, 0.9f })
    {
        delay->setValueNotifyingHost (value);
        runMessageLoop (50);
    }

    plugin.setStateInformation (state.getData(), (int) state.getSize());
    runMessageLoop (300);
    EXPECT_EQ (changes.count.load(), 0) << "nothing the host did itself marks its project";

    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin.createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    auto window = showInFront (*editor);
    EXPECT_EQ (changes.count.load(), 0) << "opening the editor changes nothing";

    const auto at = [&editor] (int x, int y) { return onScreen (*editor, x, y); };

    // The user turns Tone, then flips FX Mode.
    hand.drag (at (789, 191), { 0, -30 });
    runMessageLoop (300);
    const auto afterDrag = changes.count.load();
    EXPECT_GE (afterDrag, 1) << "a knob turned by the user marks the project";

    hand.click (at (1467, 419));
    runMessageLoop (300);
    EXPECT_GT (changes.count.load(), afterDrag) << "so does a switch";

    close (window, editor);
    plugin.removeListener (&changes);
}

INSTANTIATE_TEST_SUITE_P (BuiltBundles, HostedEditorWindow, testing::Values (Format::vst3, Format::lv2),
                          [] (const auto& testInfo) { return std::string (test::nameOf (testInfo.param)); });

} // namespace ostrel
