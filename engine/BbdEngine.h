#pragma once

#include "engine/BbdChipBank.h"
#include "engine/BbdNetwork.h"

namespace ostrel
{

/** The per-sample wet network: modulation, the ten bucket-brigade chips in two
    banks, the compander, Echo and Reverb routing, tone, ducking and the return
    and direct levels.

    The chips' buckets hold what the current settings reach. reserve() sizes
    them for the settings last given (message thread or prepareToPlay); while
    audio runs, growBuckets() grows them on a thread that may allocate (see
    BucketGrower) and process() takes the grown storage over. prepare() may be
    called on the audio thread (HQ toggles re-prepare at the doubled rate) and
    never allocates. updateFromParameters() and process() are audio thread
    only. The published display values may be read from any thread.
*/
class BbdEngine
{
public:
    /** The longest window the network runs in passes: long enough for the
        processor to overlap the samples of a pass, short enough for a
        window's hand-over to stay in the first-level cache.
    */
    static constexpr int windowLength = 32;

    BbdEngine() = default;

    /** Sizes the chips' storage for what the settings last given reach at the
        highest processing rate the engine will be prepared at, and sets how
        far it may grow; storage that holds that already stays, with its
        echoes. Allocates, so message thread or prepareToPlay only, never
        while process() runs. A later prepare() above this rate holds the
        longest delays at what the buckets can give.
    */
    void reserve (double maximumProcessingRate)        { network.reserve (maximumProcessingRate); }

    /** Grows the chips' storage where the settings ask for more than it
        holds, and frees storage process() has left behind. Allocates: any
        thread but the audio thread, one at a time (BucketGrower). Returns
        whether grown storage was offered.
    */
    bool growBuckets()                                 { return network.growBuckets(); }

    /** Tells the engine whether its host processes in real time. When it
        does not (a DAW's export, a render), each block first grows the
        buckets its settings need, on the processing thread, so the chips are
        never held short and the result never depends on when the growing
        thread gets its turn. Audio thread only.
    */
    void setNonRealtime (bool isNonRealtime) noexcept  { nonRealtime = isNonRealtime; }

    /** The buckets each chip of the left or right bank holds now; any thread. */
    int getReservedBuckets (bool rightBank) const noexcept    { return network.getReservedLength (rightBank); }

    /** Prepares every component for the processing rate and clears all state:
        delay contents, filters, envelopes and the LFO phase start from zero.
        The LFO rate and the tone return to their start-up settings, so call
        updateFromParameters() after every prepare.
    */
    void prepare (double processingRate) noexcept      { network.prepare (processingRate); }

    /** Maps the network's parameters (every one except the input and output
        gains, power and mix, which the block frame handles) to engine state.
    */
    void updateFromParameters (const EngineParameters& parameters) noexcept    { network.updateFromParameters (parameters); }

    /** Runs the network in place over a stereo pair of channels, with
        denormals flushed for the duration of the call. Non-finite input
        samples are taken as silence. Never allocates unless the host said
        it does not process in real time (setNonRealtime()).
    */
    void process (float* left, float* right, int numSamples) noexcept;

    /** Whether this processor can run the network with AVX2. */
    static bool isAvx2Available() noexcept;

    /** Chooses the AVX2 form of the network (only where available) or the
        portable SSE2 one, so that the tests can check that both give the
        same bits; AVX2 is the default where the processor has it. Neither
        form fuses a multiply with an add, so every operation rounds as the
        portable form's does. Audio thread only.
    */
    void setAvx2Enabled (bool shouldUseAvx2) noexcept   { avx2Enabled = shouldUseAvx2 && isAvx2Available(); }

    /** Seeds the clock jitter, the LFO and the chips' quantisation noise, so
        that tests can reproduce a run exactly.
    */
    void setRandomSeed (std::int64_t seed) noexcept    { network.setRandomSeed (seed); }

    //==============================================================================
    /** Envelope of the wet output, linear and signed, for the editor's meter. */
    float getWetLevel() const noexcept                 { return network.getWetLevel(); }

    /** Current time in milliseconds after which the echo first comes back,
        as the Delay readout shows it.
    */
    float getDelayReadoutMs() const noexcept           { return network.getDelayReadoutMs(); }

    /** The longest delay in ms one chip can hold at the prepared rate, once
        its buckets have grown; longer chip delays are held there.
    */
    float getMaximumChipDelayMs() const noexcept       { return network.getMaximumChipDelayMs(); }

    /** The stage count of every chip. */
    int getChipStages() const noexcept                 { return network.getChipStages(); }

    int getTimeSwitchPosition() const noexcept         { return network.getTimeSwitchPosition(); }
    bool isSynced() const noexcept                     { return network.isSynced(); }
    int getDelayDivisionIndex() const noexcept         { return network.getDelayDivisionIndex(); }
    int getRateDivisionIndex() const noexcept          { return network.getRateDivisionIndex(); }

    /** Audio thread only (for tests): the current delay in ms of chip 0..4 of
        the left or right bank.
    */
    float getChipDelayMs (bool rightBank, int chipIndex) const noexcept       { return network.getChipDelayMs (rightBank, chipIndex); }

    /** Audio thread only (for tests): the LFO frequency in Hz. */
    float getLfoFrequencyHz() const noexcept           { return network.getLfoFrequencyHz(); }

private:
    void processAvx2 (float* left, float* right, int numSamples) noexcept;

    BbdNetwork<BbdChipBank, windowLength> network;
    bool avx2Enabled = isAvx2Available();
    bool nonRealtime = false;
};

} // namespace ostrel
