#include "engine/SignalChain.h"

#include <cmath>

namespace ostrel
{

namespace
{
    // The crossfades of power and mix take 10 ms, at the host rate.
    constexpr double crossfadeSeconds = 0.010000001;

    float decibelsToGain (float decibels) noexcept
    {
        return decibels > -100.0f ? std::pow (10.0f, decibels * 0.05f) : 0.0f;
    }

    // A host that hands over NaN or infinity must not leave the echoes ringing
    // with it for ever: such a sample counts as silence.
    void replaceNonFiniteWithSilence (float* samples, int numSamples) noexcept
    {
        for (int i = 0; i < numSamples; ++i)
            if (! std::isfinite (samples[i]))
                samples[i] = 0.0f;
    }
}

SignalChain::SignalChain() = default;

void SignalChain::reserve (double newHostSampleRate, int newMaximumBlockSize)
{
    hostSampleRate = newHostSampleRate;
    maximumBlockSize = juce::jmax (1, newMaximumBlockSize);

    dryCopy.setSize (2, maximumBlockSize);
    oversampler.reserve (maximumBlockSize);

    for (auto& line : dryDelay)
        line.reserve (2.0 * hostSampleRate);

    engine.reserve (2.0 * hostSampleRate);
}

void SignalChain::prepareEngine() noexcept
{
    const auto processingRate = (highQualityActive ? 2.0 : 1.0) * hostSampleRate;
    engine.prepare (processingRate);

    for (auto& line : dryDelay)
        line.prepare (processingRate);

    powerSmoother.setTime (hostSampleRate, crossfadeSeconds);
    mixSmoother.setTime (hostSampleRate, crossfadeSeconds);

    // A prepared engine starts from its start-up settings (LFO rate, tone),
    // whatever the parameters say.
    if (hasParameters)
        engine.updateFromParameters (lastParameters);
}

void SignalChain::setHighQuality (bool shouldBeActive) noexcept
{
    if (shouldBeActive == highQualityActive)
        return;

    highQualityActive = shouldBeActive;
    oversampler.reset();
    prepareEngine();
}

void SignalChain::updateFromParameters (const EngineParameters& parameters) noexcept
{
    lastParameters = parameters;
    hasParameters = true;

    inputGain = decibelsToGain (parameters.realValue (IGAIN));
    outputGain = decibelsToGain (parameters.realValue (OGAIN));
    powerSmoother.setTarget (parameters.value (POWER) > 0.5f ? 1.0f : 0.0f);
    mixSmoother.setTarget (parameters.value (MIX));
    engine.updateFromParameters (parameters);
}

void SignalChain::reset() noexcept
{
    oversampler.reset();
}

int SignalChain::getLatencySamples() const noexcept
{
    return highQualityActive ? (int) std::nearbyint (oversampler.getLatencyInSamples()) : 0;
}

void SignalChain::process (juce::AudioBuffer<float>& buffer, int numInputChannels) noexcept
{
    const auto numChannels = buffer.getNumChannels();
    const auto numSamples = buffer.getNumSamples();
    const auto usedInputs = juce::jmin (numInputChannels, 2, numChannels);

    for (int channel = usedInputs; channel < numChannels; ++channel)
        buffer.clear (channel, 0, numSamples);

    if (numChannels < 2 || maximumBlockSize == 0)
    {
        buffer.clear();
        return;
    }

    for (int channel = 0; channel < usedInputs; ++channel)
        replaceNonFiniteWithSilence (buffer.getWritePointer (channel), numSamples);

    const auto stereo = numInputChannels == 2 && numChannels == 2;

    // Hosts may send more samples than they announced; the buffers were sized
    // for the announced block, so such a block runs in announced-size pieces.
    for (int start = 0; start < numSamples; start += maximumBlockSize)
        processChunk (buffer, start, juce::jmin (maximumBlockSize, numSamples - start), stereo);
}

void SignalChain::processBypassed (juce::AudioBuffer<float>& buffer, int numInputChannels) noexcept
{
    const auto numChannels = buffer.getNumChannels();
    const auto numSamples = buffer.getNumSamples();
    const auto usedInputs = juce::jmin (numInputChannels, 2, numChannels);

    if (usedInputs < 1 || maximumBlockSize == 0)
    {
        for (int channel = usedInputs; channel < numChannels; ++channel)
            buffer.clear (channel, 0, numSamples);

        return;
    }

    const auto latency = getLatencySamples();

    // Without latency the input passes as it is; the lines are cleared
    // whenever HQ comes on (prepareEngine), so they need not be fed meanwhile.
    if (latency > 0)
    {
        for (int channel = 0; channel < usedInputs; ++channel)
        {
            auto* samples = buffer.getWritePointer (channel);

            for (int i = 0; i < numSamples; ++i)
                samples[i] = dryDelay[channel].process (samples[i], latency);
        }
    }

    // A mono input gives the same signal on both outputs, as when running.
    for (int channel = usedInputs; channel < numChannels; ++channel)
        buffer.copyFrom (channel, 0, buffer, 0, 0, numSamples);
}

void SignalChain::processChunk (juce::AudioBuffer<float>& buffer, int start, int numSamples, bool stereo) noexcept
{
    for (int channel = 0; channel < 2; ++channel)
        dryCopy.copyFrom (channel, 0, buffer, channel, start, numSamples);

    processWet (juce::dsp::AudioBlock<float> (buffer).getSubsetChannelBlock (0, 2)
                                                     .getSubBlock ((size_t) start, (size_t) numSamples));

    const auto latency = getLatencySamples();
    auto* out0 = buffer.getWritePointer (0, start);
    auto* out1 = buffer.getWritePointer (1, start);
    const auto* dry0 = dryCopy.getReadPointer (0);
    const auto* dry1 = dryCopy.getReadPointer (1);

    // As when bypassed, the dry lines are only fed while they delay.
    const auto delayed = latency > 0;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto d0 = delayed ? dryDelay[0].process (dry0[i], latency) : dry0[i];
        const auto d1 = ! stereo ? 0.0f : delayed ? dryDelay[1].process (dry1[i], latency) : dry1[i];

        const auto m = mixSmoother.next();
        const auto p = powerSmoother.next();

        const auto mixed0 = (1.0f - p) * d0 + p * ((1.0f - m) * d0 + m * out0[i]);

        if (stereo)
        {
            out0[i] = mixed0;
            out1[i] = (1.0f - p) * d1 + p * ((1.0f - m) * d1 + m * out1[i]);
        }
        else
        {
            // A mono input gives the same signal on both outputs.
            out0[i] = mixed0;
            out1[i] = mixed0;
        }
    }
}

void SignalChain::processWet (juce::dsp::AudioBlock<float> block) noexcept
{
    juce::ScopedNoDenormals noDenormals;

    auto working = highQualityActive ? oversampler.processSamplesUp (block) : block;

    working.multiplyBy (inputGain);
    engine.process (working.getChannelPointer (0), working.getChannelPointer (1), (int) working.getNumSamples());
    working.multiplyBy (outputGain);

    if (highQualityActive)
        oversampler.processSamplesDown (block);
}

} // namespace ostrel
