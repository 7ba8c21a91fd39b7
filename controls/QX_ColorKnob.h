#pragma once

#include "controls/ParameterSlider.h"
#include "controls/ValueEntryBox.h"
#include "lookandfeel/pluginLookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace ostrel
{

/** The small vector-drawn knob of the bottom row (input, output, mix, ducking,
    feedback gain, clock trimmer): a light ring round a dark face with a
    pointer bar. While `valueShown` is set the panel shows its value instead
    of its caption; the knob clears it 300 ms after the pointer has left.
    Shift + double-click types a value, a right click opens its lock menu.

    Message thread only.
*/
class QX_ColorKnob : public ParameterSlider,
                     private juce::Timer
{
public:
    /** The knob's own look-and-feel: the panel's popups and bubbles, its own
        rotary drawing and a squarer menu item.
    */
    class QX_ColorKnobLAF : public pluginLookAndFeel
    {
    public:
        QX_ColorKnobLAF();

        void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                               float startAngle, float endAngle, juce::Slider&) override;
        void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area,
                                bool isSeparator, bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                const juce::String& text, const juce::String& shortcutKeyText,
                                const juce::Drawable* icon, const juce::Colour* textColour) override;

        /** The drawing style; the panel sets 2, the ring-and-bar knob. */
        int rotaryStyle = 2;
    };

    /** The typed-value box; the panel creates it and adds it to itself. */
    using KnobPopupEditorComponent = ValueEntryBox;

    /** Menu item IDs, as the film-strip knobs' lock menu has them. */
    enum ItemIds
    {
        lockItem = 1,
        unlockAllItem = 2
    };

    QX_ColorKnob (juce::Colour backgroundColour, juce::Colour fillColour, juce::AudioProcessorParameter* parameter);
    ~QX_ColorKnob() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void valueChanged() override;

    /** Opens the lock menu next to the knob, asynchronously. */
    void showMenu();

    /** Applies a lock menu result (see ItemIds; 0 does nothing). */
    void handleMenuResult (int result);

    /** Shows the value instead of the caption and clears that again 300 ms
        after the pointer has left; the panel calls it on every value change.
    */
    void showValueForAMoment();

    juce::AudioProcessorParameter& getParameter() const noexcept   { return *parameter; }

    /** Set while the panel shows the value instead of the caption. */
    bool valueShown = false;

    /** The typed-value box, created by the panel. */
    std::unique_ptr<KnobPopupEditorComponent> popupEditor;

    /** Parent of the typed-value box (the panel). */
    juce::Component* parentForPopups = nullptr;

    /** A right click opens the lock menu only when set. */
    bool contextMenuEnabled = true;

    /** This knob's parameter lock, toggled by its menu. */
    bool locked = false;

    /** Set by "Unlock All"; read and cleared by the panel. */
    bool unlockAllRequested = false;

    /** The parameter's host index, for the processor's lock table. */
    const int parameterIndex;

    QX_ColorKnobLAF knobLookAndFeel;

protected:
    void openTypingBox() override;

private:
    void timerCallback() override;

    bool mouseIsOver = false;
    juce::AudioProcessorParameter* const parameter;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QX_ColorKnob)
};

} // namespace ostrel
