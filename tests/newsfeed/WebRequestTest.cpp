#include "newsfeed/QX_WebRequest.h"
#include "newsfeed/QX_WebRequestCanceller.h"
#include "NewsfeedTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

namespace ostrel
{
namespace
{

QX_WebRequest requestTo (const juce::String& baseUrl, const juce::String& path = "feed")
{
    QX_WebRequest request;
    request.baseUrl = juce::URL (baseUrl);
    request.path = path;
    request.method = "GET";
    return request;
}

/** A JSON array padded with blanks to exactly the given size. */
juce::MemoryBlock paddedArray (size_t size)
{
    juce::MemoryBlock block (size, false);
    std::memset (block.getData(), ' ', size);
    static_cast<char*> (block.getData())[0] = '[';
    static_cast<char*> (block.getData())[size - 1] = ']';
    return block;
}

struct ReplyCase
{
    const char* name;
    int status;
    const char* contentType;
    juce::MemoryBlock body;
    bool expectError;
    bool expectArray;
};

TEST (WebRequest, RepliesOfTheServiceAndOfBrokenServers)
{
    const auto text = [] (const char* s) { return juce::MemoryBlock (s, std::strlen (s)); };

    const ReplyCase cases[] = {
        { "JSON array",                       200, "application/json", text (R"([{"id":1},{"id":2}])"), false, true },
        { "404 page",                         404, "text/html", text ("<html><body>Not found</body></html>"), true, false },
        { "HTML page with status 200",        200, "text/html", text ("<!DOCTYPE html><html></html>"), true, false },
        { "empty body",                       200, "application/json", {}, false, false },
        { "reply of exactly 1 MiB",           200, "application/json", paddedArray (QX_WebRequest::maxResponseBytes), false, true },
        { "reply one byte over 1 MiB",        200, "application/json", paddedArray (QX_WebRequest::maxResponseBytes + 1), true, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        test::TestHttpServer server;
        server.setReply (c.status, c.body, c.contentType);

        const auto response = performWebRequest (requestTo (server.getBaseUrl()));

        EXPECT_EQ (response.statusCode, c.status);
        EXPECT_EQ (response.errorMessage.isNotEmpty(), c.expectError) << response.errorMessage;
        EXPECT_EQ (response.json.isArray(), c.expectArray);

        if (! c.expectArray)
        {
            EXPECT_TRUE (response.json.isVoid());
        }
    }
}

TEST (WebRequest, OversizedReplyIsDroppedWhole)
{
    test::TestHttpServer server;
    server.setReply (200, paddedArray (3 * QX_WebRequest::maxResponseBytes), "application/json");

    const auto response = performWebRequest (requestTo (server.getBaseUrl()));

    EXPECT_EQ (response.errorMessage, "The reply is larger than 1 MiB");
    EXPECT_TRUE (response.responseBody.isEmpty());
}

TEST (WebRequest, RefusedConnectionReportsTheConnectionFailure)
{
    const auto response = performWebRequest (requestTo ("http://127.0.0.1:" + juce::String (test::TestHttpServer::findRefusingPort()) + "/"));

    EXPECT_EQ (response.errorMessage, QX_WebRequest::connectionFailedMessage);
    EXPECT_EQ (response.statusCode, 0);
    EXPECT_TRUE (response.json.isVoid());
}

TEST (WebRequest, SendsMethodHeadersInOrderAndAJsonBody)
{
    test::TestHttpServer server;
    server.setReply (200, "[]");

    auto request = requestTo (server.getBaseUrl(), "submit");
    request.method = "POST";
    request.requestHeaders.set ("Content-Type", "application/json");
    request.requestHeaders.set ("X-First", "1");
    request.requestHeaders.set ("X-Second", "2");
    request.body.set ("answer", 42);
    request.body.set ("name", "Kavrel");

    const auto response = performWebRequest (request);
    ASSERT_TRUE (response.errorMessage.isEmpty()) << response.errorMessage;

    const auto raw = server.getLastRequest();
    const test::ReceivedRequest received (raw);
    EXPECT_EQ (received.requestLine, "POST /submit HTTP/1.1");
    EXPECT_EQ (received.headers["content-type"], "application/json");
    EXPECT_LT (raw.indexOf ("X-First: 1"), raw.indexOf ("X-Second: 2"));

    const auto sent = juce::JSON::parse (received.body);
    EXPECT_EQ ((int) sent["answer"], 42);
    EXPECT_EQ (sent["name"].toString(), "Kavrel");
}

TEST (WebRequest, KeepsResponseHeadersWithNamesIgnoringCase)
{
    test::TestHttpServer server;
    server.setReply (200, "[]", "application/json", { "X-Feed-Version: 7" });

    const auto response = performWebRequest (requestTo (server.getBaseUrl()));

    // (The framework's Linux transport drops the first header line of a
    // reply, here Content-Type, so a later one is asked for.)
    EXPECT_EQ (response.responseHeaders["x-feed-version"], "7");
    EXPECT_EQ (response.responseHeaders["X-FEED-VERSION"], "7");
}

TEST (WebRequest, RedirectIsNotFollowedSoHeadersStayWithTheAddressAsked)
{
    test::TestHttpServer elsewhere;
    test::TestHttpServer server;
    server.setReply (302, "", "text/plain", { "Location: " + elsewhere.getBaseUrl() + "collect" });

    auto request = requestTo (server.getBaseUrl());
    request.requestHeaders.set ("Authorization", "Basic cmVhZGVyOnMzY3JldA==");
    const auto response = performWebRequest (request);

    EXPECT_EQ (response.statusCode, 302);
    EXPECT_FALSE (response.json.isArray());
    EXPECT_EQ (elsewhere.getRequestCount(), 0);
}

TEST (WebRequest, OnlyWebAddressesAreRequested)
{
    for (const auto* base : { "file:///etc/", "ftp://127.0.0.1/", "127.0.0.1/", "" })
    {
        SCOPED_TRACE (base);
        const auto response = performWebRequest (requestTo (base, "passwd"));

        EXPECT_TRUE (response.errorMessage.isNotEmpty());
        EXPECT_TRUE (response.responseBody.isEmpty());
    }
}

TEST (WebRequest, CancelledBeforehandNeverReachesTheServer)
{
    test::TestHttpServer server;
    server.setReply (200, "[]");
    QX_WebRequestCanceller canceller;
    canceller.cancel();

    const auto response = performWebRequest (requestTo (server.getBaseUrl()), &canceller);

    EXPECT_EQ (response.errorMessage, QX_WebRequest::connectionFailedMessage);
    EXPECT_FALSE (server.waitForRequest (200));
}

TEST (WebRequest, CancelEndsARequestToASilentServer)
{
    if (test::wineCannotEndASilentRequest())
        GTEST_SKIP() << "Wine's WinINet does not end a request to a silent server";

    test::TestHttpServer server;
    server.setSilent();
    QX_WebRequestCanceller canceller;
    QX_WebRequest response;

    std::thread requester ([&] { response = performWebRequest (requestTo (server.getBaseUrl()), &canceller); });
    ASSERT_TRUE (server.waitForRequest (3000));

    const auto cancelTime = juce::Time::getMillisecondCounter();
    canceller.cancel();
    requester.join();
    const auto waited = (int) (juce::Time::getMillisecondCounter() - cancelTime);

    EXPECT_EQ (response.errorMessage, QX_WebRequest::connectionFailedMessage);
    // Well before the server would have been given up as silent.
    EXPECT_LT (waited, QX_WebRequest::connectionTimeoutMs / 2);
}

} // namespace
} // namespace ostrel
