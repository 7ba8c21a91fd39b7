#pragma once

#include "engine/BbdChip.h"

namespace ostrel
{

/** Five identical chips driven by one clock, as one bank of the echo.

    Because the five chips share their clock they share their anti-aliasing
    design too: setClock() designs the filters once per bank and only when the
    cutoff moved, instead of once per chip and sample. The straightforward form,
    where every chip designs its own filters, is kept in the engine tests as the
    reference this bank is proven bit-identical to.

    reserve() allocates; every other call is audio thread only and never allocates.
*/
class BbdChipBank
{
public:
    static constexpr int numChips = 5;

    /** Reserves every chip's buffer for the highest processing rate; allocates. */
    void reserve (double maximumRate);

    /** Prepares every chip for the rate and forgets the shared filter design. */
    void prepare (double rate) noexcept;

    /** Clocks every chip of the bank at the given frequency in kHz. */
    void setClock (float clockKHz) noexcept;

    /** Feeds one sample into each chip, chip 0 first; the chips' outputs for
        this sample must have been read already.
    */
    void writeInputs (float in0, float in1, float in2, float in3, float in4) noexcept
    {
        chips[0].writeInput (in0);
        chips[1].writeInput (in1);
        chips[2].writeInput (in2);
        chips[3].writeInput (in3);
        chips[4].writeInput (in4);
    }

    /** Seeds the chips' quantisation noise: chip i gets seed + i. */
    void setRandomSeed (juce::int64 seed) noexcept;

    BbdChip& chip (int index) noexcept                  { return chips[(size_t) index]; }
    const BbdChip& chip (int index) const noexcept      { return chips[(size_t) index]; }

private:
    std::array<BbdChip, numChips> chips;
    float designedCutoff = -1.0f;
};

} // namespace ostrel
