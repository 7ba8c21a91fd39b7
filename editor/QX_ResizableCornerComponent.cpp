/*
 * Shows the resize grip only while the pointer is over it, and lets a double-click set the target
 * to resetWidth by resetHeight while keeping its position.
 */
#include "editor/QX_ResizableCornerComponent.h"

namespace ostrel
{

QX_ResizableCornerComponent::QX_ResizableCornerComponent (juce::Component* componentToResize,
                                                          juce::ComponentBoundsConstrainer* sizeLimits)
    : juce::ResizableCornerComponent (componentToResize, sizeLimits),
      target (componentToResize)
{
}

void QX_ResizableCornerComponent::mouseEnter (const juce::MouseEvent& e)
{
    setAlpha (1.0f);
    juce::ResizableCornerComponent::mouseEnter (e);
}

void QX_ResizableCornerComponent::mouseExit (const juce::MouseEvent& e)
{
    setAlpha (0.0f);
    juce::ResizableCornerComponent::mouseExit (e);
}

void QX_ResizableCornerComponent::mouseDoubleClick (const juce::MouseEvent&)
{
    // The target is a SafePointer, so it reads null once the resized component is deleted, and a
    // double-click then changes nothing.
    if (target != nullptr)
        target->setBounds (target->getX(), target->getY(), resetWidth, resetHeight);
}

} // namespace ostrel
