#pragma once

#include <juce_core/juce_core.h>

namespace ostrel
{

/** The gate every news link passes before it reaches the web browser.

    Links come from the network, and on Linux the framework hands a link to
    /bin/sh inside double quotes, so a quote, backtick, "$", backslash, space
    or semicolon could run commands. Only well-formed http and https addresses
    made of plain address characters are opened; anything else is refused,
    never repaired. DesktopOpener opens only what passes. Any thread.
*/
struct NewsLink
{
    /** True for an absolute http or https address with a plain host name or
        IPv4 address, an optional port, no user part, and a path, query and
        fragment of letters, digits and - . _ ~ / ? # & = + , : @ and %-escapes
        only; also true of the text the framework makes of it before launching.
    */
    static bool isSafeToOpen (const juce::String& link);

    /** Longer links are refused. */
    static constexpr int maxLength = 2048;
};

} // namespace ostrel
