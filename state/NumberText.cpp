#include "state/NumberText.h"

#include <charconv>
#include <cmath>

namespace ostrel
{

namespace
{
    // The text's leading number, as from_chars reads it: it skips no spaces and
    // takes no '+', so both are dealt with here.
    template <typename Number>
    std::optional<Number> readLeading (const juce::String& text)
    {
        const auto utf8 = text.trimStart().toStdString();
        const auto* begin = utf8.data();
        const auto* end = begin + utf8.size();

        // Only one '+' is skipped, so "++5" gives nothing; a '-' is left for from_chars.
        if (begin != end && *begin == '+')
            ++begin;

        Number value {};
        const auto [next, error] = std::from_chars (begin, end, value);

        // For an int, "99999999999" fails as out of range, and "dB" fails because no digits are
        // read.
        if (error != std::errc() || next == begin)
            return {};

        return value;
    }
}

std::optional<double> NumberText::toDouble (const juce::String& text)
{
    // from_chars accepts "inf" and "nan", which isfinite turns away here.
    if (const auto value = readLeading<double> (text); value.has_value() && std::isfinite (*value))
        return value;

    return {};
}

std::optional<int> NumberText::toInt (const juce::String& text)
{
    return readLeading<int> (text);
}

double NumberText::doubleAttribute (const juce::XmlElement& element, juce::StringRef name, double fallback)
{
    // A present but empty attribute still reaches the fallback through the empty optional.
    if (! element.hasAttribute (name))
        return fallback;

    return toDouble (element.getStringAttribute (name)).value_or (fallback);
}

int NumberText::intAttribute (const juce::XmlElement& element, juce::StringRef name, int fallback)
{
    if (! element.hasAttribute (name))
        return fallback;

    return toInt (element.getStringAttribute (name)).value_or (fallback);
}

} // namespace ostrel
