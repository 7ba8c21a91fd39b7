#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ostrel
{

/** A picture drawn from the component's origin at a uniform scale (the panel
    background). It takes no clicks and no keys. Message thread only.
*/
class QX_ScaledImage : public juce::Component,
                       public juce::KeyListener
{
public:
    QX_ScaledImage();
    ~QX_ScaledImage() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    /** Returns false for every key. */
    bool keyPressed (const juce::KeyPress&, juce::Component*) override;
    using juce::Component::keyPressed;

    /** The picture, set by the panel. */
    juce::Image image;

    /** Design units per image pixel, set by the panel. */
    float scale = 1.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QX_ScaledImage)
};

} // namespace ostrel
