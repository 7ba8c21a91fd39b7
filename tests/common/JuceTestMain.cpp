#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

// The processor, its parameters and the hosting code expect the framework's
// message manager to exist, as it does inside every host.
int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    return RUN_ALL_TESTS();
}
