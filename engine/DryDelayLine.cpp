/*
 * Keeps a ring buffer that reserve() sizes and prepare() shortens within that storage.
 */
#include "engine/DryDelayLine.h"

#include <algorithm>

namespace ostrel
{

static int tenMillisecondsAt (double rate) noexcept
{
    // Truncates, so 48 kHz gives 480 samples and 44.1 kHz gives 441.
    return (int) (rate * 10.0 * 0.001);
}

void DryDelayLine::reserve (double maximumRate)
{
    const auto length = (size_t) std::max (1, tenMillisecondsAt (maximumRate));

    if (length == buffer.size())
        return;

    // The line in use must stay inside the new storage until it is prepared.
    buffer.assign (length, 0.0f);
    size = std::min (size, (int) length);
    writeIndex = 0;
}

void DryDelayLine::prepare (double processingRate) noexcept
{
    // A rate above the reserved one is capped at the storage length rather than overrunning it.
    size = std::clamp (tenMillisecondsAt (processingRate), 1, (int) buffer.size());
    writeIndex = 0;
    std::fill (buffer.begin(), buffer.end(), 0.0f);
}

float DryDelayLine::process (float input, int delaySamples) noexcept
{
    buffer[(size_t) writeIndex] = input;

    // Writing before reading makes a delay of 0 return the input. For example, with size 480,
    // write index 5 and delay 10, the read index is -5, which wraps to 475.
    auto readIndex = writeIndex - std::clamp (delaySamples, 0, size - 1);

    if (readIndex < 0)
        readIndex += size;

    if (++writeIndex == size)
        writeIndex = 0;

    return buffer[(size_t) readIndex];
}

} // namespace ostrel
