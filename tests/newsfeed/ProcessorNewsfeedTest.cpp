#include "processor/KavrelAudioProcessor.h"
#include "NewsfeedTestSupport.h"
#include "tests/common/TemporaryHome.h"

#include <gtest/gtest.h>

namespace ostrel
{

namespace
{
    void writeSettings (const test::TemporaryHome& home, const juce::String& extraAttributes)
    {
        home.getSettingsFile().getParentDirectory().createDirectory();
        ASSERT_TRUE (home.getSettingsFile().replaceWithText ("<OSTPLG_1800680496_Plugin_Settings pluginName=\"Kavrel TMX40\" "
                                                             "settingsVersion=\"3\" " + extraAttributes + "/>"));
    }
}

TEST (ProcessorNewsfeed, EachInstanceFetchesOnceFromTheServiceItsSettingsName)
{
    test::TestHttpServer server;
    server.setReply (200, test::feedJson ({ { 7, "beta-tag" }, { 6, "news" }, { 5, "other" } }));
    test::TemporaryHome home;
    writeSettings (home, "newsfeedUrl=\"" + server.getBaseUrl() + "\" newsfeedPath=\"feed/list\" "
                         "newsfeedTag=\"beta-tag\" newsfeedCredential=\"user:pw\"");

    KavrelAudioProcessor processor;
    ASSERT_TRUE (test::runMessagesUntil ([&] { return processor.newsfeed.newsReady; }, 5000));

    EXPECT_EQ (server.getRequestCount(), 1);
    EXPECT_TRUE (server.getLastRequest().startsWith ("GET /feed/list ")) << server.getLastRequest();
    EXPECT_TRUE (server.getLastRequest().contains ("Authorization: Basic " + juce::Base64::toBase64 ("user:pw")));
    EXPECT_EQ (processor.newsfeed.newsItems.size(), 2) << "the product's own tag and \"news\"";
    EXPECT_TRUE (home.getSettingsFile().getSiblingFile ("newsfeed.xml").existsAsFile()) << "the store sits beside the settings";
}

TEST (ProcessorNewsfeed, DisabledInTheSettingsMeansNoRequest)
{
    test::TestHttpServer server;
    server.setReply (200, test::feedJson ({ { 1, "news" } }));
    test::TemporaryHome home;
    writeSettings (home, "newsfeedUrl=\"" + server.getBaseUrl() + "\" newsfeedDisabled=\"1\"");

    KavrelAudioProcessor processor;
    test::runMessagesUntil ([] { return false; }, 1200);

    EXPECT_EQ (server.getRequestCount(), 0);
    EXPECT_FALSE (processor.newsfeed.newsReady);
}

} // namespace ostrel
