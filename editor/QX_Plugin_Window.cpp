/*
 * Builds and drives the whole effect panel: the logo menu, preset bar, meter and time-switch
 * displays, film-strip knobs, image switches, the bottom row of colour knobs with captions, and
 * the about box over everything. User edits arrive through the slider, button and combo box
 * callbacks and reach the processor's parameters inside begin/end change gestures. Each
 * updatePanel call pulls the processor's state back in: preset name and modified mark, locks,
 * news, meter level and every control's value. Controls are kept in lists whose index order is
 * relied on by layout, writing and refreshing, so the binding tables and those lists must stay in
 * step.
 */
#include "editor/QX_Plugin_Window.h"

#include "editor/EditorArt.h"
#include "lookandfeel/EmbeddedTypefaces.h"
#include "lookandfeel/PanelTheme.h"
#include "presets/NativePresetDialogs.h"
#include "processor/KavrelAudioProcessor.h"

#include <BinaryData.h>

namespace ostrel
{

namespace
{
    // Design units per pixel of the art; the two modulation knobs are smaller.
    constexpr float artScale = 0.58958334f;
    // Used for the last two entries of knobBindings (the modulation rate and depth knobs); the
    // other knobs use artScale.
    constexpr float smallKnobScale = 0.51883334f;

    // Truncates towards zero, e.g. scaled (157, artScale) is 92.56, which becomes 92.
    int scaled (int pixels, float factor)   { return (int) ((float) pixels * factor); }

    struct KnobBinding
    {
        const char* name;
        ParameterIndex parameter;
    };

    // The order sets knobList's indices: layoutControls gives the first five the full art scale
    // and the last two the small scale, and pairs each with knobPositions by index.
    const KnobBinding knobBindings[] {
        { "delayTimeSlider", DELTIME }, { "feedbackSlider", FBK }, { "returnSlider", RLEV }, { "toneSlider", TONE },
        { "directSlider", DLEV }, { "modRateSlider", MRATE }, { "modDepthSlider", MDEPTH }
    };

    struct SwitchBinding
    {
        const char* name;
        ParameterIndex parameter;
        bool isPowerSwitch;
    };

    // The order sets imageButtonList indices 0 to 3, which layoutControls, writeSwitch and
    // refreshControls address by number, with power at index 0.
    const SwitchBinding switchBindings[] {
        { "powerButton", POWER, true }, { "echoModeButton", FXMODE, false },
        { "syncButton", SYNC, false }, { "mixModeButton", MIXMODE, false }
    };

    constexpr int numTimeButtons = 4;
    // Only has to differ from any other radio group id among the panel's buttons, so that the four
    // time keys deselect each other and nothing else.
    constexpr int timeSwitchRadioGroup = 2134;

    // Parallel to bottomCaptions: entry i of one belongs with entry i of the other, and
    // layoutBottomRow refers to both by these indices.
    const ParameterIndex colourKnobParameters[] { IGAIN, OGAIN, MIX, DUCK, FGC, DEXT };
    const char* const bottomCaptions[] { "INPUT", "OUTPUT", "MIX", "DUCKING", "FBK GAIN", "CLK TRIMMER" };

    // An editor opened this soon after the processor was made may be the
    // host's first look at a state it is still restoring.
    constexpr juce::uint32 presetSyncWindowMs = 500;

    // Shown when the processor reports no preset index and no name, as on a fresh instance.
    const juce::String startupPresetName ("00 - INIT");
}

QX_Plugin_Window::QX_Plugin_Window (KavrelAudioProcessor& processorToUse,
                                    std::unique_ptr<PresetDialogs> presetDialogsToUse,
                                    std::unique_ptr<SettingsDialogs> settingsDialogs)
    : processor (processorToUse),
      presetDialogs (presetDialogsToUse != nullptr ? std::move (presetDialogsToUse) : std::make_unique<NativePresetDialogs>())
{
    settingsWindow = std::make_unique<QX_SettingsWindow> (*this, *processor.settings, std::move (settingsDialogs));

    // Decided once, here. The first updatePanel then resyncs the preset menu, because the host may
    // still be writing the restored name when the editor opens.
    presetSyncPending = isWithinPresetSyncWindow (juce::Time::getMillisecondCounter(), processor.creationTime);
    displayedPresetName = processor.currentPresetName.get();

    setLookAndFeel (&panelLookAndFeel);
    applyPanelTheme (panelLookAndFeel, panelGreyColour, panelLightColour);

    logoDrawable = juce::Drawable::createFromImageData (BinaryData::logo_svg, BinaryData::logo_svgSize);

    if (logoDrawable != nullptr)
    {
        addAndMakeVisible (*logoDrawable);
        // The logo art is drawn in black and is recoloured to the panel's light colour. Without
        // the image data the logo is left out, and layoutTopBar skips it.
        logoDrawable->replaceColour (juce::Colours::black, panelLightColour);
    }

    buildLogoMenu();

    presetBar.build (panelLookAndFeel);
    presetLibrary = std::make_unique<PresetLibrary> (processor, presetMenu, *presetDialogs);
    presetLibrary->onPresetNameChanged = [this] (const juce::String& name) { displayedPresetName = name; };
    // A first selection so the menu is never empty-handed; syncPresetMenu then moves it to the
    // processor's current preset.
    presetMenu.select (0);
    syncPresetMenu();

    addAndMakeVisible (versionLabel);
    versionLabel.setName ("pluginVersion");
    versionLabel.setJustificationType (juce::Justification::centredRight);
    versionLabel.setLookAndFeel (&panelLookAndFeel);
    versionLabel.setColour (juce::Label::textColourId, panelLightColour);

    addAndMakeVisible (newsfeed);
    newsfeed.parentForPopups = this;
    newsfeed.caption = "News";
    newsfeed.textHeight = 24;
    newsfeed.helpEnabled = true;

    const auto art = EditorArt::load();

    background.image = art.background;
    background.scale = artScale;
    background.setName ("Plugin BG");
    addAndMakeVisible (background);

    // Displays: the output meter and the time switch in its free and synced print.
    const struct
    {
        const char* name;
        juce::Image strip;
        int frames;
        double minimum, maximum, interval;
    } displays[] {
        { "meterAnimation", art.meterStrip, 13, -40.0, 0.0, 1.0 / 12.0 },
        { "delSelectorAnimation0", art.timeSwitchFree, 4, 0.0, 1.0, 1.0 / 3.0 },
        { "delSelectorAnimation1", art.timeSwitchSync, 4, 0.0, 1.0, 1.0 / 3.0 }
    };

    for (const auto& display : displays)
    {
        // animationList index 0 is the meter and indices 1 and 2 are the free and synced
        // time-switch prints, an order that layoutControls and refreshControls rely on. For the
        // switch, range 0 to 1 in steps of 1/3 gives four positions, one per frame.
        auto* animation = animations.add (std::make_unique<QX_Animation> (display.strip, display.frames));
        addAndMakeVisible (*animation);
        animation->setName (display.name);
        animation->setSliderStyle (juce::Slider::RotaryVerticalDrag);
        animation->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        animation->setRange (display.minimum, display.maximum, display.interval);
        animationList.add (animation);
    }

    for (const auto& binding : knobBindings)
    {
        auto& parameter = processor.getParameterHandle (binding.parameter);
        auto* knob = knobs.add (std::make_unique<FilmStripKnob> (art.knobStrip, parameter));
        addAndMakeVisible (*knob);
        knob->setName (binding.name);
        knob->setSliderStyle (juce::Slider::RotaryVerticalDrag);
        // Popups are owned by this panel so they can draw outside the knob's bounds.
        knob->createPopups (*this);
        knob->addListener (this);
        // The knob works directly in normalised parameter units, so sliderValueChanged can write
        // its value to the host unchanged.
        knob->setRange (0.0, 1.0, 0.0);
        // A double-click or an Alt-click returns the knob to the parameter's default value.
        knob->setDoubleClickReturnValue (true, parameter.getDefaultValue(), juce::ModifierKeys::altModifier);
        knob->setValue (parameter.getValue(), juce::dontSendNotification);
        knobList.add (knob);
    }

    for (const auto& binding : switchBindings)
    {
        auto& parameter = processor.getParameterHandle (binding.parameter);
        auto* button = switches.add (std::make_unique<QX_ImageButton> (&parameter));
        addAndMakeVisible (*button);
        button->setName (binding.name);
        // Normal, over and down images only: the off art for normal and the on art for the down/on
        // image. Power gets its own art.
        button->setImages (true, true, true,
                           binding.isPowerSwitch ? art.powerOff : art.switchOff, 1.0f, {},
                           {}, 1.0f, {},
                           binding.isPowerSwitch ? art.powerOn : art.switchOn, 1.0f, {});
        button->addListener (this);
        button->helpEnabled = true;
        button->parentForPopups = this;
        button->helpFont = boldFont (20.0f);
        button->setClickingTogglesState (true);
        // Power and the other switches start on above half way; refreshControls later treats only
        // power that way and the others as on from half way.
        button->setToggleState (parameter.getValue() > 0.5f, juce::dontSendNotification);
        imageButtonList.add (button);
    }

    auto& timeSwitch = processor.getParameterHandle (TIMESW);
    // The real value is rounded to a key position, e.g. a real 2.4 lights the third key (i == 2).
    const auto timePosition = juce::roundToInt (timeSwitch.toReal (timeSwitch.getValue()));

    for (int i = 0; i < numTimeButtons; ++i)
    {
        // Invisible hit areas over the time-switch display's four keys.
        auto* button = switches.add (std::make_unique<QX_ImageButton> (&timeSwitch));
        addAndMakeVisible (*button);
        button->setName ("delSelector" + juce::String (i));
        // No images at all: the keys are drawn by the time-switch display beneath, and these
        // buttons only take the clicks.
        button->setImages (false, true, true, {}, 1.0f, {}, {}, 1.0f, {}, {}, 1.0f, {});
        button->addListener (this);
        button->parentForPopups = this;
        button->helpFont = boldFont (20.0f);
        button->setClickingTogglesState (true);
        button->setRadioGroupId (timeSwitchRadioGroup);
        button->setToggleState (timePosition == i, juce::dontSendNotification);
        imageButtonList.add (button);
    }

    // Both prints take the same normalised value; refreshControls shows only the one matching the
    // sync switch.
    for (auto* display : { animationList[1], animationList[2] })
        display->setValue (timeSwitch.getValue(), juce::dontSendNotification);

    for (size_t i = 0; i < std::size (colourKnobParameters); ++i)
    {
        auto& parameter = processor.getParameterHandle (colourKnobParameters[i]);
        auto* knob = colourKnobs.add (std::make_unique<QX_ColorKnob> (panelDarkColour, panelLightColour, &parameter));
        addAndMakeVisible (*knob);
        knob->addListener (this);
        applyPanelTheme (knob->knobLookAndFeel, panelGreyColour, panelLightColour);
        knob->setDoubleClickReturnValue (true, parameter.getDefaultValue(), juce::ModifierKeys::altModifier);
        knob->parentForPopups = this;
        // Each colour knob gets its own value editor, added as a hidden child of the panel so it
        // can appear above the bottom row.
        knob->popupEditor = std::make_unique<QX_ColorKnob::KnobPopupEditorComponent> (*this, *knob, boldFont (24.0f));
        addChildComponent (*knob->popupEditor);
        knob->setRange (0.0, 1.0, 0.0);
        knob->setValue (parameter.getValue(), juce::dontSendNotification);
        knob->knobLookAndFeel.setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xd9242424));
        knob->knobLookAndFeel.setColour (juce::PopupMenu::textColourId, juce::Colour (0xffe1dfde));
        knob->knobLookAndFeel.setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xffe1dfde));
        knob->knobLookAndFeel.setColour (juce::PopupMenu::highlightedTextColourId, juce::Colour (0xd9242424));
        colourKnobList.add (knob);

        auto* label = bottomLabels.add (std::make_unique<QX_ResizableLabel> (bottomCaptions[i], bottomCaptions[i]));
        addAndMakeVisible (*label);
        // INPUT sits left of its knob, so it aligns right; every other caption sits right of its
        // knob and aligns left.
        label->setJustificationType (i == 0 ? juce::Justification::centredRight : juce::Justification::centredLeft);
        label->setColour (juce::Label::textColourId, panelLightColour);
    }

    for (auto* knob : knobList)
        knob->contextMenuEnabled = true;

    // Locks come from the processor's lock table so a reopened editor shows the locks already in
    // force; updateLockFlags writes them back the other way.
    for (auto* knob : colourKnobList)
    {
        knob->contextMenuEnabled = true;
        knob->locked = processor.parameterLocks[(size_t) knob->parameterIndex].load();
    }

    for (auto* knob : knobList)
        knob->getParameter().locked = processor.parameterLocks[(size_t) knob->parameterIndex].load();

    for (auto* button : imageButtonList)
        button->getParameter()->locked = processor.parameterLocks[(size_t) button->parameterIndex].load();

    // Added last, so the veil and the card cover every control.
    aboutBox.card.setFinalTexts();
    addChildComponent (aboutBox);
    // Focus returns to the logo menu, through which the About item opened the box, but only when
    // that menu is on screen and able to take it.
    aboutBox.onClose = [this]
    {
        if (logoMenu.isShowing())
            logoMenu.grabKeyboardFocus();
    };

    // Created after every control exists, since it is handed the preset bar and background.
    accessibility = std::make_unique<PanelAccessibility> (*this, processor, presetBar, background);

    // The controls show the parameters at once; the preset menu waits for the
    // first tick, when a host restoring a project has set the preset's name.
    refreshControls();
}

QX_Plugin_Window::~QX_Plugin_Window()
{
    // From here on no control takes the focus: the framework moves the focus
    // on as controls go, and the Tab order names controls that are going.
    closing = true;
    // Destroyed first, so its focus order and traverser no longer refer to controls that are about
    // to be destroyed.
    accessibility.reset();

    if (hasKeyboardFocus (true))
        giveAwayKeyboardFocus();

    // Stop listening before the controls go, then close what a drag left open.
    for (auto* knob : knobList)
        knob->removeListener (this);

    for (auto* knob : colourKnobList)
        knob->removeListener (this);

    // Any drag still running when the editor closes ends its gesture here, so the host does not
    // see a gesture that never ends.
    for (auto* parameter : openGestures)
        parameter->endChangeGesture();

    logoMenu.removeListener (this);

    // Clears the look-and-feel set on these components and the panel in the constructor, so none
    // of them still refers to it once the panel goes.
    for (auto* component : std::initializer_list<juce::Component*> { &logoMenu, &presetMenu, &versionLabel })
        component->setLookAndFeel (nullptr);

    setLookAndFeel (nullptr);
}

juce::Array<juce::Component*> QX_Plugin_Window::getFocusOrder()
{
    // Empty while accessibility is absent, during construction and after the destructor has reset
    // it.
    return accessibility != nullptr ? accessibility->getFocusOrder() : juce::Array<juce::Component*>();
}

std::unique_ptr<juce::ComponentTraverser> QX_Plugin_Window::createKeyboardFocusTraverser()
{
    // Returning no traverser while closing keeps Tab from moving the focus onto controls being
    // destroyed.
    if (closing || accessibility == nullptr)
        return nullptr;

    return accessibility->createTraverser();
}

void QX_Plugin_Window::buildLogoMenu()
{
    addAndMakeVisible (logoMenu);
    logoMenu.setName ("logoMenu");
    logoMenu.addListener (this);
    logoMenu.setEditableText (false);
    logoMenu.setLookAndFeel (&panelLookAndFeel);

    // The box is invisible: the logo beneath shows through and a click on it
    // opens the menu.
    for (auto id : { juce::ComboBox::backgroundColourId, juce::ComboBox::outlineColourId,
                     juce::ComboBox::buttonColourId, juce::ComboBox::arrowColourId })
        logoMenu.setColour (id, juce::Colours::transparentBlack);

    // Only the text stays visible. Every item id is reset to 0 after a choice, so the box normally
    // shows no text.
    logoMenu.setColour (juce::ComboBox::textColourId, panelLightColour);

    logoMenu.addItem ("Visit Ostrel Website", websiteItem);
    logoMenu.addItem ("Open Online Manual", manualItem);
    logoMenu.addSeparator();

    juce::PopupMenu online;
    online.addItem (videoItem, "Ostrel YouTube", true, false);
    online.addItem (socialPageItem, "Facebook Page", true, false);
    online.addItem (userGroupItem, "Facebook User Group", true, false);
    online.addItem (userAreaItem, "Ostrel User Area", true, false);
    // Submenu items use their ids just like top-level items, so comboBoxChanged and
    // runLogoMenuItem handle them the same way.
    logoMenu.getRootMenu()->addSubMenu ("Ostrel Online", online, true);

    logoMenu.addSeparator();
    logoMenu.addItem ("About", aboutItem);
    logoMenu.addSeparator();
    logoMenu.addItem ("Settings", settingsItem);
    logoMenu.addSeparator();

    juce::PopupMenu sizes;
    sizes.addItem (smallSizeItem, "Small", true, false);
    sizes.addItem (defaultSizeItem, "Default", true, false);
    sizes.addItem (bigSizeItem, "Big", true, false);
    logoMenu.getRootMenu()->addSubMenu ("Size", sizes, true);

    // The size in use is ticked; none after a drag to a size in between.
    logoMenu.isItemTicked = [this] (int itemId)
    {
        const auto* editor = getParentComponent();
        // The menu's parent's parent is the editor, whose size decides the tick, e.g. a 1330 × 347
        // editor ticks Default.
        return editor != nullptr && sizeForItem (itemId) == juce::Point<int> (editor->getWidth(), editor->getHeight());
    };
}

void QX_Plugin_Window::syncPresetMenu()
{
    const auto& names = presetMenu.getPresetNames();
    const auto processorName = processor.currentPresetName.get();
    // Nothing counts as loaded only when both the stored index is 0 and the name is empty.
    const auto nothingLoaded = processor.loadedPresetIndex.load() == 0.0f && processorName.isEmpty();

    displayedPresetName = nothingLoaded ? startupPresetName : processorName;

    // The file loaded or saved last, when it carries the name shown: another
    // preset of the same name (a factory one) must not take its place.
    auto index = presetMenu.getPresetPaths().indexOf (processor.currentPresetPath.get());

    // The path is trusted only if the menu entry at that index still carries the displayed name.
    // Otherwise the first entry with that name is used.
    if (index < 0 || names[index] != displayedPresetName)
        index = names.indexOf (displayedPresetName);

    // With no match at all, index 1 is selected; index 0 is never chosen from here.
    if (index < 0)
        index = 1;

    // The index is recorded before selecting, so the selection's own
    // notification finds this preset already loaded and does not reload it.
    processor.loadedPresetIndex.store ((float) index);
    presetMenu.select (index);

    // A fresh instance that nothing has modified leaves the mark untouched, so the startup preset
    // shows unmarked.
    if (! nothingLoaded || processor.settings->presetModified.load())
        presetMenu.updateModifiedMark (processor.settings->presetModified.load());
}

juce::String QX_Plugin_Window::getLinkFor (int itemId)
{
    // Every link is a path on the manufacturer's website; items without a link return an empty
    // string, which runLogoMenuItem uses to tell links from actions.
    const juce::String site (JucePlugin_ManufacturerWebsite);

    switch (itemId)
    {
        case websiteItem:       return site + "/";
        case manualItem:        return site + "/manuals/kavrel-tmx40.pdf";
        case videoItem:         return site + "/video";
        case socialPageItem:    return site + "/social";
        case userGroupItem:     return site + "/community";
        case userAreaItem:      return site + "/account";
        default:                return {};
    }
}

juce::Point<int> QX_Plugin_Window::sizeForItem (int itemId)
{
    switch (itemId)
    {
        // The three sizes share one aspect ratio: Small is two thirds of Default and Big is twice
        // Default.
        case smallSizeItem:     return { 886, 231 };
        case defaultSizeItem:   return { 1330, 347 };
        case bigSizeItem:       return { 2660, 694 };
        // Ids that are not size items give (0, 0), which runLogoMenuItem takes to mean "not a
        // size".
        default:                return {};
    }
}

void QX_Plugin_Window::runLogoMenuItem (int itemId)
{

    // Link items are checked first; then About and Settings; then sizes. An unknown id matches
    // nothing and does nothing.
    if (const auto link = getLinkFor (itemId); link.isNotEmpty())
    {
        linkOpener.openLink (link);
    }
    else if (itemId == aboutItem)
    {
        aboutBox.show();
    }
    else if (itemId == settingsItem)
    {
        settingsWindow->open();
    }
    else if (const auto size = sizeForItem (itemId); size != juce::Point<int>())
    {
        // The editor keeps its position and only its width and height change.
        if (auto* editor = getParentComponent())
            editor->setBounds (editor->getX(), editor->getY(), size.x, size.y);
    }
}

void QX_Plugin_Window::comboBoxChanged (juce::ComboBox* box)
{
    if (box != &logoMenu)
        return;

    const auto itemId = logoMenu.getSelectedId();

    // Id 0 comes from the reset below, whose asynchronous notification calls this method again; it
    // must run nothing.
    if (itemId == 0)
        return;

    runLogoMenuItem (itemId);

    // The box never stays on a choice, so the same item can be chosen again.
    logoMenu.setSelectedId (0, juce::sendNotificationAsync);
}

//==============================================================================
void QX_Plugin_Window::paint (juce::Graphics& g)
{
    g.fillAll (panelDarkColour);
}

void QX_Plugin_Window::resized()
{
    aboutBox.setBounds (getLocalBounds());

    // The background keeps its art's own size at the top left and is sent behind every control,
    // which paint over it.
    background.setBounds (0, 0, background.image.getWidth(), background.image.getHeight());
    background.toBack();

    layoutTopBar();
    layoutControls();
    layoutBottomRow();
}

void QX_Plugin_Window::layoutTopBar()
{
    if (logoDrawable != nullptr)
    {
        // The logo keeps its proportions, centred in a quarter-size frame at the top left.
        const auto content = logoDrawable->getDrawableBounds();
        // The frame is 24% of the drawing's own size, placed 24 units in from the top left; the
        // drawing is fitted and centred inside it.
        const juce::Rectangle<float> target (24.0f, 24.0f, content.getWidth() * 0.24f, content.getHeight() * 0.24f);

        // An empty frame or empty drawing would give a degenerate transform, so the drawing is
        // then left as it is.
        if (! target.isEmpty() && ! content.isEmpty())
            logoDrawable->setTransformToFit (target, juce::RectanglePlacement::centred);
    }

    // The invisible menu box covers the logo area, so a click on the logo opens the menu.
    logoMenu.setBounds (24, 24, 206, 60);

    presetBar.layout();

    // Placed from delButton's right edge, so this comes after the preset bar's layout.
    newsfeed.setBounds (delButton->getRight() - 20, 4, 80, 80);

    // Right-aligned text whose box ends 24 units from the right edge, mirroring the logo's 24-unit
    // margin on the left, on the preset menu's line.
    versionLabel.setBounds (designWidth - 524, presetMenu.getY(), 500, presetMenu.getHeight());
    versionLabel.setFont (regularFont (20.0f));
}

void QX_Plugin_Window::layoutControls()
{
    // The meter's size is its art scaled, e.g. 169 × 482 art pixels give 99 × 284 design units.
    animationList[0]->setBounds (187, 169, scaled (169, artScale), scaled (482, artScale));

    for (auto* display : { animationList[1], animationList[2] })
        display->setBounds (998, 356, scaled (457, artScale), scaled (220, artScale));

    const juce::Point<int> knobPositions[] { { 993, 214 }, { 1178, 214 }, { 530, 145 }, { 743, 145 },
                                             { 530, 371 }, { 1646, 225 }, { 1646, 386 } };

    for (int i = 0; i < knobList.size(); ++i)
    {
        const auto factor = i < 5 ? artScale : smallKnobScale;
        // The first five knobs are 92 × 93 units and the last two 81 × 81, e.g. 158 × 0.5188 is
        // 81.98, truncated to 81.
        knobList[i]->setBounds (knobPositions[i].x, knobPositions[i].y, scaled (157, factor), scaled (158, factor));
    }

    imageButtonList[0]->setBounds (1899, 323, 99, 164);
    imageButtonList[1]->setBounds (1437, 381, 61, 77);
    imageButtonList[2]->setBounds (1437, 225, 61, 77);
    imageButtonList[3]->setBounds (754, 377, 61, 77);

    for (int i = 0; i < numTimeButtons; ++i)
        imageButtonList[4 + i]->setBounds (1022 + 62 * i, 395, 40, 40);
}

void QX_Plugin_Window::layoutBottomRow()
{
    // The bottom row grows from both ends towards the middle.
    const auto y0 = designHeight - 56;
    auto& labels = bottomLabels;
    auto& knobsRow = colourKnobList;

    labels[0]->setBounds (20, y0, 80, 40);
    // The INPUT knob sits 8 units right of its caption, whose right edge is at 100, so at x 108.
    knobsRow[0]->setBounds (labels[0]->getRight() + 8, y0, 32, 32);
    labels[1]->setBounds (designWidth - 160, y0, 100, 40);
    // OUTPUT's knob lies 40 units left of its caption, which starts 160 units from the right edge.
    knobsRow[1]->setBounds (labels[1]->getX() - 40, y0, 32, 32);

    // MIX, DUCKING, CLK TRIMMER, FBK GAIN, each left of the one before.
    const struct { int label, gap, width; } towardsMiddle[] { { 2, 80, 70 }, { 3, 100, 90 }, { 5, 80, 70 }, { 4, 80, 70 } };
    auto previousKnobX = knobsRow[1]->getX();

    for (const auto& step : towardsMiddle)
    {
        labels[step.label]->setBounds (previousKnobX - step.gap, y0, step.width, 40);
        knobsRow[step.label]->setBounds (labels[step.label]->getX() - 40, y0, 32, 32);
        previousKnobX = knobsRow[step.label]->getX();
    }

    for (int i = 0; i < labels.size(); ++i)
    {
        auto* label = labels[i];
        const auto* knob = knobsRow[i];
        // Each caption is centred on its knob's height: a 32-unit knob at y0 and a 40-unit caption
        // put the caption's top at y0 - 4.
        label->setTopLeftPosition (label->getX(), knob->getY() + knob->getHeight() / 2 - label->getHeight() / 2);
        label->setFont (regularFont (20.0f));
    }
}

//==============================================================================
juce::AudioProcessorParameter* QX_Plugin_Window::parameterFor (juce::Slider* slider) const
{
    // Only the film-strip and colour knobs map to parameters; any other slider gives null and is
    // ignored by the slider callbacks.
    for (auto* knob : knobList)
        if (knob == slider)
            return &knob->getParameter();

    for (auto* knob : colourKnobList)
        if (knob == slider)
            return &knob->getParameter();

    return nullptr;
}

void QX_Plugin_Window::markPresetModified()
{
    presetLibrary->markModified();
}

void QX_Plugin_Window::sliderValueChanged (juce::Slider* slider)
{
    auto* parameter = parameterFor (slider);

    if (parameter == nullptr)
        return;

    // The slider already holds a normalised value, so it is written to the host unchanged.
    parameter->setValueNotifyingHost ((float) slider->getValue());

    for (auto* knob : colourKnobList)
        if (knob == slider)
            knob->showValueForAMoment();
}

void QX_Plugin_Window::sliderDragStarted (juce::Slider* slider)
{
    if (auto* parameter = parameterFor (slider))
    {
        // The set guards against a second begin for a parameter whose gesture is already open.
        if (openGestures.insert (parameter).second)
            parameter->beginChangeGesture();

        for (auto* knob : colourKnobList)
            if (knob == slider)
                knob->showValueForAMoment();
    }

    // Any drag marks the preset modified, even on a slider that maps to no parameter.
    markPresetModified();
}

void QX_Plugin_Window::sliderDragEnded (juce::Slider* slider)
{
    if (auto* parameter = parameterFor (slider))
        if (openGestures.erase (parameter) > 0)
            parameter->endChangeGesture();

    processor.notifyHostOfUserEdit();
}

void QX_Plugin_Window::buttonClicked (juce::Button* button)
{
    // Each click of a preset-bar button runs its operation once; the buttons'
    // own toggle state means nothing.
    if (button == hqButton.get())
    {
        // HQ belongs to the project, not the preset, so it leaves the mark alone.
        auto& hq = processor.getParameterHandle (HQ);
        hq.beginChangeGesture();
        // The value follows the button's toggle state, which JUCE has already flipped by the time
        // of the click callback.
        hq.setValueNotifyingHost (button->getToggleState() ? 1.0f : 0.0f);
        hq.endChangeGesture();
        processor.notifyHostOfUserEdit();
    }
    else if (button == slotButton.get())
    {
        // The controls and the A/B letters show the other slot at once.
        presetLibrary->switchSoundSlot();
        // Refreshed right away rather than at the next update, so the other slot's values appear
        // at once.
        refreshControls();
    }
    else if (button == slotCopyButton.get())
        presetLibrary->copySoundToOtherSlot();
    else if (button == prevButton.get())
        presetMenu.selectPrevious();
    else if (button == nextButton.get())
        presetMenu.selectNext();
    else if (button == saveButton.get())
        presetLibrary->save();
    else if (button == delButton.get())
        presetLibrary->deleteSelected();
    else if (button == resetButton.get())
        presetLibrary->revert();
    else if (button == randButton.get())
        presetLibrary->randomise (presetRandom);
    else
        writeSwitch (button);
}

void QX_Plugin_Window::writeSwitch (juce::Button* button)
{

    // Buttons outside imageButtonList give index -1 and are ignored.
    const auto index = imageButtonList.indexOf (dynamic_cast<QX_ImageButton*> (button));

    if (index < 0)
        return;

    auto& parameter = *imageButtonList[index]->getParameter();

    if (index < 4)
        setParameterWithGesture (parameter, parameter.getValue() > 0.5f ? 0.0f : 1.0f);
    else if (button->getToggleState())
        // Only the key that went down writes: the radio group also reports the
        // key it released, which must not reach the host as a second change.
        accessibility->selectTimeSwitchKey (index - 4);
}

bool QX_Plugin_Window::isWithinPresetSyncWindow (juce::uint32 now, juce::uint32 processorCreationTime)
{
    // The difference wraps like the millisecond counter itself, so a creation
    // time "in the future" reads as long ago.
    return now - processorCreationTime < presetSyncWindowMs;
}

float QX_Plugin_Window::meterDecibels (float level)
{
    // Linear level to decibels, floored at -60: 0.5 gives about -6.02 dB and 0.0001 gives -80,
    // raised to -60. Zero and negatives give -60 at once.
    return level > 0.0f ? juce::jmax (-60.0f, 20.0f * std::log10 (level)) : -60.0f;
}

void QX_Plugin_Window::setParameterWithGesture (juce::AudioProcessorParameter& parameter, float normalisedValue)
{
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (normalisedValue);
    parameter.endChangeGesture();
    // A switch change counts as an edit of the preset, unlike HQ, which writes its gesture by
    // hand.
    markPresetModified();
    processor.notifyHostOfUserEdit();
}

void QX_Plugin_Window::setParameterRealValue (QX_FloatParameterBase& parameter, float realValue)
{
    // Converts through the parameter's own mapping before writing, e.g. a real value in the
    // parameter's units becomes the 0 to 1 value the host sees.
    setParameterWithGesture (parameter, parameter.toNormalised (realValue));
}

//==============================================================================
void QX_Plugin_Window::unlockEverything()
{
    for (auto* knob : knobList)
    {
        knob->getParameter().locked = false;
        // The requests are cleared along with the locks, so one Unlock All is acted on only once.
        knob->getContextMenu().unlockAllRequested = false;
    }

    for (auto* knob : colourKnobList)
        knob->locked = knob->unlockAllRequested = false;

    for (auto* button : imageButtonList)
    {
        button->getParameter()->locked = false;
        button->getContextMenu()->unlockAllRequested = false;
    }
}

void QX_Plugin_Window::updateLockFlags()
{
    // An "Unlock All" from any control clears every lock before any flag is
    // copied, so the whole lock table is clear after this one update.
    auto unlockRequested = false;

    // The requests are gathered from every kind of control before anything is unlocked.
    for (auto* knob : knobList)
        unlockRequested = unlockRequested || knob->getContextMenu().unlockAllRequested;

    for (auto* knob : colourKnobList)
        unlockRequested = unlockRequested || knob->unlockAllRequested;

    for (auto* button : imageButtonList)
        unlockRequested = unlockRequested || button->getContextMenu()->unlockAllRequested;

    if (unlockRequested)
        unlockEverything();

    auto& locks = processor.parameterLocks;
    auto changed = false;

    const auto copyLock = [&locks, &changed] (int index, bool locked)
    {
        // Compares before writing, so changed is set only when some lock truly differs from the
        // table.
        changed = changed || locks[(size_t) index].load() != locked;
        locks[(size_t) index] = locked;
    };

    for (auto* knob : knobList)
        copyLock (knob->parameterIndex, knob->getParameter().locked.load());

    for (auto* knob : colourKnobList)
        copyLock (knob->parameterIndex, knob->locked);

    for (auto* button : imageButtonList)
        copyLock (button->parameterIndex, button->getParameter()->locked.load());

    // Only the user's menu changes a lock; a project keeps its locks.
    if (changed)
        processor.notifyHostOfUserEdit();
}

void QX_Plugin_Window::updateNews()
{
    auto& news = processor.newsfeed;

    // News is copied once, on the first update after the processor has it ready.
    if (! newsCopied && news.newsReady)
    {
        newsCopied = true;
        newsfeed.newsItems = news.newsItems;
        newsfeed.storedNews = news.storedNews;
        newsfeed.icon.count = news.unreadCount;
        newsfeed.icon.repaint();
        newsfeed.repaint();
    }

    // Marked read once, on the first update after the news menu has been opened; the unread count
    // and stored items are then taken again.
    if (! newsMarkedRead && newsfeed.menuOpened)
    {
        newsMarkedRead = true;
        news.markAllNewsRead();
        newsfeed.icon.count = news.unreadCount;
        newsfeed.storedNews = news.storedNews;
        newsfeed.icon.repaint();
        newsfeed.repaint();
    }
}

void QX_Plugin_Window::updatePanel()
{
    // The first update after opening inside the sync window always resyncs and repaints, whatever
    // the name says.
    if (presetSyncPending)
    {
        presetSyncPending = false;
        syncPresetMenu();
        repaint();
    }
    else if ((processor.currentPresetName.get() != displayedPresetName && processor.currentPresetName.get().isNotEmpty())
             || presetMenu.isShowingModifiedMark() != processor.settings->presetModified.load())
    {
        // A state the host restored, or a preset another editor loaded or
        // changed, shows here too.
        syncPresetMenu();
    }

    refreshControls();
}

void QX_Plugin_Window::refreshControls()
{
    updateLockFlags();
    updateNews();

    // Rewritten on every refresh, though its text never changes.
    versionLabel.setText (JucePlugin_Name " - v" JucePlugin_VersionString, juce::dontSendNotification);

    // Follows the host's value, so automation or a restored project moves the HQ button too.
    hqButton->setToggleState (processor.getParameterHandle (HQ).getValue() >= 0.5f, juce::dontSendNotification);
    presetBar.showSlots();

    // The engine's wet level is shown in decibels; the slider keeps values inside its -40 to 0
    // range, so anything lower shows as the bottom frame.
    animationList[0]->setValue (meterDecibels (processor.getSignalChain().getEngine().getWetLevel()), juce::dontSendNotification);

    const auto synced = processor.getParameterHandle (SYNC).getValue() > 0.5f;
    const auto timeSwitch = processor.getParameterHandle (TIMESW).getValue();
    animationList[1]->setVisible (! synced);
    animationList[2]->setVisible (synced);

    for (auto* display : { animationList[1], animationList[2] })
        display->setValue (timeSwitch, juce::dontSendNotification);

    for (int i = 0; i < 4; ++i)
    {
        auto* button = imageButtonList[i];
        auto& parameter = *button->getParameter();
        // Power counts as on only above half way, the other switches from half way.
        const auto isOn = i == 0 ? parameter.getValue() > 0.5f : parameter.getValue() >= 0.5f;
        button->setToggleState (isOn, juce::dontSendNotification);
        // Help text names the state shown, from the parameter's text for a plain 0 or 1.
        button->helpText = parameter.getText (isOn ? 1.0f : 0.0f, 1);
        button->setHelpText (button->helpText);
    }

    // Key positions come from the processor, not from the buttons, so a change from the host
    // lights the right key.
    const auto position = processor.getTimeSwitchPosition();

    for (int i = 0; i < numTimeButtons; ++i)
        imageButtonList[4 + i]->setToggleState (position == i, juce::dontSendNotification);

    // Skipped while accessibility does not exist yet or any more.
    if (accessibility != nullptr)
        accessibility->followTimeSwitch (position);

    for (auto* knob : knobList)
        knob->setValue (knob->getParameter().getValue(), juce::dontSendNotification);

    for (int i = 0; i < colourKnobList.size(); ++i)
    {
        auto* knob = colourKnobList[i];
        auto& parameter = knob->getParameter();
        knob->setValue (parameter.getValue(), juce::dontSendNotification);
        // A colour knob whose value is showing puts the value text in its caption's place;
        // otherwise the caption returns.
        bottomLabels[i]->setText (knob->valueShown ? parameter.getText (parameter.getValue(), 2)
                                                   : juce::String (bottomCaptions[i]),
                                  juce::dontSendNotification);
    }
}

} // namespace ostrel
