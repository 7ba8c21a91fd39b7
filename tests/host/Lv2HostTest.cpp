#include "parameters/ParameterTable.h"
#include "tests/host/Lv2TestHost.h"

#include <juce_core/juce_core.h>
#include <lv2/port-props/port-props.h>
#include <lv2/presets/presets.h>
#include <lv2/units/units.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

/*  The built LV2 bundle in a host of our own on the system's lilv, as hosts
    outside the framework load it: the ways hosts give their block lengths,
    the echo coming through, the factory presets (as LV2 presets and as the
    port values alone that Audacity applies of them), the parameter ports,
    the plug-in's type, and the state-changed notice, which must not come
    while the host itself changes the plug-in's state.
*/
namespace ostrel
{

namespace
{
    using namespace lv2host;

    constexpr double sampleRate = 48000.0;
    constexpr int blockLength = 512;

    const BlockLengthEncoding int32Encoding { LV2_ATOM__Int, 4 };
    const BlockLengthEncoding int64Encoding { LV2_ATOM__Int, 8 };
    const BlockLengthEncoding long64Encoding { LV2_ATOM__Long, 8 };
    const BlockLengthEncoding long32Encoding { LV2_ATOM__Long, 4 };

    BlockBounds standardBounds()
    {
        BlockBounds bounds;
        bounds.encoding = int32Encoding;
        return bounds;
    }

    std::unique_ptr<Bundle> loadBuiltBundle()
    {
        auto bundle = std::make_unique<Bundle> (KAVREL_LV2_FOLDER, KAVREL_LV2_URI);
        EXPECT_NE (bundle->plugin, nullptr) << "lilv finds no " << KAVREL_LV2_URI << " in " << KAVREL_LV2_FOLDER;
        return bundle;
    }

    /** Loudest sample of both channels over [begin, end). */
    float peakOf (const std::vector<float>& left, const std::vector<float>& right, size_t begin, size_t end)
    {
        float peak = 0.0f;

        for (auto i = begin; i < std::min (end, left.size()); ++i)
            peak = std::max ({ peak, std::abs (left[i]), std::abs (right[i]) });

        return peak;
    }

    /** The plug-in's answer to one full-scale click after a silent lead-in,
        played in blocks of the most samples the host announced.
    */
    struct ClickResponse
    {
        std::vector<float> left, right;
        size_t clickFrame = 0;
        bool everyOutputWasASequence = true;
    };

    ClickResponse playClick (Instance& plugin, double leadInSeconds, double tailSeconds)
    {
        ClickResponse response;
        response.clickFrame = (size_t) (leadInSeconds * sampleRate);
        const auto total = response.clickFrame + (size_t) (tailSeconds * sampleRate);
        const auto block = (size_t) plugin.getMaxBlockLength();

        for (size_t start = 0; start < total; start += block)
        {
            const auto numFrames = std::min (block, total - start);

            for (int channel = 0; channel < plugin.getNumAudioInputs(); ++channel)
            {
                auto* input = plugin.getInput (channel);
                std::fill (input, input + numFrames, 0.0f);

                if (response.clickFrame >= start && response.clickFrame < start + numFrames)
                    input[response.clickFrame - start] = 1.0f;
            }

            response.everyOutputWasASequence = plugin.run ((int) numFrames).isSequence && response.everyOutputWasASequence;
            response.left.insert (response.left.end(), plugin.getOutput (0), plugin.getOutput (0) + numFrames);
            response.right.insert (response.right.end(), plugin.getOutput (1), plugin.getOutput (1) + numFrames);
        }

        return response;
    }

    //==============================================================================
    /** A parameter as the bundle's dsp.ttl declares it. */
    struct DeclaredParameter
    {
        std::string uri;
        LV2_URID urid;
        float minimum, maximum;
    };

    std::vector<DeclaredParameter> findWritableParameters (const Bundle& bundle, UridTable& urids)
    {
        const Node writable (bundle.world, LV2_PATCH__writable);
        const Node minimum (bundle.world, LV2_CORE__minimum);
        const Node maximum (bundle.world, LV2_CORE__maximum);

        std::vector<DeclaredParameter> parameters;
        auto* nodes = lilv_plugin_get_value (bundle.plugin, writable.node);

        LILV_FOREACH (nodes, i, nodes)
        {
            const auto* node = lilv_nodes_get (nodes, i);
            const Node low (lilv_world_get (bundle.world, node, minimum.node, nullptr));
            const Node high (lilv_world_get (bundle.world, node, maximum.node, nullptr));
            const std::string uri (lilv_node_as_uri (node));
            parameters.push_back ({ uri, urids.map (uri.c_str()),
                                    low.node != nullptr ? lilv_node_as_float (low.node) : 0.0f,
                                    high.node != nullptr ? lilv_node_as_float (high.node) : 1.0f });
        }

        lilv_nodes_free (nodes);
        return parameters;
    }

    /** The URID of the parameter with this ID, or 0 when dsp.ttl has none. */
    LV2_URID findParameter (const std::vector<DeclaredParameter>& parameters, const std::string& id)
    {
        for (const auto& parameter : parameters)
            if (parameter.uri == std::string (KAVREL_LV2_URI) + ":" + id)
                return parameter.urid;

        return 0;
    }

    /** Everything the plug-in wrote on its atom output over several blocks. */
    struct CollectedMessages
    {
        int stateChangedNotices = 0;
        int blocksWithoutSequence = 0;
        std::map<LV2_URID, float> announcedValues;
    };

    /** Plays blocks of a quiet tone, pausing between them as a host's audio
        callback does, so that whatever the plug-in's message thread does in
        between has its chance to show on the atom output.
    */
    CollectedMessages playPaced (Instance& plugin, int numBlocks,
                                 const std::function<std::vector<ParameterChange> (int)>& changesForBlock = {})
    {
        CollectedMessages collected;

        for (int block = 0; block < numBlocks; ++block)
        {
            for (int channel = 0; channel < plugin.getNumAudioInputs(); ++channel)
                for (int i = 0; i < blockLength; ++i)
                    plugin.getInput (channel)[i] = 0.1f * (float) std::sin (0.05 * (block * blockLength + i));

            const auto messages = plugin.run (blockLength, changesForBlock ? changesForBlock (block) : std::vector<ParameterChange> {});

            collected.stateChangedNotices += messages.stateChangedNotices;
            collected.blocksWithoutSequence += messages.isSequence ? 0 : 1;

            for (const auto& [property, value] : messages.announcedValues)
                collected.announcedValues[property] = value;

            std::this_thread::sleep_for (std::chrono::milliseconds (10));
        }

        return collected;
    }

    /** The values a state carries, checked through what the plug-in reports
        on its atom output once it has them.
    */
    struct ExpectedValue
    {
        const char* id;
        float value;
    };

    void expectAnnounced (const CollectedMessages& collected, const std::vector<DeclaredParameter>& parameters,
                          const std::vector<ExpectedValue>& expected, const char* when)
    {
        for (const auto& [id, value] : expected)
        {
            const auto found = collected.announcedValues.find (findParameter (parameters, id));

            if (found == collected.announcedValues.end())
                ADD_FAILURE() << "the plug-in never reported " << id << " on its atom output " << when;
            else
                EXPECT_NEAR (found->second, value, 0.01f) << id << " " << when;
        }
    }

    std::vector<ParameterChange> setValues (const std::vector<DeclaredParameter>& parameters, const std::vector<ExpectedValue>& values)
    {
        std::vector<ParameterChange> changes;

        for (const auto& [id, value] : values)
            changes.push_back ({ 0, findParameter (parameters, id), value });

        return changes;
    }

    struct StateDeleter { void operator() (LilvState* state) const { lilv_state_free (state); } };
    using StatePtr = std::unique_ptr<LilvState, StateDeleter>;

    /** A state as a host keeps it in a project file: saved from an instance,
        written out as text and read back.
    */
    StatePtr throughProjectFile (const Bundle& bundle, UridTable& urids, LilvState* saved)
    {
        const StatePtr original (saved);

        if (original == nullptr)
            return {};

        auto* text = lilv_state_to_string (bundle.world, &urids.mapFeature, &urids.unmapFeature,
                                           original.get(), "urn:ostrel:kavrel-test-state", nullptr);
        StatePtr reread (text != nullptr ? lilv_state_new_from_string (bundle.world, &urids.mapFeature, text) : nullptr);
        lilv_free (text);
        return reread;
    }

    const std::vector<ExpectedValue> firstValues  { { "DELTIME", 0.8f }, { "FBK", 0.3f }, { "TONE", 0.7f } };
    const std::vector<ExpectedValue> secondValues { { "DELTIME", 0.2f }, { "FBK", 0.6f }, { "TONE", 0.4f } };

    bool declaresAll (const std::vector<DeclaredParameter>& parameters, const std::vector<ExpectedValue>& values)
    {
        return std::all_of (values.begin(), values.end(), [&] (const ExpectedValue& v) { return findParameter (parameters, v.id) != 0; });
    }

    //==============================================================================
    struct AcceptedHost
    {
        const char* name;
        BlockLengthEncoding encoding;
    };

    void PrintTo (const AcceptedHost& host, std::ostream* stream)   { *stream << host.name; }

    class Lv2BlockLengths : public testing::TestWithParam<AcceptedHost> {};

    TEST_P (Lv2BlockLengths, InstantiateAndEchoAClick)
    {
        const auto bundle = loadBuiltBundle();
        ASSERT_NE (bundle->plugin, nullptr);

        UridTable urids;
        BlockBounds bounds;
        bounds.encoding = GetParam().encoding;
        Instance plugin (*bundle, urids, bounds, sampleRate);

        ASSERT_TRUE (plugin.exists()) << "no instance for block lengths given as " << GetParam().name;
        EXPECT_TRUE (plugin.getUnconnectedPorts().empty()) << "a port of a kind this host does not know";
        ASSERT_EQ (plugin.getNumAudioInputs(), 2);
        ASSERT_EQ (plugin.getNumAudioOutputs(), 2);

        const auto response = playClick (plugin, 0.2, 2.0);
        EXPECT_TRUE (response.everyOutputWasASequence) << "the atom output was not written as a sequence";

        const auto before = peakOf (response.left, response.right, 0, response.clickFrame);
        EXPECT_LT (before, 1.0e-3f) << "output before the click";

        // The click comes back: after it the output falls quiet, then an echo
        // clearly louder than that quiet arrives. Its time is the settings'
        // business; only that it comes is checked.
        const auto millisecond = (size_t) (sampleRate / 1000.0);
        const auto loudness = [&] (size_t frame) { return peakOf (response.left, response.right, frame, frame + 1); };
        auto echoFrame = response.clickFrame + 20 * millisecond;

        for (auto frame = echoFrame; frame < response.left.size(); ++frame)
            if (loudness (frame) > loudness (echoFrame))
                echoFrame = frame;

        const auto echo = loudness (echoFrame);
        const auto echoMs = (double) (echoFrame - response.clickFrame) / (double) millisecond;
        EXPECT_GT (echo, 0.05f) << "no echo of the click from 20 ms to 2 s after it (loudest " << echo << " at " << echoMs << " ms)";

        if (echo > 0.05f)
        {
            auto quietest = echo;

            for (auto start = response.clickFrame + 2 * millisecond; start + 5 * millisecond <= echoFrame; start += millisecond)
                quietest = std::min (quietest, peakOf (response.left, response.right, start, start + 5 * millisecond));

            EXPECT_LT (quietest, echo / 10.0f) << "the output never fell quiet between the click and its echo at " << echoMs << " ms";
        }
    }

    INSTANTIATE_TEST_SUITE_P (HostsBlockLengths, Lv2BlockLengths,
                              testing::Values (AcceptedHost { "FourByteInt", int32Encoding },
                                               AcceptedHost { "EightByteIntAsAudacity32", int64Encoding },
                                               AcceptedHost { "EightByteLong", long64Encoding },
                                               AcceptedHost { "FourByteLong", long32Encoding }),
                              [] (const testing::TestParamInfo<AcceptedHost>& test) { return std::string (test.param.name); });

    //==============================================================================
    struct RefusedHost
    {
        const char* name;
        BlockBounds bounds;
    };

    void PrintTo (const RefusedHost& host, std::ostream* stream)   { *stream << host.name; }

    class Lv2WithoutBlockBound : public testing::TestWithParam<RefusedHost> {};

    TEST_P (Lv2WithoutBlockBound, GetsNoInstance)
    {
        const auto bundle = loadBuiltBundle();
        ASSERT_NE (bundle->plugin, nullptr);

        UridTable urids;
        const Instance plugin (*bundle, urids, GetParam().bounds, sampleRate);
        EXPECT_FALSE (plugin.exists()) << "an instance for a host whose blocks have no usable bound: " << GetParam().name;
    }

    constexpr int64_t beyond32Bits = ((int64_t) 1 << 32) + 1024;

    INSTANTIATE_TEST_SUITE_P (HostsBlockLengths, Lv2WithoutBlockBound,
                              testing::Values (RefusedHost { "NoBoundedBlockLengthFeature",    { int32Encoding, true, 1024, false } },
                                               RefusedHost { "NoMaximumOnlyNominal",           { int64Encoding, false, 1024, true } },
                                               RefusedHost { "NoBlockLengthOptions",           { std::nullopt, true, 1024, true } },
                                               RefusedHost { "NeitherMaximumNorFeature",       { int64Encoding, false, 1024, false } },
                                               RefusedHost { "NothingAtAll",                   { std::nullopt, true, 1024, false } },
                                               RefusedHost { "TwoByteMaximum",                 { BlockLengthEncoding { LV2_ATOM__Int, 2 }, true, 1024, true } },
                                               RefusedHost { "ZeroMaximum",                    { int32Encoding, true, 0, true } },
                                               RefusedHost { "MaximumBeyond32BitsAsLong",      { long64Encoding, true, beyond32Bits, true } },
                                               RefusedHost { "MaximumBeyond32BitsAs8ByteInt",  { int64Encoding, true, beyond32Bits, true } }),
                              [] (const testing::TestParamInfo<RefusedHost>& test) { return std::string (test.param.name); });

    //==============================================================================
    /** The factory presets the plug-in ships, as paths below the preset
        folder ("Factory/Echo/Classic 200.qvp"), from the build's index of them.
    */
    std::vector<std::string> shippedPresets()
    {
        std::ifstream index (KAVREL_FACTORY_PRESET_INDEX);
        std::vector<std::string> paths;

        for (std::string line; std::getline (index, line);)
            if (! line.empty())
                paths.push_back (line);

        return paths;
    }

    /** The name a host shows for a shipped preset: its category folder, if
        any, before the name the plug-in's own menu shows.
    */
    std::string hostLabelFor (const std::string& path)
    {
        const auto file = juce::File (juce::String (KAVREL_FACTORY_PRESET_FOLDER)).getChildFile (path);
        const auto category = file.getParentDirectory().getFileName();
        const auto name = file.getFileNameWithoutExtension();
        return (category == "Factory" ? name : category + ": " + name).toStdString();
    }

    /** The LV2 presets the bundle offers for the plug-in, by the label a host
        shows, each read the way Audacity reads them (the preset's resource
        loaded, then its rdfs:label). Labels listed twice fail the test.
    */
    std::map<std::string, std::string> listPresets (const Bundle& bundle)
    {
        const Node presetClass (bundle.world, LV2_PRESETS__Preset);
        const Node label (bundle.world, LILV_NS_RDFS "label");
        std::map<std::string, std::string> presets;

        auto* related = lilv_plugin_get_related (bundle.plugin, presetClass.node);

        LILV_FOREACH (nodes, i, related)
        {
            const auto* preset = lilv_nodes_get (related, i);
            lilv_world_load_resource (bundle.world, preset);
            const Node name (lilv_world_get (bundle.world, preset, label.node, nullptr));
            const auto text = name.node != nullptr ? std::string (lilv_node_as_string (name.node)) : std::string();

            EXPECT_FALSE (text.empty()) << "<" << lilv_node_as_uri (preset) << "> has no label";
            EXPECT_TRUE (presets.emplace (text, lilv_node_as_uri (preset)).second) << "two presets labelled \"" << text << "\"";
        }

        lilv_nodes_free (related);
        return presets;
    }

    /** An LV2 preset of the bundle, by the label hosts show, read as lilv
        reads it for a host; fails the test when there is none.
    */
    StatePtr readLv2Preset (const Bundle& bundle, UridTable& urids, const std::string& label)
    {
        const auto listed = listPresets (bundle);
        const auto found = listed.find (label);

        if (found == listed.end())
        {
            ADD_FAILURE() << "no LV2 preset \"" << label << "\"";
            return {};
        }

        const Node presetUri (bundle.world, found->second.c_str());
        StatePtr state (lilv_state_new_from_world (bundle.world, &urids.mapFeature, presetUri.node));
        EXPECT_NE (state, nullptr) << "lilv reads no state from <" << found->second << ">";
        return state;
    }

    TEST (Lv2Presets, TheBundleListsEveryFactoryPresetUnderItsName)
    {
        const auto bundle = loadBuiltBundle();
        ASSERT_NE (bundle->plugin, nullptr);

        const auto shipped = shippedPresets();
        ASSERT_GE (shipped.size(), 20u) << "the build's index of factory presets was not found or is short: " << KAVREL_FACTORY_PRESET_INDEX;

        const auto listed = listPresets (*bundle);
        EXPECT_EQ (listed.size(), shipped.size());

        for (const auto& path : shipped)
            EXPECT_EQ (listed.count (hostLabelFor (path)), 1u) << path << " is not listed as \"" << hostLabelFor (path) << "\"";

        // What a user reads in a host's preset menu.
        for (const auto* label : { "00 - INIT", "Echo: Classic 200", "Reverb: Large Hall", "Lo-Fi: Broken Radio", "Synced: Dotted Eighth" })
            EXPECT_EQ (listed.count (label), 1u) << "no preset \"" << label << "\"";
    }

    /** One attribute of a state or preset element as the float the plug-in
        holds it in.
    */
    float storedValue (const juce::XmlElement& element, const juce::String& attribute)
    {
        return (float) element.getDoubleAttribute (attribute, -1.0);
    }

    /** The plug-in's state as the framework's LV2 wrapper stores it (its
        base-64 text around the "VC2!" envelope), opened to its XML.
    */
    std::unique_ptr<juce::XmlElement> openStoredState (const std::string& text)
    {
        juce::MemoryBlock block;

        if (! block.fromBase64Encoding (juce::String (text)) || block.getSize() <= 8)
            return {};

        const auto length = juce::jmin ((int) juce::ByteOrder::littleEndianInt (block.begin() + 4), (int) block.getSize() - 8);
        return juce::XmlDocument::parse (juce::String::createStringFromData (block.begin() + 8, length));
    }

    /** A shipped preset file's root element. */
    std::unique_ptr<juce::XmlElement> readPresetFile (const std::string& path)
    {
        const auto file = juce::File (juce::String (KAVREL_FACTORY_PRESET_FOLDER)).getChildFile (path);
        auto preset = juce::XmlDocument::parse (file);
        EXPECT_NE (preset, nullptr) << file.getFullPathName();
        return preset;
    }

    /** Sets every parameter somewhere no preset keeps it, so that each value
        a test then finds is one the preset put there.
    */
    void moveEveryParameterAway (Instance& plugin, const std::vector<DeclaredParameter>& parameters)
    {
        playPaced (plugin, 2, [&] (int block)
        {
            std::vector<ParameterChange> changes;

            if (block == 0)
                for (const auto& parameter : parameters)
                    changes.push_back ({ 0, parameter.urid, parameter.minimum + 0.37f * (parameter.maximum - parameter.minimum) });

            return changes;
        });
    }

    /** The plug-in's state as it stores it for a host, opened to its XML. */
    std::unique_ptr<juce::XmlElement> storedState (Instance& plugin)
    {
        const auto stored = plugin.storeStringProperties();
        const auto text = stored.find (std::string (KAVREL_LV2_URI) + ":StateString");
        EXPECT_NE (text, stored.end()) << "the plug-in stored no state";

        auto saved = text != stored.end() ? openStoredState (text->second) : nullptr;
        EXPECT_NE (saved, nullptr) << "the stored state does not open";
        return saved;
    }

    /** How a preset reached the plug-in: as its whole state, which holds the
        values exactly as the file does and the preset's name, or as port
        values alone, in real units, which come back to within a float's
        rounding and leave the name as it was.
    */
    enum class PresetRoute { state, portValues };

    /** Checks that the plug-in holds a preset file's sound, read from the
        state the plug-in stores: each value as the file holds it, and its
        name where the route carries one.
    */
    void expectHoldsPreset (Instance& plugin, const juce::XmlElement& preset, PresetRoute route = PresetRoute::state)
    {
        const auto saved = storedState (plugin);
        ASSERT_NE (saved, nullptr);

        if (route == PresetRoute::state)
        {
            EXPECT_EQ (saved->getStringAttribute ("presetName"), preset.getStringAttribute ("presetName"));
        }

        int values = 0;

        for (int i = 0; i < preset.getNumAttributes(); ++i)
        {
            const auto attribute = preset.getAttributeName (i);

            if (attribute == "presetName" || attribute.endsWith ("Version"))
                continue;

            if (route == PresetRoute::state)
            {
                EXPECT_EQ (storedValue (*saved, attribute), storedValue (preset, attribute)) << attribute;
            }
            else
            {
                EXPECT_NEAR (storedValue (*saved, attribute), storedValue (preset, attribute), 1.0e-6f) << attribute;
            }

            ++values;
        }

        EXPECT_EQ (values, 18) << "the preset file does not hold every parameter but HQ";
    }

    class Lv2FactoryPreset : public testing::TestWithParam<std::string> {};

    TEST_P (Lv2FactoryPreset, RestoresEveryValueOfThePresetFile)
    {
        const auto preset = readPresetFile (GetParam());
        ASSERT_NE (preset, nullptr);

        const auto bundle = loadBuiltBundle();
        ASSERT_NE (bundle->plugin, nullptr);

        UridTable urids;
        const auto state = readLv2Preset (*bundle, urids, hostLabelFor (GetParam()));
        ASSERT_NE (state, nullptr);

        Instance plugin (*bundle, urids, standardBounds(), sampleRate);
        ASSERT_TRUE (plugin.exists());
        moveEveryParameterAway (plugin, findWritableParameters (*bundle, urids));

        // As a host applies an LV2 preset: the state read from the bundle
        // (and the port values the preset sets) restored between two blocks.
        plugin.restoreState (state.get());
        playPaced (plugin, 3);

        expectHoldsPreset (plugin, *preset);
    }

    TEST_P (Lv2FactoryPreset, LoadsFromThePortValuesAlone)
    {
        const auto preset = readPresetFile (GetParam());
        ASSERT_NE (preset, nullptr);

        const auto bundle = loadBuiltBundle();
        ASSERT_NE (bundle->plugin, nullptr);

        UridTable urids;
        const auto state = readLv2Preset (*bundle, urids, hostLabelFor (GetParam()));
        ASSERT_NE (state, nullptr);

        // As Audacity applies an LV2 preset: a new instance for the effect,
        // the preset's port values set, and nothing of its state handed over.
        Instance plugin (*bundle, urids, standardBounds(), sampleRate);
        ASSERT_TRUE (plugin.exists());
        EXPECT_EQ (lilv_state_get_num_properties (state.get()), 1u) << "the preset carries the whole state too";
        plugin.applyPortValuesOf (state.get());
        playPaced (plugin, 3);

        expectHoldsPreset (plugin, *preset, PresetRoute::portValues);
    }

    INSTANTIATE_TEST_SUITE_P (Factory, Lv2FactoryPreset, testing::ValuesIn (shippedPresets()),
                              [] (const testing::TestParamInfo<std::string>& test)
                              {
                                  auto name = test.param;

                                  for (auto& character : name)
                                      if (! std::isalnum ((unsigned char) character))
                                          character = '_';

                                  return name;
                              });

    //==============================================================================
    /** The parameter ports' description, as a host of ports alone reads it. */
    struct PortDescription
    {
        uint32_t index;
        std::string name;
        float minimum, maximum, defaultValue;
        std::set<std::string> properties;
        std::string unit;
        std::map<float, std::string> choices;
    };

    std::optional<PortDescription> describePort (const Bundle& bundle, const char* symbol)
    {
        const Node symbolNode (lilv_new_string (bundle.world, symbol));
        const auto* port = lilv_plugin_get_port_by_symbol (bundle.plugin, symbolNode.node);

        if (port == nullptr)
            return std::nullopt;

        PortDescription description;
        description.index = lilv_port_get_index (bundle.plugin, port);

        const Node name (lilv_port_get_name (bundle.plugin, port));
        description.name = name.node != nullptr ? lilv_node_as_string (name.node) : "";

        LilvNode *defaultValue = nullptr, *minimum = nullptr, *maximum = nullptr;
        lilv_port_get_range (bundle.plugin, port, &defaultValue, &minimum, &maximum);
        const Node defaultNode (defaultValue), minimumNode (minimum), maximumNode (maximum);
        description.defaultValue = defaultValue != nullptr ? lilv_node_as_float (defaultValue) : NAN;
        description.minimum = minimum != nullptr ? lilv_node_as_float (minimum) : NAN;
        description.maximum = maximum != nullptr ? lilv_node_as_float (maximum) : NAN;

        auto* properties = lilv_port_get_properties (bundle.plugin, port);

        LILV_FOREACH (nodes, i, properties)
            description.properties.insert (lilv_node_as_uri (lilv_nodes_get (properties, i)));

        lilv_nodes_free (properties);

        const Node unitKey (bundle.world, LV2_UNITS__unit);
        auto* units = lilv_port_get_value (bundle.plugin, port, unitKey.node);

        LILV_FOREACH (nodes, i, units)
            description.unit = lilv_node_as_uri (lilv_nodes_get (units, i));

        lilv_nodes_free (units);

        auto* points = lilv_port_get_scale_points (bundle.plugin, port);

        LILV_FOREACH (scale_points, i, points)
        {
            const auto* point = lilv_scale_points_get (points, i);
            description.choices.emplace (lilv_node_as_float (lilv_scale_point_get_value (point)),
                                         lilv_node_as_string (lilv_scale_point_get_label (point)));
        }

        lilv_scale_points_free (points);
        return description;
    }

    TEST (Lv2ParameterPorts, EveryParameterIsAPortInItsRealUnitsKeptOffHostsControls)
    {
        const auto bundle = loadBuiltBundle();
        ASSERT_NE (bundle->plugin, nullptr);

        struct Expected { const char* symbol; const char* kind; const char* unit; std::map<float, std::string> choices; };

        const Expected expected[] {
            { "HQ", LV2_CORE__toggled, "", {} },
            { "POWER", LV2_CORE__toggled, "", {} },
            { "FXMODE", LV2_CORE__enumeration, "", { { 0.0f, "Echo" }, { 1.0f, "Reverb" } } },
            { "TIMESW", LV2_CORE__enumeration, "", { { 0.0f, "50 ms" }, { 1.0f, "100 ms" }, { 2.0f, "200 ms" }, { 3.0f, "400 ms" } } },
            { "DELTIME", nullptr, "", {} }, { "FBK", nullptr, "", {} }, { "TONE", nullptr, "", {} },
            { "MRATE", nullptr, "", {} }, { "MDEPTH", nullptr, "", {} }, { "RLEV", nullptr, "", {} },
            { "DLEV", nullptr, "", {} },
            { "SYNC", LV2_CORE__toggled, "", {} },
            { "MIXMODE", LV2_CORE__enumeration, "", { { 0.0f, "Original" }, { 1.0f, "Dry/Wet" } } },
            { "IGAIN", nullptr, LV2_UNITS__db, {} }, { "OGAIN", nullptr, LV2_UNITS__db, {} },
            { "MIX", nullptr, LV2_UNITS__pc, {} }, { "DUCK", nullptr, LV2_UNITS__pc, {} },
            { "FGC", nullptr, "", {} }, { "DEXT", nullptr, "", {} },
        };

        static_assert (std::size (expected) == numParameters);

        for (int i = 0; i < numParameters; ++i)
        {
            const auto& row = expected[i];
            const auto& definition = ParameterTable::at ((ParameterIndex) i);
            const auto port = describePort (*bundle, row.symbol);
            ASSERT_TRUE (port.has_value()) << "no port " << row.symbol;

            // In host order after the framework's nine ports, named and
            // ranged as the parameter in its real units.
            EXPECT_EQ (port->index, 9u + (uint32_t) i) << row.symbol;
            EXPECT_EQ (port->name, definition.name) << row.symbol;
            EXPECT_EQ (port->minimum, definition.start) << row.symbol;
            EXPECT_EQ (port->maximum, definition.end) << row.symbol;
            EXPECT_EQ (port->defaultValue, definition.defaultValue) << row.symbol;

            // Hosts that list the properties keep the ports off their
            // controls and their automation.
            EXPECT_EQ (port->properties.count (LV2_PORT_PROPS__notOnGUI), 1u) << row.symbol;
            EXPECT_EQ (port->properties.count (LV2_PORT_PROPS__notAutomatic), 1u) << row.symbol;

            if (row.kind != nullptr)
            {
                EXPECT_EQ (port->properties.count (row.kind), 1u) << row.symbol << " is not " << row.kind;
            }
            else
            {
                EXPECT_EQ (port->properties.count (LV2_CORE__enumeration) + port->properties.count (LV2_CORE__toggled), 0u) << row.symbol;
            }

            EXPECT_EQ (port->unit, row.unit) << row.symbol;
            EXPECT_EQ (port->choices, row.choices) << row.symbol;
        }

        EXPECT_EQ (lilv_plugin_get_num_ports (bundle->plugin), 9u + (uint32_t) numParameters);
    }

    /** The plug-in's values as it stores them, normalised, by parameter ID
        (HQ travels as "isHQ" and is left out).
    */
    std::map<std::string, float> storedValues (Instance& plugin)
    {
        std::map<std::string, float> values;
        const auto saved = storedState (plugin);

        if (saved != nullptr)
            for (int i = HQ + 1; i < numParameters; ++i)
                values[ParameterTable::at ((ParameterIndex) i).id]
                    = storedValue (*saved, juce::String (ParameterTable::at ((ParameterIndex) i).name).removeCharacters (" "));

        return values;
    }

    TEST (Lv2ParameterPorts, APortActsOnlyWhenItsValueChanges)
    {
        const auto bundle = loadBuiltBundle();
        ASSERT_NE (bundle->plugin, nullptr);

        UridTable urids;
        const auto parameters = findWritableParameters (*bundle, urids);
        ASSERT_TRUE (declaresAll (parameters, firstValues)) << "dsp.ttl lacks a parameter this test sets";

        Instance plugin (*bundle, urids, standardBounds(), sampleRate);
        ASSERT_TRUE (plugin.exists());

        // A new instance whose host leaves the ports at their defaults keeps
        // the sound it started with, here set through the properties.
        playPaced (plugin, 2, [&] (int block) { return block == 0 ? setValues (parameters, firstValues) : std::vector<ParameterChange> {}; });
        auto values = storedValues (plugin);
        EXPECT_NEAR (values["DELTIME"], 0.8f, 1.0e-6f);
        EXPECT_NEAR (values["FBK"], 0.3f, 1.0e-6f);

        struct Case { const char* symbol; float portValue; float expected; };

        const Case cases[] {
            { "DELTIME", 9.0f, 0.8f },              // real units: 1 to 11
            { "TONE", -5.0f, 0.0f },
            { "TIMESW", 2.0f, 2.0f / 3.0f },
            { "MIX", 150.0f, 1.0f },                // beyond the range: the end
            { "IGAIN", -1.0e9f, 0.0f },
            { "FBK", NAN, 0.3f },                   // no number: nothing changes
            { "OGAIN", INFINITY, 0.5f },
        };

        for (const auto& [symbol, portValue, expected] : cases)
        {
            plugin.setControl (symbol, portValue);
            playPaced (plugin, 1);
            EXPECT_NEAR (storedValues (plugin)[symbol], expected, 1.0e-6f) << symbol << " port at " << portValue;
        }

        // A port that has not changed since it last acted leaves a later
        // change through the property alone, and the host's own messages of
        // a block come after the ports' changes.
        playPaced (plugin, 1, [&] (int block) { return block == 0 ? setValues (parameters, secondValues) : std::vector<ParameterChange> {}; });
        values = storedValues (plugin);
        EXPECT_NEAR (values["DELTIME"], 0.2f, 1.0e-6f) << "the unchanged DELTIME port acted again";
        EXPECT_NEAR (values["TONE"], 0.4f, 1.0e-6f);

        plugin.setControl ("DELTIME", 3.0f);
        playPaced (plugin, 1, [&] (int block) { return block == 0 ? setValues (parameters, { { "DELTIME", 0.7f } }) : std::vector<ParameterChange> {}; });
        EXPECT_NEAR (storedValues (plugin)["DELTIME"], 0.7f, 1.0e-6f) << "the host's message of the same block did not win";
    }

    TEST (Lv2ParameterPorts, AReopenedProjectKeepsItsSoundOverThePortValuesItSaved)
    {
        const auto bundle = loadBuiltBundle();
        ASSERT_NE (bundle->plugin, nullptr);

        UridTable urids;
        const auto parameters = findWritableParameters (*bundle, urids);
        ASSERT_TRUE (declaresAll (parameters, firstValues)) << "dsp.ttl lacks a parameter this test sets";

        // A project whose ports were set once (a factory preset's values, as
        // Audacity sets them), then changed through the properties: the
        // ports keep the old values, and the host saves them too.
        Instance source (*bundle, urids, standardBounds(), sampleRate);
        ASSERT_TRUE (source.exists());
        source.setControl ("DELTIME", 2.0f);
        source.setControl ("FBK", 1.0f);
        source.setControl ("TONE", -4.0f);
        playPaced (source, 2);
        playPaced (source, 2, [&] (int block) { return block == 0 ? setValues (parameters, firstValues) : std::vector<ParameterChange> {}; });

        const auto project = throughProjectFile (*bundle, urids, source.saveState());
        ASSERT_NE (project, nullptr);

        Instance reopened (*bundle, urids, standardBounds(), sampleRate);
        ASSERT_TRUE (reopened.exists());
        reopened.restoreState (project.get());
        expectAnnounced (playPaced (reopened, 3), parameters, firstValues, "after the project reopened");

        // A port changed afterwards still acts.
        const auto hall = readPresetFile ("Factory/Reverb/Large Hall.qvp");
        ASSERT_NE (hall, nullptr);
        const auto state = readLv2Preset (*bundle, urids, hostLabelFor ("Factory/Reverb/Large Hall.qvp"));
        ASSERT_NE (state, nullptr);
        reopened.applyPortValuesOf (state.get());
        playPaced (reopened, 3);
        expectHoldsPreset (reopened, *hall, PresetRoute::portValues);
    }

    //==============================================================================
    /** When the loudest sample after the dry click comes back: the first echo. */
    double firstEchoMs (const ClickResponse& response)
    {
        const auto start = response.clickFrame + (size_t) (0.05 * sampleRate);
        auto loudest = start;

        for (auto i = start; i < response.left.size(); ++i)
            if (std::abs (response.left[i]) + std::abs (response.right[i]) > std::abs (response.left[loudest]) + std::abs (response.right[loudest]))
                loudest = i;

        return 1000.0 * (double) (loudest - response.clickFrame) / sampleRate;
    }

    TEST (Lv2FreeWheeling, AHostThatSetsOnlyDefaultsRendersLongEchoesOnTime)
    {
        const auto bundle = loadBuiltBundle();
        ASSERT_NE (bundle->plugin, nullptr);

        UridTable urids;
        const auto state = readLv2Preset (*bundle, urids, "Lo-Fi: Broken Radio");
        ASSERT_NE (state, nullptr);

        // A preset whose clock trimmer needs longer buckets than the plug-in
        // starts with, heard live after the buckets have had the time to grow.
        Instance live (*bundle, urids, standardBounds(), sampleRate);
        ASSERT_TRUE (live.exists());
        live.applyPortValuesOf (state.get());
        playPaced (live, 150);
        const auto onTime = firstEchoMs (playClick (live, 0.0, 2.0));
        EXPECT_GT (onTime, 1000.0) << "the preset's echo is not the long one this test is about";

        // As Audacity applies it: every control port on its default, the
        // free-wheeling port too, which it does not know, and the click in
        // the first block, rendered far faster than real time.
        Instance rendering (*bundle, urids, standardBounds(), sampleRate);
        ASSERT_TRUE (rendering.exists());
        const auto freeWheeling = describePort (*bundle, "freeWheeling");
        ASSERT_TRUE (freeWheeling.has_value());
        rendering.setControl ("freeWheeling", freeWheeling->defaultValue);
        rendering.applyPortValuesOf (state.get());

        EXPECT_NEAR (firstEchoMs (playClick (rendering, 0.0, 2.0)), onTime, 1.0) << "the echo was held short while the buckets grew";
    }

    //==============================================================================
    TEST (Lv2Description, TypesThePluginAsADelayAndAReverb)
    {
        const auto bundle = loadBuiltBundle();
        ASSERT_NE (bundle->plugin, nullptr);

        const Node type (bundle->world, LILV_NS_RDF "type");
        auto* types = lilv_plugin_get_value (bundle->plugin, type.node);

        for (const auto* kind : { LV2_CORE__Plugin, LV2_CORE__DelayPlugin, LV2_CORE__ReverbPlugin })
        {
            const Node expected (bundle->world, kind);
            EXPECT_TRUE (lilv_nodes_contains (types, expected.node)) << "the plug-in is not typed " << kind;
        }

        lilv_nodes_free (types);
    }

    //==============================================================================
    TEST (Lv2StateChangedNotice, NotSentWhileTheHostRestoresState)
    {
        const auto bundle = loadBuiltBundle();
        ASSERT_NE (bundle->plugin, nullptr);

        UridTable urids;
        const auto parameters = findWritableParameters (*bundle, urids);
        ASSERT_TRUE (declaresAll (parameters, firstValues)) << "dsp.ttl lacks a parameter this test sets";

        const auto saveWith = [&] (const std::vector<ExpectedValue>& values)
        {
            Instance source (*bundle, urids, standardBounds(), sampleRate);
            EXPECT_TRUE (source.exists());

            if (! source.exists())
                return StatePtr();

            source.run (blockLength, setValues (parameters, values));
            source.run (blockLength);
            return throughProjectFile (*bundle, urids, source.saveState());
        };

        const auto projectState = saveWith (firstValues);
        const auto laterState = saveWith (secondValues);
        ASSERT_NE (projectState, nullptr);
        ASSERT_NE (laterState, nullptr);

        Instance plugin (*bundle, urids, standardBounds(), sampleRate);
        ASSERT_TRUE (plugin.exists());

        // A project opening: the state goes in before the first block.
        plugin.restoreState (projectState.get());
        const auto afterOpening = playPaced (plugin, 30);
        EXPECT_EQ (afterOpening.stateChangedNotices, 0) << "state:StateChanged after the host opened a project";
        EXPECT_EQ (afterOpening.blocksWithoutSequence, 0);
        expectAnnounced (afterOpening, parameters, firstValues, "after the project opened");

        // The host restoring another state while it plays (its own preset, an undo).
        plugin.restoreState (laterState.get());
        const auto afterRestore = playPaced (plugin, 30);
        EXPECT_EQ (afterRestore.stateChangedNotices, 0) << "state:StateChanged after the host restored a state during playback";
        expectAnnounced (afterRestore, parameters, secondValues, "after the state was restored during playback");
    }

    TEST (Lv2StateChangedNotice, NotSentWhileTheHostAutomatesParameters)
    {
        const auto bundle = loadBuiltBundle();
        ASSERT_NE (bundle->plugin, nullptr);

        UridTable urids;
        const auto parameters = findWritableParameters (*bundle, urids);
        ASSERT_TRUE (declaresAll (parameters, firstValues)) << "dsp.ttl lacks a parameter this test sets";

        Instance plugin (*bundle, urids, standardBounds(), sampleRate);
        ASSERT_TRUE (plugin.exists());

        const auto startUp = playPaced (plugin, 5);
        EXPECT_EQ (startUp.stateChangedNotices, 0) << "state:StateChanged before the host changed anything";

        // Every parameter dsp.ttl declares writable moves across its range,
        // several times per block and at different frames, as a host's
        // automation lanes do; the last block lands on known values.
        constexpr int automatedBlocks = 40;

        const auto automation = playPaced (plugin, automatedBlocks + 20, [&] (int block)
        {
            if (block == automatedBlocks)
                return setValues (parameters, firstValues);

            std::vector<ParameterChange> changes;

            if (block > automatedBlocks)
                return changes;

            for (size_t k = 0; k < parameters.size(); ++k)
            {
                for (int step = 0; step < 2; ++step)
                {
                    const auto position = (float) ((block + 3 * (int) k + 5 * step) % 8) / 7.0f;
                    const auto& parameter = parameters[k];
                    changes.push_back ({ (uint32_t) ((k * 53 + (size_t) block * 17 + (size_t) step * 256) % blockLength),
                                         parameter.urid,
                                         parameter.minimum + position * (parameter.maximum - parameter.minimum) });
                }
            }

            std::stable_sort (changes.begin(), changes.end(), [] (const auto& a, const auto& b) { return a.frame < b.frame; });
            return changes;
        });

        EXPECT_EQ (automation.stateChangedNotices, 0) << "state:StateChanged while the host automated parameters";
        EXPECT_EQ (automation.blocksWithoutSequence, 0);

        // The automation reached the plug-in: the state it saves holds the
        // last values, as a second instance restored from it reports.
        const auto saved = throughProjectFile (*bundle, urids, plugin.saveState());
        ASSERT_NE (saved, nullptr);

        Instance reopened (*bundle, urids, standardBounds(), sampleRate);
        ASSERT_TRUE (reopened.exists());
        reopened.restoreState (saved.get());
        expectAnnounced (playPaced (reopened, 3), parameters, firstValues, "restored from the automated instance's state");
    }
}

} // namespace ostrel
