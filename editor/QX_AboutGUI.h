#pragma once

#include "controls/QX_TextButton.h"

namespace ostrel
{

/** The about card: the logo, the product name, the version and build
    identifiers, a description with credits and a footer line on a dark
    rounded card, with a close button in its top right corner.

    Message thread only.
*/
class QX_AboutGUI : public juce::Component,
                    public juce::Button::Listener
{
public:
    QX_AboutGUI();
    ~QX_AboutGUI() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** The close button hides the whole about box (this card's parent). */
    void buttonClicked (juce::Button*) override;

    /** Fills in the build identifiers and the description; called once the
        panel is built.
    */
    void setFinalTexts();

    juce::Label contentBox, title, versionLabel, footer;
    QX_TextButton closeButton;

    static constexpr juce::uint32 cardColour = 0xff393a3c, outlineColour = 0xffffffff, textColour = 0xffffffff;

private:
    juce::Image logo;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QX_AboutGUI)
};

} // namespace ostrel
