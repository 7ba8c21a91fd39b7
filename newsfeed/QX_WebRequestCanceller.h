#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

namespace ostrel
{

/** Lets one thread end a web request that another thread is blocked in, so
    that closing a plug-in never waits for a silent server.

    Once cancelled it stays cancelled: a request started afterwards ends at
    once. The lock inside is held only for a pointer swap or the stream's own
    cancel, never while waiting for the network.
*/
class QX_WebRequestCanceller
{
public:
    QX_WebRequestCanceller() = default;

    /** Ends the request in progress, if any, and every later one; any thread. */
    void cancel();

    /** Whether cancel() has been called; any thread. */
    bool isCancelled() const noexcept   { return cancelled.load(); }

    //==============================================================================
    /** Registers a stream with a canceller (which may be null) for as long as
        the stream is in use; on the requesting thread.
    */
    class ScopedStream
    {
    public:
        ScopedStream (QX_WebRequestCanceller* canceller, juce::WebInputStream& stream);
        ~ScopedStream();

        bool isCancelled() const noexcept   { return owner != nullptr && owner->isCancelled(); }

    private:
        QX_WebRequestCanceller* owner;

        JUCE_DECLARE_NON_COPYABLE (ScopedStream)
    };

private:
    juce::CriticalSection lock;
    juce::WebInputStream* activeStream = nullptr;
    std::atomic<bool> cancelled { false };

    JUCE_DECLARE_NON_COPYABLE (QX_WebRequestCanceller)
};

} // namespace ostrel
