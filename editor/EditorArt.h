#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ostrel
{

/** The panel's bitmaps, decoded from the PNGs built into the plug-in.

    Decoding them is most of what an editor's first opening costs (the
    background and the knob film strip are over twelve megabytes each once
    decoded), so load() decodes the large ones side by side on two threads,
    each straight into its image (decodePng()). The framework's image cache
    keeps them for every editor of the process while one is open, and for its
    timeout after, so a later editor finds them decoded.

    Message thread, but for decodePng(), which any thread may call.
*/
struct EditorArt
{
    /** Decodes (or takes from the image cache) every bitmap; returns when all are ready. */
    static EditorArt load();

    /** Decodes a PNG into a premultiplied ARGB image, pixel for pixel as the
        framework's own decoder does, but writing each pixel once: that one
        reads the whole picture into a buffer of its own first and then
        clears and fills a second, and on memory fresh from the system every
        first write to a page costs a fault. Returns a null image for data
        that is not a whole PNG.
    */
    static juce::Image decodePng (const void* data, size_t size);

    juce::Image background, knobStrip, meterStrip, timeSwitchFree, timeSwitchSync;
    juce::Image powerOff, powerOn, switchOff, switchOn;
};

} // namespace ostrel
