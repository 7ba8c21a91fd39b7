#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace ostrel
{

/** Reads numbers from text that came from outside: a project's state, a
    preset or settings file, the news store, or what a user or a host typed.

    The framework's own readers build the number in a plain int, so a long run
    of digits in a damaged file (or a long exponent) overflows them. These read
    the leading number the way the framework does ("0.5", " 12", "3.0 dB") but
    give nothing for text that holds no number, or one that is not finite or
    does not fit, so the caller keeps its fallback.

    Any thread; no allocation beyond the framework's text conversion.
*/
struct NumberText
{
    /** The finite number the text starts with (after spaces and an optional
        sign), or nothing.
    */
    static std::optional<double> toDouble (const juce::String& text);

    /** The whole number the text starts with, or nothing when there is none or
        it does not fit an int.
    */
    static std::optional<int> toInt (const juce::String& text);

    /** An attribute read as a number, or the fallback when it is missing or
        holds no finite number.
    */
    static double doubleAttribute (const juce::XmlElement& element, juce::StringRef name, double fallback);

    /** An attribute read as a whole number, or the fallback when it is missing,
        holds none or one that does not fit an int.
    */
    static int intAttribute (const juce::XmlElement& element, juce::StringRef name, int fallback);
};

} // namespace ostrel
