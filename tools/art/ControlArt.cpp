/*
 * Paints the control film strips and switch images with JUCE: stackFrames runs one frame painter
 * per frame into one tall image from drawSupersampled, and the single-image switches call
 * drawSupersampled directly. Each frame painter builds its control from shared helpers: drawLamp
 * for lenses, drawRecess for sunken windows, drawRaised for blocks that stand proud of the panel,
 * and litGradient for light from the upper left. Frame geometry is in the image's own pixels. The
 * time switch alone converts layout design units with backgroundScale, so that its keys land under
 * the panel's buttons.
 */
#include "tools/art/ControlArt.h"

#include "tools/art/ArtCanvas.h"
#include "tools/art/PanelLayout.h"

namespace ostrel::art
{

namespace
{
    /** Frames drawn one below the other into one strip. */
    juce::Image stackFrames (int frameWidth, int frameHeight, int frames,
                             const std::function<void (juce::Graphics&, int)>& drawFrame)
    {
        // The strip is frameHeight * frames tall, e.g. 158 * 128 = 20224 for the knob.
        return drawSupersampled (frameWidth, frameHeight * frames, [&] (juce::Graphics& g)
        {
            for (int frame = 0; frame < frames; ++frame)
            {
                // Restoring the state after each frame drops that frame's clip and translation;
                // without it the translations would add up and later frames would be clipped away.
                juce::Graphics::ScopedSaveState state (g);
                // Frame 3 of the knob strip gets rows 474..632, and the translation lets drawFrame
                // draw in 0..frameHeight as though it had its own image.
                g.reduceClipRegion (0, frame * frameHeight, frameWidth, frameHeight);
                g.addTransform (juce::AffineTransform::translation (0.0f, (float) (frame * frameHeight)));
                drawFrame (g, frame);
            }
        });
    }

    juce::Path circle (juce::Point<float> centre, float radius)
    {
        juce::Path path;
        path.addEllipse (centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius);
        return path;
    }

    /** A gradient across a shape from where the light falls to where it does not. */
    juce::ColourGradient litGradient (juce::Rectangle<float> area, juce::Colour lit, juce::Colour shaded)
    {
        // The gradient runs corner to corner, so the lit colour sits at the top left and the
        // shaded one at the bottom right.
        return juce::ColourGradient (lit, area.getTopLeft(), shaded, area.getBottomRight(), false);
    }

    /** A lamp lens: lit with a glow around it, or dark glass. */
    void drawLamp (juce::Graphics& g, juce::Rectangle<float> lens, float cornerSize,
                   juce::Colour litColour, juce::Colour dimColour, bool lit)
    {
        juce::Path shape;
        shape.addRoundedRectangle (lens, cornerSize);

        if (lit)
        {
            // The glow grows with the lens but never drops below a radius of 8, so small lenses
            // still show one.
            juce::DropShadow (litColour.withAlpha (0.8f), juce::roundToInt (juce::jmax (8.0f, lens.getWidth() * 0.4f)), {})
                .drawForPath (g, shape);
            // A radial fill that is brightest at the lens centre and darkens towards the corners.
            g.setGradientFill (juce::ColourGradient (litColour.brighter (0.6f), lens.getCentre(),
                                                     litColour.darker (0.25f), lens.getTopLeft(), true));
        }
        else
        {
            g.setGradientFill (juce::ColourGradient (dimColour.brighter (0.25f), lens.getCentre(),
                                                     dimColour.darker (0.5f), lens.getTopLeft(), true));
        }

        g.fillPath (shape);

        // The glass catches the light on its upper left edge.
        g.setColour (juce::Colours::white.withAlpha (lit ? 0.35f : 0.12f));
        // The outline and the small highlight are drawn for both states, only fainter when the
        // lamp is dark.
        g.strokePath (shape, juce::PathStrokeType (1.0f));
        g.setColour (juce::Colours::white.withAlpha (lit ? 0.30f : 0.10f));
        g.fillEllipse (lens.getX() + lens.getWidth() * 0.18f, lens.getY() + lens.getHeight() * 0.12f,
                       lens.getWidth() * 0.35f, lens.getHeight() * 0.22f);
    }

    /** A dark window set into the panel: shaded at its upper left edge, where
        the rim hides the light, and lit along its lower right edge. */
    void drawRecess (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize, juce::Colour fill)
    {
        g.setColour (fill);
        g.fillRoundedRectangle (area, cornerSize);
        // The rim stroke goes from dark at the upper left to pale at the lower right, giving the
        // sunken look the comment above describes.
        g.setGradientFill (litGradient (area, juce::Colours::black.withAlpha (0.6f), juce::Colours::white.withAlpha (0.18f)));
        g.drawRoundedRectangle (area.reduced (1.0f), cornerSize, 2.0f);
    }

    /** A block standing proud of the panel: its shadow falls away from the
        light and its face is lit from the upper left. */
    void drawRaised (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize, float shadowRadius,
                     juce::Colour lit, juce::Colour shaded)
    {
        juce::Path shape;
        shape.addRoundedRectangle (area, cornerSize);
        // The shadow is painted before the face so the face covers its inner part.
        dropShadow (g, shape, shadowRadius, 0.7f);
        g.setGradientFill (litGradient (area, lit, shaded));
        g.fillPath (shape);
    }

    void drawKnobFrame (juce::Graphics& g, float position)
    {
        const juce::Point<float> centre { 78.5f, 79.0f };
        // Position 0 gives knobStartAngle and 1 gives knobEndAngle; every later pointOnArc call
        // measures from twelve o'clock, clockwise.
        const auto angle = knobAngle (position);
        const auto skirtRadius = 64.0f;
        const auto capRadius = 49.0f;

        dropShadow (g, circle (centre, skirtRadius), 10.0f, 0.7f);

        // Machined metal skirt, light on its upper left.
        const auto skirt = circle (centre, skirtRadius);
        g.setGradientFill (litGradient (skirt.getBounds(), palette::metalLight, palette::metalDark));
        g.fillPath (skirt);

        // Knurling: fine grooves around the skirt that turn with the knob.
        for (int groove = 0; groove < 72; ++groove)
        {
            // 72 grooves 5 degrees apart, each offset by the knob angle, so they turn with the
            // pointer.
            const auto grooveAngle = angle + juce::MathConstants<float>::twoPi * (float) groove / 72.0f;
            g.setColour (juce::Colours::black.withAlpha (0.28f));
            g.drawLine ({ pointOnArc (centre, skirtRadius - 7.0f, grooveAngle), pointOnArc (centre, skirtRadius - 0.5f, grooveAngle) }, 1.1f);
        }

        // Turned metal shines in two opposite wedges, towards the light and
        // away from it; the sheen stays put while the knob turns.
        constexpr int wedges = 90;

        for (int wedge = 0; wedge < wedges; ++wedge)
        {
            // 90 wedges of 4 degrees; the wedge angles are not offset by the knob angle, so the
            // sheen stays fixed from frame to frame.
            const auto from = juce::MathConstants<float>::twoPi * (float) wedge / (float) wedges;
            const auto to = from + juce::MathConstants<float>::twoPi / (float) wedges;
            // The sheen peaks where the mid angle plus a quarter turn has a cosine of +1 or -1: at
            // -45 degrees (upper left, towards the light) and 135 degrees (lower right). At 45
            // degrees the cosine is 0, so no sheen. The fourth power narrows the bright bands.
            const auto sheen = std::pow (std::abs (std::cos ((from + to) / 2.0f + juce::MathConstants<float>::pi / 4.0f)), 4.0f);
            juce::Path slice;
            // The inner proportion is 53/64, so each slice is a ring over the skirt only and the
            // cap covers nothing of it.
            slice.addPieSegment (skirt.getBounds(), from, to, (capRadius + 4.0f) / skirtRadius);
            g.setColour (juce::Colours::white.withAlpha (0.5f * sheen));
            g.fillPath (slice);
        }

        g.setColour (juce::Colours::black.withAlpha (0.55f));
        g.strokePath (skirt, juce::PathStrokeType (1.0f));

        // Black cap, its side lit from the upper left, its top nearly flat.
        const auto capSide = circle (centre, capRadius + 4.0f);
        // The cap's side, 4 px wider than its top, shows as a lit ring between the skirt and the
        // cap top.
        g.setGradientFill (litGradient (capSide.getBounds(), juce::Colour (0xff4a4c50), palette::knobBlack));
        g.fillPath (capSide);

        const auto capTop = circle (centre, capRadius);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff26282b), centre.translated (-16.0f, -18.0f),
                                                 juce::Colour (0xff111214), centre.translated (30.0f, 34.0f), true));
        g.fillPath (capTop);

        // The cap's rim catches the light on its upper left.
        const auto towardsLight = -juce::MathConstants<float>::pi / 4.0f;
        juce::Path rim;
        rim.addCentredArc (centre.x, centre.y, capRadius - 0.5f, capRadius - 0.5f, 0.0f,
                           towardsLight - 0.9f, towardsLight + 0.9f, true);
        g.setColour (juce::Colours::white.withAlpha (0.16f));
        g.strokePath (rim, juce::PathStrokeType (1.5f));

        // A soft reflection of the light on the cap's upper left.
        g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.07f), centre.translated (-18.0f, -22.0f),
                                                 juce::Colours::transparentWhite, centre.translated (6.0f, 4.0f), true));
        g.fillPath (capTop);

        // The pointer, a white line from near the centre to the cap's rim, and
        // its continuation engraved in the skirt.
        g.setColour (juce::Colour (0xfff4f2ee));
        // The pointer runs from radius 16 to 44, then breaks over the cap side (49..53) and starts
        // again in the skirt from 55 to 63.
        g.drawLine ({ pointOnArc (centre, 16.0f, angle), pointOnArc (centre, capRadius - 5.0f, angle) }, 5.0f);
        g.drawLine ({ pointOnArc (centre, capRadius + 6.0f, angle), pointOnArc (centre, skirtRadius - 1.0f, angle) }, 3.0f);
    }

    void drawMeterFrame (juce::Graphics& g, int litSegments)
    {
        const juce::Rectangle<float> bezel { 4.0f, 4.0f, 161.0f, 474.0f };
        // The bezel leaves a 4 px margin in the 169 x 482 frame for its shadow.
        drawRaised (g, bezel, 12.0f, 8.0f, juce::Colour (0xff45484c), juce::Colour (0xff141516));

        const auto window = bezel.reduced (11.0f);
        // The window is the bezel less 11 px on each side: x 15, y 15, 139 x 452.
        drawRecess (g, window, 6.0f, juce::Colour (0xff120d07));

        // Twelve segments from -40 dB (bottom) to 0 dB (top), a third of ten
        // decibels apart; the scale names every third one.
        const auto segmentTop = window.getY() + 26.0f;
        // The segments start 26 px below the window top and stop 14 px above its bottom, giving a
        // pitch of (467 - 14 - 41) / 12, about 34.3 px.
        const auto segmentPitch = (window.getBottom() - 14.0f - segmentTop) / 12.0f;
        const juce::Rectangle<float> column { window.getX() + 66.0f, segmentTop, window.getWidth() - 80.0f, segmentPitch * 12.0f };

        for (int segment = 0; segment < 12; ++segment)
        {
            // Segment 0 is the bottom one; segment i takes the i + 1th pitch counted up from the
            // column bottom.
            const auto y = column.getBottom() - segmentPitch * (float) (segment + 1);
            // Each lens is 3 px short of its slot at top and bottom, which leaves 6 px between
            // neighbouring lamps.
            const juce::Rectangle<float> lens { column.getX(), y + 3.0f, column.getWidth(), segmentPitch - 6.0f };
            // Frame n lights segments 0..n-1, so frame 0 lights none and frame 12 lights all
            // twelve.
            const auto lit = segment < litSegments;
            // Only the top segment (0 dB) is red; the rest are amber.
            const auto colour = segment == 11 ? palette::lampRed : palette::amber;
            const auto dim = segment == 11 ? palette::lampRedDim : palette::amberDim;
            drawLamp (g, lens, 3.0f, colour, dim, lit);
        }

        g.setColour (palette::amber.withAlpha (0.85f));
        const auto font = boldFont (24.0f);

        // Three segments make ten decibels, so 0, -10, -20 and -30 fall on segments 11, 8, 5 and
        // 2.
        for (const auto& [label, segment] : { std::pair<const char*, int> { "0", 11 }, { "-10", 8 }, { "-20", 5 }, { "-30", 2 } })
        {
            // The label and its tick are centred on their segment.
            const auto y = column.getBottom() - segmentPitch * ((float) segment + 0.5f);
            // Each hyphen becomes U+2212, the typographic minus sign.
            drawSpacedText (g, juce::String (label).replace ("-", juce::String::charToString (0x2212)), font,
                            { window.getX() + 34.0f, y }, 0.0f);
            g.fillRect (window.getX() + 54.0f, y - 1.0f, 6.0f, 2.0f);
        }

        drawSpacedText (g, "dB", boldFont (19.0f), { column.getCentreX(), window.getY() + 13.0f }, 1.0f);
        // -40 has no segment of its own, so it is printed at the bottom of the column, under
        // segment 0.
        drawSpacedText (g, juce::String::charToString (0x2212) + "40", font,
                        { window.getX() + 34.0f, column.getBottom() - 4.0f }, 0.0f);

        // Glass over the scale: a broad sheen from the upper left.
        juce::Path sheen;
        sheen.startNewSubPath (window.getTopLeft());
        sheen.lineTo (window.getRight(), window.getY());
        // A triangle from the top corners down to 45% of the window's left edge, faded towards the
        // centre.
        sheen.lineTo (window.getX(), window.getY() + window.getHeight() * 0.45f);
        sheen.closeSubPath();
        g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.10f), window.getTopLeft(),
                                                 juce::Colours::transparentWhite, window.getCentre(), false));
        g.fillPath (sheen);
    }

    void drawTimeSwitchFrame (juce::Graphics& g, const juce::StringArray& positionNames, int selected)
    {
        const juce::Rectangle<float> plate { 6.0f, 4.0f, 445.0f, 156.0f };
        drawRecess (g, plate, 12.0f, juce::Colour (0xff141517));

        g.setColour (palette::ink);
        drawSpacedText (g, "TIME SWITCH", boldFont (30.0f), { plate.getCentreX(), plate.getY() + 22.0f }, 3.0f);

        for (int position = 0; position < 4; ++position)
        {
            // Each key sits exactly under the panel's invisible button for it.
            const auto buttonCentre = (float) (layout::timeButtonX + position * layout::timeButtonStep + layout::timeButtonSide / 2
                                               - layout::timeSwitch.getX()) / backgroundScale;
            const auto keyCentre = juce::Point<float> { buttonCentre,
                                                        (float) (layout::timeButtonY + layout::timeButtonSide / 2 - layout::timeSwitch.getY()) / backgroundScale + 8.0f };

            // Only the selected position's caption is printed at full strength.
            g.setColour (palette::ink.withAlpha (position == selected ? 1.0f : 0.7f));
            drawSpacedText (g, positionNames[position], boldFont (27.0f), { buttonCentre, plate.getY() + 55.0f }, 0.5f);

            const auto key = juce::Rectangle<float> (56.0f, 56.0f).withCentre (keyCentre);
            drawRaised (g, key, 7.0f, 6.0f, juce::Colour (0xff4b4e52), juce::Colour (0xff1a1b1d));

            // The lamp is the key less 9 px on each side, a 38 px lens lit only in the frame whose
            // index is the position.
            drawLamp (g, key.reduced (9.0f), 4.0f, palette::amber, palette::amberDim, position == selected);
        }
    }

    void drawPowerFrame (juce::Graphics& g, bool on)
    {
        const juce::Point<float> lampCentre { 84.5f, 24.0f };
        const auto lamp = juce::Rectangle<float> (26.0f, 26.0f).withCentre (lampCentre);
        g.setColour (juce::Colour (0xff0c0c0d));
        // A dark ring 4 px wide seats the lamp in the panel.
        g.fillEllipse (lamp.expanded (4.0f));
        drawLamp (g, lamp, 13.0f, palette::lampRed, palette::lampRedDim, on);

        const juce::Rectangle<float> housing { 16.0f, 52.0f, 137.0f, 216.0f };
        drawRaised (g, housing, 14.0f, 10.0f, juce::Colour (0xff3e4044), juce::Colour (0xff0d0d0e));

        const auto well = housing.reduced (10.0f);
        g.setColour (juce::Colour (0xff050505));
        g.fillRoundedRectangle (well, 9.0f);

        // The rocker: the pressed half lies flat in the well, the other half
        // tilts up towards the light and casts a shadow on the pressed half.
        const auto rocker = well.reduced (4.0f);
        auto topHalf = rocker.withHeight (rocker.getHeight() / 2.0f);
        auto bottomHalf = rocker.withTrimmedTop (rocker.getHeight() / 2.0f);
        const auto raisedLit = juce::Colour (0xff3a3c40);
        const auto raisedShaded = juce::Colour (0xff1b1c1e);
        const auto pressedLit = juce::Colour (0xff1a1b1c);
        const auto pressedShaded = juce::Colour (0xff0c0c0d);

        // References to the two half rectangles, so the rest of the drawing need not care which
        // half is which.
        auto& pressed = on ? topHalf : bottomHalf;
        auto& raised = on ? bottomHalf : topHalf;

        g.setGradientFill (juce::ColourGradient (pressedLit, pressed.getTopLeft(), pressedShaded, pressed.getBottomLeft(), false));
        g.fillRoundedRectangle (pressed, 7.0f);
        // Either way, the raised half is lit at its outer edge and shaded at the seam: on, it is
        // the lower half and its gradient is reversed.
        g.setGradientFill (on ? juce::ColourGradient (raisedShaded, raised.getTopLeft(), raisedLit, raised.getBottomLeft(), false)
                              : juce::ColourGradient (raisedLit, raised.getTopLeft(), raisedShaded, raised.getBottomLeft(), false));
        g.fillRoundedRectangle (raised, 7.0f);

        const auto seamY = rocker.getCentreY();
        g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.7f), 0.0f, seamY,
                                                 juce::Colours::transparentBlack, 0.0f, seamY + (on ? -22.0f : 22.0f), false));
        // The shadow is a 22 px band from the seam into the pressed half, fading away from the
        // seam.
        g.fillRect (on ? rocker.withTop (seamY - 22.0f).withBottom (seamY) : rocker.withTop (seamY).withHeight (22.0f));

        g.setColour (juce::Colours::white.withAlpha (0.18f));
        // A highlight 2 px in from the raised half's outer edge.
        g.drawLine (raised.getX() + 8.0f, on ? raised.getBottom() - 2.0f : raised.getY() + 2.0f,
                    raised.getRight() - 8.0f, on ? raised.getBottom() - 2.0f : raised.getY() + 2.0f, 1.5f);

        g.setColour (palette::ink.withAlpha (0.9f));
        // The bar on the top half and the ring on the bottom half stay put whichever half is
        // pressed.
        g.fillRoundedRectangle (juce::Rectangle<float> (6.0f, 34.0f).withCentre (topHalf.getCentre()), 2.0f);
        g.drawEllipse (juce::Rectangle<float> (30.0f, 30.0f).withCentre (bottomHalf.getCentre()), 5.0f);
    }

    void drawToggleFrame (juce::Graphics& g, bool on)
    {
        const juce::Point<float> centre { 52.0f, 66.0f };

        const auto washer = circle (centre, 30.0f);
        dropShadow (g, washer, 6.0f, 0.7f);
        g.setGradientFill (litGradient (washer.getBounds(), palette::metalLight.darker (0.25f), palette::metalDark.darker (0.5f)));
        g.fillPath (washer);
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        g.strokePath (washer, juce::PathStrokeType (1.0f));

        // A hex nut whose six facets each take the light by how much they
        // face the upper left.
        for (int facet = 0; facet < 6; ++facet)
        {
            const auto from = juce::MathConstants<float>::pi / 3.0f * (float) facet;
            const auto to = from + juce::MathConstants<float>::pi / 3.0f;
            // The shading reuses the knob sheen's angles: facet 5 (300..360 degrees, upper left)
            // has a facing of about 0.97, so a mix of about 0.94 towards metalLight, and facet 2
            // has about -0.97, so about 0.06.
            const auto facing = std::cos ((from + to) / 2.0f + juce::MathConstants<float>::pi / 4.0f);
            juce::Path side;
            side.addTriangle (centre, pointOnArc (centre, 23.0f, from), pointOnArc (centre, 23.0f, to));
            g.setColour (palette::metalDark.interpolatedWith (palette::metalLight, 0.5f + 0.45f * facing));
            g.fillPath (side);
        }

        g.setColour (juce::Colours::black.withAlpha (0.45f));
        g.drawEllipse (juce::Rectangle<float> (34.0f, 34.0f).withCentre (centre), 1.0f);

        g.setColour (juce::Colour (0xff0a0a0b));
        g.fillPath (circle (centre, 11.0f));

        // The bat: a tapered chrome lever ending in a rounded tip.
        const auto direction = on ? -1.0f : 1.0f;
        // On points the bat up: the tip centre is at y 22 and reaches y 12. Off puts it at y 110,
        // reaching 120, inside the 132 px frame.
        const auto tipCentre = centre.translated (0.0f, direction * 44.0f);
        juce::Path bat;
        bat.startNewSubPath (centre.x - 7.0f, centre.y);
        bat.lineTo (tipCentre.x - 9.0f, tipCentre.y);
        bat.lineTo (tipCentre.x + 9.0f, tipCentre.y);
        bat.lineTo (centre.x + 7.0f, centre.y);
        bat.closeSubPath();
        bat.addEllipse (tipCentre.x - 10.0f, tipCentre.y - 10.0f, 20.0f, 20.0f);
        bat.addEllipse (centre.x - 8.0f, centre.y - 8.0f, 16.0f, 16.0f);

        dropShadow (g, bat, 5.0f, 0.75f);
        // The gradient runs across the lever from x 42 to 62, pale on the left, and does not
        // change along its length.
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xfff4f6f8), centre.x - 10.0f, 0.0f,
                                                 juce::Colour (0xff5b6066), centre.x + 10.0f, 0.0f, false));
        g.fillPath (bat);
        g.setColour (juce::Colours::white.withAlpha (0.65f));
        g.fillEllipse (tipCentre.x - 6.0f, tipCentre.y - 7.0f, 7.0f, 6.0f);
    }
}

juce::Image drawKnobStrip()
{
    // Dividing by 127 lets frame 0 and frame 127 reach both ends of the travel exactly.
    return stackFrames (157, 158, 128, [] (juce::Graphics& g, int frame)
    {
        drawKnobFrame (g, (float) frame / 127.0f);
    });
}

juce::Image drawMeterStrip()
{
    // The frame index becomes the number of lit segments.
    return stackFrames (169, 482, 13, drawMeterFrame);
}

juce::Image drawTimeSwitchStrip (const juce::StringArray& positionNames)
{
    return stackFrames (457, 220, 4, [&] (juce::Graphics& g, int frame)
    {
        drawTimeSwitchFrame (g, positionNames, frame);
    });
}

juce::Image drawPowerSwitch (bool on)
{
    return drawSupersampled (169, 279, [=] (juce::Graphics& g) { drawPowerFrame (g, on); });
}

juce::Image drawToggleSwitch (bool on)
{
    return drawSupersampled (104, 132, [=] (juce::Graphics& g) { drawToggleFrame (g, on); });
}

} // namespace ostrel::art
