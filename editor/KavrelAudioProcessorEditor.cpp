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

    // A size stored earlier opens as it was, even outside today's limits; the
    // limits govern resizing from here on.
    const auto& settings = *processor.settings;

    if (settings.guiSizeSaved)
        setSize (settings.savedWidth, settings.savedHeight);
    else
        setSize (processor.currentWidth.load(), processor.currentHeight.load());

    constrainer.setSizeLimits (minimumWidth, minimumHeight, maximumWidth, maximumHeight);
    constrainer.setFixedAspectRatio (aspectRatio);
    setConstrainer (&constrainer);

    startTimer (50);
}

KavrelAudioProcessorEditor::~KavrelAudioProcessorEditor()
{
    stopTimer();
    auto& settings = *processor.settings;

    if (settings.guiSizeSaved)
    {
        settings.savedWidth = getWidth();
        settings.savedHeight = getHeight();
        settings.write();
    }

    setLookAndFeel (nullptr);
    corner.reset();
    panel.reset();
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
