/*
 * Builds the newsfeed settings from the compiled-in defaults and the settings file's overrides. It
 * joins the service address and decides from the joined address whether the Basic credential may
 * be sent.
 */
#include "newsfeed/NewsfeedConfig.h"

#include "newsfeed/QX_WebRequest.h"
#include "newsfeed/WebAddress.h"

namespace ostrel
{

NewsfeedConfig NewsfeedConfig::withDefaults()
{
    NewsfeedConfig config;
    config.baseUrl = "https://www.ostrel.com/";
    config.path = "api/newsfeed";
    config.credential = "kavreltmx40:newsfeed-reader";
    config.tag = "kavreltmx40";
    return config;
}

NewsfeedConfig NewsfeedConfig::fromSettings (const juce::StringPairArray& overrides, bool newsfeedDisabled)
{
    // Each override is laid over the defaults, so a settings file that names only a test server
    // keeps the default path, credential and tag.
    auto config = withDefaults();
    config.disabled = newsfeedDisabled;

    // An empty attribute keeps the built-in value: a blank address or tag
    // would only make every fetch fail.
    const auto override = [&overrides] (const char* attribute, juce::String& value)
    {
        const auto text = overrides[attribute];

        if (text.isNotEmpty())
            value = text;
    };

    override (urlAttribute, config.baseUrl);
    override (pathAttribute, config.path);
    override (credentialAttribute, config.credential);
    override (tagAttribute, config.tag);
    return config;
}

juce::String NewsfeedConfig::getServiceAddress() const
{
    return QX_WebRequest::joinAddress (baseUrl, path);
}

bool NewsfeedConfig::mayCarryCredential() const
{
    // A service address that does not parse never carries the credential, and plain http is
    // accepted only when the host is this machine.
    const auto address = WebAddress::parse (getServiceAddress());

    return address.has_value()
        && (address->scheme == "https" || (address->scheme == "http" && address->isLoopback()));
}

} // namespace ostrel
