#pragma once

#include "parameters/QX_FloatParameterBase.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ostrel
{

/** The menu a popup-menu click on a parameter control offers: lock the
    control's parameter, so that states, presets and the random preset leave
    it alone, or unlock every parameter at once.

    An invisible, zero-sized child of its control that owns the menu's
    callback: a choice made after the control is gone is ignored. The menu
    only flips flags; the panel carries them into the processor's lock table
    on its next update. Message thread only.
*/
class QX_ControlContextualMenu : public juce::Component
{
public:
    /** Menu item IDs. */
    enum ItemIds
    {
        lockItem = 1,
        unlockAllItem = 2
    };

    explicit QX_ControlContextualMenu (QX_FloatParameterBase& parameter);
    ~QX_ControlContextualMenu() override;

    /** Opens the menu next to the control, asynchronously. */
    void showMenu();

    /** Applies a menu result: lockItem toggles the parameter's lock flag,
        unlockAllItem raises the request, 0 (dismissed) does nothing.
    */
    void handleMenuResult (int result);

    void paint (juce::Graphics&) override;

    QX_FloatParameterBase* const parameter;

    /** Set by "Unlock All"; read and cleared by the panel. */
    bool unlockAllRequested = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QX_ControlContextualMenu)
};

} // namespace ostrel
