/*
 * Checks the plugin panel against its design and its behaviour, driving a real processor with
 * scripted preset and settings dialogs inside a temporary home folder. Most tests use a fixture
 * that builds the panel at design size and finds children by name with a depth-first search.
 * Clicks are triggered and then the message loop is run, so queued callbacks arrive before
 * anything is checked. The tests cover layout rectangles and overlaps, the output meter, the sync
 * and HQ controls, the about box and logo links, host preset restore, the preset bar, and resizing
 * through the logo menu's size items.
 */
#include "editor/KavrelAudioProcessorEditor.h"
#include "newsfeed/NewsLink.h"
#include "processor/KavrelAudioProcessor.h"
#include "tests/common/ScriptedDialogs.h"
#include "tests/common/SyntheticMouse.h"
#include "tests/common/TemporaryHome.h"

#include <gtest/gtest.h>

namespace ostrel
{

namespace
{
    using test::mouseEvent;
    using test::runMessageLoop;

    // Depth-first and in child order: a child's own name is tested before its subtree is searched,
    // so the first match in that order wins and nullptr means no descendant has the name.
    juce::Component* findNamed (juce::Component& root, const juce::String& name)
    {
        for (auto* child : root.getChildren())
        {
            if (child->getName() == name)
                return child;

            if (auto* found = findNamed (*child, name))
                return found;
        }

        return nullptr;
    }

    /** A processor and its panel at design size, with the preset and settings
        questions answered in code.
    */
    struct PanelFixture : public testing::Test
    {
        PanelFixture()
        {
            panel = makePanel();
        }

        std::unique_ptr<QX_Plugin_Window> makePanel()
        {
            auto dialogs = std::make_unique<test::ScriptedDialogs>();
            // The raw pointer is taken before ownership moves into the panel; it stays valid only
            // while that panel lives, and each makePanel call replaces it.
            presetDialogs = dialogs.get();
            auto newPanel = std::make_unique<QX_Plugin_Window> (processor, std::move (dialogs),
                                                                std::make_unique<test::ScriptedSettingsDialogs>());
            // Design size with no transform, so every bounds check below is in design pixels.
            newPanel->setBounds (0, 0, QX_Plugin_Window::designWidth, QX_Plugin_Window::designHeight);
            newPanel->setVisible (true);
            return newPanel;
        }

        // On a missing name the failure is recorded and the panel itself is returned, so the
        // calling check fails on wrong bounds or visibility instead of dereferencing null.
        juce::Component& named (const juce::String& name)
        {
            auto* component = findNamed (*panel, name);
            EXPECT_NE (component, nullptr) << name;
            return component != nullptr ? *component : *panel;
        }

        /** Clicks a button the way a person does, and lets the click arrive. */
        static void click (juce::Button& button)
        {
            // triggerClick only posts the click as a message, so the loop must run before its
            // effects can be checked.
            button.triggerClick();
            runMessageLoop (60);
        }

        juce::String shownPreset() const   { return panel->presetMenu.getText(); }

        // Members are built in declaration order, so the temporary home exists before the
        // processor, and the panel, declared last, is destroyed first.
        test::TemporaryHome home;
        KavrelAudioProcessor processor;
        test::ScriptedDialogs* presetDialogs = nullptr;
        std::unique_ptr<QX_Plugin_Window> panel;
    };

    // Modifier state for the synthetic left-button drags on a knob.
    const auto leftButton = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);

    // Snapshot of every parameter's current value, compared whole to tell whether randomise or
    // revert changed anything.
    std::array<float, numParameters> valuesOf (KavrelAudioProcessor& processor)
    {
        std::array<float, numParameters> values {};

        for (int i = 0; i < numParameters; ++i)
            values[(size_t) i] = processor.getParameterHandle ((ParameterIndex) i).getValue();

        return values;
    }

    // Asks the button's own look-and-feel which font it would use at the button's current height,
    // which is the glyph size actually drawn.
    float fontHeight (QX_TextButton& button)
    {
        return button.buttonLookAndFeel.getTextButtonFont (button, button.getHeight()).getHeight();
    }
}

// An empty subclass, so the fixture tests are reported under the name Panel.
class Panel : public PanelFixture {};

TEST_F (Panel, EveryCheckpointOfTheLayoutIsWhereTheDesignPutsIt)
{
    const struct { const char* name; juce::Rectangle<int> bounds; } checkpoints[] {
        { "logoMenu", { 24, 24, 206, 60 } },
        { "hqButton", { 689, 14, 54, 54 } },
        { "randButton", { 743, 16, 54, 54 } },
        { "resetButton", { 797, 16, 54, 54 } },
        { "prevButton", { 851, 16, 54, 54 } },
        { "presetMenu", { 905, 16, 450, 54 } },
        { "nextButton", { 1355, 16, 54, 54 } },
        { "saveButton", { 1409, 16, 54, 54 } },
        { "delButton", { 1463, 16, 54, 54 } },
        { "pluginVersion", { 1737, 16, 500, 54 } },
        { "meterAnimation", { 187, 169, 99, 284 } },
        { "delSelectorAnimation0", { 998, 356, 269, 129 } },
        { "delSelectorAnimation1", { 998, 356, 269, 129 } },
        { "delayTimeSlider", { 993, 214, 92, 93 } },
        { "feedbackSlider", { 1178, 214, 92, 93 } },
        { "modDepthSlider", { 1646, 386, 81, 81 } },
        { "powerButton", { 1899, 323, 99, 164 } },
        { "mixModeButton", { 754, 377, 61, 77 } },
        { "delSelector0", { 1022, 395, 40, 40 } },
        { "delSelector1", { 1084, 395, 40, 40 } },
        { "delSelector2", { 1146, 395, 40, 40 } },
        { "delSelector3", { 1208, 395, 40, 40 } },
    };

    // Each failure carries the checkpoint's name, so one wrong rectangle names itself.
    for (const auto& checkpoint : checkpoints)
        EXPECT_EQ (named (checkpoint.name).getBounds(), checkpoint.bounds) << checkpoint.name;

    // The bottom row, IGAIN, OGAIN, MIX, DUCK, FGC and DEXT, with captions centred on their knobs.
    const int knobX[] { 108, 2061, 1941, 1801, 1561, 1681 };

    // Captions are in the same order as knobX, so index i pairs knob i with its caption; every
    // knob is 32 by 32 at y 534 and every caption sits at y 530.
    const char* const captions[] { "INPUT", "OUTPUT", "MIX", "DUCKING", "FBK GAIN", "CLK TRIMMER" };

    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ (panel->colourKnobList[i]->getBounds(), juce::Rectangle<int> (knobX[i], 534, 32, 32)) << i;
        EXPECT_EQ (named (captions[i]).getY(), 530) << captions[i];
    }

    EXPECT_EQ (panel->newsfeed.getBounds(), juce::Rectangle<int> (1497, 4, 80, 80));
    // The about box covers the whole panel, not only its card.
    EXPECT_EQ (panel->aboutBox.getBounds(), panel->getLocalBounds());

    // The icon buttons' glyphs grow to their layout sizes, whatever they were built with.
    QX_TextButton* const buttons[] { panel->prevButton.get(), panel->nextButton.get(), panel->saveButton.get(),
                                     panel->delButton.get(), panel->randButton.get(), panel->resetButton.get(),
                                     panel->hqButton.get() };
    // Heights are in the same order as the buttons array: 36 for previous and next, 28 for save
    // and delete, 24 for the rest.
    const float heights[] { 36.0f, 36.0f, 28.0f, 28.0f, 24.0f, 24.0f, 24.0f };

    for (size_t i = 0; i < std::size (buttons); ++i)
        EXPECT_FLOAT_EQ (fontHeight (*buttons[i]), heights[i]) << buttons[i]->getName();
}

TEST_F (Panel, NoTwoVisibleControlsOverlapExceptWhereTheyAreLayeredOnPurpose)
{
    // Brings visibility up to date with the parameters first, so only the controls really shown
    // are compared.
    panel->updatePanel();

    const auto layered = [] (const juce::String& a, const juce::String& b)
    {
        // Symmetric and by prefix, so a pair is allowed whichever of the two comes first in child
        // order.
        const auto pair = [&] (const char* x, const char* y) { return (a.startsWith (x) && b.startsWith (y)) || (a.startsWith (y) && b.startsWith (x)); };
        return pair ("delSelector", "delSelectorAnimation")        // hit areas over the time-switch display
            || pair ("logoMenu", "logo")                            // the invisible menu over the logo
            || pair ("newsfeed", "delButton");                      // the bell's slot reaches over the delete button
    };

    juce::Array<juce::Component*> visible;

    for (auto* child : panel->getChildren())
        if (child->isVisible() && child->getName() != "Plugin BG")
            visible.add (child);

    // Guards against the pairwise check passing only because almost nothing was collected.
    ASSERT_GE (visible.size(), 40);

    // The newsfeed and the logo are named here by identity; other unnamed children are told apart
    // by their bounds.
    const auto nameOf = [this] (juce::Component* c) -> juce::String
    {
        if (c == &panel->newsfeed)
            return "newsfeed";

        if (c == panel->getLogo())
            return "logo";

        return c->getName().isNotEmpty() ? c->getName() : "colour knob or caption at " + c->getBounds().toString();
    };

    // j starts at i + 1, so each unordered pair is tested once.
    for (int i = 0; i < visible.size(); ++i)
        for (int j = i + 1; j < visible.size(); ++j)
        {
            const auto a = nameOf (visible[i]), b = nameOf (visible[j]);

            if (visible[i]->getBoundsInParent().intersects (visible[j]->getBoundsInParent()))
                EXPECT_TRUE (layered (a, b)) << a << " overlaps " << b;
        }

    // Where the bell's slot reaches over the delete button, the button still takes the click.
    EXPECT_EQ (panel->getComponentAt (1510, 43), panel->delButton.get());
    // The delete button spans x 1463 to 1517 and the bell 1497 to 1577: x 1510 lies in both and
    // must reach the button, while x 1537 lies only in the bell.
    EXPECT_EQ (panel->getComponentAt (1537, 43), &panel->newsfeed);
}

TEST_F (Panel, TheMeterShowsTheOutputLevelInTwelveSteps)
{
    // Twelve steps plus frame 0 for silence.
    auto& meter = *panel->animationList[0];
    // The levels are 0, -70 dB, -20 dB, 0 dB and +3 dB: -20 dB lands on frame 6, 0 dB on the top
    // frame 12, and +3 dB is held at 12 rather than going past it.
    const struct { float level; int frame; } cases[] {
        { 0.0f, 0 }, { std::pow (10.0f, -70.0f / 20.0f), 0 }, { 0.1f, 6 }, { 1.0f, 12 }, { std::pow (10.0f, 3.0f / 20.0f), 12 },
    };

    for (const auto& c : cases)
    {
        meter.setValue (QX_Plugin_Window::meterDecibels (c.level), juce::dontSendNotification);
        EXPECT_EQ (meter.getCurrentFrame(), c.frame) << c.level;
    }

    // The panel reads the level the engine publishes while it plays.
    processor.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;

    // 100 blocks of a half-amplitude sine, about a second at 48 kHz, give the engine time to
    // publish a level above the meter's lowest step.
    for (int block = 0; block < 100; ++block)
    {
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (channel, i, 0.5f * std::sin (0.05f * (float) (block * 512 + i)));

        processor.processBlock (buffer, midi);
    }

    panel->updatePanel();
    EXPECT_GT (meter.getCurrentFrame(), 0);
}

TEST_F (Panel, TheSyncSwitchChoosesWhichTimeSwitchDisplayShows)
{
    auto& sync = processor.getParameterHandle (SYNC);

    // Going back to 0 at the end proves the first display comes back after a switch, not only on
    // first show.
    for (const auto value : { 0.0f, 1.0f, 0.0f })
    {
        sync.setValueNotifyingHost (value);
        panel->updatePanel();
        EXPECT_EQ (named ("delSelectorAnimation0").isVisible(), value < 0.5f) << value;
        EXPECT_EQ (named ("delSelectorAnimation1").isVisible(), value > 0.5f) << value;
    }
}

TEST_F (Panel, TheHqButtonWritesHqInOneGestureAndLeavesThePresetUnmarked)
{
    auto& hq = processor.getParameterHandle (HQ);
    panel->updatePanel();
    const auto before = hq.getValue();
    // Cleared first, so a false afterwards shows the click itself did not set it.
    processor.settings->presetModified = false;
    test::GestureRecorder host (hq);

    click (*panel->hqButton);

    // The click flips HQ whichever way it started.
    EXPECT_EQ (hq.getValue(), before > 0.5f ? 0.0f : 1.0f);
    EXPECT_EQ (host.getShape(), "bve");
    EXPECT_FALSE (processor.settings->presetModified);
    EXPECT_FALSE (shownPreset().endsWith ("*"));

    // Automation of HQ shows on the button at the next tick.
    hq.setValueNotifyingHost (before);
    panel->updatePanel();
    EXPECT_EQ (panel->hqButton->getToggleState(), before > 0.5f);
}

TEST_F (Panel, AboutShowsTheBoxEveryTimeItIsChosenAndItsCrossHidesIt)
{
    auto& about = panel->aboutBox;
    EXPECT_FALSE (about.isVisible());

    // Two rounds prove the about item works again after the menu has gone back to no choice.
    for (int time = 0; time < 2; ++time)
    {
        panel->logoMenu.setSelectedId (QX_Plugin_Window::aboutItem, juce::sendNotificationSync);
        EXPECT_TRUE (about.isVisible()) << time;
        // The menu falls back to id 0 once messages run; without that, choosing the same id again
        // would not notify, and the second round would show nothing.
        runMessageLoop (60);
        EXPECT_EQ (panel->logoMenu.getSelectedId(), 0) << "the menu never stays on a choice";

        click (about.card.closeButton);
        EXPECT_FALSE (about.isVisible()) << time;
    }

    // Every line of the card is inside the card, and the card inside the panel.
    const auto card = about.card.getBoundsInParent();
    EXPECT_TRUE (panel->getLocalBounds().contains (card)) << card.toString();

    for (auto* child : about.card.getChildren())
        EXPECT_TRUE (about.card.getLocalBounds().contains (child->getBounds())) << child->getName();

    EXPECT_EQ (about.card.versionLabel.getText(), "v1.0.1\r\n(b0016.cdfb5b0)\r\nFramework version: b0738.8f17fe7");
    EXPECT_EQ (about.card.title.getText(), "Kavrel TMX40");
    EXPECT_TRUE (about.card.contentBox.getText().startsWith ("Analog modeled BBD Echo and Reverb.\r\n\r\n"));
}

TEST_F (Panel, EveryLinkOfTheLogoMenuIsAnHttpsAddressOnTheMakersSite)
{
    using W = QX_Plugin_Window;

    // Every item that stands for a page must give an https address that the news link check also
    // accepts.
    for (auto id : { W::websiteItem, W::manualItem, W::videoItem, W::socialPageItem, W::userGroupItem, W::userAreaItem })
    {
        const auto link = W::getLinkFor (id);
        EXPECT_TRUE (link.startsWith ("https://www.ostrel.com/")) << link;
        EXPECT_TRUE (NewsLink::isSafeToOpen (link)) << link;
    }

    // Items that act inside the editor, and id 0, give an empty link.
    for (int id : { (int) W::aboutItem, (int) W::settingsItem, (int) W::smallSizeItem, (int) W::defaultSizeItem, (int) W::bigSizeItem, 0 })
        EXPECT_TRUE (W::getLinkFor (id).isEmpty()) << id;
}

TEST (PanelPresetSync, OnlyAnEditorOpenedWithinHalfASecondOfThePluginWaitsForItsFirstTick)
{
    // The difference now - created is taken in unsigned 32-bit arithmetic: 1499 - 1000 = 499 is
    // below 500, 1500 - 1000 = 500 is not, 1000 - 1001 wraps to 4294967295, and 200 - 0xffffff00
    // wraps to 200 + 256 = 456.
    const struct { juce::uint32 now, created; bool pending; } cases[] {
        { 1000, 1000, true }, { 1499, 1000, true }, { 1500, 1000, false }, { 5000, 1000, false },
        { 1000, 1001, false },                  // created "later": the counter wrapped, so long ago
        { 200, 0xffffff00u, true },             // across the counter's wrap, 456 ms apart
    };

    for (const auto& c : cases)
        EXPECT_EQ (QX_Plugin_Window::isWithinPresetSyncWindow (c.now, c.created), c.pending) << c.now << " " << c.created;
}

TEST_F (Panel, ThePresetAHostRestoresShowsWithinATickWithoutBeingLoadedAgain)
{
    EXPECT_EQ (shownPreset(), "00 - INIT");

    const auto names = panel->presetMenu.getPresetNames();
    ASSERT_GT (names.size(), 3);
    // Sets only the name, the way a host's state restore would, without loading the preset.
    processor.currentPresetName.set (names[3]);
    const auto delay = processor.getParameterHandle (DELTIME).getValue();

    panel->updatePanel();
    runMessageLoop (60);

    EXPECT_FALSE (panel->isPresetSyncPending()) << "pending lasts one tick at most";
    EXPECT_EQ (shownPreset(), names[3]);
    // The index follows the name to the fourth menu entry, while DELTIME below keeps its value.
    EXPECT_EQ (processor.loadedPresetIndex.load(), 3.0f);
    EXPECT_EQ (processor.getParameterHandle (DELTIME).getValue(), delay) << "showing the name does not load the preset";
}

TEST_F (Panel, AChangedPresetKeepsItsMarkWhenTheEditorIsReopened)
{
    auto& knob = *panel->knobList[0];
    // A drag of 20 pixels upward on the first knob counts as a user edit and adds the star.
    knob.mouseDown (mouseEvent (knob, { 40.0f, 40.0f }, leftButton));
    knob.mouseDrag (mouseEvent (knob, { 40.0f, 20.0f }, leftButton, 1, juce::Point<float> (40.0f, 40.0f)));
    knob.mouseUp (mouseEvent (knob, { 40.0f, 20.0f }, {}, 1, juce::Point<float> (40.0f, 40.0f)));
    EXPECT_EQ (shownPreset(), "00 - INIT*");

    // Only the panel is rebuilt; the processor stays, so the star must come from state the
    // processor keeps.
    panel.reset();
    panel = makePanel();
    EXPECT_EQ (shownPreset(), "00 - INIT*");
}

TEST_F (Panel, ThePresetBarStepsSavesRandomisesRevertsAndDeletes)
{
    const auto names = panel->presetMenu.getPresetNames();
    // Lets messages queued while the panel was built arrive before the first click.
    runMessageLoop (60);

    click (*panel->nextButton);
    EXPECT_EQ (processor.currentPresetName.get(), names[1]);
    EXPECT_EQ (shownPreset(), names[1]);

    click (*panel->prevButton);
    EXPECT_EQ (processor.currentPresetName.get(), names[0]);

    const auto saved = home.getPresetFolder().getChildFile ("User/Mine.qvp");
    // Set before the click, so the scripted save dialog answers with this file; the menu then
    // shows the file name without its extension.
    presetDialogs->saveAnswer = saved;
    click (*panel->saveButton);
    EXPECT_TRUE (saved.existsAsFile());
    EXPECT_EQ (shownPreset(), "Mine");

    const auto before = valuesOf (processor);
    click (*panel->randButton);
    // The values are compared whole, so a change to any parameter counts.
    EXPECT_NE (valuesOf (processor), before);
    EXPECT_EQ (shownPreset(), "Mine*");

    // Revert asks about the shown preset by name and brings back the values saved in it, clearing
    // the star.
    click (*panel->resetButton);
    EXPECT_EQ (presetDialogs->askedAbout, "Mine");
    EXPECT_EQ (valuesOf (processor), before);
    EXPECT_EQ (shownPreset(), "Mine");

    // Delete removes both the file and its entry in the preset menu.
    click (*panel->delButton);
    EXPECT_FALSE (saved.exists());
    EXPECT_FALSE (panel->presetMenu.getPresetNames().contains ("Mine"));
}

TEST (PanelSizes, TheSizeItemsResizeTheEditorAndThePanelScalesWithIt)
{
    test::TemporaryHome home;
    KavrelAudioProcessor processor;
    // Goes through the processor's own editor creation, so the size items act on the real editor
    // and not a bare panel.
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    auto& ours = dynamic_cast<KavrelAudioProcessorEditor&> (*editor);

    const struct { int item, width, height; } cases[] {
        { QX_Plugin_Window::smallSizeItem, 886, 231 },
        { QX_Plugin_Window::bigSizeItem, 2660, 694 },
        { QX_Plugin_Window::defaultSizeItem, 1330, 347 },
    };

    for (const auto& c : cases)
    {
        // Sizes in order 886 by 231, 2660 by 694 and 1330 by 347; the panel's scale is width over
        // 2261, so the default gives about 0.588 and the big size twice that.
        ours.getPanel().logoMenu.setSelectedId (c.item, juce::sendNotificationSync);
        runMessageLoop (60);
        EXPECT_EQ (editor->getWidth(), c.width);
        EXPECT_EQ (editor->getHeight(), c.height);
        EXPECT_FLOAT_EQ (ours.getPanel().getTransform().mat00, (float) c.width / 2261.0f);

        // Exactly one size item is ticked, the one just chosen.
        for (const auto& other : cases)
            EXPECT_EQ (ours.getPanel().logoMenu.isItemTicked (other.item), other.item == c.item) << "the size in use is ticked";
    }

    // A size matching none of the three items leaves every size item unticked.
    editor->setSize (1000, 261);

    for (const auto& c : cases)
        EXPECT_FALSE (ours.getPanel().logoMenu.isItemTicked (c.item)) << "no size is ticked after a drag in between";
}

} // namespace ostrel
