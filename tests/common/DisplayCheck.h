#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

namespace ostrel::test
{

/** Fails the test unless a real display is there: window tests must never
    pass by doing nothing.
*/
inline void requireDisplay()
{
    ASSERT_NE (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay(), nullptr)
        << "no display: run the test through tools/with-display.sh";
}

} // namespace ostrel::test
