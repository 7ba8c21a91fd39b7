#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ostrel
{

/** The editor's resize grip: invisible until the pointer is over it, drags
    through the editor's constrainer, and a double-click returns the editor to
    its reset size. Message thread only.
*/
class QX_ResizableCornerComponent : public juce::ResizableCornerComponent
{
public:
    QX_ResizableCornerComponent (juce::Component* componentToResize, juce::ComponentBoundsConstrainer* sizeLimits);

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;

    /** The size a double-click restores. */
    int resetWidth = 400, resetHeight = 300;

private:
    juce::Component::SafePointer<juce::Component> target;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QX_ResizableCornerComponent)
};

} // namespace ostrel
