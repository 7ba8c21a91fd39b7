#include "engine/BbdChip.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace ostrel
{

// The ring holds the longest delay plus the two buckets the interpolation
// reads beyond it; one more, past the end, stays silent for buckets not yet
// written.
static double bufferLengthFor (double delayMs, double rate) noexcept
{
    return std::ceil (delayMs * rate * 0.001) + 3.0;
}

int BbdChip::lengthForDelay (double delayMs, double rate) noexcept
{
    return (int) std::min (bufferLengthFor (delayMs, rate), (double) std::numeric_limits<int>::max() / 2);
}

int BbdChip::ringLengthFor (int reservedBuckets) const noexcept
{
    return (int) std::clamp (bufferLengthFor (longestDelayMs, sampleRate), (double) minimumLength, (double) reservedBuckets);
}

void BbdChip::updateMaximumDelay() noexcept
{
    // Three buckets short of the ring: the interpolation reads one bucket
    // beyond the delay, and the delay's float rounding must not reach round.
    maximumDelayMs = (float) ((bufferLength - 3) * 1000.0 / sampleRate);
}

void BbdChip::adoptBuckets (std::vector<float>& grown, int historyLength) noexcept
{
    buffer.swap (grown);
    reservedLength = (int) buffer.size() - 1;
    bufferLength = ringLengthFor (reservedLength);
    writeIndex = historyLength % bufferLength;
    writtenSincePrepare = std::min (historyLength, bufferLength);
    updateMaximumDelay();
}

BbdChip::BbdChip (const ChipModel& chipModel) noexcept
    : model (&chipModel)
{
}

void BbdChip::reserve (double maximumRate, double longestDelay, int maximumLength)
{
    longestDelayMs = longestDelay;
    const auto length = std::max (minimumLength, (int) std::min (bufferLengthFor (longestDelayMs, maximumRate), (double) maximumLength));

    // Hosts call prepareToPlay again with nothing changed; the buckets and
    // what they hold stay then. New storage starts empty, prepared again.
    if (length == reservedLength)
        return;

    reservedLength = length;
    // Value-initialised, which clears the memory in one sweep (assign()
    // would store the zeros one by one).
    buffer = std::vector<float> ((size_t) reservedLength + 1);
    prepare (sampleRate);
}

void BbdChip::prepare (double rate) noexcept
{
    sampleRate = rate;

    dcBlocker.prepare (rate, std::min (maximumCutoffFor (rate), 10.0));
    dcBlocker.reset();

    bufferLength = ringLengthFor (reservedLength);
    buffer[(size_t) bufferLength] = 0.0f;
    writeIndex = 0;
    writtenSincePrepare = 0;
    updateMaximumDelay();

    quantisationLevels = (int) std::pow (2.0, std::nearbyint (model->dynamicRangeDb / 6.02f));
    inverseLevels = 1.0f / (float) quantisationLevels;
    levelStep = (float) (quantisationLevels / 2 - 1);
    inverseLevelStep = 1.0 / (double) levelStep;
    maximumLevel = std::floor ((double) levelStep + 0.5);
    cutoffParameter = model->cutoffParameter;
    stages = model->stages;
    isRD5106A = std::strcmp (model->name, "RD5106A") == 0;
    isRD5108A = std::strcmp (model->name, "RD5108A") == 0;

    delaySmoother.setTime (rate, 0.1);
    delaySmoother.setState (0.0f);
    delaySet = false;
}

} // namespace ostrel
