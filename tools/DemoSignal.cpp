/*
 * Renders a six-second stereo demo phrase and feeds it out block by block. generate mixes five
 * plucked notes and two single-sample clicks into a cleared buffer, with a fixed noise seed so
 * renders at one rate match; copySegment copies each block's window, with silence past the end.
 */
#include "tools/DemoSignal.h"

#include <vector>

namespace ostrel::tools
{

namespace
{
    // A plucked string by the Karplus-Strong method: a burst of noise
    // circulating through a damped delay of one period.
    void addPluck (juce::AudioBuffer<float>& buffer, double sampleRate, double startSeconds,
                   double frequency, float level, float pan, juce::Random& random)
    {
        // The loop is one period long, rounded: at 44100 Hz, 220 Hz gives 200 samples; the minimum
        // of 2 keeps next distinct from k.
        const auto period = juce::jmax (2, (int) std::round (sampleRate / frequency));
        std::vector<float> string ((size_t) period);

        for (auto& s : string)
            s = random.nextFloat() * 2.0f - 1.0f;

        const auto start = (int) (startSeconds * sampleRate);
        // Each pluck rings 1.2 seconds, cut at the buffer's end; a start past the end gives a
        // negative length and no samples.
        const auto length = juce::jmin ((int) (1.2 * sampleRate), buffer.getNumSamples() - start);

        for (int i = 0; i < length; ++i)
        {
            const auto k = (size_t) (i % period);
            const auto next = (size_t) ((i + 1) % period);
            const auto out = string[k];
            // Averaging neighbours low-passes the loop on every pass and 0.996 damps it, so the
            // note decays.
            string[k] = 0.996f * 0.5f * (string[k] + string[next]);
            // pan splits linearly: 0.3 sends 70% to channel 0 and 30% to channel 1.
            buffer.addSample (0, start + i, out * level * (1.0f - pan));
            buffer.addSample (1, start + i, out * level * pan);
        }
    }

    void addClick (juce::AudioBuffer<float>& buffer, double sampleRate, double atSeconds, float level)
    {
        const auto at = (int) (atSeconds * sampleRate);

        for (int c = 0; c < buffer.getNumChannels(); ++c)
            buffer.setSample (c, at, level);
    }
}

juce::AudioBuffer<float> DemoSignal::generate (double sampleRate)
{
    juce::AudioBuffer<float> buffer (2, (int) (6.0 * sampleRate));
    buffer.clear();
    juce::Random random (1234);

    // A minor arpeggio across the stereo field, then a low note and two clicks.
    const double notes[] { 220.0, 261.63, 329.63, 440.0 };

    for (int i = 0; i < 4; ++i)
        addPluck (buffer, sampleRate, 0.1 + 0.45 * i, notes[i], 0.5f, 0.3f + 0.13f * (float) i, random);

    addPluck (buffer, sampleRate, 2.4, 110.0, 0.6f, 0.5f, random);
    addClick (buffer, sampleRate, 4.0, 0.9f);
    addClick (buffer, sampleRate, 4.6, 0.6f);
    return buffer;
}

void DemoSignal::copySegment (const juce::AudioBuffer<float>& signal, int start, juce::AudioBuffer<float>& block)
{
    const auto n = block.getNumSamples();
    // With 100 samples left and n = 512, 100 are copied and 412 stay silent.
    const auto available = juce::jlimit (0, n, signal.getNumSamples() - start);

    for (int c = 0; c < block.getNumChannels(); ++c)
    {
        block.clear (c, 0, n);

        if (available > 0)
            block.copyFrom (c, 0, signal, c, start, available);
    }
}

} // namespace ostrel::tools
