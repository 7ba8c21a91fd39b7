/*
 * Draws the news bell with its unread badge, shows a delayed help bubble on hover, and opens the
 * news list as an asynchronous popup menu whose choice goes to DesktopOpener. One timer serves two
 * waits, told apart by helpState: 500 ms from hover to the bubble, and 2000 ms from opening the
 * menu to setting menuOpened. Starting either wait replaces the other, and leaving the bell
 * cancels whichever one is pending.
 */
#include "newsfeed/QX_NewsFeedComponent.h"

#include "lookandfeel/EmbeddedTypefaces.h"

namespace ostrel
{

namespace
{
    // The code point of the bell that paint draws with iconTypeface.
    const juce::juce_wchar bellGlyph = 0xf0a2;

    std::unique_ptr<juce::Drawable> starIcon()
    {
        constexpr float size = 15.0f;
        juce::Image image (juce::Image::ARGB, (int) size, (int) size, true);
        juce::Graphics g (image);
        juce::Path star;
        // A five-point star filling the 15-pixel image, with an inner radius of 3 and an outer
        // radius of 6.75 pixels around the centre.
        star.addStar ({ size / 2.0f, size / 2.0f }, 5, 0.2f * size, 0.45f * size, 0.0f);
        g.setColour (juce::Colour (QX_NewsFeedComponent::starColour));
        g.fillPath (star);

        auto drawable = std::make_unique<juce::DrawableImage>();
        drawable->setImage (image);
        return drawable;
    }

    std::unique_ptr<juce::Drawable> dotIcon()
    {
        juce::Image image (juce::Image::ARGB, 8, 8, true);
        juce::Graphics g (image);
        g.setColour (juce::Colour (QX_NewsFeedComponent::dotColour));
        g.fillEllipse (0.0f, 0.0f, 8.0f, 8.0f);

        auto drawable = std::make_unique<juce::DrawableImage>();
        drawable->setImage (image);
        return drawable;
    }
}

QX_NewsFeedComponent::notificationIcon::notificationIcon()
{
    // The badge takes no clicks, so a click on it reaches the bell, whose hitTest also covers the
    // badge's bounds.
    setInterceptsMouseClicks (false, false);
}

void QX_NewsFeedComponent::notificationIcon::paint (juce::Graphics& g)
{
    if (count <= 0)
        return;

    const auto w = getWidth(), h = getHeight();
    g.setColour (juce::Colour (badgeColour));
    // The badge is inset by one pixel on each side and its text by three; jmax keeps the sizes
    // from going negative on a tiny badge.
    g.fillRoundedRectangle (1.0f, 1.0f, (float) (juce::jmax (w, 2) - 2), (float) (juce::jmax (h, 2) - 2), 4.0f);
    g.setColour (juce::Colours::white);
    g.drawText (juce::String (count), 3, 3, juce::jmax (w - 6, 0), juce::jmax (h - 6, 0), juce::Justification::centred, true);
}

//==============================================================================
QX_NewsFeedComponent::QX_NewsFeedComponent (juce::Colour colour)
    : iconColour (colour)
{
    addAndMakeVisible (icon);
}

QX_NewsFeedComponent::~QX_NewsFeedComponent()
{
    // The timer is stopped first so that no callback can create a bubble while the component is
    // being torn down.
    stopTimer();
    popupDisplay.reset();
}

void QX_NewsFeedComponent::paint (juce::Graphics& g)
{
    g.setColour (iconColour);
    g.setFont (juce::Font (iconTypeface()).withHeight ((float) textHeight));
    g.drawText (juce::String::charToString (bellGlyph), getLocalBounds(), juce::Justification::centred, true);
}

void QX_NewsFeedComponent::resized()
{
    const auto w = getWidth();
    // The badge sits towards the top right: for a slot 30 pixels wide it is a 10 by 10 square at
    // (15, 4).
    icon.setBounds (w / 2, 4, w / 3, w / 3);
}

bool QX_NewsFeedComponent::hitTest (int x, int y)
{
    // With textHeight 12, the clickable bell is an 18 by 18 square around the centre.
    const auto bellArea = juce::Rectangle<int> (textHeight * 3 / 2, textHeight * 3 / 2).withCentre (getLocalBounds().getCentre());
    return bellArea.contains (x, y) || icon.getBounds().contains (x, y);
}

void QX_NewsFeedComponent::mouseEnter (const juce::MouseEvent&)
{
    if (! helpEnabled)
        return;

    helpState = waitingForHelp;
    startTimer (helpDelayMs);
}

void QX_NewsFeedComponent::mouseExit (const juce::MouseEvent&)
{
    if (! helpEnabled)
        return;

    // Leaving also gives up a menu not yet open for two seconds.
    popupDisplay.reset();
    stopTimer();
}

juce::PopupMenu QX_NewsFeedComponent::createNewsMenu() const
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&getLookAndFeel());

    if (newsItems.isEmpty())
    {
        menu.addItem (1, "No news to display", true, false);
        return menu;
    }

    for (int i = 0; i < newsItems.size(); ++i)
    {
        const auto& entry = newsItems.getReference (i);
        juce::PopupMenu::Item item (entry.title);
        // IDs start at 1 so that a dismissed menu's result of 0 matches no entry; handleMenuResult
        // subtracts one to get the index back.
        item.itemID = i + 1;

        const StoredNewsEntry* stored = nullptr;

        for (const auto& candidate : storedNews)
            if (candidate.newsID == entry.newsID)
            {
                stored = &candidate;
                break;
            }

        // The star takes precedence over the read state, so an entry for this product never turns
        // grey; an entry missing from the store shows the dot.
        if (entry.isForThisPlugin)
            item.image = starIcon();
        else if (stored != nullptr && stored->newsRead)
            item.colour = juce::Colour (readColour);
        else
            item.image = dotIcon();

        menu.addItem (std::move (item));
    }

    return menu;
}

void QX_NewsFeedComponent::mouseDown (const juce::MouseEvent&)
{
    openMenu();
}

bool QX_NewsFeedComponent::keyPressed (const juce::KeyPress& key)
{
    if (key != juce::KeyPress::returnKey && key != juce::KeyPress::spaceKey)
        return false;

    openMenu();
    return true;
}

void QX_NewsFeedComponent::openMenu()
{
    if (helpEnabled)
        popupDisplay.reset();

    // The menu's result arrives later, so the callback first checks that the component still
    // exists.
    juce::Component::SafePointer<QX_NewsFeedComponent> safeThis (this);
    createNewsMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this).withStandardItemHeight (40),
                                    [safeThis] (int result)
                                    {
                                        if (safeThis != nullptr)
                                            safeThis->handleMenuResult (result);
                                    });

    // The 2000 ms wait for the menu to count as seen replaces any pending help wait.
    helpState = waitingForMenuSeen;
    startTimer (menuSeenDelayMs);
}

void QX_NewsFeedComponent::handleMenuResult (int result)
{
    // The placeholder item and a dismissed menu open nothing.
    if (result >= 1 && result <= newsItems.size())
        linkOpener.openLink (newsItems.getReference (result - 1).link);
}

void QX_NewsFeedComponent::timerCallback()
{
    if (helpState == waitingForHelp)
    {
        if (helpEnabled)
            popupDisplay = newsHelpPopupDisplayComponent::createHelpBubble (*this, parentForPopups, juce::Font (24.0f),
                                                                            juce::BubbleComponent::below);

        // When no bubble was made, the text is not shown.
        if (popupDisplay != nullptr)
            popupDisplay->showText (caption);
    }
    else if (helpState == waitingForMenuSeen && ! menuOpened)
    {
        menuOpened = true;
    }

    // Either way the wait ends here, so each start of the timer fires at most once.
    helpState = waitingForNothing;
    stopTimer();
}

} // namespace ostrel
