#include "newsfeed/QX_NewsfeedThread.h"
#include "NewsfeedTestSupport.h"

#include <gtest/gtest.h>

namespace ostrel
{
namespace
{

/** Runs one download attempt against the configured service and returns the
    thread, finished, for inspection.
*/
std::unique_ptr<QX_NewsfeedThread> fetchOnce (const NewsfeedConfig& config)
{
    auto thread = std::make_unique<QX_NewsfeedThread>();
    thread->config = config;
    thread->startThread (juce::Thread::Priority::normal);
    EXPECT_TRUE (thread->waitForThreadToExit (QX_NewsfeedThread::stopTimeoutMs));
    EXPECT_TRUE (thread->fetchDone.load (std::memory_order_acquire));
    return thread;
}

TEST (NewsfeedThread, AsksTheServiceWithTheProductsHeaders)
{
    test::TestHttpServer server;
    server.setReply (200, "[]");

    fetchOnce (test::configFor (server));

    const test::ReceivedRequest request (server.getLastRequest());
    EXPECT_EQ (request.requestLine, "GET /api/newsfeed HTTP/1.1");
    EXPECT_EQ (request.headers["content-type"], "application/json");
    EXPECT_EQ (request.headers["user-agent"], "Kavrel TMX40/1.0.1");
    // "reader:s3cret" in Base64.
    EXPECT_EQ (request.headers["authorization"], "Basic cmVhZGVyOnMzY3JldA==");
    EXPECT_EQ (server.getRequestCount(), 1);
}

TEST (NewsfeedThread, JoinsBaseAndPathWithExactlyOneSlash)
{
    struct Case { const char* baseSuffix; const char* path; const char* target; };
    const Case cases[] = {
        { "/",         "/api/newsfeed", "/api/newsfeed" },
        { "/",         "api/newsfeed",  "/api/newsfeed" },
        { "",          "/api/newsfeed", "/api/newsfeed" },
        { "",          "api/newsfeed",  "/api/newsfeed" },
        { "/service",  "news",          "/service/news" },
        { "/service/", "/news",         "/service/news" },
    };

    test::TestHttpServer server;
    server.setReply (200, "[]");
    const auto base = "http://127.0.0.1:" + juce::String (server.getPort());

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.baseSuffix) + " + " + c.path);
        auto config = test::configFor (server, c.path);
        config.baseUrl = base + c.baseSuffix;

        fetchOnce (config);

        EXPECT_EQ (test::ReceivedRequest (server.getLastRequest()).requestLine,
                   juce::String ("GET ") + c.target + " HTTP/1.1");
    }
}

TEST (NewsfeedThread, KeepsOnlyNewsAndTheProductsOwnTag)
{
    test::TestHttpServer server;
    server.setReply (200, R"([
        { "id": 1, "title": "General",       "url": "https://www.ostrel.com/1", "tags": "news" },
        { "id": 2, "title": "Ours",          "url": "https://www.ostrel.com/2", "tags": "kavreltmx40" },
        { "id": 3, "title": "Featured",      "url": "https://www.ostrel.com/3", "tags": "featured" },
        { "id": 4, "title": "Other case",    "url": "https://www.ostrel.com/4", "tags": "KavrelTMX40" },
        { "id": 5, "title": "Other case",    "url": "https://www.ostrel.com/5", "tags": "News" },
        { "id": 6, "title": "Tag in a list", "url": "https://www.ostrel.com/6", "tags": "kavreltmx40,news" },
        { "id": 7, "title": "Other product", "url": "https://www.ostrel.com/7", "tags": "kavrelx20" },
        { "id": 8, "title": "No tags",       "url": "https://www.ostrel.com/8" },
        5,
        "news",
        { "tags": "news" },
        { "id": 1e30, "title": "Huge id", "tags": "news" },
        { "id": 9, "title": "Last", "url": "https://www.ostrel.com/9", "tags": "kavreltmx40" }
    ])");

    const auto thread = fetchOnce (test::configFor (server));

    struct Expected { int id; const char* title; bool forThisPlugin; };
    const Expected expected[] = {
        { 1, "General", false },
        { 2, "Ours", true },
        { 0, "", false },
        { std::numeric_limits<int>::max(), "Huge id", false },
        { 9, "Last", true },
    };

    ASSERT_EQ (thread->newsItems.size(), (int) std::size (expected));

    for (int i = 0; i < thread->newsItems.size(); ++i)
    {
        SCOPED_TRACE (i);
        const auto& item = thread->newsItems.getReference (i);
        EXPECT_EQ (item.newsID, expected[i].id);
        EXPECT_EQ (item.title, expected[i].title);
        EXPECT_EQ (item.isForThisPlugin, expected[i].forThisPlugin);
        EXPECT_FALSE (item.newsRead);
    }
}

TEST (NewsfeedThread, HostileNumbersInTheReplyGiveIdsInRange)
{
    // Ids and other numbers no integer holds: every entry still arrives,
    // with its id held to the int range, or 0 where no number is left.
    const auto digits = juce::String::repeatedString ("9", 5000);
    const auto reply = "[ { \"id\": " + digits + ", \"title\": \"Long\", \"tags\": \"news\" },"
                       "  { \"id\": -" + digits + ", \"title\": \"Long negative\", \"tags\": \"news\" },"
                       "  { \"id\": 1e99999999999999999999, \"title\": \"Huge exponent\", \"tags\": \"news\" },"
                       "  { \"id\": -1e39, \"title\": \"Past a float\", \"tags\": \"news\" },"
                       "  { \"id\": 12, \"title\": \"Other numbers\", \"tags\": \"news\","
                       "    \"weight\": 1e-99999999999999999999, \"rank\": " + digits + ".5e" + digits + " } ]";

    test::TestHttpServer server;
    server.setReply (200, reply);
    const auto thread = fetchOnce (test::configFor (server));

    const struct { int id; const char* title; } expected[] {
        { 0, "Long" },
        { 0, "Long negative" },
        { 0, "Huge exponent" },
        { std::numeric_limits<int>::min(), "Past a float" },
        { 12, "Other numbers" },
    };

    ASSERT_EQ (thread->newsItems.size(), (int) std::size (expected));

    for (int i = 0; i < thread->newsItems.size(); ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (thread->newsItems.getReference (i).newsID, expected[i].id);
        EXPECT_EQ (thread->newsItems.getReference (i).title, expected[i].title);
    }
}

TEST (NewsfeedThread, AddsTheTrackingSuffixToEveryLink)
{
    const juce::String suffix = "utm_source=kavreltmx40&utm_medium=newsfeed&utm_campaign=plugin_newsfeed";

    struct Case { const char* url; juce::String link; };
    const Case cases[] = {
        { "https://www.ostrel.com/news/1",         "https://www.ostrel.com/news/1?" + suffix },
        { "https://www.ostrel.com/a?id=42",        "https://www.ostrel.com/a?id=42&" + suffix },
        { "https://www.ostrel.com/a#download",     "https://www.ostrel.com/a?" + suffix + "#download" },
        { "https://www.ostrel.com/a?p=2#download", "https://www.ostrel.com/a?p=2&" + suffix + "#download" },
        { "",                                      "?" + suffix },
    };

    test::TestHttpServer server;
    juce::Array<juce::var> feed;

    for (const auto& c : cases)
    {
        auto entry = std::make_unique<juce::DynamicObject>();
        entry->setProperty ("id", feed.size());
        entry->setProperty ("url", c.url);
        entry->setProperty ("tags", "news");
        feed.add (juce::var (entry.release()));
    }

    server.setReply (200, juce::JSON::toString (juce::var (feed), true));
    const auto thread = fetchOnce (test::configFor (server));

    ASSERT_EQ (thread->newsItems.size(), (int) std::size (cases));

    for (int i = 0; i < thread->newsItems.size(); ++i)
        EXPECT_EQ (thread->newsItems[i].link, cases[i].link);
}

TEST (NewsfeedThread, FailedAttemptsEndWithNoEntries)
{
    struct Case { const char* name; int status; const char* contentType; const char* body; };
    const Case cases[] = {
        { "404 with a feed body",   404, "application/json", R"([{ "id": 1, "tags": "news" }])" },
        { "HTML page with 200",     200, "text/html", "<!DOCTYPE html><html><body>Maintenance</body></html>" },
        { "empty body",             200, "application/json", "" },
        { "object instead of list", 200, "application/json", R"({ "id": 1, "tags": "news" })" },
        { "server error",           500, "application/json", "[]" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        test::TestHttpServer server;
        server.setReply (c.status, c.body, c.contentType);

        const auto thread = fetchOnce (test::configFor (server));

        EXPECT_EQ (server.getRequestCount(), 1);
        EXPECT_TRUE (thread->newsItems.isEmpty());
    }

    SCOPED_TRACE ("refused connection");
    auto config = NewsfeedConfig::withDefaults();
    config.baseUrl = "http://127.0.0.1:" + juce::String (test::TestHttpServer::findRefusingPort()) + "/";
    EXPECT_TRUE (fetchOnce (config)->newsItems.isEmpty());
}

TEST (NewsfeedThread, OversizedFeedCountsAsFailed)
{
    // A valid feed of well over 1 MiB: entries that would be kept if it were read.
    juce::StringArray entries;

    for (int i = 0; i < 20000; ++i)
        entries.add (R"({ "id": )" + juce::String (i) + R"(, "title": "An entry with a long title to fill the reply", "url": "https://www.ostrel.com/news", "tags": "news" })");

    const auto feed = "[" + entries.joinIntoString (",") + "]";
    ASSERT_GT ((size_t) feed.getNumBytesAsUTF8(), QX_WebRequest::maxResponseBytes);

    test::TestHttpServer server;
    server.setReply (200, feed);

    EXPECT_TRUE (fetchOnce (test::configFor (server))->newsItems.isEmpty());
}

TEST (NewsfeedThread, CredentialTravelsOnlyEncryptedOrToThisMachine)
{
    struct Case { const char* baseUrl; bool carriesCredential; };
    const Case cases[] = {
        { "https://www.ostrel.com/",              true },
        { "HTTPS://news.ostrel.com:8443",         true },
        { "http://127.0.0.1:8080/",               true },
        { "http://localhost/",                    true },
        { "http://LOCALHOST:9000",                true },
        { "http://[::1]:8080/",                   true },
        { "http://www.ostrel.com/",               false },
        { "http://192.168.1.20/",                 false },
        { "http://127.0.0.1.example.com/",        false },
        { "http://localhost.example.com/",        false },
        { "http://127.0.0.1@example.com/",        false },
        { "http://example.com/127.0.0.1/",        false },
        { "http://[::1].example.com/",            false },
        { "ftp://127.0.0.1/",                     false },
        { "www.ostrel.com/",                      false },
        { "",                                     false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.baseUrl);
        auto config = NewsfeedConfig::withDefaults();
        config.baseUrl = c.baseUrl;

        EXPECT_EQ (config.mayCarryCredential(), c.carriesCredential);

        const auto request = QX_NewsfeedThread::buildRequest (config);
        EXPECT_EQ (request.requestHeaders.containsKey ("Authorization"), c.carriesCredential);
        EXPECT_EQ (request.requestHeaders["User-Agent"], "Kavrel TMX40/1.0.1");
    }
}

} // namespace
} // namespace ostrel
