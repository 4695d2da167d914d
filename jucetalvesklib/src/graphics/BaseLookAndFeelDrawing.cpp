// What BaseLookAndFeel draws for the toolkit's stock widgets, and the path glows.
#include "jucetalvesklib/src/graphics/BaseLookAndFeel.h"

#include <algorithm>
#include <cmath>

#include "basictools/log/CLog.h"
#include "jucetalvesklib/src/graphics/AColour.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
constexpr int kPopupSeparatorColourId = 0x2000500;

// Multiplies the colour's existing alpha by the factor, so a colour that is already translucent
// stays proportionally fainter. The result is rounded and capped at 255 before the narrowing cast:
// alpha 255 with factor 0.02 gives 5.1, stored as 5.
juce::Colour WithScaledAlpha(juce::Colour inColour, float inFactor)
{
    const float alpha = std::round(static_cast<float>(inColour.getAlpha()) * inFactor);
    return inColour.withAlpha(static_cast<juce::uint8>(std::min(255.0f, alpha)));
}

// Takes the font by value, so the caller's font keeps its height. The clamp means a row with no
// height still yields a font of 0.1 instead of zero.
juce::Font ClampedHeight(juce::Font inFont, float inHeight)
{
    inFont.setHeight(std::clamp(inHeight, 0.1f, 10000.0f));
    return inFont;
}
} // namespace

// Scroll bars.

void BaseLookAndFeel::drawScrollbarButton(juce::Graphics& g, juce::ScrollBar& inBar, int inWidth,
                                          int inHeight, int inDirection, bool, bool,
                                          bool inIsButtonDown)
{
    const float w = static_cast<float>(inWidth);
    const float h = static_cast<float>(inHeight);
    juce::Path path;
    // Directions 0, 1 and 2 point up, right and down, and any other value points left. Corners are
    // fractions of the button size, so the arrow scales with it: a 10 by 10 button pointing up has
    // its tip at (5, 2) and its base along y = 7.
    switch (inDirection)
    {
    case 0:
        path.addTriangle(0.5f * w, 0.2f * h, 0.1f * w, 0.7f * h, 0.9f * w, 0.7f * h);
        break;
    case 1:
        path.addTriangle(0.8f * w, 0.5f * h, 0.3f * w, 0.1f * h, 0.3f * w, 0.9f * h);
        break;
    case 2:
        path.addTriangle(0.5f * w, 0.8f * h, 0.1f * w, 0.3f * h, 0.9f * w, 0.3f * h);
        break;
    default:
        path.addTriangle(0.2f * w, 0.5f * h, 0.7f * w, 0.1f * h, 0.7f * w, 0.9f * h);
        break;
    }
    juce::Colour colour = inBar.findColour(juce::ScrollBar::thumbColourId);
    if (inIsButtonDown)
        colour = colour.contrasting(0.2f);
    g.setColour(colour);
    g.fillPath(path);
    g.setColour(juce::Colour(0x80000000u));
    g.strokePath(path, juce::PathStrokeType(0.5f));
}

void BaseLookAndFeel::drawScrollbar(juce::Graphics& g, juce::ScrollBar& inBar, int inX, int inY,
                                    int inWidth, int inHeight, bool inIsVertical,
                                    int inThumbStart, int inThumbSize, bool, bool)
{
    // Returning here skips the track as well as the thumb, so a bar with nothing to scroll paints
    // nothing at all.
    if (inThumbSize <= 0)
        return;
    const float thickness = static_cast<float>(inIsVertical ? inWidth : inHeight);
    // The scrollbar sizes are read as tenths of the bar's thickness. With a thickness of 10, an
    // indent setting of 2 insets the thumb by 2 pixels on each side.
    const float indent = thickness * GetSize("scrollbar-thumbindent") * 0.1f;
    const float corner = thickness * GetSize("scrollbar-roundedcorner") * 0.1f;
    // The thumb's radius comes from its own inset thickness, which keeps its ends in proportion to
    // the track's. With thickness 10, indent 2 and a corner setting of 5, the track radius is 5
    // and the thumb radius is 3.
    const float thumbCorner =
        (thickness - 2.0f * indent) * GetSize("scrollbar-roundedcorner") * 0.1f;
    const juce::Colour track = inBar.findColour(juce::ScrollBar::backgroundColourId);
    if (track.getAlpha() != 0)
    {
        g.setColour(track);
        g.fillRoundedRectangle(juce::Rectangle<int>(inX, inY, inWidth, inHeight).toFloat(),
                               corner);
    }
    const float start = static_cast<float>(inThumbStart);
    const float size = static_cast<float>(inThumbSize);
    // Along the scrolling axis the thumb start is used as it comes, without adding inX or inY;
    // only the cross axis is offset by the bar's origin. The indent is taken off both ends in both
    // directions.
    const juce::Rectangle<float> thumb =
        inIsVertical ? juce::Rectangle<float>(static_cast<float>(inX) + indent, start + indent,
                                              static_cast<float>(inWidth) - 2.0f * indent,
                                              size - 2.0f * indent)
                     : juce::Rectangle<float>(start + indent, static_cast<float>(inY) + indent,
                                              size - 2.0f * indent,
                                              static_cast<float>(inHeight) - 2.0f * indent);
    g.setColour(inBar.findColour(juce::ScrollBar::thumbColourId));
    g.fillRoundedRectangle(thumb, thumbCorner);
}

// The same formula serves both orientations. A vertical bar 5 wide and 200 high gives min(200, 10)
// = 10, while a horizontal one 200 wide and 5 high gives min(5, 400) = 5.
int BaseLookAndFeel::getMinimumScrollbarThumbSize(juce::ScrollBar& inBar)
{
    return std::min(inBar.getHeight(), 2 * inBar.getWidth());
}

int BaseLookAndFeel::getDefaultScrollbarWidth()
{
    return 5;
}

// Buttons.

void BaseLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& inButton,
                                           const juce::Colour&, bool inIsHighlighted, bool)
{
    const float width = static_cast<float>(inButton.getWidth());
    const float height = static_cast<float>(inButton.getHeight());
    // The background colour passed in and the pressed state are both ignored; only hovering
    // changes the look, with a darker fill and the outline below.
    g.setColour(juce::Colour(inIsHighlighted ? 0xff111116u : 0xff1b1b20u));
    g.fillRoundedRectangle(1.0f, 1.0f, width - 2.0f, height - 2.0f, 2.0f);
    if (inIsHighlighted)
    {
        g.setColour(juce::Colour(0xff00bcfau));
        g.drawRoundedRectangle(0.0f, 0.0f, width, height, 1.0f, 1.0f);
    }
    g.setColour(juce::Colours::black);
}

void BaseLookAndFeel::drawButtonText(juce::Graphics& g, juce::TextButton& inButton, bool,
                                     bool inIsDown)
{
    // This grey stays in use for a disabled button, whatever text colours the button itself
    // defines.
    juce::Colour colour(0xff808080u);
    if (inButton.isEnabled())
        colour = inButton.findColour(inIsDown ? juce::TextButton::textColourOnId
                                              : juce::TextButton::textColourOffId);
    g.setColour(colour);
    g.setFont(getTextButtonFont(inButton, inButton.getHeight()));
    // The text area is inset by 4 pixels on every side, so a button of 80 by 24 leaves 72 by 16
    // for a single line.
    g.drawFittedText(inButton.getButtonText(), 4, 4, inButton.getWidth() - 8,
                     inButton.getHeight() - 8, juce::Justification::centred, 1, 0.0f);
}

void BaseLookAndFeel::drawTickBox(juce::Graphics& g, juce::Component& inComponent, float x,
                                  float y, float w, float h, bool inTicked, bool inIsEnabled,
                                  bool inIsHighlighted, bool inIsDown)
{
    // With the flag set, the stock drawing handles every state. The custom drawing below ignores
    // the enabled, highlighted and pressed arguments.
    if (mUseDefaultToggleDrawing)
    {
        juce::LookAndFeel_V2::drawTickBox(g, inComponent, x, y, w, h, inTicked, inIsEnabled,
                                          inIsHighlighted, inIsDown);
        return;
    }
    g.setColour(juce::Colour(0xff2a2a2au));
    g.fillRoundedRectangle(x, y, w, h, 5.0f);
    if (inTicked)
    {
        juce::Path tick = getTickShape(1.0f);
        // The tick has a fixed 13 by 11 area around the box's centre and does not grow with the
        // box. For a 20 by 20 box at the origin it covers x from 3 to 16 and y from 5 to 16.
        const juce::Rectangle<float> box(x + w / 2.0f - 7.0f, y + h / 2.0f - 5.0f, 13.0f, 11.0f);
        g.setColour(AColour::GetInstance()->GetColour("spark-blue"));
        // Passing true keeps the tick's proportions, so it may fill only one dimension of that
        // area.
        g.fillPath(tick, tick.getTransformToScaleToFit(box, true));
    }
}

void BaseLookAndFeel::drawToggleButton(juce::Graphics& g, juce::ToggleButton& inButton,
                                       bool inIsHighlighted, bool inIsDown)
{
    // The stock method calls the virtual drawTickBox in turn, which tests the same flag. The two
    // checks must agree, or stock text would be paired with a custom box.
    if (mUseDefaultToggleDrawing)
    {
        juce::LookAndFeel_V2::drawToggleButton(g, inButton, inIsHighlighted, inIsDown);
        return;
    }
    // The box is square and at most 20 pixels wide, and a lower button shrinks it. It is drawn
    // from the top edge, not centred vertically.
    const float tickWidth = std::min(static_cast<float>(inButton.getHeight()), 20.0f);
    drawTickBox(g, inButton, 0.0f, 0.0f, tickWidth, tickWidth, inButton.getToggleState(),
                inButton.isEnabled(), inIsHighlighted, inIsDown);
    g.setColour(juce::Colours::white);
    // The opacity applies to the current colour, so it has to follow setColour, which would
    // otherwise replace it.
    if (!inButton.isEnabled())
        g.setOpacity(0.5f);
    // The text starts 8 pixels after the box, and the width below also leaves 2 pixels free on the
    // right. A button 100 wide and 24 high has its text from x = 28 to x = 98.
    const int textX = static_cast<int>(tickWidth) + 8;
    g.drawFittedText(inButton.getButtonText(), textX, 0,
                     inButton.getWidth() - static_cast<int>(tickWidth) - 10, inButton.getHeight(),
                     juce::Justification::centredLeft, 1);
}

// Text editors, tree views, bubbles.

void BaseLookAndFeel::drawTextEditorOutline(juce::Graphics& g, int inWidth, int inHeight,
                                            juce::TextEditor& inEditor)
{
    if (!inEditor.isEnabled())
        return;
    const juce::Colour shadow = inEditor.findColour(juce::TextEditor::shadowColourId);
    // Focus in a child component counts too. A read-only editor keeps the plain outline even when
    // it has the focus, since nothing can be typed there.
    if (inEditor.hasKeyboardFocus(true) && !inEditor.isReadOnly())
    {
        g.setColour(inEditor.findColour(juce::TextEditor::focusedOutlineColourId));
        g.drawRect(0, 0, inWidth, inHeight, 1);
        g.setOpacity(1.0f);
        const juce::Colour faded = shadow.withMultipliedAlpha(0.75f);
        // The bevel is asked to be two pixels taller than the editor, which pushes most of its
        // bottom edge outside, so the shadow shows mainly along the top and sides. The focused
        // version uses three quarters of the shadow's alpha.
        juce::LookAndFeel_V2::drawBevel(g, 0, 0, inWidth, inHeight + 2, 3, faded, faded);
    }
    else
    {
        g.setColour(inEditor.findColour(juce::TextEditor::outlineColourId));
        g.drawRect(0, 0, inWidth, inHeight, 1);
        g.setOpacity(1.0f);
        juce::LookAndFeel_V2::drawBevel(g, 0, 0, inWidth, inHeight + 2, 3, shadow, shadow);
    }
}

void BaseLookAndFeel::drawTreeviewPlusMinusBox(juce::Graphics& g,
                                               const juce::Rectangle<float>& inArea,
                                               juce::Colour inBackground, bool inIsOpen, bool)
{
    const int x = static_cast<int>(inArea.getX());
    const int y = static_cast<int>(inArea.getY());
    const int w = static_cast<int>(inArea.getWidth());
    const int h = static_cast<int>(inArea.getHeight());
    g.setColour(inBackground);
    // The outline is a square with the area's width as its side, centred vertically. In an area 16
    // wide and 20 high it starts 2 pixels below the top.
    g.drawRoundedRectangle(inArea.getX(), static_cast<float>(y + (h - w) / 2),
                           static_cast<float>(w), static_cast<float>(w), 5.0f, 1.0f);
    // The horizontal bar is drawn in both states and reads as a minus. A closed node adds the
    // vertical bar to turn it into a plus; both are a fixed 8 by 2 pixels about the centre.
    g.fillRect(x + w / 2 - 4, y + h / 2 - 1, 8, 2);
    if (!inIsOpen)
        g.fillRect(x + w / 2 - 1, y + h / 2 - 4, 2, 8);
}

void BaseLookAndFeel::drawBubble(juce::Graphics& g, juce::BubbleComponent&,
                                 const juce::Point<float>& inTip,
                                 const juce::Rectangle<float>& inBody)
{
    juce::Path bubble;
    // The base of the arrow is limited by both sides of the body, so a small bubble gets a small
    // arrow. A body of 100 by 40 gives min(30, 12, 15) = 12.
    const float arrow =
        std::min({0.3f * inBody.getWidth(), 0.3f * inBody.getHeight(), 15.0f});
    bubble.addBubble(inBody.reduced(2.0f), inBody, inTip, 5.0f, arrow);
    g.setColour(juce::Colours::white);
    g.fillPath(bubble);
    const juce::Colour grey(0xffd3d3d3u);
    // Dividing by 1.4 darkens the grey, and the cast drops the fraction: 211 becomes 150. Alpha is
    // passed through unchanged.
    const auto channel = [](juce::uint8 inValue)
    { return static_cast<juce::uint8>(static_cast<float>(inValue) * (1.0f / 1.4f)); };
    g.setColour(juce::Colour(channel(grey.getRed()), channel(grey.getGreen()),
                             channel(grey.getBlue()), grey.getAlpha()));
    g.strokePath(bubble, juce::PathStrokeType(1.33f));
}

// Alert windows.

void BaseLookAndFeel::drawAlertBox(juce::Graphics& g, juce::AlertWindow& inWindow,
                                   const juce::Rectangle<int>& inTextArea,
                                   juce::TextLayout& inLayout)
{
    juce::LookAndFeel_V2::drawAlertBox(g, inWindow, inTextArea, inLayout);
}

int BaseLookAndFeel::getAlertBoxWindowFlags()
{
    return 0x40000000;
}

int BaseLookAndFeel::getAlertWindowButtonHeight()
{
    return 20;
}

juce::Font BaseLookAndFeel::getAlertWindowFont()
{
    return juce::Font(12.0f);
}

// Popup menus.

void BaseLookAndFeel::drawPopupMenuBackground(juce::Graphics& g, int, int)
{
    g.fillAll(OwnColour(juce::PopupMenu::backgroundColourId));
}

// Cuts the row up from the outside in: the icon column comes off the left of r, then the submenu
// arrow and a small margin off the right. The name and the shortcut are drawn last in what is left
// of r, so the order of these cuts decides the layout.
void BaseLookAndFeel::drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& inArea,
                                        bool inIsSeparator, bool inIsActive, bool inIsHighlighted,
                                        bool inIsTicked, bool inHasSubMenu,
                                        const juce::String& inText,
                                        const juce::String& inShortcut, const juce::Drawable* inIcon,
                                        const juce::Colour* inTextColour)
{
    const int x = inArea.getX();
    const int y = inArea.getY();
    const int w = inArea.getWidth();
    const int h = inArea.getHeight();
    if (inIsSeparator)
    {
        const int margin = static_cast<int>(std::floor(0.1f * static_cast<float>(w)));
        g.setColour(OwnColour(kPopupSeparatorColourId));
        g.fillRect(x + margin, y + h / 2, std::max(0, w - 2 * margin),
                   std::max(1, static_cast<int>(std::floor(0.1f * static_cast<float>(h)))));
        return;
    }
    // One pixel is kept free on every side. The lower limit of zero stops a tiny row from
    // producing negative sizes further down.
    const int innerW = std::max(0, w - 2);
    const int innerH = std::max(0, h - 2);
    juce::Rectangle<int> r(x + 1, y + 1, innerW, innerH);
    juce::Colour textColour =
        inTextColour ? *inTextColour : OwnColour(juce::PopupMenu::textColourId);
    if (inIsHighlighted)
    {
        const int inset = static_cast<int>(std::floor(0.015f * static_cast<float>(w)));
        const juce::Rectangle<int> highlight(x + 1 + inset, y + 1,
                                             std::max(0, innerW - 2 * inset), innerH);
        g.setColour(OwnColour(juce::PopupMenu::highlightedBackgroundColourId));
        // The corner size is a fraction of the row's inner height, not pixels: 0.5 with an inner
        // height of 20 gives a radius of 10, which makes fully round ends. Zero or less selects
        // square corners.
        const float corner = GetSize("popupmenu-rounded-corner-size");
        if (corner > 0.0f)
            g.fillRoundedRectangle(highlight.toFloat(), static_cast<float>(innerH) * corner);
        else
            g.fillRect(highlight);
        // The highlight replaces even a colour the caller supplied for this item, so the text
        // matches the highlighted background.
        textColour = OwnColour(juce::PopupMenu::highlightedTextColourId);
    }
    // The colour and opacity set here carry through to the tick, the submenu arrow, the name and
    // the shortcut.
    g.setColour(textColour);
    if (!inIsActive)
        g.setOpacity(0.3f);
    // The menu font supplies the typeface, but its height is replaced by the inner row height
    // divided by 1.4. An inner height of 21 gives a font of 15.
    const juce::Font font =
        ClampedHeight(getPopupMenuFont(), static_cast<float>(innerH) * 0.71428573f);
    g.setFont(font);

    // The column is removed whether or not there is an icon or tick, so the names of all rows of
    // the same height line up. An inner height of 20 gives a column 25 wide, and k = 5 then leaves
    // 15 by 10 for the symbol.
    const juce::Rectangle<int> iconArea = r.removeFromLeft(std::min(innerW, innerH * 5 / 4));
    const int k = innerH / 4;
    const juce::Rectangle<int> inner = iconArea.reduced(k);
    if (inIcon)
    {
        // Recolouring changes the drawable, and the caller's icon is const, so the work is done on
        // a copy that lives for this paint only.
        std::unique_ptr<juce::Drawable> copy = inIcon->createCopy();
        if (auto* text = dynamic_cast<juce::DrawableText*>(copy.get()))
        {
            // A text icon gets a square as wide as the inner area and centred on it vertically.
            // With an inner area of 15 by 10 the square is 15 by 15, so it extends above and below
            // that area.
            const float side = static_cast<float>(inner.getWidth());
            const float top = static_cast<float>(inner.getCentreY()) - side / 2.0f;
            const float left = static_cast<float>(inner.getX());
            text->setColour(textColour);
            text->setBoundingBox(juce::Parallelogram<float>(
                juce::Rectangle<float>(left, top, side, side)));
            text->setFontHeight(side);
            text->drawWithin(g, juce::Rectangle<float>(left, top, side, side),
                             juce::RectanglePlacement::centred, 1.0f);
        }
        else
        {
            // Only black is replaced, so a black icon follows the text colour, including the
            // highlighted one, while its other colours are kept.
            copy->replaceColour(juce::Colours::black, textColour);
            copy->drawWithin(g, inner.toFloat(), juce::RectanglePlacement(292), 1.0f);
        }
    }
    else if (inIsTicked)
    {
        // The tick is reached only when there is no icon, as both use the same column. A
        // configured glyph is drawn in the icon font; an empty setting falls back to the tick
        // shape.
        const std::string& tickIcon = GetString("popupmenu-tick-icon");
        if (!tickIcon.empty())
        {
            g.setFont(GetIconFont().withHeight(font.getHeight()));
            g.drawFittedText(juce::String::fromUTF8(tickIcon.c_str()), inner,
                             juce::Justification::centredLeft, 1);
            // The name is drawn later with whatever font the context holds, so the icon font must
            // be swapped out again here.
            g.setFont(font);
        }
        else
        {
            const juce::Path tick = getTickShape(1.0f);
            g.fillPath(tick, tick.getTransformToScaleToFit(inner.toFloat(), true));
        }
    }
    if (inHasSubMenu)
    {
        const std::string& subMenuIcon = GetString("popupmenu-submenu-icon");
        if (!subMenuIcon.empty())
        {
            g.setFont(GetIconFont().withHeight(font.getHeight()));
            // The glyph is right aligned in 97 percent of the remaining width, which keeps it off
            // the right edge: with 100 pixels left it ends at 97.
            g.drawFittedText(juce::String::fromUTF8(subMenuIcon.c_str()), r.getX(), r.getY(),
                             std::max(0, static_cast<int>(std::round(0.97f * static_cast<float>(
                                                                                 r.getWidth())))),
                             innerH, juce::Justification::centredRight, 1);
            g.setFont(font);
        }
        else
        {
            // The drawn arrow is sized from the menu font as stored, not from the font fitted to
            // the row, so its size does not follow the row height.
            const float arrowH = 0.6f * getPopupMenuFont().getAscent();
            // Taking the strip out of r makes the name and shortcut end before the arrow. With an
            // ascent of 10 the arrow is 6 high, the strip 6 wide, and the tip lies 3.6 pixels into
            // it.
            const juce::Rectangle<int> strip =
                r.removeFromRight(std::min(r.getWidth(), static_cast<int>(arrowH)));
            const float s = static_cast<float>(strip.getX());
            const float c = static_cast<float>(y + 1) + static_cast<float>(innerH) / 2.0f;
            juce::Path arrow;
            arrow.addTriangle(s, c - arrowH / 2.0f, s, c + arrowH / 2.0f, s + 0.6f * arrowH, c);
            g.fillPath(arrow);
        }
    }
    r.removeFromRight(std::min(r.getWidth(), 3));
    g.drawFittedText(inText, r, juce::Justification::centredLeft, 1);
    if (inShortcut.isNotEmpty())
    {
        // The shortcut is derived from the row's own font, at three quarters of its height and
        // slightly narrowed, so it scales with the row. It is right aligned in the same rectangle
        // as the name.
        juce::Font shortcutFont = ClampedHeight(font, font.getHeight() * 0.75f);
        shortcutFont.setHorizontalScale(0.95f);
        g.setFont(shortcutFont);
        g.drawText(inShortcut, r, juce::Justification::centredRight, true);
    }
}

juce::Font BaseLookAndFeel::getPopupMenuFont()
{
    return mPopupMenuFont;
}

void BaseLookAndFeel::drawMenuBarBackground(juce::Graphics& g, int, int, bool,
                                            juce::MenuBarComponent&)
{
    g.fillAll(juce::Colour(0xff1c1c1cu));
}

// Combo boxes and sliders.

void BaseLookAndFeel::drawComboBox(juce::Graphics& g, int inWidth, int inHeight, bool, int,
                                   int inButtonY, int, int inButtonH, juce::ComboBox& inBox)
{
    // The padding insets the background on all four sides, so the box can look smaller than its
    // component.
    const float pad = GetSize("combo-txt-padding");
    g.setColour(inBox.findColour(juce::ComboBox::backgroundColourId));
    g.fillRoundedRectangle(pad, pad, static_cast<float>(inWidth) - 2.0f * pad,
                           static_cast<float>(inHeight) - 2.0f * pad,
                           GetSize("combo-roundedcorner"));
    // A disabled box shows its background without arrows.
    if (!inBox.isEnabled())
        return;
    // The arrows are placed from the component's left edge in units of the button height; the
    // button's x and width are not used. With a height of 20 they span x from 6 to 14.
    const float s = static_cast<float>(inButtonH);
    const float v = static_cast<float>(inButtonY);
    juce::Path arrows;
    // The upper triangle is optional. With a button height of 20 starting at y = 0 it covers y
    // from 5 to 9, and the lower one from 11 to 15.
    if (GetSize("combo-two-triangles") != 0.0f)
        arrows.addTriangle(0.5f * s, v + 0.25f * s, 0.7f * s, v + 0.45f * s, 0.3f * s,
                           v + 0.45f * s);
    arrows.addTriangle(0.5f * s, v + 0.75f * s, 0.7f * s, v + 0.55f * s, 0.3f * s, v + 0.55f * s);
    g.setColour(inBox.findColour(juce::ComboBox::arrowColourId));
    g.fillPath(arrows);
}

juce::Font BaseLookAndFeel::getComboBoxFont(juce::ComboBox& inBox)
{
    // The font follows the box height up to 17: a box 16 high gets 13.6, and from a height of 20
    // on it no longer grows.
    return juce::Font(std::min(17.0f, static_cast<float>(inBox.getHeight()) * 0.85f));
}

void BaseLookAndFeel::positionComboBoxText(juce::ComboBox& inBox, juce::Label& inLabel)
{
    // The 15 pixels on the left are left to the arrows that drawComboBox puts there; the label
    // then runs to the right edge.
    inLabel.setBounds(15, 1, inBox.getWidth() - 15, inBox.getHeight() - 2);
    inLabel.setFont(getComboBoxFont(inBox));
}

void BaseLookAndFeel::drawLinearSlider(juce::Graphics& g, int x, int y, int inWidth, int inHeight,
                                       float inPos, float inMin, float inMax,
                                       juce::Slider::SliderStyle inStyle, juce::Slider& inSlider)
{
    // Only the horizontal bar style is drawn here, as a plain fill from x to the value's pixel
    // position: x = 10 and a position of 60 give a bar 50 wide. All other styles use the stock
    // drawing.
    if (inStyle == juce::Slider::LinearBar)
    {
        g.setColour(inSlider.findColour(juce::Slider::thumbColourId));
        g.fillRect(x, y, static_cast<int>(inPos) - x, inHeight);
        return;
    }
    juce::LookAndFeel_V2::drawLinearSlider(g, x, y, inWidth, inHeight, inPos, inMin, inMax,
                                           inStyle, inSlider);
}

// Windows.

void BaseLookAndFeel::drawCornerResizer(juce::Graphics& g, int w, int h, bool, bool)
{
    const float width = static_cast<float>(w - 4);
    const float height = static_cast<float>(h - 2);
    // Each length is its offset plus 2, so all three diagonals end on the same right-hand line. At
    // 16 by 16 the dark ones run from (12, 14), (8, 14) and (4, 14) to x = 14, each with a light
    // line beside it.
    for (const auto& [offset, d] : {std::pair{0.0f, 2.0f}, {4.0f, 6.0f}, {8.0f, 10.0f}})
    {
        const float lineX = width - offset;
        g.setColour(juce::Colour(0xff555555u));
        g.drawLine(lineX, height, lineX + d, height - d);
        g.setColour(juce::Colour(0xffd3d3d3u));
        g.drawLine(lineX - 1.0f, height, lineX + d, height - d - 1.0f);
    }
}

void BaseLookAndFeel::drawDocumentWindowTitleBar(juce::DocumentWindow& inWindow, juce::Graphics& g,
                                                 int w, int h, int inTitleSpaceX,
                                                 int inTitleSpaceW, const juce::Image* inIcon,
                                                 bool)
{
    g.setColour(juce::Colour(0xff111015u));
    g.fillRect(0, 0, w, h);
    int textX = inTitleSpaceX;
    int textW = inTitleSpaceW;
    // The height test also protects the division below.
    if (inIcon && inIcon->isValid() && inIcon->getHeight() > 0)
    {
        const int iconH = 20;
        // The icon is scaled to 20 high, multiplying before dividing to limit the integer
        // rounding, and gets 4 extra pixels of width. An image of 48 by 32 gives 30 + 4 = 34.
        const int iconW = inIcon->getWidth() * iconH / inIcon->getHeight() + 4;
        g.setOpacity(inWindow.isActiveWindow() ? 1.0f : 0.6f);
        g.drawImageWithin(*inIcon, inTitleSpaceX, (h - iconH) / 2, iconW, iconH,
                          juce::RectanglePlacement::centred, false);
        // The title moves right by the icon and one more gap, and its width shrinks by the same
        // amount, so its right end stays at inTitleSpaceX + inTitleSpaceW.
        textX = iconW + 2 * inTitleSpaceX;
        textW = inTitleSpaceW - iconW - inTitleSpaceX;
    }
    g.setFont(GetTextFont().boldened().withHeight(15.0f));
    // Setting the colour also discards the icon's opacity, so the title is fully white even in an
    // inactive window.
    g.setColour(juce::Colours::white);
    g.drawText(inWindow.getName(), textX, (h - 20) / 2, textW, 20,
               juce::Justification::centredLeft, true);
}

juce::Button* BaseLookAndFeel::createDocumentWindowButton(int inButtonType)
{
    if (inButtonType != juce::DocumentWindow::closeButton)
        return juce::LookAndFeel_V3::createDocumentWindowButton(inButtonType);
    // This has to run before the icons are read, because setImages below is given the raw pointers
    // held by mCloseButtonIcons.
    EnsureCloseButtonIcons();
    // The button is handed over as a raw pointer, and the window that asked for it becomes its
    // owner.
    auto* button = new juce::DrawableButton("Close", juce::DrawableButton::ImageOnButtonBackground);
    button->setImages(mCloseButtonIcons[0].get(), mCloseButtonIcons[1].get(),
                      mCloseButtonIcons[2].get());
    return button;
}

// Tooltips.

void BaseLookAndFeel::drawTooltip(juce::Graphics&, const juce::String&, int, int)
{
    // Tooltips are the system's own components; this path is unused. Say so once, not on
    // every paint.
    if (mReportedTooltip)
        return;
    mReportedTooltip = true;
    TLOG("gui", eLogError, "A reactiver si c'est necessaire");
}

// Path glows.

juce::Colour BaseLookAndFeel::GlowColour(juce::Colour inColour, int inK)
{
    // The factors rise with the index, to match the narrowing layers in DrawGlow. An opaque colour
    // gets alphas of 5, 10, 15 and 26, and an index out of range is clamped to the nearest entry.
    static constexpr float kAlphas[4] = {0.02f, 0.04f, 0.06f, 0.1f};
    return WithScaledAlpha(inColour, kAlphas[std::clamp(inK, 0, 3)]);
}

void BaseLookAndFeel::DrawGlow(juce::Graphics& g, const juce::Path& inPath, float inGlowWidth,
                               juce::Colour inColour)
{
    // The layers go from widest to narrowest and overlap, so their low alphas add up towards the
    // path and fade outwards. A glow width of 10 gives strokes of 10, 8, 6.5 and 4.
    static constexpr float kWidths[4] = {1.0f, 0.8f, 0.65f, 0.4f};
    for (int k = 0; k < 4; ++k)
    {
        g.setColour(GlowColour(inColour, k));
        g.strokePath(inPath, juce::PathStrokeType(inGlowWidth * kWidths[k],
                                                  juce::PathStrokeType::curved,
                                                  juce::PathStrokeType::rounded));
    }
}

// Takes the gradient by value because each pass overwrites its colours; the caller's gradient
// keeps its full alpha.
void BaseLookAndFeel::DrawGradientGlow(juce::Graphics& g, const juce::Path& inPath,
                                       float inGlowWidth, juce::ColourGradient inGradient)
{
    static constexpr float kWidths[4] = {0.4f, 0.65f, 0.8f, 1.0f};
    static constexpr float kAlphas[4] = {0.2f, 0.5f, 0.6f, 0.8f};
    for (int k = 0; k < 4; ++k)
    {
        // Each pass scales the alphas left by the one before, so the factors compound. An opaque
        // stop goes 51, 26, 16, 13 while the strokes widen, which makes the widest layer the
        // faintest. Resetting the gradient between passes would reverse that.
        for (int i = 0; i < inGradient.getNumColours(); ++i)
            inGradient.setColour(i, WithScaledAlpha(inGradient.getColour(i), kAlphas[k]));
        g.setGradientFill(inGradient);
        g.strokePath(inPath, juce::PathStrokeType(inGlowWidth * kWidths[k],
                                                  juce::PathStrokeType::curved,
                                                  juce::PathStrokeType::rounded));
    }
}

void BaseLookAndFeel::StrokePathWithGlow(juce::Graphics& g, const juce::Path& inPath,
                                         float inLineThickness, float inGlowWidth,
                                         juce::Colour inColour)
{
    DrawGlow(g, inPath, inGlowWidth, inColour);
    // The glow is painted first so the line lies on top, and it leaves its last faint colour in
    // the context, so the colour has to be set again.
    g.setColour(inColour);
    g.strokePath(inPath, juce::PathStrokeType(inLineThickness, juce::PathStrokeType::mitered,
                                              juce::PathStrokeType::butt));
}

void BaseLookAndFeel::StrokePathWithGradientGlow(juce::Graphics& g, const juce::Path& inPath,
                                                 float inLineThickness, float inGlowWidth,
                                                 const juce::ColourGradient& inGradient)
{
    DrawGradientGlow(g, inPath, inGlowWidth, inGradient);
    // DrawGradientGlow worked on its own copy, so the line is drawn with the original alphas.
    g.setGradientFill(inGradient);
    g.strokePath(inPath, juce::PathStrokeType(inLineThickness, juce::PathStrokeType::mitered,
                                              juce::PathStrokeType::butt));
}

void BaseLookAndFeel::StrokePathWithGlowAndStyle(juce::Graphics& g, const juce::Path& inPath,
                                                 float inGlowWidth, juce::Colour inColour,
                                                 const juce::PathStrokeType& inStrokeType)
{
    DrawGlow(g, inPath, inGlowWidth, inColour);
    g.setColour(inColour);
    // The caller's stroke style shapes only the line itself; the glow keeps its curved joints and
    // rounded ends.
    g.strokePath(inPath, inStrokeType);
}

void BaseLookAndFeel::FillPathWithGlow(juce::Graphics& g, const juce::Path& inPath,
                                       float inGlowWidth, juce::Colour inColour)
{
    DrawGlow(g, inPath, inGlowWidth, inColour);
    g.setColour(inColour);
    // The glow strokes are centred on the outline, so an opaque fill hides their inner half. A
    // glow width of 10 then shows about 5 pixels outside the shape.
    g.fillPath(inPath);
}
} // namespace Talvesk::JuceTalveskLib
