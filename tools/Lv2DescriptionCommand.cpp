// kavrel-lv2-description: completes the built LV2 bundle's description with
// what hosts that know only ports and their own preset menus need (Audacity
// 3.2; Ardour's and Carla's preset menus too), from the plug-in's own
// sources. Run by the build after the framework has written the bundle's
// description.
//
//   kavrel-lv2-description BUNDLE PLUGIN_URI PRESET_FOLDER INDEX
//
// - The nineteen parameters as input control ports after the framework's own
//   (see processor/Lv2ParameterPorts.h), in their real units, named as the
//   host lists the parameters; the switches' choices are the framework's
//   texts for them. Hosts that honour the marks keep them off their generic
//   controls and their automation.
// - The factory presets as LV2 presets. INDEX lists the shipped presets, one
//   path below PRESET_FOLDER a line ("Factory/Echo/Classic 200.qvp"), as the
//   plug-in embeds them. Each preset carries the plug-in's state the way the
//   framework's LV2 wrapper stores and restores it: one property, the plug-in
//   URI followed by ":StateString", holding the state the processor reads in
//   setStateInformation (the framework's "VC2!" envelope around the preset's
//   XML) in the framework's own base-64 text, so a host restoring it loads
//   the preset exactly as a project holding that sound would open. It sets
//   the parameter ports to the preset's values as well, for hosts that
//   apply nothing of a preset but port values.

#include "parameters/ParameterTable.h"
#include "processor/Lv2ParameterPorts.h"
#include "state/PluginStateFormat.h"
#include "state/NumberText.h"
#include "state/XmlFileReader.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <iostream>
#include <locale>
#include <optional>
#include <sstream>
#include <vector>

namespace ostrel::tools
{

namespace
{
    const char* usage = "usage: kavrel-lv2-description BUNDLE PLUGIN_URI PRESET_FOLDER INDEX\n";

    // Where this command's part of manifest.ttl begins. The framework writes
    // the bundle's files afresh at each link; run again on a bundle it has
    // already extended, the command replaces its part of the manifest but
    // stops at dsp.ttl, whose port list then no longer ends with the
    // framework's last port.
    const char* manifestMarker = "# Factory presets, written by kavrel-lv2-description from the preset files.";

    const char* presetFileName = "presets.ttl";

    struct Preset
    {
        juce::String uri, label, state;

        /** The parameters the preset holds, in their real units, by index. */
        std::vector<std::pair<ParameterIndex, double>> values;
    };

    /** The state property the framework's LV2 wrapper stores and restores. */
    juce::String stateKeyFor (const juce::String& pluginUri)
    {
        return pluginUri + ":StateString";
    }

    /** A preset file's root element as the framework's LV2 wrapper stores a
        state: its base-64 text of the "VC2!" envelope around the XML.
    */
    juce::String stateTextFor (const juce::XmlElement& preset)
    {
        juce::MemoryBlock state;
        juce::AudioProcessor::copyXmlToBinary (preset, state);
        return state.toBase64Encoding();
    }

    /** A number as turtle reads it back to the same float: a decimal point
        always, whatever the machine's locale.
    */
    juce::String numberText (double value)
    {
        std::ostringstream text;
        text.imbue (std::locale::classic());
        text.precision (9);
        text << value;

        const auto written = text.str();
        return written.find_first_of (".e") == std::string::npos ? written + ".0" : written;
    }

    /** A turtle string literal. */
    juce::String quoted (const juce::String& text)
    {
        return "\"" + text.replace ("\\", "\\\\").replace ("\"", "\\\"") + "\"";
    }

    /** A URI path segment from a folder or preset name: lower case letters and
        digits, every other run of characters one hyphen ("Classic 200" gives
        "classic-200"), so each preset keeps a readable URI of its own.
    */
    juce::String slugOf (const juce::String& name)
    {
        juce::String slug;

        for (auto character : name.toLowerCase())
        {
            if (juce::CharacterFunctions::isLetterOrDigit (character) && character < 128)
                slug << juce::String::charToString (character);
            else if (slug.isNotEmpty() && ! slug.endsWithChar ('-'))
                slug << "-";
        }

        return slug.trimCharactersAtEnd ("-");
    }

    /** Reads one preset file into its LV2 form; nothing when the file is
        missing or is no preset of this plug-in.
    */
    std::optional<Preset> readPreset (const juce::File& folder, const juce::String& relativePath, const juce::String& pluginUri)
    {
        const auto xml = XmlFileReader::read (folder.getChildFile (relativePath));

        if (xml == nullptr || ! xml->hasTagName (PluginStateFormat::rootElementName))
            return std::nullopt;

        // "Factory/Echo/Classic 200.qvp": the library's own folder is left
        // out, a category folder named before the preset, as the plug-in's
        // menu shows it one level down.
        auto parts = juce::StringArray::fromTokens (relativePath.upToLastOccurrenceOf (".", false, false), "/", "");
        parts.removeEmptyStrings();

        if (parts.size() > 1)
            parts.remove (0);

        juce::StringArray slugs;

        for (const auto& part : parts)
            slugs.add (slugOf (part));

        const auto name = parts[parts.size() - 1];
        const auto category = parts.size() > 1 ? parts.joinIntoString (": ", 0, parts.size() - 1) : juce::String();

        // Each parameter under the attribute the state reader takes it from:
        // its name without blanks, normalised. HQ is no part of a preset.
        std::vector<std::pair<ParameterIndex, double>> values;

        for (int i = 0; i < numParameters; ++i)
        {
            const auto& definition = ParameterTable::at ((ParameterIndex) i);
            const auto normalised = NumberText::doubleAttribute (*xml, PluginStateFormat::attributeNameFor (definition.name), -1.0);

            if (i != HQ && normalised >= 0.0)
                values.emplace_back ((ParameterIndex) i, definition.toReal (normalised));
        }

        return Preset { pluginUri + "/presets/" + slugs.joinIntoString ("/"),
                        category.isEmpty() ? name : category + ": " + name,
                        stateTextFor (*xml),
                        std::move (values) };
    }

    /** The choices the framework's description gives a switch's property
        (its scale points' labels, in order), or none for a continuous one.
    */
    juce::StringArray choicesOf (const juce::String& dsp, const char* parameterId)
    {
        const auto start = dsp.indexOf ("\nplug:" + juce::String (parameterId) + "\n");

        if (start < 0)
            return {};

        const auto block = dsp.substring (start + 1).upToFirstOccurrenceOf ("\n\n", false, false);
        const auto scalePoints = block.indexOf ("lv2:scalePoint");
        juce::StringArray labels;

        if (scalePoints < 0)
            return labels;

        for (auto at = scalePoints; (at = block.indexOf (at, "rdfs:label \"")) >= 0;)
        {
            at += 12;
            labels.add (block.substring (at).upToFirstOccurrenceOf ("\"", false, false));
        }

        return labels;
    }

    /** The parameter ports, added to the end of the framework's port list in
        dsp.ttl. Nothing when the framework's list does not end, or its atom
        input does not sit, where the plug-in's entry point expects them, or
        when a parameter is missing from the framework's description.
    */
    std::optional<juce::String> withParameterPorts (const juce::String& dsp)
    {
        const juce::String listEnd ("\t] ;\n\topts:supportedOption");
        int highestIndex = -1;

        for (auto start = dsp.indexOf ("lv2:index "); start >= 0; start = dsp.indexOf (start + 1, "lv2:index "))
            highestIndex = juce::jmax (highestIndex, dsp.substring (start + 10).getIntValue());

        const auto controlInput = "lv2:designation lv2:control ;\n\t\tlv2:index "
                                + juce::String ((int) Lv2ParameterPorts::frameworkControlInputIndex) + " ;\n\t\tlv2:symbol \"in\"";

        if (dsp.indexOf (listEnd) < 0 || dsp.indexOf (listEnd) != dsp.lastIndexOf (listEnd)
            || highestIndex + 1 != (int) Lv2ParameterPorts::firstPortIndex || ! dsp.contains (controlInput))
            return std::nullopt;

        juce::String ports;

        for (int i = 0; i < numParameters; ++i)
        {
            const auto& definition = ParameterTable::at ((ParameterIndex) i);

            if (! dsp.contains ("\nplug:" + juce::String (definition.id) + "\n"))
                return std::nullopt;

            const auto choices = choicesOf (dsp, definition.id);
            const auto isSwitch = choices == juce::StringArray { "Off", "On" };

            ports << "\t] , [\n"
                     "\t\ta lv2:InputPort , lv2:ControlPort ;\n"
                     "\t\tlv2:index " << (int) Lv2ParameterPorts::firstPortIndex + i << " ;\n"
                     "\t\tlv2:symbol " << quoted (Lv2ParameterPorts::symbolFor ((ParameterIndex) i)) << " ;\n"
                     "\t\tlv2:name " << quoted (definition.name) << " ;\n"
                     "\t\tlv2:default " << numberText (definition.defaultValue) << " ;\n"
                     "\t\tlv2:minimum " << numberText (definition.start) << " ;\n"
                     "\t\tlv2:maximum " << numberText (definition.end) << " ;\n"
                     "\t\tlv2:portProperty pprop:notOnGUI , pprop:notAutomatic";

            if (isSwitch)
                ports << " , lv2:toggled";
            else if (! choices.isEmpty())
                ports << " , lv2:integer , lv2:enumeration";

            ports << " ;\n";

            if (juce::String (definition.label) == "dB")
                ports << "\t\tunits:unit units:db ;\n";
            else if (juce::String (definition.label) == "%")
                ports << "\t\tunits:unit units:pc ;\n";

            if (! isSwitch && ! choices.isEmpty())
            {
                ports << "\t\tlv2:scalePoint ";

                for (int choice = 0; choice < choices.size(); ++choice)
                    ports << (choice == 0 ? "[\n" : " , [\n")
                          << "\t\t\trdfs:label " << quoted (choices[choice]) << " ;\n"
                          << "\t\t\trdf:value " << numberText (definition.toReal ((double) choice / (choices.size() - 1))) << " ;\n"
                          << "\t\t]";

                ports << " ;\n";
            }
        }

        return dsp.replace (listEnd, ports + listEnd);
    }

    bool write (const juce::File& file, const juce::String& text)
    {
        // Written beside and moved over, so a bundle never holds half a file.
        const juce::TemporaryFile temporary (file);

        return temporary.getFile().replaceWithText (text, false, false, "\n")
            && temporary.overwriteTargetFileWithTemporary();
    }

    int run (const juce::File& bundle, const juce::String& pluginUri, const juce::File& presetFolder, const juce::File& index)
    {
        const auto manifestFile = bundle.getChildFile ("manifest.ttl");
        const auto dspFile = bundle.getChildFile ("dsp.ttl");

        if (! manifestFile.existsAsFile() || ! dspFile.existsAsFile())
        {
            std::cerr << "kavrel-lv2-description: no manifest.ttl or dsp.ttl in " << bundle.getFullPathName() << "\n";
            return 1;
        }

        juce::StringArray paths;
        paths.addLines (index.loadFileAsString());
        paths.trim();
        paths.removeEmptyStrings();

        if (paths.isEmpty())
        {
            std::cerr << "kavrel-lv2-description: no presets listed in " << index.getFullPathName() << "\n";
            return 1;
        }

        std::vector<Preset> presets;

        for (const auto& path : paths)
        {
            const auto preset = readPreset (presetFolder, path, pluginUri);

            if (! preset.has_value())
            {
                std::cerr << "kavrel-lv2-description: " << path << " in " << presetFolder.getFullPathName()
                          << " is missing or no preset of this plug-in\n";
                return 1;
            }

            for (const auto& other : presets)
            {
                if (other.uri == preset->uri || other.label == preset->label)
                {
                    std::cerr << "kavrel-lv2-description: " << path << " would share its URI or name with another preset\n";
                    return 1;
                }
            }

            presets.push_back (*preset);
        }

        const auto dsp = withParameterPorts (dspFile.loadFileAsString());

        if (! dsp.has_value())
        {
            std::cerr << "kavrel-lv2-description: the framework's dsp.ttl does not end its port list with port "
                      << (int) Lv2ParameterPorts::firstPortIndex - 1 << ", has its atom input elsewhere than port "
                      << (int) Lv2ParameterPorts::frameworkControlInputIndex << " or lacks a parameter; the parameter ports cannot follow\n";
            return 1;
        }

        const auto stateKey = stateKeyFor (pluginUri);

        // The property is the framework's; described here so that the
        // bundle's description defines every property it uses.
        juce::String presetsText ("@prefix lv2:   <http://lv2plug.in/ns/lv2core#> .\n"
                                  "@prefix pset:  <http://lv2plug.in/ns/ext/presets#> .\n"
                                  "@prefix rdf:   <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
                                  "@prefix rdfs:  <http://www.w3.org/2000/01/rdf-schema#> .\n"
                                  "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
                                  "\n"
                                  "<" + stateKey + ">\n"
                                  "\ta rdf:Property ;\n"
                                  "\trdfs:label \"Plug-in state\" ;\n"
                                  "\trdfs:comment \"The whole state of the plug-in: every parameter, the preset name and, in a project, the editor size, HQ and both A/B slots.\" .\n");
        juce::String manifestText;

        for (size_t i = 0; i < presets.size(); ++i)
        {
            const auto& preset = presets[i];
            const auto head = "<" + preset.uri + ">\n"
                              "\ta pset:Preset ;\n"
                              "\tlv2:appliesTo <" + pluginUri + "> ;\n"
                              "\trdfs:label " + quoted (preset.label) + " ;\n";

            presetsText << "\n" << head;

            for (size_t j = 0; j < preset.values.size(); ++j)
                presetsText << (j == 0 ? "\tlv2:port [\n" : " , [\n")
                            << "\t\tlv2:symbol " << quoted (Lv2ParameterPorts::symbolFor (preset.values[j].first)) << " ;\n"
                            << "\t\tpset:value " << numberText (preset.values[j].second) << "\n"
                            << "\t]" << (j + 1 == preset.values.size() ? " ;\n" : "");

            presetsText << "\tstate:state [\n"
                           "\t\t<" << stateKey << "> " << quoted (preset.state) << "\n"
                           "\t] .\n";

            manifestText << "\n" << head
                         << "\trdfs:seeAlso <" << presetFileName << "> .\n";
        }

        const auto frameworkManifest = manifestFile.loadFileAsString().upToFirstOccurrenceOf (manifestMarker, false, false)
                                                                      .trimEnd();

        if (! write (bundle.getChildFile (presetFileName), presetsText)
            || ! write (dspFile, *dsp)
            || ! write (manifestFile, frameworkManifest + "\n\n" + manifestMarker + "\n" + manifestText))
        {
            std::cerr << "kavrel-lv2-description: cannot write into " << bundle.getFullPathName() << "\n";
            return 1;
        }

        return 0;
    }
}

} // namespace ostrel::tools

int main (int argc, char** argv)
{
    if (argc != 5)
    {
        std::cerr << ostrel::tools::usage;
        return 2;
    }

    const auto cwd = juce::File::getCurrentWorkingDirectory();

    return ostrel::tools::run (cwd.getChildFile (argv[1]), juce::String::fromUTF8 (argv[2]),
                               cwd.getChildFile (argv[3]), cwd.getChildFile (argv[4]));
}
