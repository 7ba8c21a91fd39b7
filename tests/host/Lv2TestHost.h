#pragma once

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/parameters/parameters.h>
#include <lv2/patch/patch.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

/*  A small LV2 host on the system's lilv, independent of the framework's own
    hosting: it loads the built bundle, passes its block lengths the way a
    given host does, connects every port and reads the plug-in's messages on
    its atom output.
*/
namespace ostrel::lv2host
{

/** The host's table of URIs and their numbers, offered to the plug-in as
    urid:map and urid:unmap. Safe to use from any thread.
*/
class UridTable
{
public:
    UridTable()
    {
        mapFeature.handle = this;
        mapFeature.map = [] (LV2_URID_Map_Handle handle, const char* uri) { return static_cast<UridTable*> (handle)->map (uri); };
        unmapFeature.handle = this;
        unmapFeature.unmap = [] (LV2_URID_Unmap_Handle handle, LV2_URID urid) { return static_cast<UridTable*> (handle)->unmap (urid); };
    }

    UridTable (const UridTable&) = delete;
    UridTable& operator= (const UridTable&) = delete;

    LV2_URID map (const char* uri)
    {
        const std::lock_guard<std::mutex> lock (mutex);

        if (const auto found = ids.find (uri); found != ids.end())
            return found->second;

        uris.emplace_back (uri);
        const auto id = (LV2_URID) uris.size();
        ids.emplace (uris.back(), id);
        return id;
    }

    const char* unmap (LV2_URID urid) const
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return urid >= 1 && urid <= uris.size() ? uris[urid - 1].c_str() : nullptr;
    }

    LV2_URID_Map mapFeature {};
    LV2_URID_Unmap unmapFeature {};

private:
    mutable std::mutex mutex;
    std::map<std::string, LV2_URID> ids;
    std::deque<std::string> uris;   // a deque: unmapped strings never move
};

/** How a host writes the block lengths it passes at instantiation. */
struct BlockLengthEncoding
{
    const char* type;   // LV2_ATOM__Int or LV2_ATOM__Long
    uint32_t size;      // bytes of the value
};

/** What a host says about its blocks when it instantiates the plug-in. */
struct BlockBounds
{
    std::optional<BlockLengthEncoding> encoding;   // none: no block-length options at all
    bool givesMaximum = true;                      // false: only the minimum and nominal lengths
    int64_t maximum = 1024;
    bool boundedBlockLengthFeature = true;
};

/** The features and options a host passes at instantiation, with the storage
    the options point into.
*/
class HostFeatures
{
public:
    HostFeatures (UridTable& urids, const BlockBounds& bounds, double sampleRate, int nominalBlockLength)
        : sampleRateValue ((float) sampleRate)
    {
        if (bounds.encoding.has_value())
        {
            addBlockLength (urids, LV2_BUF_SIZE__minBlockLength, *bounds.encoding, 1);

            if (bounds.givesMaximum)
                addBlockLength (urids, LV2_BUF_SIZE__maxBlockLength, *bounds.encoding, bounds.maximum);

            addBlockLength (urids, LV2_BUF_SIZE__nominalBlockLength, *bounds.encoding, nominalBlockLength);
        }

        options.push_back ({ LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__sequenceSize),
                             sizeof (sequenceSize), urids.map (LV2_ATOM__Int), &sequenceSize });
        options.push_back ({ LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_PARAMETERS__sampleRate),
                             sizeof (sampleRateValue), urids.map (LV2_ATOM__Float), &sampleRateValue });
        options.push_back ({ LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr });

        features.push_back ({ LV2_URID__map, &urids.mapFeature });
        features.push_back ({ LV2_URID__unmap, &urids.unmapFeature });
        features.push_back ({ LV2_OPTIONS__options, options.data() });

        if (bounds.boundedBlockLengthFeature)
            features.push_back ({ LV2_BUF_SIZE__boundedBlockLength, nullptr });

        for (const auto& feature : features)
            pointers.push_back (&feature);

        pointers.push_back (nullptr);
    }

    HostFeatures (const HostFeatures&) = delete;
    HostFeatures& operator= (const HostFeatures&) = delete;

    const LV2_Feature* const* get() const   { return pointers.data(); }

    /** A host's sequence buffers are this large, the atom header included. */
    static constexpr int32_t sequenceSize = 16384;

private:
    void addBlockLength (UridTable& urids, const char* key, BlockLengthEncoding encoding, int64_t value)
    {
        auto& stored = values.emplace_back();

        if (encoding.size == sizeof (int64_t))
        {
            std::memcpy (stored.bytes, &value, sizeof (value));
        }
        else if (encoding.size == sizeof (int32_t))
        {
            const auto narrow = (int32_t) value;
            std::memcpy (stored.bytes, &narrow, sizeof (narrow));
        }
        else
        {
            const auto narrow = (int16_t) value;
            std::memcpy (stored.bytes, &narrow, sizeof (narrow));
        }

        options.push_back ({ LV2_OPTIONS_INSTANCE, 0, urids.map (key), encoding.size, urids.map (encoding.type), stored.bytes });
    }

    struct Value { alignas (8) unsigned char bytes[8] {}; };

    std::deque<Value> values;   // a deque: the options keep pointing at them
    float sampleRateValue;
    std::vector<LV2_Options_Option> options;
    std::vector<LV2_Feature> features;
    std::vector<const LV2_Feature*> pointers;
};

/** The built bundle in a lilv world of its own: only this bundle is loaded,
    never what is installed on the machine.
*/
class Bundle
{
public:
    Bundle (const std::string& folderHoldingBundle, const char* pluginUri)
        : world (lilv_world_new())
    {
        auto* bundleUri = lilv_new_file_uri (world, nullptr, (folderHoldingBundle + "/KavrelTMX40.lv2/").c_str());
        lilv_world_load_bundle (world, bundleUri);
        lilv_node_free (bundleUri);

        uri = lilv_new_uri (world, pluginUri);
        plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), uri);
    }

    ~Bundle()
    {
        lilv_node_free (uri);
        lilv_world_free (world);
    }

    Bundle (const Bundle&) = delete;
    Bundle& operator= (const Bundle&) = delete;

    LilvWorld* const world;
    LilvNode* uri = nullptr;
    const LilvPlugin* plugin = nullptr;
};

/** A lilv node that frees itself. */
struct Node
{
    Node (LilvWorld* world, const char* uri) : node (lilv_new_uri (world, uri)) {}
    explicit Node (LilvNode* owned) : node (owned) {}
    ~Node()   { lilv_node_free (node); }

    Node (const Node&) = delete;
    Node& operator= (const Node&) = delete;

    LilvNode* const node;
};

/** A parameter change the host sends on the plug-in's atom input. */
struct ParameterChange
{
    uint32_t frame;
    LV2_URID property;
    float value;
};

/** What the plug-in wrote on its atom output in one run() call. */
struct OutputMessages
{
    bool isSequence = false;
    int stateChangedNotices = 0;
    std::map<LV2_URID, float> announcedValues;   // the last patch:Set value of each parameter
};

/** One instance of the plug-in with every port connected: stereo audio, the
    control ports at their default values (but free-wheeling off, as a live
    host sets it) and sequence buffers on the atom ports. Run it on one
    thread only.
*/
class Instance
{
public:
    Instance (const Bundle& bundleToUse, UridTable& urids, const BlockBounds& bounds,
              double sampleRate = 48000.0, int blockLength = 1024)
        : bundle (bundleToUse),
          uridTable (urids),
          features (urids, bounds, sampleRate, blockLength),
          maxBlockLength (bounds.maximum > 0 && bounds.maximum <= 65536 ? (int) bounds.maximum : blockLength)
    {
        lv2_atom_forge_init (&forge, &urids.mapFeature);

        if (bundle.plugin != nullptr)
            instance = lilv_plugin_instantiate (bundle.plugin, sampleRate, features.get());

        if (instance != nullptr)
        {
            connectPorts();
            lilv_instance_activate (instance);
        }
    }

    ~Instance()
    {
        if (instance != nullptr)
        {
            lilv_instance_deactivate (instance);
            lilv_instance_free (instance);
        }
    }

    Instance (const Instance&) = delete;
    Instance& operator= (const Instance&) = delete;

    bool exists() const   { return instance != nullptr; }

    /** The plug-in's own handle, which a host gives its editor as
        instance-access.
    */
    LV2_Handle getHandle() const   { return lilv_instance_get_handle (instance); }

    /** Ports of a kind this host does not know, by index. */
    const std::vector<uint32_t>& getUnconnectedPorts() const   { return unconnectedPorts; }

    int getNumAudioInputs() const    { return (int) audioInputs.size(); }
    int getNumAudioOutputs() const   { return (int) audioOutputs.size(); }

    float* getInput (int channel)                 { return audioInputs[(size_t) channel].data(); }
    const float* getOutput (int channel) const    { return audioOutputs[(size_t) channel].data(); }

    /** Runs one block of numFrames samples from the input buffers into the
        output buffers, with the changes (in frame order) on the atom input.
    */
    OutputMessages run (int numFrames, const std::vector<ParameterChange>& changes = {})
    {
        writeInputSequence (changes);

        auto* output = reinterpret_cast<LV2_Atom_Sequence*> (outputSequence.data());
        output->atom.type = uridTable.map (LV2_ATOM__Chunk);
        output->atom.size = (uint32_t) (HostFeatures::sequenceSize - (int32_t) sizeof (LV2_Atom));

        lilv_instance_run (instance, (uint32_t) numFrames);
        return readOutputSequence();
    }

    /** The plug-in's state as a host saves it with a project. */
    LilvState* saveState()
    {
        return lilv_state_new_from_instance (bundle.plugin, instance, &uridTable.mapFeature,
                                             nullptr, nullptr, nullptr, nullptr,
                                             getPortValue, this,
                                             LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, features.get());
    }

    /** Restores a state through the plug-in's state interface, between two
        run() calls, as a host does when it opens a project.
    */
    void restoreState (const LilvState* state)
    {
        lilv_state_restore (state, instance, setPortValue, this, 0, features.get());
    }

    /** Sets the input control ports a state (such as an LV2 preset) holds
        values for, and nothing else of it, as Audacity 3.2 applies a preset;
        the plug-in reads them at the next run().
    */
    void applyPortValuesOf (const LilvState* state)
    {
        lilv_state_emit_port_values (state, setPortValue, this);
    }

    /** Sets an input control port, as a host's generic controls or its
        preset menu do; the plug-in reads it at the next run().
    */
    void setControl (const std::string& symbol, float value)
    {
        for (size_t i = 0; i < controlSymbols.size(); ++i)
            if (controlSymbols[i] == symbol)
                controlValues[i] = value;
    }

    /** The string properties the plug-in stores through its own state
        interface when a host saves it, by property URI: what a host's
        project or preset file would hold.
    */
    std::map<std::string, std::string> storeStringProperties()
    {
        struct Stored
        {
            UridTable& urids;
            std::map<std::string, std::string> properties;
        } stored { uridTable, {} };

        const auto store = [] (LV2_State_Handle handle, uint32_t key, const void* value, size_t size, uint32_t type, uint32_t)
        {
            auto& into = *static_cast<Stored*> (handle);

            if (type == into.urids.map (LV2_ATOM__String) && value != nullptr)
                into.properties[into.urids.unmap (key)] = std::string (static_cast<const char*> (value), strnlen (static_cast<const char*> (value), size));

            return LV2_STATE_SUCCESS;
        };

        const auto* state = static_cast<const LV2_State_Interface*> (lilv_instance_get_extension_data (instance, LV2_STATE__interface));

        if (state != nullptr && state->save != nullptr)
            state->save (lilv_instance_get_handle (instance), store, &stored, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, features.get());

        return stored.properties;
    }

    /** The most samples one run() call may process. */
    int getMaxBlockLength() const   { return maxBlockLength; }

private:
    void connectPorts()
    {
        const Node inputClass (bundle.world, LV2_CORE__InputPort);
        const Node audioClass (bundle.world, LV2_CORE__AudioPort);
        const Node controlClass (bundle.world, LV2_CORE__ControlPort);
        const Node atomClass (bundle.world, LV2_ATOM__AtomPort);
        const Node freeWheeling (bundle.world, LV2_CORE__freeWheeling);
        const auto* freeWheelingPort = lilv_plugin_get_port_by_designation (bundle.plugin, inputClass.node, freeWheeling.node);

        const auto numPorts = lilv_plugin_get_num_ports (bundle.plugin);
        controlValues.assign (numPorts, 0.0f);
        controlSymbols.assign (numPorts, {});

        // Sized before any is connected: the plug-in keeps the addresses.
        for (uint32_t i = 0; i < numPorts; ++i)
        {
            const auto* port = lilv_plugin_get_port_by_index (bundle.plugin, i);

            if (lilv_port_is_a (bundle.plugin, port, audioClass.node))
                (lilv_port_is_a (bundle.plugin, port, inputClass.node) ? audioInputs : audioOutputs)
                    .emplace_back ((size_t) maxBlockLength, 0.0f);
        }

        size_t nextInput = 0, nextOutput = 0;

        for (uint32_t i = 0; i < numPorts; ++i)
        {
            const auto* port = lilv_plugin_get_port_by_index (bundle.plugin, i);
            const auto isInput = lilv_port_is_a (bundle.plugin, port, inputClass.node);

            if (lilv_port_is_a (bundle.plugin, port, audioClass.node))
            {
                auto& buffer = isInput ? audioInputs[nextInput++] : audioOutputs[nextOutput++];
                lilv_instance_connect_port (instance, i, buffer.data());
            }
            else if (lilv_port_is_a (bundle.plugin, port, controlClass.node))
            {
                LilvNode* defaultValue = nullptr;
                lilv_port_get_range (bundle.plugin, port, &defaultValue, nullptr, nullptr);
                controlValues[i] = defaultValue != nullptr ? lilv_node_as_float (defaultValue) : 0.0f;
                lilv_node_free (defaultValue);

                // A live host tells the plug-in it plays in real time.
                if (port == freeWheelingPort)
                    controlValues[i] = 0.0f;

                if (isInput)
                    controlSymbols[i] = lilv_node_as_string (lilv_port_get_symbol (bundle.plugin, port));

                lilv_instance_connect_port (instance, i, &controlValues[i]);
            }
            else if (lilv_port_is_a (bundle.plugin, port, atomClass.node))
            {
                auto& buffer = isInput ? inputSequence : outputSequence;

                if (! buffer.empty())
                    unconnectedPorts.push_back (i);   // a second atom port this host has no buffer for
                else
                    buffer.assign ((size_t) HostFeatures::sequenceSize / sizeof (uint64_t), 0);

                lilv_instance_connect_port (instance, i, buffer.data());
            }
            else
            {
                unconnectedPorts.push_back (i);
            }
        }

        writeInputSequence ({});
    }

    void writeInputSequence (const std::vector<ParameterChange>& changes)
    {
        lv2_atom_forge_set_buffer (&forge, reinterpret_cast<uint8_t*> (inputSequence.data()), (size_t) HostFeatures::sequenceSize);

        LV2_Atom_Forge_Frame sequenceFrame;
        lv2_atom_forge_sequence_head (&forge, &sequenceFrame, 0);

        for (const auto& change : changes)
        {
            lv2_atom_forge_frame_time (&forge, change.frame);

            LV2_Atom_Forge_Frame objectFrame;
            lv2_atom_forge_object (&forge, &objectFrame, 0, uridTable.map (LV2_PATCH__Set));
            lv2_atom_forge_key (&forge, uridTable.map (LV2_PATCH__property));
            lv2_atom_forge_urid (&forge, change.property);
            lv2_atom_forge_key (&forge, uridTable.map (LV2_PATCH__value));
            lv2_atom_forge_float (&forge, change.value);
            lv2_atom_forge_pop (&forge, &objectFrame);
        }

        lv2_atom_forge_pop (&forge, &sequenceFrame);
    }

    OutputMessages readOutputSequence()
    {
        OutputMessages messages;
        const auto* output = reinterpret_cast<const LV2_Atom_Sequence*> (outputSequence.data());
        messages.isSequence = output->atom.type == uridTable.map (LV2_ATOM__Sequence);

        if (! messages.isSequence)
            return messages;

        const auto objectType = uridTable.map (LV2_ATOM__Object);
        const auto blankType = uridTable.map (LV2_ATOM__Blank);
        const auto stateChanged = uridTable.map (LV2_STATE__StateChanged);
        const auto patchSet = uridTable.map (LV2_PATCH__Set);
        const auto uridType = uridTable.map (LV2_ATOM__URID);
        const auto floatType = uridTable.map (LV2_ATOM__Float);

        LV2_ATOM_SEQUENCE_FOREACH (output, event)
        {
            if (event->body.type != objectType && event->body.type != blankType)
                continue;

            const auto* object = reinterpret_cast<const LV2_Atom_Object*> (&event->body);

            if (object->body.otype == stateChanged)
            {
                ++messages.stateChangedNotices;
            }
            else if (object->body.otype == patchSet)
            {
                const LV2_Atom* property = nullptr;
                const LV2_Atom* value = nullptr;
                LV2_Atom_Object_Query query[] { { uridTable.map (LV2_PATCH__property), &property },
                                                { uridTable.map (LV2_PATCH__value), &value },
                                                LV2_ATOM_OBJECT_QUERY_END };
                lv2_atom_object_query (object, query);

                if (property != nullptr && property->type == uridType && value != nullptr && value->type == floatType)
                    messages.announcedValues[reinterpret_cast<const LV2_Atom_URID*> (property)->body]
                        = reinterpret_cast<const LV2_Atom_Float*> (value)->body;
            }
        }

        return messages;
    }

    static const void* getPortValue (const char* symbol, void* self, uint32_t* size, uint32_t* type)
    {
        auto& host = *static_cast<Instance*> (self);

        for (size_t i = 0; i < host.controlSymbols.size(); ++i)
        {
            if (host.controlSymbols[i] == symbol)
            {
                *size = sizeof (float);
                *type = host.uridTable.map (LV2_ATOM__Float);
                return &host.controlValues[i];
            }
        }

        *size = 0;
        *type = 0;
        return nullptr;
    }

    static void setPortValue (const char* symbol, void* self, const void* value, uint32_t size, uint32_t type)
    {
        auto& host = *static_cast<Instance*> (self);

        if (size != sizeof (float) || type != host.uridTable.map (LV2_ATOM__Float))
            return;

        for (size_t i = 0; i < host.controlSymbols.size(); ++i)
            if (host.controlSymbols[i] == symbol)
                std::memcpy (&host.controlValues[i], value, sizeof (float));
    }

    const Bundle& bundle;
    UridTable& uridTable;
    HostFeatures features;
    const int maxBlockLength;
    LilvInstance* instance = nullptr;
    LV2_Atom_Forge forge {};

    std::vector<std::vector<float>> audioInputs, audioOutputs;
    std::vector<float> controlValues;
    std::vector<std::string> controlSymbols;           // input control ports only; empty elsewhere
    std::vector<uint64_t> inputSequence, outputSequence;   // 64-bit words: atoms are 8-byte aligned
    std::vector<uint32_t> unconnectedPorts;
};

} // namespace ostrel::lv2host
