/*
 * Tests JsonReader::parse, which fills a juce::var and returns a juce::Result. The first test
 * wraps single numbers in an array. It shows that whole numbers within 32 bits read as int and
 * larger ones as double. Numbers a double cannot hold read as void without failing the parse. The
 * second test feeds malformed text and expects a failure whose message starts "JSON syntax error
 * at byte ", with the output reset to void; it also checks the depth limit from both sides. The
 * last test reads a realistic reply with escapes, surrogates and mixed values, and blank input.
 */
#include "newsfeed/JsonReader.h"

#include <gtest/gtest.h>

#include <limits>

namespace ostrel
{
namespace
{

// Shorthand for building long digit runs and deep nesting in the tables.
juce::String repeated (const char* text, int times)
{
    return juce::String::repeatedString (text, times);
}

/** A value as a short text: "int 5", "double 0.5", "void". */
juce::String describe (const juce::var& value)
{
    if (value.isVoid())     return "void";
    if (value.isInt())      return "int " + value.toString();
    // Windows' C library writes at least three exponent digits, others two.
    if (value.isDouble())   return juce::String::formatted ("double %.10g", (double) value).replace ("e+0", "e+").replace ("e-0", "e-");
    if (value.isString())   return "text " + value.toString();
    if (value.isBool())     return (bool) value ? "true" : "false";
    if (value.isArray())    return "array of " + juce::String (value.size());
    if (value.isObject())   return "object";

    return "other";
}

} // namespace

// Each case runs through describe, so "void" here means the element parsed but holds no value.
TEST (JsonReader, NumbersFromAHostileServerReadAsTheProjectReadsNumbers)
{
    // The framework's reader overflows its integers on most of these (the
    // sanitizer build fails on that); here each is one value, in an array.
    const struct { const char* name; juce::String number; const char* expected; } cases[] {
        { "small whole number",             "42",                                       "int 42" },
        { "negative whole number",          "-7",                                       "int -7" },
        { "largest int",                    "2147483647",                               "int 2147483647" },
        { "smallest int",                   "-2147483648",                              "int -2147483648" },
        { "one past the largest int",       "2147483648",                               "double 2147483648" },
        { "past the 64-bit range",          "99999999999999999999",                     "double 1e+20" },
        { "ten thousand digits",            "1" + repeated ("0", 9999),                 "void" },
        { "ten thousand nines, negative",   "-" + repeated ("9", 10000),                "void" },
        { "three hundred digits",           "1" + repeated ("0", 300),                  "double 1e+300" },
        { "exponent past the double range", "1e400",                                    "void" },
        { "exponent past every integer",    "1e99999999999999999999999999",             "void" },
        { "negative exponent underflows",   "1e-99999999999999999999999999",            "void" },
        { "float overflow, double fits",    "-1e39",                                    "double -1e+39" },
        { "long mantissa, long exponent",   "1" + repeated ("0", 400) + "e-400",        "double 1" },
        { "fraction",                       "0.5",                                      "double 0.5" },
        { "fraction with exponent",         "12.5E+1",                                  "double 125" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::var parsed;
        // The number is wrapped in [ ] so that each case is checked as one element of a successful
        // array parse.
        const auto result = JsonReader::parse ("[" + c.number + "]", parsed);
        ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
        ASSERT_TRUE (parsed.isArray());
        ASSERT_EQ (parsed.size(), 1);

        EXPECT_EQ (describe (parsed[0]), c.expected);
    }
}

TEST (JsonReader, BrokenTextFailsWithoutAValue)
{
    // Each case must fail. Among them are the framework's laxer number forms, trailing commas, and
    // nesting one level past maxDepth. A hundred thousand unclosed arrays or objects must also end
    // in a syntax error.
    const struct { const char* name; juce::String text; } cases[] {
        { "leading zero",               "[01]" },
        { "point without digits",       "[1.]" },
        { "no digit before the point",  "[.5]" },
        { "lone minus",                 "[-]" },
        { "exponent without digits",    "[1e]" },
        { "exponent sign only",         "[1e+]" },
        { "plus sign",                  "[+1]" },
        { "not a number",               "[NaN]" },
        { "infinity",                   "[Infinity]" },
        { "hexadecimal",                "[0x10]" },
        { "trailing comma in an array", "[1,]" },
        { "trailing comma in an object","{\"a\":1,}" },
        { "missing comma",              "[1 2]" },
        { "unquoted name",              "{a:1}" },
        { "unclosed text",              "[\"abc" },
        { "unknown escape",             "[\"\\x41\"]" },
        { "short unicode escape",       "[\"\\u12\"]" },
        { "text after the value",       "[] []" },
        { "HTML page",                  "<!DOCTYPE html><html></html>" },
        { "nested past the limit",      repeated ("[", JsonReader::maxDepth + 1) + repeated ("]", JsonReader::maxDepth + 1) },
        { "a hundred thousand arrays",  repeated ("[", 100000) },
        { "a hundred thousand objects", repeated ("{\"a\":", 100000) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Starting with a non-void value proves that a failed parse clears the output, rather than
        // leaving it untouched.
        juce::var parsed ("left over");
        const auto result = JsonReader::parse (c.text, parsed);
        EXPECT_TRUE (result.failed());
        EXPECT_TRUE (result.getErrorMessage().startsWith ("JSON syntax error at byte ")) << result.getErrorMessage();
        EXPECT_TRUE (parsed.isVoid());
    }

    juce::var deepest;
    // Exactly maxDepth levels of nesting must still parse, so the limit is inclusive.
    const auto atTheLimit = repeated ("[", JsonReader::maxDepth) + repeated ("]", JsonReader::maxDepth);
    EXPECT_TRUE (JsonReader::parse (atTheLimit, deepest).wasOk());
    EXPECT_TRUE (deepest.isArray());
}

TEST (JsonReader, ReadsTheServicesListAsTheFrameworkWould)
{
    // In this raw string the JSON escapes stay literal for the reader. \/ must become "/", the
    // surrogate pair must become one four-byte UTF-8 character, and "" is an empty property name.
    const juce::String reply (R"(  [
        { "id": 3, "title": "Caf\u00e9 \ud83d\ude00 \"quoted\" a\\b\/c\n", "url": "https://www.ostrel.com/3",
          "tags": "news", "extra": [true, false, null, {}, []], "": 1 },
        { "id": 4, "title": "Half \ud800 pair \udc00 end" }
    ]
    )");

    juce::var parsed;
    const auto result = JsonReader::parse (reply, parsed);
    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
    ASSERT_TRUE (parsed.isArray());
    ASSERT_EQ (parsed.size(), 2);

    const auto& first = parsed[0];
    EXPECT_EQ (describe (first["id"]), "int 3");
    EXPECT_EQ (first["title"].toString(), juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9 \xf0\x9f\x98\x80 \"quoted\" a\\b/c\n")));
    EXPECT_EQ (first["url"].toString(), "https://www.ostrel.com/3");
    EXPECT_EQ (first["tags"].toString(), "news");

    const auto& extra = first["extra"];
    ASSERT_TRUE (extra.isArray());
    juce::StringArray kinds;

    for (const auto& element : *extra.getArray())
        kinds.add (describe (element));

    EXPECT_EQ (kinds.joinIntoString (", "), "true, false, void, object, array of 0");
    // Five properties are kept (id, title, url, tags, extra), and the "" name is dropped.
    EXPECT_EQ (first.getDynamicObject()->getProperties().size(), 5) << "a property without a name is left out";

    EXPECT_EQ (parsed[1]["title"].toString(), juce::String (juce::CharPointer_UTF8 ("Half \xef\xbf\xbd pair \xef\xbf\xbd end")))
        << "a half surrogate pair stands as the replacement character";

    // Blanks alone, as an empty reply: no value and no error.
    for (const auto* blank : { "", "  \r\n\t " })
    {
        // "left over" must be cleared even though blank input counts as success.
        juce::var nothing ("left over");
        EXPECT_TRUE (JsonReader::parse (blank, nothing).wasOk());
        EXPECT_TRUE (nothing.isVoid());
    }
}

} // namespace ostrel
