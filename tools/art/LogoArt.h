#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ostrel::art
{

/** The maker's logo as a shape in the logo's own 722.30582 x 134.12806 box:
    a ring holding a chain of buckets, then the name. */
juce::Path makeLogoShape();

/** The logo as an SVG document drawn in black, which the panel recolours. */
juce::String writeLogoSvg();

/** The about box's logo, 165 x 32, in white on transparent. */
juce::Image drawAboutLogo();

} // namespace ostrel::art
