#pragma once

#include "controls/FilmStrip.h"

namespace ostrel
{

/** A display that shows the frame of a strip matching its value (the output
    meter, the time-switch display). Only the panel sets the value: clicks,
    drags and the wheel do nothing.

    Message thread only.
*/
class QX_Animation : public juce::Slider,
                     public juce::KeyListener
{
public:
    QX_Animation (const juce::Image& filmStrip, int numFrames);
    ~QX_Animation() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;

    /** Returns false for every key. */
    bool keyPressed (const juce::KeyPress&, juce::Component*) override;
    using juce::Slider::keyPressed;

    /** The frame shown for the current value. */
    int getCurrentFrame();

    const FilmStrip& getFilmStrip() const noexcept   { return filmStrip; }

private:
    const FilmStrip filmStrip;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QX_Animation)
};

} // namespace ostrel
