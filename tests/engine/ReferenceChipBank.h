#pragma once

#include "engine/BbdChipBank.h"
#include "engine/BbdNetwork.h"

namespace ostrel::test
{

/** The straightforward form of a chip bank: every chip computes its own
    clock and designs its own four anti-aliasing filters on every clock update,
    40 designs per sample for the engine. BbdChipBank must match it bit for bit.
*/
class ReferenceChipBank : public BbdChipBank
{
public:
    void setClock (float clockKHz) noexcept
    {
        for (int i = 0; i < numChips; ++i)
            chip (i).setDelay (chip (i).getDelayForClock (clockKHz));
    }
};

/** The engine's network running on straightforward chip banks. */
using ReferenceEngine = BbdNetwork<ReferenceChipBank>;

} // namespace ostrel::test
