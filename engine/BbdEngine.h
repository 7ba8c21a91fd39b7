#pragma once

#include "engine/EngineParameters.h"

#include <atomic>
#include <cstdint>

namespace ostrel
{

/** The per-sample wet network: modulation, the ten bucket-brigade chips in two
    banks, the compander, Echo and Reverb routing, tone, ducking and the return
    and direct levels.

    prepare() may be called on the audio thread (HQ toggles re-prepare at the
    doubled rate) and never allocates. updateFromParameters() and process() are
    audio thread only. The published display values may be read from any thread.
*/
class BbdEngine
{
public:
    BbdEngine();

    /** Reserves whatever storage the engine needs up to the given processing
        rate; prepareToPlay only, may allocate.
    */
    void reserve (double maximumProcessingRate);

    /** Prepares every component for the processing rate and clears all state:
        delay contents, filters, envelopes and the LFO phase start from zero.
    */
    void prepare (double processingRate) noexcept;

    /** Maps the network's parameters (every one except the input and output
        gains, power and mix, which the block frame handles) to engine state.
    */
    void updateFromParameters (const EngineParameters& parameters) noexcept;

    /** Runs the network in place over a stereo pair of channels. */
    void process (float* left, float* right, int numSamples) noexcept;

    /** Seeds the clock jitter, so that tests can reproduce a run exactly. */
    void setRandomSeed (std::int64_t seed) noexcept;

    //==============================================================================
    /** Envelope of the wet output, linear and signed, for the editor's meter. */
    float getWetLevel() const noexcept             { return wetLevel.load (std::memory_order_relaxed); }

    /** Current delay of the whole echo in milliseconds, as the Delay readout shows it. */
    float getDelayReadoutMs() const noexcept;

    int getTimeSwitchPosition() const noexcept     { return timeSwitchPosition.load (std::memory_order_relaxed); }
    bool isSynced() const noexcept                 { return synced.load (std::memory_order_relaxed); }
    int getDelayDivisionIndex() const noexcept     { return delayDivisionIndex.load (std::memory_order_relaxed); }
    int getRateDivisionIndex() const noexcept      { return rateDivisionIndex.load (std::memory_order_relaxed); }

private:
    double sampleRate = 44100.0;

    std::atomic<float> wetLevel { 0.0f };
    std::atomic<float> chipDelayMs[2] { { 0.0f }, { 0.0f } };
    std::atomic<int> timeSwitchPosition { 0 };
    std::atomic<bool> synced { false };
    std::atomic<int> delayDivisionIndex { 10 };
    std::atomic<int> rateDivisionIndex { 0 };
};

} // namespace ostrel
