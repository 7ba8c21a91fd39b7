#pragma once

#include <array>
#include <cstddef>

namespace ostrel
{

/** Host index of every parameter; the order is the host's parameter order and
    the index into the processor's lock flags.
*/
enum ParameterIndex : int
{
    HQ, POWER, FXMODE, TIMESW, DELTIME, FBK, TONE, MRATE, MDEPTH, RLEV,
    DLEV, SYNC, MIXMODE, IGAIN, OGAIN, MIX, DUCK, FGC, DEXT,
    numParameters
};

/** One consistent reading of every parameter and of the host's tempo, taken by
    the processor at the start of a block and handed to the engine.

    Plain value type; built and consumed on the audio thread.
*/
struct EngineParameters
{
    /** Normalised values 0..1, by ParameterIndex. */
    std::array<float, numParameters> normalised {};

    /** The same values in real units (each parameter's range applied). */
    std::array<float, numParameters> real {};

    /** The host tempo truncated to whole beats per minute, as the sync
        formulas use it.
    */
    int tempo = 120;
    int timeSignatureNumerator = 4;
    int timeSignatureDenominator = 4;

    float value (ParameterIndex index) const noexcept      { return normalised[(std::size_t) index]; }
    float realValue (ParameterIndex index) const noexcept  { return real[(std::size_t) index]; }
};

} // namespace ostrel
