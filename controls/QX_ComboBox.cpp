#include "controls/QX_ComboBox.h"

namespace ostrel
{

QX_ComboBox::QX_ComboBox() : juce::ComboBox (juce::String())
{
}

bool QX_ComboBox::keyPressed (const juce::KeyPress&)
{
    return false;
}

} // namespace ostrel
