/*
 * Draws a non-interactive background picture: paint draws the image uniformly scaled from the
 * origin, the mouse handlers swallow events, and the key listener declines every key.
 */
#include "controls/QX_ScaledImage.h"

namespace ostrel
{

QX_ScaledImage::QX_ScaledImage()
{
    addKeyListener (this);
}

QX_ScaledImage::~QX_ScaledImage()
{
    removeKeyListener (this);
}

// The background is scenery: clicks on it go nowhere.
void QX_ScaledImage::mouseDown (const juce::MouseEvent&) {}
void QX_ScaledImage::mouseDrag (const juce::MouseEvent&) {}
void QX_ScaledImage::mouseUp (const juce::MouseEvent&) {}

void QX_ScaledImage::paint (juce::Graphics& g)
{
    // An unset image paints nothing.
    if (image.isValid())
        g.drawImageTransformed (image, juce::AffineTransform::scale (scale, scale));
}

bool QX_ScaledImage::keyPressed (const juce::KeyPress&, juce::Component*)
{
    return false;
}

} // namespace ostrel
