#pragma once

#include "engine/BbdChipBank.h"
#include "engine/BbdNetwork.h"

namespace ostrel::test
{

/** The straightforward form of a chip bank: every chip computes its own
    clock and designs each of its four anti-aliasing filters from scratch, a
    tangent each, on every clock update: 40 designs per sample for the engine.
    BbdChipBank must match it bit for bit.
*/
class ReferenceChipBank : public BbdChipBank
{
public:
    void setClock (float clockKHz) noexcept
    {
        for (int i = 0; i < numChips; ++i)
        {
            auto& c = chip (i);
            const auto cutoff = c.setDelayKeepingFilters (c.getDelayForClock (clockKHz));

            for (int section = 0; section < 4; ++section)
                c.getAntiAliasingFilter (section).design (StateVariableFilter::lowPass, (double) cutoff,
                                                          BbdChip::antiAliasingQ[(size_t) section], 0.0);
        }
    }
};

/** The engine's network running on straightforward chip banks. */
using ReferenceEngine = BbdNetwork<ReferenceChipBank>;

} // namespace ostrel::test
