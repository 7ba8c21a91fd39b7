#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ostrel
{

/** A caption under a bottom-row knob: drawn like a plain label, at most two
    lines, with colours and font from the label and its parents.

    Message thread only.
*/
class QX_ResizableLabel : public juce::Label
{
public:
    /** Draws labels; used for painting only and never installed, so colours
        and fonts still come from the label and the panel.
    */
    class QX_ResizableLabelLAF : public juce::LookAndFeel_V2
    {
    public:
        void drawLabel (juce::Graphics&, juce::Label&) override;
    };

    QX_ResizableLabel (const juce::String& name, const juce::String& text);
    ~QX_ResizableLabel() override;

    void paint (juce::Graphics&) override;

private:
    QX_ResizableLabelLAF labelLookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QX_ResizableLabel)
};

} // namespace ostrel
