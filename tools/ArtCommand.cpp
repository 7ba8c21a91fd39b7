// kavrel-art: draws every picture the editor embeds, checks the committed
// pictures against a fresh drawing, and composes a contact sheet of them.

#include "tools/art/ArtCanvas.h"
#include "tools/art/BackgroundArt.h"
#include "tools/art/ControlArt.h"
#include "tools/art/LogoArt.h"
#include "tools/art/PanelLayout.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>
#include <map>
#include <numeric>

namespace ostrel::tools
{

namespace
{
    // Printed when the arguments match no command. main then exits with 2, not the 1 of a failed
    // write or check.
    const char* usage =
        "usage: kavrel-art draw FOLDER     draw every picture into FOLDER (resources/art regenerates the committed art)\n"
        "       kavrel-art check FOLDER    exit 1 unless the pictures in FOLDER are exactly what draw makes\n"
        "       kavrel-art sheet FOLDER FILE.png\n"
        "                                  compose a contact sheet of the pictures in FOLDER\n";

    /** Every picture by its file name. */
    std::map<juce::String, juce::Image> drawPictures()
    {
        // A std::map keeps the pictures sorted by file name. draw and check walk the same set in
        // the same order.
        return {
            { "background.png", art::drawBackground() },
            { "knobStrip.png", art::drawKnobStrip() },
            { "meterStrip.png", art::drawMeterStrip() },
            { "timeSwitchStripFree.png", art::drawTimeSwitchStrip ({ "50 ms", "100 ms", "200 ms", "400 ms" }) },
            { "timeSwitchStripSync.png", art::drawTimeSwitchStrip ({ "0.5x", "1x", "2x", "4x" }) },
            { "powerOff.png", art::drawPowerSwitch (false) },
            { "powerOn.png", art::drawPowerSwitch (true) },
            { "switchOff.png", art::drawToggleSwitch (false) },
            { "switchOn.png", art::drawToggleSwitch (true) },
            { "aboutLogo.png", art::drawAboutLogo() },
        };
    }

    // The logo is SVG text, kept out of the image map and handled separately by draw, check and
    // the mock-up.
    const char* logoFileName = "logo.svg";

    bool writePng (const juce::Image& image, const juce::File& file)
    {
        // Removed first because juce::FileOutputStream writes after the existing content of a
        // file. Without this, a rewrite would grow the old file.
        file.deleteFile();
        juce::FileOutputStream stream (file);
        // False when the file cannot be opened or the image cannot be encoded.
        return stream.openedOk() && juce::PNGImageFormat().writeImageToStream (image, stream);
    }

    int draw (const juce::File& folder)
    {
        // The result is not checked. If the folder cannot be made, the first write fails and
        // reports it.
        folder.createDirectory();

        // Stops at the first picture that cannot be written and returns 1.
        for (const auto& [name, image] : drawPictures())
        {
            if (! writePng (image, folder.getChildFile (name)))
            {
                std::cerr << "cannot write " << folder.getChildFile (name).getFullPathName() << "\n";
                return 1;
            }
        }

        // Written as plain text with no byte-order mark and "\n" line ends, so check can compare
        // it as an exact string.
        return folder.getChildFile (logoFileName).replaceWithText (art::writeLogoSvg(), false, false, "\n") ? 0 : 1;
    }

    /** A picture as it reads back from its PNG file: translucent pixels are
        stored unpremultiplied, so they round slightly on the way. */
    juce::Image asStored (const juce::Image& image)
    {
        // Encoded and decoded in memory, so the fresh drawing goes through the same rounding as
        // the committed file.
        juce::MemoryOutputStream stream;
        juce::PNGImageFormat().writeImageToStream (image, stream);
        return juce::ImageFileFormat::loadFrom (stream.getData(), stream.getDataSize());
    }

    bool samePixels (const juce::Image& a, const juce::Image& b)
    {
        // A missing or unreadable file loads as an invalid image with empty bounds, so it fails
        // here.
        if (a.getBounds() != b.getBounds())
            return false;

        // Both images are converted to ARGB, so the pixel layout matches before the bytes are
        // compared.
        const auto first = a.convertedToFormat (juce::Image::ARGB);
        const auto second = b.convertedToFormat (juce::Image::ARGB);
        const juce::Image::BitmapData pixelsA (first, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData pixelsB (second, juce::Image::BitmapData::readOnly);

        // Compares width times pixel stride bytes per row, row by row. Any padding beyond that in
        // a line is never compared.
        for (int y = 0; y < a.getHeight(); ++y)
            if (std::memcmp (pixelsA.getLinePointer (y), pixelsB.getLinePointer (y), (size_t) (a.getWidth() * pixelsA.pixelStride)) != 0)
                return false;

        return true;
    }

    int check (const juce::File& folder)
    {
        auto differences = 0;

        // Every picture is checked, not just the first one that differs, so all the differences
        // get reported.
        for (const auto& [name, image] : drawPictures())
        {
            if (! samePixels (juce::ImageFileFormat::loadFrom (folder.getChildFile (name)), asStored (image)))
            {
                std::cerr << name << " differs from what the generator draws\n";
                ++differences;
            }
        }

        // The logo is compared as text against what draw would write.
        if (folder.getChildFile (logoFileName).loadFileAsString() != art::writeLogoSvg())
        {
            std::cerr << logoFileName << " differs from what the generator draws\n";
            ++differences;
        }

        if (differences > 0)
            std::cerr << "regenerate with: kavrel-art draw " << folder.getFullPathName() << "\n";

        // 0 only when every picture and the logo match, 1 otherwise.
        return differences == 0 ? 0 : 1;
    }

    //==============================================================================
    /** The pictures a contact sheet shows, read from one folder. */
    struct Pictures
    {
        explicit Pictures (const juce::File& source) : folder (source) {}

        juce::Image operator[] (const char* name) const
        {
            // Loads the file from disk on every lookup, with no cache.
            return juce::ImageFileFormat::loadFrom (folder.getChildFile (name));
        }

        juce::File folder;
    };

    juce::Image frameOf (const juce::Image& strip, int frameHeight, int frame)
    {
        // Frames are stacked top to bottom in the strip. For example, knob frame 64 at height 158
        // starts at y = 64 × 158 = 10112.
        return strip.getClippedImage ({ 0, frame * frameHeight, strip.getWidth(), frameHeight });
    }

    /** The panel as the editor will show it at the given width, put together
        from the pictures at the places the panel gives its controls,
        with every control at its default setting. */
    void drawPanelMockUp (juce::Graphics& g, const Pictures& pictures, juce::Rectangle<float> area)
    {
        // Restores the clip and transform when the function returns, so the caller's later drawing
        // is not scaled.
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (area.toNearestInt());
        // Draws the rest in panel units scaled to the area's width. For the 1330-wide area, the
        // scale is 1330 / 2261, about 0.588.
        g.addTransform (juce::AffineTransform::scale (area.getWidth() / 2261.0f).translated (area.getPosition()));
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.setColour (art::palette::base);
        g.fillRect (0, 0, 2261, 590);

        const auto background = pictures["background.png"];
        // The background is scaled by art::backgroundScale within the panel units.
        g.drawImageTransformed (background, juce::AffineTransform::scale (art::backgroundScale));

        const auto place = [&] (const juce::Image& image, juce::Rectangle<int> bounds)
        {
            g.drawImage (image, bounds.toFloat(), juce::RectanglePlacement::stretchToFit);
        };

        const auto knobStrip = pictures["knobStrip.png"];
        const std::pair<juce::Rectangle<int>, float> knobs[] = {
            { art::layout::delayKnob, 0.5f }, { art::layout::regenKnob, 0.5f }, { art::layout::toneKnob, 0.5f },
            { art::layout::returnKnob, 0.5f }, { art::layout::volumeKnob, 0.5f },
            { art::layout::sweepKnob, 0.0f }, { art::layout::depthKnob, 0.0f },
        };

        // The frame is the value times 127, rounded. A value of 0.5 gives 63.5, which rounds to
        // frame 64, and 0.0 gives frame 0.
        for (const auto& [bounds, value] : knobs)
            place (frameOf (knobStrip, 158, juce::roundToInt (value * 127.0f)), bounds);

        place (frameOf (pictures["meterStrip.png"], 482, 8), art::layout::meter);
        place (frameOf (pictures["timeSwitchStripFree.png"], 220, 0),
               art::layout::timeSwitch);
        place (pictures["powerOn.png"], art::layout::powerSwitch);

        const auto switchOn = pictures["switchOn.png"];
        const auto switchOff = pictures["switchOff.png"];
        place (switchOn, art::layout::fxModeSwitch);
        place (switchOff, art::layout::syncSwitch);
        place (switchOff, art::layout::mixModeSwitch);

        // Skipped if the SVG file cannot be read or parsed. Black in the logo is recoloured to the
        // palette's ink.
        if (auto logo = juce::Drawable::createFromSVGFile (pictures.folder.getChildFile (logoFileName)))
        {
            logo->replaceColour (juce::Colours::black, art::palette::ink);
            logo->drawWithin (g, art::layout::logo.toFloat(), juce::RectanglePlacement::centred, 1.0f);
        }
    }

    /** Draws a picture scaled to a height, with its name under it, and returns
        the width it took. */
    float drawLabelled (juce::Graphics& g, const juce::Image& image, const juce::String& name, juce::Point<float> topLeft, float height)
    {
        // Scales by height and keeps the aspect ratio. A 100-high image drawn at 50 is drawn half
        // as wide.
        const auto scale = height / (float) image.getHeight();
        const juce::Rectangle<float> area { topLeft.x, topLeft.y, (float) image.getWidth() * scale, height };
        g.drawImage (image, area, juce::RectanglePlacement::stretchToFit);
        g.setColour (art::palette::ink);
        g.setFont (art::regularFont (15.0f));
        // The label can be wider than the picture. The wider of the two is returned, so the next
        // item starts past both.
        const auto labelWidth = juce::jmax (area.getWidth(), g.getCurrentFont().getStringWidthFloat (name));
        g.drawText (name, juce::Rectangle<float> (topLeft.x, area.getBottom() + 4.0f, labelWidth, 18.0f), juce::Justification::centredLeft);
        return labelWidth;
    }

    juce::Image frameRow (const juce::Image& strip, int frameHeight, const std::vector<int>& frames)
    {
        // The last argument clears the image, so the row starts transparent.
        juce::Image row (juce::Image::ARGB, strip.getWidth() * (int) frames.size(), frameHeight, true);
        juce::Graphics g (row);

        // Frame i is placed at x = i times the strip width.
        for (size_t i = 0; i < frames.size(); ++i)
            g.drawImageAt (frameOf (strip, frameHeight, frames[i]), (int) i * strip.getWidth(), 0);

        return row;
    }

    int sheet (const Pictures& pictures, const juce::File& file)
    {
        constexpr int margin = 20;
        // 1330 plus a 20-pixel margin on each side gives a sheet 1370 wide.
        constexpr int sheetWidth = 1330 + 2 * margin;
        juce::Image image (juce::Image::ARGB, sheetWidth, 1110, true);
        juce::Graphics g (image);
        g.fillAll (juce::Colour (0xff0b0b0c));

        const auto caption = [&] (const juce::String& text, float y)
        {
            g.setColour (art::palette::ink);
            g.setFont (art::boldFont (18.0f));
            g.drawText (text, juce::Rectangle<float> ((float) margin, y, 1330.0f, 24.0f), juce::Justification::centredLeft);
        };

        caption ("Kavrel TMX40: the embedded art on the panel at the default editor size, 1330 x 347", 8.0f);
        drawPanelMockUp (g, pictures, { (float) margin, 36.0f, 1330.0f, 347.0f });
        caption ("At the smallest editor size, 886 x 231", 395.0f);
        drawPanelMockUp (g, pictures, { (float) margin, 423.0f, 886.0f, 231.0f });

        caption ("Film strips and switches, every frame at its own proportions", 670.0f);
        const auto knobStrip = pictures["knobStrip.png"];
        const auto meterStrip = pictures["meterStrip.png"];
        const auto freeStrip = pictures["timeSwitchStripFree.png"];
        const auto syncStrip = pictures["timeSwitchStripSync.png"];

        // Each item in the row moves x along by its returned width plus a gap.
        auto x = (float) margin;
        x += drawLabelled (g, frameRow (knobStrip, 158, { 0, 32, 64, 95, 127 }), "knobStrip frames 0, 32, 64, 95, 127", { x, 700.0f }, 100.0f) + 30.0f;
        x += drawLabelled (g, pictures["powerOff.png"], "powerOff", { x, 700.0f }, 160.0f) + 20.0f;
        x += drawLabelled (g, pictures["powerOn.png"], "powerOn", { x, 700.0f }, 160.0f) + 20.0f;
        x += drawLabelled (g, pictures["switchOff.png"], "switchOff", { x, 700.0f }, 100.0f) + 20.0f;
        x += drawLabelled (g, pictures["switchOn.png"], "switchOn", { x, 700.0f }, 100.0f) + 30.0f;

        const auto aboutLogo = pictures["aboutLogo.png"];
        // A backing panel for the about logo, drawn before the logo so it sits behind it.
        g.setColour (juce::Colour (0xff393a3c));
        g.fillRoundedRectangle (x - 8.0f, 692.0f, (float) aboutLogo.getWidth() + 16.0f, 48.0f, 6.0f);
        drawLabelled (g, aboutLogo, "aboutLogo (on the about card)", { x, 700.0f }, 32.0f);

        drawLabelled (g, frameRow (freeStrip, 220, { 0, 1, 2, 3 }), "timeSwitchStripFree, 4 frames", { (float) margin, 900.0f }, 70.0f);
        drawLabelled (g, frameRow (syncStrip, 220, { 0, 1, 2, 3 }), "timeSwitchStripSync, 4 frames", { (float) margin, 1000.0f }, 70.0f);
        // Frame numbers 0 to 12.
        std::vector<int> allMeterFrames (13);
        std::iota (allMeterFrames.begin(), allMeterFrames.end(), 0);
        drawLabelled (g, frameRow (meterStrip, 482, allMeterFrames), "meterStrip, 13 frames", { 620.0f, 900.0f }, 160.0f);

        // Creates the output file's folder first, so a sheet can be written into a new folder.
        file.getParentDirectory().createDirectory();
        return writePng (image, file) ? 0 : 1;
    }
}

} // namespace ostrel::tools

int main (int argc, char** argv)
{
    // Sets up the GUI framework before any image, font or graphics call.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    // Skips the program name, so arguments[0] is the command.
    const juce::StringArray arguments (argv + 1, argc - 1);

    // A relative folder resolves against the current directory.
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (arguments[1]);

    if (arguments.size() == 2 && arguments[0] == "draw")
        return ostrel::tools::draw (folder);

    if (arguments.size() == 2 && arguments[0] == "check")
        return ostrel::tools::check (folder);

    if (arguments.size() == 3 && arguments[0] == "sheet")
        return ostrel::tools::sheet (ostrel::tools::Pictures (folder),
                                     juce::File::getCurrentWorkingDirectory().getChildFile (arguments[2]));

    std::cerr << ostrel::tools::usage;
    return 2;
}
