#pragma once

#include "engine/EngineParameters.h"

#include <algorithm>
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

    /** A value in the parameter's own units as its normalised 0..1 value;
        values beyond the range give its ends.
    */
    template <typename Number>
    Number toNormalised (Number real) const noexcept
    {
        return std::clamp ((real - (Number) start) / (Number) (end - start), Number (0), Number (1));
    }

    /** A normalised value (clamped to 0..1) in the parameter's own units. */
    template <typename Number>
    Number toReal (Number normalised) const noexcept
    {
        return (Number) start + std::clamp (normalised, Number (0), Number (1)) * (Number) (end - start);
    }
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
