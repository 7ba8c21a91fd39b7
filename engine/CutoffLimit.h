#pragma once

namespace ostrel
{

/** The highest cutoff any engine filter may be set to at a processing rate:
    0.43 of the rate below 44.1 kHz, otherwise 19 kHz, so that no tangent in a
    filter design ever comes near the Nyquist pole.
*/
inline double maximumCutoffFor (double sampleRate) noexcept
{
    return sampleRate < 44100.0 ? 0.43 * sampleRate : 19000.0;
}

} // namespace ostrel
