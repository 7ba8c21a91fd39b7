#include "engine/BucketGrower.h"

namespace ostrel
{

BucketGrower::BucketGrower()
    : juce::Thread ("Kavrel bucket grower")
{
    startThread();
}

BucketGrower::~BucketGrower()
{
    stopThread (10000);
}

void BucketGrower::add (BbdEngine& engine)
{
    const juce::ScopedLock scopedLock (lock);
    engines.addIfNotAlreadyThere (&engine);
}

void BucketGrower::remove (BbdEngine& engine)
{
    const juce::ScopedLock scopedLock (lock);
    engines.removeFirstMatchingValue (&engine);
}

void BucketGrower::run()
{
    while (! threadShouldExit())
    {
        {
            const juce::ScopedLock scopedLock (lock);

            for (auto* engine : engines)
                engine->growBuckets();
        }

        wait (intervalMs);
    }
}

} // namespace ostrel
