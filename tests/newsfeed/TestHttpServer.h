#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

namespace ostrel::test
{

/** A small HTTP server on 127.0.0.1 for the newsfeed tests: it listens on a
    free port on a thread of its own, records every raw request and answers
    each with the scripted reply, or keeps the connection open without a word.
*/
class TestHttpServer : private juce::Thread
{
public:
    TestHttpServer();
    ~TestHttpServer() override;

    /** Answers every following request with this status, content type, body
        and extra header lines ("Name: value").
    */
    void setReply (int status, const juce::String& body,
                   const juce::String& contentType = "application/json",
                   const juce::StringArray& extraHeaders = {});

    /** The same with a body of raw bytes. */
    void setReply (int status, const juce::MemoryBlock& body, const juce::String& contentType);

    /** Accepts connections and reads requests but never answers. */
    void setSilent();

    int getPort() const noexcept    { return port; }

    /** "http://127.0.0.1:<port>/" */
    juce::String getBaseUrl() const;

    int getRequestCount() const;

    /** Headers and body of the last request, exactly as received. */
    juce::String getLastRequest() const;

    /** Waits until a request has arrived; false after timeoutMs without one. */
    bool waitForRequest (int timeoutMs);

    /** A port on 127.0.0.1 where nothing listens, so connecting is refused. */
    static int findRefusingPort();

private:
    void run() override;
    juce::String readRequest (juce::StreamingSocket& client) const;
    void answer (juce::StreamingSocket& client) const;

    juce::StreamingSocket listener;
    int port = 0;

    mutable juce::CriticalSection lock;
    int status = 200;
    juce::String contentType;
    juce::MemoryBlock body;
    juce::StringArray extraHeaders;
    bool silent = false;
    juce::StringArray requests;
    juce::WaitableEvent requestArrived;

    /** Connections kept open by the silent mode; server thread only. */
    std::vector<std::unique_ptr<juce::StreamingSocket>> heldConnections;
};

} // namespace ostrel::test
