#pragma once

#include "controls/FilmStripKnob.h"
#include "controls/QX_Animation.h"
#include "controls/QX_ColorKnob.h"
#include "controls/QX_ComboBox.h"
#include "controls/QX_ImageButton.h"
#include "controls/QX_ResizableLabel.h"
#include "controls/QX_ScaledImage.h"
#include "controls/QX_TextButton.h"
#include "controls/SlotSwitchButton.h"
#include "editor/PanelAccessibility.h"
#include "editor/PresetBar.h"
#include "editor/QX_NewAboutComponent.h"
#include "lookandfeel/PanelTheme.h"
#include "lookandfeel/pluginLookAndFeel.h"
#include "newsfeed/QX_NewsFeedComponent.h"
#include "presets/PresetLibrary.h"
#include "settings/QX_SettingsWindow.h"

#include <set>

namespace ostrel
{

class KavrelAudioProcessor;

/** The main panel, 2261 x 590 design units: the background art with every
    control of the nineteen parameters on it, bound to its parameter, the logo
    with its menu (links, about box, settings, sizes), the preset bar and the
    news bell.

    User changes are written to the parameters inside host gestures and mark
    the preset as modified; every 50 ms updatePanel() pulls the parameter
    values and the output level back into the controls, copies the controls'
    lock flags into the processor's lock table and takes the news over.

    Message thread only; reads the processor only through its parameters and
    the values the engine publishes.
*/
class QX_Plugin_Window : public juce::Component,
                         public juce::Slider::Listener,
                         public juce::ComboBox::Listener,
                         public juce::Button::Listener
{
public:
    /** The panel's own size, in design units. */
    static constexpr int designWidth = 2261, designHeight = 590;

    /** Item IDs of the logo menu. */
    enum LogoMenuItem
    {
        websiteItem = 1, manualItem = 2, aboutItem = 4, settingsItem = 5,
        videoItem = 100, socialPageItem = 101, userGroupItem = 102, userAreaItem = 103,
        smallSizeItem = 203, defaultSizeItem = 204, bigSizeItem = 205
    };

    /** Builds the panel for a processor. The preset bar and the settings
        window ask the user through the given dialogs, or through the
        system's native ones when none are given.
    */
    explicit QX_Plugin_Window (KavrelAudioProcessor& processor,
                               std::unique_ptr<PresetDialogs> presetDialogs = nullptr,
                               std::unique_ptr<SettingsDialogs> settingsDialogs = nullptr);
    ~QX_Plugin_Window() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** Tab and Shift+Tab go round getFocusOrder(), and nowhere else. */
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;

    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;
    void comboBoxChanged (juce::ComboBox*) override;
    void buttonClicked (juce::Button*) override;

    /** The periodic refresh, run by the editor's 50 ms timer. */
    void updatePanel();

    /** Shows the processor's current preset in the preset menu, with its "*"
        when the sound was changed since it was loaded, without loading it.
    */
    void syncPresetMenu();

    /** Runs a logo menu item, as choosing it does. */
    void runLogoMenuItem (int itemId);


    /** Whether an editor opened at a given millisecond count is so close to
        the processor's creation that its first tick must show the preset a
        host may still be restoring.
    */
    static bool isWithinPresetSyncWindow (juce::uint32 now, juce::uint32 processorCreationTime);

    /** The meter's reading for the engine's linear output level: decibels,
        with silence and anything below -60 dB at -60.
    */
    static float meterDecibels (float level);

    /** The editor size a Size item of the logo menu chooses; none for other items. */
    static juce::Point<int> sizeForItem (int itemId);

    /** The web address behind a link item of the logo menu; empty for other items. */
    static juce::String getLinkFor (int itemId);

    /** Writes a normalised value as one complete host gesture and marks the
        preset as modified.
    */
    void setParameterWithGesture (juce::AudioProcessorParameter& parameter, float normalisedValue);

    /** The same for a value in the parameter's own units. */
    void setParameterRealValue (QX_FloatParameterBase& parameter, float realValue);

    /** The controls by kind, in creation order. */
    juce::Array<FilmStripKnob*> knobList;
    juce::Array<QX_Animation*> animationList;
    juce::Array<QX_ImageButton*> imageButtonList;
    juce::Array<QX_ColorKnob*> colourKnobList;

    QX_ComboBox logoMenu;
    QX_PresetMenu presetMenu;
    std::unique_ptr<QX_TextButton> prevButton, nextButton, saveButton, delButton, randButton, resetButton, hqButton;

    /** A/B compare: the slot switch and the copy to the other slot. */
    std::unique_ptr<SlotSwitchButton> slotButton;
    std::unique_ptr<QX_TextButton> slotCopyButton;
    juce::Label versionLabel;
    QX_NewAboutComponent aboutBox;
    QX_NewsFeedComponent newsfeed { panelLightColour };

    /** The controls in the order Tab visits them: the logo, the preset bar
        (A/B compare first),
        the panel from left to right and top to bottom (the time switch once,
        at its selected key), then the bottom row from left to right.
    */
    juce::Array<juce::Component*> getFocusOrder();

    QX_SettingsWindow& getSettingsWindow() noexcept     { return *settingsWindow; }
    PresetLibrary& getPresetLibrary() noexcept          { return *presetLibrary; }
    const juce::String& getDisplayedPresetName() const  { return displayedPresetName; }
    bool isPresetSyncPending() const noexcept           { return presetSyncPending; }
    juce::Drawable* getLogo() const noexcept            { return logoDrawable.get(); }

private:
    juce::AudioProcessorParameter* parameterFor (juce::Slider*) const;
    void markPresetModified();
    void updateLockFlags();
    void unlockEverything();
    void updateNews();
    void refreshControls();
    void writeSwitch (juce::Button*);
    void buildLogoMenu();
    void layoutTopBar();
    void layoutControls();
    void layoutBottomRow();

    KavrelAudioProcessor& processor;
    PresetBar presetBar { *this, processor };
    bool presetSyncPending = false;
    pluginLookAndFeel panelLookAndFeel;
    QX_ScaledImage background;
    std::unique_ptr<QX_SettingsWindow> settingsWindow;
    std::unique_ptr<juce::Drawable> logoDrawable;
    std::unique_ptr<PresetDialogs> presetDialogs;
    std::unique_ptr<PresetLibrary> presetLibrary;
    DesktopOpener linkOpener;

    juce::OwnedArray<FilmStripKnob> knobs;
    juce::OwnedArray<QX_Animation> animations;
    juce::OwnedArray<QX_ImageButton> switches;
    juce::OwnedArray<QX_ColorKnob> colourKnobs;
    juce::OwnedArray<QX_ResizableLabel> bottomLabels;
    std::unique_ptr<PanelAccessibility> accessibility;
    bool closing = false;

    // Gestures begun by a knob and not yet ended; the panel ends them itself
    // when it closes in the middle of a drag, so no host gesture stays open.
    std::set<juce::AudioProcessorParameter*> openGestures;

    bool newsCopied = false, newsMarkedRead = false;
    juce::String displayedPresetName;
    juce::Random presetRandom;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QX_Plugin_Window)
};

} // namespace ostrel
