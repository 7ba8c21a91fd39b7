#include "editor/QX_Plugin_Window.h"

#include "lookandfeel/EmbeddedTypefaces.h"
#include "lookandfeel/PanelTheme.h"
#include "processor/KavrelAudioProcessor.h"

#include <BinaryData.h>

namespace ostrel
{

namespace
{
    // Design units per pixel of the art; the two modulation knobs are smaller.
    constexpr float artScale = 0.58958334f;
    constexpr float smallKnobScale = 0.51883334f;

    int scaled (int pixels, float factor)   { return (int) ((float) pixels * factor); }

    juce::Image embeddedImage (const char* data, int size)
    {
        return juce::ImageCache::getFromMemory (data, size);
    }

    struct KnobBinding
    {
        const char* name;
        ParameterIndex parameter;
    };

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

    const SwitchBinding switchBindings[] {
        { "powerButton", POWER, true }, { "echoModeButton", FXMODE, false },
        { "syncButton", SYNC, false }, { "mixModeButton", MIXMODE, false }
    };

    constexpr int numTimeButtons = 4;
    constexpr int timeSwitchRadioGroup = 2134;

    const ParameterIndex colourKnobParameters[] { IGAIN, OGAIN, MIX, DUCK, FGC, DEXT };
    const char* const bottomCaptions[] { "INPUT", "OUTPUT", "MIX", "DUCKING", "FBK GAIN", "CLK TRIMMER" };
}

QX_Plugin_Window::QX_Plugin_Window (KavrelAudioProcessor& processorToUse)
    : processor (processorToUse)
{
    setLookAndFeel (&panelLookAndFeel);
    applyPanelTheme (panelLookAndFeel, panelGreyColour, panelLightColour);

    hqButton = std::make_unique<QX_TextButton> (panelLightColour.withAlpha (0.35f), panelLightColour);
    hqButton->setName ("hqButton");
    hqButton->setButtonText ("HQ");
    hqButton->buttonLookAndFeel.buttonFont = boldFont (24.0f);
    hqButton->helpText = "High Quality";
    hqButton->helpEnabled = true;
    hqButton->parentForPopups = this;
    hqButton->setClickingTogglesState (true);
    hqButton->addListener (this);
    addAndMakeVisible (*hqButton);

    background.image = embeddedImage (BinaryData::background_png, BinaryData::background_pngSize);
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
        { "meterAnimation", embeddedImage (BinaryData::meterStrip_png, BinaryData::meterStrip_pngSize), 13, -40.0, 0.0, 1.0 / 12.0 },
        { "delSelectorAnimation0", embeddedImage (BinaryData::timeSwitchStripFree_png, BinaryData::timeSwitchStripFree_pngSize), 4, 0.0, 1.0, 1.0 / 3.0 },
        { "delSelectorAnimation1", embeddedImage (BinaryData::timeSwitchStripSync_png, BinaryData::timeSwitchStripSync_pngSize), 4, 0.0, 1.0, 1.0 / 3.0 }
    };

    for (const auto& display : displays)
    {
        auto* animation = animations.add (std::make_unique<QX_Animation> (display.strip, display.frames));
        addAndMakeVisible (*animation);
        animation->setName (display.name);
        animation->setSliderStyle (juce::Slider::RotaryVerticalDrag);
        animation->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        animation->setRange (display.minimum, display.maximum, display.interval);
        animationList.add (animation);
    }

    const auto knobStrip = embeddedImage (BinaryData::knobStrip_png, BinaryData::knobStrip_pngSize);

    for (const auto& binding : knobBindings)
    {
        auto& parameter = processor.getParameterHandle (binding.parameter);
        auto* knob = knobs.add (std::make_unique<FilmStripKnob> (knobStrip, parameter));
        addAndMakeVisible (*knob);
        knob->setName (binding.name);
        knob->setSliderStyle (juce::Slider::RotaryVerticalDrag);
        knob->createPopups (*this);
        knob->addListener (this);
        knob->setRange (0.0, 1.0, 0.0);
        knob->setDoubleClickReturnValue (true, parameter.getDefaultValue(), juce::ModifierKeys::altModifier);
        knob->setValue (parameter.getValue(), juce::dontSendNotification);
        knobList.add (knob);
    }

    const auto powerOff = embeddedImage (BinaryData::powerOff_png, BinaryData::powerOff_pngSize);
    const auto powerOn = embeddedImage (BinaryData::powerOn_png, BinaryData::powerOn_pngSize);
    const auto switchOff = embeddedImage (BinaryData::switchOff_png, BinaryData::switchOff_pngSize);
    const auto switchOn = embeddedImage (BinaryData::switchOn_png, BinaryData::switchOn_pngSize);

    for (const auto& binding : switchBindings)
    {
        auto& parameter = processor.getParameterHandle (binding.parameter);
        auto* button = switches.add (std::make_unique<QX_ImageButton> (&parameter));
        addAndMakeVisible (*button);
        button->setName (binding.name);
        button->setImages (true, true, true,
                           binding.isPowerSwitch ? powerOff : switchOff, 1.0f, {},
                           {}, 1.0f, {},
                           binding.isPowerSwitch ? powerOn : switchOn, 1.0f, {});
        button->addListener (this);
        button->helpEnabled = true;
        button->parentForPopups = this;
        button->helpFont = boldFont (20.0f);
        button->setClickingTogglesState (true);
        button->setToggleState (parameter.getValue() > 0.5f, juce::dontSendNotification);
        imageButtonList.add (button);
    }

    auto& timeSwitch = processor.getParameterHandle (TIMESW);
    const auto timePosition = juce::roundToInt (timeSwitch.toReal (timeSwitch.getValue()));

    for (int i = 0; i < numTimeButtons; ++i)
    {
        // Invisible hit areas over the time-switch display's four keys.
        auto* button = switches.add (std::make_unique<QX_ImageButton> (&timeSwitch));
        addAndMakeVisible (*button);
        button->setName ("delSelector" + juce::String (i));
        button->setImages (false, true, true, {}, 1.0f, {}, {}, 1.0f, {}, {}, 1.0f, {});
        button->addListener (this);
        button->parentForPopups = this;
        button->helpFont = boldFont (20.0f);
        button->setClickingTogglesState (true);
        button->setRadioGroupId (timeSwitchRadioGroup);
        button->setToggleState (timePosition == i, juce::dontSendNotification);
        imageButtonList.add (button);
    }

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
        label->setJustificationType (i == 0 ? juce::Justification::centredRight : juce::Justification::centredLeft);
        label->setColour (juce::Label::textColourId, panelLightColour);
    }

    for (auto* knob : knobList)
        knob->contextMenuEnabled = true;

    for (auto* knob : colourKnobList)
    {
        knob->contextMenuEnabled = true;
        knob->locked = processor.parameterLocks[(size_t) knob->parameterIndex].load();
    }

    for (auto* knob : knobList)
        knob->getParameter().locked = processor.parameterLocks[(size_t) knob->parameterIndex].load();

    for (auto* button : imageButtonList)
        button->getParameter()->locked = processor.parameterLocks[(size_t) button->parameterIndex].load();

    updatePanel();
}

QX_Plugin_Window::~QX_Plugin_Window()
{
    // Stop listening before the controls go, then close what a drag left open.
    for (auto* knob : knobList)
        knob->removeListener (this);

    for (auto* knob : colourKnobList)
        knob->removeListener (this);

    for (auto* parameter : openGestures)
        parameter->endChangeGesture();

    setLookAndFeel (nullptr);
}

//==============================================================================
void QX_Plugin_Window::paint (juce::Graphics& g)
{
    g.fillAll (panelDarkColour);
}

void QX_Plugin_Window::resized()
{
    background.setBounds (0, 0, background.image.getWidth(), background.image.getHeight());
    background.toBack();

    // The preset bar is not here yet; its HQ switch sits where the bar puts it.
    const juce::Rectangle<int> presetMenu ((int) (designWidth * 0.5 - 225), 16, 450, 54);
    const auto side = presetMenu.getHeight();
    hqButton->setBounds (presetMenu.getX() - 4 * side, presetMenu.getY() - 2, side, side);

    animationList[0]->setBounds (187, 169, scaled (169, artScale), scaled (482, artScale));

    for (auto* display : { animationList[1], animationList[2] })
        display->setBounds (998, 356, scaled (457, artScale), scaled (220, artScale));

    const juce::Point<int> knobPositions[] { { 993, 214 }, { 1178, 214 }, { 530, 145 }, { 743, 145 },
                                             { 530, 371 }, { 1646, 225 }, { 1646, 386 } };

    for (int i = 0; i < knobList.size(); ++i)
    {
        const auto factor = i < 5 ? artScale : smallKnobScale;
        knobList[i]->setBounds (knobPositions[i].x, knobPositions[i].y, scaled (157, factor), scaled (158, factor));
    }

    imageButtonList[0]->setBounds (1899, 323, 99, 164);
    imageButtonList[1]->setBounds (1437, 381, 61, 77);
    imageButtonList[2]->setBounds (1437, 225, 61, 77);
    imageButtonList[3]->setBounds (754, 377, 61, 77);

    for (int i = 0; i < numTimeButtons; ++i)
        imageButtonList[4 + i]->setBounds (1022 + 62 * i, 395, 40, 40);

    // The bottom row grows from both ends towards the middle.
    const auto y0 = designHeight - 56;
    auto& labels = bottomLabels;
    auto& knobsRow = colourKnobList;

    labels[0]->setBounds (20, y0, 80, 40);
    knobsRow[0]->setBounds (labels[0]->getRight() + 8, y0, 32, 32);
    labels[1]->setBounds (designWidth - 160, y0, 100, 40);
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
        label->setTopLeftPosition (label->getX(), knob->getY() + knob->getHeight() / 2 - label->getHeight() / 2);
        label->setFont (regularFont (20.0f));
    }
}

//==============================================================================
juce::AudioProcessorParameter* QX_Plugin_Window::parameterFor (juce::Slider* slider) const
{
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
    processor.settings->presetModified = true;
}

void QX_Plugin_Window::sliderValueChanged (juce::Slider* slider)
{
    auto* parameter = parameterFor (slider);

    if (parameter == nullptr)
        return;

    parameter->setValueNotifyingHost ((float) slider->getValue());

    for (auto* knob : colourKnobList)
        if (knob == slider)
            knob->showValueForAMoment();
}

void QX_Plugin_Window::sliderDragStarted (juce::Slider* slider)
{
    if (auto* parameter = parameterFor (slider))
    {
        if (openGestures.insert (parameter).second)
            parameter->beginChangeGesture();

        for (auto* knob : colourKnobList)
            if (knob == slider)
                knob->showValueForAMoment();
    }

    markPresetModified();
}

void QX_Plugin_Window::sliderDragEnded (juce::Slider* slider)
{
    if (auto* parameter = parameterFor (slider))
        if (openGestures.erase (parameter) > 0)
            parameter->endChangeGesture();
}

void QX_Plugin_Window::buttonClicked (juce::Button* button)
{
    if (button == hqButton.get())
    {
        processor.getParameterHandle (HQ).setValueNotifyingHost (button->getToggleState() ? 1.0f : 0.0f);
        return;
    }

    const auto index = imageButtonList.indexOf (dynamic_cast<QX_ImageButton*> (button));

    if (index < 0)
        return;

    auto& parameter = *imageButtonList[index]->getParameter();

    if (index < 4)
        setParameterWithGesture (parameter, parameter.getValue() > 0.5f ? 0.0f : 1.0f);
    else if (button->getToggleState())
        // Only the key that went down writes: the radio group also reports the
        // key it released, which must not reach the host as a second change.
        setParameterRealValue (parameter, (float) (index - 4));
}

void QX_Plugin_Window::setParameterWithGesture (juce::AudioProcessorParameter& parameter, float normalisedValue)
{
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (normalisedValue);
    parameter.endChangeGesture();
    markPresetModified();
}

void QX_Plugin_Window::setParameterRealValue (QX_FloatParameterBase& parameter, float realValue)
{
    setParameterWithGesture (parameter, parameter.toNormalised (realValue));
}

//==============================================================================
void QX_Plugin_Window::unlockEverything()
{
    for (auto* knob : knobList)
    {
        knob->getParameter().locked = false;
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

    for (auto* knob : knobList)
        unlockRequested = unlockRequested || knob->getContextMenu().unlockAllRequested;

    for (auto* knob : colourKnobList)
        unlockRequested = unlockRequested || knob->unlockAllRequested;

    for (auto* button : imageButtonList)
        unlockRequested = unlockRequested || button->getContextMenu()->unlockAllRequested;

    if (unlockRequested)
        unlockEverything();

    auto& locks = processor.parameterLocks;

    for (auto* knob : knobList)
        locks[(size_t) knob->parameterIndex] = knob->getParameter().locked.load();

    for (auto* knob : colourKnobList)
        locks[(size_t) knob->parameterIndex] = knob->locked;

    for (auto* button : imageButtonList)
        locks[(size_t) button->parameterIndex] = button->getParameter()->locked.load();
}

void QX_Plugin_Window::updatePanel()
{
    updateLockFlags();

    hqButton->setToggleState (processor.getParameterHandle (HQ).getValue() >= 0.5f, juce::dontSendNotification);

    const auto level = processor.getSignalChain().getEngine().getWetLevel();
    const auto levelDb = level > 0.0f ? juce::jmax (-60.0f, 20.0f * std::log10 (level)) : -60.0f;
    animationList[0]->setValue (levelDb, juce::dontSendNotification);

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
        button->helpText = parameter.getText (isOn ? 1.0f : 0.0f, 1);
    }

    const auto position = processor.getTimeSwitchPosition();

    for (int i = 0; i < numTimeButtons; ++i)
        imageButtonList[4 + i]->setToggleState (position == i, juce::dontSendNotification);

    for (auto* knob : knobList)
        knob->setValue (knob->getParameter().getValue(), juce::dontSendNotification);

    for (int i = 0; i < colourKnobList.size(); ++i)
    {
        auto* knob = colourKnobList[i];
        auto& parameter = knob->getParameter();
        knob->setValue (parameter.getValue(), juce::dontSendNotification);
        bottomLabels[i]->setText (knob->valueShown ? parameter.getText (parameter.getValue(), 2)
                                                   : juce::String (bottomCaptions[i]),
                                  juce::dontSendNotification);
    }
}

} // namespace ostrel
