#include "processor/Lv2ParameterPorts.h"

#include <lv2/patch/patch.h>

// The LV2 headers' own style trips a warning the project's code keeps on.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wparentheses"
#include <lv2/atom/forge.h>
#pragma GCC diagnostic pop

#include <cmath>
#include <string>

namespace ostrel
{

namespace
{
    /** Room for the host's own messages of one block beside the changes; a
        block with more waits for a quieter one to hand its changes over.
    */
    constexpr size_t hostMessageRoom = 16384;

    /** One patch:Set event: the event's time and header, the object's
        header, and two properties of a URID and a float.
    */
    constexpr size_t changeSize = 72;

    LV2_URID mapUri (const LV2_URID_Map& map, const char* uri)
    {
        return map.map (map.handle, uri);
    }
}

Lv2ParameterPorts::Lv2ParameterPorts (const LV2_URID_Map& map, const char* pluginUri)
    : atomFloat (mapUri (map, LV2_ATOM__Float)),
      atomUrid (mapUri (map, LV2_ATOM__URID)),
      atomObject (mapUri (map, LV2_ATOM__Object)),
      atomSequence (mapUri (map, LV2_ATOM__Sequence)),
      patchSet (mapUri (map, LV2_PATCH__Set)),
      patchProperty (mapUri (map, LV2_PATCH__property)),
      patchValue (mapUri (map, LV2_PATCH__value)),
      sequenceSpace ((sizeof (LV2_Atom_Sequence) + hostMessageRoom + numParameters * changeSize) / sizeof (uint64_t))
{
    for (int i = 0; i < numParameters; ++i)
    {
        const auto& definition = ParameterTable::at ((ParameterIndex) i);

        // The property URIs the framework's LV2 wrapper gives the parameters.
        parameterUrids[(size_t) i] = mapUri (map, (std::string (pluginUri) + ":" + definition.id).c_str());
        actedOn[(size_t) i] = definition.defaultValue;
    }
}

bool Lv2ParameterPorts::connect (uint32_t port, void* data) noexcept
{
    if (port == frameworkControlInputIndex)
    {
        hostInput = static_cast<const LV2_Atom_Sequence*> (data);
        return false;
    }

    if (port < firstPortIndex || port >= firstPortIndex + (uint32_t) numParameters)
        return false;

    ports[port - firstPortIndex] = static_cast<const float*> (data);
    return true;
}

const LV2_Atom_Sequence* Lv2ParameterPorts::controlInputForBlock() noexcept
{
    const auto adopt = adoptRequested.exchange (false);
    std::array<bool, numParameters> changed {};
    auto anyChanged = false;

    for (size_t i = 0; i < ports.size(); ++i)
    {
        // A port the host left unconnected, or a value that is no number,
        // changes nothing.
        if (ports[i] == nullptr || ! std::isfinite (*ports[i]) || *ports[i] == actedOn[i])
            continue;

        if (adopt)
            actedOn[i] = *ports[i];
        else
            anyChanged = changed[i] = true;
    }

    if (! anyChanged || hostInput == nullptr)
        return hostInput;

    // The forge needs only the types written here, mapped away from the audio thread.
    LV2_Atom_Forge forge {};
    forge.Float = atomFloat;
    forge.URID = atomUrid;
    forge.Object = atomObject;
    forge.Sequence = atomSequence;
    lv2_atom_forge_set_buffer (&forge, reinterpret_cast<uint8_t*> (sequenceSpace.data()), sequenceSpace.size() * sizeof (uint64_t));

    const auto build = [&]
    {
        LV2_Atom_Forge_Frame sequence;

        if (lv2_atom_forge_sequence_head (&forge, &sequence, hostInput->body.unit) == 0)
            return false;

        for (size_t i = 0; i < ports.size(); ++i)
        {
            if (! changed[i])
                continue;

            // At the block's first frame; zero is the same bits in frames and in beats.
            LV2_Atom_Forge_Frame object;

            if (lv2_atom_forge_frame_time (&forge, 0) == 0
                || lv2_atom_forge_object (&forge, &object, 0, patchSet) == 0)
                return false;

            const auto written = lv2_atom_forge_key (&forge, patchProperty) != 0
                              && lv2_atom_forge_urid (&forge, parameterUrids[i]) != 0
                              && lv2_atom_forge_key (&forge, patchValue) != 0
                              && lv2_atom_forge_float (&forge, ParameterTable::at ((ParameterIndex) i).toNormalised (*ports[i])) != 0;
            lv2_atom_forge_pop (&forge, &object);

            if (! written)
                return false;
        }

        for (auto* event = lv2_atom_sequence_begin (&hostInput->body);
             ! lv2_atom_sequence_is_end (&hostInput->body, hostInput->atom.size, event);
             event = lv2_atom_sequence_next (event))
        {
            if (lv2_atom_forge_raw (&forge, &event->time, sizeof (event->time)) == 0
                || lv2_atom_forge_write (&forge, &event->body, (uint32_t) sizeof (LV2_Atom) + event->body.size) == 0)
                return false;
        }

        lv2_atom_forge_pop (&forge, &sequence);
        return true;
    };

    if (! build())
        return hostInput;

    for (size_t i = 0; i < ports.size(); ++i)
        if (changed[i])
            actedOn[i] = *ports[i];

    return reinterpret_cast<const LV2_Atom_Sequence*> (sequenceSpace.data());
}

} // namespace ostrel
