#include "engine/BbdChip.h"

#include <cstring>

namespace ostrel
{

static int bufferLengthFor (const ChipModel& model, double rate) noexcept
{
    return (int) ((double) model.delayRangeEndMs * 2.0 * rate * 0.001);
}

BbdChip::BbdChip (const ChipModel& chipModel) noexcept
    : model (&chipModel)
{
    buffer.resize (1, 0.0f);
}

void BbdChip::reserve (double maximumRate)
{
    buffer.resize ((size_t) std::max (1, bufferLengthFor (*model, maximumRate)), 0.0f);
}

void BbdChip::prepare (double rate) noexcept
{
    sampleRate = rate;

    dcBlocker.prepare (rate, std::min (maximumCutoffFor (rate), 10.0));
    dcBlocker.reset();

    bufferLength = std::clamp (bufferLengthFor (*model, rate), 1, (int) buffer.size());
    std::fill (buffer.begin(), buffer.begin() + bufferLength, 0.0f);
    writeIndex = 0;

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
}

} // namespace ostrel
