/*
 * Runs a table of links through NewsLink::isSafeToOpen. Each link it rejects is also passed to
 * DesktopOpener::openLink, which must refuse it too, and accepted links are never launched.
 * Accepted cases cover http and https with a host, an optional port, a path, a query, a fragment
 * and percent escapes. Rejected cases cover shell metacharacters, whitespace, broken percent
 * escapes, non-ASCII text, other schemes, missing hosts, user info, bad dots or hyphens in the
 * host, empty, zero, out-of-range or non-digit ports, bracketed hosts, and over-long links.
 */
#include "newsfeed/DesktopOpener.h"
#include "newsfeed/NewsLink.h"

#include <gtest/gtest.h>

namespace ostrel
{
namespace
{

TEST (NewsLink, OpensOnlyPlainWebAddresses)
{
    // safe holds the result isSafeToOpen is expected to give.
    struct Case { juce::String link; bool safe; };
    // The last case adds maxLength letters after the host, so it exceeds NewsLink::maxLength by
    // the prefix's length.
    const Case cases[] = {
        { "https://www.ostrel.com/news/1", true },
        { "http://ostrel.com", true },
        { "HTTPS://WWW.OSTREL.COM/", true },
        { "https://www.ostrel.com:8443/a/b?x=1&y=2#top", true },
        { "https://www.ostrel.com/a%20b?q=a+b", true },
        { "https://www.ostrel.com/@ostrel/a,b:c~d_e-f.g", true },
        { "http://127.0.0.1:8080/", true },
        { "https://www.ostrel.com/a?utm_source=kavreltmx40&utm_medium=newsfeed&utm_campaign=plugin_newsfeed", true },

        // Shell metacharacters anywhere.
        { "https://www.ostrel.com/\"; rm -rf ~; \"", false },
        { "https://www.ostrel.com/$(reboot)", false },
        { "https://www.ostrel.com/`id`", false },
        { "https://www.ostrel.com/?q=$HOME", false },
        { "https://www.ostrel.com/#${IFS}", false },
        { "https://www.ostrel.com/a b", false },
        { "https://www.ostrel.com/a;b", false },
        { "https://www.ostrel.com/a'b", false },
        { "https://www.ostrel.com/a\\b", false },
        { "https://www.ostrel.com/a|b", false },
        { "https://www.ostrel.com/a>b", false },
        { "https://www.ostrel.com/a<b", false },
        { "https://www.ostrel.com/a(b)", false },
        { "https://www.ostrel.com/a!b", false },
        { "https://www.ostrel.com/a*b", false },
        { "https://www.ostrel.com/a\nxterm", false },
        { "https://www.ostrel.com/a\tb", false },
        { "https://www.ostrel.com/a\rb", false },
        { " https://www.ostrel.com/", false },
        { "https://www.ostrel.com/ ", false },
        { "https://www.ostrel.com/%zz", false },
        { "https://www.ostrel.com/%2", false },
        { juce::String (juce::CharPointer_UTF8 ("https://www.ostr\xc3\xa9l.com/")), false },
        { juce::String (juce::CharPointer_UTF8 ("https://www.ostrel.com/\xc3\xa9")), false },

        // Not a web address, or a misleading one.
        { "", false },
        { "www.ostrel.com/news", false },
        { "//www.ostrel.com/news", false },
        { "javascript:alert(1)", false },
        { "file:///etc/passwd", false },
        { "ftp://www.ostrel.com/", false },
        { "mailto:support@ostrel.com", false },
        { "https://", false },
        { "https:///news", false },
        { "https://user:pw@www.ostrel.com/", false },
        { "https://www.ostrel.com@example.com/", false },
        { "https://www..ostrel.com/", false },
        { "https://-ostrel.com/", false },
        { "https://www.ostrel.com./", false },
        { "https://www.ostrel.com:/", false },
        { "https://www.ostrel.com:99999/", false },
        { "https://www.ostrel.com:0/", false },
        { "https://www.ostrel.com:80a/", false },
        { "https://[::1]/", false },
        { "https://www.ostrel.com/" + juce::String::repeatedString ("a", NewsLink::maxLength), false },
    };

    DesktopOpener opener;

    for (const auto& c : cases)
    {
        // A std::string trace keeps control characters such as "\n" visible in the failure output.
        SCOPED_TRACE (c.link.toStdString());
        EXPECT_EQ (NewsLink::isSafeToOpen (c.link), c.safe);

        // Refused links never reach the browser (safe ones are not launched here).
        if (! c.safe)
        {
            // The opener must apply the same rejection itself, not only rely on callers checking
            // first.
            EXPECT_FALSE (opener.openLink (c.link));
        }
    }
}

} // namespace
} // namespace ostrel
