#pragma once

#include "engine/VectorDispatch.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace ostrel
{

/** The quantisation noise of the five chips of a bank, drawn a block of
    samples ahead: per chip and sample 2 × (r1 + r2) for two consecutive draws
    r1, r2 of the chip's own generator, in units of one quantisation level.
    From the same seed these are exactly the values BbdChip::drawLevelNoise()
    gives with the chip's own InlineRandom (and so juce::Random's numbers).

    A generator of that kind is a linear congruential sequence, so the state
    any number of draws ahead is one multiply-add away: a block is computed
    four samples at a time, one sample per vector lane. The arithmetic is
    integer, and the conversions to float round once, so the AVX2 form (where
    an x86 processor has it) and the portable form (SSE2 on x86, NEON on ARM)
    give the same bits.

    Construction seeds randomly, like the chips' own generators; every other
    call is audio thread only and never allocates.
*/
class QuantisationNoise
{
public:
    static constexpr int numChips = 5;
    static constexpr int blockLength = 64;

    QuantisationNoise();

    /** Seeds the generators, chip i with firstSeed + i, and discards the
        noise drawn ahead.
    */
    void setSeeds (std::int64_t firstSeed) noexcept;

    /** The next sample's noise of every chip. */
    std::array<float, numChips> next() noexcept
    {
        if (position == blockLength)
            refill();

        std::array<float, numChips> noise;

        for (std::size_t c = 0; c < noise.size(); ++c)
            noise[c] = block[c][position];

        ++position;
        return noise;
    }

    /** Whether this processor can draw the noise with AVX2 (only x86 ones can). */
    static bool isAvx2Available() noexcept;

    /** Chooses AVX2 (only where available) or the portable form, so that the
        tests can check both give the same bits; AVX2 is the default where the
        processor has it.
    */
    void setAvx2Enabled (bool shouldUseAvx2) noexcept     { avx2Enabled = shouldUseAvx2 && isAvx2Available(); }

private:
    void refill() noexcept;
    void refillPortable() noexcept;
   #if KAVREL_X86
    void refillAvx2() noexcept;
   #endif
    [[gnu::always_inline]] void drawBlock() noexcept;

    std::array<std::uint64_t, numChips> seeds {};
    alignas (32) float block[numChips][blockLength] {};
    int position = blockLength;
    bool avx2Enabled = false;
};

} // namespace ostrel
