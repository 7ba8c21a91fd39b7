#pragma once

#include <juce_core/juce_core.h>

namespace ostrel
{

class QX_WebRequestCanceller;

/** One HTTP request and, once performed, its response: a plain value. The
    caller fills the request fields; performWebRequest returns a copy with the
    response fields filled in.
*/
struct QX_WebRequest
{
    //==============================================================================
    // Response

    /** Empty on success, the reason of the failure otherwise. */
    juce::String errorMessage;
    juce::StringPairArray responseHeaders { true };
    /** The parsed body; void when the body is empty or not JSON. */
    juce::var json;
    juce::String responseBody;
    /** 0 when no response arrived. */
    int statusCode = 0;

    //==============================================================================
    // Request

    juce::URL baseUrl;
    /** Sent one per line, in order, as "name: value". */
    juce::StringPairArray requestHeaders { true };
    juce::String method;
    /** Below baseUrl; see joinAddress. */
    juce::String path;
    /** Sent as a JSON object when it has at least one property. */
    juce::NamedValueSet body;

    //==============================================================================
    /** The connection timeout, which also ends a request whose server stops
        answering for this long.
    */
    static constexpr int connectionTimeoutMs = 5000;

    /** A reply longer than this is not read to its end and counts as failed:
        a news list is a few kilobytes, and nothing from the network may grow
        the plug-in's memory without bound.
    */
    static constexpr size_t maxResponseBytes = 1024 * 1024;

    static constexpr const char* connectionFailedMessage = "HTTP request failed, check your internet connection";

    /** The base address and the path joined by exactly one "/"; any thread. */
    static juce::String joinAddress (const juce::String& base, const juce::String& path);
};

/** Performs a request and returns it with the response filled in. Blocks for up
    to the connection timeout while the server is silent; call it on a
    background thread only, never on the message or audio thread.

    Only http and https addresses are requested. Redirects are not followed, so
    headers such as the credential go only to the address asked for. A reply
    over maxResponseBytes, a broken connection and a cancelled request all set
    errorMessage and leave the body empty.

    @param canceller   when given, its cancel() ends the request from another
                       thread at once
*/
QX_WebRequest performWebRequest (const QX_WebRequest& request, QX_WebRequestCanceller* canceller = nullptr);

} // namespace ostrel
