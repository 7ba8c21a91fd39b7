/*
 * Runs the single news download on its own thread and turns the reply into NewsItem entries. run
 * builds the request from config and waits on performWebRequest with the canceller. It then
 * filters the reply and publishes the result through fetchDone, which the poller reads. The
 * destructor can cut a request short through the canceller, so shutdown is bounded by
 * stopTimeoutMs.
 */
#include "newsfeed/QX_NewsfeedThread.h"

#include <cmath>
#include <limits>

namespace ostrel
{

QX_NewsfeedThread::QX_NewsfeedThread()
    : juce::Thread ("Newsfeed Thread")
{
}

QX_NewsfeedThread::~QX_NewsfeedThread()
{
    // A host closing the plug-in must not wait for a silent news server.
    signalThreadShouldExit();
    // Cancelling ends any request in progress before the wait for run() begins.
    canceller.cancel();
    stopThread (stopTimeoutMs);
}

void QX_NewsfeedThread::run()
{
    if (! threadShouldExit())
    {
        const auto reply = performWebRequest (buildRequest (config), &canceller);
        newsItems = collectNewsItems (reply, config.tag);
    }

    // This is set even when the thread was told to exit before fetching, so the poller always sees
    // an end; in that case newsItems stays empty.
    fetchDone.store (true, std::memory_order_release);
}

QX_WebRequest QX_NewsfeedThread::buildRequest (const NewsfeedConfig& service)
{
    QX_WebRequest request;
    request.baseUrl = juce::URL (service.baseUrl);
    request.path = service.path;
    request.method = "GET";
    request.requestHeaders.set ("Content-Type", "application/json");
    request.requestHeaders.set ("User-Agent", juce::String (JucePlugin_Name) + "/" + JucePlugin_VersionString);

    // Unless the address is https or loopback http, the request goes out without an Authorization
    // header.
    if (service.mayCarryCredential())
        request.requestHeaders.set ("Authorization", "Basic " + juce::Base64::toBase64 (service.credential));

    return request;
}

namespace
{
    // An id from the network may be any number; converting one beyond the int
    // range without a limit would be undefined.
    int toNewsID (const juce::var& id)
    {
        const auto value = (double) id;

        // NaN and infinities become 0, and anything else is clamped, so 1e12 becomes 2147483647.
        if (! std::isfinite (value))
            return 0;

        return (int) juce::jlimit ((double) std::numeric_limits<int>::min(),
                                   (double) std::numeric_limits<int>::max(), value);
    }
}

juce::Array<NewsItem> QX_NewsfeedThread::collectNewsItems (const QX_WebRequest& reply, const juce::String& pluginTag)
{
    juce::Array<NewsItem> items;

    if (reply.statusCode != 200 || ! reply.json.isArray())
        return items;

    for (const auto& element : *reply.json.getArray())
    {
        NewsItem item;
        item.newsID = toNewsID (element["id"]);
        item.title = element["title"].toString();
        item.tags = element["tags"].toString();
        item.link = withTrackingSuffix (element["url"].toString(), pluginTag);
        // The tags must equal the product tag exactly; with an empty tag nothing counts as this
        // product's, and only entries tagged "news" are kept.
        item.isForThisPlugin = pluginTag.isNotEmpty() && item.tags == pluginTag;

        if (item.isForThisPlugin || item.tags == "news")
            items.add (item);
    }

    return items;
}

juce::String QX_NewsfeedThread::withTrackingSuffix (const juce::String& url, const juce::String& pluginTag)
{
    const auto hash = url.indexOfChar ('#');
    const auto address = hash < 0 ? url : url.substring (0, hash);
    const auto fragment = hash < 0 ? juce::String() : url.substring (hash);

    // For "/p?b=1#top" with tag "t", this gives
    // "/p?b=1&utm_source=t&utm_medium=newsfeed&utm_campaign=plugin_newsfeed#top".
    return address + (address.containsChar ('?') ? "&" : "?")
         + "utm_source=" + pluginTag + "&utm_medium=newsfeed&utm_campaign=plugin_newsfeed"
         + fragment;
}

} // namespace ostrel
