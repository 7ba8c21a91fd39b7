#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace ostrel::test
{

/** Runs the message loop, so that timers fire, until the condition holds or
    the time is up; message thread. Returns the condition's last value.
*/
inline bool runMessagesUntil (const std::function<bool()>& condition, int timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() >= deadline)
            return false;

        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }

    return true;
}

} // namespace ostrel::test
