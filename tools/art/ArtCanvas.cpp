/*
 * Shared drawing helpers for the art tools. It loads fonts once from files, renders a callback at
 * double size and shrinks it, and adds shadow and letter-spaced text helpers. drawSupersampled
 * paints into a cleared ARGB buffer through a 2x transform, then passes it to halve, which
 * averages each 2 x 2 block of bytes back to the requested size.
 */
#include "tools/art/ArtCanvas.h"

namespace ostrel::art
{

namespace
{
    // Reads the whole file into memory and builds a typeface from those bytes.
    juce::Typeface::Ptr loadTypeface (const char* path)
    {
        juce::MemoryBlock data;
        juce::File (path).loadFileAsData (data);
        return juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
    }
}

juce::Font regularFont (float height)
{
    // The static is set up on the first call only, so the font file is read once and later calls
    // just resize the shared typeface.
    static const auto face = loadTypeface (KAVREL_FONT_REGULAR);
    return juce::Font (face).withHeight (height);
}

juce::Font boldFont (float height)
{
    static const auto face = loadTypeface (KAVREL_FONT_BOLD);
    return juce::Font (face).withHeight (height);
}

juce::Image drawSupersampled (int width, int height, const std::function<void (juce::Graphics&)>& draw)
{
    // Cleared to transparent, so areas the callback leaves undrawn stay transparent after halving.
    juce::Image large (juce::Image::ARGB, width * 2, height * 2, true, juce::SoftwareImageType());

    {
        // The Graphics lives in its own scope, so it is gone before halve reads the buffer.
        juce::Graphics g (large);
        // The callback draws in the target's own coordinates; a 100 x 40 picture fills the 200 x
        // 80 buffer.
        g.addTransform (juce::AffineTransform::scale (2.0f));
        draw (g);
    }

    return halve (large);
}

juce::Image halve (const juce::Image& source)
{
    // Odd sizes round down: a 7-pixel-wide source gives 3 columns, and its last column is dropped.
    const auto width = source.getWidth() / 2;
    const auto height = source.getHeight() / 2;
    juce::Image result (juce::Image::ARGB, width, height, false, juce::SoftwareImageType());

    const juce::Image::BitmapData in (source, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData out (result, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            // a is the block's top pair and b its bottom pair. Each right-hand pixel is read 4
            // bytes along, so the source must have 4-byte pixels.
            const auto* a = in.getPixelPointer (2 * x, 2 * y);
            const auto* b = in.getPixelPointer (2 * x, 2 * y + 1);
            auto* target = out.getPixelPointer (x, y);

            for (int channel = 0; channel < 4; ++channel)
            {
                const auto sum = a[channel] + a[channel + 4] + b[channel] + b[channel + 4];
                // Adding 2 before dividing rounds to nearest. Bytes 10, 10, 11 and 11 sum to 42,
                // and 44 / 4 gives 11, not a truncated 10.
                target[channel] = (juce::uint8) ((sum + 2) / 4);
            }
        }
    }

    return result;
}

void dropShadow (juce::Graphics& g, const juce::Path& shape, float radius, float opacity)
{
    // The shared offset and the radius are rounded to whole pixels, so every shadow falls the same
    // way.
    juce::DropShadow (juce::Colours::black.withAlpha (opacity), juce::roundToInt (radius),
                      shadowOffset.roundToInt())
        .drawForPath (g, shape);
}

void drawSpacedText (juce::Graphics& g, const juce::String& text, const juce::Font& font,
                     juce::Point<float> centre, float spacing)
{
    juce::GlyphArrangement glyphs;
    // Laid out from the origin, so the spacing and centring below are plain offsets.
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);

    // Glyph i moves right by i times spacing. With spacing 4, the third glyph shifts 8 units.
    for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
        glyphs.moveRangeOfGlyphs (i, 1, spacing * (float) i, 0.0f);

    // Open Sans capitals stand two thirds of the ascent tall; centring on them
    // keeps captions with and without descenders on one line.
    const auto bounds = glyphs.getBoundingBox (0, -1, false);
    const auto capHeight = font.getAscent() * 0.668f;
    // Moves the box centre onto centre.x and puts the baseline half a cap height below centre.y,
    // which leaves the capitals' middle on centre.y.
    glyphs.moveRangeOfGlyphs (0, -1, centre.x - bounds.getCentreX(), centre.y + capHeight / 2.0f);
    glyphs.draw (g);
}

} // namespace ostrel::art
