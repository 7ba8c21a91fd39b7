#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ostrel
{

/** A combo box the keyboard never changes (the invisible logo menu): only a
    click opens it. Message thread only.
*/
class QX_ComboBox : public juce::ComboBox
{
public:
    QX_ComboBox();

    /** Returns false for every key. */
    bool keyPressed (const juce::KeyPress&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QX_ComboBox)
};

} // namespace ostrel
