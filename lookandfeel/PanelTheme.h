#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ostrel
{

/** The panel's fill, and the first colour of every colour knob. */
inline const juce::Colour panelDarkColour { 0xff171819 };

/** The colour knobs' own look-and-feel and the popup backgrounds. */
inline const juce::Colour panelGreyColour { 0xff242424 };

/** All panel text, the second colour of every colour knob and the logo ink. */
inline const juce::Colour panelLightColour { 0xffe1dfde };

/** Sets the thirteen popup, bubble, tooltip and text-box colours of the panel on
    a look-and-feel: dark grey menus and bubbles with light text and outline, the
    highlighted menu item light with dark text. Message thread. */
void applyPanelTheme (juce::LookAndFeel& lookAndFeel, juce::Colour grey, juce::Colour light);

} // namespace ostrel
