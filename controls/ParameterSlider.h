#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <optional>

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

    /** The knob's keys: Up/Right and Down/Left a fine step (a hundredth of
        the travel), Page Up/Page Down a coarse one (a tenth), Home/End the
        ends, Delete or Backspace the default, Return the typing box. Each
        change is one complete edit: the listeners hear it begin and end as
        they hear a drag, so the host records one gesture and the preset is
        marked as changed. Other keys, and keys with modifiers, are left to
        the component's own handling.
    */
    bool keyPressed (const juce::KeyPress&) override;

    /** The value a knob key moves to from the current one; nothing for a key
        that is not a knob key.
    */
    std::optional<double> getValueForKey (const juce::KeyPress&);

protected:
    /** Opens the knob's typing box, after putting away whatever would cover
        or close it.
    */
    virtual void openTypingBox() = 0;

    /** What a double-click does on a parameter knob: with shift held it opens
        the typing box; otherwise an enabled knob returns to its default.
    */
    void typeOrResetOnDoubleClick (const juce::MouseEvent&);

    /** Closes the typing box if it is open: what was being typed no longer
        matches a value that changed meanwhile, or a bubble that timed out.
    */
    static void closeTypingBox (ValueEntryBox* entryBox);

private:
    juce::AudioProcessorParameter& textSource;
};

} // namespace ostrel
