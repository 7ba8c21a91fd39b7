/*
 * Builds a combo-box accessibility handler. Its title is the component's title, its value is the
 * box's shown text exposed read-only, and its press and show-menu actions both open the popup.
 */
#include "controls/TitledComboBoxHandler.h"

namespace ostrel
{

namespace
{
    /** The shown text, which a reader only reads: choices come from the menu. */
    class ShownText : public juce::AccessibilityTextValueInterface
    {
    public:
        explicit ShownText (juce::ComboBox& boxToRead) : box (boxToRead) {}

        // Read-only, so readers cannot change the value through this interface; the empty setter
        // ignores any write.
        bool isReadOnly() const override                              { return true; }
        juce::String getCurrentValueAsString() const override         { return box.getText(); }
        void setValueAsString (const juce::String&) override          {}

    private:
        juce::ComboBox& box;
    };

    juce::AccessibilityActions openingActions (juce::ComboBox& box)
    {
        // The box is captured by reference, so the handler must not outlive it. Both actions share
        // one lambda.
        const auto open = [&box] { box.showPopup(); };
        return juce::AccessibilityActions().addAction (juce::AccessibilityActionType::press, open)
                                           .addAction (juce::AccessibilityActionType::showMenu, open);
    }
}

TitledComboBoxHandler::TitledComboBoxHandler (juce::ComboBox& box)
    : juce::AccessibilityHandler (box, juce::AccessibilityRole::comboBox, openingActions (box),
                                  Interfaces { std::make_unique<ShownText> (box) })
{
}

juce::String TitledComboBoxHandler::getTitle() const
{
    // The title is read from the component on each call, so a later setTitle is heard without
    // rebuilding the handler.
    return getComponent().getTitle();
}

} // namespace ostrel
