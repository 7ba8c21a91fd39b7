#pragma once

#include "newsfeed/NewsfeedConfig.h"
#include "TestHttpServer.h"
#include "tests/common/MessageLoop.h"
#include "tests/common/TemporaryFolder.h"

#if JUCE_WINDOWS
 #include <windows.h>
#endif

namespace ostrel::test
{

/** Whether this Windows test runs under Wine, whose WinINet neither gives up
    a request to a silent server after the timeout it is given nor ends one
    whose handle another thread closes, as Windows' own does: the tests of a
    silent server skip there, and the Linux build runs them.
*/
inline bool wineCannotEndASilentRequest()
{
   #if JUCE_WINDOWS
    return GetProcAddress (GetModuleHandleA ("ntdll.dll"), "wine_get_version") != nullptr;
   #else
    return false;
   #endif
}

/** The product's service settings pointed at a test server. */
inline NewsfeedConfig configFor (const TestHttpServer& server, const juce::String& path = "api/newsfeed")
{
    auto config = NewsfeedConfig::withDefaults();
    config.baseUrl = server.getBaseUrl();
    config.path = path;
    config.credential = "reader:s3cret";
    config.tag = "kavreltmx40";
    return config;
}

/** A feed in the service's format: one object per entry. */
struct FeedEntry
{
    int id;
    juce::String tags;
    juce::String url = "https://www.ostrel.com/news";
    juce::String title = "News";
};

inline juce::String feedJson (std::initializer_list<FeedEntry> entries)
{
    juce::Array<juce::var> array;

    for (const auto& entry : entries)
    {
        auto object = std::make_unique<juce::DynamicObject>();
        object->setProperty ("id", entry.id);
        object->setProperty ("title", entry.title);
        object->setProperty ("url", entry.url);
        object->setProperty ("tags", entry.tags);
        array.add (juce::var (object.release()));
    }

    return juce::JSON::toString (juce::var (array), true);
}

/** The request line and headers of a raw request, header names in lower case. */
struct ReceivedRequest
{
    explicit ReceivedRequest (const juce::String& raw)
    {
        const auto lines = juce::StringArray::fromLines (raw.upToFirstOccurrenceOf ("\r\n\r\n", false, false));
        requestLine = lines[0];

        for (int i = 1; i < lines.size(); ++i)
            headers.set (lines[i].upToFirstOccurrenceOf (":", false, false).trim().toLowerCase(),
                         lines[i].fromFirstOccurrenceOf (":", false, false).trim());

        body = raw.fromFirstOccurrenceOf ("\r\n\r\n", false, false);
    }

    juce::String requestLine;
    juce::StringPairArray headers;
    juce::String body;
};

} // namespace ostrel::test
