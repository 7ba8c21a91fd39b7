#pragma once

#include "controls/QX_TextButton.h"

#include <array>
#include <memory>

namespace ostrel
{

class KavrelAudioProcessor;
class QX_Plugin_Window;

/** The preset bar along the top of the panel: the preset menu between its
    previous and next buttons, save and delete on the right, revert,
    randomise, HQ and A/B compare with its copy on the left.

    The controls are the panel's own (the panel owns every control and
    listens to the buttons); this builds them, gives them their looks and
    help, lays them out and shows which A/B slot plays.

    Message thread only.
*/
class PresetBar
{
public:
    PresetBar (QX_Plugin_Window& panel, KavrelAudioProcessor& processor);

    /** Fills the preset menu from the preset folder and creates the bar's
        buttons on the panel, with the panel as their listener.
    */
    void build (juce::LookAndFeel& panelLookAndFeel);

    /** Places the bar in design units, centred on the panel, and sets the
        buttons' fonts for their laid-out size.
    */
    void layout();

    /** Lights the slot that plays on A/B compare and names the copy after
        it ("Copy A to B"), in its help and for screen readers.
    */
    void showSlots();

    /** The six icon buttons, in the order of their looks: previous, next,
        save, delete, randomise, revert.
    */
    std::array<std::unique_ptr<QX_TextButton>*, 6> iconButtonsInOrder();

private:
    QX_Plugin_Window& panel;
    KavrelAudioProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE (PresetBar)
};

} // namespace ostrel
