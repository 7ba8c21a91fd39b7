#pragma once

#include "engine/AntiAliasingFilter.h"
#include "engine/BbdChip.h"
#include "engine/QuantisationNoise.h"

#include <cstring>

namespace ostrel
{

/** Five identical chips driven by one clock, as one bank of the echo.

    Because the five chips share their clock they share their anti-aliasing
    design and read position too: setClock() computes the clock once, designs
    the filters once per bank and only when the cutoff moved, readOutputs()
    works out the read position once and reads and quantises the chips side
    by side with noise drawn ahead (QuantisationNoise), and the five chips'
    filters and DC blockers run side by side. The straightforward form, where
    every chip computes its own clock and read position, draws its own noise
    and designs and runs its own filters, is kept in the engine tests as the
    reference this bank is proven bit-identical to.

    reserve() allocates; every other call is audio thread only and never allocates.
*/
class BbdChipBank
{
public:
    static constexpr int numChips = AntiAliasingFilter::numChips;
    static_assert (QuantisationNoise::numChips == numChips);

    /** Reserves every chip's buckets for the longest delay at the highest
        processing rate, at most maximumLength samples per chip; allocates.
    */
    void reserve (double maximumRate, double longestDelayMs, int maximumLength);

    /** Prepares every chip and filter for the rate and forgets the filter design. */
    void prepare (double rate) noexcept;

    /** Clocks every chip of the bank at the given frequency in kHz. */
    void setClock (float clockKHz) noexcept;

    /** The first half of a sample: every chip's output (BbdChip::readOutput).
        The chips share clock and glide, so they read at one position, which
        the first chip's glide gives; the others' glides stay where they are.
        Their noise comes from the bank's generators, drawn ahead, and four of
        them are read and quantised side by side.
    */
    std::array<float, numChips> readOutputs() noexcept
    {
        const auto position = chips[0].advanceReadPosition();
        const auto levelNoise = noise.next();

        // The first four chips side by side, the fifth beside them.
        BbdChip::FourChips headNoise;
        std::memcpy (&headNoise, levelNoise.data(), sizeof (headNoise));
        const auto head = BbdChip::readOutputsAt (chips.data(), position, headNoise);

        std::array<float, numChips> outputs;
        std::memcpy (outputs.data(), &head, sizeof (head));
        outputs[4] = chips[4].readOutputAt (position, levelNoise[4]);
        return outputs;
    }

    /** The second half of a sample: band-limits one input per chip and feeds
        it in; every chip's output for this sample must have been read already.
    */
    void writeInputs (std::array<float, numChips> inputs) noexcept
    {
        antiAliasing.process (inputs);

        // The chips' DC blockers, four side by side and the fifth beside
        // them, all with the first chip's coefficients, so every lane gets
        // the same bits as BbdChip::writeInput.
        const auto& dcBlocker = chips[0].getDcBlocker();
        Floats head;
        std::memcpy (&head, inputs.data(), sizeof (head));
        head -= dcBlocker.lowpassWith (head, headDcState);
        std::memcpy (inputs.data(), &head, sizeof (head));
        inputs[4] -= dcBlocker.lowpassWith (inputs[4], tailDcState);

        for (size_t i = 0; i < chips.size(); ++i)
            chips[i].writeDcFreeInput (inputs[i]);
    }

    /** Seeds the chips' quantisation noise: chip i gets seed + i, as its own
        generator would.
    */
    void setRandomSeed (juce::int64 seed) noexcept;

    const BbdChip& chip (int index) const noexcept      { return chips[(size_t) index]; }

private:
    /** Four chips' samples. */
    using Floats = float __attribute__ ((vector_size (4 * sizeof (float))));

    std::array<BbdChip, numChips> chips;
    QuantisationNoise noise;
    Floats headDcState {};
    float tailDcState = 0.0f;
    AntiAliasingFilter antiAliasing;
    float designedCutoff = -1.0f;
    float clock = -1.0f;
};

inline void BbdChipBank::setClock (float clockKHz) noexcept
{
    // Without modulation or a jitter kick the clock stays where it was, and
    // so would every value worked out from it.
    if (clockKHz == clock)
        return;

    clock = clockKHz;

    // The five chips are alike, so the first one's clock serves them all.
    const auto cutoff = chips[0].setDelay (chips[0].getDelayForClock (clockKHz));

    for (size_t i = 1; i < chips.size(); ++i)
        chips[i].copyDelayFrom (chips[0]);

    // The design depends on nothing but the cutoff at a given rate, so an
    // unchanged cutoff needs none.
    if (cutoff != designedCutoff)
    {
        antiAliasing.design (cutoff);
        designedCutoff = cutoff;
    }
}

} // namespace ostrel
