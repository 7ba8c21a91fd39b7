// kavrel-render: renders audio through the built VST3, loaded the way a DAW
// loads it, into a WAV file.

#include "parameters/ParameterTable.h"
#include "state/NumberText.h"
#include "state/PluginStateFormat.h"
#include "state/XmlFileReader.h"
#include "tools/DemoSignal.h"
#include "tools/FixedTempoPlayHead.h"
#include "tools/PluginHost.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdlib>
#include <iostream>
#include <optional>

namespace ostrel::tools
{

namespace
{
    // Printed to stdout for --help and to stderr before every parse error; the defaults it names
    // match those in Options and findInstalledBundle.
    const char* usage =
        "usage: kavrel-render [options] -o output.wav\n"
        "  -o, --output FILE       the WAV file to write (required)\n"
        "  -i, --input FILE        a WAV or AIFF file to process; without it a built-in demo is used\n"
       #if JUCE_WINDOWS
        "  -p, --plugin PATH       the VST3 bundle (default: %COMMONPROGRAMFILES%\\VST3\\KavrelTMX40.vst3,\n"
        "                          then the same under %LOCALAPPDATA%\\Programs\\Common)\n"
       #else
        "  -p, --plugin PATH       the VST3 bundle (default: ~/.vst3/KavrelTMX40.vst3)\n"
       #endif
        "  -r, --rate HZ           sample rate for the demo signal (default 48000)\n"
        "  -b, --block N           block size in samples (default 512)\n"
        "  -t, --tail SECONDS      silence appended for the echoes to ring out (default 3)\n"
        "      --preset FILE       start from a preset file (.qvp); --set and --text then change it\n"
        "      --set ID=VALUE      set a parameter to a normalised value 0..1, e.g. --set FBK=0.7\n"
        "      --text ID=TEXT      set a parameter through its own text parsing, e.g. --text IGAIN=\"-6 dB\"\n"
        "      --tempo BPM         the host tempo the synced delay and modulation follow (default 120)\n"
        "      --seed N            seed the plug-in's noise and modulation, so two renders with the same seed\n"
        "                          are the same bits (0 to 2147483647; without it the noise is random)\n"
        "  -h, --help              show this help\n"
        "parameter IDs: HQ POWER FXMODE TIMESW DELTIME FBK TONE MRATE MDEPTH RLEV DLEV SYNC MIXMODE\n"
        "               IGAIN OGAIN MIX DUCK FGC DEXT\n";

    // One --set or --text request: index follows ParameterTable's order, and value is the raw text
    // after the first '='.
    struct ParameterSetting
    {
        int index;
        juce::String value;
        bool isText;
    };

    // Holds the values parse fills in. The rate is used only for the demo, because readInput
    // replaces it with the input file's own rate.
    struct Options
    {
        juce::File output, input, plugin, preset;
        double sampleRate = 48000.0;
        int blockSize = 512;
        double tailSeconds = 3.0;
        double tempo = 120.0;
        std::optional<int> seed;
        std::vector<ParameterSetting> settings;
    };

    /** Where VST3 hosts find the installed bundle: on Windows the common
        VST3 folder, else the user's own; on Linux the user's.
    */
    juce::File findInstalledBundle()
    {
       #if JUCE_WINDOWS
        // If COMMONPROGRAMFILES is unset, the usual system folder is used instead.
        const juce::File common (juce::SystemStats::getEnvironmentVariable ("COMMONPROGRAMFILES", "C:\\Program Files\\Common Files"));
        const auto systemWide = common.getChildFile ("VST3\\KavrelTMX40.vst3");
        const auto own = juce::File::getSpecialLocation (juce::File::windowsLocalAppData)
                             .getChildFile ("Programs\\Common\\VST3\\KavrelTMX40.vst3");
        // The per-user bundle wins only when it exists and the system-wide one does not; when
        // neither exists, the system-wide path is returned and run later reports it as not found.
        return systemWide.exists() || ! own.exists() ? systemWide : own;
       #else
        // parse calls this before PrivateHome changes HOME, so '~' here is the user's real home.
        return juce::File ("~/.vst3/KavrelTMX40.vst3");
       #endif
    }

   #if ! JUCE_WINDOWS
    /** A home folder of the render's own for as long as it lives. The plug-in
        keeps its settings, presets and news store under the user's home and
        may fetch the maker's news; a render leaves the user's folders and the
        network alone, so the plug-in it loads finds this empty home instead,
        with a settings file that switches the news off. The start-up preset
        is then always the factory one, so a render does not depend on what
        the user keeps.
    */
    class PrivateHome
    {
    public:
        // Saves the current HOME, picks a temporary folder that does not yet exist, writes the
        // settings file into it and only then points HOME at it, so the plug-in finds the file
        // when it loads.
        PrivateHome()
            : previous (juce::SystemStats::getEnvironmentVariable ("HOME", {})),
              folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getNonexistentChildFile ("kavrel-render-home", {}, false))
        {
            const auto settingsFile = folder.getChildFile ("Documents/Ostrel/Settings/Kavrel TMX40.qvs");
            settingsFile.getParentDirectory().createDirectory();
            settingsFile.replaceWithText ("<OSTPLG_1800680496_Plugin_Settings pluginName=\"Kavrel TMX40\" settingsVersion=\"3\" newsfeedDisabled=\"1\"/>");
            setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
        }

        // Puts the saved HOME back and removes the whole folder together with anything the plug-in
        // wrote there.
        ~PrivateHome()
        {
            setenv ("HOME", previous.toRawUTF8(), 1);
            folder.deleteRecursively();
        }

    private:
        const juce::String previous;
        const juce::File folder;

        JUCE_DECLARE_NON_COPYABLE (PrivateHome)
    };
   #endif

    // Every error ends the process with status 2; help exits with 0.
    int fail (const juce::String& message)
    {
        std::cerr << "kavrel-render: " << message << "\n";
        return 2;
    }

    // Exact, case-sensitive match against the table's IDs; -1 when no ID matches.
    int findParameterIndex (const juce::String& id)
    {
        for (int i = 0; i < numParameters; ++i)
            if (id == ParameterTable::at ((ParameterIndex) i).id)
                return i;

        return -1;
    }

    // Checks only which characters appear; the value itself comes from NumberText, and range
    // checks follow at each caller.
    bool isNumber (const juce::String& text)
    {
        const auto trimmed = text.trim();
        return trimmed.isNotEmpty() && trimmed.containsOnly ("0123456789.-+eE");
    }

    /** Parses the command line; returns an error text, or nothing when fine. */
    juce::String parse (const juce::StringArray& args, Options& options)
    {
        // Set before the loop, so a later -p replaces it.
        options.plugin = findInstalledBundle();

        for (int i = 0; i < args.size(); ++i)
        {
            const auto& arg = args[i];
            // Advances i past the value it returns; at the end of the list it returns an empty
            // string.
            const auto needsValue = [&]() -> juce::String { return i + 1 < args.size() ? args[++i] : juce::String(); };

            if (arg == "-h" || arg == "--help")
                return "help";

            // Every option except help takes a value, so the value is taken before the option is
            // identified. An unknown option at the end of the list is therefore reported as
            // needing a value.
            const auto value = needsValue();

            if (value.isEmpty())
                return "option " + arg + " needs a value";

            // Relative paths are resolved against the working directory.
            if (arg == "-o" || arg == "--output")       options.output = juce::File::getCurrentWorkingDirectory().getChildFile (value);
            else if (arg == "-i" || arg == "--input")   options.input = juce::File::getCurrentWorkingDirectory().getChildFile (value);
            else if (arg == "-p" || arg == "--plugin")  options.plugin = juce::File::getCurrentWorkingDirectory().getChildFile (value);
            else if (arg == "--preset")                 options.preset = juce::File::getCurrentWorkingDirectory().getChildFile (value);
            else if (arg == "-r" || arg == "--rate")
            {
                options.sampleRate = NumberText::toDouble (value).value_or (0.0);

                if (! isNumber (value) || options.sampleRate < 8000.0 || options.sampleRate > 384000.0)
                    return "bad sample rate '" + value + "' (8000 to 384000)";
            }
            else if (arg == "-b" || arg == "--block")
            {
                options.blockSize = NumberText::toInt (value).value_or (0);

                // Digits only, so text such as "-5" or "512.0" is rejected whatever toInt would
                // make of it.
                if (! value.containsOnly ("0123456789") || options.blockSize < 1 || options.blockSize > 65536)
                    return "bad block size '" + value + "' (1 to 65536)";
            }
            else if (arg == "-t" || arg == "--tail")
            {
                options.tailSeconds = NumberText::toDouble (value).value_or (-1.0);

                if (! isNumber (value) || options.tailSeconds < 0.0 || options.tailSeconds > 600.0)
                    return "bad tail '" + value + "' (0 to 600 seconds)";
            }
            else if (arg == "--tempo")
            {
                options.tempo = NumberText::toDouble (value).value_or (0.0);

                if (! isNumber (value) || options.tempo < 1.0 || options.tempo > 999.0)
                    return "bad tempo '" + value + "' (1 to 999 bpm)";
            }
            else if (arg == "--seed")
            {
                // Digits only rule out negative seeds; the has_value check rejects any digit
                // string that toInt cannot turn into an int.
                options.seed = NumberText::toInt (value);

                if (! value.containsOnly ("0123456789") || ! options.seed.has_value())
                    return "bad seed '" + value + "' (0 to 2147483647)";
            }
            else if (arg == "--set" || arg == "--text")
            {
                // Splits at the first '=', so the text may hold more: "IGAIN=-6 dB" gives the ID
                // "IGAIN" and the setting "-6 dB".
                const auto id = value.upToFirstOccurrenceOf ("=", false, false).trim();
                const auto setting = value.fromFirstOccurrenceOf ("=", false, false);
                const auto index = findParameterIndex (id);

                if (! value.contains ("="))
                    return "expected ID=VALUE after " + arg + ", got '" + value + "'";

                if (index < 0)
                    return "unknown parameter ID '" + id + "'";

                const auto isText = arg == "--text";

                const auto number = NumberText::toDouble (setting).value_or (-1.0);

                // Only --set is range-checked here; --text goes unchecked to the plug-in's own
                // text parser in run.
                if (! isText && (! isNumber (setting) || number < 0.0 || number > 1.0))
                    return "bad value '" + setting + "' for " + id + ": --set takes a normalised value from 0 to 1 (use --text for a value text)";

                options.settings.push_back ({ index, setting, isText });
            }
            else
            {
                return "unknown option '" + arg + "'";
            }
        }

        // A default File means -o never appeared.
        if (options.output == juce::File())
            return "no output file given (-o)";

        // An empty text means the options are complete.
        return {};
    }

    // On success the buffer holds two channels with the file's full length, and sampleRate becomes
    // the file's rate, so -r has no effect on input files.
    bool readInput (const juce::File& file, juce::AudioBuffer<float>& audio, double& sampleRate, juce::String& error)
    {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

        if (reader == nullptr)
        {
            error = file.existsAsFile() ? "cannot read audio from " + file.getFullPathName()
                                        : "input file not found: " + file.getFullPathName();
            return false;
        }

        // Rejects inputs over one hour. At 48000 Hz the limit is 172,800,000 samples, which still
        // fits the int casts below.
        if (reader->lengthInSamples > (juce::int64) (reader->sampleRate * 3600.0))
        {
            error = "input longer than an hour";
            return false;
        }

        audio.setSize (2, (int) reader->lengthInSamples);
        reader->read (&audio, 0, (int) reader->lengthInSamples, 0, true, true);
        sampleRate = reader->sampleRate;
        return true;
    }

    /** Seeds the plug-in's randomness through its own state, which takes a
        seed beside the rest of a project. The framework's VST3 hosting
        wraps the plug-in's state in an element of its own, with the
        component's state in base 64; the plug-in's element is read from
        there, given the seed and handed back the same way. Returns false
        when the state holds no element of the plug-in's.
    */
    bool seedPlugin (juce::AudioPluginInstance& plugin, int seed)
    {
        juce::MemoryBlock hostState;
        plugin.getStateInformation (hostState);
        const auto wrapper = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
        // The framework's VST3 wrapper keeps the component's state as base-64 text inside this
        // child element.
        auto* component = wrapper != nullptr ? wrapper->getChildByName ("IComponent") : nullptr;

        if (component == nullptr)
            return false;

        juce::MemoryBlock componentState;

        if (! componentState.fromBase64Encoding (component->getAllSubText()))
            return false;

        const auto state = juce::AudioProcessor::getXmlFromBinary (componentState.getData(), (int) componentState.getSize());

        // Only the plug-in's own root element is changed; anything else leaves the state untouched
        // and reports false.
        if (state == nullptr || ! state->hasTagName (PluginStateFormat::rootElementName))
            return false;

        state->setAttribute (PluginStateFormat::randomSeedAttribute, seed);
        juce::MemoryBlock seeded;
        juce::AudioProcessor::copyXmlToBinary (*state, seeded);
        // The old text is removed first, so the child holds only the seeded state.
        component->deleteAllTextElements();
        component->addTextElement (seeded.toBase64Encoding());

        juce::MemoryBlock seededHostState;
        // The whole wrapper goes back, so the host side reads the same layout it wrote.
        juce::AudioProcessor::copyXmlToBinary (*wrapper, seededHostState);
        plugin.setStateInformation (seededHostState.getData(), (int) seededHostState.getSize());
        return true;
    }

    void showProgress (double fraction)
    {
        const int width = 40;
        // For example, 0.5 gives 20 '#' and 20 '.' followed by "50%"; the '\r' redraws the same
        // line each time.
        const auto filled = (int) (fraction * width);
        std::cerr << "\r[" << std::string ((size_t) filled, '#') << std::string ((size_t) (width - filled), '.')
                  << "] " << (int) (fraction * 100.0) << "%" << std::flush;
    }

    int run (const juce::StringArray& args)
    {
        Options options;
        const auto problem = parse (args, options);

        // parse reports help with this text as a marker; help goes to stdout and ends with status
        // 0.
        if (problem == "help")
        {
            std::cout << usage;
            return 0;
        }

        if (problem.isNotEmpty())
        {
            std::cerr << usage;
            return fail (problem);
        }

        juce::AudioBuffer<float> source;
        // Starts at the -r rate and changes only when readInput loads a file.
        auto sampleRate = options.sampleRate;
        juce::String error;

        if (options.input != juce::File())
        {
            if (! readInput (options.input, source, sampleRate, error))
                return fail (error);
        }
        else
        {
            source = DemoSignal::generate (sampleRate);
        }

        std::unique_ptr<juce::XmlElement> preset;

        if (options.preset != juce::File())
        {
            // Any XML file whose root is not the plug-in's state element is refused, with a
            // different message when the file is missing.
            preset = XmlFileReader::read (options.preset);

            if (preset == nullptr || ! preset->hasTagName (PluginStateFormat::rootElementName))
                return fail (options.preset.existsAsFile() ? "not a preset file: " + options.preset.getFullPathName()
                                                           : "preset file not found: " + options.preset.getFullPathName());
        }

        if (! options.plugin.exists())
            return fail ("plug-in not found: " + options.plugin.getFullPathName() + " (build or install it, or pass --plugin)");

       #if ! JUCE_WINDOWS
        // Declared before the host and the plug-in, so the plug-in loads under the private HOME.
        // It is destroyed after both, so the folder is removed only once they are gone.
        const PrivateHome home;
       #endif
        // Declared before the plug-in, so the host outlives every instance it creates, as
        // PluginHost requires.
        PluginHost host;
        // Everything is set before the plug-in prepares, as a DAW restores a
        // project before its export starts, so the plug-in sizes its echoes
        // for the render's settings from the start.
        auto plugin = host.loadVst3 (options.plugin, sampleRate, options.blockSize, error, PluginHost::Start::unprepared);

        if (plugin == nullptr)
            return fail ("cannot load " + options.plugin.getFullPathName() + ": " + error);

        // Stays empty; only audio reaches the plug-in.
        juce::MidiBuffer midi;
        // Used only for the silent block before the audio starts; the render itself works on views
        // into rendered.
        juce::AudioBuffer<float> block (2, options.blockSize);
        FixedTempoPlayHead transport (options.tempo);
        // The plug-in reads its tempo from this fixed transport, so synced times follow --tempo.
        plugin->setPlayHead (&transport);

        // Applied to the unprepared instance, alongside the rest of the setup and before
        // prepareToPlay.
        if (options.seed.has_value() && ! seedPlugin (*plugin, *options.seed))
            return fail ("the plug-in did not take the seed");

        const auto& parameters = plugin->getParameters();

        // A preset's values go in through the host's side of the parameters,
        // as the settings below do, by the preset file's rules: each
        // parameter under its name without blanks, a missing one at its
        // default, and HQ never.
        if (preset != nullptr)
        {
            for (auto* parameter : parameters)
            {
                // getName is capped at 100 characters; with blanks removed, the name is the
                // preset's attribute for that parameter.
                const auto attribute = parameter->getName (100).removeCharacters (" ");

                if (attribute != "HQ")
                    parameter->setValueNotifyingHost ((float) juce::jlimit (0.0, 1.0, NumberText::doubleAttribute (*preset, attribute, parameter->getDefaultValue())));
            }
        }

        // These run after the preset, so --set and --text override its values.
        for (const auto& setting : options.settings)
        {
            // The index comes from ParameterTable, so it must also exist in the list the loaded
            // plug-in reports.
            if (setting.index >= parameters.size())
                return fail ("the plug-in has no parameter at index " + juce::String (setting.index));

            auto* parameter = parameters[setting.index];
            // --text goes through the parameter's own parser; --set was already checked to lie in
            // 0..1 in parse.
            const auto value = setting.isText ? parameter->getValueForText (setting.value) : (float) NumberText::toDouble (setting.value).value_or (0.0);
            parameter->setValueNotifyingHost (value);
        }

        // A render runs far faster than real time, and says so, as a DAW's
        // export does: the plug-in then never holds an echo short while it
        // grows its buckets.
        plugin->setNonRealtime (true);
        // Preparing after every setting, with non-realtime mode already on, sizes everything for
        // the render's final values.
        plugin->prepareToPlay (sampleRate, options.blockSize);

        // A silent block applies the settings (and HQ, with its
        // latency) before the audio starts.
        block.clear();
        plugin->processBlock (block, midi);

        // The output is latency-compensated, as a DAW would do.
        const auto latency = plugin->getLatencySamples();
        // The tail is rounded down to whole samples: 3 s at 48000 Hz gives 144000 samples.
        const auto tail = (int) (options.tailSeconds * sampleRate);
        // The latency is added, and those first samples are dropped later. With a 96000-sample
        // source, a 144000-sample tail and 64 samples of latency, total is 240064 and the written
        // file has 240000 samples.
        const auto total = source.getNumSamples() + tail + latency;
        juce::AudioBuffer<float> rendered (2, total);
        // The bar appears only for renders longer than ten seconds, for example more than 480000
        // samples at 48000 Hz.
        const auto showBar = total > (int) (10.0 * sampleRate);
        double cpuSeconds = 0.0;

        for (int start = 0; start < total; start += options.blockSize)
        {
            // The last block may be shorter than the block size.
            const auto n = juce::jmin (options.blockSize, total - start);
            // The view points straight into rendered, so each block is filled and processed in
            // place with no copying back.
            juce::AudioBuffer<float> view (rendered.getArrayOfWritePointers(), 2, start, n);
            DemoSignal::copySegment (source, start, view);

            // Only the time spent in processBlock counts towards the real-time factor.
            const auto before = juce::Time::getMillisecondCounterHiRes();
            plugin->processBlock (view, midi);
            cpuSeconds += (juce::Time::getMillisecondCounterHiRes() - before) * 0.001;

            // Redraws once every 64 blocks, which is every 32768 samples at the default block
            // size.
            if (showBar && (start / options.blockSize) % 64 == 0)
                showProgress ((double) start / (double) total);
        }

        if (showBar)
        {
            showProgress (1.0);
            std::cerr << "\n";
        }

        // Equals the source length plus the tail.
        const auto length = total - latency;
        juce::AudioBuffer<float> output (2, length);

        // Starts reading at the latency offset, so the output lines up with the input.
        for (int c = 0; c < 2; ++c)
            output.copyFrom (c, 0, rendered, c, latency, length);

        options.output.getParentDirectory().createDirectory();
        // FileOutputStream appends to an existing file, so any old file is removed first.
        options.output.deleteFile();
        std::unique_ptr<juce::OutputStream> stream (options.output.createOutputStream());
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer;

        // Two channels, 32 bits per sample, no metadata.
        if (stream != nullptr)
            writer.reset (wav.createWriterFor (stream.get(), sampleRate, 2, 32, {}, 0));

        if (writer == nullptr)
            return fail ("cannot write " + options.output.getFullPathName());

        // Once a writer has been created it owns the stream, so the unique_ptr must let go of it.
        stream.release();

        if (! writer->writeFromAudioSampleBuffer (output, 0, length))
            return fail ("writing " + options.output.getFullPathName() + " failed");

        // Destroying the writer completes the file before the figures are printed.
        writer.reset();

        float peak = 0.0f;
        double sumOfSquares = 0.0;

        for (int c = 0; c < 2; ++c)
        {
            peak = juce::jmax (peak, output.getMagnitude (c, 0, length));

            for (int i = 0; i < length; ++i)
                sumOfSquares += (double) output.getSample (c, i) * output.getSample (c, i);
        }

        // jmax keeps the division defined when length is zero, as with an empty input and a zero
        // tail.
        const auto rms = std::sqrt (sumOfSquares / (2.0 * juce::jmax (1, length)));
        const auto toDb = [] (double gain) { return juce::String (juce::Decibels::gainToDecibels (gain, -150.0), 1) + " dBFS"; };
        // Counts the latency samples too, because cpuSeconds covers every processed block.
        const auto audioSeconds = (double) total / sampleRate;

        // The real-time factor is audio seconds per CPU second; the 1e-9 floor prevents division
        // by zero on very fast renders.
        std::cout << "rendered " << juce::String (audioSeconds, 2) << " s at " << sampleRate << " Hz: peak "
                  << toDb (peak) << ", RMS " << toDb (rms) << ", latency " << latency << " samples, real-time factor "
                  << juce::String (audioSeconds / juce::jmax (1.0e-9, cpuSeconds), 1) << "x -> "
                  << options.output.getFullPathName() << "\n";
        return 0;
    }
}

} // namespace ostrel::tools

int main (int argc, char** argv)
{
    // Starts the framework's message and GUI support that plug-in hosting and loading rely on, and
    // keeps it for the whole run.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    juce::StringArray args;

    // Skips the program name and reads each argument as UTF-8.
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    return ostrel::tools::run (args);
}
