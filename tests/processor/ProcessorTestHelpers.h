#pragma once

#include "processor/KavrelAudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace ostrel::test
{

/** Sets a parameter the way a host or the editor does. */
inline void setParameter (KavrelAudioProcessor& processor, ParameterIndex index, float normalised)
{
    processor.getParameterHandle (index).setValueNotifyingHost (normalised);
}

/** A deterministic, non-trivial test signal: two detuned sines and a click
    train, different on each channel.
*/
inline float testSignal (int channel, int n)
{
    const auto t = (double) n;
    const auto click = (n % 3001) == 0 ? 0.8 : 0.0;
    return (float) (0.3 * std::sin (0.031 * t + channel) + 0.2 * std::sin (0.0047 * t) + click);
}

/** Feeds numSamples of the test signal through the processor in blocks of
    blockSize, calling the sink with each processed block and the input it
    started from.
*/
inline void runBlocks (KavrelAudioProcessor& processor, int numInputChannels, int numSamples, int blockSize,
                       const std::function<void (const juce::AudioBuffer<float>& in, const juce::AudioBuffer<float>& out, int start)>& sink)
{
    juce::MidiBuffer midi;

    for (int start = 0; start < numSamples; start += blockSize)
    {
        const auto n = juce::jmin (blockSize, numSamples - start);
        juce::AudioBuffer<float> buffer (2, n), input (2, n);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < n; ++i)
                input.setSample (c, i, c < numInputChannels ? testSignal (c, start + i) : 0.0f);

        buffer.makeCopyOf (input);
        processor.processBlock (buffer, midi);
        sink (input, buffer, start);
    }
}

/** Applies a bus layout with the given number of input channels. */
inline bool useInputChannels (KavrelAudioProcessor& processor, int numInputChannels)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet (numInputChannels));
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    return processor.setBusesLayout (layout);
}

} // namespace ostrel::test
