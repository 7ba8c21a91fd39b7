#include "engine/DryDelayLine.h"

#include <algorithm>

namespace ostrel
{

static int tenMillisecondsAt (double rate) noexcept
{
    return (int) (rate * 10.0 * 0.001);
}

void DryDelayLine::reserve (double maximumRate)
{
    buffer.resize ((size_t) std::max (1, tenMillisecondsAt (maximumRate)), 0.0f);
}

void DryDelayLine::prepare (double processingRate) noexcept
{
    size = std::clamp (tenMillisecondsAt (processingRate), 1, (int) buffer.size());
    writeIndex = 0;
    std::fill (buffer.begin(), buffer.end(), 0.0f);
}

int DryDelayLine::wrap (int index) const noexcept
{
    while (index < 0)
        index += size;

    while (index >= size)
        index -= size;

    return index;
}

float DryDelayLine::read (float delaySamples) const noexcept
{
    auto q = (float) writeIndex - delaySamples;

    if (q >= (float) size)
        q -= (float) size;

    if (q < 0.0f)
        q += (float) size;

    const auto k = (int) q;
    const auto f = q - (float) k;
    return (1.0f - f) * buffer[(size_t) wrap (k - 1)] + f * buffer[(size_t) wrap (k)];
}

void DryDelayLine::write (float input) noexcept
{
    // The index stays within 0..size (prepare starts it at 0), so the wrap is
    // one comparison rather than a division.
    const auto w = writeIndex < size ? writeIndex : 0;
    buffer[(size_t) w] = input;
    writeIndex = w + 1;
}

} // namespace ostrel
