#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ostrel
{

/** A combo box the keyboard never changes (the invisible logo menu): a click,
    or Return or Space while it has the focus, opens it; the arrow keys do
    nothing to it. Message thread only.
*/
class QX_ComboBox : public juce::ComboBox
{
public:
    QX_ComboBox();

    /** Return or Space opens the menu; every other key is left alone. */
    bool keyPressed (const juce::KeyPress&) override;

    /** The panel's rule for its menu boxes: Return or Space opens the box's
        menu (when the box is on screen) and counts as handled; any other key
        is not handled.
    */
    static bool opensMenuOnKey (juce::ComboBox& box, const juce::KeyPress& key);

    /** Shows the menu with the items ticked that isItemTicked names, or as
        the framework's box does when it is not set.
    */
    void showPopup() override;

    /** Read by its title, with the shown text as its value. */
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    /** Which items the menu shows ticked, asked each time it opens. */
    std::function<bool (int itemId)> isItemTicked;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QX_ComboBox)
};

} // namespace ostrel
