#pragma once

#include "controls/FilmStripKnob.h"
#include "controls/QX_Animation.h"
#include "controls/QX_ColorKnob.h"
#include "controls/QX_ImageButton.h"
#include "controls/QX_ResizableLabel.h"
#include "controls/QX_ScaledImage.h"
#include "controls/QX_TextButton.h"
#include "lookandfeel/pluginLookAndFeel.h"

#include <set>

namespace ostrel
{

class KavrelAudioProcessor;

/** The main panel, 2261 x 590 design units: the background art with every
    control of the nineteen parameters on it, bound to its parameter.

    User changes are written to the parameters inside host gestures and mark
    the preset as modified; every 50 ms updatePanel() pulls the parameter
    values and the output level back into the controls and copies the
    controls' lock flags into the processor's lock table.

    Message thread only; reads the processor only through its parameters and
    the values the engine publishes.
*/
class QX_Plugin_Window : public juce::Component,
                         public juce::Slider::Listener,
                         public juce::Button::Listener
{
public:
    /** The panel's own size, in design units. */
    static constexpr int designWidth = 2261, designHeight = 590;

    explicit QX_Plugin_Window (KavrelAudioProcessor& processor);
    ~QX_Plugin_Window() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;
    void buttonClicked (juce::Button*) override;

    /** The periodic refresh, run by the editor's 50 ms timer. */
    void updatePanel();

    /** Writes a normalised value as one complete host gesture and marks the
        preset as modified.
    */
    void setParameterWithGesture (juce::AudioProcessorParameter& parameter, float normalisedValue);

    /** The same for a value in the parameter's own units. */
    void setParameterRealValue (QX_FloatParameterBase& parameter, float realValue);

    /** The controls by kind, in creation order. */
    juce::Array<FilmStripKnob*> knobList;
    juce::Array<QX_Animation*> animationList;
    juce::Array<QX_ImageButton*> imageButtonList;
    juce::Array<QX_ColorKnob*> colourKnobList;

private:
    juce::AudioProcessorParameter* parameterFor (juce::Slider*) const;
    void markPresetModified();
    void updateLockFlags();
    void unlockEverything();

    KavrelAudioProcessor& processor;
    pluginLookAndFeel panelLookAndFeel;
    QX_ScaledImage background;

    std::unique_ptr<QX_TextButton> hqButton;
    juce::OwnedArray<FilmStripKnob> knobs;
    juce::OwnedArray<QX_Animation> animations;
    juce::OwnedArray<QX_ImageButton> switches;
    juce::OwnedArray<QX_ColorKnob> colourKnobs;
    juce::OwnedArray<QX_ResizableLabel> bottomLabels;

    // Gestures begun by a knob and not yet ended; the panel ends them itself
    // when it closes in the middle of a drag, so no host gesture stays open.
    std::set<juce::AudioProcessorParameter*> openGestures;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QX_Plugin_Window)
};

} // namespace ostrel
