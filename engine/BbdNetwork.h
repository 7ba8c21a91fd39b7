#pragma once

#include "engine/BbdChipBank.h"
#include "engine/Compander.h"
#include "engine/CutoffLimit.h"
#include "engine/EngineParameters.h"
#include "engine/EnvelopeFollower.h"
#include "engine/OnePoleFilter.h"
#include "engine/OnePoleSmoother.h"
#include "engine/ParameterMappings.h"
#include "engine/QX_EasyComp.h"
#include "engine/QX_QuadratureOsc.h"
#include "engine/StateVariableFilter.h"
#include "engine/TapSwitch.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>

namespace ostrel
{

/** The whole per-sample wet network, over a chip bank type and the longest
    window of samples it runs in passes (see Window): the product runs it
    with BbdChipBank and long windows (see BbdEngine, which documents the
    interface); the engine tests also run it a sample at a time with a bank
    in the straightforward form, as the reference the product must match bit
    for bit.

    Threads and allocation as for BbdEngine.
*/
template <typename ChipBank, int maximumWindow>
class BbdNetwork
{
public:
    /** The rate storage is sized for at construction: 48 kHz with HQ on. */
    static constexpr double defaultMaximumRate = 2.0 * 48000.0;

    /** The longest delay a chip is asked for: a whole-note division at 20 bpm
        spread over four chips, slowed tenfold by the clock trimmer, with room
        for the clock jitter, which at that trim moves the clock by up to 3 %.
    */
    static constexpr double longestChipDelayMs = 4.0 * 60000.0 / 20.0 / 4.0 * 10.0 * 1.05;

    /** How far one kicked sample moves the left and right clocks, as a
        fraction of their untrimmed clock.
    */
    static constexpr float leftJitter = 0.00303f, rightJitter = 0.00153f;

    /** The memory all ten chips' buckets may grow to together. Where the
        longest delay needs more (above 48 kHz, and at the slowest tempos with
        the clock trimmer high), the chips hold their longest delay instead
        and the delay readout shows that.
    */
    static constexpr size_t bucketMemoryBytes = (size_t) 64 << 20;
    static constexpr int maximumBucketsPerChip = (int) (bucketMemoryBytes / (2 * ChipBank::numChips * sizeof (float)));

    BbdNetwork()
    {
        // The chips know their stage count once prepared, and the delays the
        // start-up settings ask of them follow from it.
        prepare (44100.0);
        requestBucketsForSettings();
        reserve (defaultMaximumRate);
    }

    void reserve (double maximumRate)
    {
        leftBank.reserve (maximumRate, longestChipDelayMs, maximumBucketsPerChip);
        rightBank.reserve (maximumRate, longestChipDelayMs, maximumBucketsPerChip);
    }

    void prepare (double processingRate) noexcept
    {
        sampleRate = processingRate;
        const auto maxf = maximumCutoffFor (sampleRate);

        leftBank.prepare (sampleRate);
        rightBank.prepare (sampleRate);

        lfo.prepare (sampleRate);
        lfo.resetPhase();
        prepareOnePole (modulationLowpass, std::min (maxf, 2.4));

        for (auto* smoother : { &depthSmoother, &feedbackSmoother, &feedbackTrimSmoother, &directSmoother, &returnSmoother })
            smoother->setTime (sampleRate, 0.010000001);

        prepareOnePole (inputHighPass, std::min (maxf, 15.9));
        prepareOnePole (feedbackHighPass, std::min (maxf, 55.65));
        prepareOnePole (crossFeedHighPass, std::min (maxf, 55.65));

        for (auto& filter : leftTapLowpass)
            prepareOnePole (filter, std::min (maxf, 10261.0));

        for (auto& filter : rightTapLowpass)
            prepareOnePole (filter, std::min (maxf, 10261.0));

        prepareSvf (leftInputLowpass, StateVariableFilter::lowPass, 13262.9, 0.7071, 0.0);
        prepareSvf (crossFeedLowpass, StateVariableFilter::lowPass, 13262.9, 0.7071, 0.0);
        prepareSvf (leftOutputLowpass, StateVariableFilter::lowPass, 7092.5, 0.7071, 0.0);
        prepareSvf (rightOutputLowpass, StateVariableFilter::lowPass, 7092.5, 0.7071, 0.0);
        prepareSvf (leftShelf, StateVariableFilter::lowShelf, 1400.0, 0.16, -5.0);
        prepareSvf (rightShelf, StateVariableFilter::lowShelf, 1400.0, 0.16, -5.0);

        prepareOnePole (leftTone, std::min (maxf, 723.0));
        prepareOnePole (rightTone, std::min (maxf, 723.0));

        for (auto* tapSwitch : { &modeSwitch, &leftTapSwitch, &rightTapSwitch, &echoTapSwitch, &wetRoutingSwitch })
            tapSwitch->prepare (sampleRate);

        leftCompander.prepare (sampleRate);
        rightCompander.prepare (sampleRate);

        for (auto* ducker : { &leftDucker, &rightDucker })
        {
            ducker->setRatio (2.0f);
            ducker->setKnee (3.0f);
            ducker->setAttack (6.0f);
            ducker->setRelease (1500.0f);
            ducker->prepare (sampleRate);
        }

        wetFollower.prepare (sampleRate);

        jitterPeriod = (int) std::floor (sampleRate * 400.0 * 0.001);
        jitterCounter = 0;

        feedbackSignal = 0.0f;
        crossFeedSignal = 0.0f;
        window.leftFinal[0] = 0.0f;
        window.rightFinal[0] = 0.0f;
        window.carried = 0;

        publishDisplayValues();
    }

    void updateFromParameters (const EngineParameters& parameters) noexcept
    {
        syncOn = parameters.value (SYNC) > 0.5f;
        delayDivision = ParameterMappings::delayDivisionIndex (parameters.value (DELTIME));
        rateDivision = ParameterMappings::rateDivisionIndex (parameters.value (MRATE));
        reverbMode = parameters.value (FXMODE) > 0.5f;
        mixMode = parameters.value (MIXMODE) > 0.5f;
        clockTrim = ParameterMappings::clockTrim (parameters.realValue (DEXT));
        position = std::clamp ((int) std::nearbyint (parameters.realValue (TIMESW)), 0, 3);
        selectTaps();

        directSmoother.setTarget (parameters.value (DLEV));
        returnSmoother.setTarget (parameters.value (RLEV));

        // A host tempo below 1 bpm (or a broken time signature) would divide
        // by zero in the sync laws; the last usable one is kept instead.
        if (parameters.tempo >= 1)
            tempo = parameters.tempo;

        if (parameters.timeSignatureNumerator >= 1 && parameters.timeSignatureDenominator >= 1)
        {
            numerator = parameters.timeSignatureNumerator;
            denominator = parameters.timeSignatureDenominator;
        }

        const auto curve = ParameterMappings::delayCurve (parameters.value (DELTIME));
        freeLeftClock = ParameterMappings::freeLeftClockKHz (curve);
        freeRightClock = ParameterMappings::freeRightClockKHz (curve, reverbMode, rightClockOffset);

        const auto stages = leftBank.chip (0).getStages();
        const auto divisionMs = ParameterMappings::syncDelayMs (delayDivision, tempo);
        syncLeftClock = ParameterMappings::syncLeftClockKHz (divisionMs, stages);
        syncRightClock = ParameterMappings::syncRightClockKHz (divisionMs, stages);

        lfo.setFrequency (syncOn ? (float) ParameterMappings::syncedLfoRateHz (tempo, numerator, denominator, rateDivision)
                                 : ParameterMappings::freeLfoRateHz (parameters.value (MRATE)));
        depthSmoother.setTarget (ParameterMappings::modulationDepthKHz (parameters.value (MDEPTH)));

        feedbackSmoother.setTarget (ParameterMappings::feedbackAmount (parameters.value (FBK)));
        feedbackTrimSmoother.setTarget (ParameterMappings::feedbackTrim (parameters.value (FGC)));

        const auto toneCutoff = ParameterMappings::toneCutoffHz (parameters.value (TONE), sampleRate);
        leftTone.prepare (sampleRate, toneCutoff);
        rightTone.prepare (sampleRate, toneCutoff);

        const auto ducking = parameters.value (DUCK);
        duckingOn = ducking > 0.001f;

        // The ducked echo recovers over about one echo period.
        const auto releaseMs = std::max (1.0f, ParameterMappings::echoTimeMs (leftBank.chip (0).getCurrentDelayMs(),
                                                                              rightBank.chip (0).getCurrentDelayMs(),
                                                                              reverbMode, position));

        for (auto* ducker : { &leftDucker, &rightDucker })
        {
            ducker->setThreshold (-60.0f * ducking);
            ducker->setRelease (releaseMs);
        }

        requestBucketsForSettings();

        synced.store (syncOn, std::memory_order_relaxed);
        delayDivisionIndex.store (delayDivision, std::memory_order_relaxed);
        rateDivisionIndex.store (rateDivision, std::memory_order_relaxed);
        timeSwitchPosition.store (position, std::memory_order_relaxed);
        reverbPublished.store (reverbMode, std::memory_order_relaxed);
    }

    /** Runs the network over a block, window by window (see Window), in
        passes. Inlined into each of the engine's instruction-set forms
        (BbdEngine).
    */
    [[gnu::always_inline]] void process (float* left, float* right, int numSamples) noexcept
    {
        juce::ScopedNoDenormals noDenormals;

        const auto feedbackGain = ParameterMappings::feedbackPathGain (reverbMode, position);

        leftBank.continueGrowth (numSamples);
        rightBank.continueGrowth (numSamples);

        for (int done = 0; done < numSamples;)
        {
            const auto length = planWindow (std::min (maximumWindow, numSamples - done));
            readWindow (length);
            expandWindow (length);
            saturateWindow (left + done, right + done, length, feedbackGain);
            compressWindow (left + done, right + done, length);
            writeWindow (length);
            done += length;
        }

        publishDisplayValues();
    }

    /** Grows the banks' buckets where the settings ask for more (see
        BbdChipBank::growBuckets()); never on the audio thread. Returns
        whether storage was offered.
    */
    bool growBuckets()
    {
        const auto left = leftBank.growBuckets();
        const auto right = rightBank.growBuckets();
        return left || right;
    }

    /** Grows the banks' buckets at once where the settings ask for more (see
        BbdChipBank::growNow()); a processing thread that is not real time only.
    */
    void growNow()
    {
        leftBank.growNow();
        rightBank.growNow();
    }

    /** The buckets each chip of the left or right bank holds now; any thread. */
    int getReservedLength (bool rightBankChips) const noexcept
    {
        return (rightBankChips ? rightBank : leftBank).getReservedLength();
    }

    void setRandomSeed (std::int64_t seed) noexcept
    {
        // Offset in unsigned arithmetic: the largest seeds wrap round instead
        // of overflowing, and every other seed gives the same bits as before.
        const auto offset = [seed] (std::uint64_t by) { return (std::int64_t) ((std::uint64_t) seed + by); };

        random.setSeed (seed);
        lfo.setRandomSeed (offset (1));
        leftBank.setRandomSeed (offset (100));
        rightBank.setRandomSeed (offset (200));
    }

    float getWetLevel() const noexcept              { return wetLevel.load (std::memory_order_relaxed); }
    int getTimeSwitchPosition() const noexcept      { return timeSwitchPosition.load (std::memory_order_relaxed); }
    bool isSynced() const noexcept                  { return synced.load (std::memory_order_relaxed); }
    int getDelayDivisionIndex() const noexcept      { return delayDivisionIndex.load (std::memory_order_relaxed); }
    int getRateDivisionIndex() const noexcept       { return rateDivisionIndex.load (std::memory_order_relaxed); }

    float getDelayReadoutMs() const noexcept
    {
        return ParameterMappings::echoTimeMs (chipDelayMs[0].load (std::memory_order_relaxed),
                                              chipDelayMs[1].load (std::memory_order_relaxed),
                                              reverbPublished.load (std::memory_order_relaxed),
                                              getTimeSwitchPosition());
    }

    /** The longest delay in ms one chip's buckets can grow to hold at the
        prepared rate.
    */
    float getMaximumChipDelayMs() const noexcept    { return leftBank.getReachableDelayMs(); }

    /** The stage count of every chip. */
    int getChipStages() const noexcept              { return ChipModel::getEngineModel().stages; }

    /** Audio thread only: the current delay of one chip in ms. */
    float getChipDelayMs (bool rightBankChip, int chipIndex) const noexcept
    {
        return (rightBankChip ? rightBank : leftBank).chip (chipIndex).getCurrentDelayMs();
    }

    /** Audio thread only: the LFO's current frequency in Hz. */
    float getLfoFrequencyHz() const noexcept        { return lfo.getFrequency(); }

private:
    void prepareOnePole (OnePoleFilter& filter, double cutoff) noexcept
    {
        filter.prepare (sampleRate, cutoff);
        filter.reset();
    }

    void prepareSvf (StateVariableFilter& filter, int type, double cutoff, double q, double gainDb) noexcept
    {
        filter.setSampleRate (sampleRate);
        filter.reset();
        filter.design (type, cutoff, q, gainDb);
    }

    void publishDisplayValues() noexcept
    {
        wetLevel.store (wetFollower.getValue(), std::memory_order_relaxed);
        chipDelayMs[0].store (leftBank.chip (0).getCurrentDelayMs(), std::memory_order_relaxed);
        chipDelayMs[1].store (rightBank.chip (0).getCurrentDelayMs(), std::memory_order_relaxed);
    }

    /** Tells each bank the longest delay the settings can ask of its chips:
        the slowest clock of the whole Delay knob at the clock trim (free) or
        the division at the tempo (synced), with the clock jitter's kick down;
        the modulation only ever speeds the clocks up. Turning Delay therefore
        grows nothing unless synced; the clock trimmer, Sync, the division and
        the tempo may.
    */
    void requestBucketsForSettings() noexcept
    {
        const auto& chip = leftBank.chip (0);

        const auto longestFor = [&] (float slowestClock, float jitter)
        {
            const auto clock = slowestClock * (clockTrim - jitter);
            return clock > 0.0f ? chip.getDelayForClock (clock) : (float) longestChipDelayMs;
        };

        float slowestLeft, slowestRight;

        if (syncOn)
        {
            slowestLeft = syncLeftClock;
            slowestRight = syncRightClock;
        }
        else
        {
            slowestLeft = std::min (ParameterMappings::freeLeftClockKHz (0.0f), ParameterMappings::freeLeftClockKHz (1.0f));
            slowestRight = std::min (ParameterMappings::freeRightClockKHz (0.0f, reverbMode, rightClockOffset),
                                     ParameterMappings::freeRightClockKHz (1.0f, reverbMode, rightClockOffset));
        }

        leftBank.requestDelay (longestFor (slowestLeft, leftJitter));
        rightBank.requestDelay (longestFor (slowestRight, rightJitter));
    }

    void selectTaps() noexcept
    {
        const auto echo = ! reverbMode;
        const auto p = position;
        modeSwitch.setTargets (echo, reverbMode, reverbMode, echo);
        leftTapSwitch.setTargets (p == 3, p == 0, p == 1, p == 2);
        rightTapSwitch.setTargets (p == 3, p == 2, p == 1, p == 0);
        echoTapSwitch.setTargets (p == 3, p == 1, p == 2, p == 0);
        wetRoutingSwitch.setTargets (reverbMode, echo, echo, reverbMode);
    }

    /** One sample's clocks of the left and right bank, in kHz. */
    struct Clocks
    {
        float left, right;
    };

    /** The LFO sweeps the clocks upwards only; every 400 ms one sample's clocks
        get a small random kick, which the chips' delay smoothing turns into a
        slow wander of the delay. Advances the oscillator, its smoothing and
        the jitter count by one sample.
    */
    [[gnu::always_inline]] Clocks nextClocks() noexcept
    {
        lfo.tick (QX_QuadratureOsc::triangle);
        const auto unipolar = (float) ((lfo.getOutputValue() + 1.0) * 0.5);
        const auto smoothed = modulationLowpass.lowpass (unipolar);
        const auto modulation = depthSmoother.next() * smoothed;

        const auto baseLeft = syncOn ? syncLeftClock : freeLeftClock;
        const auto baseRight = syncOn ? syncRightClock : freeRightClock;
        const auto sweep = syncOn ? 0.1f * modulation : modulation;

        auto leftClock = (baseLeft + sweep) * clockTrim;
        auto rightClock = (baseRight + sweep) * clockTrim;

        // A kicked sample's chips are clocked with the kicked values; clocking
        // them with the plain ones first would leave nothing behind.
        if (jitterCounter == jitterPeriod)
        {
            const auto r1 = random.nextFloat();
            const auto r2 = random.nextFloat();
            leftClock += (2.0f * r1 - 1.0f) * baseLeft * leftJitter;
            rightClock += (2.0f * r2 - 1.0f) * baseRight * rightJitter;
            jitterCounter = 0;
        }

        ++jitterCounter;
        return { leftClock, rightClock };
    }

    /** One bank's outputs this sample: the four taps after their 0.95-scaled
        low-passes (chips 1, 2, 4 and 5), and the raw outputs of the middle and
        last chips, which feed on without a tap filter.
    */
    struct BankTaps
    {
        float a, b, c, d;
        float middleChip, lastChip;
    };

    static BankTaps readTaps (std::array<float, ChipBank::numChips> outputs, std::array<OnePoleFilter, 4>& tapLowpass) noexcept
    {
        return { 0.95f * tapLowpass[0].lowpass (outputs[0]),
                 0.95f * tapLowpass[1].lowpass (outputs[1]),
                 0.95f * tapLowpass[2].lowpass (outputs[3]),
                 0.95f * tapLowpass[3].lowpass (outputs[4]),
                 outputs[2],
                 outputs[4] };
    }

    /** The first pass over a window: works out the clocks of up to the given
        number of samples, clocks the banks and advances their delay glides,
        and returns how many samples the window holds. It stops before a
        sample that reads a bucket an earlier sample of the window writes
        (only at the shortest delays), which then opens the next window.
    */
    [[gnu::always_inline]] int planWindow (int limit) noexcept
    {
        auto planned = 0;

        if (window.carried > 0)
        {
            const auto carried = (size_t) window.carried;
            window.leftPosition[0] = window.leftPosition[carried];
            window.rightPosition[0] = window.rightPosition[carried];
            window.leftCutoff[0] = window.leftCutoff[carried];
            window.rightCutoff[0] = window.rightCutoff[carried];
            window.carried = 0;
            planned = 1;
        }

        for (; planned < limit; ++planned)
        {
            const auto clocks = nextClocks();
            const auto i = (size_t) planned;
            window.leftCutoff[i] = leftBank.setClock (clocks.left);
            window.rightCutoff[i] = rightBank.setClock (clocks.right);
            window.leftPosition[i] = leftBank.advanceReadPosition (planned);
            window.rightPosition[i] = rightBank.advanceReadPosition (planned);

            if (leftBank.readsPendingBucket (window.leftPosition[i], planned)
                || rightBank.readsPendingBucket (window.rightPosition[i], planned))
            {
                window.carried = planned;
                break;
            }
        }

        return planned;
    }

    /** The second pass: reads and quantises every chip's output, which
        depends on nothing else.
    */
    [[gnu::always_inline]] void readWindow (int length) noexcept
    {
        for (size_t i = 0; i < (size_t) length; ++i)
        {
            window.leftOutputs[i] = leftBank.readOutputs (window.leftPosition[i]);
            window.rightOutputs[i] = rightBank.readOutputs (window.rightPosition[i]);
        }
    }

    /** The third pass: the taps, the expanders and the output low-passes,
        which hear nothing but the chips, up to both banks' final outputs.
    */
    [[gnu::always_inline]] void expandWindow (int length) noexcept
    {
        for (size_t i = 0; i < (size_t) length; ++i)
        {
            wetRoutingSwitch.advance();
            window.routingReturn[i] = wetRoutingSwitch.gain (0);
            window.routingLeft[i] = wetRoutingSwitch.gain (2);
            window.routingRight[i] = wetRoutingSwitch.gain (3);

            const auto left = readTaps (window.leftOutputs[i], leftTapLowpass);
            const auto leftTap = leftTapSwitch.process (left.d, left.a, left.b, left.c);

            // Echo mode continues the left bank into the right one; Reverb mode
            // feeds the right bank with the cross-feed instead.
            modeSwitch.advance();
            window.modeContinue[i] = modeSwitch.gain (3);
            window.modeCrossFeed[i] = modeSwitch.gain (2);

            // The echo tap hears the last right chip through a low-pass alike to
            // the right tap's, fed the same samples from the same start, so the
            // right bank's d serves both.
            const auto right = readTaps (window.rightOutputs[i], rightTapLowpass);
            window.leftLastChip[i] = left.lastChip;
            window.leftInputs[i] = { 0.0f, left.a, left.b, left.middleChip, left.c };
            window.rightInputs[i] = { 0.0f, right.a, right.b, right.middleChip, right.c };

            const auto echoTap = echoTapSwitch.process (right.d, left.c, left.d, left.b);
            const auto modeOutput = modeSwitch.gain (0) * echoTap + modeSwitch.gain (1) * leftTap;
            window.leftFinal[i + 1] = leftOutputLowpass.processLowPass (leftCompander.expand (modeOutput));

            const auto rightTap = rightTapSwitch.process (right.d, right.c, right.b, right.a);
            window.rightFinal[i + 1] = rightOutputLowpass.processLowPass (rightCompander.expand (rightTap));
        }
    }

    /** The fourth pass: the input and the feedback into the saturation, and
        the cross-feed's input. The loop closes through the chips' buckets, so
        each sample needs only the finals of its own and the sample before.
        The saturation's cost depends on the level, so it runs here, apart
        from the compressors' long chains of dependent steps, which its
        unpredictable branches would otherwise keep stalling.
    */
    [[gnu::always_inline]] void saturateWindow (const float* left, const float* right, int length, float feedbackTableGain) noexcept
    {
        for (size_t i = 0; i < (size_t) length; ++i)
        {
            const auto leftFinal = window.leftFinal[i + 1];

            // The wet routing uses the finals of the previous sample: in Echo
            // mode the left output is one sample behind the right.
            const auto previousRightReturn = window.routingReturn[i] * window.rightFinal[i];
            const auto feedbackGain = feedbackSmoother.next() * feedbackTableGain;
            const auto directLevel = directSmoother.next();

            // A corrupt host sample is taken as silence so it cannot poison the network.
            auto mono = (left[i] + right[i]) * 0.43f;

            if (! std::isfinite (mono))
                mono = 0.0f;

            const auto input = inputHighPass.highpass (mono);
            const auto direct = mixMode ? input : input * directLevel;
            window.direct[i] = direct;
            window.directLevel[i] = directLevel;

            const auto feedbackTrimLevel = feedbackTrimSmoother.next();
            window.saturated[i] = 2.0f * std::tanh (0.5f * (feedbackSignal * feedbackTrimLevel + direct));

            // Reverb mode: the right bank hears the inverted sum of both branches.
            window.crossFeedInput[i] = -(leftFinal + feedbackGain * previousRightReturn);

            feedbackSignal = feedbackGain * leftFinal - feedbackGain * previousRightReturn;
        }
    }

    /** The fifth pass: the compressors into the first chip of each bank, two
        long chains of dependent steps, and beside them the output mix, which
        runs in the time those chains leave the processor waiting.
    */
    [[gnu::always_inline]] void compressWindow (float* left, float* right, int length) noexcept
    {
        for (size_t i = 0; i < (size_t) length; ++i)
        {
            window.leftInputs[i][0] = leftInputLowpass.processLowPass (leftCompander.compress (feedbackHighPass.highpass (window.saturated[i])));
            window.rightInputs[i][0] = window.modeContinue[i] * window.leftLastChip[i] + window.modeCrossFeed[i] * crossFeedSignal;
            crossFeedSignal = crossFeedLowpass.processLowPass (rightCompander.compress (crossFeedHighPass.highpass (window.crossFeedInput[i])));
            mixOutput (left, right, i);
        }

        // The next window's first sample routes these finals.
        window.leftFinal[0] = window.leftFinal[(size_t) length];
        window.rightFinal[0] = window.rightFinal[(size_t) length];
    }

    /** The sixth pass: band-limits and stores every chip's input. */
    [[gnu::always_inline]] void writeWindow (int length) noexcept
    {
        leftBank.writeInputs (window.leftInputs.data(), window.leftCutoff.data(), length);
        rightBank.writeInputs (window.rightInputs.data(), window.rightCutoff.data(), length);
    }

    /** One sample's tone, ducking, wet meter and output mix. */
    [[gnu::always_inline]] void mixOutput (float* left, float* right, size_t i) noexcept
    {
        const auto previousLeftToWet = window.routingLeft[i] * window.leftFinal[i];
        const auto previousRightToWet = window.routingRight[i] * window.rightFinal[i];
        const auto returnLevel = returnSmoother.next();
        const auto direct = window.direct[i];

        auto wetLeft = 2.67f * leftShelf.process (leftTone.lowpass (previousLeftToWet + previousRightToWet));
        auto wetRight = 2.67f * rightShelf.process (rightTone.lowpass (window.leftFinal[i + 1]));

        if (duckingOn)
        {
            wetLeft = leftDucker.processSidechained (direct, wetLeft);
            wetRight = rightDucker.processSidechained (direct, wetRight);
        }

        wetFollower.process ((wetRight + wetLeft) * 2.0f * returnLevel);

        const auto directGain = mixMode ? window.directLevel[i] : 1.0f;
        left[i] = 2.0f * (wetLeft * 2.0f * returnLevel + direct * directGain);
        right[i] = 2.0f * (wetRight * 2.0f * returnLevel + direct * directGain);
    }

    //==============================================================================
    double sampleRate = 44100.0;

    ChipBank leftBank, rightBank;

    float freeLeftClock = 19.41f, freeRightClock = 0.94f * 19.41f;
    float syncLeftClock = 6.144f, syncRightClock = 6.144f / 0.666f;
    float clockTrim = 1.0f;
    float rightClockOffset = 0.0f;
    int jitterPeriod = 17640;
    int jitterCounter = 0;
    juce::Random random;

    QX_QuadratureOsc lfo;
    OnePoleFilter modulationLowpass;
    OnePoleSmoother depthSmoother;

    OnePoleSmoother feedbackSmoother, feedbackTrimSmoother, directSmoother, returnSmoother;
    OnePoleFilter inputHighPass, feedbackHighPass, crossFeedHighPass;
    std::array<OnePoleFilter, 4> leftTapLowpass;
    std::array<OnePoleFilter, 4> rightTapLowpass;
    StateVariableFilter leftInputLowpass, crossFeedLowpass;
    StateVariableFilter leftOutputLowpass, rightOutputLowpass;
    OnePoleFilter leftTone, rightTone;
    StateVariableFilter leftShelf, rightShelf;
    TapSwitch modeSwitch, leftTapSwitch, rightTapSwitch, echoTapSwitch, wetRoutingSwitch;
    Compander leftCompander, rightCompander;
    QX_EasyComp leftDucker, rightDucker;
    EnvelopeFollower wetFollower;

    float feedbackSignal = 0.0f;
    float crossFeedSignal = 0.0f;

    /** What the passes over a window hand on to each other, per sample.

        A chip reads buckets written at least its delay before, and the delay
        depends on nothing the signal does, so a window of samples can read
        every chip before any of its samples is written: every chip output
        and everything that hears only them is worked out first, then the
        feedback into the banks and the outputs, then the writes. Each stage
        sees the same values in the same order as a sample at a time would,
        so the bits are the same; but a pass is short enough for the
        processor to overlap its samples, where one whole sample is a single
        long chain of dependent steps.
    */
    struct Window
    {
        // Where both banks read, and the anti-aliasing cutoffs their clocks ask for.
        std::array<typename ChipBank::ReadPosition, (size_t) maximumWindow> leftPosition {}, rightPosition {};
        std::array<float, (size_t) maximumWindow> leftCutoff {}, rightCutoff {};
        int carried = 0;                // a planned sample that opens the next window, or 0
        std::array<std::array<float, ChipBank::numChips>, (size_t) maximumWindow> leftOutputs {}, rightOutputs {};
        std::array<float, (size_t) maximumWindow> leftLastChip {};
        std::array<float, (size_t) maximumWindow> modeContinue {}, modeCrossFeed {};
        std::array<float, (size_t) maximumWindow> routingReturn {}, routingLeft {}, routingRight {};
        std::array<float, (size_t) maximumWindow + 1> leftFinal {}, rightFinal {};   // [0]: the previous sample's
        std::array<float, (size_t) maximumWindow> direct {}, directLevel {}, saturated {}, crossFeedInput {};
        std::array<std::array<float, ChipBank::numChips>, (size_t) maximumWindow> leftInputs {}, rightInputs {};
    };

    Window window;

    bool syncOn = false;
    bool reverbMode = false;
    bool mixMode = false;
    bool duckingOn = false;
    int position = 0;
    int delayDivision = 10;
    int rateDivision = 0;
    int tempo = 120;
    int numerator = 4;
    int denominator = 4;

    std::atomic<float> wetLevel { 0.0f };
    std::atomic<float> chipDelayMs[2] { { 0.0f }, { 0.0f } };     // the first left and right chip
    std::atomic<bool> reverbPublished { false };
    std::atomic<int> timeSwitchPosition { 0 };
    std::atomic<bool> synced { false };
    std::atomic<int> delayDivisionIndex { 10 };
    std::atomic<int> rateDivisionIndex { 0 };
};

} // namespace ostrel
