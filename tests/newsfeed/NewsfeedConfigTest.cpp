#include "newsfeed/NewsfeedConfig.h"

#include <gtest/gtest.h>

namespace ostrel
{
namespace
{

TEST (NewsfeedConfig, SettingsAttributesOverrideTheBuiltInService)
{
    const auto defaults = NewsfeedConfig::withDefaults();
    EXPECT_TRUE (defaults.baseUrl.startsWith ("https://"));
    EXPECT_TRUE (defaults.mayCarryCredential());
    EXPECT_FALSE (defaults.disabled);

    struct Case { const char* name; juce::StringPairArray overrides; bool disabled; NewsfeedConfig expected; };

    const auto overrides = [] (std::initializer_list<std::pair<const char*, const char*>> entries)
    {
        juce::StringPairArray array;

        for (const auto& entry : entries)
            array.set (entry.first, entry.second);

        return array;
    };

    auto overridden = defaults;
    overridden.baseUrl = "https://mirror.example.org";
    overridden.path = "/feed.json";
    overridden.credential = "mirror:pw";
    overridden.tag = "tmx";

    auto pathOnly = defaults;
    pathOnly.path = "v2/news";

    auto disabled = defaults;
    disabled.disabled = true;

    const Case cases[] = {
        { "no overrides", {}, false, defaults },
        { "all four", overrides ({ { "newsfeedUrl", "https://mirror.example.org" }, { "newsfeedPath", "/feed.json" },
                                   { "newsfeedCredential", "mirror:pw" }, { "newsfeedTag", "tmx" } }), false, overridden },
        { "empty ones keep the defaults", overrides ({ { "newsfeedPath", "v2/news" }, { "newsfeedUrl", "" }, { "newsfeedTag", "" } }), false, pathOnly },
        { "Disable Newsfeed", {}, true, disabled },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto config = NewsfeedConfig::fromSettings (c.overrides, c.disabled);

        EXPECT_EQ (config.baseUrl, c.expected.baseUrl);
        EXPECT_EQ (config.path, c.expected.path);
        EXPECT_TRUE (config.credential == c.expected.credential);
        EXPECT_EQ (config.tag, c.expected.tag);
        EXPECT_EQ (config.disabled, c.expected.disabled);
    }
}

} // namespace
} // namespace ostrel
