#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace ostrel::tools
{

/** The host's side of the transport as a DAW's export of a project gives
    it: a fixed tempo in 4/4. Used by the renderer and the real-host tests;
    read on whichever thread processes.
*/
class FixedTempoPlayHead : public juce::AudioPlayHead
{
public:
    explicit FixedTempoPlayHead (double beatsPerMinute) : bpm (beatsPerMinute) {}

    juce::Optional<PositionInfo> getPosition() const override;

private:
    const double bpm;
};

} // namespace ostrel::tools
