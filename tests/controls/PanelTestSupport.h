#pragma once

#include "editor/QX_Plugin_Window.h"
#include "processor/KavrelAudioProcessor.h"
#include "tests/common/SyntheticMouse.h"
#include "tests/common/TemporaryHome.h"

#include <gtest/gtest.h>

namespace ostrel::test
{

inline const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
inline const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
inline const auto altLeft = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier);
inline const auto shift = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);

/** A processor and its panel at design size, as the editor holds them. */
struct PanelFixture : public testing::Test
{
    PanelFixture()
    {
        panel.setBounds (0, 0, QX_Plugin_Window::designWidth, QX_Plugin_Window::designHeight);
    }

    test::TemporaryHome home;
    KavrelAudioProcessor processor;
    QX_Plugin_Window panel { processor };
};

/** The middle of a control, in its own coordinates. */
inline juce::Point<float> centreOf (const juce::Component& c)   { return c.getLocalBounds().getCentre().toFloat(); }

/** The control of a list with a component name. */
template <typename ListType>
auto* named (const ListType& list, const juce::String& name)
{
    for (auto* control : list)
        if (control->getName() == name)
            return control;

    return decltype (list[0]) {};
}

} // namespace ostrel::test
