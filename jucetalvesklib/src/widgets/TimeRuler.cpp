/*
 * Turns zoom, scroll and resize input into the ruler's own bounds, and paints the tick marks of
 * its time scale from them. The pure arithmetic sits in TimeRulerRules, and the widget applies its
 * results to the component and keeps the state. Mouse, trackpad and slot input ends in
 * ApplyZoomFactor or ScrollBy, which share mZoom, the visible width and one anchor: a fraction of
 * the ruler's width paired with a position in the parent. The visible width has to be known before
 * a zoom is applied, because the ruler's width is derived from it. Painting works back from the
 * current width to pixels per time unit and picks a tick step that leaves room for the labels.
 */
#include "jucetalvesklib/src/widgets/TimeRuler.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <regex>
#include <stdexcept>
#include <utility>

#include "basictools/exception/CException.h"
#include "basictools/math/expression/ArithmeticExpression.h"
#include "basictools/xml/XMLUtils.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/Utils/XMLUtils.h"
#include "jucetalvesklib/src/graphics/AColour.h"
#include "jucetalvesklib/src/widgets/ZoomRuler.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace TimeRulerRules
{
Zoomed ApplyZoom(float inZoom, float inFactor, int32_t inMaxZoom, int32_t inVisibleWidth, float inAnchorFraction,
                 int32_t inAnchorPosition)
{
    // With a visible width of 400, zoom 1, factor 2, fraction 0.25 and position 100, the width
    // becomes 800 and the anchored point lies at 200, so the left edge goes to -100 and the point
    // stays at 100.
    float z = inFactor * inZoom;
    // A NaN passes both the comparison below and std::min unchanged, so it has to be caught first.
    if (std::isnan(z))
        z = inZoom;
    if (z <= 1.0f)
        z = 1.0f;
    Zoomed out;
    out.mZoom = std::min(z, static_cast<float>(std::max(inMaxZoom, 1)));
    const double width = static_cast<double>(inVisibleWidth) * static_cast<double>(out.mZoom);
    // Capping at half the int range keeps the cast defined and leaves headroom for the subtraction
    // below.
    out.mWidth = static_cast<int32_t>(std::min(width, static_cast<double>(INT32_MAX / 2)));
    const double shift = static_cast<double>(out.mWidth) * static_cast<double>(inAnchorFraction) -
                         static_cast<double>(inAnchorPosition);
    auto x1 = static_cast<int32_t>(std::clamp(-shift, static_cast<double>(INT32_MIN / 2), 0.0));
    // The right-hand limit is applied last: the left edge may not go so far left that the ruler
    // ends before the window does.
    out.mX = std::max(inVisibleWidth - out.mWidth, x1);
    return out;
}

int32_t TruncateToInt(double inValue)
{
    // Casting a double outside the int range is undefined, and clamp lets a NaN through, so both
    // cases are settled before the cast. The cast drops the fraction towards zero: 2.9 gives 2 and
    // -2.9 gives -2.
    return std::isnan(inValue) ? 0 : static_cast<int32_t>(std::clamp(inValue, -2147483648.0, 2147483647.0));
}

float ToFloat(double inValue)
{
    // Infinities become the largest finite float of their sign, so 1.0 / 0.0 arrives in the zoom
    // code as a huge factor that the maximum zoom then limits.
    const double largest = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(inValue, -largest, largest));
}

int32_t ScrollX(int32_t inX, int32_t inDx, int32_t inVisibleWidth, int32_t inRulerWidth)
{
    // The sum is taken in 64 bits so that a large offset cannot overflow. With 400 visible of 800,
    // a scroll of -100 from -350 gives -450, which the next line raises to -400.
    const int64_t moved = std::min<int64_t>(0, static_cast<int64_t>(inX) + inDx);
    return static_cast<int32_t>(std::max<int64_t>(static_cast<int64_t>(inVisibleWidth) - inRulerWidth, moved));
}

// The search stops at the first step that fits, so the list has to ascend for that to be the
// finest one. With a label width of 60 and 10 pixels per unit, step 1 fails (60 is not below 20)
// and step 5 passes (60 is below 100), giving minor 5 and label 10.
Steps ChooseSteps(const std::vector<float>& inSteps, float inLabelWidth, float inPixelsPerUnit)
{
    Steps steps;
    for (size_t i = 0; i < inSteps.size(); ++i)
        if (inLabelWidth < 2.0f * inSteps[i] * inPixelsPerUnit)
        {
            steps.mMinor = inSteps[i];
            steps.mLabel = i + 1 < inSteps.size() ? inSteps[i + 1] : inSteps[i];
            break;
        }
    // Set when labels on neighbouring minor ticks would overlap, so that only multiples of mLabel
    // get one. In the example above 60 exceeds 50 and labels are thinned; at 20 pixels per unit
    // the distance is 100 and each tick has its label.
    steps.mThinned = inLabelWidth > steps.mMinor * inPixelsPerUnit;
    return steps;
}

std::optional<std::vector<float>> ParseZoomLevels(std::string_view inText)
{
    // Compiled once, on the first call. At least one number is required, so an empty text is
    // refused and a returned list is never empty; zero is accepted as a step.
    static const std::regex kPattern("([0-9]+(\\.[0-9]+)?,\\s*)*([0-9]+(\\.[0-9]+)?)");
    const std::string text(inText);
    if (!std::regex_match(text, kPattern))
        return std::nullopt;
    std::vector<float> steps;
    size_t from = 0;
    while (from < text.size())
    {
        // Without a further comma the end of the text is used, and the step past it ends the loop.
        // strtof stops at the comma and skips leading blanks, so "0.5, 1,10" gives 0.5, 1 and 10.
        const size_t comma = std::min(text.find(',', from), text.size());
        const float value = std::strtof(text.c_str() + from, nullptr);
        // Out-of-range digits give an infinite step; a step must be a finite distance.
        if (!std::isfinite(value))
            return std::nullopt;
        steps.push_back(value);
        from = comma + 1;
    }
    return steps;
}

const std::vector<float>& DefaultSteps()
{
    // Kept in ascending order for ChooseSteps.
    static const std::vector<float> sSteps{0.125f, 0.25f, 0.5f, 1.0f, 5.0f, 10.0f, 20.0f, 100.0f, 500.0f, 1000.0f};
    return sSteps;
}

Range TickRange(float inClipLeft, float inClipWidth, float inLabelWidth, float inPixelsPerUnit, float inLabelStep,
                float inMaxTime)
{
    // The clip is widened by a label width on both sides, because a label is centred on its tick
    // and can reach into the clip from a tick outside it.
    const float left = inClipLeft - inLabelWidth;
    const float right = left + std::max(0.0f, inClipWidth + 2.0f * inLabelWidth);
    const float leftTime = left / inPixelsPerUnit;
    const float rightTime = right / inPixelsPerUnit;
    Range range;
    // Starting on a multiple of the label step keeps the labels at the same times whatever part is
    // repainted. For times 6 to 34 and a label step of 10 the range is 0 to 40, cut at the maximum
    // time.
    range.mStart = std::max(0.0f, leftTime - std::fmod(leftTime, inLabelStep));
    range.mEnd = rightTime + inLabelStep - std::fmod(rightTime, inLabelStep);
    if (range.mEnd >= inMaxTime)
        range.mEnd = inMaxTime;
    return range;
}
} // namespace TimeRulerRules

TimeRuler::TimeRuler(const std::string& inName, float inMaxTime, int32_t inRulerHeight, float inDefaultZoom)
    : SmartComponent(inName), mMaxTime(inMaxTime), mRulerHeight(inRulerHeight),
      mDefaultZoom(std::isfinite(inDefaultZoom) ? std::max(inDefaultZoom, 1.0f) : 1.0f),
      mTickSteps(TimeRulerRules::DefaultSteps())
{
    setMouseCursor(juce::MouseCursor::DraggingHandCursor);
    RegisterSignal("AutoZoomReset", &mAutoZoomResetSignal);
    RegisterSignal("ZoomChanged", &mZoomChangedSignal);
    // The argument is the fraction of the scale to show, with 5% added as margin: 0.25 gives a
    // zoom of about 3.81. Zero, like a negative fraction, selects the default zoom in ResetZoom.
    RegisterSlot<void(double)>("AutoZoom", [this](double inFraction) {
        ResetZoom(inFraction == 0.0 ? 0.0f : TimeRulerRules::ToFloat(1.0 / (inFraction * 1.05)));
    });
    RegisterSlot<void()>("ResetZoom", [this] { ResetZoom(0.0f); });
    // Takes the same pair that ZoomChanged sends. For a visible width of 400, (0.25, 0.5) gives
    // zoom 4, width 1600 and left edge -800. No signal is emitted here, so two rulers linked
    // through this signal and slot do not answer each other.
    RegisterSlot<void(double, double)>("NewZoom", [this](double inVisible, double inStart) {
        mZoom = 1.0f;
        ApplyZoomFactor(TimeRulerRules::ToFloat(1.0 / inVisible));
        // ScrollBy is relative, so moving to 0 first makes the start fraction absolute. With the
        // anchor fraction at 0, the anchor position stands for the ruler's left edge.
        setTopLeftPosition(0, getY());
        mAnchorFraction = 0.0f;
        mAnchorPosition = 0;
        const double shift = static_cast<double>(getWidth()) * inStart;
        ScrollBy(std::isfinite(shift) ? -static_cast<int32_t>(std::clamp(shift, -1.0e9, 1.0e9)) : 0);
        repaint();
    });
    RegisterSlot<void(double)>("SetMaxValue",
                               [this](double inValue) { SetMaxValue(TimeRulerRules::ToFloat(inValue)); });
    RegisterSlot<void(int)>("SetMaxValueInt", [this](int inValue) { SetMaxValue(static_cast<float>(inValue)); });
}

TimeRuler::~TimeRuler() = default;

namespace
{
const rapidxml::xml_attribute<char>* TimeRulerAttribute(std::string_view inName, const rapidxml::xml_node<char>* inNode,
                                                        const rapidxml::xml_node<char>* inStyle)
{
    return XMLUtils::FindAttribute(inName, inNode, inStyle);
}

double TimeRulerExpression(const rapidxml::xml_attribute<char>& inAttribute, const ExpressionVariables& inConstants)
{
    // The length comes from value_size, so the value need not be null-terminated.
    return ArithmeticExpression::Evaluate(std::string(inAttribute.value(), inAttribute.value_size()), inConstants);
}

} // namespace

void TimeRuler::ReadCommonAttributes(TimeRuler& ioRuler, const Node* inNode, const Node* inStyleNode)
{
    // Without zoom_reset both reset flags keep their values, and auto_zoom_reset is not looked at.
    if (TimeRulerAttribute("zoom_reset", inNode, inStyleNode) != nullptr)
        ioRuler.SetZoomReset(XMLUtils::GetBoolAttribute("zoom_reset", inNode, inStyleNode, false),
                             XMLUtils::GetBoolAttribute("auto_zoom_reset", inNode, inStyleNode, false));
    ioRuler.SetTrackpad(XMLUtils::GetBoolAttribute("trackpad-scroll", inNode, inStyleNode, false),
                        XMLUtils::GetBoolAttribute("trackpad-zoom", inNode, inStyleNode, false));
}

std::unique_ptr<DeclarativeUI::SmartComponent> TimeRuler::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    DeclarativeUI::SShared& shared = ioRequest.mBuilder.GetShared();
    const auto* node = &ioRequest.mNode;
    const auto* style = shared.GetStyleNode(node);
    const ExpressionVariables constants(shared.mDoubleConstants);
    const auto* maxTime = TimeRulerAttribute("max_time", node, style);
    if (maxTime == nullptr)
        THROW_EXCEPTION("Time Ruler - undefined max time value");
    const auto* height = TimeRulerAttribute("ruler_height", node, style);
    if (height == nullptr)
        THROW_EXCEPTION("Time Ruler - undefined ruler height");
    // Read as a plain number, unlike the other numeric attributes, which are expressions that can
    // use the constants. std::stof throws a standard exception when no number can be read.
    const float time = std::stof(std::string(maxTime->value(), maxTime->value_size()));
    const int32_t band = TimeRulerRules::TruncateToInt(TimeRulerExpression(*height, constants));
    const auto* zoom = TimeRulerAttribute("default_zoom", node, style);
    const float defaultZoom = zoom != nullptr ? TimeRulerRules::ToFloat(TimeRulerExpression(*zoom, constants)) : 1.0f;
    const auto* factor = TimeRulerAttribute("max-zoom-factor", node, style);
    const auto* interval = TimeRulerAttribute("min-time-interval", node, style);
    if (factor != nullptr && interval != nullptr)
        THROW_EXCEPTION("TimeRuler '" << ioRequest.mTitle << "': "
                                      << "max-zoom-factor"
                                      << " and "
                                      << "min-time-interval"
                                      << " are mutually exclusive.");
    auto ruler = std::make_unique<TimeRuler>(ioRequest.mTitle, time, band, defaultZoom);
    ReadCommonAttributes(*ruler, node, style);
    if (factor != nullptr)
    {
        ruler->SetMaxZoom(TimeRulerRules::TruncateToInt(TimeRulerExpression(*factor, constants)));
        // A fixed maximum zoom must survive later changes of the maximum time; a non-positive
        // interval keeps SetMaxValue from recomputing it.
        ruler->mMinTimeInterval = -1.0f;
    }
    if (interval != nullptr)
        ruler->SetMinTimeInterval(TimeRulerRules::ToFloat(TimeRulerExpression(*interval, constants)));
    ruler->SetDisplayMouse(XMLUtils::GetBoolAttribute("display-mouse", node, style, true));
    // A list that ParseZoomLevels refuses is ignored, and the default steps stay in use.
    if (const auto* levels = TimeRulerAttribute("specific-zoom-levels", node, style))
        if (auto steps = TimeRulerRules::ParseZoomLevels(std::string_view(levels->value(), levels->value_size())))
            ruler->SetTickSteps(std::move(*steps));
    return ruler;
}

void TimeRuler::SetMinTimeInterval(float inInterval)
{
    // The limit is the zoom at which the window shows just this interval: a maximum time of 100
    // and an interval of 0.5 allow zoom 200. An interval of zero or less leaves the maximum zoom
    // as it was.
    mMinTimeInterval = inInterval;
    if (inInterval > 0.0f)
        mMaxZoom = std::max(1, TimeRulerRules::TruncateToInt(static_cast<double>(mMaxTime / inInterval)));
}

void TimeRuler::InitFromXML(const Node* inNode, const Node* inStyleNode, DeclarativeUI::SShared& ioShared)
{
    SmartComponent::InitFromXML(inNode, inStyleNode, ioShared);
    // Read after the base class has initialised; it is the fallback for both marker colours.
    const juce::Colour foreground = GetCurrentDrawable().GetForeground().GetColour();
    mLabelColour = GetColourAttribute("marker-text-color", inNode, inStyleNode, foreground, ioShared);
    mTickColour = GetColourAttribute("marker-line-color", inNode, inStyleNode, foreground, ioShared);
}

int32_t TimeRuler::BandHeight() const
{
    // The band keeps its share of the height: with a ratio of 0.25 it is 30 at height 120 and 50
    // at height 200.
    return TimeRulerRules::TruncateToInt(static_cast<double>(getHeight()) * static_cast<double>(mRulerHeightRatio));
}

// Multiplies the current zoom, so callers that want an absolute zoom set mZoom to 1 first. The
// change is not announced here; callers use NotifyZoomChanged for that.
void TimeRuler::ApplyZoomFactor(float inFactor)
{
    const TimeRulerRules::Zoomed zoomed =
        TimeRulerRules::ApplyZoom(mZoom, inFactor, mMaxZoom, mVisibleWidth, mAnchorFraction, mAnchorPosition);
    mZoom = zoomed.mZoom;
    // Marks the size changes below as the ruler's own. Without it LayoutChildren would take the
    // zoomed width for a new visible width and zoom it again.
    mInZoomUpdate = true;
    SetWidth(zoomed.mWidth);
    setBounds(zoomed.mX, getY(), zoomed.mWidth, getHeight());
    mInZoomUpdate = false;
}

void TimeRuler::ScrollBy(int32_t inDx)
{
    setTopLeftPosition(TimeRulerRules::ScrollX(getX(), inDx, mVisibleWidth, getWidth()), getY());
    // The anchor moves by the full distance even when the edge was stopped by its limit, so in a
    // drag it goes with the pointer rather than with the ruler.
    mAnchorPosition += inDx;
}

void TimeRuler::NotifyZoomChanged()
{
    // A connected slot may change the zoom and come back here; the flag stops that recursion.
    if (mEmittingZoom)
        return;
    mEmittingZoom = true;
    const double width = getWidth();
    // At zoom 4, width 1600 and left edge -800 this sends 0.25 and 0.5. A ruler without width
    // reports a start of 0.
    mZoomChangedSignal(1.0 / static_cast<double>(mZoom), width > 0.0 ? -static_cast<double>(getX()) / width : 0.0);
    mEmittingZoom = false;
}

// A value of zero or less, or a NaN, selects the default zoom. The view returns to the start of
// the scale, and the anchor is reset to match.
void TimeRuler::ResetZoom(float inZoom)
{
    mZoom = 1.0f;
    ApplyZoomFactor(inZoom > 0.0f ? inZoom : mDefaultZoom);
    setTopLeftPosition(0, getY());
    mAnchorFraction = 0.0f;
    mAnchorPosition = 0;
    NotifyZoomChanged();
}

void TimeRuler::SetMaxValue(float inValue)
{
    mMaxTime = inValue;
    if (mMinTimeInterval > 0.0f)
    {
        mMaxZoom = std::max(1, TimeRulerRules::TruncateToInt(static_cast<double>(inValue / mMinTimeInterval)));
        // A factor of 1 leaves the zoom itself alone but passes it through the new limit, which
        // also updates the width and the left edge.
        if (mZoom > static_cast<float>(mMaxZoom))
            ApplyZoomFactor(1.0f);
    }
    repaint();
}

// Tells an outside resize from the ruler's own zooming. After an outside resize the new width
// counts as the visible width, and the former zoom is applied to it again.
void TimeRuler::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    const int32_t w = getWidth();
    const int32_t h = getHeight();
    if (h == mLastHeight && mInZoomUpdate)
    {
        mLastWidth = w;
        return;
    }
    if (h == mLastHeight && w == mLastWidth)
        return;
    // Uses the old visible width, so it has to run before that is replaced: going from 400 to 800
    // moves an anchor at 100 to 200. The product is formed in 64 bits to avoid overflow.
    mAnchorPosition = mVisibleWidth <= 0 ? 0 : static_cast<int32_t>(static_cast<int64_t>(w) * mAnchorPosition / mVisibleWidth);
    mVisibleWidth = mLastWidth = w;
    // Stored before the zoom is applied, because a nested call is recognised by its unchanged
    // height.
    mLastHeight = h;
    const float previous = mZoom;
    mZoom = 1.0f;
    ApplyZoomFactor(previous);
}

void TimeRuler::Press(juce::Point<int> inLocal, int32_t inReferenceX, int32_t inReferenceY)
{
    if (inLocal.y >= BandHeight())
        return;
    mPressed = true;
    // The fraction names the point on the scale and the position names its place in the parent;
    // ApplyZoom brings the two together again after each zoom step.
    mAnchorFraction = getWidth() > 0 ? static_cast<float>(inLocal.x) / static_cast<float>(getWidth()) : 0.0f;
    mAnchorPosition = inLocal.x + getX();
    mLastMouseX = inReferenceX;
    mLastMouseY = inReferenceY;
}

// The larger movement decides between scrolling and zooming, and a tie counts as vertical. A
// vertical drag must first cover half the band height, 20 pixels for a band of 40. The step that
// reaches it only engages the drag, so the zoom does not jump; later steps change it by 1% per
// pixel.
void TimeRuler::DragTo(int32_t inReferenceX, int32_t inReferenceY)
{
    if (!mPressed)
        return;
    const int32_t dx = inReferenceX - mLastMouseX;
    const int32_t dy = inReferenceY - mLastMouseY;
    mLastMouseX = inReferenceX;
    if (std::abs(dx) > std::abs(dy))
        ScrollBy(dx);
    else if (!mDragEngaged && std::abs(dy) < BandHeight() / 2)
    {
        // mLastMouseY is left alone here, so slow vertical movements add up until the threshold is
        // reached.
        NotifyZoomChanged();
        return;
    }
    else if (mDragEngaged)
        ApplyZoomFactor(1.0f + 0.01f * static_cast<float>(dy));
    mLastMouseY = inReferenceY;
    mDragEngaged = true;
    NotifyZoomChanged();
}

void TimeRuler::Release()
{
    mPressed = false;
    mDragEngaged = false;
}

void TimeRuler::DoubleClick()
{
    if (!mZoomReset)
        return;
    if (mAutoZoomReset)
        mAutoZoomResetSignal();
    else
        ResetZoom(0.0f);
    NotifyZoomChanged();
}

std::optional<juce::Point<int>> TimeRuler::Reference(const juce::MouseEvent& inEvent) const
{
    const juce::Point<int> local = inEvent.getPosition();
    const juce::Point<int> screen = localPointToGlobal(local);
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForPoint(screen);
    if (display == nullptr)
        return std::nullopt;
    // The ruler moves sideways under the pointer while it scrolls, so a local x would shift with
    // it; the screen x does not. Zooming and scrolling keep the ruler's y, so the local y can
    // serve.
    if (mDisplayMouse)
        return juce::Point<int>(screen.x, local.y);
    const juce::Rectangle<int> area = display->totalArea;
    return juce::Point<int>(std::clamp(screen.x - area.getX(), 0, area.getWidth()), screen.y);
}

void TimeRuler::mouseDown(const juce::MouseEvent& inEvent)
{
    const juce::Point<int> local = inEvent.getPosition();
    if (local.y >= BandHeight())
        return;
    const auto reference = Reference(inEvent);
    if (!reference)
        return;
    Press(local, reference->x, reference->y);
    if (!mDisplayMouse)
        inEvent.source.enableUnboundedMouseMovement(true);
}

void TimeRuler::mouseDrag(const juce::MouseEvent& inEvent)
{
    if (!mPressed)
        return;
    // An event without a reference is skipped and the last position stays, so the next usable step
    // covers the whole distance.
    if (const auto reference = Reference(inEvent))
        DragTo(reference->x, reference->y);
}

void TimeRuler::mouseUp(const juce::MouseEvent& inEvent)
{
    Release();
    if (!mDisplayMouse)
        RestoreMousePositionAfterDrag(inEvent);
}

void TimeRuler::mouseDoubleClick(const juce::MouseEvent&)
{
    DoubleClick();
}

void TimeRuler::mouseWheelMove(const juce::MouseEvent& inEvent, const juce::MouseWheelDetails& inWheel)
{
    if (mTrackpadScroll)
    {
        const float dx = inWheel.deltaX * 300.0f;
        // Limited before the cast, which is undefined for values outside the int range; a deltaX
        // of 0.5 scrolls by 150 pixels.
        ScrollBy(std::isfinite(dx) ? static_cast<int32_t>(std::clamp(dx, -1.0e6f, 1.0e6f)) : 0);
        NotifyZoomChanged();
    }
    juce::Component::mouseWheelMove(inEvent, inWheel);
}

void TimeRuler::mouseMagnify(const juce::MouseEvent& inEvent, float inScale)
{
    if (mTrackpadZoom)
    {
        const int32_t x = inEvent.getPosition().x;
        mAnchorFraction = getWidth() > 0 ? static_cast<float>(x) / static_cast<float>(getWidth()) : 0.0f;
        // Anchors the zoom at the pointer, as Press does, but for any height and without starting
        // a drag.
        mAnchorPosition = getX() + x;
        ApplyZoomFactor(inScale);
        NotifyZoomChanged();
    }
    if (juce::Component* parent = getParentComponent())
        parent->mouseMagnify(inEvent.getEventRelativeTo(parent), inScale);
}

void TimeRuler::UpdateAfterChildrenLoading()
{
    // The width laid out before any zoom is the visible width. It has to be stored before
    // ResetZoom, which widens the ruler from it.
    mVisibleWidth = mLastWidth = getWidth();
    mLastHeight = getHeight();
    if (getHeight() > 0)
        mRulerHeightRatio = static_cast<float>(mRulerHeight) / static_cast<float>(getHeight());
    ResetZoom(0.0f);
}

void TimeRuler::InitAfterAllGUILoaded(DeclarativeUI::SShared&)
{
    // ResetZoom has already sent the zoom during loading; sending it again reaches slots connected
    // since then.
    NotifyZoomChanged();
}

int32_t TimeRuler::LabelWidth(const juce::Font& inFont, float inMaxTime)
{
    // The largest float takes 39 digits, a point and six decimals, which fits the buffer.
    char widest[64];
    std::snprintf(widest, sizeof(widest), "%f", static_cast<double>(inMaxTime + 0.25f));
    return static_cast<int32_t>(std::ceil(inFont.getStringWidthFloat(widest)));
}

void TimeRuler::Draw(juce::Graphics& ioGraphics)
{
    DrawTimeScale(ioGraphics);
}

void TimeRuler::DrawTimeScale(juce::Graphics& ioGraphics)
{
    const int32_t w = getWidth();
    const int32_t band = BandHeight();
    ADrawable& drawable = GetCurrentDrawable();
    // The band is filled before the scale is checked, so a ruler without a usable time still shows
    // its background.
    ioGraphics.setColour(std::as_const(drawable).GetBackground().GetColour());
    ioGraphics.fillRect(0, 0, w, band);
    // A scale without a finite positive length has no ticks.
    if (!(mMaxTime > 0.0f) || !std::isfinite(mMaxTime) || w <= 0)
        return;
    const juce::Font font = drawable.GetTextDrawable().GetFont();
    ioGraphics.setFont(font);
    const float p = static_cast<float>(w) / mMaxTime;
    const int32_t tickLength = band / 4;
    const int32_t textHeight = static_cast<int32_t>(1.5f * font.getHeight());
    const int32_t labelWidth = LabelWidth(font, mMaxTime);
    const TimeRulerRules::Steps steps = TimeRulerRules::ChooseSteps(mTickSteps, static_cast<float>(labelWidth), p);
    // A custom list may hold a zero step, with which the loop below would not advance.
    if (!(steps.mMinor > 0.0f) || !(steps.mLabel > 0.0f))
        return;
    const juce::Rectangle<int> clip = ioGraphics.getClipBounds();
    const TimeRulerRules::Range range = TimeRulerRules::TickRange(
        static_cast<float>(clip.getX()), static_cast<float>(clip.getWidth()), static_cast<float>(labelWidth), p,
        steps.mLabel, mMaxTime);
    if (range.mStart > range.mEnd)
        return;
    const auto minorLength = static_cast<int32_t>(0.6f * static_cast<float>(tickLength));
    // A clip of absurd extent would never end.
    int32_t guard = 0;
    for (float t = range.mStart; t <= range.mEnd && guard < 100000; t += steps.mMinor, ++guard)
    {
        const auto x = static_cast<int32_t>(t * p);
        int32_t length = tickLength;
        // With minor 5 and label 10, the tick at 5 is short and bare while the one at 10 is long
        // and labelled. For a band of 40 the lengths are 6 and 10 pixels.
        if (steps.mThinned && std::fmod(t, steps.mLabel) != 0.0f)
            length = minorLength;
        else
        {
            ioGraphics.setColour(mLabelColour);
            // Centred on the tick and placed below it, with the height limited to what the band
            // has left.
            ioGraphics.drawFittedText(RulerLabel(t), x - labelWidth / 2, tickLength, labelWidth,
                                      std::min(textHeight, band - tickLength), juce::Justification::centred, 1, 0.0f);
        }
        if (length > 0)
        {
            ioGraphics.setColour(mTickColour);
            ioGraphics.fillRect(x, 0, 1, length);
        }
    }
}

bool RegisterTimeRulerCreator()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"timeruler", {}, 0, &TimeRuler::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::Widgets
