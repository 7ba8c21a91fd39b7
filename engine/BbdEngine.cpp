#include "engine/BbdEngine.h"
#include "engine/VectorDispatch.h"

namespace ostrel
{

bool BbdEngine::isAvx2Available() noexcept
{
    return processorHasAvx2();
}

void BbdEngine::process (float* left, float* right, int numSamples) noexcept
{
    if (nonRealtime)
        network.growNow();

   #if KAVREL_X86
    if (avx2Enabled)
    {
        processAvx2 (left, right, numSamples);
        return;
    }
   #endif

    network.process (left, right, numSamples);
}

// The same source as the portable form, with the network's per-sample code
// inlined here and so compiled with AVX2's wider registers and three-operand
// instructions. The engine is built without contraction into fused
// multiply-adds, so no rounding differs from the portable form's.
#if KAVREL_X86
__attribute__ ((target ("avx2"))) void BbdEngine::processAvx2 (float* left, float* right, int numSamples) noexcept
{
    network.process (left, right, numSamples);
}
#endif

} // namespace ostrel
