/*
 * Turns a slider into a read-only frame display. The value is mapped to a proportion of the
 * slider's range, the film strip picks the matching frame, and paint draws it. The mouse overrides
 * are empty, so the slider's own click, drag and wheel handling never runs.
 */
#include "controls/QX_Animation.h"

namespace ostrel
{

QX_Animation::QX_Animation (const juce::Image& strip, int numFrames)
    : filmStrip (strip, numFrames)
{
    addKeyListener (this);
    setWantsKeyboardFocus (true);
}

QX_Animation::~QX_Animation()
{
    removeKeyListener (this);
}

// A display is read-only: the pointer never moves it.
void QX_Animation::mouseEnter (const juce::MouseEvent&) {}
void QX_Animation::mouseDown (const juce::MouseEvent&) {}
void QX_Animation::mouseDrag (const juce::MouseEvent&) {}
void QX_Animation::mouseUp (const juce::MouseEvent&) {}
void QX_Animation::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) {}

void QX_Animation::paint (juce::Graphics& g)
{
    filmStrip.drawFrame (g, getCurrentFrame(), getLocalBounds());
}

int QX_Animation::getCurrentFrame()
{
    return filmStrip.getFrameIndex (valueToProportionOfLength (getValue()));
}

// Never consumes a key, so every key passes on to the other handlers.
bool QX_Animation::keyPressed (const juce::KeyPress&, juce::Component*)
{
    return false;
}

} // namespace ostrel
