#pragma once

#include <juce_core/juce_core.h>

namespace ostrel
{

/** Reads the JSON text of a reply from the network into the framework's var,
    as the framework's own reader would, but safe against whatever a broken or
    hostile server sends.

    The framework's reader builds numbers in plain integers, so a long run of
    digits or a long exponent overflows them (undefined behaviour), and it
    follows nested arrays as deep as the text goes. This one reads every
    number as the project's other number readers do (an int when it is a
    whole number that fits one, otherwise a finite double, otherwise nothing
    at all, which reads as 0), and refuses text nested deeper than maxDepth.

    Any thread; it allocates only for the values it builds.
*/
class JsonReader
{
public:
    /** Parses a whole text holding one JSON value, with blanks around it.
        On success the value is in result and the Result is ok; an empty text
        gives a void value and no error. On failure result is void and the
        Result says what and where.
    */
    static juce::Result parse (const juce::String& text, juce::var& result);

    /** Arrays and objects inside one another deeper than this fail the parse. */
    static constexpr int maxDepth = 64;
};

} // namespace ostrel
