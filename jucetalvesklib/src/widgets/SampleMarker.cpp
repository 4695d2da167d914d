/*
 * Shows the start and end of a sample and of its loop as draggable markers over a zoomable view,
 * and keeps their order and minimum distance. MarkerRules holds the pure arithmetic on positions
 * from 0 to 1, while the component stores the values, converts them to pixels and writes them to
 * parameter controllers. Mouse movement picks the hovered marker and DragTo then moves it through
 * Drag; values arriving from the model go through Constrain in ApplyParamValue instead. Both paths
 * store the result, rebuild the cached handle triangles and write to the controllers. Those
 * triangles serve hit testing and drawing alike, so they must be rebuilt after a change of value,
 * zoom or size.
 */
#include "jucetalvesklib/src/widgets/SampleMarker.h"

#include <juce_opengl/juce_opengl.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"
#include "constants/SampleViewVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/Attributes/AttributeRows.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/graphics/AColour.h"
#include "jucetalvesklib/src/graphics/Drawables/RenderContext.h"
#include "jucetalvesklib/src/widgets/opengl/GLRoutines.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace MarkerRules
{
namespace
{
// Moves a loop marker to a new place, when its parameter exists and the place differs.
struct MarkerPush
{
    DragResult& mResult;
    const std::array<bool, 4>& mHasParam;
    void operator()(int32_t inIndex, float inTo) const
    {
        const auto i = static_cast<size_t>(inIndex);
        // A marker without a parameter stays where it is, and an equal value is not flagged, so
        // callers do not write a parameter that has not moved.
        if (!mHasParam[i] || inTo == mResult.mValues[i])
            return;
        mResult.mValues[i] = inTo;
        mResult.mChanged[i] = true;
    }
};
} // namespace

// Works out a mouse drag on a copy of the values and flags which ones the caller has to store. The
// pushes write into that same copy, so the order of the steps matters: later lines read markers
// that have already moved.
DragResult Drag(const Values& inValues, int32_t inMarker, float inValue, float inMin, bool inPreserveLoopSize,
                float inSavedLoopSize, const std::array<bool, 4>& inHasParam)
{
    DragResult result{inValues, {}};
    Values& v = result.mValues;
    const MarkerPush push{result, inHasParam};
    float p = inValue;
    switch (inMarker)
    {
    case kSampleStart:
        // The lower limit wins when the end leaves no room: a position never leaves 0..1.
        p = std::max(0.0f, std::min(inValue, std::min(v[kSampleEnd] - inMin, 1.0f)));
        // The loop is pushed ahead of the sample start and keeps its minimum width. With values
        // 0.1, 0.8, 0.2, 0.45, a minimum of 0.1 and a drag to 0.4, the loop start becomes 0.4 and
        // the loop end 0.5.
        push(kLoopStart, std::max(p, v[kLoopStart]));
        push(kLoopEnd, std::max(p + inMin, v[kLoopEnd]));
        if (inPreserveLoopSize && inHasParam[kLoopEnd])
        {
            // Uses the loop start already pushed above. Continuing that example with a saved size
            // of 0.25, the loop end becomes 0.65; the sample end caps it at 0.8.
            v[kLoopEnd] = std::min(v[kLoopStart] + inSavedLoopSize, v[kSampleEnd]);
            result.mChanged[kLoopEnd] = true;
        }
        break;
    case kSampleEnd:
        p = std::min(1.0f, std::max(inValue, std::max(v[kSampleStart] + inMin, 0.0f)));
        // Pushes the loop leftwards. With the sample end dragged to 0.35 and a minimum of 0.1, a
        // loop of 0.3 to 0.8 becomes 0.25 to 0.35.
        push(kLoopStart, std::min(p - inMin, v[kLoopStart]));
        push(kLoopEnd, std::min(p, v[kLoopEnd]));
        break;
    case kLoopStart:
    {
        const float q = std::max(inValue, v[kSampleStart]);
        if (inPreserveLoopSize && inHasParam[kLoopEnd])
        {
            // The loop end travels along before the limit below is taken from it; otherwise the
            // old loop end would stop the move. With a saved size of 0.3 and a sample end of 0.8,
            // dragging to 0.75 puts the loop end at 0.8, and a minimum of 0.1 then holds the loop
            // start at 0.7.
            v[kLoopEnd] = std::min(q + inSavedLoopSize, v[kSampleEnd]);
            result.mChanged[kLoopEnd] = true;
        }
        p = std::min(std::max(v[kLoopEnd] - inMin, 0.0f), q);
        break;
    }
    case kLoopEnd:
        // The minimum width wins over the sample end here. With the loop start at 0.3 and a
        // minimum of 0.1, a drag to 0.35 stops at 0.4. The loop start does not follow, even when
        // the loop size is preserved.
        p = std::max(std::min(v[kLoopStart] + inMin, 1.0f), std::min(inValue, v[kSampleEnd]));
        break;
    default:
        return result;
    }
    v[static_cast<size_t>(inMarker)] = p;
    result.mChanged[static_cast<size_t>(inMarker)] = true;
    return result;
}

// Corrects a value that comes from a parameter. Unlike Drag, it never preserves the loop size, and
// its pushes keep the loop markers in order without forcing the minimum width between them.
DragResult Constrain(const Values& inValues, int32_t inMarker, float inValue, float inMin,
                     const std::array<bool, 4>& inHasParam)
{
    DragResult result{inValues, {}};
    Values& v = result.mValues;
    const MarkerPush push{result, inHasParam};
    float p = inValue;
    switch (inMarker)
    {
    case kSampleStart:
        // The inner max keeps the upper limit from dropping below 0, as std::clamp requires its
        // limits in order. The sample end case caps its lower limit at 1 for the same reason.
        p = std::clamp(inValue, 0.0f, std::max(v[kSampleEnd] - inMin, 0.0f));
        push(kLoopStart, std::max(p, v[kLoopStart]));
        push(kLoopEnd, std::max(p, v[kLoopEnd]));
        break;
    case kSampleEnd:
        p = std::clamp(inValue, std::min(v[kSampleStart] + inMin, 1.0f), 1.0f);
        push(kLoopEnd, std::min(p, v[kLoopEnd]));
        push(kLoopStart, std::min(p, v[kLoopStart]));
        break;
    case kLoopStart:
        // The sample start has the last word here, whereas in Drag the distance to the loop end
        // has it. With sample start 0.3, loop end 0.35, a minimum of 0.1 and a value of 0.32, this
        // gives 0.3 and Drag gives 0.25.
        p = std::max(std::min(inValue, v[kLoopEnd] - inMin), v[kSampleStart]);
        break;
    case kLoopEnd:
        p = std::min(std::max(inValue, v[kLoopStart] + inMin), v[kSampleEnd]);
        break;
    default:
        return result;
    }
    v[static_cast<size_t>(inMarker)] = p;
    // For the marker itself the flag means "corrected", not "moved"; for the pushed loop markers
    // it still means moved.
    result.mChanged[static_cast<size_t>(inMarker)] = p != inValue;
    return result;
}

namespace
{
// A width that is not a finite fraction of the sample keeps no distance.
float MarkerWidthOrZero(double inWidth)
{
    return std::isfinite(inWidth) ? static_cast<float>(std::clamp(inWidth, 0.0, 1.0)) : 0.0f;
}
} // namespace

float MinWidthFromFrames(int32_t inMinFrames, double inFrames)
{
    // Written as a negated comparison so that NaN is turned away together with zero and negative
    // lengths. For a usable length, 480 frames out of 48000 give 0.01.
    if (!(inFrames >= 1.0))
        return 0.0f;
    return MarkerWidthOrZero(static_cast<double>(inMinFrames) / inFrames);
}

float MinWidthFromMs(float inMs, double inFrames, double inSampleRate)
{
    if (!(inFrames >= 1.0))
        return 0.0f;
    // Milliseconds become frames first, then a fraction of the sample: 1 ms at a rate of 48000 is
    // 48 frames, which in 96000 frames is 0.0005.
    return MarkerWidthOrZero(static_cast<double>(inMs) * 0.001 * inSampleRate / inFrames);
}

// Builds a handle in pixels with y growing downwards: sample handles at the top edge, loop handles
// at the bottom, start handles extending right and end handles left.
Triangle Handle(int32_t inMarker, float inX, float inHeight, float inRatio, bool inFullLoopShape)
{
    const float s = inRatio * inHeight;
    // This is the height of the loop handle's outer corner. At height 100 and ratio 0.15 the
    // handle spans 85 to 100; the full shape puts the corner at 92.5, halfway, and the other shape
    // puts it at 100, giving a right angle at the bottom.
    const float c = inFullLoopShape ? (1.0f - inRatio / 2.0f) * inHeight : inHeight;
    switch (inMarker)
    {
    case kSampleStart:
        return {{{inX, s}, {inX + s, s / 2.0f}, {inX, 0.0f}}};
    case kSampleEnd:
        return {{{inX, s}, {inX - s, s / 2.0f}, {inX, 0.0f}}};
    case kLoopStart:
        return {{{inX, inHeight - s}, {inX, inHeight}, {inX + s, c}}};
    default:
        return {{{inX, inHeight - s}, {inX, inHeight}, {inX - s, c}}};
    }
}

bool Contains(const Triangle& inTriangle, juce::Point<float> inPoint)
{
    // Twice the signed area of the triangle formed by the point and one edge; the sign tells on
    // which side of the edge the point lies.
    const auto side = [&](juce::Point<float> inA, juce::Point<float> inB) {
        return (inPoint.x - inB.x) * (inA.y - inB.y) - (inA.x - inB.x) * (inPoint.y - inB.y);
    };
    const float d1 = side(inTriangle[0], inTriangle[1]);
    const float d2 = side(inTriangle[1], inTriangle[2]);
    const float d3 = side(inTriangle[2], inTriangle[0]);
    const bool negative = d1 < 0.0f || d2 < 0.0f || d3 < 0.0f;
    const bool positive = d1 > 0.0f || d2 > 0.0f || d3 > 0.0f;
    // Signs that do not conflict mean the point is inside or on an edge. Neither winding is
    // assumed, which matters because start and end handles are mirror images.
    return !(negative && positive);
}

// Handles are tried before the marker lines, and lower indices come first, so a sample handle wins
// over a loop handle that overlaps it.
int32_t MarkerAt(const HitInput& inInput, juce::Point<float> inPoint)
{
    int32_t found = kNoMarker;
    for (int32_t i = 0; i < 4 && found == kNoMarker; ++i)
    {
        if (i >= kLoopStart && inInput.mLoopHidden)
            break;
        if (Contains(inInput.mHandles[static_cast<size_t>(i)], inPoint))
            found = i;
    }
    if (found == kNoMarker)
    {
        // Away from the handles, the upper half picks the sample lines and the lower half the loop
        // lines. At height 100 and ratio 0.15 a line is caught less than 15 pixels away; the first
        // match wins, not the nearest.
        const bool lower = inPoint.y > inInput.mHeight / 2.0f;
        const int32_t first = lower ? kLoopStart : kSampleStart;
        if (!(lower && inInput.mLoopHidden))
            for (int32_t i = first; i < first + 2 && found == kNoMarker; ++i)
                if (std::abs(inInput.mX[static_cast<size_t>(i)] - inPoint.x) < inInput.mHeight * inInput.mRatio)
                    found = i;
    }
    const auto& x = inInput.mX;
    // When start and end nearly coincide at the left limit, the start has no room to move left and
    // would cover the end. Handing over the end marker lets the user open the span again; the loop
    // pair is treated likewise at the sample start.
    if (found == kSampleStart && x[kSampleEnd] <= x[kSampleStart] + 1.5f && x[kSampleStart] == 0.0f)
        found = kSampleEnd;
    else if (found == kLoopStart && x[kLoopStart] <= x[kSampleStart] + 1.5f && x[kLoopStart] + 1.5f >= x[kLoopEnd])
        found = kLoopEnd;
    return found;
}
} // namespace MarkerRules

namespace
{
// Transparent white marks a colour that nobody set. The whole ARGB value is compared, so opaque
// white and transparent black both count as set.
constexpr juce::uint32 kMarkerUnsetColour = 0x00ffffffu;
// The position of a title is its role number in mParamRoles. The first four roles share their
// numbers with the markers, so reordering this table would attach parameters to the wrong markers.
constexpr std::array<const char*, SampleMarker::kRoleCount> kMarkerRoleTitles = {
    "Sample Start", "Sample End", "Loop Start", "Loop End", "Loop Active", "Tune Position", "Feedback"};

bool MarkerColourSet(juce::Colour inColour)
{
    return inColour.getARGB() != kMarkerUnsetColour;
}

void FillMarkerSpan(float inLeft, float inRight, float inHeight, juce::Colour inColour)
{
    // Empty and reversed spans are skipped. That happens in normal use: when zoomed in past the
    // sample start, its x is negative and there is nothing to fill on the left.
    if (inRight > inLeft)
        FillRectangleGL({inLeft, 0.0f, inRight - inLeft, inHeight}, inColour);
}
} // namespace

// The overlay's attributes in the order the element is read; the colours are in the run-time
// table, where a write goes through the colour's setter.
struct SampleMarkerRowList
{
    static const DeclarativeUI::AttributeRows<SampleMarker>& Get()
    {
        using M = SampleMarker;
        using namespace SampleViewVocabulary;
        using DeclarativeUI::BuildRow;
        using DeclarativeUI::Row;
        const juce::Colour white(0xffffffffu);
        const juce::Colour unset(kMarkerUnsetColour);
        // Built at the first call and shared by all instances. The constructor, ReadAttributes and
        // GetAttributes use these same rows, so an attribute added here reaches all three.
        static const DeclarativeUI::AttributeRows<M> rows = {
            BuildRow(kMinLoopWAttributeName, &M::mMinLoopWidthFrames, 0),
            BuildRow(kMinLoopWInMsAttributeName, &M::mMinLoopWidthMs, 1.0f),
            BuildRow(kMarkerHeightRatioAttributeName, &M::mMarkerHeightRatio, 0.15f),
            Row(kSampleMarkerColorAttributeName, &M::mSampleMarkerColour, white)
                .SetBy(&M::SetSampleMarkerColour),
            Row(kLoopMarkerColorAttributeName, &M::mLoopMarkerColour, white)
                .SetBy(&M::SetLoopMarkerColour),
            Row(kMarkerHoverColorAttributeName, &M::mHoverColour, unset).SetBy(&M::SetHoverColour),
            Row(kLoopFillColorAttributeName, &M::mLoopFillColour, unset)
                .SetBy(&M::SetLoopFillColour),
        };
        return rows;
    }
};

SampleMarker::SampleMarker(const std::string& inName, DeclarativeUI::IParameterControllerGenerator* inGenerator,
                           const std::vector<int32_t>& inIds, const std::vector<std::string>& inTitles)
    : SmartComponent(inName), IViewControlled(inGenerator, inIds, this)
{
    // The reset comes first because mMarkerColours is copied from the colour members further down.
    DeclarativeUI::ResetRows(SampleMarkerRowList::Get(), *this);
    // Roles store the index of the parameter in the given list, not its id; RoleParamId
    // translates. Unknown titles are ignored, and if a title occurs twice the later one wins.
    for (size_t i = 0; i < inTitles.size(); ++i)
        for (size_t role = 0; role < kMarkerRoleTitles.size(); ++role)
            if (inTitles[i] == kMarkerRoleTitles[role])
                mParamRoles[role] = static_cast<int32_t>(i);
    mMarkerColours = {mSampleMarkerColour, mSampleMarkerColour, mLoopMarkerColour, mLoopMarkerColour};
    RegisterSignal("OptimalZoom", &mOptimalZoomSignal);
    RegisterSlot<void()>("DeactivateConstraints", [this] { mConstraintsDeactivated = true; });
    RegisterSlot<void()>("ActivateConstraints", [this] { mConstraintsDeactivated = false; });
    RegisterSlot<void(int, float)>("MarkerChanged", [this](int inParamId, float inValue) {
        ApplyParamValue(inParamId, inValue, false);
        repaint();
    });
    const std::array<const char*, 5> hovers = {"TrimStartHover", "TrimEndHover", "LoopStartHover", "LoopEndHover",
                                               "NoHover"};
    for (size_t i = 0; i < hovers.size(); ++i)
        RegisterSlot<void()>(hovers[i], [this, i] {
            // The slot's place in the list is the marker it highlights. "NoHover" is index 4,
            // which matches none of the four markers drawn.
            mHoveredMarker = static_cast<int32_t>(i);
            repaint();
            TriggerOpenGLRepaint();
        });
    RegisterSlot<void(int)>("LockUpdate", [this](int inValue) { mUpdateLocked = inValue != 0; });
    // This slot and the next one set the same minimum width, from the frame count or from
    // milliseconds, so the one that fires last decides.
    RegisterSlot<void(int)>("SampleLength", [this](int inFrames) {
        SetMinLoopWidth(MarkerRules::MinWidthFromFrames(mMinLoopWidthFrames, static_cast<double>(inFrames)));
    });
    RegisterSlot<void(double, double)>("SampleLengthAndSR", [this](double inFrames, double inRate) {
        SetMinLoopWidth(MarkerRules::MinWidthFromMs(mMinLoopWidthMs, inFrames, inRate));
    });
    RegisterSlot<void()>("SendOptimalZoom", [this] {
        // Sends size before start, the same order NewZoom takes: markers at 0.2 and 0.7 send 0.5
        // and 0.2.
        mOptimalZoomSignal(static_cast<double>(mMarkerValues[1] - mMarkerValues[0]),
                           static_cast<double>(mMarkerValues[0]));
    });
    RegisterSlot<void(double, double)>("NewZoom", [this](double inSize, double inStart) {
        // The zoom members must be set before the shapes are rebuilt, because PixelX reads both.
        mZoomSize = static_cast<float>(inSize);
        mZoomStart = static_cast<float>(inStart);
        OnZoomChanged();
        UpdateAllMarkerShapes();
    });
}

SampleMarker::~SampleMarker() = default;

std::unique_ptr<DeclarativeUI::SmartComponent> SampleMarker::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    DeclarativeUI::SShared& shared = ioRequest.mBuilder.GetShared();
    DeclarativeUI::ParametersAttributes params =
        DeclarativeUI::GetParametersAttributes(&ioRequest.mNode, ioRequest.mTitle, shared, "param");
    // The base class is given the ids and the roles are matched from the titles, so an element
    // without parameters is refused before anything is built.
    if (params.mIds.empty())
        THROW_EXCEPTION("Missing parameters for component '" << ioRequest.mTitle << "' ");
    auto marker = std::make_unique<SampleMarker>(ioRequest.mTitle, &ioRequest.mBuilder, params.mIds, params.mTitles);
    marker->ReadAttributes(&ioRequest.mNode, shared.GetStyleNode(&ioRequest.mNode), shared);
    return marker;
}

void SampleMarker::ReadAttributes(const Node* inNode, const Node* inStyleNode, DeclarativeUI::SShared& ioShared)
{
    using namespace SampleViewVocabulary;
    if (XMLUtils::FindAttribute(kMinLoopWAttributeName, inNode, inStyleNode) != nullptr &&
        XMLUtils::FindAttribute(kMinLoopWInMsAttributeName, inNode, inStyleNode) != nullptr)
        THROW_EXCEPTION("[SampleMarker] Attributes min-loop-w and min-loop-w-in-ms are exclusive for component "
                        << GetName());
    const DeclarativeUI::RowSource source(inNode, ioShared);
    DeclarativeUI::ApplyRows(SampleMarkerRowList::Get(), source, *this);
    // The per-marker colours are copies, so they are taken again once the rows have changed the
    // two colours they come from.
    mMarkerColours = {mSampleMarkerColour, mSampleMarkerColour, mLoopMarkerColour, mLoopMarkerColour};
    // The flags are whole-number expressions, any value but 0 meaning on.
    const ExpressionVariables constants(ioShared.mDoubleConstants);
    const auto flag = [&](std::string_view inName, bool inDefault) {
        return XMLUtils::GetIntAttributeWithVariables(inName, inNode, inStyleNode, inDefault ? 1 : 0, constants,
                                                      INT32_MAX) != 0;
    };
    mFillOutsideMarkers = flag(kFillOutsideMarkersAttributeName, true);
    mHideLoopWhenInactive = flag(kHideLoopMarkersWhenUnactiveAttributeName, false);
    mPreserveLoopSize = flag(kPreserveLoopSizeAttributeName, false);
    mWithBottomLine = flag(kWithBottomLineAttributeName, false);
    // Constants are resolved before the comparison. Text other than "full" selects the
    // right-angled handle, and a missing attribute leaves the current shape.
    if (const auto shape = source.Raw(kLoopMarkersShapeAttributeName))
        mFullLoopShape = ioShared.ResolveConstants(*shape) == "full";
}

float SampleMarker::PixelX(float inValue) const
{
    // Maps a sample position to a pixel in the zoom window. With zoom start 0.25, size 0.5, a draw
    // width of 400 and a margin of 10, position 0.5 lands on 210. Positions outside the window
    // give an x outside the drawing area. DragTo holds the inverse, so the two must change
    // together.
    return (inValue - mZoomStart) / mZoomSize * mDrawWidth + mMarginX;
}

std::array<bool, 4> SampleMarker::MarkerParams() const
{
    return {mParamRoles[0] >= 0, mParamRoles[1] >= 0, mParamRoles[2] >= 0, mParamRoles[3] >= 0};
}

int32_t SampleMarker::RoleParamId(int32_t inRole) const
{
    const int32_t index = mParamRoles[static_cast<size_t>(inRole)];
    return index < 0 ? -1 : GetParamIdFromIdx(index);
}

void SampleMarker::WriteRole(int32_t inRole, float inValue, bool inComplete)
{
    // A negative role index means the element has no such parameter; the marker then keeps its
    // value locally and nothing is written.
    if (mParamRoles[static_cast<size_t>(inRole)] < 0)
        return;
    if (DeclarativeUI::IParameterController* controller = FindParamController(RoleParamId(inRole)))
        controller->SetValueFromGui(inValue, inComplete);
}

void SampleMarker::SetMinLoopWidth(float inWidth)
{
    mMinLoopWidth = inWidth;
}

void SampleMarker::GetMarginX(float, float, float& outMargin)
{
    outMargin = 0.0f;
}

float SampleMarker::ClampPosition(float inValue)
{
    // NaN and both infinities become 0, since std::clamp would let NaN through into the marker
    // values.
    return std::isfinite(inValue) ? std::clamp(inValue, 0.0f, 1.0f) : 0.0f;
}

void SampleMarker::UpdateMarkerShape(int32_t inMarker)
{
    auto& shape = mMarkerShapes[static_cast<size_t>(inMarker)];
    // The old triangle is replaced, not added to. The new one is in pixels and so is valid only
    // for the present value, zoom and component size.
    shape.clear();
    shape.push_back(MarkerRules::Handle(inMarker, PixelX(mMarkerValues[static_cast<size_t>(inMarker)]),
                                        static_cast<float>(getHeight()), mMarkerHeightRatio, mFullLoopShape));
}

void SampleMarker::UpdateAllMarkerShapes()
{
    for (int32_t i = 0; i < 4; ++i)
        UpdateMarkerShape(i);
    repaint();
    TriggerOpenGLRepaint();
}

void SampleMarker::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    const auto w = static_cast<float>(getWidth());
    // Order matters here: the margin gives the draw width, and the shapes need both. A width of
    // 420 with a margin of 10 leaves 400.
    GetMarginX(w, static_cast<float>(getHeight()), mMarginX);
    mDrawWidth = w - 2.0f * mMarginX;
    UpdateAllMarkerShapes();
}

int32_t SampleMarker::GetMarkerAt(float inX, float inY) const
{
    MarkerRules::HitInput input;
    for (size_t i = 0; i < 4; ++i)
    {
        input.mX[i] = PixelX(mMarkerValues[i]);
        // Line positions are computed afresh but handles come from the cache, so a value changed
        // without UpdateMarkerShape would be caught at two different places.
        input.mHandles[i] = mMarkerShapes[i].empty() ? MarkerRules::Triangle{} : mMarkerShapes[i].front();
    }
    input.mHeight = static_cast<float>(getHeight());
    input.mRatio = mMarkerHeightRatio;
    input.mLoopHidden = LoopHidden();
    return MarkerRules::MarkerAt(input, {inX, inY});
}

bool SampleMarker::hitTest(int inX, int inY)
{
    // Returning false away from the markers lets JUCE pass the mouse on to whatever lies behind,
    // so the overlay does not block the view underneath.
    return SmartComponent::hitTest(inX, inY) &&
           GetMarkerAt(static_cast<float>(inX), static_cast<float>(inY)) != MarkerRules::kNoMarker;
}

void SampleMarker::HoverAt(juce::Point<int> inPosition)
{
    // The marker found here is the one a following drag or double-click acts on, as neither of
    // them searches again.
    mHoveredMarker = GetMarkerAt(static_cast<float>(inPosition.x), static_cast<float>(inPosition.y));
    setMouseCursor(mHoveredMarker < MarkerRules::kNoMarker ? juce::MouseCursor::LeftRightResizeCursor
                                                           : juce::MouseCursor::NormalCursor);
    repaint();
    TriggerOpenGLRepaint();
}

void SampleMarker::mouseMove(const juce::MouseEvent& inEvent)
{
    HoverAt(inEvent.getPosition());
}

void SampleMarker::mouseExit(const juce::MouseEvent&)
{
    setMouseCursor(juce::MouseCursor::NormalCursor);
    mHoveredMarker = MarkerRules::kNoMarker;
    repaint();
    TriggerOpenGLRepaint();
}

void SampleMarker::TakePushes(const MarkerRules::DragResult& inResult, int32_t inMarker, bool inFromSampleMarker)
{
    // Drag moves nothing but loop markers besides the dragged one, so two indices suffice. The
    // dragged marker is skipped because DragTo stores and writes it.
    for (int32_t i = MarkerRules::kLoopStart; i <= MarkerRules::kLoopEnd; ++i)
    {
        if (i == inMarker || !inResult.mChanged[static_cast<size_t>(i)])
            continue;
        mMarkerValues[static_cast<size_t>(i)] = inResult.mValues[static_cast<size_t>(i)];
        UpdateMarkerShape(i);
        WriteRole(i, mMarkerValues[static_cast<size_t>(i)], false);
        // Remembers that a sample marker displaced the loop while it was off; UpdateViewFromModel
        // uses this when the loop is switched on.
        if (inFromSampleMarker)
            mLoopMovedWhileInactive = !mLoopActive;
    }
}

void SampleMarker::DragTo(int32_t inX)
{
    // The width test is negated to stop zero and NaN as well, before the division below.
    if (mHoveredMarker >= MarkerRules::kNoMarker || !(mDrawWidth > 0.0f))
        return;
    // Inverse of PixelX: x = 210 with margin 10, draw width 400, size 0.5 and zoom start 0.25
    // gives 0.5 again. The clamp takes care of a mouse beyond either end.
    const float v =
        ClampPosition((static_cast<float>(inX) - mMarginX) / mDrawWidth * mZoomSize + mZoomStart);
    const MarkerRules::DragResult result = MarkerRules::Drag(mMarkerValues, mHoveredMarker, v, mMinLoopWidth,
                                                             mPreserveLoopSize, mSavedLoopSize, MarkerParams());
    TakePushes(result, mHoveredMarker, mHoveredMarker <= MarkerRules::kSampleEnd);
    const float p = result.mValues[static_cast<size_t>(mHoveredMarker)];
    mMarkerValues[static_cast<size_t>(mHoveredMarker)] = p;
    UpdateMarkerShape(mHoveredMarker);
    WriteRole(mHoveredMarker, p, false);
    // Taken after the values are stored, so the size the next drag preserves is the one this drag
    // left, never below the minimum width.
    mSavedLoopSize = std::max(mMarkerValues[3] - mMarkerValues[2], mMinLoopWidth);
    repaint();
    TriggerOpenGLRepaint();
}

void SampleMarker::mouseDrag(const juce::MouseEvent& inEvent)
{
    DragTo(inEvent.getPosition().x);
}

void SampleMarker::DoubleClick()
{
    if (mHoveredMarker >= MarkerRules::kNoMarker)
        return;
    const int32_t id = RoleParamId(mHoveredMarker);
    // The forced write sends the value back even if the constraints leave it unchanged.
    if (const DeclarativeUI::IParameterController* controller = id < 0 ? nullptr : FindParamController(id))
        ApplyParamValue(id, controller->GetNormalizedValue(), true);
}

void SampleMarker::mouseDoubleClick(const juce::MouseEvent& inEvent)
{
    SmartComponent::mouseDoubleClick(inEvent);
    DoubleClick();
}

void SampleMarker::ApplyParamValue(int32_t inParamId, float inValue, bool inForceWrite)
{
    // While constraints are off, nothing is pushed, corrected or written back.
    if (mConstraintsDeactivated)
        return;
    const int32_t index = GetParamIdxFromId(inParamId);
    int32_t marker = MarkerRules::kNoMarker;
    // The index test is needed because absent roles are negative too: without it, an unknown id
    // could match a marker that has no parameter.
    for (int32_t i = 0; i < 4 && index >= 0; ++i)
        if (mParamRoles[static_cast<size_t>(i)] == index)
            marker = i;
    if (marker == MarkerRules::kNoMarker)
        return;
    const float value = ClampPosition(inValue);
    const MarkerRules::DragResult result =
        MarkerRules::Constrain(mMarkerValues, marker, value, mMinLoopWidth, MarkerParams());
    // The sample start and end push the loop; the loop markers push nothing.
    for (int32_t i = MarkerRules::kLoopStart; i <= MarkerRules::kLoopEnd; ++i)
        if (i != marker && result.mChanged[static_cast<size_t>(i)])
        {
            mMarkerValues[static_cast<size_t>(i)] = result.mValues[static_cast<size_t>(i)];
            UpdateMarkerShape(i);
            WriteRole(i, mMarkerValues[static_cast<size_t>(i)], false);
        }
    const float p = result.mValues[static_cast<size_t>(marker)];
    mMarkerValues[static_cast<size_t>(marker)] = p;
    UpdateMarkerShape(marker);
    // Compared with the raw input, not the clamped one, so 1.2 for the sample end is written back
    // as 1.0. An accepted value is not echoed to its controller.
    if (inForceWrite || p != inValue)
        WriteRole(marker, p, false);
    repaint();
    TriggerOpenGLRepaint();
}

// Takes over a changed parameter. Loop activity, feedback and tune positions are simply stored;
// other parameters lead to a reload of the markers and then to the constraints.
void SampleMarker::UpdateViewFromModel(int32_t inParamId)
{
    const int32_t index = GetParamIdxFromId(inParamId);
    if (index < 0)
        return;
    const DeclarativeUI::IParameterController* controller = FindParamController(inParamId);
    if (controller == nullptr)
        return;
    const float value = controller->GetValue();
    if (index == mParamRoles[kRoleLoopActive])
    {
        const bool wasActive = mLoopActive;
        mLoopActive = value > 0.0f;
        // Applies at the moment the loop goes from off to on. A loop that was pushed around while
        // hidden is not restored but spread over the whole sample: with sample markers at 0.2 and
        // 0.9, the loop also becomes 0.2 to 0.9.
        if (mHideLoopWhenInactive && mLoopMovedWhileInactive && mLoopActive && !wasActive)
        {
            mMarkerValues[2] = mMarkerValues[0];
            mMarkerValues[3] = mMarkerValues[1];
            WriteRole(MarkerRules::kLoopStart, mMarkerValues[0], true);
            WriteRole(MarkerRules::kLoopEnd, mMarkerValues[1], true);
            UpdateMarkerShape(MarkerRules::kLoopStart);
            UpdateMarkerShape(MarkerRules::kLoopEnd);
            mLoopMovedWhileInactive = false;
        }
    }
    else if (index == mParamRoles[kRoleFeedback])
        mFeedbackPosition = std::isfinite(value) ? value : 0.0f;
    else if (index == mParamRoles[kRoleTune])
        mTunePosition = std::isfinite(value) ? value : 0.5f;
    else
    {
        // All markers that have a controller are reloaded, not just the changed one, because the
        // constraints measure it against the other three.
        for (int32_t i = 0; i < 4; ++i)
        {
            if (mParamRoles[static_cast<size_t>(i)] < 0)
                continue;
            if (const auto* roleController = FindParamController(RoleParamId(i)))
            {
                mMarkerValues[static_cast<size_t>(i)] = ClampPosition(roleController->GetValue());
                UpdateMarkerShape(i);
            }
        }
        // Writing a corrected value can lead back into this method. The lock lets such a nested
        // call refresh the marker values but stops it from applying the constraints again. The
        // LockUpdate slot sets the same flag.
        if (mUpdateLocked)
            return;
        mUpdateLocked = true;
        ApplyParamValue(inParamId, value, false);
        mUpdateLocked = false;
        mSavedLoopSize = std::max(mMarkerValues[3] - mMarkerValues[2], mMinLoopWidth);
    }
    repaint();
    TriggerOpenGLRepaint();
}

void SampleMarker::RenderOpenGL()
{
    using namespace juce::gl;
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Puts the origin at the top left with y downwards and one unit per component pixel, so the
    // cached handles and PixelX results can be drawn without conversion.
    glOrtho(0.0, static_cast<double>(w), static_cast<double>(h), 0.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    BeforeDrawMarkers(w, h);
    DrawMarkers(w, h);
    AfterDrawMarkers(w, h);
}

void SampleMarker::DrawMarkers(float inWidth, float inHeight)
{
    using namespace juce::gl;
    const RenderContext* context = GetRenderContext();
    const float zoom = context != nullptr ? context->mZoom : 1.0f;
    const float scale = context != nullptr && context->mLargestDisplayScale > 0.0f ? context->mLargestDisplayScale : 1.0f;
    // Lines are 2 units wide at zoom 1 and shrink with it, but not below one physical pixel: zoom
    // 0.25 at display scale 1 gives 1 instead of 0.5.
    const float lineWidth = std::max(2.0f * zoom, 1.0f / scale);
    const float xStart = PixelX(mMarkerValues[0]);
    const float xEnd = PixelX(mMarkerValues[1]);
    if (mFillOutsideMarkers)
    {
        juce::Colour fill = GetCurrentDrawable().GetForeground().GetColour();
        // A fill nobody set resolves to transparent black here.
        if (!MarkerColourSet(fill) || fill.getARGB() == 0u)
            fill = juce::Colour(0xffd3d3d3u).withAlpha(static_cast<juce::uint8>(51));
        // Fills are drawn before the markers so that lines and handles stay on top.
        FillMarkerSpan(0.0f, xStart, inHeight, fill);
        FillMarkerSpan(xEnd, inWidth, inHeight, fill);
    }
    const bool loopVisible = !LoopHidden();
    const float xLoopStart = PixelX(mMarkerValues[2]);
    const float xLoopEnd = PixelX(mMarkerValues[3]);
    // A loop entirely outside the visible width is skipped; one that is partly visible is passed
    // on with its full span.
    if (loopVisible && MarkerColourSet(mLoopFillColour) && xLoopEnd >= 0.0f && xLoopStart <= inWidth)
        FillMarkerSpan(xLoopStart, xLoopEnd, inHeight, mLoopFillColour);
    for (int32_t i = 0; i < 4; ++i)
    {
        if (i >= MarkerRules::kLoopStart && !loopVisible)
            break;
        juce::Colour colour = mMarkerColours[static_cast<size_t>(i)];
        if (i == mHoveredMarker)
            colour = MarkerColourSet(mHoverColour) ? mHoverColour : colour.interpolatedWith(juce::Colours::white, 0.5f);
        // Dimming follows the hover colour, so a hovered marker of an inactive loop is drawn
        // highlighted but still at 40 percent opacity.
        if (i >= MarkerRules::kLoopStart && !mLoopActive)
            colour = colour.withAlpha(static_cast<juce::uint8>(102));
        const float x = PixelX(mMarkerValues[static_cast<size_t>(i)]);
        FillRectangleGL({x - lineWidth / 2.0f, 0.0f, lineWidth, inHeight}, colour);
        SetGLColour(colour);
        glBegin(GL_TRIANGLES);
        for (const auto& triangle : mMarkerShapes[static_cast<size_t>(i)])
            for (const auto& point : triangle)
                glVertex2f(point.x, point.y);
        glEnd();
    }
    if (mWithBottomLine && xEnd >= 0.0f && xStart <= inWidth && xEnd > xStart)
        FillRectangleGL({xStart, inHeight - lineWidth, xEnd - xStart, lineWidth}, mSampleMarkerColour);
    if (mParamRoles[kRoleTune] >= 0)
        FillRectangleGL({PixelX(mTunePosition) - lineWidth / 2.0f, 0.0f, lineWidth, inHeight},
                        juce::Colours::white.withAlpha(static_cast<juce::uint8>(102)));
    // Both ends of the range mean there is no feedback line. The 0 stored for a value that is not
    // finite therefore hides it too.
    if (mFeedbackPosition != 0.0f && mFeedbackPosition != 1.0f)
        FillRectangleGL({PixelX(mFeedbackPosition) - lineWidth / 2.0f, 0.0f, lineWidth, inHeight},
                        mSampleMarkerColour.withAlpha(static_cast<juce::uint8>(204)));
}

const DeclarativeUI::AttributesTable& SampleMarker::GetAttributes() const
{
    // Built by the first instance that asks and then shared, so it must hold nothing that differs
    // between instances.
    static const DeclarativeUI::AttributesTable table = [this] {
        DeclarativeUI::AttributesTable t("samplemarker", SmartComponent::GetAttributes());
        DeclarativeUI::AddRows(SampleMarkerRowList::Get(), t);
        return t;
    }();
    return table;
}

void SampleMarker::ChangeColour(juce::Colour& ioColour, juce::Colour inColour, int32_t inFirstMarker)
{
    // A marker pair sits at neighbouring indices, so first marker 2 recolours 2 and 3. The pair is
    // refreshed even if the colour is equal; colours without a pair, passed as -1, return early
    // when nothing changes.
    if (inFirstMarker >= 0)
        mMarkerColours[static_cast<size_t>(inFirstMarker)] = mMarkerColours[static_cast<size_t>(inFirstMarker) + 1] =
            inColour;
    else if (inColour == ioColour)
        return;
    ioColour = inColour;
    repaint();
    TriggerOpenGLRepaint();
}

void SampleMarker::SetSampleMarkerColour(juce::Colour inColour)
{
    ChangeColour(mSampleMarkerColour, inColour, MarkerRules::kSampleStart);
}

void SampleMarker::SetLoopMarkerColour(juce::Colour inColour)
{
    ChangeColour(mLoopMarkerColour, inColour, MarkerRules::kLoopStart);
}

void SampleMarker::SetHoverColour(juce::Colour inColour)
{
    // The unset colour is a valid argument and brings back the default highlight, the marker's own
    // colour blended halfway to white.
    ChangeColour(mHoverColour, inColour, -1);
}

void SampleMarker::SetLoopFillColour(juce::Colour inColour)
{
    // Passing the unset colour switches the loop fill off, since DrawMarkers tests for it.
    ChangeColour(mLoopFillColour, inColour, -1);
}

bool RegisterSampleMarkerCreator()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"samplemarker", {}, 0, &SampleMarker::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::Widgets
