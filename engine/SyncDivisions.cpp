/*
 * Holds the name and beat-length tables of the sync divisions, indexed alike and sorted by
 * decreasing length. Entries are looked up by index, by nearest length or by exact name.
 */
#include "engine/SyncDivisions.h"

#include <algorithm>
#include <cmath>

namespace ostrel
{

namespace
{
    constexpr std::array<const char*, SyncDivisions::count> names {
        "32x", "16x", "8x", "7x", "6x", "5x", "4x", "3x", "2x",
        "1/1d", "1/1", "1/2d", "1/2", "1/1t", "1/4d", "1/2t", "1/4", "1/8d",
        "1/4t", "1/8", "1/16d", "1/8t", "1/16", "1/32d", "1/16t", "1/32", "1/32t"
    };

    // "1/1t" is stored as 1.666 beats rather than 2.667 so that the table stays
    // sorted by decreasing length.
    constexpr std::array<double, SyncDivisions::count> beats {
        128.0, 64.0, 32.0, 28.0, 24.0, 20.0, 16.0, 12.0, 8.0,
        6.0, 4.0, 3.0, 2.0, 1.666, 1.5, 1.333, 1.0, 0.75,
        0.666, 0.5, 0.375, 0.333, 0.25, 0.1875, 0.1666, 0.125, 0.08333
    };

    // An index outside the table reads the first or last entry, so getName and getBeats never read
    // past either table.
    int clampIndex (int index) noexcept
    {
        return std::clamp (index, 0, SyncDivisions::count - 1);
    }
}

const char* SyncDivisions::getName (int index) noexcept
{
    return names[(size_t) clampIndex (index)];
}

double SyncDivisions::getBeats (int index) noexcept
{
    return beats[(size_t) clampIndex (index)];
}

int SyncDivisions::findNearest (double wantedBeats) noexcept
{
    int best = 0;
    auto bestDistance = std::abs (wantedBeats - beats[0]);

    for (int i = 1; i < count; ++i)
    {
        const auto distance = std::abs (wantedBeats - beats[(size_t) i]);

        // The test is strictly less, so on equal distances the earlier, longer division is kept; a
        // NaN input never compares less and yields index 0.
        if (distance < bestDistance)
        {
            best = i;
            bestDistance = distance;
        }
    }

    return best;
}

int SyncDivisions::findByName (std::string_view name) noexcept
{
    // Compares whole strings exactly, so case and surrounding spaces matter.
    for (int i = 0; i < count; ++i)
        if (name == names[(size_t) i])
            return i;

    return -1;
}

} // namespace ostrel
