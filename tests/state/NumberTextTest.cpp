/*
 * Table-driven checks of NumberText's text-to-number conversions and of its XML attribute readers
 * with their fallbacks.
 */
#include "state/NumberText.h"

#include <gtest/gtest.h>

#include <limits>

namespace ostrel
{

// What damaged files and typed text hold: a number is read as the framework
// reads it, and anything that is no finite number, or does not fit, gives
// nothing rather than an overflow.
TEST (NumberText, ReadsTheLeadingNumberAndRefusesWhatDoesNotFit)
{
    // An empty optional in a case means the conversion must give no value at all.
    struct Case { const char* text; std::optional<double> asDouble; std::optional<int> asInt; };
    // The int column reads only leading decimal digits, so "0.5" and "-0.25" give 0, and "1e-3"
    // and "1e39" give 1. "1e999999999999" is too large for the double column, which gives nothing,
    // while the int column still reads its leading 1. "-2147483649" is one below the smallest int,
    // so it gives nothing, while "2147483647" fits exactly. "0x10" reads only its leading 0.
    const Case cases[] {
        { "0.5",                    0.5,      0 },
        { "  12",                   12.0,     12 },
        { "+3.0 dB",                3.0,      3 },
        { "-0.25",                  -0.25,    0 },
        { "200ms",                  200.0,    200 },
        { "1e-3",                   0.001,    1 },
        { "1e39",                   1e39,     1 },
        { "0x10",                   0.0,      0 },
        { "1e999999999999",         {},       1 },
        { "99999999999999999999",   1e20,     {} },
        { "-2147483649",            -2147483649.0, {} },
        { "2147483647",             2147483647.0,  2147483647 },
        { "nan",                    {},       {} },
        { "inf",                    {},       {} },
        { "-infinity",              {},       {} },
        { "abc",                    {},       {} },
        { "",                       {},       {} },
        { "+",                      {},       {} },
        { "--1",                    {},       {} },
    };

    // The text is printed in quotes with any failure, so leading spaces and the empty case stay
    // visible.
    for (const auto& c : cases)
    {
        EXPECT_EQ (NumberText::toDouble (c.text), c.asDouble) << "'" << c.text << "'";
        EXPECT_EQ (NumberText::toInt (c.text), c.asInt) << "'" << c.text << "'";
    }
}

// An attribute that is present but unreadable or too large must give the same fallback as a
// missing one.
TEST (NumberText, AttributesFallBackWhenMissingOrUnreadable)
{
    juce::XmlElement element ("E");
    element.setAttribute ("good", "0.75");
    element.setAttribute ("huge", "1e999999999999");
    element.setAttribute ("long", "99999999999999999999");
    element.setAttribute ("width", "1330");

    EXPECT_EQ (NumberText::doubleAttribute (element, "good", 0.1), 0.75);
    // The double for "huge" overflows, so the fallback 0.1 comes back.
    EXPECT_EQ (NumberText::doubleAttribute (element, "huge", 0.1), 0.1);
    EXPECT_EQ (NumberText::doubleAttribute (element, "missing", 0.1), 0.1);
    EXPECT_EQ (NumberText::intAttribute (element, "width", 960), 1330);
    // Twenty digits do not fit an int, so the fallback 960 comes back even though a double could
    // hold the value.
    EXPECT_EQ (NumberText::intAttribute (element, "long", 960), 960);
    EXPECT_EQ (NumberText::intAttribute (element, "missing", 960), 960);
}

} // namespace ostrel
