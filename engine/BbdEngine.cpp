#include "engine/BbdEngine.h"

namespace ostrel
{

// The network is a template over its chip banks so that the engine tests can
// run the same network with the straightforward bank; the product's
// instantiation is compiled once, here.
template class BbdNetwork<BbdChipBank>;

} // namespace ostrel
