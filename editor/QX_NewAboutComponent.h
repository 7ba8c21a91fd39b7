#pragma once

#include "editor/QX_AboutGUI.h"

namespace ostrel
{

/** The about box: a translucent veil over the whole panel with the about card
    centred on it. Hidden until the logo menu's "About" shows it; the card's
    close button hides it again.

    Message thread only.
*/
class QX_NewAboutComponent : public juce::Component
{
public:
    QX_NewAboutComponent();
    ~QX_NewAboutComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    QX_AboutGUI card;

    /** The card's size, in design units: tall enough for every line of the
        card and short enough to sit inside the 590-unit panel.
    */
    int cardWidth = 570, cardHeight = 560;

    static constexpr juce::uint32 veilColour = 0x33000000;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QX_NewAboutComponent)
};

} // namespace ostrel
