/*
 * Draws a slider as a straight bar, horizontal or vertical, with optional bipolar fill, shadows,
 * gradient, centre line and extra spans, markers and ranges. Sizes are read from the element as
 * pixels and become ratios in UpdateAfterChildrenLoading, which must run before GetInnerBounds
 * gives a usable rectangle. Almost all drawing and the hit test start from that rectangle, with
 * positions from 0 to 1 along the bar. The mouse handlers keep the hovered zone in mZone, and Draw
 * and the cursor choose their look from it.
 */
#include "jucetalvesklib/src/widgets/sliders/views/SoftBar.h"

#include <utility>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"
#include "constants/SliderViewVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/Attributes/AttributeRows.h"
#include "jucetalvesklib/src/DeclarativeUI/Attributes/AttributesTable.h"
#include "jucetalvesklib/src/graphics/AColour.h"
#include "jucetalvesklib/src/graphics/Drawables/DrawableXml.h"
#include "jucetalvesklib/src/graphics/Drawables/FilledDrawable.h"
#include "jucetalvesklib/src/graphics/Gradient.h"
#include "jucetalvesklib/src/widgets/sliders/SliderShadowAttributes.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
// Transparent white marks a colour that was not given. Painting with it has no visible effect, so
// code may either test IsSet to fall back to another colour or simply draw.
const juce::Colour kUnset(0x00FFFFFFu);

bool IsSet(juce::Colour inColour)
{
    return inColour != kUnset;
}

// The inner size of one side: a positive size, or a margin taken off the side, each a number of
// pixels; a ratio of the side when neither is given.
UI::AttributeRow<SoftBar> SizeRow(std::string_view inInner, std::string_view inMargin,
                                  float SoftBar::*inRatio)
{
    // One float carries three forms until the layout is known: a ratio of 1 when nothing is given,
    // a positive pixel size, or a margin stored as a negative number. A size of 80 is stored as 80
    // and a margin of 10 as -10; UpdateAfterChildrenLoading tells them apart by sign and
    // magnitude.
    UI::AttributeRow<SoftBar> row;
    row.mName = inInner;
    row.mReset = [inRatio](SoftBar& ioBar) { ioBar.*inRatio = 1.0f; };
    row.mRead = [inner = std::string(inInner), margin = std::string(inMargin),
                 inRatio](SoftBar& ioBar, const UI::RowSource& inSource)
    {
        const int32_t size = inSource.Int(inner).value_or(0);
        const int32_t cut = inSource.Int(margin).value_or(0);
        // Zero counts as not given, so only two non-zero values clash.
        if (size != 0 && cut != 0)
            THROW_EXCEPTION("Can't have both " << inner << " and " << margin << " for slider "
                                               << ioBar.getName());
        // With neither value given nothing is written, and the ratio from mReset stands.
        if (size != 0)
            ioBar.*inRatio = static_cast<float>(size);
        else if (cut != 0)
            ioBar.*inRatio = -static_cast<float>(cut);
    };
    // Only the inner size's name enters the table. The margin is known to the element alone, and
    // both end up in the same member.
    row.mAdd = [name = row.mName, inRatio](UI::AttributesTable& ioTable)
    { ioTable.AddMemberAttribute<SoftBar>(name, inRatio, 1.0f); };
    return row;
}

// The bar's attributes in the order the element is read; a build-only row is not in the table.
const UI::AttributeRows<SoftBar>& SoftBarRows()
{
    using B = SoftBar;
    using namespace SliderViewVocabulary;
    using UI::BuildRow;
    using UI::Row;
    // Built once and shared by all bars. The constructor, InitViewFromXML and GetAttributes all
    // work from this list, so a new attribute needs its row here and nowhere else.
    static const UI::AttributeRows<B> rows = {
        SizeRow(kInnerWidthAttributeName, kMarginWidthAttributeName, &B::mInnerWidth),
        SizeRow(kInnerHeightAttributeName, kMarginHeightAttributeName, &B::mInnerHeight),
        BuildRow(kMarkerSizeAttributeName, &B::mMarkerSize, 1.0f),
        BuildRow(kMainParamHandleSizeAttributeName, &B::mMainParamHandleSize, 0.0f),
        Row(kSpanThicknessAttributeName, &B::mSpanThickness, 1.0f),
        BuildRow(kSpanGapAttributeName, &B::mSpanGap, 0.0f),
        Row(kBipolarAttributeName, &B::mBipolar, false),
        Row(kBipolarEqualThicknessAttributeName, &B::mBipolarEqualThickness, false),
        Row(kFullPositionAttributeName, &B::mFullPosition, true),
        Row(kInnerCenterAttributeName, &B::mInnerCenter, false),
        Row(kCenterThicknessAttributeName, &B::mCenterThickness, 1.0f),
        Row(kBarHoverColorAttributeName, &B::mBarHoverColour, kUnset),
        Row(kCenterColorAttributeName, &B::mCenterColour, kUnset),
        Row(kBorderHoverColorAttributeName, &B::mBorderHoverColour, kUnset),
        Row(kHoverBehaviorAttributeName, &B::mHoverBehavior, 0),
        Row(kReverseBarDrawingAttributeName, &B::mReverseBarDrawing, false),
        PlacementRow(kBarInnerShadowPositionAttributeName, &B::mInnerShadowPosition, "all",
                     ParseBarShadowPosition),
        PlacementRow(kBarDropShadowPositionAttributeName, &B::mDropShadowPosition, "all",
                     ParseBarShadowPosition),
        ShadowRow(kBarPrefix, &B::mInnerShadow, ShadowKind::Inner),
        ShadowRow(kBarPrefix, &B::mDropShadow, ShadowKind::Drop),
    };
    return rows;
}

} // namespace

SoftBar::SoftBar(const std::string& inName, const ISliderAttribute& inAttributes,
                 UI::IParameterControllerGenerator* inGenerator,
                 const std::vector<int32_t>& inParamIds)
    : ISlider(inName, inAttributes, inGenerator, inParamIds)
{
    // Set outside the rows because it tells the two shadow members apart and is not an attribute
    // of its own.
    mInnerShadow.mInner = true;
    UI::ResetRows(SoftBarRows(), *this);
}

const UI::AttributesTable& SoftBar::GetAttributes() const
{
    // Made by the first bar that asks and then used by every bar of this class, so it may hold
    // member pointers and defaults but no values of one bar.
    static const UI::AttributesTable table = [this]
    {
        UI::AttributesTable t("softbar", ISlider::GetAttributes());
        UI::AddRows(SoftBarRows(), t);
        return t;
    }();
    return table;
}

void SoftBar::InitViewFromXML(const Node* inNode, UI::SShared& ioShared)
{
    UI::ApplyRows(SoftBarRows(), UI::RowSource(inNode, ioShared), *this);
    // Kept as a pointer for the gradient slot, which resolves its text long after loading. The
    // shared object must therefore live as long as that slot can be called.
    mShared = &ioShared;
}

// Converts the stored sizes into ratios of the actual side, so the component must already have its
// size. On a side of 100, a size of 80 gives 0.8, and a margin of -10 first becomes 90 and then
// 0.9.
void SoftBar::UpdateAfterChildrenLoading()
{
    ISlider::UpdateAfterChildrenLoading();
    const auto convert = [](float& ioRatio, int inSize)
    {
        const float length = static_cast<float>(inSize);
        // The margin step has to come first, since it yields a pixel size that the next step
        // divides. Values already between 0 and 1 pass both tests unchanged, so a repeated call
        // does not shrink the bar again.
        if (ioRatio < 0.0f)
            ioRatio += length;
        if (ioRatio > 1.0f && length > 0.0f)
            ioRatio /= length;
    };
    convert(mInnerWidth, getWidth());
    convert(mInnerHeight, getHeight());
}

// Registers the slot asked for by name and returns true; unknown names go on to the base. The
// lambdas capture this, so they act on the bar's state at the time of the call, not at
// registration.
bool SoftBar::CreateSlot(const std::string& inName)
{
    if (inName == "ShowSpanOutline")
    {
        RegisterSlot<void(int)>(inName,
                                [this](int inOn)
                                {
                                    mShowSpanOutline = inOn != 0;
                                    repaint();
                                });
        return true;
    }
    // The colour slots differ only in the member they write, so the member pointer is captured by
    // value. The lambda stored in the slot must not refer to this function's locals, which are
    // gone when it runs.
    const auto colourSlot = [&](juce::Colour SoftBar::*inMember)
    {
        RegisterSlot<void(const std::string&)>(inName,
                                               [this, inMember](const std::string& inText)
                                               {
                                                   this->*inMember = ParseHexColour(inText);
                                                   repaint();
                                               });
        return true;
    };
    if (inName == "SetBorderHoverColor")
        return colourSlot(&SoftBar::mBorderHoverColour);
    if (inName == "SetCenterColor")
        return colourSlot(&SoftBar::mCenterColour);
    if (inName == "SetForegroundGradientColor")
    {
        RegisterSlot<void(const std::string&)>(
            inName,
            [this](const std::string& inText)
            {
                // The text is parsed into a copy. If parsing throws a CException, the error is
                // logged and the bar keeps its present gradient.
                Gradient gradient = std::as_const(*this).GetForeground().GetGradient();
                try
                {
                    gradient.InitFromAttribute(inText, mShared);
                }
                catch (const CException& inError)
                {
                    TLOG("gui", eLogError,
                         "Error on parsing gradient color " << inText << " : " << inError.what());
                    return;
                }
                // Only the stops are taken over; the other gradient settings stay as they were.
                GetForeground().GetGradientForChange().mStops = gradient.mStops;
                repaint();
            });
        return true;
    }
    return ISlider::CreateSlot(inName);
}

float SoftBar::Zoom() const
{
    return GetZoom();
}

// The inner rectangle is centred in the component, so its middle is also the component's middle.
// With a width of 200 and a ratio of 0.8 it runs from 20 to 180. Draw relies on this when it
// measures bipolar fills from half the component's size.
juce::Rectangle<float> SoftBar::GetInnerBounds() const
{
    const float width = static_cast<float>(getWidth());
    const float height = static_cast<float>(getHeight());
    const float innerWidth = width * mInnerWidth;
    const float innerHeight = height * mInnerHeight;
    return {(width - innerWidth) / 2.0f, (height - innerHeight) / 2.0f, innerWidth, innerHeight};
}

// The answer is the same for every parameter, so the id is ignored.
bool SoftBar::IsBipolar(int32_t) const
{
    return mBipolar;
}

// The handle's travel is shortened by its own size, so it stays inside the area at both ends: on
// 200 pixels with size 10 it starts at 0, 95 and 190 for positions 0, 0.5 and 1. Vertical bars
// count from the bottom. An orientation other than 0 or 1 gives an empty rectangle, which contains
// no point.
juce::Rectangle<float> SoftBar::GetHandleBounds(float inPosition, float inSize) const
{
    if (mOrientation != 0 && mOrientation != 1)
        return {};
    const juce::Rectangle<float> area =
        mFullPosition ? getLocalBounds().toFloat() : GetInnerBounds();
    if (IsHorizontalBar())
        return {area.getX() + inPosition * (area.getWidth() - inSize), area.getY(), inSize,
                area.getHeight()};
    return {area.getX(), area.getY() + (1.0f - inPosition) * (area.getHeight() - inSize),
            area.getWidth(), inSize};
}

// Redirects the event to the main parameter while the pointer is in the main zone; otherwise the
// caller's id is left alone.
bool SoftBar::HandleMouseEvent(int32_t, const juce::MouseEvent&, int32_t& ioParamId)
{
    if (mZone == BarZone::Main)
        ioParamId = GetMainParamId();
    return false;
}

bool SoftBar::IsHovered() const
{
    return mZone == BarZone::Other;
}

// Works out which parameter and zone lie under the pointer. The parameter comes from
// HandleMouseEvent; the zone then follows from whether that is the main one and whether the
// pointer is on the main handle.
void SoftBar::mouseMove(const juce::MouseEvent& inEvent)
{
    ISlider::mouseMove(inEvent);
    const int32_t main = GetMainParamId();
    int32_t id = main;
    const BarZone saved = mZone;
    // HandleMouseEvent forces the main id while mZone is Main. Clearing the zone for this one call
    // lets the pointer's place decide, or the bar could never leave the main zone. The old zone is
    // put back so the comparison below still detects a change.
    mZone = BarZone::None;
    HandleMouseEvent(kSliderMouseMove, inEvent, id);
    mZone = saved;
    BarZone zone = BarZone::None;
    if (id == main)
    {
        if (GetInnerBounds().toNearestInt().contains(inEvent.getPosition()))
            zone = BarZone::Main;
    }
    else
    {
        zone = BarZone::Other;
        // When another parameter was picked, the main one can still win through its handle. A
        // handle size of 0, the default, turns this off.
        if (mMainParamHandleSize > 0.0f &&
            GetHandleBounds(GetPosition(main), mMainParamHandleSize * Zoom())
                .contains(inEvent.position))
            zone = BarZone::Main;
    }
    // Runs on every move, because the hovered id can change while the zone stays Other.
    SetHoveredParamId(zone == BarZone::Main ? main : id);
    if (zone != mZone)
    {
        mZone = zone;
        UpdateCursor();
        repaint();
    }
}

void SoftBar::mouseExit(const juce::MouseEvent& inEvent)
{
    ISlider::mouseExit(inEvent);
    mZone = BarZone::None;
    UpdateCursor();
}

// The resize cursor appears only in the Other zone of an enabled bar and points along the bar's
// direction.
void SoftBar::UpdateCursor()
{
    if (mZone == BarZone::Other && isEnabled())
        setMouseCursor(IsHorizontalBar() ? juce::MouseCursor::LeftRightResizeCursor
                                         : juce::MouseCursor::UpDownResizeCursor);
    else
        setMouseCursor(juce::MouseCursor::NormalCursor);
}

// Behaviour 0 asks for the main zone and 1 for the other zone. Any other number accepts the
// pointer anywhere on the bar itself; the false argument leaves child components out.
bool SoftBar::HoverConditionHolds() const
{
    if (mHoverBehavior == 0)
        return mZone == BarZone::Main;
    if (mHoverBehavior == 1)
        return mZone == BarZone::Other;
    return isMouseOver(false);
}

// Fills with whatever colour or gradient the caller has set, so that must be done first.
// inForeground says whether the rectangle is the value fill or the track, and the shadow position
// settings use it to decide which of the two gets a shadow. The path is built only when a shadow
// will be drawn.
void SoftBar::FillRectWithShadows(juce::Graphics& ioGraphics, juce::Rectangle<float> inRect,
                                  bool inForeground) const
{
    const float corner = GetCornerSize();
    ioGraphics.fillRoundedRectangle(inRect, corner);
    const bool inner = mInnerShadow.mEnabled && ShadowAllowed(mInnerShadowPosition, inForeground);
    const bool drop = mDropShadow.mEnabled && ShadowAllowed(mDropShadowPosition, inForeground);
    if (!inner && !drop)
        return;
    juce::Path path;
    path.addRoundedRectangle(inRect, corner);
    if (inner)
        mInnerShadow.Draw(ioGraphics, path, Zoom());
    if (drop)
        mDropShadow.Draw(ioGraphics, path, Zoom());
}

// Paints from back to front: track, value fill, centre line, border, MIDI-learn overlay and
// disabled tint. Each step sets its own colour, and a later step covers the earlier ones, so the
// order is part of the look.
void SoftBar::Draw(juce::Graphics& ioGraphics)
{
    // Only negative positions are cut off here.
    const float v = std::max(GetPosition(GetCurrentParamId()), 0.0f);
    const juce::Rectangle<float> inner = GetInnerBounds();
    const float x0 = inner.getX();
    const float y0 = inner.getY();
    const float w = inner.getWidth();
    const float h = inner.getHeight();
    const float width = static_cast<float>(getWidth());
    const float height = static_cast<float>(getHeight());
    const bool hover = HoverConditionHolds();
    const juce::Colour background = std::as_const(*this).GetBackground().GetColour();
    const juce::Colour hoverBackground = GetHoverDrawable().GetBackground().GetColour();

    ioGraphics.setColour(hover && IsSet(hoverBackground) ? hoverBackground : background);
    FillRectWithShadows(ioGraphics, inner, false);
    if (w > 0.0f && h > 0.0f)
    {
        // This second fill lies on top of the track and its shadows. It takes the hover colour by
        // the Other zone alone, whatever hover behaviour is set.
        ioGraphics.setColour(mZone == BarZone::Other && IsSet(hoverBackground) ? hoverBackground
                                                                               : background);
        ioGraphics.fillRoundedRectangle(inner, GetCornerSize());
    }

    const juce::Colour value =
        hover && IsSet(mBarHoverColour) ? mBarHoverColour : GetForeground().GetColour();
    const FilledDrawable& foreground = GetForeground();
    // There are three kinds of fill. A gradient with stops is used as given, a gradient without
    // stops is built from the value colour, and otherwise the colour is plain. Both gradients span
    // the whole inner rectangle and not just the filled part, so a short fill shows only its share
    // of the colours.
    if (foreground.GetGradientOn() && !foreground.GetGradient().mStops.empty())
        SetShapeFill(ioGraphics, true, foreground.GetGradient(), kUnset, inner);
    else if (foreground.GetGradientOn())
    {
        // The value colour sits at the right or bottom end, or at the opposite end when drawing is
        // reversed. A horizontal bar fades to fully transparent, a vertical one to the foreground
        // colour at alpha 51 of 255, which is 0.2.
        juce::ColourGradient gradient =
            IsHorizontalBar()
                ? juce::ColourGradient(value, mReverseBarDrawing ? x0 : x0 + w, y0, kUnset,
                                       mReverseBarDrawing ? x0 + w : x0, y0, false)
                : juce::ColourGradient(value, x0, mReverseBarDrawing ? y0 : y0 + h,
                                       std::as_const(*this).GetForeground().GetColour().withAlpha(
                                           static_cast<juce::uint8>(51)),
                                       x0, mReverseBarDrawing ? y0 + h : y0, false);
        const float size = std::as_const(*this).GetBackground().GetGradient().mSize;
        // A size between 0 and 1 bends the fade with nine extra stops, using 1 / size, at most 8,
        // as the exponent. For size 0.5 the exponent is 2, so at i = 5 the alpha is 0.25, stored
        // as 64, at the halfway point. Smaller sizes fade sooner.
        if (size > 0.0f && size < 1.0f)
            for (int i = 1; i <= 9; ++i)
            {
                const float p = static_cast<float>(i) / 10.0f;
                const float e = std::min(1.0f / size, 8.0f);
                const float alpha = std::pow(p, e);
                const int a = alpha <= 0.0f ? 0 : alpha >= 1.0f ? 255 : juce::roundToInt(255.0f * alpha);
                gradient.addColour(static_cast<double>(1.0f - p),
                                   value.withAlpha(static_cast<juce::uint8>(a)));
            }
        ioGraphics.setGradientFill(gradient);
    }
    else
        ioGraphics.setColour(value);

    // In the secondary display state the track, centre line and border are still drawn, but the
    // value fill is left out.
    if (GetViewDisplayState() != kViewDisplaySecondary)
    {
        juce::Rectangle<float> fill;
        if (IsHorizontalBar())
        {
            if (mBipolar)
            {
                // Bipolar fills grow from the middle. With an inner width of 200, v = 0.75 gives
                // 50 pixels to the right of the centre and v = 0.25 gives 50 to the left; 0.5
                // gives none. Bipolar is tested before reversed drawing, so the reverse setting
                // has no effect on this rectangle.
                const float length = std::fabs(v - 0.5f) * w;
                fill = v > 0.5f ? juce::Rectangle<float>(width / 2.0f, y0, length, h)
                                : juce::Rectangle<float>(width / 2.0f - length, y0, length, h);
            }
            else if (mReverseBarDrawing)
                fill = {x0 + v * w, y0, w - v * w, h};
            else
                fill = {x0, y0, v * w, h};
        }
        else if (mBipolar)
        {
            // Screen y grows downwards, so values above 0.5 start above the middle and end on it.
            const float length = std::fabs(v - 0.5f) * h;
            fill = v > 0.5f ? juce::Rectangle<float>(x0, height / 2.0f - length, w, length)
                            : juce::Rectangle<float>(x0, height / 2.0f, w, length);
        }
        else if (mReverseBarDrawing)
            fill = {x0, y0 + v * h, w, h - v * h};
        else
            fill = {x0, y0 + h - v * h, w, v * h};
        FillRectWithShadows(ioGraphics, fill, true);
    }

    // The line is always drawn; an unset centre colour is transparent and leaves no trace.
    // mInnerCenter limits the line's length to the inner rectangle, otherwise it crosses the whole
    // component.
    const float c = mCenterThickness * Zoom();
    ioGraphics.setColour(mCenterColour);
    if (IsHorizontalBar())
        ioGraphics.fillRoundedRectangle(
            mInnerCenter ? juce::Rectangle<float>(width / 2.0f - c / 2.0f, y0, c, h)
                         : juce::Rectangle<float>(width / 2.0f - c / 2.0f, 0.0f, c, height),
            GetCornerSize());
    else
        ioGraphics.fillRoundedRectangle(
            mInnerCenter ? juce::Rectangle<float>(x0, height / 2.0f - c / 2.0f, w, c)
                         : juce::Rectangle<float>(0.0f, height / 2.0f - c / 2.0f, width, c),
            GetCornerSize());

    const juce::Colour border = mZone == BarZone::Main && IsSet(mBorderHoverColour)
                                    ? mBorderHoverColour
                                    : GetBorder().GetColour();
    // A border that is switched off is passed on as thickness 0.
    DrawBorderWith(ioGraphics, border, GetBorderOn() ? GetEffectiveBorderThickness() : 0.0f,
                   inner);

    if (TakesMouseInput())
    {
        const juce::Colour learn = GetMidiLearnOverlay(GetCurrentParamId());
        if (learn.getAlpha() != 0)
        {
            ioGraphics.setColour(learn);
            ioGraphics.fillRect(inner);
        }
    }
    if (!isEnabled() && GetDisabledColour() != 0x00FFFFFFu)
    {
        ioGraphics.setColour(juce::Colour(GetDisabledColour()));
        ioGraphics.fillRect(inner);
    }
}

// Draws a band from inFrom over a signed extent, both in positions. The thickness is a share of
// the inner rectangle's cross side, and the band is centred on the component.
void SoftBar::DrawSpanRect(juce::Graphics& ioGraphics, float inFrom, float inExtent,
                           float inThickness) const
{
    const juce::Rectangle<float> inner = GetInnerBounds();
    const bool horizontal = IsHorizontalBar();
    const float axis = horizontal ? inner.getWidth() : inner.getHeight();
    // The gap below is divided by this length, so an empty bar must leave here.
    if (axis <= 0.0f)
        return;
    // Half the gap, turned from pixels into positions. With a gap of 4, zoom 1 and an axis of 200
    // it is 0.01. A span from 0.3 with extent 0.4 then runs from 0.31 to 0.7: the gap is taken at
    // the origin and the far end stays put. A negative extent mirrors this.
    const float gap = Zoom() * mSpanGap / 2.0f / axis;
    float start = inFrom;
    float length = 0.0f;
    if (inExtent > 0.0f)
    {
        start = inFrom + gap;
        // However wide the gap is, a length of 0.01 remains, so a tiny span does not vanish or
        // change direction.
        length = std::max(inExtent - gap, 0.01f);
    }
    else
    {
        start = inFrom - gap;
        length = std::min(inExtent + gap, -0.01f);
    }
    // Makes the length positive, because the clamping below expects the start to be the lower end.
    // Clamping both ends, rather than the length, cuts off only what lies outside the bar.
    if (length < 0.0f)
    {
        start += length;
        length = -length;
    }
    const float a = std::clamp(start, 0.0f, 1.0f);
    const float b = std::clamp(start + length, 0.0f, 1.0f);
    juce::Rectangle<float> band;
    if (horizontal)
    {
        const float bandHeight = inThickness * inner.getHeight();
        band = {inner.getX() + a * inner.getWidth(),
                (static_cast<float>(getHeight()) - bandHeight) / 2.0f, (b - a) * inner.getWidth(),
                bandHeight};
    }
    else
    {
        const float bandWidth = inThickness * inner.getWidth();
        band = {(static_cast<float>(getWidth()) - bandWidth) / 2.0f,
                inner.getBottom() - b * inner.getHeight(), bandWidth, (b - a) * inner.getHeight()};
    }
    ioGraphics.fillRoundedRectangle(band, GetCornerSize());
}

// Draws one-pixel lines at half height from the bar's ends up to the span, leaving the span itself
// free. It uses the colour already set by the caller.
void SoftBar::DrawSpanOutline(juce::Graphics& ioGraphics, float inFrom, float inExtent) const
{
    const juce::Rectangle<float> inner = GetInnerBounds();
    const float gap = Zoom() * mSpanGap;
    float start = inner.getX() + std::min(inFrom, inFrom + inExtent) * inner.getWidth();
    float end = inner.getX() + std::max(inFrom, inFrom + inExtent) * inner.getWidth();
    // Without a positive extent the free part is widened by half the gap on each side: an empty
    // span with a gap of 4 pixels leaves 4 pixels open. A line with no room left is skipped by the
    // tests below.
    if (inExtent <= 0.0f)
    {
        start -= gap / 2.0f;
        end += gap / 2.0f;
    }
    const float y = static_cast<float>(getHeight()) / 2.0f;
    if (start > inner.getX())
        ioGraphics.fillRect(inner.getX(), y, start - inner.getX(), 1.0f);
    if (end < inner.getRight())
        ioGraphics.fillRect(end, y, inner.getRight() - end, 1.0f);
}

// A non-zero extent draws a band, and a mirrored one adds its reflection around inFrom, at half
// thickness unless equal thickness is set. A zero extent has no band and becomes a marker, but
// only when no gap is configured.
void SoftBar::DrawValueSpan(juce::Graphics& ioGraphics, float inFrom, float inExtent,
                            juce::Colour inColour, juce::Colour inOverlay, bool inMirrored)
{
    ioGraphics.setColour(inColour.overlaidWith(inOverlay));
    if (inExtent != 0.0f)
    {
        DrawSpanRect(ioGraphics, inFrom, inExtent, mSpanThickness);
        if (inMirrored)
            DrawSpanRect(ioGraphics, inFrom, -inExtent,
                         mBipolarEqualThickness ? mSpanThickness : mSpanThickness / 2.0f);
    }
    else if (mSpanGap == 0.0f)
        DrawValueMarker(ioGraphics, inFrom, inColour, inOverlay, -1);
    if (mShowSpanOutline)
        DrawSpanOutline(ioGraphics, inFrom, inExtent);
}

// Draws only the outline of the range. A range given backwards is ignored, while one with equal
// ends still passes.
void SoftBar::DrawHighlightedRegion(juce::Graphics& ioGraphics, float inFrom, float inTo,
                                    juce::Colour inColour, juce::Colour inOverlay, bool, bool)
{
    const juce::Rectangle<float> inner = GetInnerBounds();
    if (inFrom > inTo || inner.isEmpty())
        return;
    const float from = std::clamp(inFrom, 0.0f, 1.0f);
    const float to = std::clamp(inTo, 0.0f, 1.0f);
    juce::Colour colour = inColour.overlaidWith(inOverlay);
    // The disabled tint is mixed into the colour here, since this outline is not covered by the
    // tint that Draw applies.
    if (!isEnabled())
        colour = colour.overlaidWith(juce::Colour(GetDisabledColour()));
    const juce::Rectangle<float> region =
        IsHorizontalBar()
            ? juce::Rectangle<float>(inner.getX() + from * inner.getWidth(), inner.getY(),
                                     (to - from) * inner.getWidth(), inner.getHeight())
            : juce::Rectangle<float>(inner.getX(), inner.getY() + (1.0f - to) * inner.getHeight(),
                                     inner.getWidth(), (to - from) * inner.getHeight());
    const float thickness = GetEffectiveBorderThickness();
    ioGraphics.setColour(colour);
    // A border thickness of 0 still gives a one-pixel outline, so the region stays visible on bars
    // without a border; other values are kept at 0.1 or more.
    ioGraphics.drawRect(region, thickness == 0.0f ? 1.0f : std::max(thickness, 0.1f));
}

// As with the handle, the marker's size is taken off its travel. On an inner width of 200, a 4
// pixel marker at position 1 starts at 196 and ends flush with the bar. The position is clamped,
// so values outside the range stick to an end.
juce::Rectangle<float> SoftBar::GetMarkerBounds(float inPosition) const
{
    const juce::Rectangle<float> inner = GetInnerBounds();
    const float m = mMarkerSize * Zoom();
    const float p = std::clamp(inPosition, 0.0f, 1.0f);
    if (IsHorizontalBar())
        return {inner.getX() + p * (inner.getWidth() - m), inner.getY(), m, inner.getHeight()};
    return {inner.getX(), inner.getY() + (1.0f - p) * (inner.getHeight() - m), inner.getWidth(), m};
}

void SoftBar::DrawValueMarker(juce::Graphics& ioGraphics, float inPosition, juce::Colour inColour,
                              juce::Colour inOverlay, int32_t)
{
    const juce::Rectangle<float> marker = GetMarkerBounds(inPosition);
    ioGraphics.setColour(inColour.overlaidWith(inOverlay));
    // The corner is limited to half the shorter side, so a thin marker becomes a rounded strip
    // instead of using a radius larger than itself.
    ioGraphics.fillRoundedRectangle(
        marker, std::min(std::min(marker.getWidth(), marker.getHeight()) / 2.0f, GetCornerSize()));
}

void SoftBar::RepaintValueChange(float inOldPosition, float inNewPosition)
{
    // The fill changes everywhere between the two markers, not only under them.
    repaint(GetMarkerBounds(inOldPosition)
                .getUnion(GetMarkerBounds(inNewPosition))
                .getSmallestIntegerContainer());
}

// Paints the band between the range's minimum and maximum and then a marker at its mean, so the
// marker stays on top. A minimum above the maximum draws nothing, the marker included. On an inner
// width of 200, a range from 0.2 to 0.6 starts 40 pixels in and is 80 wide.
void SoftBar::DrawFeedbackRange(juce::Graphics& ioGraphics, const FeedbackRange& inRange,
                                juce::Colour inColour, juce::Colour inOverlay, int32_t inParamId)
{
    const float start = inRange.mMinimum;
    const float end = inRange.mMaximum;
    if (start > end)
        return;
    const juce::Rectangle<float> inner = GetInnerBounds();
    // mMinimumPosition and mMaximumPosition serve here as opacity factors for the two ends, not as
    // coordinates. A colour with alpha 0.5 and a factor of 0.4 gives 0.2; the result is kept
    // between 0 and 1.
    const auto alphaOf = [&](float inFactor)
    {
        const float alpha = std::min(inColour.getFloatAlpha() * inFactor, 1.0f);
        return inColour.withAlpha(std::max(alpha, 0.0f));
    };
    juce::Rectangle<float> area;
    juce::ColourGradient gradient;
    if (IsHorizontalBar())
    {
        area = {inner.getX() + start * inner.getWidth(), inner.getY(),
                (end - start) * inner.getWidth(), inner.getHeight()};
        gradient = juce::ColourGradient(alphaOf(inRange.mMinimumPosition), area.getX(), 0.0f,
                                        alphaOf(inRange.mMaximumPosition), area.getRight(), 0.0f,
                                        false);
    }
    else
    {
        area = {inner.getX(), inner.getBottom() - end * inner.getHeight(), inner.getWidth(),
                (end - start) * inner.getHeight()};
        // The gradient starts at the bottom, where the minimum lies on a vertical bar.
        gradient = juce::ColourGradient(alphaOf(inRange.mMinimumPosition), 0.0f, area.getBottom(),
                                        alphaOf(inRange.mMaximumPosition), 0.0f, area.getY(),
                                        false);
    }
    ioGraphics.setGradientFill(gradient);
    ioGraphics.fillRoundedRectangle(
        area, std::min(std::min(area.getWidth(), area.getHeight()) / 2.0f, GetCornerSize()));
    DrawValueMarker(ioGraphics, inRange.mMean, inColour, inOverlay, inParamId);
}
} // namespace Talvesk::JuceTalveskLib
