#include "editor/KavrelAudioProcessorEditor.h"

#include "processor/KavrelAudioProcessor.h"

namespace ostrel
{

KavrelAudioProcessorEditor::KavrelAudioProcessorEditor (KavrelAudioProcessor& processorToUse)
    : juce::AudioProcessorEditor (processorToUse),
      processor (processorToUse)
{
    panel = std::make_unique<QX_Plugin_Window> (processor);
    addAndMakeVisible (*panel);
    panel->setBounds (0, 0, QX_Plugin_Window::designWidth, QX_Plugin_Window::designHeight);

    corner = std::make_unique<QX_ResizableCornerComponent> (this, &constrainer);
    addAndMakeVisible (*corner);
    corner->resetWidth = defaultWidth;
    corner->resetHeight = defaultHeight;
    corner->setAlpha (0.0f);

    // A size comes from a project or the settings file, either of which may
    // be damaged or edited by hand: it is held to the limits and the ratio
    // before the window is made, so an absurd one cannot ask the system for a
    // window of gigabytes.
    const auto& settings = *processor.settings;
    const auto opening = settings.guiSizeSaved ? sizeWithinLimits (settings.savedWidth, settings.savedHeight)
                                               : sizeWithinLimits (processor.currentWidth.load(), processor.currentHeight.load());

    constrainer.setSizeLimits (minimumWidth, minimumHeight, maximumWidth, maximumHeight);
    constrainer.setFixedAspectRatio (aspectRatio);
    setConstrainer (&constrainer);
    setSize (opening.x, opening.y);

    startTimer (50);
}

KavrelAudioProcessorEditor::~KavrelAudioProcessorEditor()
{
    stopTimer();
    auto& settings = *processor.settings;

    if (settings.guiSizeSaved)
        settings.writeSavedSize (getWidth(), getHeight());

    setLookAndFeel (nullptr);
    corner.reset();
    panel.reset();
}

juce::Point<int> KavrelAudioProcessorEditor::sizeWithinLimits (int width, int height)
{
    // Nothing usable (zero, negative, or a text that read as 0) opens at the
    // default size; anything else keeps its width as far as the limits allow
    // and takes the height the ratio gives.
    if (width <= 0 || height <= 0)
        return { defaultWidth, defaultHeight };

    const auto limitedWidth = juce::jlimit (minimumWidth, maximumWidth, width);
    const auto ratioHeight = juce::roundToInt ((double) limitedWidth / aspectRatio);
    return { limitedWidth, juce::jlimit (minimumHeight, maximumHeight, ratioHeight) };
}

void KavrelAudioProcessorEditor::resized()
{
    const auto scale = (float) getWidth() / (float) QX_Plugin_Window::designWidth;
    panel->setTransform (juce::AffineTransform::scale (scale));
    corner->setBounds (getWidth() - cornerSize, getHeight() - cornerSize, cornerSize, cornerSize);

    processor.currentWidth = getWidth();
    processor.currentHeight = getHeight();
}

void KavrelAudioProcessorEditor::timerCallback()
{
    panel->updatePanel();
}

} // namespace ostrel
