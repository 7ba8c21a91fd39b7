/*
 * A background thread, started by the first add(), calls growBuckets() on each listed engine every
 * intervalMs milliseconds. One mutex guards the list, the thread and the stop flag. The thread
 * holds that mutex through each pass, so remove() returns only between passes.
 */
#include "engine/BucketGrower.h"

#include <algorithm>
#include <chrono>
#include <system_error>

namespace ostrel
{

BucketGrower::~BucketGrower()
{
    {
        // The flag is set under the lock so that run() cannot test it and then miss this wake-up.
        const std::scoped_lock scopedLock (lock);
        stopping = true;
    }

    stopped.notify_one();

    if (thread.joinable())
        thread.join();
}

void BucketGrower::add (BbdEngine& engine)
{
    const std::scoped_lock scopedLock (lock);

    // Duplicates are skipped, so a single remove() takes an engine off the list.
    if (std::find (engines.begin(), engines.end(), &engine) == engines.end())
        engines.push_back (&engine);

    startIfNeeded();
}

void BucketGrower::remove (BbdEngine& engine)
{
    const std::scoped_lock scopedLock (lock);
    engines.erase (std::remove (engines.begin(), engines.end(), &engine), engines.end());
}

bool BucketGrower::isRunning() const
{
    const std::scoped_lock scopedLock (lock);
    return thread.joinable();
}

int BucketGrower::getNumEngines() const
{
    const std::scoped_lock scopedLock (lock);
    return (int) engines.size();
}

void BucketGrower::startIfNeeded()
{
    if (thread.joinable())
        return;

    // A host short of threads or memory must not be ended by a plug-in that
    // merely wanted to grow its echoes: the chips hold what they have.
    try
    {
        // If the thread cannot be created, it stays unjoinable, so the next add() tries again.
        thread = std::thread ([this] { run(); });
    }
    catch (const std::system_error&)
    {
    }
}

void BucketGrower::run()
{
    std::unique_lock<std::mutex> scopedLock (lock);

    while (! stopping)
    {
        for (auto* engine : engines)
            engine->growBuckets();

        // The wait releases the lock, which is the only time add() and remove() can get in. The
        // predicate also catches a stop raised before the wait began.
        stopped.wait_for (scopedLock, std::chrono::milliseconds (intervalMs), [this] { return stopping; });
    }
}

//==============================================================================
BucketGrower::Registration::Registration (BucketGrower& growerToUse, BbdEngine& engineToGrow)
    : grower (growerToUse), engine (engineToGrow)
{
    grower.add (engine);
}

BucketGrower::Registration::~Registration()
{
    grower.remove (engine);
}

} // namespace ostrel
