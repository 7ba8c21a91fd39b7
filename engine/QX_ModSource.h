#pragma once

#include <juce_core/juce_core.h>

namespace ostrel
{

/** A modulation source: something stepped once per sample whose output
    modulates a parameter.

    Audio thread only; implementations never allocate while processing.
*/
class QX_ModSource
{
public:
    virtual ~QX_ModSource() = default;

    /** Advances one sample. */
    virtual void process() {}

    /** Advances one sample at the given multiple of the source's own rate. */
    virtual void processModulated (double rateFactor)       { juce::ignoreUnused (rateFactor); }

    /** The output after the last step. */
    virtual float getOutput()                               { return 0.0f; }

    /** A display name; empty unless an owner names the source. */
    juce::String name;
};

} // namespace ostrel
