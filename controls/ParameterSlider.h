#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace ostrel
{

class ValueEntryBox;

/** A slider whose value is a parameter's normalised value and whose texts are
    the parameter's own: what the bubbles show and what typed entry reads.

    Message thread only.
*/
class ParameterSlider : public juce::Slider
{
public:
    explicit ParameterSlider (juce::AudioProcessorParameter& parameter);

    /** The parameter's normalised value for a text, as its own parser reads it. */
    double getValueFromText (const juce::String& text) override;

    /** The parameter's text for a value ("-2.5", "350 ms", "On"). */
    juce::String getTextFromValue (double value) override;

    /** The arrow keys step the value like the framework's slider, each step
        as one complete edit: the listeners hear it begin and end as they hear
        a drag, so the host records one gesture and the preset is marked as
        changed. Other keys are left to the component's own handling.
    */
    bool keyPressed (const juce::KeyPress&) override;

protected:
    /** What a double-click does on a parameter knob: with shift held it opens
        the typing box, once clearForTyping has put away whatever would cover
        or close it; otherwise an enabled knob returns to its default.
    */
    void typeOrResetOnDoubleClick (const juce::MouseEvent&, ValueEntryBox* entryBox,
                                   const std::function<void()>& clearForTyping);

    /** Closes the typing box if it is open: what was being typed no longer
        matches a value that changed meanwhile, or a bubble that timed out.
    */
    static void closeTypingBox (ValueEntryBox* entryBox);

private:
    juce::AudioProcessorParameter& textSource;
};

} // namespace ostrel
