#pragma once

#include "controls/FilmStrip.h"
#include "controls/ParameterSlider.h"
#include "controls/QX_ControlContextualMenu.h"
#include "controls/TextBubble.h"
#include "controls/ValueEntryBox.h"

namespace ostrel
{

/** The rotary knob of the panel's continuous parameters: draws one frame of a
    128-frame strip, shows the parameter's value text in a bubble while the
    pointer is over it or drags it, opens a typing box on shift + double-click
    and the lock menu on a popup-menu click.

    The slider value is the parameter's normalised value (the panel sets the
    range 0..1); the knob never writes the parameter itself, the panel's
    slider listener does, inside the gestures the slider signals.

    Message thread only.
*/
class FilmStripKnob : public ParameterSlider,
                      public juce::KeyListener,
                      private juce::Timer
{
public:
    /** The value bubble. */
    using KnobPopupDisplayComponent = TextBubble;

    /** The typed-value box. */
    using KnobPopupEditorComponent = ValueEntryBox;

    /** The parameter must be a QX_FloatParameterBase (std::bad_cast otherwise). */
    FilmStripKnob (const juce::Image& filmStrip, juce::AudioProcessorParameterWithID& parameter);
    ~FilmStripKnob() override;

    /** Creates the bubble and the typing box as hidden children of the panel;
        call once, after the knob has its look-and-feel.
    */
    void createPopups (juce::Component& parent);

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void lookAndFeelChanged() override;
    void paint (juce::Graphics&) override;
    void valueChanged() override;

    /** Returns false for every key, so keys reach the slider's own handling. */
    bool keyPressed (const juce::KeyPress&, juce::Component*) override;
    using ParameterSlider::keyPressed;

    /** The frame the knob shows for its current value. */
    int getCurrentFrame();

    const FilmStrip& getFilmStrip() const noexcept       { return filmStrip; }
    QX_FloatParameterBase& getParameter() const noexcept { return *parameter; }
    QX_ControlContextualMenu& getContextMenu() const     { return *contextMenu; }
    KnobPopupDisplayComponent* getPopupDisplay() const   { return popupDisplay.get(); }
    KnobPopupEditorComponent* getPopupEditor() const     { return popupEditor.get(); }

    /** A popup-menu click opens the lock menu only when set (the panel sets it). */
    bool contextMenuEnabled = false;

    /** The parameter's host index, for the processor's lock table. */
    const int parameterIndex;

protected:
    void openTypingBox() override;

private:
    void timerCallback() override;
    bool popupsMayShow() const;
    void showBubbleWhilePressed();

    std::unique_ptr<KnobPopupDisplayComponent> popupDisplay;
    std::unique_ptr<KnobPopupEditorComponent> popupEditor;
    juce::Component* parentForPopups = nullptr;
    bool mouseIsOver = false;
    const FilmStrip filmStrip;
    QX_FloatParameterBase* const parameter;
    std::unique_ptr<QX_ControlContextualMenu> contextMenu;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilmStripKnob)
};

} // namespace ostrel
