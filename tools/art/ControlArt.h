#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ostrel::art
{

/** The film strip of every rotary knob: 128 frames of 157 x 158 stacked
    vertically, the pointer sweeping the printed scale's arc. */
juce::Image drawKnobStrip();

/** The output meter: 13 frames of 169 x 482, from nothing lit (-40 dB and
    below) to all twelve amber segments lit (0 dB). */
juce::Image drawMeterStrip();

/** The time switch: 4 frames of 457 x 220, one lit key per position, printed
    with the four position names given. */
juce::Image drawTimeSwitchStrip (const juce::StringArray& positionNames);

/** The power rocker, 169 x 279, its red lamp lit when on. */
juce::Image drawPowerSwitch (bool on);

/** The metal bat toggle, 104 x 132, its lever up when on. */
juce::Image drawToggleSwitch (bool on);

} // namespace ostrel::art
