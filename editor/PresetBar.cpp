/*
 * Builds, lays out and updates the preset bar's controls, which live as fields of the panel and
 * are created here into those fields. build() fills the preset menu and creates every button with
 * the panel as listener. layout() then places them in design units from the menu outwards and
 * swaps each button's font for its larger laid-out height. showSlots() later refreshes the A/B
 * switch and the copy button's texts from the processor's active slot. Calls go in that order,
 * since layout() and showSlots() dereference buttons that only build() creates.
 */
#include "editor/PresetBar.h"

#include "editor/QX_Plugin_Window.h"
#include "lookandfeel/EmbeddedTypefaces.h"
#include "lookandfeel/PanelTheme.h"
#include "processor/KavrelAudioProcessor.h"

namespace ostrel
{

namespace
{
    /** The preset bar's icon buttons: glyph, fonts before and after layout, help. */
    struct IconButtonLook
    {
        // Becomes the button's component name.
        const char* name;
        juce::juce_wchar glyph;
        // build() uses the first height and layout() replaces it with the second.
        float constructionHeight, layoutHeight;
        const char* helpText;
    };

    // Entry i goes with element i of iconButtonsInOrder(); build() and layout() index both side by
    // side, so reordering one without the other gives a button another's name, glyph and help.
    const IconButtonLook iconButtons[] {
        { "prevButton", 0xf0d9, 18.0f, 36.0f, "Previous Preset" },
        { "nextButton", 0xf0da, 18.0f, 36.0f, "Next Preset" },
        { "saveButton", 0xf0c7, 16.0f, 28.0f, "Save Preset" },
        { "delButton", 0xf00d, 16.0f, 28.0f, "Delete Preset" },
        { "randButton", 0xf074, 15.0f, 24.0f, "Randomize" },
        { "resetButton", 0xf01e, 15.0f, 24.0f, "Reset Preset" }
    };

    // The icon font's "copy" glyph, for the A/B copy.
    constexpr juce::juce_wchar copyGlyph = 0xf0c5;

    // A font on the embedded icon typeface at the given height.
    juce::Font iconFont (float height)
    {
        return juce::Font (iconTypeface()).withHeight (height);
    }

    // Sets the colours on the button's own look-and-feel, so only that button's help bubble
    // changes, with one partial alpha for all three.
    void setBubbleColours (QX_TextButton& button)
    {
        button.buttonLookAndFeel.setColour (juce::BubbleComponent::backgroundColourId, panelGreyColour.withAlpha ((juce::uint8) 0xd9));
        button.buttonLookAndFeel.setColour (juce::BubbleComponent::outlineColourId, panelLightColour.withAlpha ((juce::uint8) 0xd9));
        button.buttonLookAndFeel.setColour (juce::TooltipWindow::textColourId, panelLightColour.withAlpha ((juce::uint8) 0xd9));
    }
}

PresetBar::PresetBar (QX_Plugin_Window& panelToUse, KavrelAudioProcessor& processorToUse)
    : panel (panelToUse), processor (processorToUse)
{
}

void PresetBar::build (juce::LookAndFeel& panelLookAndFeel)
{
    auto& presetMenu = panel.presetMenu;
    // The menu's items come from the presets folder named by the processor's settings.
    presetMenu.rebuild (processor.settings->getPresetsFolder());
    panel.addAndMakeVisible (presetMenu);
    presetMenu.setName ("presetMenu");
    presetMenu.maxColumns = 1;
    presetMenu.setEditableText (false);
    presetMenu.setJustificationType (juce::Justification::centred);
    presetMenu.setLookAndFeel (&panelLookAndFeel);

    // These parts are transparent, so only the text and arrow are drawn over the panel's art.
    for (auto id : { juce::ComboBox::backgroundColourId, juce::ComboBox::outlineColourId, juce::ComboBox::buttonColourId })
        presetMenu.setColour (id, juce::Colours::transparentBlack);

    presetMenu.setColour (juce::ComboBox::arrowColourId, juce::Colour (0xffececec));
    presetMenu.setColour (juce::ComboBox::textColourId, panelLightColour);
    presetMenu.setTextWhenNothingSelected ("Default");

    const auto buttons = iconButtonsInOrder();

    // Each buttons[i] points at the panel's own unique_ptr field, so the assignment below hands
    // ownership to the panel.
    for (size_t i = 0; i < std::size (iconButtons); ++i)
    {
        const auto& look = iconButtons[i];
        auto& button = *buttons[i];
        button = std::make_unique<QX_TextButton> (panelLightColour, panelLightColour);
        panel.addAndMakeVisible (*button);
        button->setName (look.name);
        button->setButtonText (juce::String::charToString (look.glyph));
        button->buttonLookAndFeel.buttonFont = iconFont (look.constructionHeight);
        button->addListener (&panel);
        // PanelAccessibility::setUpReaders() turns toggling off again for these six buttons.
        button->setClickingTogglesState (true);
        button->helpEnabled = true;
        button->parentForPopups = &panel;
        button->helpText = look.helpText;
        setBubbleColours (*button);
    }

    auto& hqButton = panel.hqButton;
    hqButton = std::make_unique<QX_TextButton> (panelLightColour, panelLightColour);
    panel.addAndMakeVisible (*hqButton);
    hqButton->setName ("hqButton");
    hqButton->setButtonText ("HQ");
    hqButton->buttonLookAndFeel.buttonFont = boldFont (15.0f);
    hqButton->addListener (&panel);
    hqButton->setClickingTogglesState (true);
    // The switch starts from the HQ parameter's normalised value; with no notification, the
    // panel's listener does not act on this first state.
    hqButton->setToggleState (processor.getParameterHandle (HQ).getValue() > 0.5f, juce::dontSendNotification);
    hqButton->buttonLookAndFeel.setColour (juce::TextButton::textColourOnId, juce::Colour (0xffe1dfde));
    hqButton->buttonLookAndFeel.setColour (juce::TextButton::textColourOffId, juce::Colour (0x80e1dfde));
    hqButton->helpEnabled = true;
    hqButton->parentForPopups = &panel;
    hqButton->helpText = "Oversampling";
    setBubbleColours (*hqButton);

    auto& slotButton = panel.slotButton;
    slotButton = std::make_unique<SlotSwitchButton> (juce::Colour (0x80e1dfde), juce::Colour (0xffe1dfde));
    panel.addAndMakeVisible (*slotButton);
    slotButton->setName ("slotButton");
    slotButton->buttonLookAndFeel.buttonFont = boldFont (15.0f);
    slotButton->addListener (&panel);
    slotButton->helpEnabled = true;
    slotButton->parentForPopups = &panel;
    slotButton->helpText = "Compare A/B";
    setBubbleColours (*slotButton);

    auto& slotCopyButton = panel.slotCopyButton;
    slotCopyButton = std::make_unique<QX_TextButton> (panelLightColour, panelLightColour);
    panel.addAndMakeVisible (*slotCopyButton);
    slotCopyButton->setName ("slotCopyButton");
    slotCopyButton->setButtonText (juce::String::charToString (copyGlyph));
    slotCopyButton->buttonLookAndFeel.buttonFont = iconFont (15.0f);
    slotCopyButton->addListener (&panel);
    slotCopyButton->helpEnabled = true;
    slotCopyButton->parentForPopups = &panel;
    // This button has no help text yet; showSlots() gives it one that names the slots.
    setBubbleColours (*slotCopyButton);
}

void PresetBar::layout()
{
    auto& presetMenu = panel.presetMenu;
    // Centres the 450-unit menu: with a design width of 2261, x = 1130.5 - 225 = 905.5, truncated
    // to 905.
    presetMenu.setBounds ((int) (QX_Plugin_Window::designWidth * 0.5 - 225), 16, 450, 54);
    // Every button is a square of the menu's 54-unit height, all in one row.
    const auto side = presetMenu.getHeight();
    const auto y = presetMenu.getY();

    // Each button is placed from the edge of one placed before it, so these lines keep their
    // order.
    panel.prevButton->setBounds (presetMenu.getX() - side, y, side, side);
    panel.nextButton->setBounds (presetMenu.getRight(), y, side, side);
    panel.saveButton->setBounds (panel.nextButton->getRight(), y, side, side);
    panel.delButton->setBounds (panel.saveButton->getRight(), y, side, side);
    panel.resetButton->setBounds (panel.prevButton->getX() - side, y, side, side);
    panel.randButton->setBounds (panel.resetButton->getX() - side, y, side, side);
    // HQ and the A/B switch sit 2 units higher than the rest.
    panel.hqButton->setBounds (panel.randButton->getX() - side, y - 2, side, side);
    // Leaves an extra third of a side as a gap: with HQ at x = 689, the copy goes to 689 - 54 - 18
    // = 617 and the double-width switch to 509.
    panel.slotCopyButton->setBounds (panel.hqButton->getX() - side - side / 3, y, side, side);
    panel.slotButton->setBounds (panel.slotCopyButton->getX() - 2 * side, y - 2, 2 * side, side);

    const auto buttons = iconButtonsInOrder();

    // The icon fonts grow to their laid-out heights.
    for (size_t i = 0; i < std::size (iconButtons); ++i)
        (*buttons[i])->buttonLookAndFeel.buttonFont = iconFont (iconButtons[i].layoutHeight);

    panel.hqButton->buttonLookAndFeel.buttonFont = boldFont (24.0f);
    panel.slotButton->buttonLookAndFeel.buttonFont = boldFont (24.0f);
    panel.slotCopyButton->buttonLookAndFeel.buttonFont = iconFont (24.0f);
}

void PresetBar::showSlots()
{
    // The copy goes from the slot that plays to the other; its help, title
    // and the switch's lit letter follow the slot.
    const auto active = processor.soundSlots.getActiveSlot();
    // With A playing this reads "Copy A to B".
    const auto copyText = "Copy " + SoundSlots::letterFor (active) + " to " + SoundSlots::letterFor (SoundSlots::otherThan (active));
    // The switch is lit only while B plays.
    panel.slotButton->setToggleState (active == SoundSlots::Slot::b, juce::dontSendNotification);

    panel.slotCopyButton->helpText = copyText;
    // The title serves screen readers; helpText feeds the button's bubble.
    panel.slotCopyButton->setTitle (copyText);
    panel.slotCopyButton->setHelpText (copyText);
}

// Pointers to the panel's fields rather than to the buttons, so build() can create buttons into
// them.
std::array<std::unique_ptr<QX_TextButton>*, 6> PresetBar::iconButtonsInOrder()
{
    return { &panel.prevButton, &panel.nextButton, &panel.saveButton, &panel.delButton, &panel.randButton, &panel.resetButton };
}

} // namespace ostrel
