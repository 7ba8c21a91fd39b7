#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>

namespace ostrel::test
{

/** A WAV file the renderer wrote, read whole. */
struct Wav
{
    double sampleRate = 0.0;
    int numChannels = 0;
    juce::AudioBuffer<float> audio;
};

/** Reads a WAV file; an unreadable one gives no samples. */
inline Wav readWav (const juce::File& file)
{
    Wav wav;
    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (file.createInputStream().release(), true));

    if (reader != nullptr)
    {
        wav.sampleRate = reader->sampleRate;
        wav.numChannels = (int) reader->numChannels;
        wav.audio.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
        reader->read (&wav.audio, 0, (int) reader->lengthInSamples, 0, true, true);
    }

    return wav;
}

/** Writes audio as a 24-bit WAV file in place of any file there; false if
    it could not.
*/
inline bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate)
{
    file.deleteFile();
    std::unique_ptr<juce::OutputStream> stream (file.createOutputStream().release());
    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (stream.get(), sampleRate, (unsigned int) audio.getNumChannels(), 24, {}, 0));

    if (writer == nullptr)
        return false;

    stream.release();
    return writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
}

/** The sum of every channel at one sample. */
inline float sumOfChannels (const juce::AudioBuffer<float>& audio, int i)
{
    float sum = 0.0f;

    for (int c = 0; c < audio.getNumChannels(); ++c)
        sum += audio.getSample (c, i);

    return sum;
}

/** The level of a window of every channel, in dB. */
inline double rmsDecibels (const juce::AudioBuffer<float>& audio, int start, int length)
{
    double sum = 0.0;

    for (int c = 0; c < audio.getNumChannels(); ++c)
        for (int i = start; i < start + length; ++i)
            sum += (double) audio.getSample (c, i) * audio.getSample (c, i);

    return 10.0 * std::log10 (sum / (length * audio.getNumChannels()) + 1.0e-30);
}

/** The shift of window b against window a, within maxLag samples, that
    lines the two up best (the peak of their cross-correlation).
*/
inline int bestLag (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int start, int length, int maxLag)
{
    auto best = 0;
    auto bestCorrelation = -1.0e300;

    for (int lag = -maxLag; lag <= maxLag; ++lag)
    {
        double correlation = 0.0;

        for (int i = start; i < start + length; ++i)
            if (i + lag >= 0 && i + lag < b.getNumSamples())
                correlation += (double) sumOfChannels (a, i) * sumOfChannels (b, i + lag);

        if (correlation > bestCorrelation)
        {
            bestCorrelation = correlation;
            best = lag;
        }
    }

    return best;
}

} // namespace ostrel::test
