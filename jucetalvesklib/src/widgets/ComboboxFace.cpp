/*
 * Reads the look of a closed combo box from its element, divides the width between text and arrow,
 * and paints both. InitViewFromXML passes the arrow's settings to SetUpDropDown, and each later
 * text arrives through SetDisplayedText, which lays the text out again and repaints.
 * LayoutDropDown and GetDropDownArea work out the arrow's room separately from the same size,
 * offset and scale, so a change to one calculation has to be made in the other. The remembered
 * text bounds let the layout run any number of times with the same result.
 */
#include "jucetalvesklib/src/widgets/ComboboxFace.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"
#include "basictools/xml/xml_tools.h"
#include "constants/TextBoxComboboxVocabulary.h"
#include "jucetalvesklib/src/Preset/PresetData.h"
#include "jucetalvesklib/src/graphics/AColour.h"
#include "jucetalvesklib/src/graphics/Drawables/DrawableXml.h"
#include "jucetalvesklib/src/graphics/Fonts/AFont.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
constexpr std::string_view kNbCharMax = "nb-char-max";
constexpr std::string_view kTextDisplayed = "text-displayed";
constexpr std::string_view kDisplayDropDown = "display-drop-down";
constexpr std::string_view kCustomIcon = "custom-dropdown-icon";
constexpr std::string_view kOffsetX = "dropdown-icon-offset-x";
constexpr std::string_view kOffsetY = "dropdown-icon-offset-y";
constexpr std::string_view kSize = "drop-down-size";
constexpr std::string_view kFont = "drop-down-font";
constexpr std::string_view kResponsive = "responsive-drop-down";
constexpr std::string_view kColour = "drop-down-color";
constexpr std::string_view kOnLeft = "drop-down-on-left";
constexpr std::string_view kHoverColour = "drop-down-hover-color";
constexpr std::string_view kTextColourHover = "text-color-hover";
// U+E908 of the maker's icon font.
constexpr const char* kDefaultIcon = "\xEE\xA4\x88";
constexpr const char* kDefaultFont = "Talvesk.ttf";

// The tolerance absorbs the rounding of bounds that were divided by the reference size and
// multiplied back; an exact comparison could take the layout's own result for a foreign change.
bool Near(const juce::Rectangle<float>& inA, const juce::Rectangle<float>& inB)
{
    const auto close = [](float inX, float inY) { return std::abs(inX - inY) < 1e-4f; };
    return close(inA.getX(), inB.getX()) && close(inA.getY(), inB.getY()) &&
           close(inA.getWidth(), inB.getWidth()) && close(inA.getHeight(), inB.getHeight());
}
} // namespace

ComboboxView::ComboboxView(const std::string& inName) : SmartComponent(inName) {}

ComboboxView::~ComboboxView() = default;

void ComboboxView::InitViewFromXML(const Node& inNode, DeclarativeUI::SShared& ioShared)
{
    const Node* style = ioShared.GetStyleNode(&inNode);
    const DrawableXml::Reader read(&inNode, style, ioShared);

    // -1 stands for no limit.
    mNbCharMax = read.Int(kNbCharMax).value_or(-1);
    mDefaultText = read.Text(TextBoxComboboxVocabulary::kDefaultTextAttributeName).value_or(std::string());
    mTextDisplayed = read.Bool(kTextDisplayed).value_or(true);
    // Absent and "false" differ: without the attribute the other arrow attributes are not even
    // read, while "false" still goes through SetUpDropDown and its check for incompatible
    // attributes.
    const std::optional<bool> display = read.Bool(kDisplayDropDown);
    if (!display)
        return;
    const bool shown = *display;
    const std::string icon = read.Text(kCustomIcon).value_or(kDefaultIcon);
    const int32_t offsetX = read.Int(kOffsetX).value_or(0);
    const int32_t offsetY = read.Int(kOffsetY).value_or(0);
    // A negative size makes the arrow's box as high as the component.
    const float size = read.Float(kSize).value_or(-1.0f);
    const std::string fontName = read.Text(kFont).value_or(kDefaultFont);
    juce::Font font;
    try
    {
        font = AFont::GetInstance()->GetFont(fontName);
    }
    catch (const CException& e)
    {
        // A missing icon font leaves the arrow in the default font, not the whole editor unbuilt.
        TLOG("gui", eLogError,
             "Combobox " << getName() << ": drop-down font " << fontName << " not loaded: "
                         << e.what());
    }
    const bool responsive = read.Bool(kResponsive).value_or(false);
    const juce::Colour arrow = read.Colour(kColour).value_or(juce::Colour(kNoColour));
    const bool onLeft = read.Bool(kOnLeft).value_or(false);
    const juce::Colour hover = read.Colour(kHoverColour).value_or(juce::Colour(kNoColour));
    // The arrow's colour depends on the hover state, so the component has to be repainted when the
    // mouse enters or leaves.
    if (hover.getARGB() != kNoColour)
        SetRepaintsOnMouseActivity(true);
    SetUpDropDown(shown, arrow, hover, font, icon, size, responsive, offsetX, offsetY, onLeft);
}

void ComboboxView::SetUpDropDown(bool inDisplay, juce::Colour inColour, juce::Colour inHoverColour,
                                 const juce::Font& inFont, const std::string& inIcon, float inSize,
                                 bool inResponsive, int32_t inOffsetX, int32_t inOffsetY,
                                 bool inOnLeft)
{
    mDisplayDropDown = inDisplay;
    mDropDownColour = inColour;
    mDropDownHoverColour = inHoverColour;
    mDropDownFont = inFont;
    mDropDownIcon = inIcon;
    mDropDownSize = inSize;
    mResponsiveDropDown = inResponsive;
    mDropDownOffsetX = inOffsetX;
    mDropDownOffsetY = inOffsetY;
    mDropDownOnLeft = inOnLeft;
    TextDrawable& text = GetTextDrawable();
    // The arrow narrows the text, so a drawable whose own setting is missing or false is switched
    // to ellipsis. One already set to true is left alone and no change is reported.
    if (mDisplayDropDown && text.GetOwnEllipsize() != std::optional<bool>(true))
    {
        text.SetEllipsize(true);
        OnDrawableChanged(text);
    }
    // A responsive arrow is placed from the end of the text, so a fixed x offset is refused, even
    // when the arrow is not displayed.
    if (mResponsiveDropDown && mDropDownOffsetX != 0)
        throw CException("Incompatible attributes ('dropdown-icon-offset-x' and "
                         "'responsive-drop-down') on component " +
                             getName().toStdString(),
                         "Talvesk::JuceTalveskLib::ComboboxView::SetUpDropDown", __LINE__);
}

// Runs the text from its base x to the component's edge, less the arrow's room; the base's own
// width is not used. At width 200, height 20, scale 1, no offset and no size, the room is 20, and
// a text starting at 4 gets 176. With the arrow on the left the width stays 176 but the text
// starts at 24 and still ends at 200.
void ComboboxView::LayoutDropDown()
{
    if (!mDisplayDropDown)
        return;
    const float scale = GetScaleFactor();
    // Offset and size are unscaled, the height is already in pixels. At scale 2, an offset of 3
    // and a size of 12 take 30 pixels.
    const float room = mDropDownSize < 0.0f
                           ? static_cast<float>(getHeight()) + scale * static_cast<float>(mDropDownOffsetX)
                           : scale * (static_cast<float>(mDropDownOffsetX) + mDropDownSize);
    const int32_t a = static_cast<int32_t>(room);

    TextDrawable& text = GetTextDrawable();
    const juce::Rectangle<float> reference = text.GetReferenceBounds();
    // An empty reference would mean dividing by zero, so the bounds are then kept in pixels.
    const bool relative = reference.getWidth() > 0.0f && reference.getHeight() > 0.0f;
    const auto toStored = [&](juce::Rectangle<float> inPixels)
    {
        if (!relative)
            return inPixels;
        return juce::Rectangle<float>(inPixels.getX() / reference.getWidth(),
                                      inPixels.getY() / reference.getHeight(),
                                      inPixels.getWidth() / reference.getWidth(),
                                      inPixels.getHeight() / reference.getHeight());
    };
    const auto toPixels = [&](juce::Rectangle<float> inStored)
    {
        if (!relative)
            return inStored;
        return juce::Rectangle<float>(inStored.getX() * reference.getWidth(),
                                      inStored.getY() * reference.getHeight(),
                                      inStored.getWidth() * reference.getWidth(),
                                      inStored.getHeight() * reference.getHeight());
    };
    // Bounds equal to the last layout's result mean nobody moved the text since, and the
    // remembered base is used again; other bounds become the new base. With a room of 20 and a
    // base x of 4, a second pass thus gives 24 again, not 44.
    const juce::Rectangle<float> current = toStored(text.GetBounds());
    const juce::Rectangle<float> baseStored =
        (mTextLaidOut && mTextBase && Near(current, *mTextLaidOut)) ? *mTextBase : current;
    const juce::Rectangle<float> base = toPixels(baseStored);

    // Stops at zero when the component is narrower than the arrow's room and the text's start
    // together.
    const float width =
        std::max(0.0f, static_cast<float>(getWidth()) - static_cast<float>(a) - base.getX());
    juce::Rectangle<float> laid(base.getX(), base.getY(), width, base.getHeight());
    if (mDropDownOnLeft)
        laid.setX(base.getX() + static_cast<float>(a));
    text.SetBounds(laid);
    mTextBase = baseStored;
    // Read back from the drawable rather than taken from laid, so the next comparison is with what
    // GetBounds reports.
    mTextLaidOut = toStored(text.GetBounds());
}

// A default text takes the item's place on the face, but the signal still carries the item text,
// cut to the limit. With the text hidden, the layout, the signal and the repaint still happen.
void ComboboxView::SetDisplayedText(const std::string& inText)
{
    std::string shown = inText;
    // The limit counts bytes: at 5, "Größe" (7 bytes) is cut to "Grö", because the ß would end at
    // byte 6. A limit of 0 leaves an empty text.
    if (mNbCharMax != -1 && mNbCharMax >= 0 && static_cast<size_t>(mNbCharMax) < shown.size())
        shown = TruncateUtf8(shown, static_cast<size_t>(mNbCharMax));
    if (mTextDisplayed)
        SetText(mDefaultText.empty() ? shown : mDefaultText);
    LayoutDropDown();
    // The kind is compared first because boost::any_cast throws when the stored type is another
    // one.
    DeclarativeUI::SignalSlotEntry entry;
    if (GetSignal("TextChanged", entry) &&
        entry.mType == DeclarativeUI::kKindOf<void(const std::string&)>)
        (*boost::any_cast<DeclarativeUI::Signal<void(const std::string&)>*>(entry.mValue))(shown);
    repaint();
}

// The box is a square of the arrow's size, widened if the icon's glyphs need more. At width 200,
// scale 2, size 12 and offset 3 the box is 24, and a right-hand arrow starts at 200 - (6 + 24) =
// 170.
juce::Rectangle<int> ComboboxView::GetDropDownArea() const
{
    if (!mDisplayDropDown)
        return {};
    const float scale = GetScaleFactor();
    const float box = mDropDownSize >= 0.0f ? scale * mDropDownSize : static_cast<float>(getHeight());
    const juce::Font font = mDropDownFont.withPointHeight(box);
    const float glyphs = font.getStringWidthFloat(juce::String::fromUTF8(mDropDownIcon.c_str()));
    const float h = std::max(box, glyphs);
    const float offsetX = scale * static_cast<float>(mDropDownOffsetX);
    int32_t x = mDropDownOnLeft ? static_cast<int32_t>(offsetX)
                                : static_cast<int32_t>(static_cast<float>(getWidth()) - (offsetX + h));
    // The arrow follows the text at a gap of half its width but never goes further out than its
    // fixed place. With h = 20 and a fixed x of 180, a text ending at 60 puts it at 70. On the
    // left, 1.5 h is the arrow's own width plus that gap.
    if (mResponsiveDropDown)
    {
        const TextDrawable& text = GetTextDrawable();
        const juce::Rectangle<float> bounds = text.GetTextBounds(GetText(), text.GetEllipsize());
        if (mDropDownOnLeft)
            x = std::max(x, static_cast<int32_t>(bounds.getX() - 1.5f * h));
        else
            x = std::min(x, static_cast<int32_t>(bounds.getRight() + 0.5f * h));
    }
    return {x, static_cast<int32_t>(scale * static_cast<float>(mDropDownOffsetY)),
            static_cast<int32_t>(h), getHeight()};
}

// The hover colour wins, then the arrow's own colour; with neither set the arrow follows the text
// colour.
juce::Colour ComboboxView::GetDropDownDrawColour() const
{
    if (IsHovered() && HasHoverColour())
        return mDropDownHoverColour;
    if (mDropDownColour.getARGB() != kNoColour)
        return mDropDownColour;
    return std::as_const(*this).GetTextDrawable().GetTextColour();
}

// The order is the stacking: the arrow lies over the face and the disabled overlay covers
// everything else. The font height repeats the calculation in GetDropDownArea, so the glyphs are
// drawn at the size they were measured at.
void ComboboxView::Draw(juce::Graphics& ioGraphics)
{
    SmartComponent::Draw(ioGraphics);
    if (mDisplayDropDown)
    {
        const float scale = GetScaleFactor();
        const float box =
            mDropDownSize >= 0.0f ? scale * mDropDownSize : static_cast<float>(getHeight());
        ioGraphics.setColour(GetDropDownDrawColour());
        ioGraphics.setFont(mDropDownFont.withPointHeight(box));
        ioGraphics.drawText(juce::String::fromUTF8(mDropDownIcon.c_str()), GetDropDownArea(),
                            juce::Justification::left, false);
    }
    DrawLearnOverlay(ioGraphics);
    DrawDisabledOverlay(ioGraphics);
}

// Without a hover colour the arrow looks the same on entering and leaving, so no repaint is asked
// for here.
void ComboboxView::mouseEnter(const juce::MouseEvent& inEvent)
{
    SmartComponent::mouseEnter(inEvent);
    if (HasHoverColour())
        repaint();
}

void ComboboxView::mouseExit(const juce::MouseEvent& inEvent)
{
    SmartComponent::mouseExit(inEvent);
    if (AcceptsMouse() && HasHoverColour())
        repaint();
}

void ComboboxView::UpdateAfterChildrenLoading()
{
    LayoutDropDown();
}

// The arrow's room depends on the component's width and height, so it is taken again after the
// base class has laid out its part.
void ComboboxView::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    LayoutDropDown();
}

void ComboboxView::InitFromXML(const Node* inNode, const Node*, DeclarativeUI::SShared& ioShared)
{
    if (inNode == nullptr)
        return;
    ADrawable& hover = GetHoverDrawable();
    // Different colours mean the hover look already has its own text colour, which is kept.
    if (std::as_const(hover).GetTextDrawable().GetTextColour() != std::as_const(*this).GetTextDrawable().GetTextColour())
        return;
    const auto* attribute = inNode->first_attribute(kTextColourHover.data(), kTextColourHover.size());
    if (attribute == nullptr)
        return;
    const juce::Colour colour = AColour::GetColourFromAttribute(attribute, ioShared);
    if (colour.getARGB() == kNoColour)
        return;
    hover.GetTextDrawable().SetTextColour(colour);
    // Without this the new hover colour might not appear until something else caused a repaint.
    SetRepaintsOnMouseActivity(true);
}

// The entry's text is passed where ComboboxView passes its component name.
ComboboxIconItem::ComboboxIconItem(const std::string& inText) : SmartComponent(inText) {}

ComboboxIconItem::~ComboboxIconItem() = default;

void ComboboxIconItem::Draw(juce::Graphics& ioGraphics)
{
    SmartComponent::Draw(ioGraphics);
}
} // namespace Talvesk::JuceTalveskLib
