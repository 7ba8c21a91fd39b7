/*
 * Drives the panel's knobs, switches and displays with synthetic mouse and key events, then checks
 * what each action leaves in the parameter, the panel and the host. A GestureRecorder attached to
 * a parameter turns the host notifications it sees into a short string, so each case compares one
 * expected shape. Each knob's value is also checked against its parameter's. The typing boxes and
 * bubbles answer asynchronously, so the tests pump the message loop between typing, pressing keys
 * and checking. Each case sets its parameter and calls updatePanel first, so the control starts
 * from the value the case names.
 */
#include "tests/controls/PanelTestSupport.h"

#include <gtest/gtest.h>

namespace ostrel
{

namespace
{
    using test::mouseEvent;
    using test::runMessageLoop;
    using test::centreOf;
    using test::left;
    using test::right;
    using test::altLeft;
    using test::shift;

    /** Types over the box's text, after the moment a person needs to start
        typing (the box takes the text it opened with asynchronously).
    */
    void typeInto (juce::TextEditor& box, const juce::String& keys)
    {
        // Waits 20 ms so the box has taken its opening text before all of it is selected and
        // replaced; typing earlier would be overwritten by that text.
        runMessageLoop (20);
        box.selectAll();
        box.insertTextAtCaret (keys);
    }

    void press (juce::TextEditor& box, int keyCode)
    {
        box.keyPressed (juce::KeyPress (keyCode));
        runMessageLoop (20);   // the box answers return and escape asynchronously
    }

    //==============================================================================
    struct KnobCase
    {
        const char* what;
        float startValue;                                   // normalised, before the action
        std::function<void (FilmStripKnob&)> action;
        // Receives the parameter, so a case can give its expected value in real units through
        // toNormalised, or as the default.
        std::function<float (const QX_FloatParameterBase&)> expectedValue;
        const char* hostSees;                               // gestures and values, see GestureRecorder
        // Whether the typing box must still be shown after the action, as it is when its text is
        // refused.
        bool editorVisibleAfter;
    };

    /** Clicks a switch as the pointer would: press and release over its centre. */
    void click (juce::Button& button)
    {
        // Calls the handlers through Component&, which still dispatches virtually to the button's
        // own overrides.
        auto& component = static_cast<juce::Component&> (button);
        component.mouseDown (mouseEvent (component, centreOf (component), left));
        component.mouseUp (mouseEvent (component, centreOf (component), left));
    }
}

class KnobInteraction : public test::PanelFixture {};

TEST_F (KnobInteraction, EachUserActionOnTheToneKnobReachesTheHostAsOneCompleteGesture)
{
    // toneAt (-2.5f) yields a function that returns -2.5 as the parameter's normalised value, so
    // the expectation follows the parameter's own mapping.
    const auto toneAt = [] (float real) { return [real] (const QX_FloatParameterBase& p) { return p.toNormalised (real); }; };
    const auto defaultValue = [] (const QX_FloatParameterBase& p) { return p.getDefaultValue(); };

    // Each case gives a start value, the action, the value expected after it, the shape the host
    // should see and whether the typing box stays up. Cases that change the value expect "bve";
    // cases that leave it alone expect an empty shape.
    const KnobCase cases[] {
        { "drag up 125 px of 250 raises half the travel", 0.2f,
          [] (FilmStripKnob& k)
          {
              const auto c = centreOf (k);
              k.mouseDown (mouseEvent (k, c, left));
              // The 60-px step lies on the way. The drag ends 125 px above the press, which is
              // half the 250 px travel, so 0.2 rises to the expected 0.7.
              k.mouseDrag (mouseEvent (k, c.translated (0.0f, -60.0f), left, 1, c));
              k.mouseDrag (mouseEvent (k, c.translated (0.0f, -125.0f), left, 1, c));
              k.mouseUp (mouseEvent (k, c.translated (0.0f, -125.0f), left, 1, c));
          },
          [] (const QX_FloatParameterBase&) { return 0.7f; }, "bve", false },
        { "wheel up moves the knob up", 0.5f,
          [] (FilmStripKnob& k)
          {
              // A deltaY of 0.2 is expected to move the knob from 0.5 to 0.53.
              juce::MouseWheelDetails wheel { 0.0f, 0.2f, false, false, false };
              k.mouseWheelMove (mouseEvent (k, centreOf (k), {}), wheel);
          },
          [] (const QX_FloatParameterBase&) { return 0.53f; }, "bve", false },
        { "alt-click returns to the default", 0.9f,
          [] (FilmStripKnob& k)
          {
              // Alt with the left button; the default is expected whatever the starting 0.9.
              k.mouseDown (mouseEvent (k, centreOf (k), altLeft));
              k.mouseUp (mouseEvent (k, centreOf (k), altLeft));
          },
          defaultValue, "bve", false },
        { "double-click returns to the default", 0.9f,
          [] (FilmStripKnob& k) { k.mouseDoubleClick (mouseEvent (k, centreOf (k), left, 2)); },
          defaultValue, "bve", false },
        { "shift + double-click, typing a negative value and return sets it", 0.9f,
          [] (FilmStripKnob& k)
          {
              // Holding shift while double-clicking opens the typing box instead of resetting, as
              // the plain double click in the previous case does.
              k.mouseDoubleClick (mouseEvent (k, centreOf (k), shift, 2));
              // -2.5 is a real value, typed as the user sees it; toneAt converts it for the check.
              typeInto (*k.getPopupEditor(), "-2.5");
              press (*k.getPopupEditor(), juce::KeyPress::returnKey);
          },
          toneAt (-2.5f), "bve", false },
        { "typing and escape change nothing", 0.9f,
          [] (FilmStripKnob& k)
          {
              k.mouseDoubleClick (mouseEvent (k, centreOf (k), shift, 2));
              typeInto (*k.getPopupEditor(), "3");
              // Escape keeps 0.9, sends nothing to the host, and the box is expected to be hidden.
              press (*k.getPopupEditor(), juce::KeyPress::escapeKey);
          },
          [] (const QX_FloatParameterBase&) { return 0.9f; }, "", false },
        { "a lone minus sign is refused on return and stays for correcting", 0.9f,
          [] (FilmStripKnob& k)
          {
              k.mouseDoubleClick (mouseEvent (k, centreOf (k), shift, 2));
              typeInto (*k.getPopupEditor(), "-");
              // Return with only "-" must change nothing and send nothing, and the box must stay
              // visible with its text.
              press (*k.getPopupEditor(), juce::KeyPress::returnKey);
          },
          [] (const QX_FloatParameterBase&) { return 0.9f; }, "", true },
        { "typing the value already set sends nothing", 0.9f,
          [] (FilmStripKnob& k)
          {
              k.mouseDoubleClick (mouseEvent (k, centreOf (k), shift, 2));
              // The expected 0.9 with an empty shape needs 4 to be the tone's real value at
              // normalised 0.9. Typing it therefore sets no new value and sends no gesture.
              typeInto (*k.getPopupEditor(), "4");
              press (*k.getPopupEditor(), juce::KeyPress::returnKey);
          },
          [] (const QX_FloatParameterBase&) { return 0.9f; }, "", false },
        { "the up arrow on a focused knob steps it up", 0.5f,
          [] (FilmStripKnob& k) { EXPECT_TRUE (k.keyPressed (juce::KeyPress (juce::KeyPress::upKey))); },
          [] (const QX_FloatParameterBase&) { return 0.51f; }, "bve", false },
        { "the left arrow steps it down", 0.5f,
          [] (FilmStripKnob& k) { EXPECT_TRUE (k.keyPressed (juce::KeyPress (juce::KeyPress::leftKey))); },
          [] (const QX_FloatParameterBase&) { return 0.49f; }, "bve", false },
        { "an arrow with a modifier and other keys change nothing", 0.5f,
          [] (FilmStripKnob& k)
          {
              // Shift with the up arrow, then a tab, must not step the knob; their return values
              // are not checked.
              k.keyPressed (juce::KeyPress (juce::KeyPress::upKey, juce::ModifierKeys::shiftModifier, 0));
              k.keyPressed (juce::KeyPress (juce::KeyPress::tabKey));
          },
          [] (const QX_FloatParameterBase&) { return 0.5f; }, "", false },
        { "a right click with the menu switched off is a plain slider click", 0.3f,
          [] (FilmStripKnob& k)
          {
              // With the menu off, a right-button press drags like a left one: 25 px of the 250 px
              // travel takes 0.3 to 0.4. The flag is restored afterwards so that later cases see
              // the menu enabled.
              k.contextMenuEnabled = false;
              const auto c = centreOf (k);
              k.mouseDown (mouseEvent (k, c, right));
              k.mouseDrag (mouseEvent (k, c.translated (0.0f, -25.0f), right, 1, c));
              k.mouseUp (mouseEvent (k, c.translated (0.0f, -25.0f), right, 1, c));
              k.contextMenuEnabled = true;
          },
          [] (const QX_FloatParameterBase&) { return 0.4f; }, "bve", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Looked up again for each case; the same knob serves all of them.
        auto& knob = *test::named (panel.knobList, "toneSlider");
        auto& tone = knob.getParameter();
        tone.setValueNotifyingHost (c.startValue);
        // Copies the parameter into the knob, so the action starts from the case's value.
        panel.updatePanel();

        // The recorder is created after the start value is set, so that setup does not appear in
        // the recorded shape.
        test::GestureRecorder host (tone);
        c.action (knob);
        // Lets the typing box's asynchronous replies finish before the checks.
        runMessageLoop (20);

        EXPECT_NEAR (tone.getValue(), c.expectedValue (tone), 0.011f);
        EXPECT_EQ (host.getShape(), juce::String (c.hostSees));
        EXPECT_EQ (knob.getPopupEditor()->isVisible(), c.editorVisibleAfter);
        // The knob must show exactly the parameter's value, so knob and host agree after every
        // action.
        EXPECT_FLOAT_EQ ((float) knob.getValue(), tone.getValue());

        // Hidden after each case, so the next case's visibility check starts from a closed box.
        knob.getPopupEditor()->setVisible (false);
    }
}

TEST_F (KnobInteraction, AnArrowKeyOnEitherKindOfKnobIsOneGestureAndMarksThePreset)
{
    auto& delayKnob = *test::named (panel.knobList, "delayTimeSlider");
    auto& inputKnob = *panel.colourKnobList[0];

    // Both kinds are handled as ParameterSlider, each paired with the parameter it drives.
    const struct { ParameterSlider& knob; juce::AudioProcessorParameter& parameter; } knobs[] {
        { delayKnob, delayKnob.getParameter() }, { inputKnob, inputKnob.getParameter() }
    };

    for (const auto& k : knobs)
    {
        SCOPED_TRACE (k.knob.getName());
        // The modified flag and the preset menu's mark are cleared first, so the checks show that
        // the single down key set both.
        processor.settings->presetModified = false;
        panel.presetMenu.updateModifiedMark (false);
        k.parameter.setValueNotifyingHost (0.5f);
        panel.updatePanel();

        test::GestureRecorder host (k.parameter);
        // A true return shows the knob consumed the key.
        EXPECT_TRUE (k.knob.keyPressed (juce::KeyPress (juce::KeyPress::downKey)));

        EXPECT_EQ (host.getShape(), "bve");
        EXPECT_LT (k.parameter.getValue(), 0.5f);
        EXPECT_TRUE (processor.settings->presetModified);
        // The preset menu's text ends with an asterisk once the preset counts as modified.
        EXPECT_TRUE (panel.presetMenu.getText().endsWith ("*"));
    }
}

TEST_F (KnobInteraction, HoldingCtrlWhileDraggingTurnsBothKindsOfKnobInFineSteps)
{
    // Left button with ctrl held, the modifier under test for fine steps.
    const auto ctrlLeft = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);

    /** How far a drag of 100 px up, in 4-px steps as a slow hand makes them, moves a knob. */
    const auto dragDistance = [] (juce::Slider& knob, juce::ModifierKeys mods)
    {
        auto& component = static_cast<juce::Component&> (knob);
        // Each measurement starts from 0.2, with the change sent synchronously, so the plain and
        // fine drags compare like with like.
        knob.setValue (0.2, juce::sendNotificationSync);
        const auto before = knob.getValue();
        const auto c = centreOf (component);
        component.mouseDown (mouseEvent (component, c, mods));

        // Twenty-five 4-px steps reach 100 px, as a slow hand would drag.
        for (int y = 4; y <= 100; y += 4)
            component.mouseDrag (mouseEvent (component, c.translated (0.0f, (float) -y), mods, 1, c));

        component.mouseUp (mouseEvent (component, c.translated (0.0f, -100.0f), mods, 1, c));
        return knob.getValue() - before;
    };

    for (auto* knob : { static_cast<juce::Slider*> (test::named (panel.knobList, "toneSlider")),
                        static_cast<juce::Slider*> (panel.colourKnobList[2]) })
    {
        SCOPED_TRACE (knob->getName());
        // At the tone knob's 250 px travel, a plain 100 px drag moves about 0.4, which is above
        // the 0.3 bound. A fine drag must move more than 0.02 yet less than a third of the plain
        // distance.
        const auto plain = dragDistance (*knob, left);
        const auto fine = dragDistance (*knob, ctrlLeft);

        EXPECT_GT (plain, 0.3);
        EXPECT_GT (fine, 0.02) << "a fine drag still moves";
        EXPECT_LT (fine, plain / 3.0) << "and moves much less";
    }
}

TEST_F (KnobInteraction, WithSyncOnTheTypingBoxTakesTheDivisionsTheKnobShows)
{
    // Sync stays on for the whole test; the bare number refused below shows that the delay and
    // rate texts are then divisions.
    processor.getParameterHandle (SYNC).setValueNotifyingHost (1.0f);

    for (const auto* name : { "delayTimeSlider", "modRateSlider" })
    {
        SCOPED_TRACE (name);
        auto& knob = *test::named (panel.knobList, name);
        auto& parameter = knob.getParameter();

        // A division the knob shows at one setting, typed while it is at another.
        parameter.setValueNotifyingHost (0.3f);
        // Leading "~" characters are trimmed from the parameter text, so the division is compared
        // as it would be typed.
        const auto division = parameter.getText (parameter.getValue(), 10).trimCharactersAtStart ("~");
        parameter.setValueNotifyingHost (0.8f);
        panel.updatePanel();
        // Guards the test: if 0.3 and 0.8 showed the same division, the final check would pass
        // without the box doing anything.
        ASSERT_NE (parameter.getText (parameter.getValue(), 10).trimCharactersAtStart ("~"), division);

        knob.mouseDoubleClick (mouseEvent (knob, centreOf (knob), shift, 2));
        auto& box = *knob.getPopupEditor();
        ASSERT_TRUE (box.isVisible());

        {
            // Inner scope, so this recorder ends before the one for the accepted division begins.
            SCOPED_TRACE ("a bare number names no division and is refused");
            test::GestureRecorder host (parameter);
            typeInto (box, "8");
            press (box, juce::KeyPress::returnKey);
            // The box stays open and the host sees nothing.
            EXPECT_TRUE (box.isVisible());
            EXPECT_EQ (host.getShape(), "");
        }

        test::GestureRecorder host (parameter);
        typeInto (box, division);
        // The box must accept every character of the division.
        EXPECT_EQ (box.getText(), division) << "the division's characters can be typed";
        press (box, juce::KeyPress::returnKey);

        EXPECT_FALSE (box.isVisible());
        EXPECT_EQ (host.getShape(), "bve");
        // Reading the text back proves the typed division set the parameter.
        EXPECT_EQ (parameter.getText (parameter.getValue(), 10).trimCharactersAtStart ("~"), division);
    }
}

TEST_F (KnobInteraction, AColourKnobsTypingBoxKeepsItsTextWhenThePointerLeavesAndComesBack)
{
    auto& knob = *panel.colourKnobList[0];
    knob.mouseEnter (mouseEvent (knob, centreOf (knob), {}));
    knob.mouseDoubleClick (mouseEvent (knob, centreOf (knob), shift, 2));
    auto& box = *knob.popupEditor;
    ASSERT_TRUE (box.isVisible());
    // The typed 3 must survive the pointer leaving the knob and coming back.
    typeInto (box, "3");

    knob.mouseExit (mouseEvent (knob, { -5.0f, -5.0f }, {}));
    knob.mouseEnter (mouseEvent (knob, centreOf (knob), {}));
    // 500 ms lets any pending asynchronous work run; the box must still be visible with its text.
    runMessageLoop (500);

    EXPECT_TRUE (box.isVisible());
    EXPECT_EQ (box.getText(), "3");
}

TEST_F (KnobInteraction, TheTypingBoxTakesTenCharactersOfDigitsPointAndMinus)
{
    auto& knob = *test::named (panel.knobList, "toneSlider");
    knob.mouseDoubleClick (mouseEvent (knob, centreOf (knob), shift, 2));
    auto& box = *knob.getPopupEditor();
    ASSERT_TRUE (box.isVisible());

    // Each row gives the typed text and what the box keeps. "12345678901" is cut to ten
    // characters, "2a b+c" keeps only the digit, and "1e3" drops the e to give "13".
    const struct { const char* typed; const char* kept; } cases[] {
        { "-4.25", "-4.25" },
        { "12345678901", "1234567890" },
        { "2a b+c", "2" },
        { "1e3", "13" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        // typeInto selects all first, so each row replaces the previous row's text.
        typeInto (box, c.typed);
        EXPECT_EQ (box.getText(), juce::String (c.kept));
    }
}

TEST_F (KnobInteraction, TheTypingBoxSitsCentredAboveTheKnob)
{
    auto& knob = *test::named (panel.knobList, "delayTimeSlider");
    knob.mouseDoubleClick (mouseEvent (knob, centreOf (knob), shift, 2));
    const auto box = knob.getPopupEditor()->getBounds();

    // The box is a child of the panel, so its bounds and the knob's are both in panel coordinates
    // and can be compared directly.
    EXPECT_EQ (knob.getPopupEditor()->getParentComponent(), &panel);
    // The box opens showing the parameter's current text.
    EXPECT_EQ (knob.getPopupEditor()->getText(), knob.getParameter().getText (knob.getParameter().getValue(), 2));
    EXPECT_NEAR (box.getCentreX(), knob.getBounds().getCentreX(), 1);
    // Its bottom is at or above the knob's top edge, and it must be wider than 18 px.
    EXPECT_LE (box.getBottom(), knob.getY());
    EXPECT_GT (box.getWidth(), 18);
}

TEST_F (KnobInteraction, TheBubbleShowsTheParameterTextWhileThePointerIsOverTheKnob)
{
    auto& knob = *test::named (panel.knobList, "toneSlider");
    auto& bubble = *knob.getPopupDisplay();
    // -5 in real units, so the bubble text is expected to start with "-5".
    knob.getParameter().setValueNotifyingHost (knob.getParameter().toNormalised (-5.0f));
    panel.updatePanel();

    // Hidden until the pointer enters.
    EXPECT_FALSE (bubble.isVisible());
    knob.mouseEnter (mouseEvent (knob, centreOf (knob), {}));
    EXPECT_TRUE (bubble.isVisible());
    EXPECT_EQ (bubble.getText(), knob.getParameter().getText (knob.getParameter().getValue(), 2));
    EXPECT_TRUE (bubble.getText().startsWith ("-5"));
    EXPECT_EQ (bubble.getParentComponent(), &panel);

    // Automation while hovering reaches the bubble within a refresh.
    knob.getParameter().setValueNotifyingHost (knob.getParameter().toNormalised (3.0f));
    panel.updatePanel();
    // 250 ms lets the bubble's refresh pick up the automated 3.
    runMessageLoop (250);
    EXPECT_TRUE (bubble.getText().startsWith ("3"));

    knob.mouseExit (mouseEvent (knob, { -5.0f, -5.0f }, {}));
    EXPECT_FALSE (bubble.isVisible());

    // Re-entering shows the bubble again.
    knob.mouseEnter (mouseEvent (knob, centreOf (knob), {}));
    EXPECT_TRUE (bubble.isVisible());
}

TEST_F (KnobInteraction, ClosingThePanelInTheMiddleOfADragEndsTheGesture)
{
    // A separate window, so destroying it mid-drag leaves the fixture's panel untouched.
    auto tempPanel = std::make_unique<QX_Plugin_Window> (processor);
    auto& knob = *test::named (tempPanel->knobList, "feedbackSlider");
    // The recorder watches the parameter, which belongs to the processor and outlives the window.
    test::GestureRecorder host (knob.getParameter());

    knob.mouseDown (mouseEvent (knob, centreOf (knob), left));
    knob.mouseDrag (mouseEvent (knob, centreOf (knob).translated (0.0f, -40.0f), left, 1, centreOf (knob)));
    // Destroyed with the button still pressed, yet the host must still see a complete "bve".
    tempPanel.reset();

    EXPECT_EQ (host.getShape(), "bve");
}

//==============================================================================
class SwitchInteraction : public test::PanelFixture {};

TEST_F (SwitchInteraction, ClicksFlipTheParameterInOneGestureAndTheWheelDoesNothing)
{
    // Each switch name is paired with the parameter it flips.
    const struct
    {
        const char* name;
        ParameterIndex parameter;
    } switches[] { { "powerButton", POWER }, { "echoModeButton", FXMODE }, { "syncButton", SYNC }, { "mixModeButton", MIXMODE } };

    for (const auto& s : switches)
    {
        SCOPED_TRACE (s.name);
        auto& button = *test::named (panel.imageButtonList, s.name);
        auto& parameter = processor.getParameterHandle (s.parameter);
        const auto before = parameter.getValue();

        {
            test::GestureRecorder host (parameter);
            juce::MouseWheelDetails wheel { 0.0f, 1.0f, false, false, false };
            // A full wheel notch must neither change the value nor send anything to the host.
            button.mouseWheelMove (mouseEvent (button, centreOf (button), {}), wheel);
            EXPECT_EQ (parameter.getValue(), before);
            EXPECT_EQ (host.getShape(), "");
        }

        test::GestureRecorder host (parameter);
        click (button);

        // A click flips between 0 and 1: a value above 0.5 goes to 0, and anything else goes to 1.
        EXPECT_EQ (parameter.getValue(), before > 0.5f ? 0.0f : 1.0f);
        EXPECT_EQ (host.getShape(), "bve");
        // The button's toggle state and help text follow the parameter only after updatePanel.
        panel.updatePanel();
        EXPECT_EQ (button.getToggleState(), parameter.getValue() > 0.5f);
        // The help text is the parameter's text for its new value.
        EXPECT_EQ (button.helpText, parameter.getText (parameter.getValue(), 1));
    }
}

TEST_F (SwitchInteraction, TheThirdTimeButtonSelectsTheThirdPositionAndOnlyIt)
{
    // The time switch has four positions, 0, 1/3, 2/3 and 1, chosen by the buttons delSelector0 to
    // delSelector3.
    auto& timeSwitch = processor.getParameterHandle (TIMESW);
    auto& third = *test::named (panel.imageButtonList, "delSelector2");
    test::GestureRecorder host (timeSwitch);
    processor.settings->presetModified = false;

    click (third);
    panel.updatePanel();

    // delSelector2 is the third button, so the value is 2/3.
    EXPECT_FLOAT_EQ (timeSwitch.getValue(), 2.0f / 3.0f);
    EXPECT_EQ (host.getShape(), "bve");
    EXPECT_TRUE (processor.settings->presetModified);

    // Only button 2 shows as on, so the four buttons act as one group.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (test::named (panel.imageButtonList, "delSelector" + juce::String (i))->getToggleState(), i == 2) << i;

    // Every display named delSelectorAnimation must show frame 2, the third of its four frames.
    for (auto* display : panel.animationList)
    {
        if (display->getName().startsWith ("delSelectorAnimation"))
            EXPECT_EQ (display->getCurrentFrame(), 2);
    }
}

TEST_F (SwitchInteraction, TheHelpBubbleAppearsHalfASecondAfterThePointerEnters)
{
    auto& button = *test::named (panel.imageButtonList, "syncButton");
    panel.updatePanel();

    button.mouseEnter (mouseEvent (button, centreOf (button), {}));
    // 300 ms after entering there is no bubble yet; at 700 ms there is one.
    runMessageLoop (300);
    EXPECT_EQ (button.getPopupDisplay(), nullptr);

    runMessageLoop (400);
    ASSERT_NE (button.getPopupDisplay(), nullptr);
    EXPECT_TRUE (button.getPopupDisplay()->isVisible());
    EXPECT_EQ (button.getPopupDisplay()->getText(), button.helpText);
    EXPECT_EQ (button.getPopupDisplay()->getParentComponent(), &panel);

    button.mouseExit (mouseEvent (button, { -5.0f, -5.0f }, {}));
    // Leaving removes the bubble at once.
    EXPECT_EQ (button.getPopupDisplay(), nullptr);

    // Leaving before the half second shows nothing.
    button.mouseEnter (mouseEvent (button, centreOf (button), {}));
    runMessageLoop (200);
    button.mouseExit (mouseEvent (button, { -5.0f, -5.0f }, {}));
    // The exit comes at 200 ms, and the further 500 ms passes the half second from entry with no
    // bubble shown, so leaving cancels the pending one.
    runMessageLoop (500);
    EXPECT_EQ (button.getPopupDisplay(), nullptr);
}

TEST_F (SwitchInteraction, DisplaysIgnoreClicksDragsAndTheWheel)
{
    // None of the pointer events below may change the value of this display.
    auto& meter = *panel.animationList[0];
    const auto before = meter.getValue();
    meter.mouseDown (mouseEvent (meter, centreOf (meter), left));
    meter.mouseDrag (mouseEvent (meter, centreOf (meter).translated (0.0f, -100.0f), left, 1, centreOf (meter)));
    meter.mouseUp (mouseEvent (meter, centreOf (meter).translated (0.0f, -100.0f), left, 1, centreOf (meter)));
    meter.mouseWheelMove (mouseEvent (meter, centreOf (meter), {}), { 0.0f, 1.0f, false, false, false });

    EXPECT_EQ (meter.getValue(), before);
}

} // namespace ostrel
