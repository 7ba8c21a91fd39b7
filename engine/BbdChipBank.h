#pragma once

#include "engine/AntiAliasingFilter.h"
#include "engine/BbdChip.h"
#include "engine/QuantisationNoise.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstring>

namespace ostrel
{

/** Five identical chips driven by one clock, as one bank of the echo.

    Because the five chips share their clock they share their anti-aliasing
    design and read position too: setClock() computes the clock once, the
    filters are designed once per bank and only where the cutoff moved, the
    read position is worked out once and the chips are read and quantised
    side by side with noise drawn ahead (QuantisationNoise), and the five
    chips' filters and DC blockers run side by side. The straightforward
    form, where every chip computes its own clock and read position, draws
    its own noise and designs and runs its own filters, is kept in the engine
    tests as the reference this bank is proven bit-identical to.

    The buckets hold what the current settings reach, not the longest delay
    any setting could ask for, and grow while audio runs: the audio thread
    asks for a delay (requestDelay()), a thread that may allocate builds the
    grown storage (growBuckets(), see BucketGrower) and hands it over through
    an atomic pointer, and the audio thread copies the echo history into it a
    stretch per block (continueGrowth()) before it switches; the storage it
    leaves goes back the same way to be freed. Until the switch the chips hold
    the longest delay they have.

    A host that does not process in real time gets no hold: growNow() grows
    the buckets within the block that needs them.

    reserve() and growBuckets() allocate and exclude each other; growNow()
    allocates too and belongs to a processing thread that is not real time;
    every other call is audio thread only and never allocates, locks or
    waits.
*/
class BbdChipBank
{
public:
    static constexpr int numChips = AntiAliasingFilter::numChips;
    static_assert (QuantisationNoise::numChips == numChips);

    /** Where the bank's chips read in one sample: they read side by side. */
    using ReadPosition = BbdChip::ReadPosition;

    BbdChipBank() = default;
    ~BbdChipBank();

    /** Sets the limits the buckets may grow to (the longest delay at the
        highest processing rate, at most maximumLength samples per chip) and
        sizes every chip's buckets for the delay last asked for, within them.
        Buckets that already hold that delay stay, with what they hold;
        storage on its way in is dropped. Allocates; message thread or
        prepareToPlay, never while the audio thread processes.
    */
    void reserve (double maximumRate, double longestDelayMs, int maximumLength);

    /** Audio thread: the longest delay in ms the current settings can ask of
        a chip. Buckets too short for it are grown by growBuckets().
    */
    void requestDelay (float delayMs) noexcept
    {
        wantedDelayMs.store (delayMs, std::memory_order_relaxed);
    }

    /** Called on a thread that may allocate (BucketGrower), never the audio
        thread: frees storage the audio thread has left, and builds and
        offers grown storage when the delay asked for needs it, already
        zeroed so that the audio thread meets no fresh page. Returns whether
        it offered storage.
    */
    bool growBuckets();

    /** Audio thread, before each block of numSamples: takes grown storage on
        offer and copies the chips' history into it, oldest first and ahead
        of the block's writes, a stretch in proportion to the block; once the
        copy has caught up, the chips switch to it and the old storage is
        handed back.
    */
    void continueGrowth (int numSamples) noexcept
    {
        if (incoming != nullptr || offered.load (std::memory_order_acquire) != nullptr)
            copyHistory (historyBlocksPerBlock * numSamples);
    }

    /** For a host that does not process in real time (an export, a render):
        grows the buckets the delay asked for needs at once, on the calling
        thread, copying the whole history, so the chips are never held short.
        Allocates and may wait for the growing thread; the processing thread
        only, before a block, and only while the host says it is not
        processing in real time.
    */
    void growNow();

    /** The buckets each chip holds now; any thread. */
    int getReservedLength() const noexcept          { return publishedLength.load (std::memory_order_relaxed); }

    /** The longest delay in ms the buckets can grow to hold at the prepared
        rate; any thread.
    */
    float getReachableDelayMs() const noexcept      { return reachableDelayMs.load (std::memory_order_relaxed); }

    /** Prepares every chip and filter for the rate and forgets the filter design. */
    void prepare (double rate) noexcept;

    /** Clocks every chip of the bank at the given frequency in kHz, and returns
        the anti-aliasing cutoff in Hz the clock asks for, which writeInputs()
        takes: the reads of a run of samples come before its writes, so the
        filters are designed when the samples they filter are written.
    */
    float setClock (float clockKHz) noexcept;

    /** Advances the bank's delay glide one sample and returns where its chips
        read that sample, which lies the given number of samples after the
        last one written. The chips share clock and glide, so they read at
        one position, which the first chip's glide gives; the others' glides
        stay where they are.
    */
    ReadPosition advanceReadPosition (int samplesAhead) noexcept
    {
        return chips[0].advanceReadPositionAhead (samplesAhead);
    }

    /** Whether a read position of a sample the given number of samples ahead
        reads a bucket that the samples before it write: such a sample must
        wait for their writes.
    */
    bool readsPendingBucket (ReadPosition position, int samplesAhead) const noexcept
    {
        return chips[0].readsPendingBucket (position, samplesAhead);
    }

    /** The first half of a sample: every chip's output (BbdChip::readOutput)
        at the sample's read position. The noise comes from the bank's
        generators, drawn ahead, and four chips are read and quantised side by
        side. Samples are read in order, and none before the writes of the
        samples whose buckets it reads.
    */
    std::array<float, numChips> readOutputs (ReadPosition position) noexcept
    {
        const auto levelNoise = noise.next();

        // The first four chips side by side, the fifth beside them.
        BbdChip::FourChips headNoise;
        std::memcpy (&headNoise, levelNoise.data(), sizeof (headNoise));
        const auto head = BbdChip::readOutputsAt (chips.data(), position, headNoise);

        std::array<float, numChips> outputs;
        std::memcpy (outputs.data(), &head, sizeof (head));
        outputs[4] = chips[4].readOutputAt (position, levelNoise[4]);
        return outputs;
    }

    /** The second half of a run of samples: band-limits one input per chip
        and sample, in place, with the anti-aliasing cutoff each sample's clock
        asked for (setClock()), and feeds them in. Every sample's read must be
        done already.
    */
    void writeInputs (std::array<float, numChips>* inputs, const float* cutoffs, int numSamples) noexcept
    {
        antiAliasing.process (inputs, cutoffs, numSamples);

        // The chips' DC blockers, four side by side and the fifth beside
        // them, all with the first chip's coefficients, so every lane gets
        // the same bits as BbdChip::writeInput.
        const auto& dcBlocker = chips[0].getDcBlocker();

        // Only a copy under way needs to know how far the writes got.
        if (incoming != nullptr)
            writtenSinceGrowthStep += numSamples;

        for (int n = 0; n < numSamples; ++n)
        {
            auto& sample = inputs[n];
            Floats head;
            std::memcpy (&head, sample.data(), sizeof (head));
            head -= dcBlocker.lowpassWith (head, headDcState);
            std::memcpy (sample.data(), &head, sizeof (head));
            sample[4] -= dcBlocker.lowpassWith (sample[4], tailDcState);

            for (size_t i = 0; i < chips.size(); ++i)
                chips[i].writeDcFreeInput (sample[i]);
        }
    }

    /** Seeds the chips' quantisation noise: chip i gets seed + i, as its own
        generator would.
    */
    void setRandomSeed (juce::int64 seed) noexcept;

    const BbdChip& chip (int index) const noexcept      { return chips[(size_t) index]; }

private:
    /** Four chips' samples. */
    using Floats = float __attribute__ ((vector_size (4 * sizeof (float))));

    /** Storage for the five chips, on its way in or, once swapped, out. */
    struct Storage
    {
        std::array<std::vector<float>, numChips> buckets;
    };

    /** How much history a block copies, in blocks: the copy gains on the
        writes by all but one of them, so a grow catches up within a
        thirty-first of the history's length in audio time, and a block's
        share of the copy stays in proportion to its own work however short
        the host's blocks are.
    */
    static constexpr int historyBlocksPerBlock = 32;

    int neededLength (float delayMs) const noexcept;
    int targetLength (float delayMs) const noexcept;
    bool isOutgrown() const noexcept;
    void copyHistory (int maximumCount) noexcept;
    void switchToIncoming() noexcept;
    void publishLimits() noexcept;

    std::array<BbdChip, numChips> chips;
    QuantisationNoise noise;
    Floats headDcState {};
    float tailDcState = 0.0f;
    AntiAliasingFilter antiAliasing;
    float clock = -1.0f;
    float clockCutoff = 1.0f;

    // Shared with the growing thread: what the audio thread asks for and the
    // rate it runs at, the storage on offer (set by the grower, cleared by
    // the audio thread when it switches) and the storage left behind (set by
    // the audio thread before it clears the offer, freed by the grower).
    std::atomic<float> wantedDelayMs { 0.0f };
    std::atomic<double> preparedRate { 44100.0 };
    std::atomic<float> reachableDelayMs { 0.0f };
    std::atomic<Storage*> offered { nullptr };
    std::atomic<Storage*> retired { nullptr };
    std::atomic<int> publishedLength { 0 };

    // Written by reserve() and growBuckets() under the lock; the processing
    // thread reads the limits too, since reserve() never runs while it
    // processes.
    juce::CriticalSection growthLock;
    double reservedRate = 44100.0;
    double longestReservedDelayMs = 0.0;
    int lengthLimit = 0;
    int refusedLength = 0;

    // The audio thread's copy into the storage on offer.
    Storage* incoming = nullptr;
    int incomingRingLength = 0;
    int copyFrom = 0;
    int historyToCopy = 0;
    int historyCopied = 0;

    // Samples written since the last step of a copy under way; zero while
    // none runs, so it never counts up through hours of play.
    int writtenSinceGrowthStep = 0;

    JUCE_DECLARE_NON_COPYABLE (BbdChipBank)
};

inline float BbdChipBank::setClock (float clockKHz) noexcept
{
    // Without modulation or a jitter kick the clock stays where it was, and
    // so would every value worked out from it.
    if (clockKHz == clock)
        return clockCutoff;

    clock = clockKHz;

    // The five chips are alike, so the first one's clock serves them all.
    clockCutoff = chips[0].setDelay (chips[0].getDelayForClock (clockKHz));

    for (size_t i = 1; i < chips.size(); ++i)
        chips[i].copyDelayFrom (chips[0]);

    return clockCutoff;
}

} // namespace ostrel
