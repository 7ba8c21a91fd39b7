/*
 * Checks the sync-division table: names and beat lengths at fixed indices, lengths strictly
 * falling with index, and findNearest clamping outside the table and choosing the longer division
 * on a tie.
 */
#include "engine/SyncDivisions.h"

#include <gtest/gtest.h>

#include <string>

namespace ostrel
{

TEST (SyncDivisions, NamesAndLengthsInTableOrder)
{
    EXPECT_EQ (std::string (SyncDivisions::getName (0)), "32x");
    EXPECT_EQ (std::string (SyncDivisions::getName (16)), "1/4");
    EXPECT_EQ (std::string (SyncDivisions::getName (26)), "1/32t");
    EXPECT_DOUBLE_EQ (SyncDivisions::getBeats (13), 1.666);

    // Strictly falling lengths are what the tie-break and nearest search rely on.
    for (int i = 1; i < SyncDivisions::count; ++i)
        EXPECT_LT (SyncDivisions::getBeats (i), SyncDivisions::getBeats (i - 1)) << "index " << i;
}

TEST (SyncDivisions, NearestDivisionPrefersTheLongerOnATie)
{
    struct Case { double beats; int expected; };

    for (auto c : { Case { 1.0, 16 }, Case { 200.0, 0 }, Case { 0.0, 26 },
                    Case { 3.5, 10 },     // exactly between 1/1 (4) and 1/2d (3)
                    Case { 0.98, 16 }, Case { 0.74, 17 } })
        EXPECT_EQ (SyncDivisions::findNearest (c.beats), c.expected) << c.beats;
}

} // namespace ostrel
