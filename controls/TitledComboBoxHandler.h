#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ostrel
{

/** What a screen reader finds on the panel's menu boxes (the logo menu, the
    preset name): a combo box called by its title ("Menu", "Preset") whose
    value is the text it shows, and which opens its menu when the reader
    presses it. The framework's own box would give its text as its title.

    Message thread only.
*/
class TitledComboBoxHandler : public juce::AccessibilityHandler
{
public:
    explicit TitledComboBoxHandler (juce::ComboBox& box);

    /** The box's component title. */
    juce::String getTitle() const override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TitledComboBoxHandler)
};

} // namespace ostrel
