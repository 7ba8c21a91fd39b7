#include "newsfeed/QX_NewsfeedProcessor.h"
#include "NewsfeedTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace ostrel
{
namespace
{

/** One fetched entry: id and whether it is tagged for this product. */
struct Fetched
{
    int id;
    bool forThisPlugin = false;
};

juce::Array<NewsItem> fetchedItems (const std::vector<Fetched>& entries)
{
    juce::Array<NewsItem> items;

    for (const auto& entry : entries)
    {
        NewsItem item;
        item.newsID = entry.id;
        item.title = "Entry " + juce::String (entry.id);
        item.isForThisPlugin = entry.forThisPlugin;
        items.add (item);
    }

    return items;
}

/** A store file as the product writes it: "id:r" read, "id:u" unread,
    "id:u*" unread and tagged for this product.
*/
juce::String storeXml (const juce::StringArray& entries)
{
    juce::XmlElement root ("NEWSFEED");

    for (const auto& entry : entries)
    {
        auto* element = root.createNewChildElement ("NEWS_ITEM");
        element->setAttribute ("newsID", entry.upToFirstOccurrenceOf (":", false, false).getIntValue());
        element->setAttribute ("newsRead", entry.contains (":r") ? 1 : 0);
        element->setAttribute ("isForThisPlugin", entry.endsWithChar ('*') ? 1 : 0);
    }

    return root.toString();
}

/** The store's entries in the same notation. */
juce::StringArray describe (const juce::Array<StoredNewsEntry>& entries)
{
    juce::StringArray described;

    for (const auto& entry : entries)
        described.add (juce::String (entry.newsID) + (entry.newsRead ? ":r" : ":u") + (entry.isForThisPlugin ? "*" : ""));

    return described;
}

juce::StringArray storeFileEntries (const juce::File& file)
{
    QX_NewsfeedProcessor reader;
    reader.storeFile = file;
    reader.loadStore();
    return describe (reader.storedNews);
}

enum class StoreBefore { none, entries, broken, foreign, folder, sparse };

struct TakeOverCase
{
    const char* name;
    StoreBefore before;
    juce::StringArray storedEntries;
    std::vector<Fetched> fetched;
    int expectedUnread;
    /** Entries of the store file afterwards; empty when the file must be left
        exactly as it was.
    */
    juce::StringArray expectedFile;
};

TEST (NewsStore, TakeOverCountsUnreadEntries)
{
    const juce::StringArray allRead { "3:r*", "2:r", "1:r" };
    const std::vector<Fetched> sameFeed { { 3, true }, { 2 }, { 1 } };

    const TakeOverCase cases[] = {
        { "first run creates the store, all unread",   StoreBefore::none,    {},      sameFeed,                                3, { "3:u*", "2:u", "1:u" } },
        { "same feed after the menu was open",         StoreBefore::entries, allRead, sameFeed,                                0, {} },
        { "new entry at the front",                    StoreBefore::entries, allRead, { { 4 }, { 3, true }, { 2 }, { 1 } },     1, {} },
        { "first entry replaced",                      StoreBefore::entries, allRead, { { 5 }, { 2 }, { 1 } },                 1, {} },
        // The list is judged by its length and its newest entry only: the same
        // count and first id count as unchanged, so the stored flags decide.
        { "same count and first id, other later ids",  StoreBefore::entries, allRead, { { 3, true }, { 2 }, { 6 } },           0, {} },
        { "unchanged list with unread entries stored", StoreBefore::entries, { "3:u*", "2:u", "1:r" }, sameFeed,               2, {} },
        // A changed list counts only the ids the store has never seen.
        { "new entry while older ones are unread",     StoreBefore::entries, { "3:u*", "2:u", "1:r" }, { { 4 }, { 3, true }, { 2 }, { 1 } }, 1, {} },
        { "failed fetch with a stored list",           StoreBefore::entries, { "3:r*", "2:u", "1:r" }, {},                    0, {} },
        { "broken store file",                         StoreBefore::broken,  {},      sameFeed,                                3, {} },
        { "foreign store file",                        StoreBefore::foreign, {},      sameFeed,                                3, {} },
        { "entries without id or flags, other tags",   StoreBefore::sparse,  {},      { { 3 }, { 2 }, { 0 } },                 1, {} },
        { "store path taken by a folder with files",   StoreBefore::folder,  {},      sameFeed,                                0, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        test::TemporaryFolder folder;
        const auto file = folder.getFile (QX_NewsfeedProcessor::storeFileName);

        switch (c.before)
        {
            case StoreBefore::none:    break;
            case StoreBefore::entries: file.replaceWithText (storeXml (c.storedEntries)); break;
            case StoreBefore::broken:  file.replaceWithText ("<NEWSFEED><NEWS_ITEM newsID=\"3\" newsRead="); break;
            case StoreBefore::foreign: file.replaceWithText (R"(<SETTINGS><NEWS_ITEM newsID="3" newsRead="1"/></SETTINGS>)"); break;
            case StoreBefore::folder:  file.getChildFile ("keep.txt").create(); break;
            case StoreBefore::sparse:
                file.replaceWithText (R"(<NEWSFEED><NEWS_ITEM newsRead="yes"/><OTHER newsID="2" newsRead="1"/><NEWS_ITEM newsID="3" newsRead=" true"/></NEWSFEED>)");
                break;
        }

        const auto bytesBefore = file.existsAsFile() ? file.loadFileAsString() : juce::String();

        QX_NewsfeedProcessor processor;
        processor.storeFile = file;
        processor.newsItems = fetchedItems (c.fetched);
        processor.updateStoreAfterFetch();

        EXPECT_EQ (processor.unreadCount, c.expectedUnread);
        EXPECT_EQ (processor.hasUnreadNews, c.expectedUnread > 0);

        if (c.expectedFile.isEmpty())
        {
            EXPECT_EQ (file.existsAsFile() ? file.loadFileAsString() : juce::String(), bytesBefore);
            EXPECT_EQ (file.getChildFile ("keep.txt").existsAsFile(), c.before == StoreBefore::folder);
        }
        else
        {
            EXPECT_EQ (storeFileEntries (file), c.expectedFile);
        }
    }
}

TEST (NewsStore, BrokenOrForeignStoreReadsAsEmpty)
{
    struct Case { const char* name; const char* content; bool parses; };
    const Case cases[] = {
        { "not XML",             "this is not a store", false },
        { "cut short",           "<NEWSFEED><NEWS_ITEM newsID=\"3\"", false },
        { "foreign root",        R"(<OSTPLG_1800680496_Plugin_Settings pluginName="Kavrel TMX40"/>)", true },
        { "empty file",          "", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        test::TemporaryFolder folder;
        QX_NewsfeedProcessor processor;
        processor.storeFile = folder.getFile (QX_NewsfeedProcessor::storeFileName);
        processor.storeFile.replaceWithText (c.content);
        processor.storedNews.add ({ 9, true, false });

        processor.loadStore();

        EXPECT_TRUE (processor.storedNews.isEmpty());
        EXPECT_EQ (processor.storeXml != nullptr, c.parses);
    }
}

TEST (NewsStore, MissingStoreLeavesTheEntriesAsTheyWere)
{
    test::TemporaryFolder folder;
    QX_NewsfeedProcessor processor;
    processor.storeFile = folder.getFile (QX_NewsfeedProcessor::storeFileName);
    processor.storedNews.add ({ 9, true, false });

    processor.loadStore();

    EXPECT_EQ (describe (processor.storedNews), juce::StringArray { "9:r" });
}

TEST (NewsStore, FileFormatIsTheFrameworksDefaultXml)
{
    test::TemporaryFolder folder;
    QX_NewsfeedProcessor processor;
    processor.storeFile = folder.getFile (QX_NewsfeedProcessor::storeFileName);
    processor.newsItems = fetchedItems ({ { 12, true }, { 7 } });

    processor.writeStore (false);

    EXPECT_EQ (processor.storeFile.loadFileAsString(),
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
               "\r\n"
               "<NEWSFEED>\r\n"
               "  <NEWS_ITEM newsID=\"12\" newsRead=\"0\" isForThisPlugin=\"1\"/>\r\n"
               "  <NEWS_ITEM newsID=\"7\" newsRead=\"0\" isForThisPlugin=\"0\"/>\r\n"
               "</NEWSFEED>\r\n");
}

struct MarkCase
{
    const char* name;
    juce::StringArray storedEntries;
    std::vector<Fetched> fetched;
    juce::StringArray expectedFile;
};

TEST (NewsStore, MarkingAllReadStoresTheCurrentFeedAsRead)
{
    const MarkCase cases[] = {
        { "after a first run",              { "3:u*", "2:u", "1:u" },   { { 3, true }, { 2 }, { 1 } },  { "3:r*", "2:r", "1:r" } },
        { "entries that left the feed go",  { "3:r*", "2:r", "1:r" },   { { 4 }, { 3, true } },         { "4:r", "3:r*" } },
        { "nothing unread: file untouched", { "3:r*", "2:u", "1:r" },   { { 3, true }, { 1 } },         { "3:r*", "2:u", "1:r" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        test::TemporaryFolder folder;
        QX_NewsfeedProcessor processor;
        processor.storeFile = folder.getFile (QX_NewsfeedProcessor::storeFileName);
        processor.storeFile.replaceWithText (storeXml (c.storedEntries));
        processor.newsItems = fetchedItems (c.fetched);
        processor.updateStoreAfterFetch();

        processor.markAllNewsRead();

        EXPECT_EQ (storeFileEntries (processor.storeFile), c.expectedFile);
        EXPECT_EQ (describe (processor.storedNews), c.expectedFile);
        EXPECT_EQ (processor.unreadCount, 0);
        EXPECT_FALSE (processor.hasUnreadNews);
    }
}

TEST (NewsStore, UnwritableStoreKeepsTheBadgeEmpty)
{
    test::TemporaryFolder folder;
    QX_NewsfeedProcessor processor;
    // A store whose folder does not exist cannot be created.
    processor.storeFile = folder.getFile ("missing/" + juce::String (QX_NewsfeedProcessor::storeFileName));
    processor.newsItems = fetchedItems ({ { 3 }, { 2 } });

    processor.updateStoreAfterFetch();
    processor.markAllNewsRead();

    EXPECT_EQ (processor.unreadCount, 0);
    EXPECT_FALSE (processor.hasUnreadNews);
    EXPECT_FALSE (processor.storeFile.exists());
    EXPECT_EQ (processor.newsItems.size(), 2);
}

} // namespace
} // namespace ostrel
