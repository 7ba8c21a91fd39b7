#include "editor/QX_NewAboutComponent.h"

namespace ostrel
{

QX_NewAboutComponent::QX_NewAboutComponent()
{
    addAndMakeVisible (card);
}

QX_NewAboutComponent::~QX_NewAboutComponent() = default;

void QX_NewAboutComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (veilColour));
}

void QX_NewAboutComponent::resized()
{
    card.centreWithSize (cardWidth, cardHeight);
}

} // namespace ostrel
