/*
 * Decides whether a link from the network may be handed to the browser. The link is parsed into
 * its parts, and each part is checked against a narrow character set. The whole check is then
 * repeated on the text the framework would launch. Nothing is rewritten: any doubt refuses the
 * link.
 */
#include "newsfeed/NewsLink.h"

#include "newsfeed/WebAddress.h"

namespace ostrel
{

namespace
{
    bool isLetterOrDigit (juce::juce_wchar c)
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    }

    bool isHostLabel (const juce::String& label)
    {
        // A label is letters, digits and hyphens, and it begins and ends with a letter or digit,
        // so "a-b" passes and "-ab" or "ab-" does not.
        return label.isNotEmpty()
            && label.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-")
            && isLetterOrDigit (label[0])
            && isLetterOrDigit (label.getLastCharacter());
    }

    bool isHostName (const juce::String& host)
    {
        const auto labels = juce::StringArray::fromTokens (host, ".", {});

        if (host.endsWithChar ('.') || labels.isEmpty())
            return false;

        for (const auto& label : labels)
            if (! isHostLabel (label))
                return false;

        return true;
    }

    bool isPort (const juce::String& port)
    {
        // Allowing at most five digits keeps getIntValue in range; "65536" has five digits but
        // still fails the range check.
        return port.isNotEmpty() && port.length() <= 5 && port.containsOnly ("0123456789")
            && port.getIntValue() >= 1 && port.getIntValue() <= 65535;
    }

    // Plain address characters only: none of them means anything to a shell
    // inside double quotes.
    bool hasOnlyPlainCharacters (const juce::String& rest)
    {
        for (int i = 0; i < rest.length(); ++i)
        {
            const auto c = rest[i];

            if (c == '%')
            {
                // A '%' must be followed by two hex digits, so "%2F" passes while "%G1" or a
                // trailing "%" fails; the loop then steps over the two digits.
                if (juce::CharacterFunctions::getHexDigitValue (rest[i + 1]) < 0
                    || juce::CharacterFunctions::getHexDigitValue (rest[i + 2]) < 0)
                    return false;

                i += 2;
            }
            else if (! (isLetterOrDigit (c) || juce::String ("-._~/?#&=+,:@").containsChar (c)))
            {
                return false;
            }
        }

        return true;
    }

    bool isPlainWebAddress (const juce::String& text)
    {
        if (text.isEmpty() || text.length() > NewsLink::maxLength)
            return false;

        const auto address = WebAddress::parse (text);

        return address.has_value()
            && address->isWeb()
            && ! address->hasUserInfo
            && isHostName (address->host)
            && (! address->hasPort || isPort (address->port))
            && (address->rest.isEmpty() || juce::String ("/?#").containsChar (address->rest[0]))
            && hasOnlyPlainCharacters (address->rest);
    }
}

bool NewsLink::isSafeToOpen (const juce::String& link)
{
    // The framework re-encodes the query before launching; the launched text
    // must pass as well.
    return isPlainWebAddress (link) && isPlainWebAddress (juce::URL (link).toString (true));
}

} // namespace ostrel
