#pragma once

#include "engine/AntiAliasingFilter.h"
#include "engine/BbdChip.h"
#include "engine/BbdNetwork.h"
#include "engine/StateVariableFilter.h"

namespace ostrel::test
{

/** The straightforward form of a chip bank: every chip computes its own clock
    and designs each of its own four anti-aliasing StateVariableFilters from
    scratch, a tangent each, on every clock update (40 designs per sample for
    the engine), and runs them one chip after another; every chip advances its own delay
    glide and reads its own buckets. BbdChipBank must match
    it bit for bit.
*/
class ReferenceChipBank
{
public:
    static constexpr int numChips = AntiAliasingFilter::numChips;

    void reserve (double maximumRate, double longestDelayMs, int maximumLength)
    {
        for (auto& c : chips)
            c.reserve (maximumRate, longestDelayMs, maximumLength);
    }

    /** The straightforward form reserves the longest delay at once, so it
        never grows.
    */
    void requestDelay (float) noexcept {}
    void continueGrowth (int) noexcept {}

    void prepare (double rate) noexcept
    {
        for (auto& c : chips)
            c.prepare (rate);

        for (auto& chipFilters : filters)
        {
            for (auto& f : chipFilters)
            {
                f.setSampleRate (rate);
                f.reset();
            }
        }
    }

    /** Every chip reads at a position of its own. */
    using ReadPosition = std::array<BbdChip::ReadPosition, numChips>;

    /** Designs every chip's filters at once; the cutoff returned is ignored
        by writeInputs(), so this bank runs only a sample at a time.
    */
    float setClock (float clockKHz) noexcept
    {
        float cutoff = 0.0f;

        for (size_t c = 0; c < chips.size(); ++c)
        {
            cutoff = chips[c].setDelay (chips[c].getDelayForClock (clockKHz));

            for (size_t s = 0; s < filters[c].size(); ++s)
                filters[c][s].design (StateVariableFilter::lowPass, (double) cutoff, AntiAliasingFilter::sectionQ[s], 0.0);
        }

        return cutoff;
    }

    ReadPosition advanceReadPosition (int samplesAhead) noexcept
    {
        ReadPosition positions;

        for (size_t c = 0; c < chips.size(); ++c)
            positions[c] = chips[c].advanceReadPositionAhead (samplesAhead);

        return positions;
    }

    bool readsPendingBucket (const ReadPosition& positions, int samplesAhead) const noexcept
    {
        for (size_t c = 0; c < chips.size(); ++c)
            if (chips[c].readsPendingBucket (positions[c], samplesAhead))
                return true;

        return false;
    }

    std::array<float, numChips> readOutputs (const ReadPosition& positions) noexcept
    {
        std::array<float, numChips> outputs;

        for (size_t c = 0; c < chips.size(); ++c)
            outputs[c] = chips[c].readOutputAt (positions[c], chips[c].drawLevelNoise());

        return outputs;
    }

    void writeInputs (std::array<float, numChips>* inputs, const float*, int numSamples) noexcept
    {
        for (int n = 0; n < numSamples; ++n)
        {
            for (size_t c = 0; c < chips.size(); ++c)
            {
                auto v = inputs[n][c];

                for (auto& f : filters[c])
                    v = f.process (v);

                chips[c].writeInput (v);
            }
        }
    }

    void setRandomSeed (juce::int64 seed) noexcept
    {
        for (size_t c = 0; c < chips.size(); ++c)
            chips[c].setRandomSeed (seed + (juce::int64) c);
    }

    const BbdChip& chip (int index) const noexcept         { return chips[(size_t) index]; }

private:
    std::array<BbdChip, numChips> chips;
    std::array<std::array<StateVariableFilter, AntiAliasingFilter::numSections>, numChips> filters;
};

/** The engine's network running on straightforward chip banks, a sample at a
    time: every stage of a sample runs before the next sample starts.
*/
using ReferenceEngine = BbdNetwork<ReferenceChipBank, 1>;

} // namespace ostrel::test
