#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ostrel
{

/** The panel's bitmaps, decoded from the PNGs built into the plug-in.

    Decoding them is most of what an editor's first opening costs (the
    background and the knob film strip are over twelve megabytes each once
    decoded), so load() decodes the large ones side by side on two threads.
    The framework's image cache keeps them for every editor of the process
    while one is open, and for its timeout after, so a later editor finds
    them decoded.

    Message thread.
*/
struct EditorArt
{
    /** Decodes (or takes from the image cache) every bitmap; returns when all are ready. */
    static EditorArt load();

    juce::Image background, knobStrip, meterStrip, timeSwitchFree, timeSwitchSync;
    juce::Image powerOff, powerOn, switchOff, switchOn;
};

} // namespace ostrel
