/*
 * Drives the editor on a real X display. Keyboard sends key and pointer events through the XTest
 * extension and pumps the message loop after each one, so they reach the editor through its window
 * as a person's input does. KeyboardFixture puts the editor on the desktop at (20, 20), in front,
 * before each test and takes it off afterwards. nameOf turns a component into the names the
 * expectations use. The tests cover Tab order, each key's effect and host gestures, what an
 * accessibility client reads, keyboard use of the about box and settings window, and when the
 * focus ring shows.
 */
#include "editor/KavrelAudioProcessorEditor.h"
#include "processor/KavrelAudioProcessor.h"
#include "tests/common/DisplayCheck.h"
#include "tests/common/SyntheticMouse.h"
#include "tests/common/TemporaryHome.h"
#include "tests/controls/PanelTestSupport.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <X11/extensions/XTest.h>

namespace ostrel
{

namespace
{
    /** The user's keyboard: real key events of the display, through the X
        test extension, so they reach the editor as a person's keys do.
    */
    class Keyboard
    {
    public:
        // XOpenDisplay with nullptr uses the display named by the environment and returns null
        // when none can be opened.
        Keyboard() : display (XOpenDisplay (nullptr)) {}
        ~Keyboard()          { if (display != nullptr) XCloseDisplay (display); }

        // press and click use the display without checking it, so the tests that send events check
        // isReady first.
        bool isReady() const { int a, b, c, d; return display != nullptr && XTestQueryExtension (display, &a, &b, &c, &d); }

        void press (KeySym key, bool withShift = false)
        {
            // Shift is held down around the key's press and release when asked.
            const auto shift = XKeysymToKeycode (display, XK_Shift_L);

            if (withShift)
                XTestFakeKeyEvent (display, shift, True, CurrentTime);

            XTestFakeKeyEvent (display, XKeysymToKeycode (display, key), True, CurrentTime);
            XTestFakeKeyEvent (display, XKeysymToKeycode (display, key), False, CurrentTime);

            if (withShift)
                XTestFakeKeyEvent (display, shift, False, CurrentTime);

            // The server has the keys once XSync returns; the editor then
            // needs a moment to read them, more on a busy machine.
            XSync (display, False);
            // 200 ms gives the editor time to handle the events after the server has them.
            test::runMessageLoop (200);
        }

        void click (juce::Point<int> screen)
        {
            // Screen -1 tells XTest to use the current screen. Button 1 is the primary button.
            XTestFakeMotionEvent (display, -1, screen.x, screen.y, CurrentTime);
            XTestFakeButtonEvent (display, 1, True, CurrentTime);
            XTestFakeButtonEvent (display, 1, False, CurrentTime);
            XSync (display, False);
            // Waits longer than after a key, since a click also moves focus.
            test::runMessageLoop (300);
        }

    private:
        Display* display;
    };

    /** A control by how the Tab order names it: its component name, or for
        the unnamed bottom-row knobs their parameter's ID.
    */
    juce::String nameOf (juce::Component* c, KavrelAudioProcessor& processor)
    {
        // Returns a readable placeholder rather than failing on a null focus.
        if (c == nullptr)
            return "(nothing)";

        // Colour knobs are named by their parameter ID, which is how names such as "IGAIN" appear
        // in the expected lists.
        if (auto* knob = dynamic_cast<QX_ColorKnob*> (c))
            return processor.getParameterHandle ((ParameterIndex) knob->parameterIndex).paramID;

        if (dynamic_cast<QX_NewsFeedComponent*> (c) != nullptr)
            return "news";

        if (c->getName().isEmpty())
            return typeid (*c).name() + juce::String (" in ") + (c->getParentComponent() != nullptr ? c->getParentComponent()->getName() : "");

        return c->getName();
    }

    struct KeyboardFixture : public testing::Test
    {
        KeyboardFixture()
        {
            editor.reset (dynamic_cast<KavrelAudioProcessorEditor*> (processor.createEditorIfNeeded()));
            // Puts the editor on the desktop as a real window with a title bar, so it can receive
            // the faked X events.
            editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
            editor->setTopLeftPosition (20, 20);
            editor->setVisible (true);
            editor->toFront (true);
            // Gives the window time to appear and take focus before any key is sent.
            test::runMessageLoop (300);
        }

        ~KeyboardFixture() override
        {
            // Takes the window off the desktop while the editor still exists, then lets pending
            // messages run.
            editor->removeFromDesktop();
            test::runMessageLoop (50);
        }

        QX_Plugin_Window& panel() const   { return editor->getPanel(); }

        // Members are destroyed in reverse order: the keyboard first, then the editor before its
        // processor, and the temporary home last.
        test::TemporaryHome home;
        KavrelAudioProcessor processor;
        std::unique_ptr<KavrelAudioProcessorEditor> editor;
        Keyboard keys;
    };
}

class KeyboardOnScreen : public KeyboardFixture {};

TEST_F (KeyboardOnScreen, TabVisitsEveryControlInReadingOrderAndShiftTabGoesBack)
{
    test::requireDisplay();
    ASSERT_TRUE (keys.isReady()) << "the display has no X test extension";

    // Only one time-switch key appears in the Tab order: the one at the processor's current
    // position.
    const juce::StringArray expected {
        "logoMenu", "slotButton", "slotCopyButton", "hqButton", "randButton", "resetButton", "prevButton", "presetMenu", "nextButton", "saveButton",
        "delButton", "news", "returnSlider", "toneSlider", "directSlider", "mixModeButton", "delayTimeSlider",
        "feedbackSlider", "delSelector" + juce::String (processor.getTimeSwitchPosition()), "syncButton",
        "echoModeButton", "modRateSlider", "modDepthSlider", "powerButton",
        "IGAIN", "FGC", "DEXT", "DUCK", "MIX", "OGAIN"
    };

    // Wherever the window put the focus when it opened, the cycle from the
    // logo round to the logo again is the same.
    juce::StringArray visited;

    // Twice the list length is enough to reach the logo from any starting focus and go once round.
    // The loop stops as soon as the logo has been recorded a second time.
    for (int i = 0; i < 2 * expected.size() && visited.size() <= expected.size(); ++i)
    {
        keys.press (XK_Tab);
        const auto name = nameOf (juce::Component::getCurrentlyFocusedComponent(), processor);

        // Nothing is recorded until the logo is reached, so wherever the focus started does not
        // matter.
        if (name == expected[0] || ! visited.isEmpty())
            visited.add (name);
    }

    auto cycle = expected;
    cycle.add (expected[0]);
    EXPECT_EQ (visited.joinIntoString (" > "), cycle.joinIntoString (" > ")) << "and round to the start";

    // Shift-Tab from the logo must wrap back to the last control.
    keys.press (XK_Tab, true);
    EXPECT_EQ (nameOf (juce::Component::getCurrentlyFocusedComponent(), processor), expected[expected.size() - 1]);
}

TEST_F (KeyboardOnScreen, EveryKeyChangesItsControlInOneGestureAndMarksThePreset)
{
    test::requireDisplay();
    ASSERT_TRUE (keys.isReady()) << "the display has no X test extension";

    // Searches the panel's focus order, so only controls that Tab can reach are found.
    const auto named = [this] (const juce::String& name) -> juce::Component*
    {
        for (auto* c : panel().getFocusOrder())
            if (nameOf (c, processor) == name)
                return c;

        return nullptr;
    };

    // Focused control, key, the parameter's value before and expected after.
    const struct { const char* control; KeySym key; ParameterIndex parameter; float before, after; } cases[] {
        { "toneSlider", XK_Up, TONE, 0.5f, 0.51f },
        { "toneSlider", XK_Right, TONE, 0.5f, 0.51f },
        { "toneSlider", XK_Down, TONE, 0.5f, 0.49f },
        { "toneSlider", XK_Left, TONE, 0.5f, 0.49f },
        { "toneSlider", XK_Page_Up, TONE, 0.5f, 0.6f },
        { "toneSlider", XK_Page_Down, TONE, 0.5f, 0.4f },
        { "toneSlider", XK_Home, TONE, 0.5f, 0.0f },
        { "toneSlider", XK_End, TONE, 0.5f, 1.0f },
        { "toneSlider", XK_Delete, TONE, 0.9f, 0.5f },
        { "feedbackSlider", XK_BackSpace, FBK, 0.9f, 0.5f },
        { "OGAIN", XK_Page_Up, OGAIN, 0.5f, 0.6f },
        { "syncButton", XK_space, SYNC, 0.0f, 1.0f },
        { "echoModeButton", XK_Return, FXMODE, 1.0f, 0.0f },
        { "delSelector1", XK_Right, TIMESW, 1.0f / 3.0f, 2.0f / 3.0f },
        { "delSelector1", XK_Left, TIMESW, 1.0f / 3.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.control) + " " + juce::String (XKeysymToString (c.key)));
        auto& parameter = processor.getParameterHandle (c.parameter);
        parameter.setValueNotifyingHost (c.before);
        // Refreshes the panel so the control shows the starting value before the key is pressed.
        panel().updatePanel();
        // Cleared so the check after the key sees only the key's effect.
        processor.settings->presetModified = false;

        auto* control = named (c.control);
        ASSERT_NE (control, nullptr);
        control->grabKeyboardFocus();
        test::runMessageLoop (50);
        // Confirms the focus arrived before the key is sent, so a failure points at focus rather
        // than at key handling.
        ASSERT_EQ (juce::Component::getCurrentlyFocusedComponent(), control);

        // Created after the setup change so that only the key's gesture is recorded.
        test::GestureRecorder host (parameter);
        keys.press (c.key);

        EXPECT_NEAR (parameter.getValue(), c.after, 1.0e-4f);
        EXPECT_EQ (host.getShape(), "bve");
        EXPECT_TRUE (processor.settings->presetModified);
    }

    // Space and Return on A/B compare switch the slot; the sound changes as
    // one gesture per parameter.
    auto& delayTime = processor.getParameterHandle (DELTIME);
    // Slot A keeps 0.2. After Space moves to B, B is given 0.6.
    delayTime.setValueNotifyingHost (0.2f);
    named ("slotButton")->grabKeyboardFocus();
    test::runMessageLoop (50);
    keys.press (XK_space);
    test::runMessageLoop (50);
    EXPECT_EQ (processor.soundSlots.getActiveSlot(), SoundSlots::Slot::b);
    delayTime.setValueNotifyingHost (0.6f);
    {
        test::GestureRecorder host (delayTime);
        // Return on the same button switches back to A, restoring 0.2 as a single gesture on
        // DELTIME.
        keys.press (XK_Return);
        test::runMessageLoop (50);
        EXPECT_EQ (processor.soundSlots.getActiveSlot(), SoundSlots::Slot::a);
        EXPECT_FLOAT_EQ (delayTime.getValue(), 0.2f);
        EXPECT_EQ (host.getShape(), "bve");
    }

    // Return on a knob opens its typing box.
    auto* delay = dynamic_cast<FilmStripKnob*> (named ("delayTimeSlider"));
    ASSERT_NE (delay, nullptr);
    delay->grabKeyboardFocus();
    keys.press (XK_Return);
    EXPECT_TRUE (delay->getPopupEditor()->isVisible());
    keys.press (XK_Escape);
    EXPECT_FALSE (delay->getPopupEditor()->isVisible());
}

TEST_F (KeyboardOnScreen, AScreenReaderFindsEveryControlWithItsTitleRoleAndValue)
{
    test::requireDisplay();
    using Role = juce::AccessibilityRole;

    // FX mode at 1 reads "Reverb", and a time switch at 2/3 puts key 2 down for the radio-key
    // checks.
    processor.getParameterHandle (FXMODE).setValueNotifyingHost (1.0f);
    processor.getParameterHandle (TIMESW).setValueNotifyingHost (2.0f / 3.0f);
    panel().updatePanel();

    // Title, role, the value text a reader speaks and the help it offers.
    const auto text = [this] (ParameterIndex index) { return processor.getParameterHandle (index).getCurrentValueAsText(); };
    const struct { const char* title; Role role; juce::String value; juce::String help; } expected[] {
        { "Menu", Role::comboBox, {}, {} },
        { "A/B compare", Role::button, "A", "Compare A/B" }, { "Copy A to B", Role::button, {}, "Copy A to B" },
        { "HQ", Role::toggleButton, "Off", "Oversampling" }, { "Randomise", Role::button, {}, "Randomize" },
        { "Revert preset", Role::button, {}, "Reset Preset" }, { "Previous preset", Role::button, {}, "Previous Preset" },
        { "Preset", Role::comboBox, processor.currentPresetName.get(), {} },
        { "Next preset", Role::button, {}, "Next Preset" }, { "Save preset", Role::button, {}, "Save Preset" },
        { "Delete preset", Role::button, {}, "Delete Preset" },
        { "News", Role::unspecified, {}, {} },
        { "Return", Role::slider, text (RLEV), {} },
        { "Tone", Role::slider, text (TONE), {} },
        { "Volume", Role::slider, text (DLEV), {} },
        { "Mix mode", Role::toggleButton, text (MIXMODE), text (MIXMODE) },
        { "Delay", Role::slider, text (DELTIME), {} },
        { "Regen", Role::slider, text (FBK), {} },
        { "Time switch 200 ms", Role::radioButton, {}, {} },
        { "Sync", Role::toggleButton, text (SYNC), text (SYNC) }, { "FX mode", Role::toggleButton, "Reverb", "Reverb" },
        { "Sweep freq", Role::slider, text (MRATE), {} },
        { "Depth", Role::slider, text (MDEPTH), {} },
        { "Power", Role::toggleButton, text (POWER), text (POWER) },
        { "Input", Role::slider, text (IGAIN), {} },
        { "Fbk gain", Role::slider, {}, {} }, { "Clk trimmer", Role::slider, {}, {} }, { "Ducking", Role::slider, {}, {} },
        { "Mix", Role::slider, {}, {} }, { "Output", Role::slider, text (OGAIN), {} },
    };

    const auto controls = panel().getFocusOrder();
    // Entries are matched to controls by position, so the counts must be equal.
    ASSERT_EQ (controls.size(), (int) std::size (expected));

    for (int i = 0; i < controls.size(); ++i)
    {
        const auto& e = expected[i];
        SCOPED_TRACE (e.title);
        auto* handler = controls[i]->getAccessibilityHandler();
        ASSERT_NE (handler, nullptr);
        EXPECT_EQ (handler->getTitle(), e.title);

        // "unspecified" here means the role is not checked, as for News.
        if (e.role != Role::unspecified)
        {
            EXPECT_EQ (handler->getRole(), e.role);
        }

        if (e.value.isNotEmpty())
        {
            ASSERT_NE (handler->getValueInterface(), nullptr);
            EXPECT_EQ (handler->getValueInterface()->getCurrentValueAsString(), e.value);
        }

        if (e.help.isNotEmpty())
        {
            EXPECT_EQ (handler->getHelp(), e.help);
        }

        // Every toggle button must report a checkable state to the reader.
        if (e.role == Role::toggleButton)
        {
            EXPECT_TRUE (handler->getCurrentState().isCheckable());
        }
    }

    // The time switch reads as four radio keys, the one in use checked.
    for (int i = 0; i < 4; ++i)
    {
        // Looks up the keys by name in the image-button list, since three of the four are not in
        // the focus order.
        auto* key = test::named (panel().imageButtonList, "delSelector" + juce::String (i));
        ASSERT_NE (key, nullptr);
        auto* handler = key->getAccessibilityHandler();
        ASSERT_NE (handler, nullptr);
        EXPECT_EQ (handler->getCurrentState().isChecked(), i == 2) << i;
    }

    // The background and the time switch's pictures are not read; the meter reads in dB.
    for (auto* child : panel().getChildren())
    {
        // The background and the time switch's animation pictures must be hidden from
        // accessibility.
        if (child->getName() == "Plugin BG" || child->getName().startsWith ("delSelectorAnimation"))
        {
            EXPECT_FALSE (child->isAccessible()) << child->getName();
        }
    }

    // The test takes the first animation as the level meter.
    auto* meter = panel().animationList[0]->getAccessibilityHandler();
    ASSERT_NE (meter, nullptr);
    EXPECT_EQ (meter->getTitle(), "Level");
    EXPECT_TRUE (meter->getValueInterface()->getCurrentValueAsString().endsWith (" dB"));

    // A reader setting a value goes through one host gesture.
    auto& tone = processor.getParameterHandle (TONE);
    test::GestureRecorder host (tone);
    // Index 13 of the focus order is Tone, matching the expected list.
    controls[13]->getAccessibilityHandler()->getValueInterface()->setValue (0.25);
    EXPECT_FLOAT_EQ (tone.getValue(), 0.25f);
    EXPECT_EQ (host.getShape(), "bve");

    // A reader's press on A/B compare switches the slot, and the copy follows it.
    controls[1]->getAccessibilityHandler()->getActions().invoke (juce::AccessibilityActionType::press);
    test::runMessageLoop (50);
    EXPECT_EQ (processor.soundSlots.getActiveSlot(), SoundSlots::Slot::b);
    EXPECT_EQ (controls[1]->getAccessibilityHandler()->getValueInterface()->getCurrentValueAsString(), "B");
    EXPECT_EQ (controls[2]->getAccessibilityHandler()->getTitle(), "Copy B to A");
}

TEST_F (KeyboardOnScreen, TheAboutBoxAndTheSettingsWindowAreReachedReadAndClosedFromTheKeyboard)
{
    test::requireDisplay();
    ASSERT_TRUE (keys.isReady()) << "the display has no X test extension";
    const auto focusedName = [this] { return nameOf (juce::Component::getCurrentlyFocusedComponent(), processor); };

    // The about box takes the focus on its close button and keeps Tab inside;
    // Escape or Return on the close button closes it and the logo has the focus again.
    auto& about = panel().aboutBox;
    ASSERT_NE (about.getAccessibilityHandler(), nullptr);
    EXPECT_EQ (about.getAccessibilityHandler()->getRole(), juce::AccessibilityRole::dialogWindow);
    EXPECT_EQ (about.getAccessibilityHandler()->getTitle(), "About");

    // Runs the whole sequence twice, closing once with Escape and once with Return.
    for (const KeySym closingKey : { (KeySym) XK_Escape, (KeySym) XK_Return })
    {
        SCOPED_TRACE (XKeysymToString (closingKey));
        // The logo holds the focus before the about box opens, so the focus has somewhere to
        // return to.
        panel().logoMenu.grabKeyboardFocus();
        // Runs the menu item directly rather than through the popup menu.
        panel().runLogoMenuItem (QX_Plugin_Window::aboutItem);
        test::runMessageLoop (100);
        EXPECT_TRUE (about.isVisible());
        EXPECT_EQ (focusedName(), "about_closeButton");
        keys.press (XK_Tab);
        EXPECT_TRUE (about.isParentOf (juce::Component::getCurrentlyFocusedComponent())) << focusedName();

        // Tab moved the focus inside the box, so it is put back on the close button before the
        // closing key.
        about.card.closeButton.grabKeyboardFocus();
        keys.press (closingKey);
        EXPECT_FALSE (about.isVisible());
        EXPECT_EQ (focusedName(), "logoMenu");
    }

    // The settings window comes up with the keyboard, Tab reaches its
    // controls, and Escape closes it.
    auto& window = panel().getSettingsWindow().getDocumentWindow();
    // Opening the settings window needs longer than the about box before it is showing.
    panel().runLogoMenuItem (QX_Plugin_Window::settingsItem);
    test::runMessageLoop (300);
    ASSERT_TRUE (window.isShowing());
    keys.press (XK_Tab);
    EXPECT_TRUE (window.isParentOf (juce::Component::getCurrentlyFocusedComponent())) << focusedName();
    keys.press (XK_Escape);
    EXPECT_FALSE (window.isShowing());
}

TEST_F (KeyboardOnScreen, TheRingFollowsTheKeyboardAndAClickPutsItAway)
{
    test::requireDisplay();
    ASSERT_TRUE (keys.isReady()) << "the display has no X test extension";

    // Finds the ring among the panel's direct children, in a lambda that is called at once.
    const auto ring = [this]() -> juce::Component*
    {
        for (auto* child : panel().getChildren())
            if (dynamic_cast<KeyboardFocusRing*> (child) != nullptr)
                return child;

        return nullptr;
    }();

    ASSERT_NE (ring, nullptr);
    EXPECT_FALSE (ring->isVisible()) << "no ring before the keyboard is used";

    // Presses Tab up to 40 times until the return knob has the focus.
    for (int i = 0; i < 40 && nameOf (juce::Component::getCurrentlyFocusedComponent(), processor) != "returnSlider"; ++i)
        keys.press (XK_Tab);

    const auto* focused = juce::Component::getCurrentlyFocusedComponent();
    ASSERT_NE (focused, nullptr);
    EXPECT_EQ (focused->getName(), "returnSlider");
    EXPECT_TRUE (ring->isVisible());
    EXPECT_TRUE (ring->getBounds().contains (focused->getBounds())) << "the ring goes round the focused knob";

    // A click on another knob gives it the focus and puts the ring away.
    const auto tone = panel().knobList[3];
    // A real pointer click at the centre of the knob's screen bounds.
    keys.click (tone->getScreenBounds().getCentre());
    EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), tone);
    EXPECT_FALSE (ring->isVisible());

    // The next Tab brings it back, round the next control.
    keys.press (XK_Tab);
    EXPECT_TRUE (ring->isVisible());
    // From the clicked tone knob, Tab goes on to the next control in reading order.
    EXPECT_EQ (nameOf (juce::Component::getCurrentlyFocusedComponent(), processor), "directSlider");
}

TEST_F (KeyboardOnScreen, AClickedControlTakesTheKeysAndTheRingComesAtTheFirstKey)
{
    test::requireDisplay();
    ASSERT_TRUE (keys.isReady()) << "the display has no X test extension";

    // If several rings were present, the last one found is used.
    KeyboardFocusRing* ring = nullptr;

    for (auto* child : panel().getChildren())
        if (auto* r = dynamic_cast<KeyboardFocusRing*> (child))
            ring = r;

    ASSERT_NE (ring, nullptr);

    // Searches all the panel's children rather than the focus order, so time-switch keys that Tab
    // cannot reach, such as delSelector2 at position 1, can still be clicked.
    const auto named = [this] (const juce::String& name) -> juce::Component*
    {
        for (auto* c : panel().getChildren())
            if (nameOf (c, processor) == name)
                return c;

        return nullptr;
    };

    // The control clicked, the parameter before and after the click, the key
    // and the value it gives, then the control Tab goes on to. A click on a
    // switch flips it; one on a knob leaves it; one on a key of the time
    // switch puts that key down and gives it the focus.
    const struct { const char* clicked; ParameterIndex parameter; float before, afterClick; KeySym key; float afterKey; const char* focusedAfterKey; const char* next; } cases[] {
        { "delayTimeSlider", DELTIME, 0.5f, 0.5f, XK_Up, 0.51f, "delayTimeSlider", "feedbackSlider" },
        { "modDepthSlider", MDEPTH, 0.3f, 0.3f, XK_Page_Up, 0.4f, "modDepthSlider", "powerButton" },
        { "OGAIN", OGAIN, 0.5f, 0.5f, XK_Down, 0.49f, "OGAIN", "logoMenu" },
        { "syncButton", SYNC, 0.0f, 1.0f, XK_space, 0.0f, "syncButton", "echoModeButton" },
        { "delSelector2", TIMESW, 1.0f / 3.0f, 2.0f / 3.0f, XK_Right, 1.0f, "delSelector3", "syncButton" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.clicked);
        auto& parameter = processor.getParameterHandle (c.parameter);
        parameter.setValueNotifyingHost (c.before);
        panel().updatePanel();

        auto* control = named (c.clicked);
        ASSERT_NE (control, nullptr);
        keys.click (control->getScreenBounds().getCentre());

        EXPECT_NEAR (parameter.getValue(), c.afterClick, 1.0e-4f);
        EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), control) << "the click gave it the focus";
        EXPECT_FALSE (ring->isVisible()) << "no ring from a click";

        {
            // Scoped so the recorder sees only the key's change, not the click's.
            test::GestureRecorder host (parameter);
            keys.press (c.key);
            EXPECT_NEAR (parameter.getValue(), c.afterKey, 1.0e-4f);
            EXPECT_EQ (host.getShape(), "bve") << "the key's change is one gesture";
        }

        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        EXPECT_EQ (nameOf (focused, processor), c.focusedAfterKey);
        EXPECT_TRUE (ring->isVisible()) << "the first key shows the ring";

        // Guards the focused pointer before the ring's target and bounds are compared with it.
        if (focused != nullptr)
        {
            EXPECT_EQ (ring->getTarget(), focused);
            EXPECT_TRUE (ring->getBounds().contains (focused->getBounds())) << "round the control";
        }

        keys.press (XK_Tab);
        // From OGAIN, Tab wraps round to the logo.
        EXPECT_EQ (nameOf (juce::Component::getCurrentlyFocusedComponent(), processor), c.next) << "Tab goes on from there";
        EXPECT_TRUE (ring->isVisible());
    }
}

} // namespace ostrel
