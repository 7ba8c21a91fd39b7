/*
 * Checks the dry-path delay line. Its length follows the processing rate at ten milliseconds. Each
 * output is the input from a clamped number of samples earlier, with zeros until the line has
 * filled.
 */
#include "engine/DryDelayLine.h"

#include <gtest/gtest.h>

namespace ostrel
{

TEST (DryDelayLine, HoldsTenMillisecondsAtTheProcessingRate)
{
    DryDelayLine line;
    // Storage is reserved once for the highest of the three rates, before any prepare.
    line.reserve (96000.0);

    for (auto rate : { 44100.0, 48000.0, 96000.0 })
    {
        line.prepare (rate);
        // The cast truncates: 44100 gives 441, 48000 gives 480 and 96000 gives 960 samples.
        EXPECT_EQ (line.getSize(), (int) (rate * 0.01));
    }
}

TEST (DryDelayLine, ReturnsTheInputOfExactlyTheDelayAgo)
{
    struct Case { int delay; int samplesBack; };

    // Delays beyond the line are held at its length (480 samples at 48 kHz).
    for (auto c : { Case { 0, 0 }, Case { 1, 1 }, Case { 3, 3 }, Case { 479, 479 }, Case { 5000, 479 }, Case { -2, 0 } })
    {
        // A fresh line for each case, so no history carries over from one delay to the next.
        DryDelayLine line;
        line.reserve (48000.0);
        line.prepare (48000.0);

        for (int n = 0; n < 2000; ++n)
        {
            const auto out = line.process ((float) n, c.delay);
            // The line starts out silent, so zeros are expected until n reaches samplesBack; with
            // delay 3, sample 5 expects 2.
            const auto expected = n >= c.samplesBack ? (float) (n - c.samplesBack) : 0.0f;
            ASSERT_EQ (out, expected) << "delay " << c.delay << ", sample " << n;
        }
    }
}

} // namespace ostrel
