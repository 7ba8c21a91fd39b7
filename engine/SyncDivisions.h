#pragma once

#include <array>
#include <string_view>

namespace ostrel
{

/** The 27 tempo-sync note divisions shared by the delay time, the modulation
    rate, their value texts and the panel, from "32x" down to "1/32t".

    Immutable tables; safe on any thread.
*/
struct SyncDivisions
{
    static constexpr int count = 27;

    /** Display name of a division, e.g. "1/4d". */
    static const char* getName (int index) noexcept;

    /** Length of a division in beats, as stored in the product's table. */
    static double getBeats (int index) noexcept;

    /** The division closest in length to a number of beats; on a tie the lower
        index (the longer division) wins.
    */
    static int findNearest (double beats) noexcept;

    /** The division with exactly this display name, or -1. */
    static int findByName (std::string_view name) noexcept;
};

} // namespace ostrel
