// kavrel-pictures: draws the README's pictures from the plug-in's own code: the
// editor at its default size while the demo plays, with the about box open and
// with the preset menu open, the settings window, and spectrograms of the demo
// dry and through an Echo and a Reverb preset.
//
// Menus are real windows, so the command needs an X display; run it through
// tools/with-display.sh (tools/make-pictures.sh does). It works in a temporary
// home folder and never touches the user's presets or settings.

#include "editor/KavrelAudioProcessorEditor.h"
#include "presets/PresetFiles.h"
#include "processor/KavrelAudioProcessor.h"
#include "tools/DemoSignal.h"

#include <juce_dsp/juce_dsp.h>

#include <X11/Xlib.h>

// Xlib names an event type KeyPress; the framework's class of that name is meant below.
#undef KeyPress

#include <cstdlib>
#include <iostream>

namespace ostrel::tools
{

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    const juce::File factoryFolder (juce::File (KAVREL_SOURCE_FOLDER).getChildFile ("resources/presets/Factory"));

    // Xlib's own handler ends the process at the first protocol error (a bare
    // X server lacks some desktop properties); hosts carry on, and so do we.
    int ignoreXError (Display*, XErrorEvent*)
    {
        return 0;
    }

    void runMessages (int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

    bool writePng (const juce::Image& image, const juce::File& file)
    {
        file.deleteFile();
        juce::FileOutputStream stream (file);
        const auto written = stream.openedOk() && juce::PNGImageFormat().writeImageToStream (image, stream);
        std::cout << (written ? "wrote " : "could not write ") << file.getFullPathName() << " (" << image.getWidth()
                  << " x " << image.getHeight() << ")" << std::endl;
        return written;
    }

    /** The demo through the processor as it stands, with a tail for the
        echoes, or only its first seconds.
    */
    juce::AudioBuffer<float> play (KavrelAudioProcessor& processor, double tailSeconds, double maximumSeconds = 60.0)
    {
        const auto demo = DemoSignal::generate (sampleRate);
        const auto total = juce::jmin (demo.getNumSamples() + (int) (tailSeconds * sampleRate), (int) (maximumSeconds * sampleRate));
        juce::AudioBuffer<float> output (2, total), block (2, blockSize);
        juce::MidiBuffer midi;
        processor.prepareToPlay (sampleRate, blockSize);

        for (int start = 0; start < total; start += blockSize)
        {
            DemoSignal::copySegment (demo, start, block);
            processor.processBlock (block, midi);

            for (int channel = 0; channel < 2; ++channel)
                output.copyFrom (channel, start, block, channel, 0, juce::jmin (blockSize, total - start));
        }

        return output;
    }

    /** One spectrogram row: time left to right, 30 Hz to 16 kHz bottom to top
        on a logarithmic axis, level from -90 dB (dark) to 0 dB (light).
    */
    void drawSpectrogram (juce::Graphics& g, const juce::AudioBuffer<float>& signal, juce::Rectangle<int> area)
    {
        constexpr int order = 11, size = 1 << order;
        juce::dsp::FFT fft (order);
        juce::dsp::WindowingFunction<float> window (size, juce::dsp::WindowingFunction<float>::hann);
        std::vector<float> frame (2 * size);
        juce::Image image (juce::Image::RGB, area.getWidth(), area.getHeight(), true);
        const auto hop = juce::jmax (1, (signal.getNumSamples() - size) / area.getWidth());
        const juce::Colour dark (0xff171819), mid (0xff3a6ea5), light (0xfff3c46b);

        for (int x = 0; x < area.getWidth(); ++x)
        {
            std::fill (frame.begin(), frame.end(), 0.0f);

            for (int i = 0; i < size && x * hop + i < signal.getNumSamples(); ++i)
                frame[(size_t) i] = 0.5f * (signal.getSample (0, x * hop + i) + signal.getSample (1, x * hop + i));

            window.multiplyWithWindowingTable (frame.data(), size);
            fft.performFrequencyOnlyForwardTransform (frame.data());

            for (int y = 0; y < area.getHeight(); ++y)
            {
                const auto proportion = 1.0 - (double) y / (area.getHeight() - 1);
                const auto frequency = 30.0 * std::pow (16000.0 / 30.0, proportion);
                const auto bin = juce::jlimit (1, size / 2 - 1, (int) std::round (frequency * size / sampleRate));
                const auto db = juce::Decibels::gainToDecibels (frame[(size_t) bin] / (size / 4.0f), -90.0f);
                const auto level = juce::jlimit (0.0f, 1.0f, (db + 90.0f) / 90.0f);
                image.setPixelAt (x, y, level < 0.5f ? dark.interpolatedWith (mid, level * 2.0f)
                                                     : mid.interpolatedWith (light, level * 2.0f - 1.0f));
            }
        }

        g.drawImageAt (image, area.getX(), area.getY());
    }

    juce::Image effectPicture (KavrelAudioProcessor& processor)
    {
        const struct { const char* caption; const char* preset; } rows[] {
            { "Dry: the built-in demo, plucked notes and two clicks", nullptr },
            { "Echo: factory preset Echo/Classic 200", "Echo/Classic 200.qvp" },
            { "Reverb: factory preset Reverb/Large Hall", "Reverb/Large Hall.qvp" },
        };

        constexpr int width = 1200, rowHeight = 220, captionHeight = 34, margin = 16;
        juce::Image picture (juce::Image::RGB, width, margin + (int) std::size (rows) * (captionHeight + rowHeight + margin), true);
        juce::Graphics g (picture);
        g.fillAll (juce::Colour (0xff242424));
        auto y = margin;

        for (const auto& row : rows)
        {
            if (row.preset != nullptr)
                PresetFiles::load (processor, factoryFolder.getChildFile (row.preset));

            processor.getParameterHandle (POWER).setValueNotifyingHost (row.preset != nullptr ? 1.0f : 0.0f);
            const auto output = play (processor, 4.0);

            g.setColour (juce::Colour (0xffe1dfde));
            g.setFont (juce::Font (20.0f, juce::Font::bold));
            g.drawText (row.caption, margin, y, width - 2 * margin, captionHeight, juce::Justification::centredLeft);
            drawSpectrogram (g, output, { margin, y + captionHeight, width - 2 * margin, rowHeight });
            y += captionHeight + rowHeight + margin;
        }

        return picture;
    }

    /** The innermost open menu: menus open inside the panel, and a sub-menu
        inside the menu it belongs to.
    */
    juce::Component* innermostMenu (juce::Component& panel, const juce::Array<juce::Component*>& before)
    {
        juce::Component* menu = nullptr;

        for (auto* child : panel.getChildren())
            if (child->isVisible() && ! before.contains (child))
                menu = child;

        for (auto found = menu != nullptr; found;)
        {
            found = false;

            for (auto* child : menu->getChildren())
                if (child->isVisible() && child->getNumChildComponents() > 0)
                {
                    menu = child;
                    found = true;
                }
        }

        return menu;
    }

    /** Rests the pointer on one row of the innermost open menu, so its sub-menu opens. */
    void hoverRow (juce::Component& panel, const juce::Array<juce::Component*>& before, int row)
    {
        auto* menu = innermostMenu (panel, before);

        if (menu == nullptr)
            return;

        juce::Array<juce::Component*> rows;

        for (auto* child : menu->getChildren())
            if (child->isVisible() && child->getNumChildComponents() == 0)
                rows.add (child);

        if (auto* item = rows[row])
        {
            juce::Desktop::setMousePosition (item->getScreenBounds().getCentre());
            runMessages (800);
        }
    }

    /** The editor's picture with every menu window on the desktop drawn over it
        where it sits on the screen.
    */
    juce::Image snapshotWithMenus (juce::Component& editor)
    {
        auto image = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
        juce::Graphics g (image);
        auto& desktop = juce::Desktop::getInstance();

        for (int i = 0; i < desktop.getNumComponents(); ++i)
        {
            auto* window = desktop.getComponent (i);

            if (window != &editor && window->isVisible() && window->getName() != "Settings")
                g.drawImageAt (window->createComponentSnapshot (window->getLocalBounds(), true, 1.0f),
                               window->getScreenX() - editor.getScreenX(), window->getScreenY() - editor.getScreenY());
        }

        return image;
    }

    int run (const juce::File& outputFolder)
    {
        if (! outputFolder.createDirectory())
        {
            std::cerr << "cannot make " << outputFolder.getFullPathName() << std::endl;
            return 1;
        }

        KavrelAudioProcessor processor;
        auto ok = writePng (effectPicture (processor), outputFolder.getChildFile ("effect.png"));

        // The editor while the Echo preset plays, so the meter shows a level.
        PresetFiles::load (processor, factoryFolder.getChildFile ("Echo/Classic 200.qvp"));
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        auto& ours = dynamic_cast<KavrelAudioProcessorEditor&> (*editor);
        auto& panel = ours.getPanel();
        editor->setTopLeftPosition (20, 200);
        editor->addToDesktop (0);
        editor->setVisible (true);
        // A menu closes when its application loses the focus, so the editor takes it.
        editor->toFront (true);
        runMessages (300);
        play (processor, 0.0, 0.9);
        panel.updatePanel();
        runMessages (100);

        ok = writePng (editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f), outputFolder.getChildFile ("editor.png")) && ok;

        panel.runLogoMenuItem (QX_Plugin_Window::aboutItem);
        runMessages (100);
        ok = writePng (editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f), outputFolder.getChildFile ("editor-about.png")) && ok;
        panel.aboutBox.setVisible (false);

        juce::Array<juce::Component*> beforeMenus;

        for (auto* child : panel.getChildren())
            if (child->isVisible())
                beforeMenus.add (child);

        // The preset list, opened down to the factory's Echo presets.
        panel.presetMenu.showPopup();
        runMessages (500);
        hoverRow (panel, beforeMenus, 0);
        hoverRow (panel, beforeMenus, 1);
        ok = writePng (snapshotWithMenus (*editor), outputFolder.getChildFile ("editor-preset-menu.png")) && ok;
        juce::PopupMenu::dismissAllActiveMenus();
        runMessages (100);

        // The logo menu with its sizes.
        panel.logoMenu.showPopup();
        runMessages (500);
        hoverRow (panel, beforeMenus, 9);
        ok = writePng (snapshotWithMenus (*editor), outputFolder.getChildFile ("editor-logo-menu.png")) && ok;
        juce::PopupMenu::dismissAllActiveMenus();
        runMessages (100);

        // From the keyboard with A/B in use: B plays a longer echo, and Tab
        // has just brought the focus ring to the Delay knob.
        panel.slotButton->triggerClick();
        runMessages (100);
        processor.getParameterHandle (DELTIME).setValueNotifyingHost (0.15f);
        panel.imageButtonList[3]->grabKeyboardFocus();

        if (auto* peer = editor->getPeer())
            peer->handleKeyPress (juce::KeyPress (juce::KeyPress::tabKey));

        panel.updatePanel();
        runMessages (200);
        ok = writePng (editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f), outputFolder.getChildFile ("editor-keyboard.png")) && ok;

        auto& settings = panel.getSettingsWindow().getContent();
        ok = writePng (settings.createComponentSnapshot (settings.getLocalBounds(), true, 2.0f), outputFolder.getChildFile ("settings.png")) && ok;

        editor.reset();
        return ok ? 0 : 1;
    }
}

} // namespace ostrel::tools

int main (int argc, char** argv)
{
    if (argc != 2 || juce::String (argv[1]).startsWith ("-"))
    {
        std::cerr << "usage: kavrel-pictures OUTPUT-FOLDER   (needs an X display: run it through tools/with-display.sh)" << std::endl;
        return 2;
    }

    const auto outputFolder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);

    // Everything the plug-in reads and writes stays in a folder of its own,
    // and the news download stays off: pictures never reach the network.
    const juce::TemporaryFile home;
    home.getFile().getChildFile ("Documents/Ostrel/Settings").createDirectory();
    home.getFile().getChildFile ("Documents/Ostrel/Settings/Kavrel TMX40.qvs")
        .replaceWithText ("<OSTPLG_1800680496_Plugin_Settings pluginName=\"Kavrel TMX40\" settingsVersion=\"3\" newsfeedDisabled=\"1\"/>");
    setenv ("HOME", home.getFile().getFullPathName().toRawUTF8(), 1);

    XSetErrorHandler (ostrel::tools::ignoreXError);
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const auto result = ostrel::tools::run (outputFolder);
    home.getFile().deleteRecursively();
    return result;
}
