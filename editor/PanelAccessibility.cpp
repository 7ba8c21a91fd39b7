#include "editor/PanelAccessibility.h"

#include "editor/PresetBar.h"
#include "editor/QX_Plugin_Window.h"
#include "lookandfeel/PanelTheme.h"
#include "processor/KavrelAudioProcessor.h"

namespace ostrel
{

namespace
{
    // The time switch's four keys follow the four switches in the panel's
    // list of image buttons.
    constexpr int firstTimeSwitchKey = 4, numTimeSwitchKeys = 4;

    /** Walks a fixed list of controls, round from the last to the first, and
        skips any that cannot take the focus now.
    */
    class FixedOrderTraverser : public juce::ComponentTraverser
    {
    public:
        explicit FixedOrderTraverser (juce::Array<juce::Component*> orderToUse) : order (std::move (orderToUse)) {}

        juce::Component* getDefaultComponent (juce::Component* parent) override
        {
            // A click on a part of a control (the text of a menu) focuses the control.
            for (auto* c : order)
                if (canFocus (c) && c->isParentOf (parent))
                    return c;

            return step (-1, 1);
        }

        juce::Component* getNextComponent (juce::Component* current) override      { return step (order.indexOf (current), 1); }
        juce::Component* getPreviousComponent (juce::Component* current) override  { return step (order.indexOf (current), -1); }

        std::vector<juce::Component*> getAllComponents (juce::Component*) override
        {
            std::vector<juce::Component*> all;

            for (auto* c : order)
                if (canFocus (c))
                    all.push_back (c);

            return all;
        }

    private:
        static bool canFocus (juce::Component* c)   { return c != nullptr && c->getWantsKeyboardFocus() && c->isShowing() && c->isEnabled(); }

        juce::Component* step (int from, int direction)
        {
            const auto count = order.size();

            if (from < 0 && direction < 0)
                from = count;

            for (int i = 1; i <= count; ++i)
                if (auto* c = order[((from + direction * i) % count + count) % count]; canFocus (c))
                    return c;

            return nullptr;
        }

        juce::Array<juce::Component*> order;
    };
}

PanelAccessibility::PanelAccessibility (QX_Plugin_Window& panelToUse, KavrelAudioProcessor& processorToUse,
                                        PresetBar& presetBarToUse, juce::Component& background)
    : panel (panelToUse), processor (processorToUse), presetBar (presetBarToUse)
{
    setUpKeyboardFocus();
    setUpReaders (background);
}

juce::Array<juce::Component*> PanelAccessibility::getFocusOrder() const
{
    const auto knob = [this] (const char* name) -> juce::Component*
    {
        for (auto* k : panel.knobList)
            if (k->getName() == name)
                return k;

        return nullptr;
    };

    const auto colourKnob = [this] (ParameterIndex parameter) -> juce::Component*
    {
        for (auto* k : panel.colourKnobList)
            if (k->parameterIndex == parameter)
                return k;

        return nullptr;
    };

    const auto& switches = panel.imageButtonList;
    const auto position = processor.getTimeSwitchPosition();

    return { &panel.logoMenu, panel.slotButton.get(), panel.slotCopyButton.get(), panel.hqButton.get(),
             panel.randButton.get(), panel.resetButton.get(), panel.prevButton.get(), &panel.presetMenu,
             panel.nextButton.get(), panel.saveButton.get(), panel.delButton.get(), &panel.newsfeed,
             knob ("returnSlider"), knob ("toneSlider"), knob ("directSlider"), switches[3],
             knob ("delayTimeSlider"), knob ("feedbackSlider"), timeSwitchKey (position),
             switches[2], switches[1], knob ("modRateSlider"), knob ("modDepthSlider"), switches[0],
             colourKnob (IGAIN), colourKnob (FGC), colourKnob (DEXT), colourKnob (DUCK), colourKnob (MIX), colourKnob (OGAIN) };
}

std::unique_ptr<juce::ComponentTraverser> PanelAccessibility::createTraverser() const
{
    return std::make_unique<FixedOrderTraverser> (getFocusOrder());
}

QX_ImageButton* PanelAccessibility::timeSwitchKey (int position) const
{
    return panel.imageButtonList[firstTimeSwitchKey + position];
}

void PanelAccessibility::setUpKeyboardFocus()
{
    // The displays and the art never take the focus; the typing boxes keep
    // theirs, as they must to be typed into.
    const auto controls = getFocusOrder();

    for (auto* child : panel.getChildren())
        if (! controls.contains (child) && dynamic_cast<juce::TextEditor*> (child) == nullptr)
            child->setWantsKeyboardFocus (false);

    // A click gives its control the focus (the ring stays away until a key),
    // so the arrows move the knob just clicked and Tab goes on from it.
    int order = 1;

    for (auto* control : controls)
    {
        control->setWantsKeyboardFocus (true);
        control->setExplicitFocusOrder (order++);
    }

    // A key of the time switch takes the focus once it is down, which is
    // after the click (see selectTimeSwitchKey).
    for (int i = 0; i < numTimeSwitchKeys; ++i)
        timeSwitchKey (i)->setMouseClickGrabsKeyboardFocus (false);

    // The time switch is one stop of the Tab cycle, at the key that is down;
    // Left and Right move between its keys there.
    for (int i = 0; i < numTimeSwitchKeys; ++i)
    {
        auto* key = timeSwitchKey (i);
        key->setExplicitFocusOrder (timeSwitchKey (processor.getTimeSwitchPosition())->getExplicitFocusOrder());
        key->onStepKey = [this] (int step)
        {
            const auto position = juce::jlimit (0, numTimeSwitchKeys - 1, processor.getTimeSwitchPosition() + step);

            if (position != processor.getTimeSwitchPosition())
                selectTimeSwitchKey (position);
        };
    }

    showTimeSwitchFocus (processor.getTimeSwitchPosition());
    focusRing = std::make_unique<KeyboardFocusRing> (panel, panelLightColour);
}

void PanelAccessibility::setUpReaders (juce::Component& background)
{
    // What a screen reader says for each control, in the order Tab visits
    // them; the component names stay as the look-and-feel knows them.
    const char* const titles[] {
        "Menu", "A/B compare", "Copy A to B", "HQ", "Randomise", "Revert preset", "Previous preset", "Preset",
        "Next preset", "Save preset", "Delete preset", "News", "Return", "Tone", "Volume", "Mix mode", "Delay", "Regen",
        "Time switch", "Sync", "FX mode", "Sweep freq", "Depth", "Power", "Input", "Fbk gain", "Clk trimmer", "Ducking",
        "Mix", "Output"
    };

    const auto controls = getFocusOrder();
    jassert (controls.size() == (int) std::size (titles));

    for (int i = 0; i < controls.size(); ++i)
        controls[i]->setTitle (titles[i]);

    const char* const timeKeys[] { "Time switch 50 ms", "Time switch 100 ms", "Time switch 200 ms", "Time switch 400 ms" };

    for (int i = 0; i < numTimeSwitchKeys; ++i)
        timeSwitchKey (i)->setTitle (timeKeys[i]);

    // The preset bar's icons act once per press; they are buttons, not
    // switches, and their readers' handlers are made again to say so.
    for (auto* button : presetBar.iconButtonsInOrder())
    {
        (*button)->setClickingTogglesState (false);
        (*button)->setHelpText ((*button)->helpText);
        (*button)->invalidateAccessibilityHandler();
    }

    auto& hqButton = *panel.hqButton;
    auto& slotButton = *panel.slotButton;
    hqButton.setHelpText (hqButton.helpText);
    slotButton.readerValue = [this] { return SoundSlots::letterFor (processor.soundSlots.getActiveSlot()); };
    slotButton.setHelpText (slotButton.helpText);

    // HQ reads as a switch, A/B with its slot as the value.
    hqButton.invalidateAccessibilityHandler();
    slotButton.invalidateAccessibilityHandler();

    // The copy's title names the slots as they are now (a project may open on B).
    presetBar.showSlots();

    // The pictures say nothing a reader needs; the meter reads its level.
    background.setAccessible (false);
    panel.animationList[1]->setAccessible (false);
    panel.animationList[2]->setAccessible (false);

    if (auto* logo = panel.getLogo())
        logo->setAccessible (false);

    panel.animationList[0]->setTitle ("Level");
    panel.animationList[0]->setTextValueSuffix (" dB");
}

void PanelAccessibility::selectTimeSwitchKey (int position)
{
    panel.setParameterRealValue (processor.getParameterHandle (TIMESW), (float) position);
    showTimeSwitchFocus (position);

    if (panel.isShowing())
        timeSwitchKey (position)->grabKeyboardFocus();
}

void PanelAccessibility::followTimeSwitch (int position)
{
    if (! timeSwitchKey (position)->getWantsKeyboardFocus())
        showTimeSwitchFocus (position);
}

void PanelAccessibility::showTimeSwitchFocus (int position)
{
    for (int i = 0; i < numTimeSwitchKeys; ++i)
        timeSwitchKey (i)->setWantsKeyboardFocus (i == position);
}

} // namespace ostrel
