/*
 * Keeps a cancel flag that stays set, and a pointer to the stream a request is blocked in, both
 * under one lock, so a cancel reaches that stream whether it comes before or during its
 * registration.
 */
#include "newsfeed/QX_WebRequestCanceller.h"

namespace ostrel
{

void QX_WebRequestCanceller::cancel()
{
    const juce::ScopedLock sl (lock);
    cancelled.store (true);

    if (activeStream != nullptr)
        activeStream->cancel();
}

QX_WebRequestCanceller::ScopedStream::ScopedStream (QX_WebRequestCanceller* canceller, juce::WebInputStream& stream)
    : owner (canceller)
{
    if (owner == nullptr)
        return;

    const juce::ScopedLock sl (owner->lock);
    owner->activeStream = &stream;

    // A cancel that came before the stream was registered still ends it.
    if (owner->cancelled.load())
        stream.cancel();
}

QX_WebRequestCanceller::ScopedStream::~ScopedStream()
{
    if (owner == nullptr)
        return;

    const juce::ScopedLock sl (owner->lock);
    // Cleared under the lock, so cancel() never calls into a stream whose scope has ended.
    owner->activeStream = nullptr;
}

} // namespace ostrel
