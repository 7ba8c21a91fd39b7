#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ostrel
{

/** A picture holding the frames of a control stacked vertically, one frame per
    position, as the knobs and displays of the panel use them.

    Plain value type; message thread (images are drawn there).
*/
class FilmStrip
{
public:
    /** Takes the strip and how many frames it holds; a frame is the strip's
        width by its height / numFrames (integer division, so rows left over
        at the bottom are never shown). A null image gives 0 x 0 frames.
    */
    FilmStrip (const juce::Image& strip, int numFrames);

    /** The frame shown at a proportion 0..1 of the control's travel:
        (numFrames - 1) x proportion, truncated, so only the very end of the
        travel reaches the last frame.
    */
    int getFrameIndex (double proportion) const noexcept;

    /** Draws one frame scaled into an area. */
    void drawFrame (juce::Graphics& g, int frameIndex, juce::Rectangle<int> area) const;

    int getNumFrames() const noexcept     { return numFrames; }
    int getFrameWidth() const noexcept    { return frameWidth; }
    int getFrameHeight() const noexcept   { return frameHeight; }

private:
    juce::Image image;
    int numFrames, frameWidth, frameHeight;
};

} // namespace ostrel
