#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ostrel::art
{

/** The printed front panel, 3836 x 866: brushed anthracite face, the inset
    control groups, every caption, legend and knob scale at the place the panel
    puts its control, the product name and the screws. */
juce::Image drawBackground();

} // namespace ostrel::art
