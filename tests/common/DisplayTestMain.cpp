#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <cstdio>

namespace
{
    // Xlib's own handler ends the process at the first protocol error; every
    // desktop host installs one that reports and carries on, as this one does.
    int reportXError (Display*, XErrorEvent* error)
    {
        std::fprintf (stderr, "X error %d on request %d, carried on as hosts do\n",
                      (int) error->error_code, (int) error->request_code);
        return 0;
    }
}

// Tests that open windows: the framework's message manager as in every host,
// and the X error handling of one.
int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    XSetErrorHandler (reportXError);
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    return RUN_ALL_TESTS();
}
