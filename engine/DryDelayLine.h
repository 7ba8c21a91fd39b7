#pragma once

#include <vector>

namespace ostrel
{

/** Delays the unprocessed input by the oversampler's latency while HQ is on,
    so that the dry and wet signals stay aligned in the crossfades. The delay
    is a whole number of samples, so the dry signal passes untouched: flat at
    every frequency and in phase with the direct signal through the wet path.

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

    /** Stores the input and returns the input of delaySamples samples ago
        (the input itself for 0); delays are held within the line's length.
        Audio thread only.
    */
    float process (float input, int delaySamples) noexcept;

    int getSize() const noexcept    { return size; }

private:
    // One silent sample until the line is prepared, so that a block processed
    // before that (a host that skips prepareToPlay) stays inside the storage.
    int size = 1;
    int writeIndex = 0;
    std::vector<float> buffer = std::vector<float> (1, 0.0f);
};

} // namespace ostrel
