/*
 * Checks how lock requests from the panel's menus reach the processor's atomic lock flags. A menu
 * result only marks the control; the processor's flags change when updatePanel next runs, which is
 * why every test updates the panel before reading them. Locks hold when a state is loaded.
 * Unlock-all clears every flag and the colour knobs' own marks within one update. A new panel
 * starts from the locks the processor already holds.
 */
#include "editor/QX_Plugin_Window.h"
#include "processor/KavrelAudioProcessor.h"
#include "tests/common/TemporaryHome.h"

#include <gtest/gtest.h>

namespace ostrel
{

namespace
{
    struct LockFixture : public testing::Test
    {
        // Reads the processor's atomic flag directly rather than going through the panel.
        bool lockedInProcessor (ParameterIndex index) const   { return processor.parameterLocks[(size_t) index].load(); }

        FilmStripKnob& knob (int i)     { return *panel.knobList[i]; }
        QX_ColorKnob& colourKnob (int i) { return *panel.colourKnobList[i]; }

        // Members are built in order: HOME moves before the processor is made, and the panel is
        // made from the finished processor. Destruction runs the other way.
        test::TemporaryHome home;
        KavrelAudioProcessor processor;
        QX_Plugin_Window panel { processor };
    };
}

class LockFlags : public LockFixture {};

TEST_F (LockFlags, ALockChosenInAnyMenuReachesTheProcessorAtTheNextUpdate)
{
    // Knob 0, colour knob 2 and button 0 drive DELTIME, MIX and POWER, as the loop below expects.
    knob (0).getContextMenu().handleMenuResult (QX_ControlContextualMenu::lockItem);
    colourKnob (2).handleMenuResult (QX_ColorKnob::lockItem);
    panel.imageButtonList[0]->getContextMenu()->handleMenuResult (QX_ControlContextualMenu::lockItem);

    // Nothing reaches the processor before the update.
    EXPECT_FALSE (lockedInProcessor (DELTIME));
    panel.updatePanel();

    for (int i = 0; i < numParameters; ++i)
        EXPECT_EQ (lockedInProcessor ((ParameterIndex) i), i == DELTIME || i == MIX || i == POWER) << i;
}

TEST_F (LockFlags, LockingAndUnlockingBeforeAnUpdateEndsUnlocked)
{
    // Two lock results, the second undoing the first, then 0, the result JUCE's menus give when
    // closed with no item chosen, which must change nothing.
    knob (3).getContextMenu().handleMenuResult (QX_ControlContextualMenu::lockItem);
    knob (3).getContextMenu().handleMenuResult (QX_ControlContextualMenu::lockItem);
    knob (3).getContextMenu().handleMenuResult (0);
    panel.updatePanel();

    EXPECT_FALSE (lockedInProcessor (TONE));
}

TEST_F (LockFlags, UnlockAllFromAnyControlClearsEveryLockWithinOneUpdate)
{
    const std::function<void()> requests[] {
        [this] { knob (6).getContextMenu().handleMenuResult (QX_ControlContextualMenu::unlockAllItem); },
        [this] { colourKnob (0).handleMenuResult (QX_ColorKnob::unlockAllItem); },
        [this] { panel.imageButtonList[5]->getContextMenu()->handleMenuResult (QX_ControlContextualMenu::unlockAllItem); },
    };

    for (const auto& requestUnlockAll : requests)
    {
        for (auto* k : panel.knobList)
            k->getContextMenu().handleMenuResult (QX_ControlContextualMenu::lockItem);

        for (auto* k : panel.colourKnobList)
            k->handleMenuResult (QX_ColorKnob::lockItem);

        panel.imageButtonList[2]->getContextMenu()->handleMenuResult (QX_ControlContextualMenu::lockItem);
        panel.updatePanel();
        // After the update, DELTIME, DEXT and SYNC must be locked; this shows locking worked
        // before unlock-all is tried.
        ASSERT_TRUE (lockedInProcessor (DELTIME) && lockedInProcessor (DEXT) && lockedInProcessor (SYNC));

        requestUnlockAll();
        panel.updatePanel();

        for (int i = 0; i < numParameters; ++i)
            EXPECT_FALSE (lockedInProcessor ((ParameterIndex) i)) << i;

        // Colour knobs keep their own lock and unlock-all marks, and both must be cleared as well.
        for (auto* k : panel.colourKnobList)
            EXPECT_FALSE (k->locked || k->unlockAllRequested);
    }
}

TEST_F (LockFlags, ALockedKnobKeepsItsValueWhenAStateIsLoaded)
{
    auto& delay = processor.getParameterHandle (DELTIME);
    auto& feedback = processor.getParameterHandle (FBK);
    delay.setValueNotifyingHost (0.25f);
    feedback.setValueNotifyingHost (0.25f);

    juce::MemoryBlock state;
    // Saved while both values are 0.25.
    processor.getStateInformation (state);

    delay.setValueNotifyingHost (0.75f);
    feedback.setValueNotifyingHost (0.75f);
    knob (0).getContextMenu().handleMenuResult (QX_ControlContextualMenu::lockItem);
    panel.updatePanel();

    // The locked delay keeps 0.75, while the unlocked feedback returns to the saved 0.25; the
    // knobs follow after the update.
    processor.setStateInformation (state.getData(), (int) state.getSize());
    panel.updatePanel();

    EXPECT_FLOAT_EQ (delay.getValue(), 0.75f);
    EXPECT_FLOAT_EQ (feedback.getValue(), 0.25f);
    EXPECT_FLOAT_EQ ((float) knob (0).getValue(), 0.75f);
    EXPECT_FLOAT_EQ ((float) knob (1).getValue(), 0.25f);
}

TEST_F (LockFlags, ANewPanelStartsFromTheProcessorsLocks)
{
    // Set directly in the processor, with no menu involved.
    processor.parameterLocks[(size_t) MRATE] = true;
    processor.parameterLocks[(size_t) OGAIN] = true;
    QX_Plugin_Window reopened (processor);

    // knobList[5] drives MRATE and colourKnobList[1] drives OGAIN; both show as locked straight
    // after construction, before any update.
    EXPECT_TRUE (reopened.knobList[5]->getParameter().locked);
    EXPECT_TRUE (reopened.colourKnobList[1]->locked);
    EXPECT_TRUE (lockedInProcessor (MRATE));
    EXPECT_TRUE (lockedInProcessor (OGAIN));
}

} // namespace ostrel
