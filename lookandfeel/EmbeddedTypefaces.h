#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ostrel
{

/** The regular text face compiled into the plug-in (labels, combo boxes, panel
    text). Made on first use and shared until the module unloads; any thread. */
juce::Typeface::Ptr regularTypeface();

/** The bold text face compiled into the plug-in (captions, value bubbles, colour
    knobs). Made on first use and shared until the module unloads; any thread. */
juce::Typeface::Ptr boldTypeface();

/** The icon face "FontAwesome" compiled into the plug-in, for the arrow, save,
    close, shuffle, reset and bell glyphs of the preset bar and the news icon.
    Made on first use and shared until the module unloads; any thread. */
juce::Typeface::Ptr iconTypeface();

/** The regular face at the given height; any thread. */
juce::Font regularFont (float height);

/** The bold face at the given height; any thread. */
juce::Font boldFont (float height);

} // namespace ostrel
