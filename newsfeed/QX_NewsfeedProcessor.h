#pragma once

#include "newsfeed/NewsItem.h"
#include "newsfeed/NewsfeedConfig.h"
#include "newsfeed/QX_NewsfeedThread.h"
#include "newsfeed/StoredNewsEntry.h"

#include <juce_events/juce_events.h>

namespace ostrel
{

/** The newsfeed of one plug-in instance: owns the download thread, polls it
    every 500 ms on the message thread, takes its entries over once, and keeps
    the news store "newsfeed.xml", which remembers across runs and instances
    which entries the user has seen.

    Everything here runs on the message thread; the only data shared with the
    download thread goes through QX_NewsfeedThread's hand-over rule. The panel
    reads the public fields on the message thread.
*/
class QX_NewsfeedProcessor : public juce::Timer
{
public:
    QX_NewsfeedProcessor() = default;

    /** Stops polling and ends the download, waiting at most
        QX_NewsfeedThread::stopTimeoutMs; message thread.
    */
    ~QX_NewsfeedProcessor() override;

    /** Remembers the store file and, unless the newsfeed is disabled, starts
        the download at normal priority and the 500 ms poll. With the newsfeed
        disabled nothing is requested and the store is left alone. Message
        thread, once per instance.
    */
    void start (const NewsfeedConfig& config, const juce::File& newsStoreFile);

    /** Takes the entries over once the download has finished, brings the store
        up to date and stops polling; message thread.
    */
    void timerCallback() override;

    //==============================================================================
    /** Reads the store file into storedNews and storeXml; a missing file
        changes nothing, a broken or foreign one leaves storedNews empty.
        Message thread.
    */
    void loadStore();

    /** Writes newsItems as the store file, each entry read when
        markEveryEntryRead is set or its own flag says so. A failed write is
        not reported. Message thread.
    */
    void writeStore (bool markEveryEntryRead);

    /** The take-over's store step: creates the store on a first run, reads it
        and counts the unread entries. When the feed kept its length and its
        newest entry, the store's own unread flags are counted; otherwise every
        fetched entry the store does not hold at all. When no store file can
        be made the counts keep their values. Message thread.
    */
    void updateStoreAfterFetch();

    /** The panel's step once the news menu has been open: when there is unread
        news, stores every fetched entry as read and counts again. Message
        thread.
    */
    void markAllNewsRead();

    static constexpr int pollIntervalMs = 500;
    static constexpr const char* storeFileName = "newsfeed.xml";

    //==============================================================================
    /** Guards the store file, storedNews and storeXml. */
    juce::CriticalSection storeLock;

    QX_NewsfeedThread thread;

    /** The fetched entries, once taken over. */
    juce::Array<NewsItem> newsItems;

    /** The entries as last read from the store. */
    juce::Array<StoredNewsEntry> storedNews;

    juce::File storeFile;

    int unreadCount = 0;
    bool hasUnreadNews = false;

    /** The fetch result has been taken over and counted. */
    bool newsReady = false;

    /** The last parsed store document; null when it did not parse. */
    std::unique_ptr<juce::XmlElement> storeXml;

private:
    int countFetchedNotInStore() const;
    int countStoredUnread() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QX_NewsfeedProcessor)
};

} // namespace ostrel
