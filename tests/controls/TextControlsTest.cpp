/*
 * Checks how standalone text controls and the colour knob draw and respond to input. The
 * anonymous-namespace helpers render a component into an image and measure it: the strongest alpha
 * anywhere, and how many separate bands of inked rows it has. The plain TEST cases each build one
 * control on its own. The ColourKnob fixture cases take knobs from a whole panel built by
 * PanelFixture and drive them with synthetic mouse events, pumping the message loop so timers and
 * deferred updates run before anything is checked. The drawing test calls the knob's look-and-feel
 * directly on images at both ends of its travel and compares pixels.
 */
#include "controls/QX_ComboBox.h"
#include "controls/QX_ResizableLabel.h"
#include "controls/QX_TextButton.h"
#include "tests/controls/PanelTestSupport.h"

namespace ostrel
{

namespace
{
    // Draws at scale 1 without clipping to the parent, so each image pixel lines up with one local
    // pixel of the component.
    juce::Image snapshot (juce::Component& c)
    {
        return c.createComponentSnapshot (c.getLocalBounds(), false, 1.0f);
    }

    /** The strongest alpha of the ink the picture holds. */
    float strongestInk (const juce::Image& image)
    {
        // Starting at zero means an image with no ink at all returns 0. Otherwise the result is
        // the maximum over every pixel.
        float strongest = 0.0f;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                strongest = juce::jmax (strongest, image.getPixelAt (x, y).getFloatAlpha());

        return strongest;
    }

    /** How many separate bands of rows hold ink: the lines of text drawn. */
    int linesOfText (const juce::Image& image)
    {
        // Counts rising edges down the image, meaning a row with ink that follows a row without.
        // For example, row inks of no, yes, yes, no, yes give 2.
        int lines = 0;
        // Holds whether the previous row had ink. The first row is compared against "no ink".
        bool inLine = false;

        for (int y = 0; y < image.getHeight(); ++y)
        {
            bool ink = false;

            // A row counts as inked at its first pixel with alpha above 100 of 255, so faint
            // anti-aliased edges don't join two text lines into one band.
            for (int x = 0; x < image.getWidth() && ! ink; ++x)
                ink = image.getPixelAt (x, y).getAlpha() > 100;

            lines += (ink && ! inLine) ? 1 : 0;
            inLine = ink;
        }

        return lines;
    }
}

TEST (TextControls, ADisabledTextButtonDrawsItsTextAtHalfStrength)
{
    QX_TextButton button (juce::Colours::white, juce::Colours::white);
    // The look-and-feel's font is set directly on the button's own member, large enough for solid
    // glyph strokes.
    button.buttonLookAndFeel.buttonFont = juce::Font (30.0f);
    button.setButtonText ("HQ");
    button.setBounds (0, 0, 60, 50);

    const auto enabled = strongestInk (snapshot (button));
    button.setEnabled (false);
    const auto disabled = strongestInk (snapshot (button));

    // The enabled reading must be close to opaque for the half-strength comparison below to mean
    // anything.
    EXPECT_GT (enabled, 0.95f);
    // The disabled text must peak within 0.05 of half the enabled peak.
    EXPECT_NEAR (disabled, enabled * 0.5f, 0.05f);
}

TEST (TextControls, ACaptionOfThreeLinesIsDrawnOnTwo)
{
    // Three words, each about as wide as the label: three lines if wrapped freely.
    QX_ResizableLabel label ("caption", "CLOCK TRIMMER SETTING");
    label.setColour (juce::Label::textColourId, juce::Colours::white);
    label.setFont (juce::Font (14.0f));
    // 80 pixels of height leave room for more than two 14-point lines, so the count of 2 comes
    // from the label's own line limit.
    label.setBounds (0, 0, 70, 80);

    EXPECT_EQ (linesOfText (snapshot (label)), 2);
}

TEST (TextControls, TheKeyboardNeverChangesTheComboBox)
{
    QX_ComboBox menu;
    menu.addItem ("First", 1);
    menu.addItem ("Second", 2);
    // dontSendNotification sets the starting selection without calling any listener.
    menu.setSelectedId (1, juce::dontSendNotification);

    for (const auto key : { juce::KeyPress::downKey, juce::KeyPress::upKey })
    {
        // false means the combo box did not consume the arrow key, and the selection must still be
        // 1 after each one.
        EXPECT_FALSE (menu.keyPressed (juce::KeyPress (key)));
        EXPECT_EQ (menu.getSelectedId(), 1);
    }

    // Return opens the menu for the keyboard's user; it chooses nothing itself.
    EXPECT_TRUE (menu.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    // Return is consumed (true), yet the selection stays at 1.
    EXPECT_EQ (menu.getSelectedId(), 1);
}

TEST (TextControls, ATextButtonShowsItsHelpBelowItHalfASecondAfterThePointerEnters)
{
    juce::Component parent;
    parent.setBounds (0, 0, 400, 300);
    QX_TextButton button (juce::Colours::grey, juce::Colours::white);
    parent.addAndMakeVisible (button);
    button.setBounds (150, 50, 54, 54);
    button.helpText = "Previous Preset";
    button.helpEnabled = true;
    // The popup needs a component to be placed in; here that is the 400 by 300 parent.
    button.parentForPopups = &parent;

    button.mouseEnter (test::mouseEvent (button, test::centreOf (button), {}));
    // After 300 ms the help must not have appeared yet.
    test::runMessageLoop (300);
    EXPECT_EQ (button.getPopupDisplay(), nullptr);

    // 400 ms more makes 700 ms in total, which brackets the half-second delay from above.
    test::runMessageLoop (400);
    ASSERT_NE (button.getPopupDisplay(), nullptr);
    EXPECT_EQ (button.getPopupDisplay()->getText(), "Previous Preset");
    // The popup's vertical centre must lie below the button's bottom edge.
    EXPECT_GT (button.getPopupDisplay()->getBounds().getCentreY(), button.getBottom());

    // (-5, -5) is outside the button. The popup must go at once, with no message loop run in
    // between.
    button.mouseExit (test::mouseEvent (button, { -5.0f, -5.0f }, {}));
    EXPECT_EQ (button.getPopupDisplay(), nullptr);
}

//==============================================================================
class ColourKnob : public test::PanelFixture {};

TEST_F (ColourKnob, TypedEntryTakesNegativeValuesAndCtrlClickStaysASliderClick)
{
    // The first knob of the panel's colour-knob list.
    auto& input = *panel.colourKnobList[0];
    auto& parameter = dynamic_cast<QX_FloatParameterBase&> (input.getParameter());
    test::GestureRecorder host (parameter);

    // A double-click (click count 2) with Shift held opens the knob's typing box.
    input.mouseDoubleClick (test::mouseEvent (input, test::centreOf (input), test::shift, 2));
    ASSERT_TRUE (input.popupEditor->isVisible());
    // Lets the editor finish any pending asynchronous setup before text goes into it.
    test::runMessageLoop (20);
    input.popupEditor->selectAll();
    // Replaces the whole selected text with a negative number. Return then commits it.
    input.popupEditor->insertTextAtCaret ("-6");
    input.popupEditor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    test::runMessageLoop (20);

    // The normalised value must match -6 exactly, so a negative typed entry is neither clipped nor
    // rejected.
    EXPECT_FLOAT_EQ (parameter.getValue(), parameter.toNormalised (-6.0f));
    // The typed entry must record as exactly one host gesture.
    EXPECT_EQ (host.getShape(), "bve");
    EXPECT_FALSE (input.popupEditor->isVisible());

    const auto ctrlLeft = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
    const auto c = test::centreOf (input);
    // A 50-pixel upward drag with Ctrl held, passing the mouse-down point c as the drag origin.
    input.mouseDown (test::mouseEvent (input, c, ctrlLeft));
    input.mouseDrag (test::mouseEvent (input, c.translated (0.0f, -50.0f), ctrlLeft, 1, c));
    input.mouseUp (test::mouseEvent (input, c.translated (0.0f, -50.0f), ctrlLeft, 1, c));

    // The value must rise above -6, showing that Ctrl plus left button still drags like a normal
    // slider click.
    EXPECT_GT (parameter.getValue(), parameter.toNormalised (-6.0f));
    // The drag appends a second gesture of the same shape as the typed entry.
    EXPECT_EQ (host.getShape(), "bvebve");
}

TEST_F (ColourKnob, TurningItShowsTheValueInItsCaptionUntilThePointerHasLeft)
{
    // Index 2 is the knob whose caption the search below finds under the name "MIX".
    auto& mix = *panel.colourKnobList[2];
    const auto c = test::centreOf (mix);
    mix.mouseEnter (test::mouseEvent (mix, c, {}));
    mix.mouseDown (test::mouseEvent (mix, c, test::left));
    mix.mouseDrag (test::mouseEvent (mix, c.translated (0.0f, -30.0f), test::left, 1, c));
    mix.mouseUp (test::mouseEvent (mix, c.translated (0.0f, -30.0f), test::left, 1, c));
    // Refreshes the panel so the caption picks up the value-shown state.
    panel.updatePanel();

    juce::Label* caption = nullptr;

    // Searches the panel's direct children. If several children matched, the last one would win.
    for (auto* child : panel.getChildren())
        if (child->getName() == "MIX")
            caption = dynamic_cast<juce::Label*> (child);

    ASSERT_NE (caption, nullptr);
    EXPECT_TRUE (mix.valueShown);
    // getText's second argument is the maximum string length, so the caption must show the
    // parameter's text cut to two characters.
    EXPECT_EQ (caption->getText(), mix.getParameter().getText (mix.getParameter().getValue(), 2));

    mix.mouseExit (test::mouseEvent (mix, { -5.0f, -5.0f }, {}));
    // The caption keeps the value for a while after the pointer leaves. 400 ms is long enough for
    // it to revert to the name.
    test::runMessageLoop (400);
    panel.updatePanel();
    EXPECT_FALSE (mix.valueShown);
    EXPECT_EQ (caption->getText(), "MIX");
}

TEST (ColourKnobDrawing, ThePointerStartsAtTheStartAngleAndOnlyItMoves)
{
    // The look-and-feel is called directly. The plain Slider only supplies the two colours it
    // reads.
    QX_ColorKnob::QX_ColorKnobLAF lookAndFeel;
    juce::Slider slider;
    slider.setColour (juce::Slider::backgroundColourId, juce::Colour (0xff171819));
    slider.setColour (juce::Slider::rotarySliderFillColourId, juce::Colour (0xffe1dfde));

    // Each call draws onto a fresh transparent 100 by 100 image, with start and end angles of -2.5
    // and +2.5 radians.
    const auto draw = [&] (float position)
    {
        juce::Image image (juce::Image::ARGB, 100, 100, true);
        juce::Graphics g (image);
        lookAndFeel.drawRotarySlider (g, 0, 0, 100, 100, position, -2.5f, 2.5f, slider);
        return image;
    };

    const auto atStart = draw (0.0f), atEnd = draw (1.0f);
    // A pixel counts as part of the pointer when its brightness is above 0.7.
    const auto bright = [] (const juce::Image& image, juce::Point<float> p) { return image.getPixelAt ((int) p.x, (int) p.y).getBrightness() > 0.7f; };
    const juce::Point<float> centre (50.0f, 50.0f);
    // The point 30 pixels from the centre along the given angle, using JUCE's convention of zero
    // at the top and increasing clockwise.
    const auto onPointer = [&] (float angle) { return centre.getPointOnCircumference (30.0f, angle); };

    EXPECT_TRUE (bright (atStart, onPointer (-2.5f)));
    EXPECT_FALSE (bright (atStart, onPointer (2.5f)));
    EXPECT_TRUE (bright (atEnd, onPointer (2.5f)));
    EXPECT_FALSE (bright (atEnd, onPointer (-2.5f)));

    // Ring and face are the same whatever the value.
    EXPECT_EQ (atStart.getPixelAt (50, 1), atEnd.getPixelAt (50, 1));
    EXPECT_EQ (atStart.getPixelAt (50, 85), atEnd.getPixelAt (50, 85));
}

} // namespace ostrel
