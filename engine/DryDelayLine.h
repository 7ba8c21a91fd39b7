#pragma once

#include <vector>

namespace ostrel
{

/** Delays the unprocessed input by the oversampler's latency while HQ is on,
    so that the dry and wet signals stay aligned in the crossfades.

    Holds 10 ms at the processing rate. Storage is reserved once for the
    highest rate the line will run at, so re-preparing it on the audio thread
    (when HQ is toggled) never allocates.
*/
class DryDelayLine
{
public:
    /** Reserves storage for the given highest processing rate; message thread
        or prepareToPlay only, allocates.
    */
    void reserve (double maximumRate);

    /** Sizes the line for the processing rate, zeroes it and rewinds the write
        position; audio thread safe when the rate is within the reserved one.
    */
    void prepare (double processingRate) noexcept;

    /** Reads the sample written delaySamples + 1 samples ago, linearly
        interpolated, then stores the current input. Audio thread only.
    */
    float process (float input, float delaySamples) noexcept
    {
        const auto out = read (delaySamples);
        write (input);
        return out;
    }

    /** Reads the line delaySamples + 1 samples behind the write position. */
    float read (float delaySamples) const noexcept;

    /** Stores one input sample and advances the write position. */
    void write (float input) noexcept;

    int getSize() const noexcept    { return size; }

private:
    int wrap (int index) const noexcept;

    int size = 0;
    int writeIndex = 0;
    std::vector<float> buffer;
};

} // namespace ostrel
