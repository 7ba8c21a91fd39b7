#include "editor/EditorArt.h"

#include <BinaryData.h>
#include <png.h>

#include <future>

namespace ostrel
{

namespace
{
    /** An embedded picture, from the image cache or decoded into it; the
        cache knows it by its address, as the framework's own loading does.
    */
    juce::Image embeddedImage (const char* data, int size)
    {
        const auto hashCode = (juce::int64) (juce::pointer_sized_int) data;
        auto image = juce::ImageCache::getFromHashCode (hashCode);

        if (image.isNull())
        {
            image = EditorArt::decodePng (data, (size_t) size);
            juce::ImageCache::addImageToCache (image, hashCode);
        }

        return image;
    }
}

juce::Image EditorArt::decodePng (const void* data, size_t size)
{
    png_image png {};
    png.version = PNG_IMAGE_VERSION;

    if (png_image_begin_read_from_memory (&png, data, size) == 0)
        return {};

    // The framework's ARGB pixels, in their byte order in memory.
   #if JUCE_BIG_ENDIAN
    png.format = PNG_FORMAT_ARGB;
   #else
    png.format = PNG_FORMAT_BGRA;
   #endif

    // Not cleared: the decoder writes every pixel.
    juce::Image image (juce::Image::ARGB, (int) png.width, (int) png.height, false);

    {
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);

        // One byte per component, so the row stride in components is the one in bytes.
        if (png_image_finish_read (&png, nullptr, pixels.data, (png_int_32) pixels.lineStride, nullptr) == 0)
        {
            png_image_free (&png);
            return {};
        }

        for (int y = 0; y < pixels.height; ++y)
        {
            auto* line = reinterpret_cast<juce::PixelARGB*> (pixels.getLinePointer (y));

            for (int x = 0; x < pixels.width; ++x)
                line[x].premultiply();
        }
    }

    return image;
}

EditorArt EditorArt::load()
{
    EditorArt art;

    // The film strips on a second thread while this one decodes the
    // background and the small switches: the two halves take about as long.
    auto strips = std::async (std::launch::async, [&art]
    {
        art.knobStrip = embeddedImage (BinaryData::knobStrip_png, BinaryData::knobStrip_pngSize);
        art.meterStrip = embeddedImage (BinaryData::meterStrip_png, BinaryData::meterStrip_pngSize);
    });

    art.background = embeddedImage (BinaryData::background_png, BinaryData::background_pngSize);
    art.timeSwitchFree = embeddedImage (BinaryData::timeSwitchStripFree_png, BinaryData::timeSwitchStripFree_pngSize);
    art.timeSwitchSync = embeddedImage (BinaryData::timeSwitchStripSync_png, BinaryData::timeSwitchStripSync_pngSize);
    art.powerOff = embeddedImage (BinaryData::powerOff_png, BinaryData::powerOff_pngSize);
    art.powerOn = embeddedImage (BinaryData::powerOn_png, BinaryData::powerOn_pngSize);
    art.switchOff = embeddedImage (BinaryData::switchOff_png, BinaryData::switchOff_pngSize);
    art.switchOn = embeddedImage (BinaryData::switchOn_png, BinaryData::switchOn_pngSize);

    strips.wait();
    return art;
}

} // namespace ostrel
