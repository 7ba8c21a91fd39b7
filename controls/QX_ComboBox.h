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

    /** Shows the menu with the items ticked that isItemTicked names, or as
        the framework's box does when it is not set.
    */
    void showPopup() override;

    /** Which items the menu shows ticked, asked each time it opens. */
    std::function<bool (int itemId)> isItemTicked;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QX_ComboBox)
};

} // namespace ostrel
