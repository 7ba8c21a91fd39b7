#pragma once

#include "engine/BbdEngine.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace ostrel
{

/** The thread that grows the engines' buckets while they play: every few
    milliseconds it asks each engine it serves to grow what its settings
    have outgrown and to free what its audio thread has left behind (see
    BbdEngine::growBuckets()), so that no audio thread ever allocates or
    frees. One serves every instance in a process; hold it through a
    juce::SharedResourcePointer, which creates it with the first holder and
    destroys it with the last.

    A plain standard thread, with the system's default scheduling: it must
    run wherever the engine does, and it needs no priority of its own. It
    starts with the first engine added. Should the system refuse a thread,
    nothing fails: the engines' chips hold the longest delay their buckets
    give, and the next engine added tries again.

    add() and remove() may be called on any thread but an audio thread.
*/
class BucketGrower
{
public:
    /** How often the thread looks at its engines: a grow is on offer within
        this time of the setting that needs it, plus the time the storage
        takes to build.
    */
    static constexpr int intervalMs = 5;

    BucketGrower() = default;
    ~BucketGrower();

    /** Grows this engine's buckets from now on. */
    void add (BbdEngine& engine);

    /** Stops growing this engine's buckets; returns once the thread is no
        longer touching it, so the engine may then be destroyed.
    */
    void remove (BbdEngine& engine);

    /** Whether the growing thread runs; any thread. */
    bool isRunning() const;

    /** How many engines it grows now; any thread. */
    int getNumEngines() const;

    /** Keeps an engine on a grower's list for as long as it lives. Declared
        as a member after the engine it serves, it also takes the engine off
        when its owner's construction fails half-way, which a call in the
        owner's destructor would miss.
    */
    class Registration
    {
    public:
        Registration (BucketGrower& grower, BbdEngine& engine);
        ~Registration();

    private:
        BucketGrower& grower;
        BbdEngine& engine;

        Registration (const Registration&) = delete;
        Registration& operator= (const Registration&) = delete;
    };

private:
    void startIfNeeded();
    void run();

    mutable std::mutex lock;
    std::condition_variable stopped;
    bool stopping = false;
    std::vector<BbdEngine*> engines;
    std::thread thread;

    BucketGrower (const BucketGrower&) = delete;
    BucketGrower& operator= (const BucketGrower&) = delete;
};

} // namespace ostrel
