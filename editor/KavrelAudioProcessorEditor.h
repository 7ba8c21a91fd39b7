#pragma once

#include "editor/QX_Plugin_Window.h"
#include "editor/QX_ResizableCornerComponent.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace ostrel
{

class KavrelAudioProcessor;

/** The plug-in window: shows the 2261 x 590 main panel scaled uniformly to the
    editor's width, with a resize grip, a size range of 886..2660 x 231..694 at
    a fixed aspect ratio for the grip and the host alike, and a 50 ms timer
    that refreshes the panel.

    The size is kept in the processor (and so in the host project) and, with
    "Save GUI Size" on, in the settings file when the editor closes.

    Message thread only.
*/
class KavrelAudioProcessorEditor : public juce::AudioProcessorEditor,
                                   private juce::Timer
{
public:
    static constexpr int defaultWidth = 1330, defaultHeight = 347;
    static constexpr int minimumWidth = 886, minimumHeight = 231;
    static constexpr int maximumWidth = 2660, maximumHeight = 694;

    /** 1330 / 347 in single precision, widened: the ratio every size keeps. */
    static constexpr double aspectRatio = (double) (1330.0f / 347.0f);

    explicit KavrelAudioProcessorEditor (KavrelAudioProcessor& processor);
    ~KavrelAudioProcessorEditor() override;

    void resized() override;

    /** The size an editor opens at for a stored size: within the size range
        and at the fixed ratio, the default for a size with no positive width
        or height. Any thread.
    */
    static juce::Point<int> sizeWithinLimits (int width, int height);

    QX_Plugin_Window& getPanel() const noexcept                  { return *panel; }
    QX_ResizableCornerComponent& getCorner() const noexcept      { return *corner; }

private:
    void timerCallback() override;

    KavrelAudioProcessor& processor;
    std::unique_ptr<QX_Plugin_Window> panel;
    std::unique_ptr<QX_ResizableCornerComponent> corner;
    juce::ComponentBoundsConstrainer constrainer;
    const int cornerSize = 20;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KavrelAudioProcessorEditor)
};

} // namespace ostrel
