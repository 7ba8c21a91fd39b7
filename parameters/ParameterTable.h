#pragma once

#include "engine/EngineParameters.h"

#include <array>

namespace ostrel
{

/** One row of the host parameter list: identity, linear range, default and
    whether the randomise action may touch it.
*/
struct ParameterDefinition
{
    const char* id;
    const char* name;
    float start;
    float end;
    float defaultValue;
    const char* label;
    bool randomisable;
};

/** The nineteen host parameters in host index order (the order of
    ParameterIndex). Immutable; safe on any thread.
*/
struct ParameterTable
{
    static const std::array<ParameterDefinition, numParameters>& get() noexcept;

    static const ParameterDefinition& at (ParameterIndex index) noexcept   { return get()[(size_t) index]; }
};

} // namespace ostrel
