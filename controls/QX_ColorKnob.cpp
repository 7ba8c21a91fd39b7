/*
 * A vector-drawn rotary parameter knob whose own look-and-feel also draws its lock menu. One timer
 * does two jobs: after the pointer rests on the knob, or after showValueForAMoment, a tick sets or
 * clears valueShown and stops. Every tick also closes an open typing box, which is why opening the
 * box stops the timer. The lock menu is asynchronous and calls back through a pointer that becomes
 * null if the knob is deleted. Its results only set flags, which the panel reads.
 */
#include "controls/QX_ColorKnob.h"

namespace ostrel
{

namespace
{
    // Used both for the hover delay before the value shows and for the hold after
    // showValueForAMoment.
    constexpr int valueShownMs = 300;
}

QX_ColorKnob::QX_ColorKnobLAF::QX_ColorKnobLAF()
{
    // Background and fill here are only defaults; the knob's constructor replaces them with its
    // own two colours.
    setColour (juce::Slider::backgroundColourId, juce::Colours::transparentBlack);
    setColour (juce::Slider::rotarySliderFillColourId, juce::Colour (0xff0000ff));
    setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
    setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xd92b302c));
    setColour (juce::PopupMenu::textColourId, juce::Colour (0xffe8e0cb));
    setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xffe8e0cb));
    setColour (juce::PopupMenu::highlightedTextColourId, juce::Colour (0xd92b302c));
    setColour (juce::BubbleComponent::backgroundColourId, juce::Colour (0xd525251d));
    setColour (juce::BubbleComponent::outlineColourId, juce::Colour (0xd5eeece7));
    setColour (juce::TooltipWindow::textColourId, juce::Colour (0xd5eeece7));
    setColour (juce::TextEditor::highlightColourId, juce::Colour (0xffdedddd));
    setColour (juce::TextEditor::outlineColourId, juce::Colour (0xff313030));
    setColour (juce::CaretComponent::caretColourId, juce::Colour (0xffdedddd));
}

void QX_ColorKnob::QX_ColorKnobLAF::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                                     float sliderPos, float startAngle, float endAngle,
                                                     juce::Slider& slider)
{
    const auto centre = juce::Point<float> ((float) x + (float) width * 0.5f, (float) y + (float) height * 0.5f);
    const auto angle = startAngle + sliderPos * (endAngle - startAngle);
    // This is integer half of the smaller side; the pointer bar runs from the centre to 2 pixels
    // short of it.
    const auto radius = juce::jmin (width / 2, height / 2);
    const auto fill = slider.findColour (juce::Slider::rotarySliderFillColourId);

    g.setColour (fill);
    g.fillEllipse ((float) x, (float) y, (float) width, (float) height);

    // The face covers 86.5% of the disc, so a 64-pixel knob keeps a ring about 4.3 pixels wide in
    // the fill colour, and its bar is 4 pixels wide and 30 long.
    const auto faceWidth = (float) width * 0.865f, faceHeight = (float) height * 0.865f;
    g.setColour (slider.findColour (juce::Slider::backgroundColourId));
    g.fillEllipse (centre.x - faceWidth * 0.5f, centre.y - faceHeight * 0.5f, faceWidth, faceHeight);

    const auto barWidth = (float) width * 0.0625f;
    juce::Path pointer;
    pointer.addRectangle (-barWidth * 0.5f, -(float) (radius - 2), barWidth, (float) (radius - 2));
    g.setColour (fill.withAlpha ((juce::uint8) 0xe6));
    // The bar is built pointing straight up from the origin, then rotated by the angle and moved
    // to the centre. It is drawn in a nearly opaque copy of the fill colour.
    g.fillPath (pointer, juce::AffineTransform::rotation (angle).translated (centre));
}

void QX_ColorKnob::QX_ColorKnobLAF::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                      bool isSeparator, bool isActive, bool isHighlighted,
                                                      bool isTicked, bool hasSubMenu, const juce::String& text,
                                                      const juce::String& shortcutKeyText, const juce::Drawable* icon,
                                                      const juce::Colour* textColour)
{
    // Separators keep the base drawing; only real items get the squarer look.
    if (isSeparator)
    {
        pluginLookAndFeel::drawPopupMenuItem (g, area, isSeparator, isActive, isHighlighted, isTicked, hasSubMenu,
                                              text, shortcutKeyText, icon, textColour);
        return;
    }

    auto r = area.reduced (1);
    auto colour = textColour != nullptr ? *textColour : findColour (juce::PopupMenu::textColourId);

    if (isHighlighted)
    {
        g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect (r);
        colour = findColour (juce::PopupMenu::highlightedTextColourId);
    }

    // Disabled items are dimmed to 30% of their alpha.
    g.setColour (isActive ? colour : colour.withMultipliedAlpha (0.3f));

    auto font = getPopupMenuFont();
    // Caps the font to fit the row, so a 26-pixel item allows text at most 20 pixels high.
    font.setHeight (juce::jmin (font.getHeight(), (float) area.getHeight() / 1.3f));
    g.setFont (font);

    // The left tick column is the row height times 5/4, such as 30 pixels for a 24-pixel row, but
    // never wider than the row itself.
    const auto iconWidth = juce::jmin (r.getWidth(), (r.getHeight() * 5) / 4);
    const juce::Rectangle<int> iconArea (r.getX() + 4, r.getY() + 4,
                                         juce::jmax (iconWidth, 6) - 6, juce::jmax (r.getHeight(), 8) - 8);
    r.removeFromLeft (iconWidth);

    if (isTicked)
        g.fillEllipse ((float) iconArea.getCentreX() - 2.0f, (float) iconArea.getCentreY() - 2.0f, 5.0f, 5.0f);

    g.drawFittedText (text, r.reduced (2, 0), juce::Justification::centredLeft, 1);
}

//==============================================================================
QX_ColorKnob::QX_ColorKnob (juce::Colour backgroundColour, juce::Colour fillColour,
                            juce::AudioProcessorParameter* parameterToUse)
    : ParameterSlider (*parameterToUse),
      parameterIndex (parameterToUse->getParameterIndex()),
      parameter (parameterToUse)
{
    setSliderStyle (juce::Slider::RotaryVerticalDrag);
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    // Each knob owns its look-and-feel, so these colours belong to this knob alone.
    knobLookAndFeel.setColour (juce::Slider::backgroundColourId, backgroundColour);
    knobLookAndFeel.setColour (juce::Slider::rotarySliderFillColourId, fillColour);
    setLookAndFeel (&knobLookAndFeel);
}

QX_ColorKnob::~QX_ColorKnob()
{
    // An open lock menu must not call back into a knob that is gone.
    juce::PopupMenu::dismissAllActiveMenus();
    // The box is destroyed here, before the look-and-feel is detached; by member order it would
    // otherwise outlive knobLookAndFeel.
    popupEditor.reset();
    // Detaches the member look-and-feel before it is destroyed along with the knob.
    setLookAndFeel (nullptr);
}

void QX_ColorKnob::mouseEnter (const juce::MouseEvent& e)
{
    // Guards against repeated enters restarting the timer.
    if (! mouseIsOver)
    {
        mouseIsOver = true;

        // The timer would close a typing box the user left and came back to.
        if (popupEditor == nullptr || ! popupEditor->isVisible())
            startTimer (valueShownMs);
    }

    juce::Slider::mouseEnter (e);
}

void QX_ColorKnob::mouseExit (const juce::MouseEvent& e)
{
    if (mouseIsOver)
    {
        mouseIsOver = false;
        // Leaving hides the value at once, whatever the timer is doing.
        valueShown = false;
    }

    juce::Slider::mouseExit (e);
}

void QX_ColorKnob::mouseDown (const juce::MouseEvent& e)
{
    // Only the right button opens the menu here: a ctrl-click stays a slider click.
    if (e.mods.isRightButtonDown() && contextMenuEnabled)
    {
        // Returns without passing the click to the slider, so a right click never starts a drag.
        showMenu();
        return;
    }

    juce::Slider::mouseDown (e);
}

void QX_ColorKnob::mouseDoubleClick (const juce::MouseEvent& e)
{
    typeOrResetOnDoubleClick (e);
}

void QX_ColorKnob::openTypingBox()
{
    // The value-shown timer would close the box at its next tick.
    stopTimer();

    if (popupEditor != nullptr)
        popupEditor->open();
}

void QX_ColorKnob::valueChanged()
{
    // Any change to the value, from any source, puts away an open typing box.
    closeTypingBox (popupEditor.get());
}

void QX_ColorKnob::showMenu()
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&knobLookAndFeel);
    // The lock item shows ticked while this knob is locked.
    menu.addItem (lockItem, "Lock parameter", true, locked);
    menu.addItem (unlockAllItem, "Unlock All", true, false);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this),
                        juce::ModalCallbackFunction::forComponent (+[] (int result, QX_ColorKnob* knob)
                                                                   {
                                                                       // forComponent passes a null pointer once the knob
                                                                       // is deleted, so a late result is dropped.
                                                                       if (knob != nullptr)
                                                                           knob->handleMenuResult (result);
                                                                   },
                                                                   this));
}

void QX_ColorKnob::handleMenuResult (int result)
{
    // A dismissed menu gives 0, which matches neither item.
    if (result == lockItem)
        locked = ! locked;
    else if (result == unlockAllItem)
        unlockAllRequested = true;
}

void QX_ColorKnob::showValueForAMoment()
{
    valueShown = true;
    startTimer (valueShownMs);
}

void QX_ColorKnob::timerCallback()
{
    closeTypingBox (popupEditor.get());

    // If the pointer is gone, the shown value is cleared. If it is still over the knob, the value
    // stays shown; hovering alone reaches this branch to show it. If neither holds, the timer
    // keeps ticking.
    if (valueShown && ! mouseIsOver)
    {
        valueShown = false;
        stopTimer();
    }
    else if (mouseIsOver)
    {
        valueShown = true;
        stopTimer();
    }
}

} // namespace ostrel
