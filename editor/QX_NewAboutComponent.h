#pragma once

#include "editor/QX_AboutGUI.h"

namespace ostrel
{

/** The about box: a translucent veil over the whole panel with the about card
    centred on it. Hidden until the logo menu's "About" shows it; the card's
    close button or Escape hides it again.

    While it shows, it holds the keyboard: the focus starts on its close
    button and Tab stays inside it. A screen reader finds a dialog titled
    "About" whose texts it reads in order.

    Message thread only.
*/
class QX_NewAboutComponent : public juce::Component
{
public:
    QX_NewAboutComponent();
    ~QX_NewAboutComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** Shows the box in front of the panel with the focus on its close button. */
    void show();

    /** Escape closes the box. */
    bool keyPressed (const juce::KeyPress&) override;

    /** Called once the box has been closed, to give the focus back. */
    std::function<void()> onClose;

    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    QX_AboutGUI card;

    /** The card's size, in design units: tall enough for every line of the
        card and short enough to sit inside the 590-unit panel.
    */
    int cardWidth = 570, cardHeight = 560;

    static constexpr juce::uint32 veilColour = 0x33000000;

private:
    void visibilityChanged() override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QX_NewAboutComponent)
};

} // namespace ostrel
