#include "newsfeed/QX_NewsfeedProcessor.h"
#include "NewsfeedTestSupport.h"

#include <gtest/gtest.h>

namespace ostrel
{
namespace
{

constexpr int takeOverTimeoutMs = 5000;

/** The feed of a first run: three entries, one of them about this product. */
juce::String threeEntryFeed()
{
    return test::feedJson ({ { 30, "kavreltmx40" }, { 20, "news" }, { 10, "news" } });
}

TEST (NewsfeedProcessor, FirstRunThenMenuOpenedThenNextInstance)
{
    test::TestHttpServer server;
    server.setReply (200, threeEntryFeed());
    test::TemporaryFolder folder;
    const auto store = folder.getFile (QX_NewsfeedProcessor::storeFileName);

    {
        QX_NewsfeedProcessor processor;
        processor.start (test::configFor (server), store);

        ASSERT_TRUE (test::runMessagesUntil ([&] { return processor.newsReady; }, takeOverTimeoutMs));
        EXPECT_FALSE (processor.isTimerRunning());
        EXPECT_EQ (processor.newsItems.size(), 3);
        EXPECT_EQ (processor.unreadCount, 3);
        EXPECT_TRUE (processor.hasUnreadNews);

        const auto written = juce::parseXML (store);
        ASSERT_NE (written, nullptr);
        EXPECT_EQ (written->getNumChildElements(), 3);

        for (auto* element : written->getChildIterator())
            EXPECT_EQ (element->getStringAttribute ("newsRead"), "0");

        EXPECT_EQ (written->getChildElement (0)->getStringAttribute ("isForThisPlugin"), "1");

        processor.markAllNewsRead();

        EXPECT_EQ (processor.unreadCount, 0);
        EXPECT_FALSE (processor.hasUnreadNews);
    }

    const auto written = juce::parseXML (store);
    ASSERT_NE (written, nullptr);

    for (auto* element : written->getChildIterator())
        EXPECT_EQ (element->getStringAttribute ("newsRead"), "1");

    QX_NewsfeedProcessor nextInstance;
    nextInstance.start (test::configFor (server), store);

    ASSERT_TRUE (test::runMessagesUntil ([&] { return nextInstance.newsReady; }, takeOverTimeoutMs));
    EXPECT_EQ (nextInstance.newsItems.size(), 3);
    EXPECT_EQ (nextInstance.unreadCount, 0);
    EXPECT_FALSE (nextInstance.hasUnreadNews);
    EXPECT_EQ (server.getRequestCount(), 2);
}

TEST (NewsfeedProcessor, FailedFetchStillEndsPolling)
{
    test::TestHttpServer server;
    server.setReply (404, "<html>Not found</html>", "text/html");
    test::TemporaryFolder folder;

    QX_NewsfeedProcessor processor;
    processor.start (test::configFor (server), folder.getFile (QX_NewsfeedProcessor::storeFileName));

    ASSERT_TRUE (test::runMessagesUntil ([&] { return processor.newsReady; }, takeOverTimeoutMs));
    EXPECT_FALSE (processor.isTimerRunning());
    EXPECT_TRUE (processor.newsItems.isEmpty());
    EXPECT_EQ (processor.unreadCount, 0);
}

TEST (NewsfeedProcessor, DisabledNewsfeedSendsNothing)
{
    test::TestHttpServer server;
    server.setReply (200, threeEntryFeed());
    test::TemporaryFolder folder;
    const auto store = folder.getFile (QX_NewsfeedProcessor::storeFileName);

    auto config = test::configFor (server);
    config.disabled = true;

    QX_NewsfeedProcessor processor;
    processor.start (config, store);

    EXPECT_FALSE (processor.thread.isThreadRunning());
    EXPECT_FALSE (processor.isTimerRunning());

    // Three poll periods: long enough for a download to have been started.
    test::runMessagesUntil ([] { return false; }, 3 * QX_NewsfeedProcessor::pollIntervalMs);

    EXPECT_EQ (server.getRequestCount(), 0);
    EXPECT_FALSE (processor.newsReady);
    EXPECT_FALSE (store.exists());
}

// The one test that waits for a silent server to be given up.
TEST (NewsfeedProcessor, SilentServerIsGivenUpWithinTheBound)
{
    if (test::wineCannotEndASilentRequest())
        GTEST_SKIP() << "Wine's WinINet does not end a request to a silent server";

    test::TestHttpServer server;
    server.setSilent();
    test::TemporaryFolder folder;

    const auto started = juce::Time::getMillisecondCounter();
    QX_NewsfeedProcessor processor;
    processor.start (test::configFor (server), folder.getFile (QX_NewsfeedProcessor::storeFileName));

    ASSERT_TRUE (test::runMessagesUntil ([&] { return processor.newsReady; }, QX_NewsfeedThread::stopTimeoutMs));
    const auto elapsed = (int) (juce::Time::getMillisecondCounter() - started);

    EXPECT_EQ (server.getRequestCount(), 1);
    EXPECT_TRUE (processor.newsItems.isEmpty());
    EXPECT_GE (elapsed, QX_WebRequest::connectionTimeoutMs - 1000);
    EXPECT_LT (elapsed, QX_NewsfeedThread::stopTimeoutMs);
}

TEST (NewsfeedProcessor, ClosingDuringAHangingRequestDoesNotWaitForTheServer)
{
    if (test::wineCannotEndASilentRequest())
        GTEST_SKIP() << "Wine's WinINet does not end a request to a silent server";

    test::TestHttpServer server;
    server.setSilent();
    test::TemporaryFolder folder;

    auto processor = std::make_unique<QX_NewsfeedProcessor>();
    processor->start (test::configFor (server), folder.getFile (QX_NewsfeedProcessor::storeFileName));
    ASSERT_TRUE (server.waitForRequest (3000));

    const auto closing = juce::Time::getMillisecondCounter();
    processor.reset();
    const auto waited = (int) (juce::Time::getMillisecondCounter() - closing);

    EXPECT_LT (waited, QX_NewsfeedThread::stopTimeoutMs);
    // The request is abandoned rather than waited out.
    EXPECT_LT (waited, QX_WebRequest::connectionTimeoutMs / 2);
    EXPECT_FALSE (folder.getFile (QX_NewsfeedProcessor::storeFileName).exists());
}

} // namespace
} // namespace ostrel
