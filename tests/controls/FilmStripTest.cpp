/*
 * Checks how film strips are cut into frames and which frame a knob or display draws for a given
 * value. numberedStrip fills frame i with grey level i, and drawnFrame reads the red channel of
 * the centre pixel of a snapshot. That lets the frame actually painted be compared with
 * getCurrentFrame. Frame width is the strip's width, frame height is the strip's height divided by
 * the frame count, and a knob must be given the processor's own parameter type.
 */
#include "controls/FilmStripKnob.h"
#include "controls/QX_Animation.h"
#include "processor/KavrelAudioProcessor.h"
#include "tests/common/TemporaryHome.h"

#include <gtest/gtest.h>

#include <vector>

namespace ostrel
{

namespace
{
    /** A strip whose frame i is filled with the grey level i, so the drawn
        frame can be read back from one pixel.
    */
    juce::Image numberedStrip (int frameWidth, int frameHeight, int frames)
    {
        // Frames are stacked vertically, so the strip is frames times frameHeight tall; a grey
        // level fits in one byte, so at most 256 frames can be told apart.
        juce::Image strip (juce::Image::RGB, frameWidth, frameHeight * frames, true);
        juce::Graphics g (strip);

        for (int i = 0; i < frames; ++i)
        {
            g.setColour (juce::Colour ((juce::uint8) i, (juce::uint8) i, (juce::uint8) i));
            g.fillRect (0, i * frameHeight, frameWidth, frameHeight);
        }

        return strip;
    }

    int drawnFrame (juce::Component& control)
    {
        const auto picture = control.createComponentSnapshot (control.getLocalBounds(), false, 1.0f);
        // The centre pixel lies inside a single frame, and since that frame is grey its red
        // channel equals the frame number.
        return picture.getPixelAt (picture.getWidth() / 2, picture.getHeight() / 2).getRed();
    }
}

TEST (FilmStrip, FrameSizesComeFromTheStripByIntegerDivision)
{
    // Height is divided by the frame count with the remainder dropped: 12850 / 128 gives 100,
    // 20224 / 128 gives 158 and 6266 / 13 gives 482.
    const struct { int width, height, frames, frameWidth, frameHeight; } cases[] {
        { 100, 12800, 128, 100, 100 },
        { 100, 12850, 128, 100, 100 },
        { 157, 20224, 128, 157, 158 },
        { 169, 6266, 13, 169, 482 },
        { 457, 880, 4, 457, 220 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        const FilmStrip strip (juce::Image (juce::Image::RGB, c.width, c.height, false), c.frames);
        EXPECT_EQ (strip.getFrameWidth(), c.frameWidth);
        EXPECT_EQ (strip.getFrameHeight(), c.frameHeight);
    }

    // A null image gives zero-sized frames.
    const FilmStrip missing ({}, 128);
    EXPECT_EQ (missing.getFrameWidth(), 0);
    EXPECT_EQ (missing.getFrameHeight(), 0);
}

TEST (FilmStrip, TheKnobDrawsTheFrameOfItsValueTruncated)
{
    // Points HOME at a temporary folder before the processor is made, so its settings stay out of
    // the user's folders.
    test::TemporaryHome home;
    KavrelAudioProcessor processor;
    FilmStripKnob knob (numberedStrip (20, 20, 128), processor.getParameterHandle (FBK));
    knob.setRange (0.0, 1.0, 0.0);
    knob.setBounds (0, 0, 20, 20);

    // With 128 frames the frame is the value times 127, truncated: 0.5 gives 63.5 and so frame 63,
    // and 0.999 gives 126.87 and so frame 126.
    const struct { double value; int frame; } cases[] {
        { 0.0, 0 }, { 0.5, 63 }, { 1.0, 127 }, { 0.999, 126 }, { 1.0 / 127.0, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value);
        knob.setValue (c.value, juce::dontSendNotification);
        EXPECT_EQ (knob.getCurrentFrame(), c.frame);
        EXPECT_EQ (drawnFrame (knob), c.frame);
    }
}

TEST (FilmStrip, DisplaysSnapToTheirStepsAndShowTheFrameOfTheirValue)
{
    struct Reading { double value; int frame; };

    // The meter runs from -40 to 0 over 13 frames: -20 is 20/40 of the range, and times 12 that
    // gives frame 6. Values outside the range clamp to the end frames. The time switch snaps to
    // thirds, so 0.2 becomes 1/3 and 0.6 becomes 2/3.
    const struct
    {
        const char* what;
        int frames;
        double minimum, maximum, interval;
        std::vector<Reading> readings;
    } displays[] {
        { "output meter in dB, twelfths of its range", 13, -40.0, 0.0, 1.0 / 12.0,
          { { -60.0, 0 }, { -40.0, 0 }, { -20.0, 6 }, { -2.0, 11 }, { 0.0, 12 }, { 6.0, 12 } } },
        { "time switch, four positions", 4, 0.0, 1.0, 1.0 / 3.0,
          { { 0.0, 0 }, { 0.2, 1 }, { 1.0 / 3.0, 1 }, { 0.6, 2 }, { 2.0 / 3.0, 2 }, { 1.0, 3 } } },
    };

    for (const auto& d : displays)
    {
        QX_Animation display (numberedStrip (10, 10, d.frames), d.frames);
        display.setRange (d.minimum, d.maximum, d.interval);
        display.setBounds (0, 0, 10, 10);

        for (const auto& r : d.readings)
        {
            SCOPED_TRACE (juce::String (d.what) + " at " + juce::String (r.value));
            display.setValue (r.value, juce::dontSendNotification);
            EXPECT_EQ (display.getCurrentFrame(), r.frame);
            EXPECT_EQ (drawnFrame (display), r.frame);
        }
    }
}

TEST (FilmStrip, AKnobNeedsAProductParameter)
{
    juce::AudioParameterFloat foreign ("X", "X", 0.0f, 1.0f, 0.5f);
    // A plain JUCE parameter is refused with std::bad_cast.
    EXPECT_THROW (FilmStripKnob (juce::Image(), foreign), std::bad_cast);
}

} // namespace ostrel
