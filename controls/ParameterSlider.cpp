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

bool ParameterSlider::keyPressed (const juce::KeyPress& key)
{
    const auto isStep = ! key.getModifiers().isAnyModifierKeyDown()
                        && (key == juce::KeyPress::upKey || key == juce::KeyPress::downKey
                            || key == juce::KeyPress::leftKey || key == juce::KeyPress::rightKey);

    if (! isStep)
        return juce::Slider::keyPressed (key);

    const ScopedDragNotification edit (*this);
    return juce::Slider::keyPressed (key);
}

void ParameterSlider::typeOrResetOnDoubleClick (const juce::MouseEvent& e, ValueEntryBox* entryBox,
                                                const std::function<void()>& clearForTyping)
{
    if (e.mods.isShiftDown())
    {
        clearForTyping();

        if (entryBox != nullptr)
            entryBox->open();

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
