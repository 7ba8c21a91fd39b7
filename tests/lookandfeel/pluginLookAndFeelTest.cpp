/*
 * Each test builds its own pluginLookAndFeel and checks what it gives back: fonts compared by
 * typeface pointer and height, component bounds, colours, or pixels of a small ARGB image it has
 * painted onto a plain fill. The helpers feed the menu-item tests. drawItem paints one popup row
 * 300 px wide. inkHeight, brightestRed and near then reduce that picture to a few numbers, so the
 * tests can check exact pixel spots without comparing whole images. Nothing is shared between
 * tests apart from the embedded regular and bold typefaces.
 */
#include "lookandfeel/EmbeddedTypefaces.h"
#include "lookandfeel/PanelTheme.h"
#include "lookandfeel/pluginLookAndFeel.h"

#include <gtest/gtest.h>

namespace ostrel
{

namespace
{
    // The colour that unthemed menu rows are expected to use for text, tick dots, the highlight
    // fill and the submenu arrow. drawItem never applies a theme, so this is the look-and-feel's
    // default colour.
    const juce::Colour menuText { 0xffe8e0cb };

    // The per-row arguments of drawPopupMenuItem. The defaults describe a 60 px, enabled, plain
    // row with no text and no icon, and each test changes only the fields it is about.
    struct Item
    {
        // This is also the height of the image drawItem creates, so the row always fills the whole
        // picture.
        int height = 60;
        bool isActive = true;
        bool isHighlighted = false;
        bool isTicked = false;
        bool hasSubMenu = false;
        juce::String text;
        const juce::Drawable* icon = nullptr;
    };

    /** One popup item drawn by the look-and-feel over a plain backdrop, as a
        menu window would draw it. */
    juce::Image drawItem (const Item& item, juce::Colour backdrop = juce::Colours::black, bool isSeparator = false)
    {
        // A new look-and-feel on every call, so colours set by another test cannot reach the
        // picture.
        pluginLookAndFeel lookAndFeel;
        // The 300 px width is fixed. The x positions used by the tests (150, 270, 278, 296) are
        // chosen against it.
        juce::Image image (juce::Image::ARGB, 300, item.height, true);
        juce::Graphics g (image);
        g.fillAll (backdrop);
        // The empty shortcut text and the null text colour leave the choice of text colour to the
        // look-and-feel.
        lookAndFeel.drawPopupMenuItem (g, image.getBounds(), isSeparator, item.isActive, item.isHighlighted, item.isTicked,
                                       item.hasSubMenu, item.text, {}, item.icon, nullptr);
        return image;
    }

    /** How many pixel rows of the picture hold ink brighter than the backdrop. */
    int inkHeight (const juce::Image& image)
    {
        // -1 means no inked row has been seen yet.
        auto top = -1, bottom = -1;

        for (int y = 0; y < image.getHeight(); ++y)
        {
            for (int x = 0; x < image.getWidth(); ++x)
            {
                // On a black backdrop, a brightness above 0.25 counts as ink. One inked pixel is
                // enough to mark the row, so the scan moves on to the next row.
                if (image.getPixelAt (x, y).getBrightness() > 0.25f)
                {
                    top = top < 0 ? y : top;
                    bottom = y;
                    break;
                }
            }
        }

        // For example, ink on rows 20 to 43 gives 24. A picture with no ink gives 0.
        return top < 0 ? 0 : bottom - top + 1;
    }

    // The highest red channel anywhere in the picture. On black, this follows the text colour's
    // strength, so enabled and disabled text can be compared as single numbers.
    juce::uint8 brightestRed (const juce::Image& image)
    {
        juce::uint8 brightest = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                brightest = juce::jmax (brightest, image.getPixelAt (x, y).getRed());

        return brightest;
    }

    // Compares red, green and blue only and ignores alpha. The default tolerance of 3 absorbs
    // rounding in blending.
    bool near (juce::Colour actual, juce::Colour expected, int tolerance = 3)
    {
        return std::abs (actual.getRed() - expected.getRed()) <= tolerance
            && std::abs (actual.getGreen() - expected.getGreen()) <= tolerance
            && std::abs (actual.getBlue() - expected.getBlue()) <= tolerance;
    }
}

// Each row gives a label name and the font it should get: the embedded bold or regular typeface,
// and a height. The last row covers a label with no name at all.
TEST (pluginLookAndFeel, LabelsGetTheirFontByName)
{
    struct Row
    {
        const char* name;
        bool bold;
        float height;
    };

    const Row rows[] = {
        { "presetMenu", false, 28.0f },
        { "pluginVersion", false, 18.0f },
        { "about_title", true, 24.0f },
        { "about_contentBox", false, 20.0f },
        { "about_versionLabel", false, 20.0f },
        { "about_footerLabel", false, 20.0f },
        { "about_titleBar", true, 24.0f },
        { "", true, 24.0f },
    };

    pluginLookAndFeel lookAndFeel;

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        juce::Label label (row.name);
        const auto font = lookAndFeel.getLabelFont (label);

        // Pointer equality checks that the shared embedded typeface object is used, not just a
        // font with the same name.
        EXPECT_EQ (font.getTypefacePtr().get(), (row.bold ? boldTypeface() : regularTypeface()).get());
        EXPECT_FLOAT_EQ (font.getHeight(), row.height);
    }
}

// The rows show that only the exact name "logoMenu" gets the embedded 24 px font. Both names that
// contain "logoMenu" get the narrower 161 px text area inset by one pixel on top. The other names
// get the 205 x 59 area.
TEST (pluginLookAndFeel, ComboBoxesGetTheirFontByWholeNameAndTheLogoTextPlaceByAnyName)
{
    struct Row
    {
        const char* name;
        bool embeddedFont;
        float height;
        juce::Rectangle<int> labelBounds;
    };

    // A 206 x 60 box, the logo menu's size.
    const Row rows[] = {
        { "presetMenu", true, 24.0f, { 1, 0, 205, 59 } },
        { "logoMenu", true, 24.0f, { 1, 1, 161, 58 } },
        { "mainlogoMenu2", false, 28.0f, { 1, 1, 161, 58 } },
        { "", false, 28.0f, { 1, 0, 205, 59 } },
    };

    pluginLookAndFeel lookAndFeel;

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        juce::ComboBox box (row.name);
        box.setSize (206, 60);
        // createComboBoxTextBox hands back a new Label that the caller owns, and the unique_ptr
        // deletes it.
        std::unique_ptr<juce::Label> label (lookAndFeel.createComboBoxTextBox (box));
        lookAndFeel.positionComboBoxText (box, *label);

        EXPECT_EQ (label->getName(), row.name);
        EXPECT_EQ (label->getBounds(), row.labelBounds);
        EXPECT_FLOAT_EQ (label->getFont().getHeight(), row.height);
        // This compares only the regular typeface. A non-embedded font gives false here.
        EXPECT_EQ (label->getFont().getTypefacePtr().get() == regularTypeface().get(), row.embeddedFont);
    }
}

// Value popups of sliders use the bold typeface at 24 px and are placed above the knob.
TEST (pluginLookAndFeel, ValueBubblesUseBoldTextAndSitAboveTheirKnob)
{
    pluginLookAndFeel lookAndFeel;
    juce::Slider knob;

    EXPECT_EQ (lookAndFeel.getSliderPopupFont (knob).getTypefacePtr().get(), boldTypeface().get());
    EXPECT_FLOAT_EQ (lookAndFeel.getSliderPopupFont (knob).getHeight(), 24.0f);
    EXPECT_EQ (lookAndFeel.getSliderPopupPlacement (knob), juce::BubbleComponent::above);
}

TEST (pluginLookAndFeel, BubblesAreRoundedBoxesWithoutAnArrow)
{
    // BubbleComponent cannot be created without these two overrides. The content is irrelevant
    // because drawBubble is called directly.
    struct Bubble : juce::BubbleComponent
    {
        void getContentSize (int& w, int& h) override { w = h = 10; }
        void paintContent (juce::Graphics&, int, int) override {}
    };

    pluginLookAndFeel lookAndFeel;
    Bubble bubble;
    // Attached so that colour lookups made through the bubble resolve in this look-and-feel. It is
    // detached below before the test ends.
    bubble.setLookAndFeel (&lookAndFeel);
    juce::Image image (juce::Image::ARGB, 100, 80, true);
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colours::black);
        // The tip at (50, 75) lies 35 px below the 80 x 30 body at (10, 10). The checks sample the
        // body centre (50, 25), its top edge (50, 10), the gap at (50, 55) and the corner (10,
        // 10).
        lookAndFeel.drawBubble (g, bubble, { 50.0f, 75.0f }, { 10.0f, 10.0f, 80.0f, 30.0f });
    }
    bubble.setLookAndFeel (nullptr);

    EXPECT_TRUE (near (image.getPixelAt (50, 25), juce::Colours::black.overlaidWith (juce::Colour (0xd525251d))));
    // The wide tolerance of 40 allows for antialiasing on the one-pixel outline edge.
    EXPECT_TRUE (near (image.getPixelAt (50, 10), juce::Colours::black.overlaidWith (juce::Colour (0xd5eeece7)), 40)) << "outline";
    EXPECT_EQ (image.getPixelAt (50, 55), juce::Colours::black) << "between the body and the tip";
    EXPECT_EQ (image.getPixelAt (10, 10), juce::Colours::black) << "rounded corner";
}

// Three cases. A control inside a parent gets that parent. A control with no parent but an
// explicit parent option gets the option. A control with neither gets null.
TEST (pluginLookAndFeel, MenusOpenInsideTheLaunchingControlsParent)
{
    pluginLookAndFeel lookAndFeel;
    juce::Component panel, control, looseControl, menuParent;
    // addChildComponent links the parent without making the child visible; only the parent link
    // matters here.
    panel.addChildComponent (control);

    const juce::PopupMenu::Options none;
    EXPECT_EQ (lookAndFeel.getParentComponentForMenuOptions (none.withTargetComponent (&control)), &panel);
    EXPECT_EQ (lookAndFeel.getParentComponentForMenuOptions (none.withTargetComponent (&looseControl).withParentComponent (&menuParent)),
               &menuParent);
    EXPECT_EQ (lookAndFeel.getParentComponentForMenuOptions (none.withTargetComponent (&looseControl)), nullptr);
}

// Once the theme is applied, the normal background and the highlighted text share one value, and
// the normal text and the highlight fill share the other. A highlighted row therefore swaps the
// two colours.
TEST (pluginLookAndFeel, PanelThemeGivesDarkGreyMenusWithLightTextAndALightHighlight)
{
    pluginLookAndFeel lookAndFeel;
    applyPanelTheme (lookAndFeel, panelGreyColour, panelLightColour);

    EXPECT_EQ (lookAndFeel.findColour (juce::PopupMenu::backgroundColourId), juce::Colour (0xf2242424));
    EXPECT_EQ (lookAndFeel.findColour (juce::PopupMenu::textColourId), juce::Colour (0xffe1dfde));
    EXPECT_EQ (lookAndFeel.findColour (juce::PopupMenu::highlightedBackgroundColourId), juce::Colour (0xffe1dfde));
    EXPECT_EQ (lookAndFeel.findColour (juce::PopupMenu::highlightedTextColourId), juce::Colour (0xf2242424));
    EXPECT_EQ (lookAndFeel.findColour (juce::BubbleComponent::outlineColourId), juce::Colour (0xf2e1dfde));
    EXPECT_EQ (lookAndFeel.findColour (juce::Slider::textBoxBackgroundColourId), juce::Colour (0xf2242424));
}

TEST (pluginLookAndFeel, MenuTextShrinksToFitLowRows)
{
    // The menu font is 34 high, but never more than the row height / 1.3.
    const std::pair<int, float> rows[] = { { 60, 34.0f }, { 40, 40.0f / 1.3f }, { 20, 20.0f / 1.3f } };

    // A reference "H" is drawn in menuText with a plain font of the expected height. Its ink
    // height must match the row's within a pixel. For the 40 px row the expected height is 40 /
    // 1.3 ≈ 30.8; for the 60 px row, 60 / 1.3 ≈ 46.2 is capped to 34.
    for (const auto& [rowHeight, fontHeight] : rows)
    {
        SCOPED_TRACE (rowHeight);
        juce::Image reference (juce::Image::ARGB, 300, 80, true);
        {
            juce::Graphics g (reference);
            g.fillAll (juce::Colours::black);
            g.setColour (menuText);
            g.setFont (juce::Font (fontHeight));
            g.drawText ("H", reference.getBounds(), juce::Justification::centred);
        }

        Item item;
        item.height = rowHeight;
        item.text = "H";

        // Without ink in the reference, two blank pictures would compare equal and the test would
        // prove nothing.
        ASSERT_GT (inkHeight (reference), 8);
        // The images differ in height (row height against 80), but inkHeight measures only the
        // glyph, so only font size matters.
        EXPECT_NEAR (inkHeight (drawItem (item)), inkHeight (reference), 1);
    }
}

TEST (pluginLookAndFeel, DisabledItemsAreDrawnAtThirtyPercentInTheNormalTextColour)
{
    Item item;
    item.text = "HHHH";
    // "HHHH" has vertical stems wide enough to hold fully covered pixels, so the brightest red
    // equals the text colour's red.
    const auto enabled = brightestRed (drawItem (item));

    item.isActive = false;
    const auto disabled = brightestRed (drawItem (item));

    EXPECT_GE (enabled, menuText.getRed() - 2);
    // Disabled text must come out at 30 percent of the normal red, within 3.
    EXPECT_NEAR (disabled, 0.3 * menuText.getRed(), 3.0);
}

TEST (pluginLookAndFeel, HighlightedItemsAreFilledEvenWhenDisabled)
{
    // A highlighted row must fill the same way whether or not it is active.
    for (const auto active : { true, false })
    {
        SCOPED_TRACE (active);
        Item item;
        item.isHighlighted = true;
        item.isActive = active;
        const auto image = drawItem (item);

        // The fill uses exactly menuText. The point (3, 30) lies left of the rounded highlight,
        // where the black backdrop still shows.
        EXPECT_EQ (image.getPixelAt (150, 10), menuText) << "inside the rounded highlight";
        EXPECT_EQ (image.getPixelAt (3, 30), juce::Colours::black) << "outside it";
    }
}

TEST (pluginLookAndFeel, TicksAreDotsInTheIconColumnUnlessAnIconIsGiven)
{
    // A 60 px row: the icon column is 70 wide, its area (5, 5, 64, 50), the
    // dot centred one pixel below and right of that area's centre.
    const juce::Point<int> dotCentre { 38, 31 };
    // A 20 x 20 blue square. The expected blue at dotCentre shows that the icon covers the spot
    // where a dot would be.
    juce::DrawableRectangle icon;
    icon.setRectangle (juce::Parallelogram<float> ({ 0.0f, 0.0f, 20.0f, 20.0f }));
    icon.setFill (juce::Colours::blue);

    struct Row
    {
        bool ticked;
        const juce::Drawable* icon;
        juce::Colour expected;
    };

    // The three rows are a ticked row with no icon (a dot in menuText), an unticked row (backdrop
    // only), and a ticked row with an icon (the icon wins over the dot).
    const Row rows[] = {
        { true, nullptr, menuText },
        { false, nullptr, juce::Colours::black },
        { true, &icon, juce::Colours::blue },
    };

    for (const auto& row : rows)
    {
        Item item;
        item.isTicked = row.ticked;
        item.icon = row.icon;

        EXPECT_TRUE (near (drawItem (item).getPixelAt (dotCentre.x, dotCentre.y), row.expected));
    }
}

TEST (pluginLookAndFeel, SubMenuItemsShowAnArrowAtTheRight)
{
    // x = 278 falls on the arrow only when the row has a submenu. x = 270 must stay black in both
    // cases, so the arrow is narrow and sits at the right edge.
    for (const auto hasSubMenu : { true, false })
    {
        SCOPED_TRACE (hasSubMenu);
        Item item;
        item.hasSubMenu = hasSubMenu;
        const auto image = drawItem (item);

        EXPECT_EQ (near (image.getPixelAt (278, 30), menuText), hasSubMenu);
        EXPECT_EQ (image.getPixelAt (270, 30), juce::Colours::black);
    }
}

TEST (pluginLookAndFeel, SeparatorsAreAnEngravedLineInsetFromTheSides)
{
    // A 20 px separator row over mid grey: a dark line at row 9, a light one
    // at row 10, nothing within 5 px of either side.
    const auto grey = juce::Colour (0xff808080);
    // { 20 } sets only Item::height; the other fields keep their defaults.
    const auto image = drawItem ({ 20 }, grey, true);

    struct Row
    {
        int x, y;
        juce::Colour expected;
    };

    // The expected line colours are the grey with translucent black and translucent white laid
    // over it. This pins the strength of each line, not just its hue.
    const Row rows[] = {
        { 150, 9, grey.overlaidWith (juce::Colour (0x33000000)) },
        { 150, 10, grey.overlaidWith (juce::Colour (0x66ffffff)) },
        { 150, 8, grey },
        { 150, 11, grey },
        { 3, 9, grey },
        { 296, 10, grey },
    };

    for (const auto& row : rows)
        EXPECT_TRUE (near (image.getPixelAt (row.x, row.y), row.expected, 2)) << row.x << ", " << row.y;
}

// A white 10 x 10 picture is drawn scaled into the 20 x 20 box at (5, 5) on black. The centre (15,
// 15) reads 255 when the button is enabled, and 77 ≈ 0.3 × 255 when disabled. The point (30, 30)
// lies outside the box.
TEST (pluginLookAndFeel, DisabledImageButtonsFadeToThirtyPercent)
{
    pluginLookAndFeel lookAndFeel;
    juce::Image picture (juce::Image::ARGB, 10, 10, true);
    picture.clear (picture.getBounds(), juce::Colours::white);

    for (const auto enabled : { true, false })
    {
        SCOPED_TRACE (enabled);
        juce::ImageButton button;
        button.setEnabled (enabled);
        juce::Image canvas (juce::Image::ARGB, 40, 40, true);
        {
            juce::Graphics g (canvas);
            g.fillAll (juce::Colours::black);
            // transparentBlack as the overlay colour and an opacity of 1.0 leave the picture
            // untinted, so only the enabled state changes the result.
            lookAndFeel.drawImageButton (g, &picture, 5, 5, 20, 20, juce::Colours::transparentBlack, 1.0f, button);
        }

        EXPECT_NEAR (canvas.getPixelAt (15, 15).getRed(), enabled ? 255 : 77, 2) << "drawn scaled to 20 x 20";
        EXPECT_EQ (canvas.getPixelAt (30, 30), juce::Colours::black);
    }
}

} // namespace ostrel
