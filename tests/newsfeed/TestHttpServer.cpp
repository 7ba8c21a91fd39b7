#include "TestHttpServer.h"

#include <cerrno>
#include <climits>

#if JUCE_WINDOWS
 #include <winsock2.h>
#else
 #include <sys/socket.h>
#endif

namespace ostrel::test
{

namespace
{
    /** Sends what the socket takes now: the count sent, 0 when it would
        block, -1 when the client has gone. A client that hangs up early (an
        oversized reply) must not raise SIGPIPE in the test process.
    */
    long sendSome (int socket, const char* data, size_t size)
    {
       #if JUCE_WINDOWS
        const auto result = ::send ((SOCKET) socket, data, (int) juce::jmin (size, (size_t) INT_MAX), 0);

        if (result == SOCKET_ERROR)
            return WSAGetLastError() == WSAEWOULDBLOCK ? 0 : -1;
       #else
        const auto result = ::send (socket, data, size, MSG_NOSIGNAL);

        if (result < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1;
       #endif

        return (long) result;
    }

    /** Sends the end of the stream, so the client reads the whole reply. */
    void finishSending (int socket)
    {
       #if JUCE_WINDOWS
        ::shutdown ((SOCKET) socket, SD_SEND);
       #else
        ::shutdown (socket, SHUT_WR);
       #endif
    }
}

TestHttpServer::TestHttpServer()
    : juce::Thread ("Test HTTP server")
{
    listener.createListener (0, "127.0.0.1");
    port = listener.getBoundPort();
    startThread();
}

TestHttpServer::~TestHttpServer()
{
    stopThread (5000);
    listener.close();
}

void TestHttpServer::setReply (int newStatus, const juce::String& newBody,
                               const juce::String& newContentType, const juce::StringArray& newExtraHeaders)
{
    setReply (newStatus, juce::MemoryBlock (newBody.toRawUTF8(), newBody.getNumBytesAsUTF8()), newContentType);
    const juce::ScopedLock sl (lock);
    extraHeaders = newExtraHeaders;
}

void TestHttpServer::setReply (int newStatus, const juce::MemoryBlock& newBody, const juce::String& newContentType)
{
    const juce::ScopedLock sl (lock);
    status = newStatus;
    // Not an assignment: the framework's copies even an empty body's bytes,
    // from a null pointer, which is undefined behaviour.
    body.replaceAll (newBody.getData(), newBody.getSize());
    contentType = newContentType;
    extraHeaders.clear();
    silent = false;
}

void TestHttpServer::setSilent()
{
    const juce::ScopedLock sl (lock);
    silent = true;
}

juce::String TestHttpServer::getBaseUrl() const
{
    return "http://127.0.0.1:" + juce::String (port) + "/";
}

int TestHttpServer::getRequestCount() const
{
    const juce::ScopedLock sl (lock);
    return requests.size();
}

juce::String TestHttpServer::getLastRequest() const
{
    const juce::ScopedLock sl (lock);
    return requests.isEmpty() ? juce::String() : requests[requests.size() - 1];
}

bool TestHttpServer::waitForRequest (int timeoutMs)
{
    return requestArrived.wait (timeoutMs);
}

int TestHttpServer::findRefusingPort()
{
    juce::StreamingSocket probe;
    probe.createListener (0, "127.0.0.1");
    const auto freePort = probe.getBoundPort();
    probe.close();
    return freePort;
}

void TestHttpServer::run()
{
    while (! threadShouldExit())
    {
        if (listener.waitUntilReady (true, 20) != 1)
            continue;

        std::unique_ptr<juce::StreamingSocket> client (listener.waitForNextConnection());

        if (client == nullptr)
            continue;

        const auto request = readRequest (*client);
        bool keepSilent;

        {
            const juce::ScopedLock sl (lock);
            requests.add (request);
            keepSilent = silent;
        }

        requestArrived.signal();

        if (keepSilent)
            heldConnections.push_back (std::move (client));
        else
            answer (*client);
    }
}

juce::String TestHttpServer::readRequest (juce::StreamingSocket& client) const
{
    juce::MemoryOutputStream received;
    char buffer[4096];
    const auto deadline = juce::Time::getMillisecondCounter() + 3000;

    const auto expectedLength = [&received]() -> int
    {
        const auto text = received.toString();
        const auto headerEnd = text.indexOf ("\r\n\r\n");

        if (headerEnd < 0)
            return -1;

        int contentLength = 0;

        for (const auto& line : juce::StringArray::fromLines (text.substring (0, headerEnd)))
            if (line.upToFirstOccurrenceOf (":", false, false).trim().equalsIgnoreCase ("Content-Length"))
                contentLength = line.fromFirstOccurrenceOf (":", false, false).trim().getIntValue();

        return headerEnd + 4 + contentLength;
    };

    while (juce::Time::getMillisecondCounter() < deadline && ! threadShouldExit())
    {
        const auto wanted = expectedLength();

        if (wanted >= 0 && (int) received.getDataSize() >= wanted)
            break;

        if (client.waitUntilReady (true, 20) != 1)
            continue;

        const auto bytesRead = client.read (buffer, (int) sizeof (buffer), false);

        if (bytesRead <= 0)
            break;

        received.write (buffer, (size_t) bytesRead);
    }

    return received.toString();
}

void TestHttpServer::answer (juce::StreamingSocket& client) const
{
    juce::MemoryOutputStream reply;

    {
        const juce::ScopedLock sl (lock);
        reply << "HTTP/1.1 " << status << " Scripted\r\n"
              << "Content-Type: " << contentType << "\r\n"
              << "Content-Length: " << (int) body.getSize() << "\r\n"
              << "Connection: close\r\n";

        for (const auto& header : extraHeaders)
            reply << header << "\r\n";

        reply << "\r\n";
        reply.write (body.getData(), body.getSize());
    }

    const auto* data = static_cast<const char*> (reply.getData());
    size_t sent = 0;

    while (sent < reply.getDataSize())
    {
        const auto result = sendSome (client.getRawSocketHandle(), data + sent, reply.getDataSize() - sent);

        // Accepted sockets do not block: wait until the client has read some.
        if (result == 0)
        {
            if (threadShouldExit() || client.waitUntilReady (false, 1000) < 0)
                break;

            continue;
        }

        if (result < 0)
            break;

        sent += (size_t) result;
    }

    // Closing at once could reset the connection and lose the reply's tail
    // in flight; finish sending, then wait for the client to hang up.
    finishSending (client.getRawSocketHandle());
    const auto deadline = juce::Time::getMillisecondCounter() + 3000;
    char discard[1024];

    while (juce::Time::getMillisecondCounter() < deadline && ! threadShouldExit())
    {
        if (client.waitUntilReady (true, 20) != 1)
            continue;

        if (client.read (discard, (int) sizeof (discard), false) <= 0)
            break;
    }
}

} // namespace ostrel::test
