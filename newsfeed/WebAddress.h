#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace ostrel
{

/** The parts of an absolute address "scheme://userinfo@host:port/rest", split
    without decoding anything, so that the newsfeed can decide what the address
    may carry and whether it may be opened. Any thread.
*/
struct WebAddress
{
    /** Lower case, without "://". */
    juce::String scheme;
    juce::String userInfo;
    /** As written; an IPv6 literal keeps its brackets. */
    juce::String host;
    juce::String port;
    /** Everything from the first '/', '?' or '#' after the host on. */
    juce::String rest;
    bool hasUserInfo = false;
    bool hasPort = false;

    /** Splits an address; nothing when it has no "scheme://" or no closing
        bracket after an IPv6 literal.
    */
    static std::optional<WebAddress> parse (const juce::String& text);

    /** True for "http" and "https". */
    bool isWeb() const;

    /** True for 127.0.0.1, localhost and [::1], the addresses a test server on
        this machine uses.
    */
    bool isLoopback() const;
};

} // namespace ostrel
