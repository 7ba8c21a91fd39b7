/*
 * Joins a base and a path into one address and performs a request for it. Only http and https
 * addresses are tried, redirects are not followed, and the reply is read up to the size limit
 * before being parsed as JSON. Every failure returns a copy of the request with errorMessage set
 * and the body and json emptied.
 */
#include "newsfeed/QX_WebRequest.h"

#include "newsfeed/JsonReader.h"
#include "newsfeed/QX_WebRequestCanceller.h"
#include "newsfeed/WebAddress.h"

namespace ostrel
{

juce::String QX_WebRequest::joinAddress (const juce::String& base, const juce::String& path)
{
    auto address = base;

    if (! address.endsWithChar ('/'))
        address << '/';

    // The join adds or keeps a single slash: "x" with "api" and "x/" with "/api" both give
    // "x/api".
    return address + (path.startsWithChar ('/') ? path.substring (1) : path);
}

namespace
{
    juce::String headerLines (const juce::StringPairArray& headers)
    {
        const auto& names = headers.getAllKeys();
        const auto& values = headers.getAllValues();
        juce::String lines;

        // Each header becomes one "Name: value" line ending in a newline, the form that
        // withExtraHeaders takes.
        for (int i = 0; i < names.size(); ++i)
            lines << names[i] << ": " << values[i] << "\n";

        return lines;
    }

    juce::String bodyAsJson (const juce::NamedValueSet& body)
    {
        auto object = std::make_unique<juce::DynamicObject>();

        for (const auto& property : body)
            object->setProperty (property.name, property.value);

        // release hands the object to the var, which then owns it; doubles are written with up to
        // 20 decimal places.
        return juce::JSON::toString (juce::var (object.release()), false, 20);
    }

    QX_WebRequest failed (QX_WebRequest response, const juce::String& reason)
    {
        response.errorMessage = reason;
        // The status code and response headers already set are kept, so a failed reply still shows
        // what the server answered.
        response.responseBody = {};
        response.json = juce::var();
        return response;
    }
}

QX_WebRequest performWebRequest (const QX_WebRequest& request, QX_WebRequestCanceller* canceller)
{
    auto response = request;
    const auto address = QX_WebRequest::joinAddress (request.baseUrl.toString (false), request.path);
    const auto parts = WebAddress::parse (address);

    // The stream would also read local files and other protocols.
    if (! parts.has_value() || ! parts->isWeb())
        return failed (response, "Only http and https addresses are requested");

    auto url = juce::URL (address);

    if (request.body.size() > 0)
        url = url.withPOSTData (bodyAsJson (request.body));

    juce::WebInputStream stream (url, true);
    stream.withExtraHeaders (headerLines (request.requestHeaders))
          .withConnectionTimeout (QX_WebRequest::connectionTimeoutMs)
          .withNumRedirectsToFollow (0);

    if (request.method.isNotEmpty())
        stream.withCustomRequestCommand (request.method);

    const QX_WebRequestCanceller::ScopedStream cancellable (canceller, stream);

    if (cancellable.isCancelled())
        return failed (response, QX_WebRequest::connectionFailedMessage);

    const auto connected = stream.connect (nullptr);
    response.statusCode = stream.getStatusCode();
    response.responseHeaders = stream.getResponseHeaders();

    if (! connected || stream.isError())
        return failed (response, QX_WebRequest::connectionFailedMessage);

    juce::MemoryBlock reply;
    char buffer[8192];

    for (;;)
    {
        const auto bytesRead = stream.read (buffer, (int) sizeof (buffer));

        if (bytesRead <= 0)
            break;

        // The size is checked before appending, so the body never exceeds maxResponseBytes, and a
        // reply of exactly the limit is accepted.
        if (reply.getSize() + (size_t) bytesRead > QX_WebRequest::maxResponseBytes)
            return failed (response, "The reply is larger than 1 MiB");

        reply.append (buffer, (size_t) bytesRead);
    }

    // A reply cut short by a timeout or a cancel is not a whole reply.
    if (stream.isError() || cancellable.isCancelled())
        return failed (response, QX_WebRequest::connectionFailedMessage);

    // Read by our own JSON reader: the framework's overflows on the long
    // numbers a broken or hostile server may send.
    response.responseBody = reply.toString();
    const auto parsed = JsonReader::parse (response.responseBody, response.json);

    // A body that is not valid JSON stays in responseBody along with the parser's message, but
    // json is cleared.
    if (parsed.failed())
    {
        response.errorMessage = parsed.getErrorMessage();
        response.json = juce::var();
    }

    return response;
}

} // namespace ostrel
