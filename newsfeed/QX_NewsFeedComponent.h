#pragma once

#include "controls/TextBubble.h"
#include "newsfeed/DesktopOpener.h"
#include "newsfeed/NewsItem.h"
#include "newsfeed/StoredNewsEntry.h"

namespace ostrel
{

/** The news bell of the preset bar: a bell glyph with a red badge counting
    the unread entries, a help bubble on hover, and a click that lists the
    news titles in a popup menu; choosing a title opens its link in the web
    browser. New entries carry a blue dot, read ones are grey, and entries
    for this product carry a star.

    The menu counts as seen once it has been open for two seconds without the
    pointer leaving the bell (menuOpened); the panel then marks the news as
    read, once per editor.

    Message thread only.
*/
class QX_NewsFeedComponent : public juce::Component,
                             private juce::Timer
{
public:
    /** The red badge with the number of unread entries. */
    class notificationIcon : public juce::Component
    {
    public:
        notificationIcon();

        /** Draws nothing when count is 0 or less. */
        void paint (juce::Graphics&) override;

        /** The number shown. */
        int count = 0;

        static constexpr juce::uint32 badgeColour = 0xffb22c2c;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (notificationIcon)
    };

    /** The help bubble. */
    using newsHelpPopupDisplayComponent = TextBubble;

    explicit QX_NewsFeedComponent (juce::Colour iconColour);
    ~QX_NewsFeedComponent() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

    /** Opens the news menu (any button). */
    void mouseDown (const juce::MouseEvent&) override;

    /** Return or Space opens the news list, as a click does. */
    bool keyPressed (const juce::KeyPress&) override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** Only the bell itself takes clicks, so the slot's corners leave the
        neighbouring preset buttons free.
    */
    bool hitTest (int x, int y) override;

    /** The news menu as it would be shown now: one item per entry, or "No
        news to display".
    */
    juce::PopupMenu createNewsMenu() const;

    /** Acts on a choice from the news menu: opens the chosen entry's link. */
    void handleMenuResult (int result);

    newsHelpPopupDisplayComponent* getPopupDisplay() const noexcept    { return popupDisplay.get(); }

    juce::Colour iconColour;
    juce::Array<NewsItem> newsItems;
    juce::Array<StoredNewsEntry> storedNews;

    /** The help bubble's text ("News"). */
    juce::String caption;

    /** Height of the bell glyph. */
    int textHeight = 12;

    /** Hover help and its bubble. */
    bool helpEnabled = false;

    /** Parent of the help bubble (the panel); the desktop without one. */
    juce::Component* parentForPopups = nullptr;

    /** What the timer waits for: 0 nothing, 1 the menu-open mark, 2 the help bubble. */
    int helpState = 0;

    /** The news menu has been open for two seconds; never cleared. */
    bool menuOpened = false;

    notificationIcon icon;

    static constexpr int helpDelayMs = 500, menuSeenDelayMs = 2000;
    static constexpr juce::uint32 readColour = 0xffacacac, starColour = 0xffc8c842, dotColour = 0xff42a2c8;

private:
    void openMenu();

    enum HelpState { waitingForNothing = 0, waitingForMenuSeen = 1, waitingForHelp = 2 };

    void timerCallback() override;

    std::unique_ptr<newsHelpPopupDisplayComponent> popupDisplay;
    DesktopOpener linkOpener;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QX_NewsFeedComponent)
};

} // namespace ostrel
