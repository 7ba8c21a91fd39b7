/*
 * Paints the panel background as one 3836 x 866 image, drawn at twice that size and halved at the
 * end. drawBackground runs three passes. drawFace lays flat fills for the dark base, the face and
 * the header strip. brushFace then scales those pixels in place to add streaks and a vignette.
 * drawPrint draws seams, group insets, screws, knob scales, switch legends, vents, name and plate
 * on top. The order matters because brushFace multiplies whatever the buffer already holds, so
 * anything drawn before it would be streaked too. Knob, switch and power prints take their places
 * from layout rectangles through toBackground.
 */
#include "tools/art/BackgroundArt.h"

#include "tools/art/ArtCanvas.h"
#include "tools/art/PanelLayout.h"

namespace ostrel::art
{

namespace
{
    // Final image size in pixels; drawBackground allocates twice each.
    constexpr int width = 3836;
    constexpr int height = 866;

    /** The face ends a little above the picture's bottom edge, in a chamfer
        down to the panel's dark fill, where the bottom row of small knobs sits. */
    constexpr float faceBottom = 856.0f;
    // Header, group top and group bottom in final-image units. Groups run from just below the
    // header seam to 10 units above faceBottom.
    constexpr float headerBottom = 138.0f;
    constexpr float groupTop = 150.0f;
    constexpr float groupBottom = 846.0f;

    // Prefix put before the magnitude of negative scale numbers.
    const auto minus = juce::String::charToString (0x2212);

    // What is printed round one knob: its layout rectangle, the caption above it and the number at
    // the first major tick. Each later major tick counts up by one.
    struct KnobPrint
    {
        juce::Rectangle<int> bounds;
        const char* caption;
        int firstNumber;
    };

    // firstNumber -5 gives a tone scale of -5 to 5, while 1 gives 1 to 11 and 0 gives 0 to 10.
    const KnobPrint knobs[] = {
        { layout::returnKnob, "RETURN", 0 },
        { layout::volumeKnob, "VOLUME", 0 },
        { layout::toneKnob, "TONE", -5 },
        { layout::delayKnob, "DELAY", 1 },
        { layout::regenKnob, "REGEN", 0 },
        { layout::sweepKnob, "SWEEP FREQ", 1 },
        { layout::depthKnob, "DEPTH", 0 },
    };

    // A two-position switch print: caption on top, onLegend just above the switch, offLegend just
    // below.
    struct SwitchPrint
    {
        juce::Rectangle<int> bounds;
        const char* caption;
        const char* onLegend;
        const char* offLegend;
    };

    const SwitchPrint switches[] = {
        { layout::syncSwitch, "SYNC", "ON", "OFF" },
        { layout::fxModeSwitch, "FX MODE", "REVERB", "ECHO" },
        { layout::mixModeSwitch, "MIX MODE", "DRY/WET", "ORIGINAL" },
    };

    struct Group
    {
        juce::Rectangle<float> area;
        const char* title;
    };

    // All groups share groupTop and groupBottom, and an empty title draws the inset with no
    // heading. drawPrint reaches the fourth entry as groups[3] for its rule, so the order matters.
    const Group groups[] = {
        { { 262.0f, groupTop, 278.0f, groupBottom - groupTop }, "LEVEL" },
        { { 836.0f, groupTop, 636.0f, groupBottom - groupTop }, "" },
        { { 1620.0f, groupTop, 598.0f, groupBottom - groupTop }, "ECHO" },
        { { 2376.0f, groupTop, 226.0f, groupBottom - groupTop }, "MODE" },
        { { 2650.0f, groupTop, 422.0f, groupBottom - groupTop }, "MODULATION" },
    };

    // Each call builds a fresh font, so nothing is loaded during static initialisation.
    const auto captionFont = [] { return boldFont (48.0f); };
    const auto legendFont = [] { return boldFont (32.0f); };
    const auto titleFont = [] { return boldFont (34.0f); };

    /** Brushed metal: fine horizontal streaks of slowly changing brightness,
        darkened towards the rim by a soft vignette. */
    void brushFace (juce::Image& image, float bottom)
    {
        // readWrite, because each byte drawFace painted is read and then rewritten scaled.
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);
        // A fixed seed gives the same streak pattern on every run.
        juce::Random random (40);
        const auto w = image.getWidth();
        // Rows from bottom down keep their flat fill, so the dark base below the face stays plain.
        const auto h = juce::jmin (image.getHeight(), (int) bottom);
        std::vector<float> knots;

        for (int y = 0; y < h; ++y)
        {
            // Each row picks its own knot spacing from 40 to 399 pixels, so streak length varies
            // from row to row.
            const auto knotSpacing = 40 + random.nextInt (360);
            // Enough knots for the last column. With w 7672 and spacing 100 there are 78 knots,
            // and x 7671 reads knots 76 and 77.
            knots.resize ((size_t) (w / knotSpacing + 2));

            // Knot offsets lie within ±0.035, so a streak shifts brightness by at most 3.5
            // percent.
            for (auto& knot : knots)
                knot = (random.nextFloat() - 0.5f) * 0.07f;

            // A per-row shift within ±0.015 adds grain from line to line.
            const auto rowShade = (random.nextFloat() - 0.5f) * 0.03f;
            // dy is zero at 42 percent of the height. With dx zero at 40 percent of the width, the
            // brightest spot sits up and left of the middle.
            const auto dy = ((float) y / (float) h - 0.42f) * 2.0f;

            for (int x = 0; x < w; ++x)
            {
                const auto knot = (float) x / (float) knotSpacing;
                const auto index = (size_t) knot;
                const auto fraction = knot - (float) index;
                // Linear interpolation between neighbouring knots, so brightness drifts slowly
                // along the row.
                const auto streak = knots[index] + fraction * (knots[index + 1] - knots[index]);
                const auto dx = ((float) x / (float) w - 0.4f) * 1.6f;
                // The squared distance is capped at 1, so the rim darkens by at most 38 percent.
                // At the right edge with dy 0, dx is 0.96 and the term is 0.507, giving 0.38 ×
                // 0.507^1.4, about 0.15, so gain is about 0.85.
                const auto vignette = 1.0f - 0.38f * std::pow (juce::jmin (1.0f, dx * dx * 0.55f + dy * dy * 0.45f), 1.4f);
                const auto gain = vignette * (1.0f + streak + rowShade);

                auto* pixel = pixels.getPixelPointer (x, y);

                // The first three bytes of each pixel are scaled and the fourth is kept; results
                // are clamped to 0..255.
                for (int channel = 0; channel < 3; ++channel)
                    pixel[channel] = (juce::uint8) juce::jlimit (0, 255, juce::roundToInt ((float) pixel[channel] * gain));
            }
        }
    }

    void drawScrew (juce::Graphics& g, juce::Point<float> centre, float slotAngle)
    {
        const auto head = juce::Rectangle<float> (30.0f, 30.0f).withCentre (centre);
        juce::Path shape;
        shape.addEllipse (head);
        dropShadow (g, shape, 4.0f, 0.7f);
        g.setGradientFill (juce::ColourGradient (palette::metalLight.darker (0.2f), head.getTopLeft(),
                                                 palette::metalDark.darker (0.4f), head.getBottomRight(), false));
        g.fillPath (shape);

        // A cross recess, its walls shaded away from the light.
        for (const auto angle : { slotAngle, slotAngle + juce::MathConstants<float>::halfPi })
        {
            g.setColour (juce::Colour (0xff1a1b1c));
            // Each pass joins the arc points at angle and angle + pi at radius 10. The second pass
            // is turned a quarter turn, which makes the cross.
            g.drawLine ({ pointOnArc (centre, 10.0f, angle), pointOnArc (centre, 10.0f, angle + juce::MathConstants<float>::pi) }, 4.0f);
        }
    }

    void drawGroup (juce::Graphics& g, const Group& group)
    {
        const auto area = group.area;
        // The translucent fill lets the brushed streaks show through the recess.
        g.setColour (palette::recess.withAlpha (0.55f));
        g.fillRoundedRectangle (area, 14.0f);

        // An inset: the rim shades its upper left edge and catches the light on
        // its lower right.
        g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.55f), area.getTopLeft(),
                                                 juce::Colours::white.withAlpha (0.10f), area.getBottomRight(), false));
        g.drawRoundedRectangle (area.reduced (1.0f), 14.0f, 2.0f);

        // Wrapped in a String so the empty title of the second group skips the heading.
        if (juce::String (group.title).isNotEmpty())
        {
            g.setColour (palette::ink.withAlpha (0.75f));
            drawSpacedText (g, group.title, titleFont(), { area.getCentreX(), area.getY() + 38.0f }, 7.0f);
        }
    }

    void drawKnobScale (juce::Graphics& g, const KnobPrint& knob)
    {
        const auto bounds = toBackground (knob.bounds);
        const auto centre = bounds.getCentre();
        // Every radius, tick and font scales with the knob's width over 157. A 157-wide knob uses
        // the figures as written, and a 314-wide one doubles them.
        const auto size = bounds.getWidth() / 157.0f;
        const auto tickInner = 74.0f * size;
        const auto numberRadius = 104.0f * size;
        const auto numberFont = regularFont (30.0f * size);

        // 21 ticks: the 11 even steps are long, numbered majors and the odd steps are short
        // minors.
        for (int step = 0; step <= 20; ++step)
        {
            // step / 20 runs from 0 to 1 across the scale.
            const auto angle = knobAngle ((float) step / 20.0f);
            const auto major = step % 2 == 0;
            g.setColour (palette::ink.withAlpha (major ? 0.95f : 0.55f));
            g.drawLine ({ pointOnArc (centre, tickInner, angle), pointOnArc (centre, tickInner + (major ? 12.0f : 7.0f) * size, angle) },
                        (major ? 3.5f : 2.5f) * size);

            if (major)
            {
                const auto value = knob.firstNumber + step / 2;
                // A value of -3 prints the minus prefix and then 3.
                const auto text = (value < 0 ? minus : juce::String()) + juce::String (std::abs (value));
                g.setColour (palette::ink.withAlpha (0.85f));
                drawSpacedText (g, text, numberFont, pointOnArc (centre, numberRadius, angle), 0.0f);
            }
        }

        g.setColour (palette::ink);
        // The caption centre sits 40 scaled units beyond the number ring, above the knob.
        drawSpacedText (g, knob.caption, captionFont(), { centre.x, centre.y - numberRadius - 40.0f * size }, 4.0f);
    }

    /** How far above a switch its caption's centre sits. */
    constexpr float switchCaptionRise = 56.0f;

    void drawSwitchPrint (juce::Graphics& g, const SwitchPrint& print)
    {
        const auto bounds = toBackground (print.bounds);
        g.setColour (palette::ink);
        drawSpacedText (g, print.caption, captionFont(), { bounds.getCentreX(), bounds.getY() - switchCaptionRise }, 4.0f);
        g.setColour (palette::ink.withAlpha (0.85f));
        // Legends sit 18 units outside the switch's top and bottom edges, inside the caption's
        // rise.
        drawSpacedText (g, print.onLegend, legendFont(), { bounds.getCentreX(), bounds.getY() - 18.0f }, 2.0f);
        drawSpacedText (g, print.offLegend, legendFont(), { bounds.getCentreX(), bounds.getBottom() + 18.0f }, 2.0f);
    }

    /** The product name across the top of the right-hand end, over the power
        switch and the model plate. */
    void drawProductName (juce::Graphics& g)
    {
        constexpr float left = 3118.0f, right = 3772.0f, baseline = 262.0f;
        const auto nameFont = boldFont (104.0f);
        const auto modelFont = regularFont (104.0f);
        // The name's width includes 10 extra units for each of its five widened gaps, matching the
        // per-glyph shift below, so name and model centre together.
        const auto nameWidth = nameFont.getStringWidthFloat ("KAVREL") + 10.0f * 5.0f;
        const auto modelWidth = modelFont.getStringWidthFloat ("TMX40");
        const auto gap = 44.0f;
        // Centres name, gap and model text as one run between left and right.
        const auto start = (left + right - nameWidth - gap - modelWidth) / 2.0f;

        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (nameFont, "KAVREL", start, baseline);

        for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
            glyphs.moveRangeOfGlyphs (i, 1, 10.0f * (float) i, 0.0f);

        g.setColour (palette::ink);
        glyphs.draw (g);

        g.setColour (palette::amber);
        g.setFont (modelFont);
        // Placed right after the name and gap on the same baseline, rounded to whole pixels.
        g.drawSingleLineText ("TMX40", juce::roundToInt (start + nameWidth + gap), juce::roundToInt (baseline));

        g.setColour (palette::ink.withAlpha (0.7f));
        // A thin rule under the name, spanning the same left-to-right run as the line of text
        // below it.
        g.fillRect (left, 296.0f, right - left, 3.0f);
        drawSpacedText (g, "ANALOG BBD ECHO & REVERB", boldFont (30.0f), { (left + right) / 2.0f, 336.0f }, 7.6f);
    }

    /** An engraved model plate beside the power switch. */
    void drawModelPlate (juce::Graphics& g)
    {
        const juce::Rectangle<float> plate { 3452.0f, 560.0f, 320.0f, 250.0f };
        juce::Path shape;
        shape.addRoundedRectangle (plate, 10.0f);
        dropShadow (g, shape, 6.0f, 0.6f);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3a3c40), plate.getTopLeft(),
                                                 juce::Colour (0xff232427), plate.getBottomRight(), false));
        g.fillPath (shape);
        g.setColour (juce::Colours::white.withAlpha (0.12f));
        g.strokePath (shape, juce::PathStrokeType (1.5f));

        // Each line pairs text with font size. Sizes above 30 print brighter, and lines step 52
        // units down from 46 below the plate top.
        const auto lines = { std::pair<const char*, float> { "MODEL TMX40", 34.0f }, { "BUCKET BRIGADE DELAY", 24.0f },
                             { "10 CHIPS  \u00b7  2 BANKS", 24.0f }, { "OSTREL", 34.0f } };
        auto y = plate.getY() + 46.0f;

        for (const auto& [text, size] : lines)
        {
            g.setColour (palette::ink.withAlpha (size > 30.0f ? 0.95f : 0.7f));
            // CharPointer_UTF8 reads any characters beyond ASCII in the literal as UTF-8.
            drawSpacedText (g, juce::CharPointer_UTF8 (text), boldFont (size), { plate.getCentreX(), y }, 4.0f);
            y += 52.0f;
        }

        // Four rivets, each 16 units in from a corner.
        for (const auto& corner : { plate.getTopLeft().translated (16.0f, 16.0f), plate.getTopRight().translated (-16.0f, 16.0f),
                                    plate.getBottomLeft().translated (16.0f, -16.0f), plate.getBottomRight().translated (-16.0f, -16.0f) })
        {
            g.setColour (juce::Colour (0xff121314));
            g.fillEllipse (juce::Rectangle<float> (9.0f, 9.0f).withCentre (corner));
        }
    }

    /** Ventilation slots over the chips, cut through the face. */
    void drawVents (juce::Graphics& g, float left, int slots)
    {
        for (int slot = 0; slot < slots; ++slot)
        {
            // Slots are 10 units wide and 260 tall, spaced 28 apart from y 380.
            const juce::Rectangle<float> cut { left + 28.0f * (float) slot, 380.0f, 10.0f, 260.0f };
            g.setColour (juce::Colour (0xff141516));
            g.fillRoundedRectangle (cut, 6.5f);
            g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.7f), cut.getTopLeft(),
                                                     juce::Colours::white.withAlpha (0.16f), cut.getBottomRight(), false));
            g.drawRoundedRectangle (cut.reduced (0.5f), 6.5f, 1.5f);
        }
    }

    void drawPowerPrint (juce::Graphics& g)
    {
        const auto bounds = toBackground (layout::powerSwitch);
        g.setColour (palette::ink);
        drawSpacedText (g, "POWER", captionFont(), { bounds.getCentreX(), bounds.getY() - 34.0f }, 4.0f);
    }

    void drawFace (juce::Graphics& g)
    {
        g.fillAll (palette::base);
        g.setColour (palette::faceLight);
        g.fillRect (0.0f, 0.0f, (float) width, faceBottom);
        g.setColour (palette::header);
        g.fillRect (0.0f, 0.0f, (float) width, headerBottom);
    }

    void drawPrint (juce::Graphics& g)
    {
        // The seam between the header strip and the face, and the chamfer at the
        // face's lower edge.
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        g.fillRect (0.0f, headerBottom, (float) width, 2.0f);
        g.setColour (juce::Colours::white.withAlpha (0.08f));
        g.fillRect (0.0f, headerBottom + 2.0f, (float) width, 1.0f);
        g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.10f), 0.0f, faceBottom - 3.0f,
                                                 juce::Colours::transparentWhite, 0.0f, faceBottom, false));
        g.fillRect (0.0f, faceBottom - 3.0f, (float) width, 3.0f);

        for (const auto& group : groups)
            drawGroup (g, group);

        // The slot angle varies with position, so each screw's cross turns differently; the screw
        // at (34, 176) gets about 0.567.
        for (const auto& screw : { juce::Point<float> { 34.0f, 176.0f }, { 3802.0f, 176.0f }, { 34.0f, 818.0f }, { 3802.0f, 818.0f } })
            drawScrew (g, screw, 0.35f + screw.x * 0.0007f + screw.y * 0.0011f);

        for (const auto& knob : knobs)
            drawKnobScale (g, knob);

        for (const auto& print : switches)
            drawSwitchPrint (g, print);

        // An engraved rule keeps the sync switch's lower legend apart from the
        // FX mode caption below it.
        const auto syncBottom = toBackground (layout::syncSwitch).getBottom() + 18.0f;
        const auto fxModeCaption = toBackground (layout::fxModeSwitch).getY() - switchCaptionRise;
        // Midway between the sync legend and the FX mode caption, shifted up by 2 so the dark line
        // and its highlight straddle the midpoint. Ends of 400 and 451 round to 426, putting the
        // dark line at 424 and the highlight at 426.
        const auto ruleY = std::round ((syncBottom + fxModeCaption) / 2.0f) - 2.0f;
        // groups[3] is the mode group, so the rule stays inside its inset with 24 units spare each
        // side.
        const auto& modeGroup = groups[3].area;
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        g.fillRect (modeGroup.getX() + 24.0f, ruleY, modeGroup.getWidth() - 48.0f, 2.0f);
        g.setColour (juce::Colours::white.withAlpha (0.10f));
        g.fillRect (modeGroup.getX() + 24.0f, ruleY + 2.0f, modeGroup.getWidth() - 48.0f, 1.0f);

        // Two vent banks of four slots each.
        drawVents (g, 90.0f, 4);
        drawVents (g, 633.0f, 4);
        drawPowerPrint (g);
        drawProductName (g);
        drawModelPlate (g);
    }
}

juce::Image drawBackground()
{
    // The same double-size scheme as drawSupersampled, written out here because brushFace has to
    // run between the two drawing passes.
    juce::Image large (juce::Image::ARGB, width * 2, height * 2, true, juce::SoftwareImageType());

    {
        juce::Graphics g (large);
        g.addTransform (juce::AffineTransform::scale (2.0f));
        drawFace (g);
    }

    // bottom is doubled because brushFace works in raw buffer pixels, outside the Graphics
    // transform.
    brushFace (large, faceBottom * 2.0f);

    {
        // A new Graphics after the pixel edits, with the 2x transform set again.
        juce::Graphics g (large);
        g.addTransform (juce::AffineTransform::scale (2.0f));
        drawPrint (g);
    }

    // Averages back down to width x height.
    return halve (large);
}

} // namespace ostrel::art
