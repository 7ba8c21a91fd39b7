#include "newsfeed/QX_NewsfeedProcessor.h"

#include "state/NumberText.h"
#include "state/XmlFileReader.h"

#include <algorithm>

namespace ostrel
{

QX_NewsfeedProcessor::~QX_NewsfeedProcessor()
{
    stopTimer();
}

void QX_NewsfeedProcessor::start (const NewsfeedConfig& config, const juce::File& newsStoreFile)
{
    storeFile = newsStoreFile;

    if (config.disabled)
        return;

    thread.config = config;
    thread.startThread (juce::Thread::Priority::normal);
    startTimer (pollIntervalMs);
}

void QX_NewsfeedProcessor::timerCallback()
{
    if (! thread.fetchDone.load (std::memory_order_acquire))
        return;

    newsItems = thread.newsItems;
    updateStoreAfterFetch();
    newsReady = true;
    stopTimer();
}

//==============================================================================
void QX_NewsfeedProcessor::loadStore()
{
    const juce::ScopedLock sl (storeLock);

    if (! storeFile.existsAsFile())
        return;

    storedNews.clearQuick();
    storeXml = XmlFileReader::read (storeFile);

    if (storeXml == nullptr || ! storeXml->hasTagName ("NEWSFEED"))
        return;

    for (auto* element : storeXml->getChildWithTagNameIterator ("NEWS_ITEM"))
    {
        StoredNewsEntry entry;
        entry.newsID = NumberText::intAttribute (*element, "newsID", 0);
        entry.newsRead = element->getBoolAttribute ("newsRead");
        entry.isForThisPlugin = element->getBoolAttribute ("isForThisPlugin");
        storedNews.add (entry);
    }
}

void QX_NewsfeedProcessor::writeStore (bool markEveryEntryRead)
{
    const juce::ScopedLock sl (storeLock);

    // A folder where the store belongs is the user's: it is never replaced
    // (Wine's file replacement, unlike Linux's, would take it and all it holds).
    if (storeFile == juce::File() || storeFile.isDirectory())
        return;

    juce::XmlElement root ("NEWSFEED");

    for (const auto& item : newsItems)
    {
        auto* element = root.createNewChildElement ("NEWS_ITEM");
        element->setAttribute ("newsID", item.newsID);
        element->setAttribute ("newsRead", (markEveryEntryRead || item.newsRead) ? 1 : 0);
        element->setAttribute ("isForThisPlugin", item.isForThisPlugin ? 1 : 0);
    }

    root.writeTo (storeFile);
}

void QX_NewsfeedProcessor::updateStoreAfterFetch()
{
    const juce::ScopedLock sl (storeLock);
    auto changed = false;

    if (! storeFile.existsAsFile())
    {
        writeStore (false);
        loadStore();
    }
    else
    {
        loadStore();

        // A cheap look at the ends of the list: another length or another
        // newest entry means the feed moved on since the store was written.
        const auto firstFetched = newsItems.isEmpty() ? 0 : newsItems.getReference (0).newsID;
        const auto firstStored = storedNews.isEmpty() ? 0 : storedNews.getReference (0).newsID;
        changed = newsItems.size() != storedNews.size() || firstFetched != firstStored;
    }

    // Without a store file nothing can be remembered as read, so the badge
    // stays as it was rather than announcing the same news on every run.
    if (! storeFile.existsAsFile())
        return;

    unreadCount = changed ? countFetchedNotInStore() : countStoredUnread();
    hasUnreadNews = unreadCount > 0;
}

void QX_NewsfeedProcessor::markAllNewsRead()
{
    if (! hasUnreadNews)
        return;

    const juce::ScopedLock sl (storeLock);
    writeStore (true);
    hasUnreadNews = false;
    loadStore();

    if (storeFile.existsAsFile())
    {
        unreadCount = countStoredUnread();
        hasUnreadNews = unreadCount > 0;
    }
}

int QX_NewsfeedProcessor::countFetchedNotInStore() const
{
    int count = 0;

    for (const auto& item : newsItems)
    {
        const auto stored = std::any_of (storedNews.begin(), storedNews.end(),
                                         [&item] (const StoredNewsEntry& entry) { return entry.newsID == item.newsID; });
        count += stored ? 0 : 1;
    }

    return count;
}

int QX_NewsfeedProcessor::countStoredUnread() const
{
    return (int) std::count_if (storedNews.begin(), storedNews.end(),
                                [] (const StoredNewsEntry& entry) { return ! entry.newsRead; });
}

} // namespace ostrel
