/*
 * Lays out a caption, a read-only path field and a chooser button at fixed positions in a
 * 400-by-30 row, and keeps the path string in step with the field's text. A click on the button
 * asks the given dialogs for a folder, starting at the user's home directory. The answer comes
 * back through a callback, which updates both the stored path and the field. The listener added in
 * the constructor is removed in the destructor.
 */
#include "settings/pathSetting.h"

namespace ostrel
{

namespace
{
    // The caption, field and button sit inside the 30-unit row, so none of
    // them is cut off at its bottom edge.
    constexpr int rowTop = 3;
}

pathSetting::pathSetting (const juce::String& captionText, const juce::String& initialPath, SettingsDialogs& dialogsToUse)
    : path (initialPath), dialogs (dialogsToUse)
{
    addAndMakeVisible (caption);
    caption.setText (captionText, juce::dontSendNotification);
    caption.setJustificationType (juce::Justification::centredLeft);
    caption.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    caption.setBounds (8, rowTop, 64, 24);

    addAndMakeVisible (pathField);
    // The field only shows the path, so the chooser callback is the one place where it changes.
    pathField.setReadOnly (true);
    pathField.setMultiLine (false);
    pathField.setText (path, false);
    pathField.setBounds (80, rowTop, 240, 24);

    addAndMakeVisible (chooserButton);
    chooserButton.addListener (this);
    chooserButton.setBounds (336, rowTop, 31, 24);

    setSize (rowWidth, rowHeight);
}

pathSetting::~pathSetting()
{
    chooserButton.removeListener (this);
}

void pathSetting::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (backgroundColour));
}

void pathSetting::buttonClicked (juce::Button* button)
{
    if (button != &chooserButton)
        return;

    // The window may be closed before the answer comes.
    dialogs.chooseFolder ("Select new path...", juce::File::getSpecialLocation (juce::File::userHomeDirectory),
                          [safeThis = juce::Component::SafePointer<pathSetting> (this)] (std::optional<juce::File> folder)
                          {
                              // The safe pointer is null once the row has been deleted before the
                              // answer arrives; an empty optional means no folder was chosen, so
                              // the old path stays.
                              if (safeThis == nullptr || ! folder.has_value())
                                  return;

                              // "/home/u/Music" becomes "/home/u/Music/", and a path that already
                              // ends in a separator gets no second one.
                              safeThis->path = juce::File::addTrailingSeparator (folder->getFullPathName());
                              safeThis->pathField.setText (safeThis->path, false);
                          });
}

} // namespace ostrel
