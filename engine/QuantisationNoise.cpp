#include "engine/QuantisationNoise.h"

#include "engine/InlineRandom.h"

#include <cstring>
#include <limits>

namespace ostrel
{

namespace
{
    using States = std::uint64_t __attribute__ ((vector_size (4 * sizeof (std::uint64_t))));
    using Ints = std::int32_t __attribute__ ((vector_size (8 * sizeof (std::int32_t))));
    using Floats = float __attribute__ ((vector_size (8 * sizeof (float))));

    /** juce::Random's recurrence (InlineRandom's). It works modulo 2^48; here
        it runs modulo 2^64, which keeps the low 48 bits, the only ones a draw
        reads, the same.
    */
    constexpr auto multiplier = InlineRandom::multiplier;
    constexpr auto increment = InlineRandom::increment;

    constexpr std::uint64_t step (std::uint64_t state) noexcept
    {
        return state * multiplier + increment;
    }

    /** The multiplier and increment that move a state eight draws on. */
    struct Jump
    {
        std::uint64_t multiplier = 1, increment = 0;
    };

    constexpr Jump eightDraws() noexcept
    {
        Jump jump;

        for (int i = 0; i < 8; ++i)
            jump = { jump.multiplier * multiplier, jump.increment * multiplier + increment };

        return jump;
    }

    constexpr auto jump = eightDraws();

    /** Four states times a factor, plus an increment, in place. The factor
        is hidden from the optimiser: for a known one it builds the product
        from dozens of shifts and adds, where three 32-bit multiplies do.
        (Vectors are passed by reference here and below: by value, their
        calling convention would differ between the AVX2 and the SSE2 form.)
    */
    [[gnu::always_inline]] inline void multiplyAdd (States& states, std::uint64_t factor, std::uint64_t addend) noexcept
    {
        asm ("" : "+r" (factor));
        states = states * factor + addend;
    }

    /** juce::Random::nextFloat() of four first and four second draws: the 32
        bits above a state's lowest 16 as an unsigned integer, over 2^32, with
        1 replaced by the float below it. The integers are converted as two
        exact 16-bit halves, so the one rounding is the sum's, as in a direct
        conversion. Lane 2i holds the first draw of sample i and lane 2i + 1
        the second.
    */
    [[gnu::always_inline]] inline void unitFloats (const States& first, const States& second, Floats& draws) noexcept
    {
        constexpr std::uint64_t low16 = 0xffffu, high16 = low16 << 32;
        const auto lowHalves = (Ints) (((first >> 16) & low16) | ((second << 16) & high16));
        const auto highHalves = (Ints) (((first >> 32) & low16) | (second & high16));
        const auto value = (__builtin_convertvector (highHalves, Floats) * 65536.0f
                              + __builtin_convertvector (lowHalves, Floats)) * 0x1p-32f;

        constexpr auto belowOne = 1.0f - std::numeric_limits<float>::epsilon();
        constexpr Floats allBelowOne { belowOne, belowOne, belowOne, belowOne, belowOne, belowOne, belowOne, belowOne };
        draws = value == 1.0f ? allBelowOne : value;
    }
}

QuantisationNoise::QuantisationNoise()
    : avx2Enabled (isAvx2Available())
{
    // Seeded randomly, as the chips' own generators are.
    for (auto& seed : seeds)
        seed = (std::uint64_t) InlineRandom().getSeed();
}

bool QuantisationNoise::isAvx2Available() noexcept
{
    return processorHasAvx2();
}

void QuantisationNoise::setSeeds (std::int64_t firstSeed) noexcept
{
    // Unsigned, so that the largest seeds wrap round instead of overflowing;
    // every chip's seed keeps the bits it always had.
    for (size_t c = 0; c < seeds.size(); ++c)
        seeds[c] = (std::uint64_t) firstSeed + (std::uint64_t) c;

    position = blockLength;
}

void QuantisationNoise::refill() noexcept
{
   #if KAVREL_X86
    if (avx2Enabled)
        refillAvx2();
    else
        refillPortable();
   #else
    refillPortable();
   #endif

    position = 0;
}

// The portable and the AVX2 form are this one source; only the instructions
// the compiler may pick differ.
inline void QuantisationNoise::drawBlock() noexcept
{
    // Lane i holds the first draw of sample n + i: the state after
    // 2(n + i) + 1 draws. The chips' sequences are independent, so they are
    // advanced side by side rather than one after another.
    States first[numChips], second[numChips];

    for (size_t c = 0; c < seeds.size(); ++c)
    {
        const auto s1 = step (seeds[c]);
        const auto s3 = step (step (s1));
        const auto s5 = step (step (s3));
        const auto s7 = step (step (s5));
        first[c] = States { s1, s3, s5, s7 };
    }

    for (int n = 0; n < blockLength; n += 4)
    {
        for (size_t c = 0; c < seeds.size(); ++c)
        {
            second[c] = first[c];
            multiplyAdd (second[c], multiplier, increment);

            Floats draws;
            unitFloats (first[c], second[c], draws);
            const auto pairs = draws + __builtin_shufflevector (draws, draws, 1, 0, 3, 2, 5, 4, 7, 6);
            const auto noise = 2.0f * __builtin_shufflevector (pairs, pairs, 0, 2, 4, 6);
            std::memcpy (&block[c][n], &noise, sizeof (noise));
            multiplyAdd (first[c], jump.multiplier, jump.increment);
        }
    }

    for (size_t c = 0; c < seeds.size(); ++c)
        seeds[c] = second[c][3];
}

void QuantisationNoise::refillPortable() noexcept
{
    drawBlock();
}

#if KAVREL_X86
__attribute__ ((target ("avx2"))) void QuantisationNoise::refillAvx2() noexcept
{
    drawBlock();
}
#endif

} // namespace ostrel
