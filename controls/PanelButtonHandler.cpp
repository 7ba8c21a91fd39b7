/*
 * Builds the screen-reader handler for a panel button. The constructor gives it a press action
 * that clicks the button, a matching toggle action for switch roles, and a read-only value
 * interface when the caller supplies a function. It hands all of these to the framework's handler.
 * State, title and help are then read from the button each time a reader asks, so nothing is
 * cached here.
 */
#include "controls/PanelButtonHandler.h"

namespace ostrel
{

namespace
{
    /** The value a reader reads; a reader changes it by pressing, not typing. */
    class ReadOnlyText : public juce::AccessibilityTextValueInterface
    {
    public:
        explicit ReadOnlyText (std::function<juce::String()> readToUse) : read (std::move (readToUse)) {}

        bool isReadOnly() const override                              { return true; }
        juce::String getCurrentValueAsString() const override         { return read(); }
        // Ignored, so a reader cannot type a value in and must press instead.
        void setValueAsString (const juce::String&) override          {}

    private:
        std::function<juce::String()> read;
    };

    juce::AccessibilityActions actionsFor (juce::Button& button, juce::AccessibilityRole role)
    {
        // The button is captured by reference, so it must outlive the actions; both actions share
        // this one click.
        const auto click = [&button] { button.triggerClick(); };
        auto actions = juce::AccessibilityActions().addAction (juce::AccessibilityActionType::press, click);

        if (role == juce::AccessibilityRole::toggleButton)
            actions.addAction (juce::AccessibilityActionType::toggle, click);

        return actions;
    }

    juce::AccessibilityHandler::Interfaces interfacesFor (std::function<juce::String()> valueText)
    {
        // Without a function the handler has no value interface at all, rather than an empty
        // value.
        if (valueText == nullptr)
            return {};

        return { std::make_unique<ReadOnlyText> (std::move (valueText)) };
    }
}

PanelButtonHandler::PanelButtonHandler (juce::Button& b, juce::AccessibilityRole role, std::function<juce::String()> valueText)
    : juce::AccessibilityHandler (b, role, actionsFor (b, role), interfacesFor (std::move (valueText))),
      button (b)
{
}

juce::AccessibleState PanelButtonHandler::getCurrentState() const
{
    auto state = juce::AccessibilityHandler::getCurrentState();

    // Only the two switch-like roles report checkable; a plain button never reports checked,
    // whatever its toggle state.
    if (getRole() == juce::AccessibilityRole::toggleButton || getRole() == juce::AccessibilityRole::radioButton)
    {
        state = state.withCheckable();

        if (button.getToggleState())
            state = state.withChecked();
    }

    return state;
}

juce::String PanelButtonHandler::getTitle() const
{
    const auto title = button.getTitle();
    // A button with no title falls back to its text, so an empty title with the text "Reverb"
    // reads "Reverb".
    return title.isNotEmpty() ? title : button.getButtonText();
}

juce::String PanelButtonHandler::getHelp() const
{
    return button.getHelpText();
}

} // namespace ostrel
