#include "engine/BucketGrower.h"

#include <algorithm>
#include <chrono>

namespace ostrel
{

BucketGrower::BucketGrower()
    : thread ([this] { run(); })
{
}

BucketGrower::~BucketGrower()
{
    {
        const std::scoped_lock scopedLock (lock);
        stopping = true;
    }

    stopped.notify_one();
    thread.join();
}

void BucketGrower::add (BbdEngine& engine)
{
    const std::scoped_lock scopedLock (lock);

    if (std::find (engines.begin(), engines.end(), &engine) == engines.end())
        engines.push_back (&engine);
}

void BucketGrower::remove (BbdEngine& engine)
{
    const std::scoped_lock scopedLock (lock);
    engines.erase (std::remove (engines.begin(), engines.end(), &engine), engines.end());
}

void BucketGrower::run()
{
    std::unique_lock<std::mutex> scopedLock (lock);

    while (! stopping)
    {
        for (auto* engine : engines)
            engine->growBuckets();

        stopped.wait_for (scopedLock, std::chrono::milliseconds (intervalMs), [this] { return stopping; });
    }
}

} // namespace ostrel
