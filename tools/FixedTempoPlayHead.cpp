/*
 * Answers every position query with the constructed tempo and 4/4, setting nothing else.
 */
#include "tools/FixedTempoPlayHead.h"

namespace ostrel::tools
{

juce::Optional<juce::AudioPlayHead::PositionInfo> FixedTempoPlayHead::getPosition() const
{
    PositionInfo info;
    info.setBpm (bpm);
    info.setTimeSignature (TimeSignature { 4, 4 });
    return info;
}

} // namespace ostrel::tools
