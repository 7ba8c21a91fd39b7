#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ostrel
{

/** The ring around the control that has the keyboard focus, drawn over the
    panel in its own light colour. It shows only while the keyboard is in use:
    from any key pressed in the panel until the next click anywhere on the
    panel. A clicked control takes the focus without a ring, so the arrows
    move the knob just clicked and Tab goes on from it; the ring comes back
    round it at the first key.

    A child of the panel, above every control; it never takes a click.
    Message thread only.
*/
class KeyboardFocusRing : public juce::Component,
                          private juce::FocusChangeListener,
                          private juce::KeyListener
{
public:
    /** A ring for the controls of a panel, which must outlive it; it adds
        itself to the panel.
    */
    KeyboardFocusRing (juce::Component& panel, juce::Colour colour);
    ~KeyboardFocusRing() override;

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;

    /** The control the ring is drawn around, when it shows. */
    juce::Component* getTarget() const noexcept      { return target.getComponent(); }

    /** How far the ring stands off its control, in panel units. */
    static constexpr int margin = 6;

private:
    void globalFocusChanged (juce::Component* focused) override;
    bool keyPressed (const juce::KeyPress&, juce::Component*) override;
    using juce::Component::keyPressed;
    void follow (juce::Component* focused);
    void listenTo (juce::Component* focused);

    juce::Component& panel;
    const juce::Colour colour;
    juce::Component::SafePointer<juce::Component> target;
    bool keyboardInUse = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeyboardFocusRing)
};

} // namespace ostrel
