// kavrel-lv2-presets: writes the factory presets into the built LV2 bundle as
// LV2 presets and as the choices of the "factory_preset" port (see
// processor/Lv2FactoryPresets.h), so that hosts which know only their own
// preset menus (Audacity, Ardour's, Carla's) offer every factory sound. Run by
// the build after the framework has written the bundle's description.
//
//   kavrel-lv2-presets BUNDLE PLUGIN_URI PRESET_FOLDER INDEX
//
// INDEX lists the shipped presets, one path below PRESET_FOLDER a line
// ("Factory/Echo/Classic 200.qvp"), as the plug-in embeds them; the port's
// value N stands for the N-th of them.
//
// Each preset carries the plug-in's state the way the framework's LV2 wrapper
// stores and restores it: one property, the plug-in URI followed by
// ":StateString", holding the state the processor reads in
// setStateInformation (the framework's "VC2!" envelope around the preset's
// XML) in the framework's own base-64 text. A host restoring it therefore
// loads the preset exactly as a project holding that sound would open.

#include "processor/Lv2FactoryPresets.h"
#include "state/PluginStateFormat.h"
#include "state/XmlFileReader.h"

#include <iostream>

namespace ostrel::tools
{

namespace
{
    const char* usage = "usage: kavrel-lv2-presets BUNDLE PLUGIN_URI PRESET_FOLDER INDEX\n";

    // Where this command's part of manifest.ttl begins. The framework writes
    // the bundle's files afresh at each link; run again on a bundle it has
    // already extended, the command replaces its part of the manifest but
    // stops at dsp.ttl, whose port list then no longer ends with the
    // framework's last port.
    const char* manifestMarker = "# Factory presets, written by kavrel-lv2-presets from the preset files.";

    const char* presetFileName = "presets.ttl";

    struct Preset
    {
        juce::String uri, label, state;
    };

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

        return Preset { pluginUri + "/presets/" + slugs.joinIntoString ("/"),
                        category.isEmpty() ? name : category + ": " + name,
                        Lv2FactoryPresets::stateTextFor (*xml) };
    }

    /** The "factory_preset" port, added to the end of the framework's port
        list in dsp.ttl: 0 keeps the sound, 1 to N load the presets in the
        order of the index. Nothing when the framework's list does not end
        where the plug-in's entry point expects it to.
    */
    std::optional<juce::String> withPresetPort (const juce::String& dsp, const std::vector<Preset>& presets)
    {
        const juce::String listEnd ("\t] ;\n\topts:supportedOption");
        int highestIndex = -1;

        for (auto start = dsp.indexOf ("lv2:index "); start >= 0; start = dsp.indexOf (start + 1, "lv2:index "))
            highestIndex = juce::jmax (highestIndex, dsp.substring (start + 10).getIntValue());

        if (dsp.indexOf (listEnd) < 0 || dsp.indexOf (listEnd) != dsp.lastIndexOf (listEnd)
            || highestIndex + 1 != (int) Lv2FactoryPresets::portIndex)
            return std::nullopt;

        juce::String port;
        port << "\t] , [\n"
                "\t\ta lv2:InputPort , lv2:ControlPort ;\n"
                "\t\tlv2:index " << (int) Lv2FactoryPresets::portIndex << " ;\n"
                "\t\tlv2:symbol \"" << Lv2FactoryPresets::portSymbol << "\" ;\n"
                "\t\tlv2:name \"Factory preset\" ;\n"
                "\t\tlv2:default 0 ;\n"
                "\t\tlv2:minimum 0 ;\n"
                "\t\tlv2:maximum " << (int) presets.size() << " ;\n"
                "\t\tlv2:portProperty lv2:integer , lv2:enumeration ;\n"
                "\t\tlv2:scalePoint ";

        for (size_t number = 0; number <= presets.size(); ++number)
            port << (number == 0 ? "[\n" : " , [\n")
                 << "\t\t\trdfs:label " << quoted (number == 0 ? juce::String ("Keep the current sound") : presets[number - 1].label) << " ;\n"
                 << "\t\t\trdf:value " << (int) number << " ;\n"
                 << "\t\t]";

        port << " ;\n";
        return dsp.replace (listEnd, port + listEnd);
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
            std::cerr << "kavrel-lv2-presets: no manifest.ttl or dsp.ttl in " << bundle.getFullPathName() << "\n";
            return 1;
        }

        juce::StringArray paths;
        paths.addLines (index.loadFileAsString());
        paths.trim();
        paths.removeEmptyStrings();

        if (paths.isEmpty())
        {
            std::cerr << "kavrel-lv2-presets: no presets listed in " << index.getFullPathName() << "\n";
            return 1;
        }

        std::vector<Preset> presets;

        for (const auto& path : paths)
        {
            const auto preset = readPreset (presetFolder, path, pluginUri);

            if (! preset.has_value())
            {
                std::cerr << "kavrel-lv2-presets: " << path << " in " << presetFolder.getFullPathName()
                          << " is missing or no preset of this plug-in\n";
                return 1;
            }

            for (const auto& other : presets)
            {
                if (other.uri == preset->uri || other.label == preset->label)
                {
                    std::cerr << "kavrel-lv2-presets: " << path << " would share its URI or name with another preset\n";
                    return 1;
                }
            }

            presets.push_back (*preset);
        }

        const auto dsp = withPresetPort (dspFile.loadFileAsString(), presets);

        if (! dsp.has_value())
        {
            std::cerr << "kavrel-lv2-presets: the framework's dsp.ttl does not end its port list with port "
                      << (int) Lv2FactoryPresets::portIndex - 1 << "; the factory preset port cannot follow it\n";
            return 1;
        }

        const auto stateKey = Lv2FactoryPresets::stateKeyFor (pluginUri);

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

            presetsText << "\n" << head
                        << "\tlv2:port [\n"
                           "\t\tlv2:symbol \"" << Lv2FactoryPresets::portSymbol << "\" ;\n"
                           "\t\tpset:value " << (int) i + 1 << ".0\n"
                           "\t] ;\n"
                           "\tstate:state [\n"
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
            std::cerr << "kavrel-lv2-presets: cannot write into " << bundle.getFullPathName() << "\n";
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
