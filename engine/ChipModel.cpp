/*
 * Holds the fixed table of chip types as one function-local constexpr array. Every caller gets a
 * reference to the same storage, which is constant-initialised, so nothing depends on the order in
 * which statics are initialised.
 */
#include "engine/ChipModel.h"

namespace ostrel
{

const std::array<ChipModel, 12>& ChipModel::getTable() noexcept
{
    static constexpr std::array<ChipModel, 12> table {{
        { "MN3002",        512,  0.32f,  25.6f,   70.0f, 0.4f, 12000.0f },
        { "MN3002_CE1",    512,  0.32f,  25.6f,   80.0f, 0.4f, 12000.0f },
        { "MN3005",        4096, 20.8f,  208.42f, 75.0f, 1.0f, 10000.0f },
        { "MN3005_EH7810", 4096, 17.4f,  310.5f,  75.0f, 1.0f, 10000.0f },
        { "MN3007",        1024, 5.12f,  51.2f,   80.0f, 0.5f, 12000.0f },
        { "MN3009",        256,  0.64f,  12.8f,   88.0f, 0.3f, 14000.0f },
        { "RD5106A",       256,  0.17f,  170.0f,  70.0f, 1.5f, 10000.0f },
        { "RD5108A",       1024, 2.048f, 4096.0f, 60.0f, 1.1f, 10000.0f },
        { "SAD512",        512,  0.17f,  170.0f,  70.0f, 1.5f, 10000.0f },
        { "SAD1204",       1024, 0.34f,  340.0f,  70.0f, 1.5f, 10000.0f },
        { "TDA1097",       1536, 7.68f,  153.6f,  77.0f, 1.5f, 25000.0f },
        { "TDA1097_TMX",   1536, 7.68f,  153.6f,  70.0f, 1.5f, 25000.0f }
    }};

    return table;
}

const ChipModel& ChipModel::getEngineModel() noexcept
{
    // The engine's model is the table's last entry, so reordering the table or appending to it
    // changes which chip type the engine builds.
    return getTable().back();
}

} // namespace ostrel
