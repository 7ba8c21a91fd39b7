#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

namespace ostrel::art
{

/** The one palette every picture is drawn from, built on the panel colours. */
namespace palette
{
    inline const juce::Colour ink { 0xffe1dfde };          // the panel's light ink
    inline const juce::Colour faceLight { 0xff303235 };    // anthracite, darkened towards the rim by the vignette
    inline const juce::Colour header { 0xff1a1b1d };       // the strip behind logo and preset bar
    inline const juce::Colour recess { 0xff202123 };       // the inset panels of the control groups
    inline const juce::Colour base { 0xff171819 };         // the panel's dark fill below the face
    inline const juce::Colour amber { 0xffffb238 };        // backlit meter and time-switch lamps
    inline const juce::Colour amberDim { 0xff3b2a14 };
    inline const juce::Colour lampRed { 0xffff3a2a };
    inline const juce::Colour lampRedDim { 0xff3d1210 };
    inline const juce::Colour metalLight { 0xffdfe2e5 };
    inline const juce::Colour metalDark { 0xff50545a };
    inline const juce::Colour knobBlack { 0xff0e0f10 };
}

/** The editor's regular and bold faces, read from the same font files the
    build embeds, so the art prints in the type the editor uses. */
juce::Font regularFont (float height);
juce::Font boldFont (float height);

/** Every shadow falls this way, from the one light above and to the left. */
inline const juce::Point<float> shadowOffset { 3.0f, 5.0f };

/** Draws a picture at twice its size and averages each 2 x 2 block down, which
    gives edges and text an even antialiasing; message thread. */
juce::Image drawSupersampled (int width, int height, const std::function<void (juce::Graphics&)>& draw);

/** Halves an ARGB image by averaging 2 x 2 blocks of premultiplied pixels. */
juce::Image halve (const juce::Image& source);

/** A soft shadow of a shape, cast away from the light. */
void dropShadow (juce::Graphics& g, const juce::Path& shape, float radius, float opacity);

/** Text with its letters spaced apart, as silkscreen captions are printed,
    centred on a point. */
void drawSpacedText (juce::Graphics& g, const juce::String& text, const juce::Font& font,
                     juce::Point<float> centre, float spacing);

} // namespace ostrel::art
