#include "parameters/ParameterTable.h"

namespace ostrel
{

const std::array<ParameterDefinition, numParameters>& ParameterTable::get() noexcept
{
    // Gains, mix, ducking and the two trimmers are left out of the randomise
    // action so that a random preset never blasts the level or detunes the
    // machine; HQ and power are switches the user owns.
    static const std::array<ParameterDefinition, numParameters> table {{
        { "HQ",      "HQ",             0.0f,   1.0f,   0.0f,   "",   false },
        { "POWER",   "Power",          0.0f,   1.0f,   1.0f,   "",   false },
        { "FXMODE",  "FX Mode",        0.0f,   1.0f,   1.0f,   "",   true },
        { "TIMESW",  "Time Switch",    0.0f,   3.0f,   0.0f,   "",   true },
        { "DELTIME", "Delay",          1.0f,   11.0f,  6.0f,   "",   true },
        { "FBK",     "Regen",          0.0f,   10.0f,  5.0f,   "",   true },
        { "TONE",    "Tone",           -5.0f,  5.0f,   0.0f,   "",   true },
        { "MRATE",   "Mod Sweep Freq", 1.0f,   11.0f,  1.0f,   "",   true },
        { "MDEPTH",  "Mod Depth",      0.0f,   10.0f,  0.0f,   "",   true },
        { "RLEV",    "Return",         0.0f,   10.0f,  5.0f,   "",   true },
        { "DLEV",    "Volume",         0.0f,   10.0f,  5.0f,   "",   true },
        { "SYNC",    "Sync",           0.0f,   1.0f,   0.0f,   "",   true },
        { "MIXMODE", "MIX MODE",       0.0f,   1.0f,   0.0f,   "",   true },
        { "IGAIN",   "Input Gain",     -24.0f, 24.0f,  0.0f,   "dB", false },
        { "OGAIN",   "Output Gain",    -24.0f, 24.0f,  0.0f,   "dB", false },
        { "MIX",     "Mix",            0.0f,   100.0f, 100.0f, "%",  false },
        { "DUCK",    "Ducking",        0.0f,   100.0f, 0.0f,   "%",  false },
        { "FGC",     "Fbk Trimmer",    0.0f,   1.0f,   0.5f,   "",   false },
        { "DEXT",    "Clk Trimmer",    0.1f,   10.0f,  1.0f,   "x",  false },
    }};

    return table;
}

} // namespace ostrel
