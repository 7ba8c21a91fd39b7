#include "engine/BbdChipBank.h"

#include <limits>
#include <memory>
#include <new>

namespace ostrel
{

namespace
{
    // Grown buckets hold half as much again as the delay asked for, so that a
    // knob turned further on does not grow them again at once.
    constexpr float growthHeadroom = 1.5f;

    /** Copies count buckets of one ring into another, each from its own
        position on and wrapping at its own length.
    */
    void copyRing (const float* from, int fromLength, int fromIndex, float* to, int toLength, int toIndex, int count) noexcept
    {
        while (count > 0)
        {
            const auto run = std::min ({ count, fromLength - fromIndex, toLength - toIndex });
            std::memcpy (to + toIndex, from + fromIndex, (size_t) run * sizeof (float));
            count -= run;
            fromIndex = fromIndex + run == fromLength ? 0 : fromIndex + run;
            toIndex = toIndex + run == toLength ? 0 : toIndex + run;
        }
    }
}

BbdChipBank::~BbdChipBank()
{
    delete offered.load();
    delete retired.load();
}

int BbdChipBank::neededLength (float delayMs) const noexcept
{
    // Sized at the highest rate the bank runs at, so that HQ coming on needs
    // no growth.
    const auto rate = std::max (reservedRate, preparedRate.load (std::memory_order_relaxed));
    return std::min (lengthLimit, BbdChip::lengthForDelay ((double) delayMs, rate));
}

int BbdChipBank::targetLength (float delayMs) const noexcept
{
    return neededLength (growthHeadroom * delayMs);
}

void BbdChipBank::reserve (double maximumRate, double longestDelayMs, int maximumLength)
{
    const juce::ScopedLock lock (growthLock);

    // The audio thread is not running, so storage on its way in or out can go.
    delete offered.exchange (nullptr);
    delete retired.exchange (nullptr);
    incoming = nullptr;

    refusedLength = 0;
    reservedRate = maximumRate;
    longestReservedDelayMs = longestDelayMs;
    lengthLimit = std::min (maximumLength, BbdChip::lengthForDelay (longestDelayMs, maximumRate));

    // Hosts call prepareToPlay again with nothing changed; buckets that hold
    // what is asked for stay then, with what they hold.
    const auto wanted = wantedDelayMs.load (std::memory_order_relaxed);
    const auto current = chips[0].getReservedLength();
    const auto fits = current >= neededLength (wanted) && current <= lengthLimit;
    const auto length = fits ? current : targetLength (wanted);

    for (auto& c : chips)
        c.reserve (maximumRate, longestDelayMs, length);

    publishedLength.store (chips[0].getReservedLength(), std::memory_order_release);
    publishLimits();

    // New storage prepares the chips again, which forgets their delay, so
    // the next clock must be worked out even if it is the last one.
    clock = -1.0f;
}

void BbdChipBank::prepare (double rate) noexcept
{
    // A prepare empties the buckets, so grown storage on offer is taken at
    // once, with no history to copy.
    if (incoming == nullptr)
        incoming = offered.load (std::memory_order_acquire);

    if (incoming != nullptr)
    {
        historyCopied = 0;
        switchToIncoming();
    }

    for (auto& c : chips)
        c.prepare (rate);

    antiAliasing.prepare (rate);
    headDcState = Floats {};
    tailDcState = 0.0f;
    clock = -1.0f;
    preparedRate.store (rate, std::memory_order_relaxed);
    publishLimits();
}

void BbdChipBank::publishLimits() noexcept
{
    const auto rate = preparedRate.load (std::memory_order_relaxed);
    const auto length = std::min (lengthLimit, BbdChip::lengthForDelay (longestReservedDelayMs, rate));
    reachableDelayMs.store ((float) ((std::max (length, 4) - 3) * 1000.0 / rate), std::memory_order_relaxed);
}

bool BbdChipBank::growBuckets()
{
    const juce::ScopedLock lock (growthLock);

    // The audio thread hands storage back before it clears the offer, so
    // once the offer is clear, what it left is here to be freed.
    if (offered.load (std::memory_order_acquire) != nullptr)
        return false;

    delete retired.exchange (nullptr, std::memory_order_acquire);

    const auto wanted = wantedDelayMs.load (std::memory_order_relaxed);
    const auto current = publishedLength.load (std::memory_order_acquire);

    if (current >= neededLength (wanted))
        return false;

    // Memory the system refused once is not asked for again every few
    // milliseconds; a prepare, or settings that need less, try anew.
    const auto length = targetLength (wanted);

    if (refusedLength > 0 && length >= refusedLength)
        return false;

    // Zeroing writes every page, so none is met for the first time on the
    // audio thread. Where the system has not that much memory, the chips
    // hold the longest delay they have, as they do at the buckets' limit.
    std::unique_ptr<Storage> storage;

    try
    {
        storage = std::make_unique<Storage>();

        for (auto& buckets : storage->buckets)
            buckets = std::vector<float> ((size_t) length + 1);
    }
    catch (const std::bad_alloc&)
    {
        refusedLength = length;
        return false;
    }

    refusedLength = 0;
    offered.store (storage.release(), std::memory_order_release);
    return true;
}

bool BbdChipBank::isOutgrown() const noexcept
{
    return publishedLength.load (std::memory_order_acquire) < neededLength (wantedDelayMs.load (std::memory_order_relaxed));
}

void BbdChipBank::growNow()
{
    // A copy under way finishes first. Should the settings still ask for
    // more, storage is built here and taken at once; the growing thread may
    // have offered storage for an older request meanwhile, which is taken
    // too before the next look. Each round ends on grown buckets or returns,
    // and the growing thread's offers follow the latest request within a
    // round, so three rounds always end on buckets that hold it.
    for (int round = 0; round < 3; ++round)
    {
        if (incoming == nullptr && offered.load (std::memory_order_acquire) == nullptr)
        {
            if (! isOutgrown())
                return;

            growBuckets();

            // Nothing to take: the memory was refused, and the chips hold
            // what they have.
            if (offered.load (std::memory_order_acquire) == nullptr)
                return;
        }

        copyHistory (std::numeric_limits<int>::max());
    }
}

void BbdChipBank::copyHistory (int maximumCount) noexcept
{
    const auto& first = chips[0];
    const auto ringLength = first.getBufferLength();

    if (incoming == nullptr)
    {
        incoming = offered.load (std::memory_order_acquire);
        incomingRingLength = first.ringLengthFor ((int) incoming->buckets[0].size() - 1);
        historyToCopy = std::min (first.getWrittenSincePrepare(), ringLength);
        copyFrom = first.getWriteIndex() - historyToCopy;
        copyFrom += copyFrom < 0 ? ringLength : 0;
        historyCopied = 0;
    }
    else
    {
        historyToCopy += writtenSinceGrowthStep;
    }

    writtenSinceGrowthStep = 0;

    // Should the copy ever fall a whole ring behind, the buckets overwritten
    // meanwhile are gone: the copy goes on from the oldest one left.
    if (historyToCopy > ringLength)
    {
        copyFrom = (int) (((long long) copyFrom + historyToCopy - ringLength) % ringLength);
        historyToCopy = ringLength;
    }

    const auto count = std::min (historyToCopy, maximumCount);

    for (size_t i = 0; i < chips.size(); ++i)
        copyRing (chips[i].getBuckets(), ringLength, copyFrom, incoming->buckets[i].data(),
                  incomingRingLength, historyCopied % incomingRingLength, count);

    copyFrom = (copyFrom + count) % ringLength;
    historyToCopy -= count;
    historyCopied += count;

    if (historyToCopy == 0)
        switchToIncoming();
}

void BbdChipBank::switchToIncoming() noexcept
{
    for (size_t i = 0; i < chips.size(); ++i)
        chips[i].adoptBuckets (incoming->buckets[i], historyCopied);

    publishedLength.store (chips[0].getReservedLength(), std::memory_order_release);

    // The grower frees storage only once the offer is clear, and clears
    // nothing itself, so the slot is empty here.
    jassert (retired.load (std::memory_order_relaxed) == nullptr);
    retired.store (incoming, std::memory_order_relaxed);
    offered.store (nullptr, std::memory_order_release);
    incoming = nullptr;

    // The chips were held at the longest delay the old buckets gave; the
    // next clock is worked out again, now against the grown ones.
    clock = -1.0f;
}

void BbdChipBank::setRandomSeed (juce::int64 seed) noexcept
{
    noise.setSeeds (seed);
}

} // namespace ostrel
