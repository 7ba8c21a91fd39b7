/*
 * Draws a control from a vertical strip of frames: the constructor derives the frame size,
 * getFrameIndex maps a proportion of travel to a frame, and drawFrame copies that frame's rows
 * into an area.
 */
#include "controls/FilmStrip.h"

namespace ostrel
{

FilmStrip::FilmStrip (const juce::Image& strip, int frames)
    : image (strip),
      numFrames (juce::jmax (1, frames)),
      frameWidth (strip.isValid() ? strip.getWidth() : 0),
      frameHeight (strip.isValid() ? strip.getHeight() / numFrames : 0)
{
}

int FilmStrip::getFrameIndex (double proportion) const noexcept
{
    const auto clamped = juce::jlimit (0.0f, 1.0f, (float) proportion);
    // With 128 frames, a proportion of 0.5 gives 127 x 0.5 = 63.5, truncated to frame 63.
    return (int) ((float) (numFrames - 1) * clamped);
}

void FilmStrip::drawFrame (juce::Graphics& g, int frameIndex, juce::Rectangle<int> area) const
{
    if (frameWidth <= 0 || frameHeight <= 0)
        return;

    // Frame n starts at row n x frameHeight of the strip and is scaled to fill the whole area.
    g.drawImage (image, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                 0, frameIndex * frameHeight, frameWidth, frameHeight);
}

} // namespace ostrel
