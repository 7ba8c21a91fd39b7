#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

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

} // namespace ostrel::test
