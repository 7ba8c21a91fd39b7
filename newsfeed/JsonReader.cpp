/*
 * Parses JSON text by walking a pointer over its UTF-8 bytes with recursive descent. parseValue
 * dispatches on the first byte to the object, array, string, word or number readers, which all
 * move the shared position forward. Objects and arrays carry a depth that fails the parse past
 * JsonReader::maxDepth. Every reader returns false on the first fault, and fail records only the
 * first message with its byte offset. JsonReader::parse builds into a separate var, so a failed
 * parse leaves its caller a void result.
 */
#include "newsfeed/JsonReader.h"

#include "state/NumberText.h"

namespace ostrel
{

namespace
{
    /** One pass over the text's UTF-8 bytes; the first fault stops it. */
    class Parser
    {
    public:
        Parser (const char* text, size_t length) : start (text), position (text), end (text + length) {}

        juce::Result parseWhole (juce::var& result)
        {
            skipBlanks();

            // Text that is empty or only blanks is a success with a void value.
            if (position == end)
                return juce::Result::ok();

            if (! parseValue (result, 0))
                return failure();

            skipBlanks();

            if (position != end)
            {
                fail ("text after the value");
                return failure();
            }

            return juce::Result::ok();
        }

    private:
        bool parseValue (juce::var& result, int depth)
        {
            if (position == end)
                return fail ("the text ends where a value should be");

            // Objects and arrays get depth plus one, so a top-level array is depth 1. With
            // maxDepth 64, the 65th nested level fails.
            switch (*position)
            {
                case '{':   return parseObject (result, depth + 1);
                case '[':   return parseArray (result, depth + 1);
                case '"':   return parseString (result);
                case 't':   return parseWord ("true", true, result);
                case 'f':   return parseWord ("false", false, result);
                case 'n':   return parseWord ("null", juce::var(), result);
                default:    return parseNumber (result);
            }
        }

        bool parseObject (juce::var& result, int depth)
        {
            if (depth > JsonReader::maxDepth)
                return fail ("nested too deep");

            // The object is held by a reference-counted pointer, so an early failure return frees
            // it and anything already stored.
            auto object = juce::DynamicObject::Ptr (new juce::DynamicObject());
            ++position;

            // An empty object, such as "{ }", returns at once without looking for a property.
            if (skipBlanksTo ('}'))
            {
                result = object.get();
                return true;
            }

            for (;;)
            {
                skipBlanks();
                juce::var name, value;

                if (position == end || *position != '"')
                    return fail ("expected a property name");

                if (! parseString (name))
                    return false;

                if (! skipBlanksTo (':'))
                    return fail ("expected ':'");

                skipBlanks();

                if (! parseValue (value, depth))
                    return false;

                // A property without a name cannot be asked for by name.
                if (name.toString().isNotEmpty())
                    object->setProperty (name.toString(), value);

                if (skipBlanksTo ('}'))
                    break;

                if (! skipBlanksTo (','))
                    return fail ("expected ',' or '}'");
            }

            result = object.get();
            return true;
        }

        bool parseArray (juce::var& result, int depth)
        {
            if (depth > JsonReader::maxDepth)
                return fail ("nested too deep");

            juce::Array<juce::var> elements;
            ++position;

            // An empty array is built with no elements. Otherwise, after each element a ']' ends
            // the list and a ',' continues it.
            if (! skipBlanksTo (']'))
            {
                for (;;)
                {
                    skipBlanks();
                    juce::var element;

                    if (! parseValue (element, depth))
                        return false;

                    elements.add (std::move (element));

                    if (skipBlanksTo (']'))
                        break;

                    if (! skipBlanksTo (','))
                        return fail ("expected ',' or ']'");
                }
            }

            result = juce::var (std::move (elements));
            return true;
        }

        bool parseString (juce::var& result)
        {
            std::string utf8;
            ++position;

            for (;;)
            {
                if (position == end)
                    return fail ("a text without its closing quote");

                // Bytes other than a backslash or quote are copied as they are, so multi-byte
                // UTF-8 passes through unchanged until the final conversion.
                const auto c = *position++;

                if (c == '"')
                    break;

                if (c != '\\')
                {
                    utf8 += c;
                    continue;
                }

                if (position == end)
                    return fail ("a text without its closing quote");

                switch (const auto escaped = *position++)
                {
                    case '"': case '\\': case '/':  utf8 += escaped; break;
                    case 'b':   utf8 += '\b'; break;
                    case 'f':   utf8 += '\f'; break;
                    case 'n':   utf8 += '\n'; break;
                    case 'r':   utf8 += '\r'; break;
                    case 't':   utf8 += '\t'; break;
                    case 'u':
                    {
                        juce::juce_wchar character = 0;

                        if (! readEscapedCharacter (character))
                            return false;

                        appendUtf8 (utf8, character);
                        break;
                    }
                    default:    return fail ("an unknown escape in a text");
                }
            }

            // The collected bytes are decoded only once, when the closing quote has been read.
            result = juce::String::fromUTF8 (utf8.data(), (int) utf8.size());
            return true;
        }

        /** The character of a "\u" escape (the "\u" already read), joining a
            surrogate pair; a half pair stands as the replacement character.
        */
        bool readEscapedCharacter (juce::juce_wchar& character)
        {
            int unit = 0;

            if (! readHexUnit (unit))
                return false;

            constexpr juce::juce_wchar replacement = 0xfffd;
            // Ranges D800 to DBFF open a surrogate pair and DC00 to DFFF close one. A closing half
            // read first becomes the replacement character.
            const auto isHighSurrogate = unit >= 0xd800 && unit <= 0xdbff;
            const auto isLowSurrogate = unit >= 0xdc00 && unit <= 0xdfff;

            if (isLowSurrogate)
            {
                character = replacement;
                return true;
            }

            if (! isHighSurrogate)
            {
                character = (juce::juce_wchar) unit;
                return true;
            }

            if (end - position < 6 || position[0] != '\\' || position[1] != 'u')
            {
                character = replacement;
                return true;
            }

            const auto* afterHigh = position;
            position += 2;
            int low = 0;

            if (! readHexUnit (low))
                return false;

            if (low < 0xdc00 || low > 0xdfff)
            {
                // Not the second half: that escape is read on its own.
                position = afterHigh;
                character = replacement;
                return true;
            }

            // For example, D83D then DE00 gives 0x10000 + (0x3D << 10) + 0x200, which is 0x1F600.
            character = (juce::juce_wchar) (0x10000 + ((unit - 0xd800) << 10) + (low - 0xdc00));
            return true;
        }

        bool readHexUnit (int& unit)
        {
            // Four bytes are checked before reading, so the loop never passes end.
            if (end - position < 4)
                return fail ("a short \\u escape");

            for (int i = 0; i < 4; ++i)
            {
                const auto digit = juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (unsigned char) *position++);

                if (digit < 0)
                    return fail ("a \\u escape that is not hexadecimal");

                // Digits build up on the value passed in, so callers start unit at zero.
                unit = unit * 16 + digit;
            }

            return true;
        }

        static void appendUtf8 (std::string& utf8, juce::juce_wchar character)
        {
            char bytes[8] = {};
            // The buffer is zeroed first, so the sequence write puts in is followed by a
            // terminating zero byte that the append below stops at.
            juce::CharPointer_UTF8 (bytes).write (character);
            utf8 += bytes;
        }

        bool parseNumber (juce::var& result)
        {
            // The JSON form: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
            const auto* first = position;
            const auto isDigit = [this] { return position != end && *position >= '0' && *position <= '9'; };
            const auto skipDigits = [&] { auto any = false; while (isDigit()) { ++position; any = true; } return any; };

            if (position != end && *position == '-')
                ++position;

            // A leading 0 is taken alone, so "01" reads as 0 and the caller then meets "1" as
            // unexpected text.
            if (position != end && *position == '0')
                ++position;
            else if (! skipDigits())
                return fail ("expected a value");

            auto isWhole = true;

            if (position != end && *position == '.')
            {
                ++position;
                isWhole = false;

                if (! skipDigits())
                    return fail ("a number without digits after its point");
            }

            if (position != end && (*position == 'e' || *position == 'E'))
            {
                ++position;
                isWhole = false;

                if (position != end && (*position == '+' || *position == '-'))
                    ++position;

                if (! skipDigits())
                    return fail ("a number without digits in its exponent");
            }

            // Read like every other number from outside: one that does not fit
            // a double (or underflows it) is no number, and reads as 0.
            const auto token = juce::String::fromUTF8 (first, (int) (position - first));

            if (const auto whole = isWhole ? NumberText::toInt (token) : std::nullopt)
                result = *whole;
            else if (const auto real = NumberText::toDouble (token))
                result = *real;
            else
                result = juce::var();

            return true;
        }

        bool parseWord (const char* word, const juce::var& value, juce::var& result)
        {
            const auto length = std::strlen (word);

            // The length check comes first, so strncmp never reads past end. A longer word such as
            // "trueX" passes here and then fails on the text that follows.
            if ((size_t) (end - position) < length || std::strncmp (position, word, length) != 0)
                return fail ("expected a value");

            position += length;
            result = value;
            return true;
        }

        void skipBlanks()
        {
            // Only space, tab, newline and carriage return count as blanks.
            while (position != end && (*position == ' ' || *position == '\t' || *position == '\n' || *position == '\r'))
                ++position;
        }

        /** Skips blanks, then the given character if it comes next. */
        bool skipBlanksTo (char c)
        {
            skipBlanks();

            if (position == end || *position != c)
                return false;

            ++position;
            return true;
        }

        bool fail (const char* what)
        {
            // Only the first message is kept, because later failures unwind through callers that
            // may call fail again.
            if (error.isEmpty())
                error = juce::String ("JSON syntax error at byte ") + juce::String ((juce::int64) (position - start)) + ": " + what;

            return false;
        }

        juce::Result failure() const    { return juce::Result::fail (error); }

        const char* const start;
        const char* position;
        const char* const end;
        juce::String error;
    };
}

juce::Result JsonReader::parse (const juce::String& text, juce::var& result)
{
    // This clears the result before parsing, so on failure the caller holds a void value and never
    // a partial one.
    result = juce::var();
    // The parser points into the string's UTF-8 buffer, so text must outlive the parser, which it
    // does within this call.
    Parser parser (text.toRawUTF8(), text.getNumBytesAsUTF8());
    juce::var parsed;
    const auto outcome = parser.parseWhole (parsed);

    if (outcome.wasOk())
        result = std::move (parsed);

    return outcome;
}

} // namespace ostrel
