/*
 * Splits an absolute address into its parts by plain string search, without decoding or checking
 * them. parse rejects a missing or malformed scheme and a bad IPv6 bracket; isWeb and isLoopback
 * then judge the stored scheme and host.
 */
#include "newsfeed/WebAddress.h"

namespace ostrel
{

std::optional<WebAddress> WebAddress::parse (const juce::String& text)
{
    const auto schemeEnd = text.indexOf ("://");

    // The scheme must be non-empty and hold only letters, digits, '+', '-' and '.'.
    if (schemeEnd <= 0
        || ! text.substring (0, schemeEnd).containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+-."))
        return std::nullopt;

    WebAddress address;
    address.scheme = text.substring (0, schemeEnd).toLowerCase();

    const auto afterScheme = text.substring (schemeEnd + 3);
    const auto authorityEnd = afterScheme.indexOfAnyOf ("/?#");
    auto authority = authorityEnd < 0 ? afterScheme : afterScheme.substring (0, authorityEnd);
    address.rest = authorityEnd < 0 ? juce::String() : afterScheme.substring (authorityEnd);

    // The last '@' ends the user part: "http://127.0.0.1@example.com" goes to example.com.
    const auto at = authority.lastIndexOfChar ('@');

    if (at >= 0)
    {
        address.hasUserInfo = true;
        address.userInfo = authority.substring (0, at);
        authority = authority.substring (at + 1);
    }

    auto portStart = -1;

    if (authority.startsWithChar ('['))
    {
        const auto close = authority.indexOfChar (']');

        if (close < 0)
            return std::nullopt;

        // The host keeps its brackets. Only ':' may follow ']', so "[::1]x" is rejected and
        // "[::1]:" gives an empty port with hasPort set.
        address.host = authority.substring (0, close + 1);

        if (authority.length() > close + 1)
        {
            if (authority[close + 1] != ':')
                return std::nullopt;

            portStart = close + 2;
        }
    }
    else
    {
        const auto colon = authority.indexOfChar (':');
        address.host = colon < 0 ? authority : authority.substring (0, colon);
        portStart = colon < 0 ? -1 : colon + 1;
    }

    if (portStart >= 0)
    {
        address.hasPort = true;
        address.port = authority.substring (portStart);
    }

    return address;
}

bool WebAddress::isWeb() const
{
    return scheme == "http" || scheme == "https";
}

bool WebAddress::isLoopback() const
{
    return host == "127.0.0.1" || host.equalsIgnoreCase ("localhost") || host == "[::1]";
}

} // namespace ostrel
