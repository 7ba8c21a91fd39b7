/*
 * A component that draws nothing itself and opens a lock menu for one float parameter over its
 * parent control. The menu's result either toggles the parameter's own atomic locked flag or sets
 * unlockAllRequested for the panel to read. The callback is tied to this component and is skipped
 * if the component is gone.
 */
#include "controls/QX_ControlContextualMenu.h"

namespace ostrel
{

QX_ControlContextualMenu::QX_ControlContextualMenu (QX_FloatParameterBase& parameterToUse)
    : parameter (&parameterToUse)
{
}

QX_ControlContextualMenu::~QX_ControlContextualMenu() = default;

void QX_ControlContextualMenu::showMenu()
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&getLookAndFeel());
    // The name is requested with a 255-character limit.
    menu.addSectionHeader ("Parameter: " + parameter->getName (255));
    menu.addSeparator();
    menu.addItem (lockItem, "Lock parameter", true, parameter->locked.load());
    menu.addItem (unlockAllItem, "Unlock All", true, false);

    auto* control = getParentComponent();
    // The parent control both hosts the menu and is its target, so the menu opens next to the
    // control.
    menu.showMenuAsync (juce::PopupMenu::Options().withParentComponent (control).withTargetComponent (control),
                        juce::ModalCallbackFunction::forComponent (+[] (int result, QX_ControlContextualMenu* self)
                                                                   {
                                                                       if (self != nullptr)
                                                                           self->handleMenuResult (result);
                                                                   },
                                                                   this));
}

void QX_ControlContextualMenu::handleMenuResult (int result)
{
    // The lock is stored on the parameter, so every menu for that parameter sees the same state.
    if (result == lockItem)
        parameter->locked = ! parameter->locked.load();
    else if (result == unlockAllItem)
        unlockAllRequested = true;
}

void QX_ControlContextualMenu::paint (juce::Graphics&)
{
}

} // namespace ostrel
