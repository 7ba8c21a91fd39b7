/*
 * The panel's rotary knob: it paints the film-strip frame for the slider's value, and it steers a
 * value bubble and a typing box, both owned by the knob but shown as children of the panel. One
 * timer refreshes the bubble's text and calls closeTypingBox on each tick. A running timer also
 * marks the bubble as in use, so a press, drag or wheel move shows the bubble and starts the timer
 * only if it is not already running. createPopups must run before any bubble or typing box can
 * appear, because every path checks for the popups first.
 */
#include "controls/FilmStripKnob.h"

namespace ostrel
{

namespace
{
    // Timer period for refreshing the bubble while the pointer is over the knob or pressing it.
    constexpr int bubbleRefreshMs = 100;
    // Timer period started on release, used only when no timer is already running.
    constexpr int bubbleAfterReleaseMs = 300;
}

// The dynamic_cast on a reference throws if the parameter has another type. contextMenu is built
// from *parameter, so parameter must stay declared before contextMenu.
FilmStripKnob::FilmStripKnob (const juce::Image& strip, juce::AudioProcessorParameterWithID& parameterToUse)
    : ParameterSlider (parameterToUse),
      parameterIndex (parameterToUse.getParameterIndex()),
      filmStrip (strip, 128),
      parameter (&dynamic_cast<QX_FloatParameterBase&> (parameterToUse)),
      contextMenu (std::make_unique<QX_ControlContextualMenu> (*parameter))
{
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    contextMenu->setName ("contextMenu");
    addAndMakeVisible (*contextMenu);
    addKeyListener (this);
    setWantsKeyboardFocus (true);
}

FilmStripKnob::~FilmStripKnob()
{
    // An open lock menu must not call back into a knob that is gone.
    juce::PopupMenu::dismissAllActiveMenus();
    removeKeyListener (this);
    contextMenu.reset();
    popupEditor.reset();
    popupDisplay.reset();
}

// The popups are children of the parent, not of the knob, so they can show outside the knob's
// bounds.
void FilmStripKnob::createPopups (juce::Component& parent)
{
    parentForPopups = &parent;
    auto& theme = getLookAndFeel();

    popupDisplay = std::make_unique<KnobPopupDisplayComponent> (*this, theme.getSliderPopupFont (*this),
                                                                theme.getSliderPopupPlacement (*this));
    parent.addChildComponent (*popupDisplay);

    popupEditor = std::make_unique<KnobPopupEditorComponent> (parent, *this, theme.getSliderPopupFont (*this));
    parent.addChildComponent (*popupEditor);
}

bool FilmStripKnob::popupsMayShow() const
{
    // The bubble may show only once it exists, while no timer is running and while the typing box
    // is closed.
    return popupDisplay != nullptr && ! isTimerRunning() && ! (popupEditor != nullptr && popupEditor->isVisible());
}

void FilmStripKnob::showBubbleWhilePressed()
{
    if (popupsMayShow())
    {
        popupDisplay->setVisible (true);
        startTimer (bubbleRefreshMs);
    }
}

//==============================================================================
void FilmStripKnob::mouseEnter (const juce::MouseEvent&)
{
    mouseIsOver = true;

    if (popupsMayShow())
    {
        // The text is set before showing, so the bubble never opens with stale text.
        popupDisplay->showText (getTextFromValue (getValue()));
        popupDisplay->setVisible (true);
        startTimer (bubbleRefreshMs);
    }
}

void FilmStripKnob::mouseExit (const juce::MouseEvent&)
{
    mouseIsOver = false;

    if (popupDisplay != nullptr)
    {
        popupDisplay->setVisible (false);
        stopTimer();
    }
}

void FilmStripKnob::mouseDown (const juce::MouseEvent& e)
{
    // The event's own modifiers, not the keyboard's state when the event is
    // handled: a queued click keeps the meaning it had when it was made.
    if (e.mods.isPopupMenu() && contextMenuEnabled)
    {
        if (popupDisplay != nullptr)
            popupDisplay->setVisible (false);

        contextMenu->showMenu();
        return;
    }

    if (e.mods.isLeftButtonDown())
        showBubbleWhilePressed();

    juce::Slider::mouseDown (e);
}

void FilmStripKnob::mouseDrag (const juce::MouseEvent& e)
{
    showBubbleWhilePressed();

    // A disabled knob still shows its bubble but does not move.
    if (isEnabled())
        juce::Slider::mouseDrag (e);
}

void FilmStripKnob::mouseUp (const juce::MouseEvent& e)
{
    if (popupsMayShow())
        startTimer (bubbleAfterReleaseMs);

    juce::Slider::mouseUp (e);
}

void FilmStripKnob::mouseDoubleClick (const juce::MouseEvent& e)
{
    typeOrResetOnDoubleClick (e);
}

void FilmStripKnob::openTypingBox()
{
    if (popupDisplay != nullptr)
        popupDisplay->setVisible (false);

    // Stopping the timer keeps its tick, which calls closeTypingBox, away from the box being
    // opened.
    stopTimer();

    if (popupEditor != nullptr)
        popupEditor->open();
}

void FilmStripKnob::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    showBubbleWhilePressed();
    juce::Slider::mouseWheelMove (e, wheel);
}

void FilmStripKnob::lookAndFeelChanged()
{
    contextMenu->setLookAndFeel (&getLookAndFeel());
}

void FilmStripKnob::paint (juce::Graphics& g)
{
    filmStrip.drawFrame (g, getCurrentFrame(), getLocalBounds());
}

int FilmStripKnob::getCurrentFrame()
{
    // The slider holds a value from 0 to 1, so a value of 0.25 maps to proportion 0.25, giving
    // frame 31.
    return filmStrip.getFrameIndex (valueToProportionOfLength (getValue()));
}

void FilmStripKnob::valueChanged()
{
    // Every change of value passes the typing box to closeTypingBox.
    closeTypingBox (popupEditor.get());
}

bool FilmStripKnob::keyPressed (const juce::KeyPress&, juce::Component*)
{
    return false;
}

void FilmStripKnob::timerCallback()
{
    // The bubble's text is re-read on each tick, so it follows drags and wheel moves.
    if (popupDisplay != nullptr)
        popupDisplay->showText (getTextFromValue (getValue()));

    closeTypingBox (popupEditor.get());
}

} // namespace ostrel
