// What one more instance of the built VST3 costs a host: resident memory,
// the time to create and prepare it, and the time until its editor shows,
// the first time in a process and later. Hosted through the framework's
// plug-in hosting, as a DAW hosts it; needs an X display (run it through
// tools/with-display.sh).

#include "tools/PluginHost.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <thread>

namespace ostrel::bench
{

namespace
{
    using Clock = std::chrono::steady_clock;

    // The framework's hosting asks for a window property Xvfb does not know;
    // a host carries on, and so does this.
    int ignoreXError (Display*, XErrorEvent*)
    {
        return 0;
    }

    double millisecondsSince (Clock::time_point start)
    {
        return std::chrono::duration<double, std::milli> (Clock::now() - start).count();
    }

    /** The process's resident memory, from the kernel's own count. */
    double residentMiB()
    {
        std::ifstream statm ("/proc/self/statm");
        long pages = 0, resident = 0;
        statm >> pages >> resident;
        return (double) resident * (double) sysconf (_SC_PAGESIZE) / (1024.0 * 1024.0);
    }

    double median (std::vector<double> values)
    {
        std::sort (values.begin(), values.end());
        return values.empty() ? 0.0 : values[values.size() / 2];
    }

    /** One second of noise through an instance, in the host's block size. */
    void play (juce::AudioPluginInstance& instance, double sampleRate, int blockSize)
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        juce::Random random (7);

        for (int done = 0; done < (int) sampleRate; done += blockSize)
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (c, i, 0.2f * (random.nextFloat() * 2.0f - 1.0f));

            instance.processBlock (buffer, midi);
        }
    }

    /** A window of the host's own around an editor. */
    struct HostWindow : public juce::DocumentWindow
    {
        explicit HostWindow (juce::AudioProcessorEditor& editor)
            : juce::DocumentWindow ("Kavrel TMX40", juce::Colours::black, 0, true)
        {
            setUsingNativeTitleBar (true);
            setContentNonOwned (&editor, true);
            setTopLeftPosition (10, 10);
            setVisible (true);
        }
    };

    /** Whether the screen shows something other than the host window's black
        at the middle of an area: the plug-in has painted its editor.
    */
    bool showsThePanel (Display* display, juce::Rectangle<int> area)
    {
        const auto centre = area.getCentre();
        auto* image = XGetImage (display, DefaultRootWindow (display), centre.x, centre.y, 1, 1, AllPlanes, ZPixmap);

        if (image == nullptr)
            return false;

        const auto pixel = XGetPixel (image, 0, 0);
        XDestroyImage (image);
        return (pixel & 0xffffff) != 0;
    }

    /** Milliseconds from asking for the editor until its panel is on screen. */
    double openEditor (juce::AudioPluginInstance& instance, Display* display)
    {
        const auto start = Clock::now();
        std::unique_ptr<juce::AudioProcessorEditor> editor (instance.createEditorIfNeeded());

        if (editor == nullptr)
            return -1.0;

        auto window = std::make_unique<HostWindow> (*editor);

        while (! showsThePanel (display, editor->getScreenBounds()) && millisecondsSince (start) < 10000.0)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (2);

        const auto elapsed = millisecondsSince (start);
        window.reset();
        editor.reset();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        return elapsed;
    }

    int run (const juce::File& bundle, int count)
    {
        constexpr double sampleRate = 48000.0;
        constexpr int blockSize = 512;

        tools::PluginHost host;
        const auto found = host.describeVst3 (bundle);

        if (found.isEmpty())
        {
            std::cerr << "no plug-in in " << bundle.getFullPathName() << std::endl;
            return 1;
        }

        auto* display = XOpenDisplay (nullptr);

        if (display == nullptr)
        {
            std::cerr << "no X display (run through tools/with-display.sh)" << std::endl;
            return 1;
        }

        juce::String error;
        std::vector<std::unique_ptr<juce::AudioPluginInstance>> instances;

        // The first instance pays for loading the bundle; the figures are for
        // the instances after it.
        instances.push_back (host.createInstance (*found[0], sampleRate, blockSize, error));

        if (instances.back() == nullptr)
        {
            std::cerr << error << std::endl;
            return 1;
        }

        play (*instances.back(), sampleRate, blockSize);
        const auto before = residentMiB();
        std::vector<double> createTimes;

        for (int i = 0; i < count; ++i)
        {
            const auto start = Clock::now();
            instances.push_back (host.createInstance (*found[0], sampleRate, blockSize, error));
            createTimes.push_back (millisecondsSince (start));
            play (*instances.back(), sampleRate, blockSize);
        }

        const auto perInstance = (residentMiB() - before) / count;

        // The longest echoes at the tempo the host plays (120 bpm here): the
        // clock trimmer at 10 with the Delay knob at its longest, free and
        // synced to a whole note. The buckets grow while the instance plays,
        // so it plays on once the growing thread has had its turn.
        const auto longestEchoCost = [&] (bool synced)
        {
            const auto cornerBefore = residentMiB();
            auto corner = host.createInstance (*found[0], sampleRate, blockSize, error);

            for (auto* parameter : corner->getParameters())
            {
                const auto name = parameter->getName (100);

                if (name == "Clk Trimmer")
                    parameter->setValueNotifyingHost (1.0f);
                else if (name == "Delay")
                    parameter->setValueNotifyingHost (0.0f);
                else if (name == "Sync")
                    parameter->setValueNotifyingHost (synced ? 1.0f : 0.0f);
            }

            play (*corner, sampleRate, blockSize);
            std::this_thread::sleep_for (std::chrono::milliseconds (200));
            play (*corner, sampleRate, blockSize);
            return residentMiB() - cornerBefore;
        };

        const auto freeCornerCost = longestEchoCost (false);
        const auto syncedCornerCost = longestEchoCost (true);

        const auto firstOpen = openEditor (*instances[0], display);
        std::vector<double> laterOpens;

        for (int i = 1; i <= juce::jmin (count, 5); ++i)
            laterOpens.push_back (openEditor (*instances[(size_t) i], display));

        const auto beforeEditor = residentMiB();
        std::unique_ptr<juce::AudioProcessorEditor> openOne (instances[0]->createEditorIfNeeded());
        auto window = std::make_unique<HostWindow> (*openOne);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
        const auto editorCost = residentMiB() - beforeEditor;
        window.reset();
        openOne.reset();

        std::printf ("instances: %d more after the first, %.0f Hz, %d-sample blocks, one second of noise each\n",
                     count, sampleRate, blockSize);
        std::printf ("resident memory per prepared, playing instance: %.1f MiB\n", perInstance);
        std::printf ("resident memory of one instance at the longest free echoes (clock trimmer 10): %.1f MiB\n", freeCornerCost);
        std::printf ("resident memory of one instance at a synced whole note at 120 bpm, clock trimmer 10: %.1f MiB\n", syncedCornerCost);
        std::printf ("creating and preparing one more instance: %.1f ms median (%.1f to %.1f)\n", median (createTimes),
                     *std::min_element (createTimes.begin(), createTimes.end()), *std::max_element (createTimes.begin(), createTimes.end()));
        std::printf ("opening the editor, first time in the process: %.0f ms\n", firstOpen);
        std::printf ("opening it again: %.0f ms median of %d\n", median (laterOpens), (int) laterOpens.size());
        std::printf ("an open editor adds: %.1f MiB\n", editorCost);

        instances.clear();
        XCloseDisplay (display);
        return 0;
    }
}

} // namespace ostrel::bench

int main (int argc, char** argv)
{
    const juce::String bundle = argc > 1 ? juce::String (argv[1]) : juce::String (KAVREL_VST3_BUNDLE);
    const auto count = argc > 2 ? juce::jlimit (1, 64, juce::String (argv[2]).getIntValue()) : 8;

    XSetErrorHandler (ostrel::bench::ignoreXError);
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    return ostrel::bench::run (juce::File (bundle), count);
}
