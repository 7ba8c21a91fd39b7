#pragma once

#include "parameters/ParameterTable.h"

#include <lv2/atom/atom.h>
#include <lv2/urid/urid.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

namespace ostrel
{

/** The nineteen parameters once more, as LV2 input control ports, for hosts
    that set nothing but ports: Audacity 3.2 shows only control ports in its
    effect dialog and applies nothing of an LV2 preset but port values, and
    it opens no plug-in editor there. Every other host reaches the parameters
    as the framework's LV2 properties, so the ports are marked as not for a
    host's generic controls and not for automation, and hosts that honour
    those marks do not list the parameters twice.

    A port acts as a host's own parameter change: when its value differs
    from the one last acted on, the change is handed to the framework's
    instance as the patch:Set message a host would send for the property, at
    the start of the block, before the host's own messages. The first values
    acted on are the ports' defaults, so a new instance in a host that leaves
    the ports alone keeps the sound it started with (the start-up preset). A
    host's state restore (a project, or an LV2 preset, which sets the ports
    too) makes the next block take the ports' values as already acted on, so
    a reopened project keeps the sound it saved.

    Built on a thread other than the audio thread; connect() and
    controlInputForBlock() run where the host connects ports and runs the
    instance, adoptPortValues() on any thread.
*/
class Lv2ParameterPorts
{
public:
    /** The framework's ports: four audio, its atom input (which carries the
        hosts' patch:Set messages) and output, latency, free-wheeling and
        enabled. The parameter ports follow them in host parameter order;
        the build checks that the framework's description still ends there.
    */
    static constexpr uint32_t frameworkControlInputIndex = 4;
    static constexpr uint32_t firstPortIndex = 9;

    /** The port symbol of a parameter: its ID ("DELTIME"). */
    static const char* symbolFor (ParameterIndex index) noexcept   { return ParameterTable::at (index).id; }

    Lv2ParameterPorts (const LV2_URID_Map& map, const char* pluginUri);

    /** Takes the host's buffer for a parameter port or the framework's atom
        input. True for a parameter port, which the framework does not know;
        false for every other port, the atom input included, which the
        framework takes as it is.
    */
    bool connect (uint32_t port, void* data) noexcept;

    /** Tells the next block to take the ports' values as already acted on;
        called after the host has restored a state. Any thread.
    */
    void adoptPortValues() noexcept   { adoptRequested.store (true); }

    /** The sequence the framework's atom input is to read in this block: the
        host's own, or, when a port has changed, a copy with the changes put
        in front. A copy that would not fit leaves the changes for a later
        block. Audio thread; allocates nothing.
    */
    const LV2_Atom_Sequence* controlInputForBlock() noexcept;

private:
    const LV2_URID atomFloat, atomUrid, atomObject, atomSequence, patchSet, patchProperty, patchValue;
    std::array<LV2_URID, numParameters> parameterUrids {};

    std::array<const float*, numParameters> ports {};
    std::array<float, numParameters> actedOn {};
    const LV2_Atom_Sequence* hostInput = nullptr;
    std::atomic<bool> adoptRequested { false };

    /** Where the copy with the changes is built; 8-byte words, as atoms are aligned. */
    std::vector<uint64_t> sequenceSpace;
};

} // namespace ostrel
