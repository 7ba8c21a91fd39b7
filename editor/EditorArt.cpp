#include "editor/EditorArt.h"

#include <BinaryData.h>

#include <future>

namespace ostrel
{

namespace
{
    juce::Image embeddedImage (const char* data, int size)
    {
        return juce::ImageCache::getFromMemory (data, size);
    }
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
