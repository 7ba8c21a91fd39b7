#include "engine/DryDelayLine.h"

#include <gtest/gtest.h>

namespace ostrel
{

TEST (DryDelayLine, HoldsTenMillisecondsAtTheProcessingRate)
{
    DryDelayLine line;
    line.reserve (96000.0);

    for (auto rate : { 44100.0, 48000.0, 96000.0 })
    {
        line.prepare (rate);
        EXPECT_EQ (line.getSize(), (int) (rate * 0.01));
    }
}

TEST (DryDelayLine, ReturnsTheInputOfDelayPlusOneSamplesAgoInterpolated)
{
    struct Case { float delay; int wholeSamplesBack; float fraction; };

    for (auto c : { Case { 0.0f, 1, 0.0f }, Case { 3.0f, 4, 0.0f }, Case { 2.5f, 3, 0.5f }, Case { 7.25f, 8, 0.25f } })
    {
        DryDelayLine line;
        line.reserve (48000.0);
        line.prepare (48000.0);

        // A ramp makes the interpolation visible: the output is the input value
        // of "delay + 1" samples ago.
        for (int n = 0; n < 2000; ++n)
        {
            const auto out = line.process ((float) n, c.delay);

            if (n > 20)
            {
                EXPECT_FLOAT_EQ (out, (float) n - (float) c.wholeSamplesBack - c.fraction) << "delay " << c.delay;
            }
        }
    }
}

} // namespace ostrel
