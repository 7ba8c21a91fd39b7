#include "engine/BbdEngine.h"

#include <cmath>

namespace ostrel
{

BbdEngine::BbdEngine() = default;

void BbdEngine::reserve (double)
{
}

void BbdEngine::prepare (double processingRate) noexcept
{
    sampleRate = processingRate;
    wetLevel.store (0.0f, std::memory_order_relaxed);
}

void BbdEngine::updateFromParameters (const EngineParameters& parameters) noexcept
{
    synced.store (parameters.value (SYNC) > 0.5f, std::memory_order_relaxed);
    delayDivisionIndex.store ((int) (parameters.value (DELTIME) * 16.0f) + 10, std::memory_order_relaxed);
    rateDivisionIndex.store ((int) (parameters.value (MRATE) * 26.0f), std::memory_order_relaxed);
    timeSwitchPosition.store ((int) std::nearbyint (parameters.realValue (TIMESW)), std::memory_order_relaxed);
}

void BbdEngine::process (float* left, float* right, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        left[i] = 0.0f;
        right[i] = 0.0f;
    }
}

void BbdEngine::setRandomSeed (std::int64_t) noexcept
{
}

float BbdEngine::getDelayReadoutMs() const noexcept
{
    static constexpr float chipCountFactor[] { 2.0f, 4.0f, 5.0f, 10.0f };
    const auto position = getTimeSwitchPosition();
    const auto factor = chipCountFactor[position < 0 ? 0 : (position > 3 ? 3 : position)];
    const auto mean = 0.5f * (chipDelayMs[0].load (std::memory_order_relaxed)
                              + chipDelayMs[1].load (std::memory_order_relaxed));
    return mean * factor;
}

} // namespace ostrel
