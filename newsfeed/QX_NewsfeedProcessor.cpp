#include "newsfeed/QX_NewsfeedProcessor.h"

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
    storeXml = juce::XmlDocument::parse (storeFile);

    if (storeXml == nullptr || ! storeXml->hasTagName ("NEWSFEED"))
        return;

    for (auto* element : storeXml->getChildWithTagNameIterator ("NEWS_ITEM"))
    {
        StoredNewsEntry entry;
        entry.newsID = element->getIntAttribute ("newsID");
        entry.newsRead = element->getBoolAttribute ("newsRead");
        entry.isForThisPlugin = element->getBoolAttribute ("isForThisPlugin");
        storedNews.add (entry);
    }
}

void QX_NewsfeedProcessor::writeStore (bool markEveryEntryRead)
{
    const juce::ScopedLock sl (storeLock);

    if (storeFile == juce::File())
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

    if (! storeFile.existsAsFile())
        writeStore (false);

    loadStore();

    recountUnread();
}

void QX_NewsfeedProcessor::markAllNewsRead()
{
    if (! hasUnreadNews)
        return;

    const juce::ScopedLock sl (storeLock);
    writeStore (true);
    hasUnreadNews = false;
    loadStore();

    recountUnread();
}

void QX_NewsfeedProcessor::recountUnread()
{
    // Without a store file nothing can be remembered as read, so the badge
    // stays as it was rather than announcing the same news on every run.
    if (! storeFile.existsAsFile())
        return;

    unreadCount = countUnread();
    hasUnreadNews = unreadCount > 0;
}

int QX_NewsfeedProcessor::countUnread() const
{
    // An entry is unread until the store holds it as read, wherever it sits in
    // the feed and however the rest of the feed changed.
    const auto isStoredAsRead = [this] (int newsID)
    {
        for (const auto& entry : storedNews)
            if (entry.newsID == newsID)
                return entry.newsRead;

        return false;
    };

    int count = 0;

    for (const auto& item : newsItems)
        if (! isStoredAsRead (item.newsID))
            ++count;

    return count;
}

} // namespace ostrel
