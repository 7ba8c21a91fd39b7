#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace ostrel::tools
{

/** A short built-in phrase for trying the plug-in without any sample file: a
    few plucked notes, each followed by space for the echoes, and two clicks.
*/
struct DemoSignal
{
    /** Renders the phrase, stereo, at the given rate. */
    static juce::AudioBuffer<float> generate (double sampleRate);

    /** Fills a block with the stretch of a stereo signal that starts at the
        given sample, and with silence past the signal's end, as a player
        feeds an effect block by block.
    */
    static void copySegment (const juce::AudioBuffer<float>& signal, int start, juce::AudioBuffer<float>& block);
};

} // namespace ostrel::tools
