/*
 * Checks the pictures, logo and typefaces built into the binary against what the editor and the
 * panel layout expect. A table of PNG rows drives three checks: size checks, a byte-for-byte
 * comparison of EditorArt::decodePng with JUCE's decoder, and a check that neighbouring frames
 * differ. frameOf cuts one frame out of a vertical strip. Other tests sample single pixels at
 * points computed from art:: geometry, so they fail if the drawn art and the layout numbers drift
 * apart. The last tests parse the SVG logo and query the embedded typefaces for names, styles and
 * glyphs.
 */
#include "editor/EditorArt.h"
#include "lookandfeel/EmbeddedTypefaces.h"
#include "tools/art/PanelLayout.h"

#include <BinaryData.h>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstring>
#include <set>

namespace ostrel
{

namespace
{
    // One embedded PNG whose frames are stacked top to bottom, so the whole image is width by
    // frameHeight times frames.
    struct PictureRow
    {
        const char* name;
        const char* data;
        int size;
        int width;
        int frameHeight;
        int frames;
    };

    // Pictures of different sizes count as different. Otherwise the pixels are compared one by
    // one, stopping at the first mismatch.
    bool samePixels (const juce::Image& a, const juce::Image& b)
    {
        if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight())
            return false;

        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;

        return true;
    }

    // For example, knobStrip holds 128 frames of 158 px, so the test expects a 157 by 20224 image,
    // and meterStrip expects 169 by 6266.
    const PictureRow pictureRows[] = {
        { "background", BinaryData::background_png, BinaryData::background_pngSize, 3836, 866, 1 },
        { "knobStrip", BinaryData::knobStrip_png, BinaryData::knobStrip_pngSize, 157, 158, 128 },
        { "meterStrip", BinaryData::meterStrip_png, BinaryData::meterStrip_pngSize, 169, 482, 13 },
        { "timeSwitchStripFree", BinaryData::timeSwitchStripFree_png, BinaryData::timeSwitchStripFree_pngSize, 457, 220, 4 },
        { "timeSwitchStripSync", BinaryData::timeSwitchStripSync_png, BinaryData::timeSwitchStripSync_pngSize, 457, 220, 4 },
        { "powerOff", BinaryData::powerOff_png, BinaryData::powerOff_pngSize, 169, 279, 1 },
        { "powerOn", BinaryData::powerOn_png, BinaryData::powerOn_pngSize, 169, 279, 1 },
        { "switchOff", BinaryData::switchOff_png, BinaryData::switchOff_pngSize, 104, 132, 1 },
        { "switchOn", BinaryData::switchOn_png, BinaryData::switchOn_pngSize, 104, 132, 1 },
        { "aboutLogo", BinaryData::aboutLogo_png, BinaryData::aboutLogo_pngSize, 165, 32, 1 },
    };

    // Frame n starts n times frameHeight rows down. For example, knob frame 64 covers rows 10112
    // to 10269.
    juce::Image frameOf (const juce::Image& strip, int frameHeight, int frame)
    {
        return strip.getClippedImage ({ 0, frame * frameHeight, strip.getWidth(), frameHeight });
    }
}

TEST (EmbeddedResources, EveryPictureHasTheSizeAndFramesTheLayoutExpectsAndEveryFrameDiffers)
{

    for (const auto& row : pictureRows)
    {
        SCOPED_TRACE (row.name);
        const auto image = juce::ImageCache::getFromMemory (row.data, row.size);

        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), row.width);
        // The height must be exactly frames times frameHeight, so one extra or missing row fails
        // here.
        EXPECT_EQ (image.getHeight(), row.frameHeight * row.frames);

        // Only neighbouring frames are compared, and pictures with a single frame skip this loop.
        for (int frame = 1; frame < row.frames; ++frame)
            EXPECT_FALSE (samePixels (frameOf (image, row.frameHeight, frame - 1), frameOf (image, row.frameHeight, frame)))
                << "frame " << frame;
    }
}

TEST (EmbeddedResources, TheEditorsDecoderGivesTheFrameworksPixelsAndRefusesBrokenData)
{
    for (const auto& row : pictureRows)
    {
        SCOPED_TRACE (row.name);
        const auto ours = EditorArt::decodePng (row.data, (size_t) row.size);
        const auto framework = juce::ImageFileFormat::loadFrom (row.data, (size_t) row.size);

        ASSERT_TRUE (ours.isValid());
        // Equal bounds and pixel format are needed before raw rows of the two images can be
        // compared byte for byte.
        ASSERT_EQ (ours.getBounds(), framework.getBounds());
        ASSERT_EQ (ours.getFormat(), framework.getFormat());

        const juce::Image::BitmapData a (ours, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData b (framework, juce::Image::BitmapData::readOnly);
        int differingLines = 0;

        // Each row is compared over width times pixelStride bytes, so any padding the line stride
        // adds past the pixels is left out. Rows are counted rather than stopping, so the failure
        // shows how many differ.
        for (int y = 0; y < a.height; ++y)
            differingLines += std::memcmp (a.getLinePointer (y), b.getLinePointer (y), (size_t) (a.width * a.pixelStride)) != 0 ? 1 : 0;

        EXPECT_EQ (differingLines, 0);
    }

    // Not a PNG, nothing at all, and a picture cut off half way.
    const char notAPicture[] = "not a picture";
    // sizeof counts the trailing zero, giving 14 bytes of plain text.
    EXPECT_TRUE (EditorArt::decodePng (notAPicture, sizeof (notAPicture)).isNull());
    EXPECT_TRUE (EditorArt::decodePng (notAPicture, 0).isNull());
    // Half of a real PNG keeps the signature at the front but loses the rest of the data, and must
    // still give a null image.
    EXPECT_TRUE (EditorArt::decodePng (BinaryData::switchOn_png, (size_t) BinaryData::switchOn_pngSize / 2).isNull());
}

TEST (EmbeddedResources, SwitchPicturesShowTheirStates)
{
    const std::pair<juce::Image, juce::Image> pairs[] = {
        { juce::ImageCache::getFromMemory (BinaryData::powerOff_png, BinaryData::powerOff_pngSize),
          juce::ImageCache::getFromMemory (BinaryData::powerOn_png, BinaryData::powerOn_pngSize) },
        { juce::ImageCache::getFromMemory (BinaryData::switchOff_png, BinaryData::switchOff_pngSize),
          juce::ImageCache::getFromMemory (BinaryData::switchOn_png, BinaryData::switchOn_pngSize) },
    };

    for (const auto& [off, on] : pairs)
    {
        // Each pair is off then on. Both states must share bounds but differ in at least one
        // pixel.
        EXPECT_EQ (off.getBounds(), on.getBounds());
        EXPECT_FALSE (samePixels (off, on));
    }
}

TEST (EmbeddedResources, TheKnobPointerSweepsTheArcThePanelPrints)
{
    const auto strip = juce::ImageCache::getFromMemory (BinaryData::knobStrip_png, BinaryData::knobStrip_pngSize);
    // The centre of a 157 by 158 frame, at half of each side.
    const juce::Point<float> centre { 78.5f, 79.0f };

    // Both ends and three points between are sampled. Divided by 127 they give 0, about 0.252,
    // 0.504, 0.748 and 1, which knobAngle turns into an angle on the arc.
    for (const auto frame : { 0, 32, 64, 95, 127 })
    {
        SCOPED_TRACE (frame);
        const auto image = frameOf (strip, 158, frame);
        const auto angle = art::knobAngle ((float) frame / 127.0f);
        const auto onPointer = art::pointOnArc (centre, 32.0f, angle).roundToInt();
        // Adding pi gives the point 32 px away on the far side of the centre. That point must be
        // dark, so a strip lit all the way round fails.
        const auto opposite = art::pointOnArc (centre, 32.0f, angle + juce::MathConstants<float>::pi).roundToInt();

        EXPECT_GT (image.getPixelAt (onPointer.x, onPointer.y).getBrightness(), 0.8f);
        EXPECT_LT (image.getPixelAt (opposite.x, opposite.y).getBrightness(), 0.25f);
    }
}

TEST (EmbeddedResources, EachTimeSwitchFrameLightsTheKeyUnderItsOwnButton)
{
    const juce::Image strips[] = {
        juce::ImageCache::getFromMemory (BinaryData::timeSwitchStripFree_png, BinaryData::timeSwitchStripFree_pngSize),
        juce::ImageCache::getFromMemory (BinaryData::timeSwitchStripSync_png, BinaryData::timeSwitchStripSync_pngSize),
    };

    // The panel's invisible buttons, in the display's own pixels.
    const auto buttonCentre = [] (int position)
    {
        namespace layout = art::layout;
        // The button centre in design units: the first button's left edge, plus position steps,
        // plus half a side. For example, position 2 adds two timeButtonStep.
        const juce::Point<int> designUnits { layout::timeButtonX + position * layout::timeButtonStep + layout::timeButtonSide / 2,
                                             layout::timeButtonY + layout::timeButtonSide / 2 };
        // Subtracting the time switch's top-left corner and dividing by backgroundScale moves the
        // point into the strip's own pixels, rounded to the nearest one.
        return ((designUnits - layout::timeSwitch.getPosition()).toFloat() / art::backgroundScale).roundToInt();
    };

    for (const auto& strip : strips)
    {
        for (int frame = 0; frame < 4; ++frame)
        {
            for (int position = 0; position < 4; ++position)
            {
                SCOPED_TRACE (juce::String (frame) + " " + juce::String (position));
                const auto pixel = frameOf (strip, 220, frame).getPixelAt (buttonCentre (position).x, buttonCentre (position).y);
                const auto lit = pixel.getRed() > 200 && pixel.getBlue() < 160;

                // Frame n must light only button n. Frame 2, for example, lights position 2 and
                // leaves positions 0, 1 and 3 unlit, in both strips.
                EXPECT_EQ (lit, position == frame);
            }
        }
    }
}

TEST (EmbeddedResources, TheLogoIsABlackVectorDrawingInItsViewBox)
{
    const auto xml = juce::parseXML (juce::String::fromUTF8 (BinaryData::logo_svg, BinaryData::logo_svgSize));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("viewBox"), "0 0 722.30582 134.12806");

    auto logo = juce::Drawable::createFromSVG (*xml);
    ASSERT_NE (logo, nullptr);
    EXPECT_FALSE (logo->getDrawableBounds().isEmpty());

    // The panel recolours the logo by replacing its black: once that is done,
    // no black ink may remain and the new colour must show.
    EXPECT_TRUE (logo->replaceColour (juce::Colours::black, juce::Colours::red));
    // A transparent 361 by 67 image, about half the view box in each direction. Centred placement
    // keeps the drawing's proportions.
    juce::Image image (juce::Image::ARGB, 361, 67, true);
    {
        // The Graphics lives in its own block, so drawing ends before the loop reads pixels back.
        juce::Graphics g (image);
        logo->drawWithin (g, image.getBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
    }

    auto redPixels = 0;
    auto otherInk = 0;

    for (int y = 0; y < image.getHeight(); ++y)
    {
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto pixel = image.getPixelAt (x, y);

            // Only fully opaque pixels are counted. Anti-aliased edge pixels have partial alpha
            // and blended colours, so they fall in neither count.
            if (pixel.getAlpha() == 255)
                (pixel == juce::Colours::red ? redPixels : otherInk)++;
        }
    }

    // 2000 of the 24187 pixels must be solid red, which shows the logo drew at a visible size.
    EXPECT_GT (redPixels, 2000);
    EXPECT_EQ (otherInk, 0);
}

TEST (EmbeddedTypefaces, TextFacesAreOneFamilyInRegularAndBold)
{
    ASSERT_NE (regularTypeface(), nullptr);
    ASSERT_NE (boldTypeface(), nullptr);
    EXPECT_EQ (regularTypeface()->getName(), "Open Sans");
    EXPECT_EQ (boldTypeface()->getName(), "Open Sans");
    EXPECT_EQ (regularTypeface()->getStyle(), "Regular");
    EXPECT_EQ (boldTypeface()->getStyle(), "Bold");
    // Both calls must return the same object, compared by address.
    EXPECT_EQ (regularTypeface().get(), regularTypeface().get()) << "one shared face, made once";
}

TEST (EmbeddedTypefaces, TheIconFaceHasEveryGlyphThePanelUses)
{
    const auto face = iconTypeface();
    ASSERT_NE (face, nullptr);
    EXPECT_EQ (face->getName(), "FontAwesome");

    // Previous, next, save, delete, randomise, reset and the news bell.
    const juce::juce_wchar icons[] = { 0xf0d9, 0xf0da, 0xf0c7, 0xf00d, 0xf074, 0xf01e, 0xf0a2 };
    std::set<int> glyphs;

    for (const auto icon : icons)
    {
        // The code point is shown in hex, so a failing icon can be told apart from the others.
        SCOPED_TRACE (juce::String::toHexString ((int) icon).toStdString());
        juce::Array<int> glyphNumbers;
        juce::Array<float> offsets;
        face->getGlyphPositions (juce::String::charToString (icon), glyphNumbers, offsets);

        // getGlyphPositions gives one glyph number per character here, and glyph 0 stands for a
        // character the face lacks.
        ASSERT_EQ (glyphNumbers.size(), 1);
        EXPECT_GT (glyphNumbers[0], 0) << "not the missing-glyph box";

        juce::Path outline;
        EXPECT_TRUE (face->getOutlineForGlyph (glyphNumbers[0], outline));
        // Outline bounds are in the typeface's units, normalised to a font height of 1. Each icon
        // must span more than 0.3 of that in both directions.
        EXPECT_GT (outline.getBounds().getWidth(), 0.3f);
        EXPECT_GT (outline.getBounds().getHeight(), 0.3f);
        glyphs.insert (glyphNumbers[0]);
    }

    // The set drops duplicates, so if two code points share one glyph the size falls below seven.
    EXPECT_EQ (glyphs.size(), std::size (icons)) << "every icon is a glyph of its own";
}

} // namespace ostrel
