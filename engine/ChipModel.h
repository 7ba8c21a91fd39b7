#pragma once

#include <array>

namespace ostrel
{

/** The data-sheet figures of one bucket-brigade chip type, from which a
    BbdChip takes its stage count, buffer size, quantisation and filter cutoff.

    Immutable; safe on any thread.
*/
struct ChipModel
{
    const char* name;
    int stages;
    float delayRangeStartMs;
    float delayRangeEndMs;
    float dynamicRangeDb;
    float noisePercent;
    float cutoffParameter;

    /** Every chip type the engine knows, in the product's table order. */
    static const std::array<ChipModel, 12>& getTable() noexcept;

    /** The chip type all ten chips of the engine are built from. */
    static const ChipModel& getEngineModel() noexcept;
};

} // namespace ostrel
