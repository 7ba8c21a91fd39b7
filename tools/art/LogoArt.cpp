/*
 * Builds the logo as one JUCE Path and turns it into the two forms the panel uses: an SVG document
 * and a small white image. The path uses even-odd filling, so the inner circle cuts a ring out of
 * the outer one. The SVG writer walks the path's elements, writes them as path data, and sets
 * fill-rule to evenodd to match.
 */
#include "tools/art/LogoArt.h"

#include "tools/art/ArtCanvas.h"

namespace ostrel::art
{

namespace
{
    const juce::Rectangle<float> logoBox { 0.0f, 0.0f, 722.30582f, 134.12806f };

    juce::String number (float value)
    {
        // Three decimals, then trailing zeros and a bare dot go: 12.500 becomes "12.5" and 3.000
        // becomes "3". The dot stops the trim, so 10.000 keeps its zero.
        return juce::String (value, 3).trimCharactersAtEnd ("0").trimCharactersAtEnd (".");
    }

    juce::String point (float x, float y)
    {
        return number (x) + " " + number (y);
    }
}

juce::Path makeLogoShape()
{
    juce::Path shape;
    // The ring's centre sits half the box height in from the left, at (67.06, 67.06).
    const auto centre = logoBox.getCentre().withX (logoBox.getHeight() / 2.0f);
    const auto outer = logoBox.getHeight() / 2.0f - 1.0f;

    shape.addEllipse (juce::Rectangle<float> (2.0f * outer, 2.0f * outer).withCentre (centre));
    // The inner ellipse is 24 units smaller in diameter, making the ring 12 units thick.
    shape.addEllipse (juce::Rectangle<float> (2.0f * outer - 24.0f, 2.0f * outer - 24.0f).withCentre (centre));
    shape.setUsingNonZeroWinding (false);

    // Five buckets passing the signal along, largest in the middle.
    const float sizes[] = { 10.0f, 15.0f, 20.0f, 15.0f, 10.0f };

    for (int bucket = 0; bucket < 5; ++bucket)
    {
        // The buckets are 22 units apart, with the middle one (index 2) on the ring's centre.
        const auto x = centre.x + (float) (bucket - 2) * 22.0f;
        shape.addRoundedRectangle (juce::Rectangle<float> (sizes[bucket], sizes[bucket] * 2.2f).withCentre ({ x, centre.y }), 3.0f);
    }

    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (boldFont (100.0f), "OSTREL", 0.0f, 0.0f);

    for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
        glyphs.moveRangeOfGlyphs (i, 1, 14.0f * (float) i, 0.0f);

    juce::Path name;
    glyphs.createPath (name);
    // The text starts 34 units right of the ring and keeps 22 units clear of the top and bottom of
    // the box.
    const auto textArea = logoBox.withTrimmedLeft (logoBox.getHeight() + 34.0f).reduced (0.0f, 22.0f);
    // Scaled to fit without distortion and set against the text area's left edge.
    name.applyTransform (name.getTransformToScaleToFit (textArea, true, juce::Justification::centredLeft));
    shape.addPath (name);

    return shape;
}

juce::String writeLogoSvg()
{
    juce::String data;
    const auto shape = makeLogoShape();

    for (juce::Path::Iterator it (shape); it.next();)
    {
        switch (it.elementType)
        {
            case juce::Path::Iterator::startNewSubPath: data << "M" << point (it.x1, it.y1); break;
            case juce::Path::Iterator::lineTo:          data << "L" << point (it.x1, it.y1); break;
            case juce::Path::Iterator::quadraticTo:     data << "Q" << point (it.x1, it.y1) << " " << point (it.x2, it.y2); break;
            case juce::Path::Iterator::cubicTo:         data << "C" << point (it.x1, it.y1) << " " << point (it.x2, it.y2) << " " << point (it.x3, it.y3); break;
            case juce::Path::Iterator::closePath:       data << "Z"; break;
            default: break;
        }
    }

    // The width, height and viewBox repeat logoBox's size, so the path data needs no scaling.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"722.30582\" height=\"134.12806\" viewBox=\"0 0 722.30582 134.12806\">\n"
           "  <path fill=\"#000000\" fill-rule=\"evenodd\" d=\""
           + data + "\"/>\n</svg>\n";
}

juce::Image drawAboutLogo()
{
    return drawSupersampled (165, 32, [] (juce::Graphics& g)
    {
        auto shape = makeLogoShape();
        // Fitted into 163 x 30 at (1, 1), leaving a one-pixel margin inside the 165 x 32 image.
        shape.applyTransform (shape.getTransformToScaleToFit ({ 1.0f, 1.0f, 163.0f, 30.0f }, true));
        g.setColour (juce::Colours::white);
        g.fillPath (shape);
    });
}

} // namespace ostrel::art
