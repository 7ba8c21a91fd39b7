/*
 * Runs the full plug-in window against a local test HTTP server in a temporary home folder,
 * simulating successive starts of a host. Each step sets the server's reply first, then builds a
 * HostRun. The processor fetches the feed while it is being built, so the reply must already be in
 * place. The newsfeed.xml store in the temporary home carries over from one run to the next, so
 * each step begins where the last one left it. For each step the test checks the bell's badge
 * count, the menu's entries and the store, before and after the menu is optionally opened. The
 * second test times the bell's help bubble.
 */
#include "editor/QX_Plugin_Window.h"
#include "processor/KavrelAudioProcessor.h"
#include "state/XmlFileReader.h"
#include "NewsfeedTestSupport.h"
#include "tests/common/DisplayCheck.h"
#include "tests/common/SyntheticMouse.h"
#include "tests/common/TemporaryHome.h"

#include <gtest/gtest.h>

namespace ostrel
{

namespace
{
    using test::mouseEvent;
    using test::runMessageLoop;

    /** One start of the host: a plug-in that fetched the news, and its panel on
        the desktop.
    */
    struct HostRun
    {
        // Waits up to 5 s for the processor's fetch before showing the panel. The panel must be on
        // the desktop and in front for the menu to open as a modal component.
        HostRun()
        {
            EXPECT_TRUE (test::runMessagesUntil ([this] { return processor.newsfeed.newsReady; }, 5000));
            panel.setBounds (0, 0, QX_Plugin_Window::designWidth, QX_Plugin_Window::designHeight);
            panel.addToDesktop (0);
            panel.setVisible (true);
            panel.toFront (true);
            runMessageLoop (100);
            // Called after the messages have run, so the badge reflects the fetched news.
            panel.updatePanel();
        }

        ~HostRun()
        {
            // Closes any menu left open, so the next run starts with no modal components. The
            // short message run lets the dismissal complete.
            juce::PopupMenu::dismissAllActiveMenus();
            runMessageLoop (20);
        }

        /** The menu's entries in order: "dot" for new, "grey" for read, "star"
            for this product's own, or the item's text when it is none of these.
        */
        juce::String menuShape()
        {
            juce::StringArray shape;
            const auto menu = panel.newsfeed.createNewsMenu();

            for (juce::PopupMenu::MenuItemIterator items (menu); items.next();)
            {
                const auto& item = items.getItem();

                // Both new and own-product entries carry an image. They are told apart by the
                // drawable's width, where over 10 px means the star.
                if (item.image != nullptr)
                    shape.add (item.image->getDrawableBounds().getWidth() > 10.0f ? "star" : "dot");
                else if (item.colour == juce::Colour (QX_NewsFeedComponent::readColour))
                    shape.add ("grey");
                else
                    shape.add (item.text);
            }

            return shape.joinIntoString (" ");
        }

        /** Presses the bell, as a click does, and optionally leaves it after a while. */
        void openMenu (int leaveAfterMs = -1)
        {
            auto& bell = panel.newsfeed;
            const auto centre = bell.getLocalBounds().getCentre().toFloat();
            // The handlers are called directly with synthetic events, so no real pointer or window
            // system input is involved.
            bell.mouseEnter (mouseEvent (bell, centre, {}));
            bell.mouseDown (mouseEvent (bell, centre, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier)));

            // With -1 the pointer is never moved off the bell, so the menu counts as seen once the
            // delay passes.
            if (leaveAfterMs >= 0)
            {
                runMessageLoop (leaveAfterMs);
                bell.mouseExit (mouseEvent (bell, { -5.0f, -5.0f }, {}));
            }
        }

        // Declared before panel, so the processor exists when the panel's constructor receives it.
        KavrelAudioProcessor processor;
        QX_Plugin_Window panel { processor };
    };

    // Writes each stored item as "newsID:newsRead", for example "3:1 2:1 1:1". If the file cannot
    // be read the result is empty.
    juce::String storeShape (const juce::File& store)
    {
        juce::StringArray shape;

        if (auto xml = XmlFileReader::read (store))
            for (auto* item : xml->getChildWithTagNameIterator ("NEWS_ITEM"))
                shape.add (item->getStringAttribute ("newsID") + ":" + item->getStringAttribute ("newsRead"));

        return shape.joinIntoString (" ");
    }
}

TEST (NewsBell, CountsShowsAndMarksTheNewsAcrossRunsOfTheHost)
{
    test::requireDisplay();

    test::TestHttpServer server;
    test::TemporaryHome home;
    // The settings file points the feed at the local server and sets the tag that entry 2 carries,
    // which makes that entry the product's own.
    ASSERT_TRUE (home.getSettingsFile().replaceWithText ("<OSTPLG_1800680496_Plugin_Settings pluginName=\"Kavrel TMX40\" "
                                                         "settingsVersion=\"3\" newsfeedUrl=\"" + server.getBaseUrl() + "\" "
                                                         "newsfeedTag=\"kavreltmx40\"/>"));
    const auto store = home.getSettingsFile().getSiblingFile ("newsfeed.xml");

    const auto threeEntries = test::feedJson ({ { 3, "news" }, { 2, "kavreltmx40" }, { 1, "news" } });
    const auto fourEntries = test::feedJson ({ { 4, "news" }, { 3, "news" }, { 2, "kavreltmx40" }, { 1, "news" } });

    const struct Step
    {
        const char* what;
        int status;
        juce::String feed;
        // The first and fourth steps keep the menu open for 2600 ms, which must reach
        // menuSeenDelayMs for every entry to be marked read. The third step leaves after 800 ms.
        int leaveAfterMs;           // -1: the menu is not opened; otherwise how long it stays open
        int badgeBefore;
        const char* menuBefore;
        const char* storeBefore;
        int badgeAfter;
        const char* storeAfter;
    } steps[] {
        { "first run: three entries, one for this product; the menu stays open",
          200, threeEntries, 2600, 3, "dot star dot", "3:0 2:0 1:0", 0, "3:1 2:1 1:1" },
        { "the same feed again: all read",
          200, threeEntries, -1, 0, "grey star grey", "3:1 2:1 1:1", 0, "3:1 2:1 1:1" },
        { "a new first entry counts once; leaving the bell within two seconds marks nothing",
          200, fourEntries, 800, 1, "dot grey star grey", "3:1 2:1 1:1", 1, "3:1 2:1 1:1" },
        { "the fetch fails: no badge, no titles, the store is left alone",
          500, "{}", 2600, 0, "No news to display", "3:1 2:1 1:1", 0, "3:1 2:1 1:1" },
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        server.setReply (step.status, step.feed);
        HostRun run;

        EXPECT_EQ (run.panel.newsfeed.icon.count, step.badgeBefore);
        EXPECT_EQ (run.menuShape(), step.menuBefore);
        EXPECT_EQ (storeShape (store), step.storeBefore);

        if (step.leaveAfterMs >= 0)
        {
            // Leaving early only applies when the menu is closed before the delay. Otherwise the
            // pointer stays on the bell.
            const auto leaves = step.leaveAfterMs < QX_NewsFeedComponent::menuSeenDelayMs;
            run.openMenu (leaves ? step.leaveAfterMs : -1);
            EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 1) << "the menu is open";
            // The total wait from opening is always the delay plus 400 ms. Time already spent
            // before leaving is subtracted; for example, with 800 ms spent, 800 + (delay + 400 −
            // 800) = delay + 400.
            runMessageLoop (QX_NewsFeedComponent::menuSeenDelayMs + 400 - (leaves ? step.leaveAfterMs : 0));
            // menuOpened is set only when the menu stayed under the pointer for the whole delay.
            EXPECT_EQ (run.panel.newsfeed.menuOpened, step.leaveAfterMs >= QX_NewsFeedComponent::menuSeenDelayMs);
            // Redraws the badge after any marking, so badgeAfter reflects the store's new state.
            run.panel.updatePanel();
        }

        EXPECT_EQ (run.panel.newsfeed.icon.count, step.badgeAfter);
        EXPECT_EQ (storeShape (store), step.storeAfter);
    }
}

TEST (NewsBell, TheHelpBubbleShowsHalfASecondAfterThePointerEntersAndGoesWhenItLeaves)
{
    test::requireDisplay();

    test::TemporaryHome home;
    KavrelAudioProcessor processor;
    QX_Plugin_Window panel { processor };
    panel.setBounds (0, 0, QX_Plugin_Window::designWidth, QX_Plugin_Window::designHeight);
    auto& bell = panel.newsfeed;
    const auto centre = bell.getLocalBounds().getCentre().toFloat();

    runMessageLoop (100);
    const auto entered = juce::Time::getMillisecondCounterHiRes();
    bell.mouseEnter (mouseEvent (bell, centre, {}));
    ASSERT_TRUE (test::runMessagesUntil ([&] { return bell.getPopupDisplay() != nullptr; }, 3000));
    // The lower bound of 450 ms leaves room for a timer firing a tick early, while still ruling
    // out an immediate show.
    EXPECT_GE (juce::Time::getMillisecondCounterHiRes() - entered, 450.0) << "timers may fire a tick early, never at once";
    EXPECT_EQ (bell.getPopupDisplay()->getText(), "News");
    // The bubble sits in the plug-in window itself, not on the desktop.
    EXPECT_EQ (bell.getPopupDisplay()->getParentComponent(), &panel);

    bell.mouseExit (mouseEvent (bell, { -5.0f, -5.0f }, {}));
    // The bubble is removed synchronously by mouseExit; no message run is needed.
    EXPECT_EQ (bell.getPopupDisplay(), nullptr);
}

} // namespace ostrel
