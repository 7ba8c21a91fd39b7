#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace ostrel::test
{

/** Builds mouse events for a component as the framework would deliver them,
    without a window or a display: position in the component's coordinates,
    the modifiers (buttons and keys) held, the click count and where the
    button went down.
*/
inline juce::MouseEvent mouseEvent (juce::Component& component, juce::Point<float> position, juce::ModifierKeys mods,
                                    int clicks = 1, std::optional<juce::Point<float>> downPosition = {})
{
    const auto now = juce::Time::getCurrentTime();
    const auto down = downPosition.value_or (position);
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                             &component, &component, now, down, now, clicks, down != position);
}

/** Runs the message loop for a while, so timers and posted messages arrive. */
inline void runMessageLoop (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

/** Records what a host sees of one parameter: gesture starts ('b'), values
    ('v') and gesture ends ('e'), in order.
*/
class GestureRecorder : private juce::AudioProcessorParameter::Listener
{
public:
    explicit GestureRecorder (juce::AudioProcessorParameter& p) : parameter (p)   { parameter.addListener (this); }
    ~GestureRecorder() override                                                   { parameter.removeListener (this); }

    /** The events so far with runs of values collapsed to one 'v': "bve" is
        one complete gesture with at least one value.
    */
    juce::String getShape() const
    {
        juce::String shape;

        for (auto c : events)
            if (! (c == 'v' && shape.endsWithChar ('v')))
                shape << juce::String::charToString (c);

        return shape;
    }

private:
    void parameterValueChanged (int, float) override           { events << "v"; }
    void parameterGestureChanged (int, bool starting) override { events << (starting ? "b" : "e"); }

    juce::AudioProcessorParameter& parameter;
    juce::String events;
};

} // namespace ostrel::test
