#pragma once

#include <juce_core/juce_core.h>

namespace ostrel
{

/** Where the news list comes from and how the service is asked: the maker's
    service unless the settings file overrides it (for a mirror or a test
    server), and whether the newsfeed is switched off.

    A plain value, filled on the message thread before the newsfeed starts and
    copied into the download thread. The credential is never logged or shown.
*/
struct NewsfeedConfig
{
    /** Service base address; "/" and path are added to it. */
    juce::String baseUrl;
    juce::String path;
    /** "user:password" for HTTP Basic authorisation. */
    juce::String credential;
    /** The text the service puts in "tags" for entries about this product. */
    juce::String tag;
    /** "Disable Newsfeed" from the settings: no request at all. */
    bool disabled = false;

    /** Names of the optional attributes of the settings file's root element
        that override the compiled-in values (the keys of the settings record's
        newsfeedOverrides).
    */
    static constexpr const char* urlAttribute        = "newsfeedUrl";
    static constexpr const char* pathAttribute       = "newsfeedPath";
    static constexpr const char* credentialAttribute = "newsfeedCredential";
    static constexpr const char* tagAttribute        = "newsfeedTag";

    /** The maker's service, this product's tag, enabled. */
    static NewsfeedConfig withDefaults();

    /** The defaults, overridden by each of the four attributes that the
        settings carry with a non-empty value (keyed by the attribute names
        above), and switched off when "Disable Newsfeed" is set.
    */
    static NewsfeedConfig fromSettings (const juce::StringPairArray& overrides, bool newsfeedDisabled);

    /** The service address: base and path joined by exactly one "/". */
    juce::String getServiceAddress() const;

    /** Whether the credential may travel to the service address: only over
        https, or in plain http to this machine (127.0.0.1, localhost, [::1]),
        never in clear text across a network.
    */
    bool mayCarryCredential() const;
};

} // namespace ostrel
