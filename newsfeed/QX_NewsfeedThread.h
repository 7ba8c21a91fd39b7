#pragma once

#include "newsfeed/NewsItem.h"
#include "newsfeed/NewsfeedConfig.h"
#include "newsfeed/QX_WebRequest.h"
#include "newsfeed/QX_WebRequestCanceller.h"

#include <juce_core/juce_core.h>

#include <atomic>

namespace ostrel
{

/** "Newsfeed Thread": makes one attempt to download the maker's news list and
    keeps the entries tagged for this product or as general news.

    Hand-over rule: run() fills newsItems and only then sets fetchDone with a
    release store; another thread may read newsItems once it has seen fetchDone
    true with an acquire load, and from then on run() no longer touches it.
    config is set before the thread starts and only read afterwards.
*/
class QX_NewsfeedThread : public juce::Thread
{
public:
    QX_NewsfeedThread();

    /** Ends a request in progress and waits for run() to return (at most
        stopTimeoutMs); message thread.
    */
    ~QX_NewsfeedThread() override;

    /** The one fetch attempt; on this thread. */
    void run() override;

    /** The request for a service: GET with the JSON content type, the product's
        user agent and, where the address allows it, the Basic credential; any
        thread.
    */
    static QX_WebRequest buildRequest (const NewsfeedConfig& service);

    /** The entries of a reply that are tagged exactly pluginTag or "news",
        in feed order; nothing unless the status is 200 and the body a JSON
        array. Any thread.
    */
    static juce::Array<NewsItem> collectNewsItems (const QX_WebRequest& reply, const juce::String& pluginTag);

    /** An entry's address with the tracking suffix, before any "#fragment",
        joined with "&" when the address already has a query. Any thread.
    */
    static juce::String withTrackingSuffix (const juce::String& url, const juce::String& pluginTag);

    static constexpr int stopTimeoutMs = 14000;

    /** The service and the product's news tag; set before startThread. */
    NewsfeedConfig config;

    /** The kept entries; see the hand-over rule. */
    juce::Array<NewsItem> newsItems;

    /** Set once the attempt has finished, whatever its outcome. */
    std::atomic<bool> fetchDone { false };

private:
    QX_WebRequestCanceller canceller;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QX_NewsfeedThread)
};

} // namespace ostrel
