#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cmath>

namespace ostrel::art
{

/** Design units per background pixel: the panel shows the background and most
    film strips at this scale. */
constexpr float backgroundScale = 0.58958334f;

/** The pointer of every knob sweeps from seven to five o'clock, clockwise,
    angles in radians from twelve o'clock. The printed scales use the same arc. */
constexpr float knobStartAngle = -2.6179939f;
constexpr float knobEndAngle = 2.6179939f;

/** The angle of a knob at a position 0..1 of its travel. */
inline float knobAngle (float position)
{
    return knobStartAngle + position * (knobEndAngle - knobStartAngle);
}

/** The point at a distance and knob angle from a centre. */
inline juce::Point<float> pointOnArc (juce::Point<float> centre, float radius, float angle)
{
    return { centre.x + radius * std::sin (angle), centre.y - radius * std::cos (angle) };
}

/** Where the panel puts each control, in design units of the 2261 x 590
    panel; the background prints its captions around these places. */
namespace layout
{
    inline const juce::Rectangle<int> meter { 187, 169, 99, 284 };
    inline const juce::Rectangle<int> timeSwitch { 998, 356, 269, 129 };
    inline const juce::Rectangle<int> delayKnob { 993, 214, 92, 93 };
    inline const juce::Rectangle<int> regenKnob { 1178, 214, 92, 93 };
    inline const juce::Rectangle<int> volumeKnob { 530, 371, 92, 93 };
    inline const juce::Rectangle<int> toneKnob { 743, 145, 92, 93 };
    inline const juce::Rectangle<int> returnKnob { 530, 145, 92, 93 };
    inline const juce::Rectangle<int> sweepKnob { 1646, 225, 81, 81 };
    inline const juce::Rectangle<int> depthKnob { 1646, 386, 81, 81 };
    inline const juce::Rectangle<int> powerSwitch { 1899, 323, 99, 164 };
    inline const juce::Rectangle<int> fxModeSwitch { 1437, 381, 61, 77 };
    inline const juce::Rectangle<int> syncSwitch { 1437, 225, 61, 77 };
    inline const juce::Rectangle<int> mixModeSwitch { 754, 377, 61, 77 };

    /** The four invisible time-switch buttons: x of the first, step, y, side. */
    constexpr int timeButtonX = 1022, timeButtonStep = 62, timeButtonY = 395, timeButtonSide = 40;

    /** The logo at the top left, 0.24 of the drawing's own size. */
    inline const juce::Rectangle<int> logo { 24, 24, 173, 32 };
}

/** A rectangle of design units in background pixels. */
inline juce::Rectangle<float> toBackground (juce::Rectangle<int> designUnits)
{
    return designUnits.toFloat() / backgroundScale;
}

} // namespace ostrel::art
