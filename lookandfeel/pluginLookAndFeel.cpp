/*
 * Draws the plugin editor's controls on top of the V3 look-and-feel. The constructor loads a fixed
 * colour table. The draw methods then read colours back through findColour, so any colour set
 * later on the look-and-feel or on a component changes them. Fonts for combo boxes and labels are
 * chosen by exact component name, and everything else falls back to fixed sizes. Popup menus are
 * parented inside the editor instead of on the desktop. preparePopupMenuWindow and
 * drawPopupMenuBackground work together to give those menus rounded, solid bodies.
 */
#include "lookandfeel/pluginLookAndFeel.h"

#include "lookandfeel/EmbeddedTypefaces.h"

namespace ostrel
{

pluginLookAndFeel::pluginLookAndFeel()
{
    // The values are packed ARGB words and become juce::Colour objects in the loop below. A
    // component's own colour still overrides these entries when findColour is called on that
    // component.
    const std::pair<int, juce::uint32> colours[] = {
        { juce::PopupMenu::highlightedBackgroundColourId, 0xffe8e0cb },
        { juce::PopupMenu::highlightedTextColourId, 0xe62b302c },
        { juce::PopupMenu::backgroundColourId, 0xe62b302c },
        { juce::PopupMenu::textColourId, 0xffe8e0cb },
        { juce::BubbleComponent::backgroundColourId, 0xd525251d },
        { juce::BubbleComponent::outlineColourId, 0xd5eeece7 },
        { juce::TooltipWindow::textColourId, 0xd5eeece7 },
        { juce::TextEditor::highlightColourId, 0xffdedddd },
        { juce::TextEditor::outlineColourId, 0xff313030 },
        { juce::CaretComponent::caretColourId, 0xffdedddd },
    };

    for (const auto& [id, argb] : colours)
        setColour (id, juce::Colour (argb));
}

pluginLookAndFeel::~pluginLookAndFeel() = default;

namespace
{
    // The fill goes down first so the stroke, centred on the path, sits over the fill's edge. The
    // text editor and the bubble both use this.
    void fillAndOutline (juce::Graphics& g, const juce::Path& shape, juce::Colour fill, juce::Colour outline,
                         const juce::PathStrokeType& stroke)
    {
        g.setColour (fill);
        g.fillPath (shape);
        g.setColour (outline);
        g.strokePath (shape, stroke);
    }
}

//==============================================================================
void pluginLookAndFeel::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    // Every text editor in the panel is the value-entry box of a knob, so it
    // takes the knob text-box colours rather than the editor's own.
    juce::Path box;
    // The rectangle is inset by 1 on every side, so the outer half of the 2-pixel stroke still
    // lands inside the component. For example, a 40-pixel-wide editor gets a path from x 1 to 39.
    box.addRoundedRectangle (1.0f, 1.0f, (float) width - 2.0f, (float) height - 2.0f, 6.0f);
    fillAndOutline (g, box, editor.findColour (juce::Slider::textBoxBackgroundColourId),
                    editor.findColour (juce::Slider::textBoxOutlineColourId),
                    juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

// This is left empty so the rounded outline drawn in fillTextEditorBackground is the only border.
void pluginLookAndFeel::drawTextEditorOutline (juce::Graphics&, int, int, juce::TextEditor&)
{
}

void pluginLookAndFeel::drawBubble (juce::Graphics& g, juce::BubbleComponent& bubble, const juce::Point<float>&,
                                    const juce::Rectangle<float>& body)
{
    // The bubble always sits above its control, so it needs no arrow.
    juce::Path shape;
    // The tip point is ignored, and the shape covers only the body rectangle the bubble gives.
    shape.addRoundedRectangle (body, 6.0f);
    fillAndOutline (g, shape, bubble.findColour (juce::BubbleComponent::backgroundColourId),
                    bubble.findColour (juce::BubbleComponent::outlineColourId),
                    juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

//==============================================================================
void pluginLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    // Solid, so the panel's printing never shows through the menu's text.
    g.setColour (findColour (juce::PopupMenu::backgroundColourId).withAlpha (1.0f));
    // The half-pixel inset and the jmax guards keep the size at zero or more for 0-by-0 windows.
    // The corner radius matches the highlighted item's radius.
    g.fillRoundedRectangle (0.5f, 0.5f, (float) juce::jmax (width - 1, 0), (float) juce::jmax (height - 1, 0), 8.0f);
}

void pluginLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                           bool isSeparator, bool isActive, bool isHighlighted, bool isTicked,
                                           bool hasSubMenu, const juce::String& text, const juce::String&,
                                           const juce::Drawable* icon, const juce::Colour* textColour)
{
    if (isSeparator)
    {
        // An engraved line: a dark groove with a light edge below it.
        juce::Rectangle<int> r (area.getX() + 5, area.getY(), juce::jmax (area.getWidth(), 10) - 10, area.getHeight());
        // This removes half the height less one, so the two 1-pixel lines straddle the middle. For
        // example, a 10-pixel row drops 4 rows and draws at rows 4 and 5.
        r.removeFromTop (r.getHeight() / 2 - 1);
        g.setColour (juce::Colour (0x33000000));
        g.fillRect (r.removeFromTop (1));
        g.setColour (juce::Colour (0x66ffffff));
        g.fillRect (r.removeFromTop (1));
        return;
    }

    // An item's own text colour wins over the theme's, but a highlighted item always uses
    // highlightedTextColourId instead.
    auto colour = textColour != nullptr ? *textColour : findColour (juce::PopupMenu::textColourId);
    auto r = area.reduced (2);

    if (isHighlighted)
    {
        g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId));
        // The highlight is inset 4 pixels horizontally and 2 vertically inside the already-reduced
        // area. jmax stops a negative size in tiny rows.
        g.fillRoundedRectangle ((float) (r.getX() + 4), (float) (r.getY() + 2),
                                (float) juce::jmax (r.getWidth() - 8, 0), (float) juce::jmax (r.getHeight() - 4, 0), 8.0f);
        colour = findColour (juce::PopupMenu::highlightedTextColourId);
    }

    g.setColour (colour);

    // setOpacity scales the current colour, so inactive text, tick and arrow are drawn at 30% of
    // their colour's alpha.
    if (! isActive)
        g.setOpacity (0.3f);

    auto font = getPopupMenuFont();
    // This caps the 34-point menu font so it fits the row. A row 26 pixels high allows 20, and
    // rows taller than 44.2 keep the full 34.
    const auto maxFontHeight = (float) area.getHeight() / 1.3f;

    if (font.getHeight() > maxFontHeight)
        font.setHeight (maxFontHeight);

    g.setFont (font);

    // The icon column is 5/4 of the row height, capped at the width. It is removed for every item,
    // so text lines up whether or not an item has an icon. A 40-pixel row reserves 50 pixels.
    const auto iconWidth = juce::jmin (r.getWidth(), (r.getHeight() * 5) / 4);
    r.removeFromLeft (iconWidth);
    const juce::Rectangle<int> iconArea (area.getX() + 5, area.getY() + 5,
                                         juce::jmax (iconWidth, 6) - 6, juce::jmax (area.getHeight(), 10) - 10);

    // An icon takes precedence over the tick mark. A ticked item without an icon gets a filled dot
    // in the icon column.
    if (icon != nullptr)
    {
        icon->drawWithin (g, iconArea.toFloat(),
                          juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
    }
    else if (isTicked)
    {
        const auto centre = iconArea.toFloat().getCentre();
        g.fillEllipse (centre.x - 4.0f, centre.y - 4.0f, 10.0f, 10.0f);
    }

    if (hasSubMenu)
    {
        // The arrow is 0.6 of the font ascent tall. The slot cut from the right is 1.5 times that,
        // and the triangle points right from the slot's left edge.
        const auto arrowHeight = 0.6f * font.getAscent();
        const auto x = (float) r.removeFromRight (juce::jmin (r.getWidth(), (int) (1.5f * arrowHeight))).getX();
        const auto halfHeight = (float) r.getY() + (float) r.getHeight() / 2.0f;

        juce::Path arrow;
        arrow.addTriangle (x, halfHeight - arrowHeight / 2.0f,
                           x, halfHeight + arrowHeight / 2.0f,
                           x + 0.6f * arrowHeight, halfHeight);
        g.fillPath (arrow);
    }

    // This leaves a 3-pixel right margin, then fits the text onto a single line, shrinking or
    // truncating it as drawFittedText does.
    r.removeFromRight (juce::jmin (3, r.getWidth()));
    g.drawFittedText (text, r, juce::Justification::centredLeft, 1);
}

juce::Font pluginLookAndFeel::getPopupMenuFont()
{
    // This is the default menu font height. drawPopupMenuItem shrinks it per row when the row is
    // too short.
    return juce::Font (34.0f);
}

juce::Component* pluginLookAndFeel::getParentComponentForMenuOptions (const juce::PopupMenu::Options& options)
{
    // Menus open inside the editor, beside the control that launched them, so
    // they scale with the panel and never become windows of their own.
    if (auto* target = options.getTargetComponent())
        if (auto* parent = target->getParentComponent())
            return parent;

    // If there is no target or the target has no parent, this falls back to whatever parent the
    // options already carry.
    return options.getParentComponent();
}

void pluginLookAndFeel::preparePopupMenuWindow (juce::Component& window)
{
    // A menu of its own on the desktop stays as the framework made it: a
    // window without a compositor cannot show what lies behind its corners.
    if (window.getParentComponent() != nullptr)
        window.setOpaque (false);
}

//==============================================================================
void pluginLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                      juce::ComboBox& box)
{
    const juce::Rectangle<int> bounds (0, 0, width, height);
    g.fillAll (box.findColour (juce::ComboBox::backgroundColourId));

    // A focused, enabled box gets a 2-pixel ring in the button colour. The 1-pixel outline drawn
    // afterwards always covers that ring's outer pixel.
    if (box.isEnabled() && box.hasKeyboardFocus (false))
    {
        g.setColour (box.findColour (juce::ComboBox::buttonColourId));
        g.drawRect (bounds, 2);
    }
    else
    {
        g.setColour (box.findColour (juce::ComboBox::outlineColourId));
        g.drawRect (bounds, 1);
    }

    g.setColour (box.findColour (juce::ComboBox::outlineColourId));
    g.drawRect (bounds, 1);
}

juce::Font pluginLookAndFeel::getComboBoxFont (juce::ComboBox& box)
{
    const auto name = box.getName();

    // The match must be exact. The preset and logo menus get the regular face at 24, and every
    // other combo box gets a plain 28-point font.
    if (name == "presetMenu" || name == "logoMenu")
        return regularFont (24.0f);

    return juce::Font (28.0f);
}

juce::Label* pluginLookAndFeel::createComboBoxTextBox (juce::ComboBox& box)
{
    // The label takes the box's name so that name-based font lookups also apply to it.
    return new juce::Label (box.getName(), {});
}

void pluginLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The logo menu's text sits beside the logo, so its label leaves room on the right.
    if (box.getName().contains ("logoMenu"))
        label.setBounds (1, 1, box.getWidth() - box.getHeight() + 15, box.getHeight() - 2);
    else
        label.setBounds (1, 0, box.getWidth() - 1, box.getHeight() - 1);

    // The font is reapplied on every layout, so the label follows getComboBoxFont rather than any
    // font set on it earlier.
    label.setFont (getComboBoxFont (box));
}

juce::Font pluginLookAndFeel::getLabelFont (juce::Label& label)
{
    const auto name = label.getName();

    // Names are matched exactly, and any label not listed is drawn in the bold face at 24.
    if (name == "presetMenu")
        return regularFont (28.0f);

    if (name == "pluginVersion")
        return regularFont (18.0f);

    if (name == "about_contentBox" || name == "about_versionLabel" || name == "about_footerLabel")
        return regularFont (20.0f);

    return boldFont (24.0f);
}

juce::Font pluginLookAndFeel::getSliderPopupFont (juce::Slider&)
{
    return boldFont (24.0f);
}

int pluginLookAndFeel::getSliderPopupPlacement (juce::Slider&)
{
    // The bubble always opens above the slider, which is why drawBubble draws no arrow.
    return juce::BubbleComponent::above;
}

//==============================================================================
void pluginLookAndFeel::drawCornerResizer (juce::Graphics& g, int w, int h, bool, bool)
{
    const auto width = (float) w;
    const auto height = (float) h;
    // Stripe thickness is 7.5% of the shorter side, so a 20-by-20 corner uses 1.5-pixel lines.
    const auto thickness = juce::jmin (width, height) * 0.075f;

    // Four diagonals run from the bottom edge to the right edge, starting at 0, 30, 60 and 90
    // percent of each side. They overshoot by 1 so they reach the corner. Each dark stripe is
    // shifted by one thickness beside its light one.
    for (const auto i : { 0.0f, 0.3f, 0.6f, 0.9f })
    {
        g.setColour (resizerLightColour);
        g.drawLine (width * i, height + 1.0f, width + 1.0f, height * i, thickness);
        g.setColour (resizerDarkColour);
        g.drawLine (width * i + thickness, height + 1.0f, width + 1.0f, height * i + thickness, thickness);
    }
}

void pluginLookAndFeel::drawResizableFrame (juce::Graphics& g, int w, int h, const juce::BorderSize<int>& border)
{
    // The frame stays invisible: the panel is edge to edge and only the
    // corner grip shows that the editor can be resized.
    if (border.isEmpty())
        return;

    const juce::Rectangle<int> outer (0, 0, w, h);
    const auto inner = border.subtractedFrom (outer);
    g.excludeClipRegion (inner);
    g.setColour (juce::Colours::transparentBlack);
    g.drawRect (outer);
    g.drawRect (inner.expanded (1));
}

void pluginLookAndFeel::drawImageButton (juce::Graphics& g, juce::Image* image, int imageX, int imageY,
                                         int imageW, int imageH, const juce::Colour& overlayColour,
                                         float imageOpacity, juce::ImageButton& button)
{
    // A disabled button is drawn at 0.3 times the requested opacity.
    if (! button.isEnabled())
        imageOpacity *= 0.3f;

    auto transform = juce::AffineTransform::translation ((float) imageX, (float) imageY);

    // A zero-sized image keeps the plain translation. Otherwise the image is scaled to the target
    // box first, so a 64-by-64 image shown at 32-by-32 is scaled by 0.5 and then moved.
    if (image->getWidth() > 0 && image->getHeight() > 0)
        transform = juce::AffineTransform::scale ((float) imageW / (float) image->getWidth(),
                                                  (float) imageH / (float) image->getHeight())
                        .translated ((float) imageX, (float) imageY);

    // The image itself is skipped when the overlay is fully opaque, because the overlay would
    // cover it. A non-transparent overlay fills only the image's alpha shape through the clip, and
    // the saved state stops that clip from reaching later drawing.
    if (! overlayColour.isOpaque())
    {
        g.setOpacity (imageOpacity);
        g.drawImageTransformed (*image, transform, false);
    }

    if (! overlayColour.isTransparent())
    {
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (*image, transform);
        g.fillAll (overlayColour);
    }
}

} // namespace ostrel
