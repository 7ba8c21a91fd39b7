#pragma once

#include "engine/ChipModel.h"
#include "engine/CutoffLimit.h"
#include "engine/InlineRandom.h"
#include "engine/OnePoleFilter.h"
#include "engine/OnePoleSmoother.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace ostrel
{

/** One emulated bucket-brigade delay chip: a clocked delay that blocks DC
    before its buckets and adds the coarse quantisation and noise floor of the
    chip's dynamic range. Its input is band-limited by an anti-aliasing
    low-pass that follows the clock (AntiAliasingFilter, owned by the bank, so
    that the five chips of a bank are filtered side by side); setDelay() tells
    the owner the cutoff the clock asks for.

    reserve() allocates (constructor, message thread or prepareToPlay). Every
    other call is audio thread only and never allocates; adoptBuckets() takes
    over storage grown elsewhere (see BbdChipBank).
*/
class BbdChip
{
public:
    explicit BbdChip (const ChipModel& chipModel = ChipModel::getEngineModel()) noexcept;

    /** Reserves buckets for the longest delay the chip will be asked for, at
        the highest processing rate it will be prepared at, but never more than
        maximumLength samples; allocates.
    */
    void reserve (double maximumRate, double longestDelayMs, int maximumLength);

    /** The ring length in buckets that holds a delay in ms at a rate, with the
        buckets the interpolation reads beyond it.
    */
    static int lengthForDelay (double delayMs, double rate) noexcept;

    /** The ring length the chip uses at the prepared rate with storage for
        the given number of buckets (see reserve()).
    */
    int ringLengthFor (int reservedBuckets) const noexcept;

    /** Takes over grown storage of reservedBuckets + 1 zeroed samples whose
        first historyLength buckets, taken modulo ringLengthFor (reservedBuckets),
        hold the chip's latest samples, oldest first; the chip's previous
        storage is left in grown. The delay glide and the DC blocker go on
        where they were, and the longest delay becomes what the new storage
        holds. Never allocates.
    */
    void adoptBuckets (std::vector<float>& grown, int historyLength) noexcept;

    /** Sizes the buckets for the longest delay at the rate (as far as the
        reserved memory allows), empties them and clears the DC blocker; the
        first delay set afterwards is taken at once, later ones glide.

        Emptying costs nothing however long the buckets are: the buckets not
        written since the prepare read as silence (see positionFor()), so a
        re-prepare on the audio thread never sweeps the whole memory.
    */
    void prepare (double rate) noexcept;

    /** The delay in ms a clock in kHz gives this chip's stage count. */
    float getDelayForClock (float clockKHz) const noexcept
    {
        return (float) stages / ((isRD5106A ? 0.5f : 2.0f) * clockKHz);
    }

    /** Sets the delay target and the published delay for a delay in ms, and
        returns the anti-aliasing cutoff in Hz the clock for it asks for. A
        delay longer than the buckets hold is held at the longest they give
        (getMaximumDelayMs()), and that is the delay published.
    */
    float setDelay (float delayMs) noexcept;

    /** Takes over another chip's published delay, for a chip that is read at
        the other one's position (see BbdChipBank) and so never advances a
        glide of its own.
    */
    void copyDelayFrom (const BbdChip& other) noexcept
    {
        currentDelay = other.currentDelay;
    }

    /** Delays one already band-limited sample: readOutput() then writeInput(). */
    float process (float bandLimitedInput) noexcept
    {
        const auto output = readOutput();
        writeInput (bandLimitedInput);
        return output;
    }

    /** Where the buckets are read in one sample: the two neighbouring buckets
        and the fraction of the way from the older to the newer one.
    */
    struct ReadPosition
    {
        size_t older, newer;
        float fraction;
    };

    /** The first half of a sample: advances the delay glide and returns the
        quantised bucket output. It does not depend on this sample's input, so
        an owner may read every chip before feeding any of them.
    */
    float readOutput() noexcept
    {
        const auto position = advanceReadPosition();
        return readOutputAt (position, drawLevelNoise());
    }

    /** readOutput() in steps, for a bank whose chips share clock and glide and
        so read at one position, and which draws its chips' noise ahead (see
        QuantisationNoise): this advances the glide and returns the position...
    */
    ReadPosition advanceReadPosition() noexcept
    {
        return advanceReadPositionAhead (0);
    }

    /** advanceReadPosition() for a sample that many writes ahead of the
        buckets: the position it will read at once the writes of the samples
        before it are done, for an owner that reads a stretch of samples
        before it writes any of them (see readsPendingBucket()).
    */
    ReadPosition advanceReadPositionAhead (int samplesAhead) noexcept
    {
        return positionFor (delaySmoother.next(), samplesAhead);
    }

    /** Whether a position reads one of the next count buckets to be written,
        which it must not do before those writes are done.
    */
    bool readsPendingBucket (ReadPosition position, int count) const noexcept
    {
        auto isPending = [this, count] (size_t index)
        {
            // The silent bucket past the end of the ring is never written.
            if (index == (size_t) bufferLength)
                return false;

            auto distance = (int) index - writeIndex;

            if (distance < 0)
                distance += bufferLength;

            return distance < count;
        };

        return isPending (position.older) || isPending (position.newer);
    }

    /** ...and this reads the buckets there and quantises them with the
        given noise (drawLevelNoise()).
    */
    float readOutputAt (ReadPosition position, float levelNoise) const noexcept
    {
        return outputFor (buffer[position.older], buffer[position.newer], position.fraction, levelNoise);
    }

    /** Four chips' samples side by side. */
    using FourChips = float __attribute__ ((vector_size (4 * sizeof (float))));

    /** readOutputAt() for four consecutive chips of one model at once: lane
        i is the output of chips[i], bit for bit, with the same operations on
        every lane.
    */
    static FourChips readOutputsAt (const BbdChip* chips, ReadPosition position, FourChips levelNoise) noexcept
    {
        FourChips older, newer;

        for (size_t i = 0; i < 4; ++i)
        {
            older[i] = chips[i].buffer[position.older];
            newer[i] = chips[i].buffer[position.newer];
        }

        return chips[0].outputFor (older, newer, position.fraction, levelNoise);
    }

    /** The second half of a sample: removes the DC of the band-limited input
        and stores it in the buckets.
    */
    void writeInput (float bandLimitedInput) noexcept
    {
        writeDcFreeInput (bandLimitedInput - dcBlocker.lowpass (bandLimitedInput));
    }

    /** writeInput() for an owner that removes the DC itself, with a filter
        like the chip's own (see getDcBlocker()): stores the sample as it is.
    */
    void writeDcFreeInput (float sample) noexcept
    {
        buffer[(size_t) writeIndex] = sample;

        if (++writeIndex == bufferLength)
            writeIndex = 0;

        if (writtenSincePrepare < bufferLength)
            ++writtenSincePrepare;
    }

    /** The chip's noise for one sample, in units of one quantisation level:
        2 × (r1 + r2) for two draws of its generator.
    */
    float drawLevelNoise() noexcept
    {
        const auto r1 = randomGenerator.nextFloat();
        const auto r2 = randomGenerator.nextFloat();
        return 2.0f * (r1 + r2);
    }

    /** The chip's coarse converter: the value plus up to two steps of positive
        dither, rounded to the nearest level (halves up) and clipped at full
        scale. Draws its own noise; readOutput() mixes a quarter of it in.
    */
    float quantise (float y) noexcept           { return quantise (y, drawLevelNoise()); }

    /** quantise() with noise drawn elsewhere (drawLevelNoise()). */
    float quantise (float y, float levelNoise) const noexcept
    {
        // The level count is a power of two, so this product is the exact quotient.
        const auto noise = levelNoise * inverseLevels;
        const auto w = (double) ((y + noise) * levelStep) + 0.5;

        // Rounding is floor (w); clipping w first gives the same level as
        // clipping the rounded one. Shifted above zero, floor is truncation:
        // w comes from a float, so the shift is exact, and no branch follows
        // the sign of the signal.
        const auto clipped = std::max (-maximumLevel, std::min (maximumLevel, w));
        const auto shift = maximumLevel + 1.0;
        const auto z = (double) (int) (clipped + shift) - shift;

        // z is a whole number no larger than the odd levelStep, so the
        // quotient (float) z / levelStep never lies halfway between two floats
        // and the double product is far closer to it than that: rounding the
        // product gives the float quotient exactly, without a division.
        return (float) (z * inverseLevelStep);
    }

    /** quantise() of four chips of this one's model side by side: every lane
        goes through the same operations, std::min and std::max written out
        as the comparisons they are.
    */
    FourChips quantise (FourChips y, FourChips levelNoise) const noexcept
    {
        using TwoChips = float __attribute__ ((vector_size (2 * sizeof (float))));
        using TwoLevels = double __attribute__ ((vector_size (2 * sizeof (double))));
        using TwoInts = int __attribute__ ((vector_size (2 * sizeof (int))));

        const auto scaled = (y + levelNoise * inverseLevels) * levelStep;
        const auto top = TwoLevels {} + maximumLevel;
        const auto shift = maximumLevel + 1.0;

        // Two chips per double vector, as wide as a portable register.
        auto quantiseTwo = [&] (TwoChips two)
        {
            const auto w = __builtin_convertvector (two, TwoLevels) + 0.5;
            const auto limited = w < top ? w : top;
            const auto clipped = -top < limited ? limited : -top;
            const auto z = __builtin_convertvector (__builtin_convertvector (clipped + shift, TwoInts), TwoLevels) - shift;
            return __builtin_convertvector (z * inverseLevelStep, TwoChips);
        };

        const auto low = quantiseTwo (__builtin_shufflevector (scaled, scaled, 0, 1));
        const auto high = quantiseTwo (__builtin_shufflevector (scaled, scaled, 2, 3));
        return __builtin_shufflevector (low, high, 0, 1, 2, 3);
    }

    /** Seeds the quantisation noise, so that tests can reproduce a run. */
    void setRandomSeed (juce::int64 seed) noexcept              { randomGenerator.setSeed (seed); }

    /** The last delay set, in ms, before the 0.1 ms floor and after the
        ceiling of the buckets' length.
    */
    float getCurrentDelayMs() const noexcept                    { return currentDelay; }

    /** The longest delay in ms the buckets hold at the prepared rate. */
    float getMaximumDelayMs() const noexcept                    { return maximumDelayMs; }

    int getStages() const noexcept                              { return stages; }
    float getDelaySamples() const noexcept                      { return delaySmoother.getState(); }
    float getDelayTargetSamples() const noexcept                { return delaySmoother.getTarget(); }
    int getBufferLength() const noexcept                        { return bufferLength; }
    int getReservedLength() const noexcept                      { return reservedLength; }
    int getWriteIndex() const noexcept                          { return writeIndex; }

    /** How many of the ring's buckets hold samples written since the prepare. */
    int getWrittenSincePrepare() const noexcept                 { return writtenSincePrepare; }

    /** The ring's storage: getBufferLength() buckets and the silent one past them. */
    const float* getBuckets() const noexcept                    { return buffer.data(); }
    int getQuantisationLevels() const noexcept                  { return quantisationLevels; }
    const OnePoleFilter& getDcBlocker() const noexcept          { return dcBlocker; }

private:
    static constexpr float quantisedMix = 0.25f;
    void updateMaximumDelay() noexcept;

    static constexpr float clockScale = 1.0f / 44100.0f;

    /** The output for the buckets around a read position, for one chip or
        for several side by side: interpolated, and a quarter quantised.
    */
    template <typename Samples>
    Samples outputFor (Samples older, Samples newer, float fraction, Samples levelNoise) const noexcept
    {
        const auto y = (1.0f - fraction) * older + fraction * newer;
        return (1.0f - quantisedMix) * y + quantisedMix * quantise (y, levelNoise);
    }

    /** The buckets d + 1 samples back, for a linear interpolation, once the
        given number of samples more have been written. The position is
        worked out in double precision: the write index runs to millions of
        samples, where a float would round away the fraction. Buckets not
        written since the prepare are read from the silent bucket past the
        end of the ring.
    */
    ReadPosition positionFor (float delaySamples, int samplesAhead) const noexcept
    {
        // The owner reads less than a ring ahead (a window is far shorter
        // than the shortest ring), so one wrap is enough.
        auto futureWriteIndex = writeIndex + samplesAhead;

        if (futureWriteIndex >= bufferLength)
            futureWriteIndex -= bufferLength;

        const auto futureWritten = std::min (bufferLength, writtenSincePrepare + samplesAhead);

        auto q = (double) futureWriteIndex - (double) delaySamples;

        // The delay never exceeds the ring (setDelay() holds it inside), so
        // one turn back is always enough.
        if (q < 0.0)
            q += (double) bufferLength;

        const auto k = (int) q;
        ReadPosition position { (size_t) wrap (k - 1), (size_t) wrap (k), (float) (q - (double) k) };

        if (futureWritten < bufferLength)
        {
            position.older = silentUnlessWritten (position.older, futureWriteIndex, futureWritten);
            position.newer = silentUnlessWritten (position.newer, futureWriteIndex, futureWritten);
        }

        return position;
    }

    /** The bucket itself if it will have been written since the prepare by
        the time the write index is at the given one, otherwise the silent one
        past the end of the ring.
    */
    size_t silentUnlessWritten (size_t index, int atWriteIndex, int written) const noexcept
    {
        auto age = atWriteIndex - (int) index;

        if (age <= 0)
            age += bufferLength;

        return age <= written ? index : (size_t) bufferLength;
    }

    int wrap (int index) const noexcept
    {
        if (index < 0)
            return index + bufferLength;

        if (index >= bufferLength)
            return index - bufferLength;

        return index;
    }

    const ChipModel* model;
    double sampleRate = 44100.0;
    float currentDelay = 0.0f;
    double longestDelayMs = 0.0;
    float maximumDelayMs = 0.0f;
    static constexpr int minimumLength = 4;
    int bufferLength = minimumLength;
    int writeIndex = 0;
    int writtenSincePrepare = 0;
    int reservedLength = minimumLength;

    // Zeroed once when reserved, so that every page is in memory before the
    // audio thread writes to it: a page touched for the first time there
    // would cost a fault in the kernel.
    std::vector<float> buffer = std::vector<float> ((size_t) minimumLength + 1, 0.0f);
    InlineRandom randomGenerator;
    int quantisationLevels = 4096;
    float inverseLevels = 1.0f / 4096.0f;
    float levelStep = 2047.0f;
    double inverseLevelStep = 1.0 / 2047.0;
    double maximumLevel = 2047.0;
    OnePoleSmoother delaySmoother;
    bool delaySet = false;
    OnePoleFilter dcBlocker;
    float cutoffParameter = 10000.0f;
    int stages = 512;
    bool isRD5106A = false;
    bool isRD5108A = false;
};

inline float BbdChip::setDelay (float delayMs) noexcept
{
    const auto held = std::min (delayMs, maximumDelayMs);
    const auto b = std::max (0.1f, held);
    const auto clockHz = 2.0f * (float) stages / (b * 0.001f);
    const auto clockRatio = clockScale * clockHz;

    delaySmoother.setTarget ((float) ((double) b * sampleRate * 0.001));
    currentDelay = held;

    // Gliding up from no delay after a prepare would stretch whatever enters
    // the buckets meanwhile, and the compander's expander turns a stretched
    // transient into a loud one; so the first delay is taken at once.
    if (! delaySet)
    {
        delaySmoother.setState (delaySmoother.getTarget());
        delaySet = true;
    }

    float cutoff;

    if (isRD5106A)
        cutoff = clockHz / 6.0f;
    else if (isRD5108A)
        cutoff = clockHz * 0.333333f;
    else
        cutoff = clockRatio * cutoffParameter * 0.5f;

    return std::clamp (cutoff, 1.0f, (float) maximumCutoffFor (sampleRate));
}

} // namespace ostrel
