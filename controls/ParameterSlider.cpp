/*
 * Ties a slider to an AudioProcessorParameter's text conversions and gives it keyboard editing.
 * getValueForKey maps each knob key to a target value, which keyPressed clamps and applies inside
 * a drag notification, so listeners hear a begin and an end just as for the mouse. Derived knobs
 * supply openTypingBox, which both Return and shift-double-click reach, and call closeTypingBox
 * when the value moves on.
 */
#include "controls/ParameterSlider.h"

#include "controls/ValueEntryBox.h"

namespace ostrel
{

ParameterSlider::ParameterSlider (juce::AudioProcessorParameter& parameter)
    : textSource (parameter)
{
    // Holding Ctrl (Cmd on a Mac) while dragging turns a knob in fine steps:
    // the slider's speed-sensitive mode, tuned so a slow hand moves it about a
    // fifth as far as a plain drag. Alt stays free for the click that
    // returns to the default.
    setVelocityModeParameters (0.7, 0, 0.05, true,
                               (juce::ModifierKeys::Flags) (juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::commandModifier));
}

double ParameterSlider::getValueFromText (const juce::String& text)
{
    return (double) textSource.getValueForText (text);
}

juce::String ParameterSlider::getTextFromValue (double value)
{
    if (getNumDecimalPlacesToDisplay() > 0)
        return textSource.getText ((float) value, 2);

    return juce::String (juce::roundToInt (value)) + getTextValueSuffix();
}

std::optional<double> ParameterSlider::getValueForKey (const juce::KeyPress& key)
{
    if (key.getModifiers().isAnyModifierKeyDown())
        return std::nullopt;

    // Steps scale with the range. On a 0 to 1 range, Up from 0.50 gives 0.51, and Page Down from
    // 0.05 gives -0.05, which keyPressed clamps to 0.
    const auto travel = getMaximum() - getMinimum();
    const auto code = key.getKeyCode();

    if (code == juce::KeyPress::upKey || code == juce::KeyPress::rightKey)    return getValue() + 0.01 * travel;
    if (code == juce::KeyPress::downKey || code == juce::KeyPress::leftKey)   return getValue() - 0.01 * travel;
    if (code == juce::KeyPress::pageUpKey)                                    return getValue() + 0.1 * travel;
    if (code == juce::KeyPress::pageDownKey)                                  return getValue() - 0.1 * travel;
    if (code == juce::KeyPress::homeKey)                                      return getMinimum();
    if (code == juce::KeyPress::endKey)                                       return getMaximum();

    if (code == juce::KeyPress::deleteKey || code == juce::KeyPress::backspaceKey)
        return getDoubleClickReturnValue();

    return std::nullopt;
}

bool ParameterSlider::keyPressed (const juce::KeyPress& key)
{
    if (! isEnabled())
        return false;

    if (key == juce::KeyPress::returnKey)
    {
        openTypingBox();
        return true;
    }

    const auto target = getValueForKey (key);

    if (! target.has_value())
        return juce::Slider::keyPressed (key);

    const auto newValue = juce::jlimit (getMinimum(), getMaximum(), *target);

    // Skips the begin/end pair when nothing would change, such as Home at the minimum, so no empty
    // gesture reaches the host.
    if (! juce::approximatelyEqual (newValue, getValue()))
    {
        const ScopedDragNotification edit (*this);
        setValue (newValue, juce::sendNotificationSync);
    }

    return true;
}

void ParameterSlider::typeOrResetOnDoubleClick (const juce::MouseEvent& e)
{
    // Shift opens the box even on a disabled knob; only the reset path checks isEnabled.
    if (e.mods.isShiftDown())
    {
        openTypingBox();
        return;
    }

    if (isEnabled())
        juce::Slider::mouseDoubleClick (e);
}

void ParameterSlider::closeTypingBox (ValueEntryBox* entryBox)
{
    if (entryBox != nullptr && entryBox->isVisible())
        entryBox->setVisible (false);
}

} // namespace ostrel
