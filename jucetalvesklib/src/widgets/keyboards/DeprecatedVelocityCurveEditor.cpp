/*
 * Lets the user shape a curve by dragging points, and wraps that editor in a widget that loads,
 * saves and deletes curve files through a menu. The editor stores the top left pixel of each
 * square handle, with y growing downwards, while parameters and files use 0 to 1 with y growing
 * upwards. Mouse edits change the points and then write the parameters; UpdateViewFromModel
 * carries values the other way. Both classes depend on UpdateAfterChildrenLoading: it gives the
 * editor its reference size and first points, and the browsing widget its two children.
 */
#include "jucetalvesklib/src/widgets/keyboards/DeprecatedVelocityCurveEditor.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/dialogs/OkCancelDialog.h"
#include "jucetalvesklib/src/graphics/AColour.h"
#include "jucetalvesklib/src/graphics/BaseLookAndFeel.h"
#include "jucetalvesklib/src/widgets/ModalUi.h"
#include "jucetalvesklib/src/widgets/buttons/Button.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace UI = DeclarativeUI;

namespace
{
// Only the exact text "1" counts: a missing attribute, "true" or "01" all give false.
bool FlagIsOne(const rapidxml::xml_node<char>& inNode, const char* inName)
{
    const auto* attribute = inNode.first_attribute(inName);
    return attribute != nullptr && std::string(attribute->value(), attribute->value_size()) == "1";
}

// A decimal integer; text that is not a number gives 0.
int32_t VelocityGapSize(const rapidxml::xml_node<char>& inNode)
{
    const auto* attribute = inNode.first_attribute("gap-size");
    if (attribute == nullptr)
        return 0;
    // Leading digits are enough: "12px" gives 12. Zero or a negative size makes GetCurvePath draw
    // one unbroken line.
    return static_cast<int32_t>(std::strtol(attribute->value(), nullptr, 10));
}

// Shared by both Create functions, so the editor reads the same attributes whether it stands alone
// or is the child of the browsing widget.
std::unique_ptr<DeprecatedVelocityCurveEditor>
MakeVelocityEditor(const rapidxml::xml_node<char>& inNode, const std::string& inName,
                   UI::SShared& ioShared)
{
    const auto params = UI::GetParametersAttributes(&inNode, inName, ioShared, "param");
    return std::make_unique<DeprecatedVelocityCurveEditor>(
        inName, ioShared.mControllerGenerator, params.mIds, FlagIsOne(inNode, "firstxaxisfixed"),
        FlagIsOne(inNode, "lastxaxisfixed"), VelocityGapSize(inNode));
}

// The key under which the save dialog's text field is added and later read back; both places must
// use the same one.
constexpr const char* kVelocityNameField = "velcurve";
} // namespace

// ---- editor -------------------------------------------------------------------------------------

std::unique_ptr<UI::SmartComponent>
DeprecatedVelocityCurveEditor::Create(UI::WidgetRequest& ioRequest)
{
    return MakeVelocityEditor(ioRequest.mNode, ioRequest.mTitle, ioRequest.mBuilder.GetShared());
}

DeprecatedVelocityCurveEditor::DeprecatedVelocityCurveEditor(
    const std::string& inName, UI::IParameterControllerGenerator* inGenerator,
    const std::vector<int32_t>& inIds, bool inFirstXFixed, bool inLastXFixed, int32_t inGapSize)
    : SmartComponent(inName), IViewControlled(inGenerator, inIds, this), mIds(inIds),
      mFirstXFixed(inFirstXFixed), mLastXFixed(inLastXFixed), mGapSize(inGapSize)
{
    // The feedback slots and the point count come first; without them every index is off.
    if (mIds.size() < kFirstPointParam)
        THROW_EXCEPTION("Velocity curve editor - needs at least 129 parameters, " << mIds.size()
                                                                                  << " given");
    // Each point takes two ids, x then y. Six ids after the point count therefore allow three
    // points, and an odd number would leave an x without its y.
    if ((mIds.size() - kFirstPointParam) % 2 != 0)
        THROW_EXCEPTION("Velocity curve editor - Wrong number of curve parameters");
    mMaxPoints = (mIds.size() - kFirstPointParam) / 2;
}

DeprecatedVelocityCurveEditor::~DeprecatedVelocityCurveEditor()
{
    stopTimer();
}

int32_t DeprecatedVelocityCurveEditor::PointSize() const
{
    // The handle grows with the editor's height: a picture 40 wide in an editor loaded at height
    // 200 gives 300 * 40 / 200 = 60 at height 300. The lower limit of 1 keeps the division valid
    // whatever the stored height is.
    return getHeight() * mPointSizeAtLoad / std::max(mInitialHeight, 1);
}

void DeprecatedVelocityCurveEditor::UpdateAfterChildrenLoading()
{
    // The height at this moment becomes the reference for handle size, line width and gap, so the
    // editor must already have its loaded bounds.
    mInitialHeight = std::max(getHeight(), 1);
    const juce::Image image = GetImage("bg-image");
    mPointSizeAtLoad = image.isValid() ? image.getWidth() : 40;
    mSavedBounds = getBounds();
    ResetPoints();
    // The count is applied before the coordinates, because UpdateViewFromModel ignores coordinates
    // of a point that does not exist yet.
    UpdateViewFromModel(mIds[kFeedbackCount]);
    for (size_t i = kFirstPointParam; i < mIds.size(); ++i)
        UpdateViewFromModel(mIds[i]);
}

// Takes fractions of the room left beside the handle, with inB measured from the top. Values
// outside 0 to 1 are not clamped here; callers that may pass them run ConstrainAll afterwards.
void DeprecatedVelocityCurveEditor::AddPoint(float inA, float inB)
{
    const int32_t s = PointSize();
    const juce::Point<int> point(static_cast<int>(static_cast<float>(getWidth() - s) * inA),
                                 static_cast<int>(static_cast<float>(getHeight() - s) * inB));
    // upper_bound keeps the points in order of x and puts a new point behind those with the same
    // x, so points added at one x keep the order in which they came.
    const auto after =
        std::upper_bound(mPoints.begin(), mPoints.end(), point,
                         [](const auto& inA2, const auto& inB2) { return inA2.x < inB2.x; });
    mPoints.insert(after, point);
    repaint();
}

// The default curve is a straight rise from the bottom left to the top right: a second value of 1
// is the bottom, 0 the top.
void DeprecatedVelocityCurveEditor::ResetPoints()
{
    mPoints.clear();
    AddPoint(0.0f, 1.0f);
    AddPoint(1.0f, 0.0f);
    ConstrainAll();
}

// Moves one point as near to the wanted place as its neighbours and the edges allow. Between
// neighbours at x 50 and 120, a request for 200 ends at 120. A fixed first point is pinned to the
// left edge and a fixed last one to the right edge, though both still move vertically. An index
// out of range is ignored.
void DeprecatedVelocityCurveEditor::ConstrainPoint(size_t inIndex, int32_t inX, int32_t inY)
{
    if (inIndex >= mPoints.size())
        return;
    const int32_t s = PointSize();
    const int32_t right = getWidth() - s;
    int32_t lo = 0;
    int32_t hi = 0;
    if (inIndex == 0)
        hi = mFirstXFixed ? 0 : (mPoints.size() > 1 ? mPoints[1].x : right);
    else if (inIndex == mPoints.size() - 1)
    {
        hi = right;
        lo = mLastXFixed ? right : mPoints[inIndex - 1].x;
    }
    else
    {
        lo = mPoints[inIndex - 1].x;
        hi = mPoints[inIndex + 1].x;
    }
    // The lower bound can exceed the upper one while the neighbours are out of order, and
    // std::clamp is undefined then. This form stays defined and lets the upper bound win.
    const int32_t x = std::min(std::max(inX, lo), hi);
    // The upper bound is kept at 0 or more, since std::clamp needs ordered bounds even when the
    // editor is lower than a handle.
    const int32_t y = std::clamp(inY, 0, std::max(getHeight() - s, 0));
    mPoints[inIndex] = {x, y};
}

void DeprecatedVelocityCurveEditor::ConstrainAll()
{
    // Goes from left to right, so each point is held against a left neighbour that is already
    // settled and a right one that is not.
    for (size_t i = 0; i < mPoints.size(); ++i)
        ConstrainPoint(i, mPoints[i].x, mPoints[i].y);
    repaint();
}

void DeprecatedVelocityCurveEditor::LoadCurve(const CurvePoints& inPoints)
{
    mPoints.clear();
    // The curve's y grows upwards and AddPoint measures from the top, hence the flip: (0.25, 0.75)
    // lands a quarter of the way across and a quarter of the way down.
    for (const auto& [x, y] : inPoints)
        AddPoint(std::clamp(x, 0.0f, 1.0f), 1.0f - std::clamp(y, 0.0f, 1.0f));
    ConstrainAll();
    mModified = false;
}

CurvePoints DeprecatedVelocityCurveEditor::GetNormalizedPoints() const
{
    const int32_t s = PointSize();
    // The same room as in AddPoint, so the conversion undoes it: with width 340 and handle 40, x
    // 150 gives 150 / 300 = 0.5. At least 1 is used, to avoid dividing by zero in a tiny editor.
    // Positions are whole pixels, so a loaded value may come back slightly changed.
    const auto w = static_cast<float>(std::max(getWidth() - s, 1));
    const auto h = static_cast<float>(std::max(getHeight() - s, 1));
    CurvePoints points;
    for (const juce::Point<int>& point : mPoints)
        points.emplace_back(static_cast<float>(point.x) / w,
                            1.0f - static_cast<float>(point.y) / h);
    return points;
}

void DeprecatedVelocityCurveEditor::WriteCurveToParameters()
{
    const auto count = static_cast<float>(mPoints.size());
    // The count is stored as a share of the maximum: 4 points out of 16 give 0.25. An editor
    // without room for points writes 0 instead of dividing by zero.
    SetParamValue(mIds[kFeedbackCount],
                  mMaxPoints == 0 ? 0.0f : count / static_cast<float>(mMaxPoints), false);
    const CurvePoints points = GetNormalizedPoints();
    for (size_t i = 0; i < points.size() && i < mMaxPoints; ++i)
    {
        SetParamValue(mIds[kFirstPointParam + 2 * i], points[i].first, false);
        SetParamValue(mIds[kFirstPointParam + 2 * i + 1], points[i].second, false);
    }
}

// The place of the id in the list decides what happens: a feedback slot lights its line, the count
// rebuilds the points, and anything later moves one point. Ids that are not in the list are
// ignored.
void DeprecatedVelocityCurveEditor::UpdateViewFromModel(int32_t inParamId)
{
    const int32_t index = GetParamIdxFromId(inParamId);
    if (index < 0)
        return;
    const auto slot = static_cast<size_t>(index);
    const UI::IParameterController* controller = FindParamController(inParamId);
    if (controller == nullptr)
        return;
    if (slot < kFeedbackCount)
    {
        const float v = controller->GetValue();
        // Written as a negated range so that NaN is refused too. A value of 0 starts no line and
        // leaves a running fade alone.
        if (!(v > 0.0f && v <= 1.0f))
            return;
        // A new value restarts this slot's fade from full; the other slots keep their own
        // counters.
        mFadeCounters[slot] = kFadeTicks;
        mFeedbackValues[slot] = v;
        startTimer(kFadeIntervalMs);
        return;
    }
    if (slot == kFeedbackCount)
    {
        const int32_t items = controller->GetItemCount();
        // Maps the 0 to 1 value to a whole number below the item count: with 8 items, 0.5 gives 4
        // and 1.0 is held at 7.
        const int32_t n = items < 1
                              ? 0
                              : std::clamp(static_cast<int32_t>(std::floor(
                                               static_cast<float>(items) * controller->GetValue())),
                                           0, items - 1);
        // An unchanged count returns early because the rebuild below would throw away the current
        // positions. Fewer than two points make no curve.
        if (static_cast<size_t>(n) == mPoints.size() || n < 2)
            return;
        ResetPoints();
        // The extra points wait in the bottom right corner, behind the default two, until updates
        // of their own x and y move them.
        for (int32_t i = 2; i < n; ++i)
            AddPoint(1.0f, 1.0f);
        repaint();
        return;
    }
    // The x and y ids of a pair give the same k: offsets 0 and 1 are point 0, offsets 2 and 3
    // point 1. Both values are read whichever of them changed.
    const size_t k = (slot - kFirstPointParam) / 2;
    if (k >= mPoints.size())
        return;
    const UI::IParameterController* x = FindParamController(mIds[kFirstPointParam + 2 * k]);
    const UI::IParameterController* y = FindParamController(mIds[kFirstPointParam + 2 * k + 1]);
    if (x == nullptr || y == nullptr)
        return;
    const int32_t s = PointSize();
    const juce::Point<int> target(
        static_cast<int>(x->GetValue() * static_cast<float>(getWidth() - s)),
        static_cast<int>((1.0f - y->GetValue()) * static_cast<float>(getHeight() - s)));
    if (mPoints[k] != target)
    {
        mPoints[k] = target;
        ConstrainAll();
    }
}

// Returns the index of the handle under the position, or -1. Where handles overlap, the one with
// the lower index is found.
int32_t DeprecatedVelocityCurveEditor::PointAt(juce::Point<int> inPosition) const
{
    const int32_t s = PointSize();
    for (size_t i = 0; i < mPoints.size(); ++i)
        if (juce::Rectangle<int>(mPoints[i].x, mPoints[i].y, s, s).contains(inPosition))
            return static_cast<int32_t>(i);
    return -1;
}

// On a handle, the right button removes the point and another button begins a drag. On free
// ground, the left button adds a point as long as the maximum is not reached.
void DeprecatedVelocityCurveEditor::mouseDown(const juce::MouseEvent& inEvent)
{
    SmartComponent::mouseDown(inEvent);
    const int32_t hit = PointAt(inEvent.getPosition());
    if (hit != -1)
    {
        if (inEvent.mods.isRightButtonDown())
        {
            // The ends stay.
            if (hit > 0 && static_cast<size_t>(hit) + 1 < mPoints.size())
                mPoints.erase(mPoints.begin() + hit);
            repaint();
            WriteCurveToParameters();
            return;
        }
        mDragged = hit;
        // The place at the start is kept because mouseDrag adds the whole offset to it each time,
        // so limits met on the way leave no error behind.
        mDragStart = mPoints[static_cast<size_t>(hit)];
        return;
    }
    if (!inEvent.mods.isLeftButtonDown())
        return;
    if (mPoints.size() < mMaxPoints)
    {
        const int32_t s0 = mPoints.empty() ? PointSize() : PointSize();
        const auto w = static_cast<float>(std::max(getWidth() - s0, 1));
        const auto h = static_cast<float>(std::max(getHeight() - s0, 1));
        // Half a handle is taken off so that the handle's centre lands under the mouse. With width
        // 340 and handle 40, a click at x 170 gives (170 - 20) / 300 = 0.5, which AddPoint turns
        // into 150, with its centre at 170.
        AddPoint((inEvent.position.x - static_cast<float>(s0 / 2)) / w,
                 (inEvent.position.y - static_cast<float>(s0 / 2)) / h);
        mModified = true;
        ConstrainAll();
    }
    WriteCurveToParameters();
}

void DeprecatedVelocityCurveEditor::mouseDrag(const juce::MouseEvent& inEvent)
{
    SmartComponent::mouseDrag(inEvent);
    if (mDragged < 0)
        return;
    const juce::Point<int> target = mDragStart + inEvent.getOffsetFromDragStart();
    // ConstrainPoint stops the point at its neighbours, so it cannot pass one and mDragged keeps
    // naming the same point throughout the drag.
    ConstrainPoint(static_cast<size_t>(mDragged), std::clamp(target.x, 0, getWidth()),
                   std::clamp(target.y, 0, getHeight()));
    repaint();
    WriteCurveToParameters();
}

void DeprecatedVelocityCurveEditor::mouseUp(const juce::MouseEvent& inEvent)
{
    SmartComponent::mouseUp(inEvent);
    // With -1, mouseDrag does nothing and Draw uses the plain picture for all handles.
    mDragged = -1;
}

int32_t DeprecatedVelocityCurveEditor::DrawnPointSize() const
{
    const auto e =
        static_cast<int32_t>(static_cast<float>(getHeight()) / static_cast<float>(mInitialHeight) *
                             static_cast<float>(mPointSizeAtLoad));
    // Odd sizes are raised to the next even one: 31 becomes 32. The drawn square can thus be a
    // pixel larger than the one PointAt tests.
    return e % 2 != 0 ? e + 1 : e;
}

void DeprecatedVelocityCurveEditor::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    // With no points, or no earlier size to compare with, there is nothing to scale; the bounds
    // are only remembered for the next call.
    if (mPoints.empty() || mSavedBounds.getWidth() <= 0 || mSavedBounds.getHeight() <= 0)
    {
        mSavedBounds = getBounds();
        return;
    }
    // Points keep their relative place when the editor is resized.
    const double sx = static_cast<double>(getWidth()) / mSavedBounds.getWidth();
    const double sy = static_cast<double>(getHeight()) / mSavedBounds.getHeight();
    // Scales the handles' corners: a width going from 200 to 300 takes x 60 to 90. The handle size
    // changes with the height as well, so ConstrainAll must follow to bring the points back inside
    // the edges.
    for (juce::Point<int>& point : mPoints)
        point = {static_cast<int>(point.x * sx), static_cast<int>(point.y * sy)};
    mSavedBounds = getBounds();
    ConstrainAll();
}

void DeprecatedVelocityCurveEditor::timerCallback()
{
    FadeFeedback();
}

void DeprecatedVelocityCurveEditor::FadeFeedback()
{
    bool visible = false;
    for (int32_t& counter : mFadeCounters)
    {
        if (counter <= kFadeTicks)
            counter = std::max(counter - 1, 0);
        visible = visible || counter > 0;
    }
    // The timer runs only while some line is visible; UpdateViewFromModel starts it again. The
    // repaint below still happens on the last tick, to remove the line that has just faded out.
    if (!visible)
        stopTimer();
    repaint();
}

std::vector<juce::Point<int>> DeprecatedVelocityCurveEditor::Centres() const
{
    const int32_t half = PointSize() / 2;
    std::vector<juce::Point<int>> centres;
    for (const juce::Point<int>& point : mPoints)
        centres.push_back(point + juce::Point<int>(half, half));
    return centres;
}

// Gives one vertical line for each slot still fading, starting at the height of the curve. Fewer
// than two points give no lines, as there is no segment to measure against.
std::vector<DeprecatedVelocityCurveEditor::FeedbackLine>
DeprecatedVelocityCurveEditor::GetFeedbackLines() const
{
    std::vector<FeedbackLine> lines;
    if (mPoints.size() < 2)
        return lines;
    const std::vector<juce::Point<int>> centres = Centres();
    const int32_t s = PointSize();
    for (size_t k = 0; k < kFeedbackCount; ++k)
    {
        const int32_t c = mFadeCounters[k];
        if (c <= 0)
            continue;
        // Each tick left is worth 5 percent of opacity: 10 ticks give 0.5 and an alpha of 128, and
        // 20 or more give 255.
        const double a = 0.05 * c;
        const auto alpha =
            static_cast<juce::uint8>(a >= 1.0 ? 255 : (a <= 0.0 ? 0 : std::lround(a * 255.0)));
        // Shifted by half a handle so that the value uses the same scale as the handles' centres.
        const auto x = static_cast<int32_t>(
            static_cast<float>(getWidth() - s) * mFeedbackValues[k] + static_cast<float>(s / 2));
        size_t right = centres.size() - 1;
        // Finds the first centre to the right of x. Without one, the last segment is used;
        // starting at 1 guarantees a left neighbour.
        for (size_t i = 1; i < centres.size(); ++i)
            if (centres[i].x > x)
            {
                right = i;
                break;
            }
        const juce::Point<int> p0 = centres[right - 1];
        const juce::Point<int> p1 = centres[right];
        // Linear interpolation along the segment: between (20, 100) and (120, 50), x 70 gives 75.
        // Two centres with the same x take the left one's height, which avoids dividing by zero.
        const double y = p1.x == p0.x ? p0.y
                                      : p0.y + static_cast<double>(p1.y - p0.y) * (x - p0.x) /
                                                   static_cast<double>(p1.x - p0.x);
        if (y < getHeight())
            lines.push_back({x, static_cast<int32_t>(y), alpha});
    }
    return lines;
}

juce::Path DeprecatedVelocityCurveEditor::GetCurvePath() const
{
    juce::Path curve;
    const std::vector<juce::Point<int>> centres = Centres();
    if (centres.empty())
        return curve;
    if (mGapSize < 1)
    {
        curve.startNewSubPath(centres[0].toFloat());
        for (size_t i = 1; i < centres.size(); ++i)
            curve.lineTo(centres[i].toFloat());
        return curve;
    }
    // The gap grows with the editor: 10 at a loaded height of 200 becomes 15 at 300.
    const double r = static_cast<int32_t>(static_cast<double>(mGapSize) * getHeight() /
                                          static_cast<double>(mInitialHeight));
    for (size_t i = 0; i + 1 < centres.size(); ++i)
    {
        const juce::Point<double> a = centres[i].toDouble();
        const juce::Point<double> b = centres[i + 1].toDouble();
        const double length = a.getDistanceFrom(b);
        // Points lying on each other have no direction, and dividing by their distance would fail.
        if (length <= 0.0)
            continue;
        // A step of length r along the segment, taken off at both ends so that the line stays
        // clear of the handles: 100 pixels with r 15 leave 70.
        const juce::Point<double> step = (b - a) * (r / length);
        const juce::Point<double> from = a + step;
        const juce::Point<double> to = b - step;
        curve.startNewSubPath(static_cast<float>(static_cast<int>(from.x)),
                              static_cast<float>(static_cast<int>(from.y)));
        curve.lineTo(static_cast<float>(static_cast<int>(to.x)),
                     static_cast<float>(static_cast<int>(to.y)));
    }
    return curve;
}

void DeprecatedVelocityCurveEditor::Draw(juce::Graphics& ioGraphics)
{
    // "bg-image" is the points' picture: the editor's own background is not drawn.
    if (mPoints.empty())
        return;
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    const float zoom = h / static_cast<float>(mInitialHeight);
    const std::vector<juce::Point<int>> centres = Centres();
    juce::Path fill;
    // The filled area runs along the bottom and up to the curve. Its ends continue level to the
    // left and right edges, because the outer centres lie half a handle inside them.
    fill.startNewSubPath(0.0f, h);
    fill.lineTo(0.0f, static_cast<float>(centres.front().y));
    for (const juce::Point<int>& centre : centres)
        fill.lineTo(centre.toFloat());
    fill.lineTo(w, static_cast<float>(centres.back().y));
    fill.lineTo(w, h);
    fill.closeSubPath();

    const juce::Colour colour = std::as_const(*this).GetForeground().GetColour();
    const juce::Path curve = GetCurvePath();
    // The glow is available only when the current look and feel is a BaseLookAndFeel; any other
    // gets a plain stroke of the same width.
    if (auto* glowing = dynamic_cast<BaseLookAndFeel*>(&getLookAndFeel()))
        glowing->StrokePathWithGlow(ioGraphics, curve, 3.0f * zoom, 30.0f * zoom, colour);
    else
    {
        ioGraphics.setColour(colour);
        ioGraphics.strokePath(curve, juce::PathStrokeType(3.0f * zoom));
    }
    // The fill starts at half the line's opacity at the top, 128 for an opaque colour, and fades
    // to nothing at the bottom.
    const auto halfAlpha =
        static_cast<juce::uint8>(std::min(255L, std::lround(colour.getAlpha() / 2.0)));
    ioGraphics.setGradientFill(juce::ColourGradient(colour.withAlpha(halfAlpha), 0.0f, 0.0f,
                                                    colour.withAlpha(static_cast<juce::uint8>(0)),
                                                    0.0f, h, false));
    ioGraphics.fillPath(fill);

    const juce::Image image = GetImage("bg-image");
    const juce::Image hover = GetImage("bg-image-hover");
    const int32_t size = DrawnPointSize();
    for (size_t i = 0; i < mPoints.size(); ++i)
    {
        // Without a valid hover picture the dragged handle keeps the plain one instead of
        // vanishing.
        const bool pressed = static_cast<int32_t>(i) == mDragged && hover.isValid();
        const juce::Image& picture = pressed ? hover : image;
        if (picture.isValid())
            ioGraphics.drawImage(
                picture, juce::Rectangle<int>(mPoints[i].x, mPoints[i].y, size, size).toFloat());
    }

    const juce::Colour grey(0xFFD3D3D3u);
    for (const FeedbackLine& line : GetFeedbackLines())
    {
        ioGraphics.setColour(grey.withAlpha(line.mAlpha));
        ioGraphics.fillRect(line.mX, line.mY, 1, getHeight() - line.mY);
    }
}

// ---- browsable editor ---------------------------------------------------------------------------

std::unique_ptr<UI::SmartComponent> BrowsableVelocityEditor::Create(UI::WidgetRequest& ioRequest)
{
    UI::SShared& shared = ioRequest.mBuilder.GetShared();
    const UI::SShared::Node* style = shared.GetStyleNode(&ioRequest.mNode);
    auto widget = std::make_unique<BrowsableVelocityEditor>(
        ioRequest.mTitle, VelocityCurveFiles::ForProduct(),
        GetColourAttribute("browser-text-color", &ioRequest.mNode, style, juce::Colour(0u), shared),
        GetColourAttribute("browser-hover-color", &ioRequest.mNode, style, juce::Colour(0u),
                           shared));
    // The curve editor child is this widget's own older editor, whatever its element says; the
    // other children are built as usual, inside the widget's own bounds.
    ioRequest.mBuildChildren = false;
    UI::SmartComponent::GetSmartComponentAttribute(&ioRequest.mNode, *widget, shared);
    const std::string editorName = ioRequest.mTitle + " Editor";
    // This loop replaces the builder's own pass over the children, which is switched off above so
    // that they are not built twice.
    for (const rapidxml::xml_node<char>* child = ioRequest.mNode.first_node(); child != nullptr;
         child = child->next_sibling())
    {
        const auto* title = child->first_attribute("title");
        // Constants in the title are resolved before comparing. In a widget titled "Velocity", the
        // child whose title resolves to "Velocity Editor" becomes the curve editor.
        if (title != nullptr &&
            shared.ResolveConstants(std::string(title->value(), title->value_size())) == editorName)
        {
            auto* editor = MakeVelocityEditor(*child, editorName, shared).release();
            widget->addAndMakeVisible(editor);
            UI::SmartComponent::GetSmartComponentAttribute(child, *editor, shared);
            widget->AddChild(editor);
        }
        else
            ioRequest.mBuilder.BuildComponentNode(*child, *widget, 1);
    }
    return widget;
}

BrowsableVelocityEditor::BrowsableVelocityEditor(const std::string& inName,
                                                 VelocityCurveFiles inFiles,
                                                 juce::Colour inBrowserTextColour,
                                                 juce::Colour inBrowserHoverColour)
    : SmartComponent(inName), ISmartComponentListener(inName + "_Listener"),
      mFiles(std::move(inFiles)), mBrowserTextColour(inBrowserTextColour),
      mBrowserHoverColour(inBrowserHoverColour)
{
}

BrowsableVelocityEditor::~BrowsableVelocityEditor()
{
    // The button must not keep a pointer to a destroyed listener. The pointer is null when setup
    // never ran or did not find both children.
    if (mListButton != nullptr)
        mListButton->RemoveListener(this);
}

void BrowsableVelocityEditor::UpdateAfterChildrenLoading()
{
    const std::string name = getName().toStdString();
    // The cast gives null for a child of another type, so a wrong child is handled like an absent
    // one.
    mEditor = dynamic_cast<DeprecatedVelocityCurveEditor*>(GetChild(name + " Editor", false));
    mListButton = dynamic_cast<Button*>(GetChild(name + " List Button", false));
    // Without both children the widget shows what it has and offers no menu.
    if (mEditor == nullptr || mListButton == nullptr)
    {
        TLOG_AT("gui", eLogError,
                name << ": needs the children \"" << name
                     << " Editor\" (a velocity curve editor) and \"" << name
                     << " List Button\" (a button)");
        // Cleared because no listener was added to it: the destructor then has nothing to remove.
        mListButton = nullptr;
        return;
    }
    mListButton->AddListener(this);
    mEditor->UpdateAfterChildrenLoading();
    mCurves = mFiles.Scan();
    // A menu line is 52 pixels high at the loaded size and keeps that proportion: a height of 416
    // gives 0.125, so at 832 a line is 104 high.
    mItemHeightRatio = getHeight() > 0 ? 52.0 / getHeight() : 1.0;
}

void BrowsableVelocityEditor::onSmartComponentClicked(UI::SmartComponent& inComponent,
                                                      const juce::MouseEvent&)
{
    if (&inComponent == mListButton)
        OpenMenu();
}

// Built afresh for each menu, so the line size follows the widget's current size and the font
// follows the list button.
VelocityMenuStyle BrowsableVelocityEditor::GetMenuStyle() const
{
    VelocityMenuStyle style;
    if (mListButton != nullptr)
    {
        style.mFont = mListButton->GetTextDrawable().GetBaseFont();
        style.mTextColour = std::as_const(*mListButton).GetTextDrawable().GetTextColour();
    }
    style.mHighlightTextColour = mBrowserTextColour;
    style.mHoverColour = mBrowserHoverColour;
    style.mItemWidth = getWidth();
    style.mItemHeight = static_cast<int32_t>(getHeight() * mItemHeightRatio);
    return style;
}

void BrowsableVelocityEditor::OpenMenu()
{
    if (mEditor == nullptr)
        return;
    // Reads the folders again so that files added or removed since the last opening are taken into
    // account.
    mCurves = mFiles.Scan();
    ShowCurveMenu();
}

// Shows mCurves as it stands, without a new scan. The answer is decoded against the same list, so
// mCurves must not change while the menu is open. The delete flag is shared with the menu and
// cleared first, so an earlier request cannot affect this one.
void BrowsableVelocityEditor::ShowCurveMenu()
{
    *mDeleteRequested = false;
    MenuModel menu = BuildVelocityCurveMenu(mCurves, mCurrentIndex, mEditor->IsModified(),
                                            GetMenuStyle(), mDeleteRequested);
    menu.mTarget = mListButton;
    ModalUi::ShowMenu(menu, *this, [this](int32_t inChoice) { OnMenuChoice(inChoice); });
}

void BrowsableVelocityEditor::OnMenuChoice(int32_t inChoice)
{
    const VelocityMenuChoice choice = DecodeVelocityCurveChoice(inChoice, mCurves.size());
    if (*mDeleteRequested && choice.mKind == VelocityMenuChoice::Kind::kLoad)
    {
        // Only a user curve's line asks for deletion; a curve whose file is gone stays listed.
        const VelocityCurveEntry& entry = mCurves[choice.mCurve];
        if (entry.mUser && mFiles.DeleteUserCurve(entry.mName))
        {
            TLOG("gui_event", eLogNotice, "Velocity curve deleted: " << entry.mName);
            // Keeps the current index on the same curve once the line is gone: with curve 5
            // current, deleting 2 makes it 4, and deleting 5 itself leaves none, -1.
            if (static_cast<int32_t>(choice.mCurve) == mCurrentIndex)
                mCurrentIndex = -1;
            else if (static_cast<int32_t>(choice.mCurve) < mCurrentIndex)
                --mCurrentIndex;
            // Erased last, because entry refers into this list and is still needed for the log
            // line.
            mCurves.erase(mCurves.begin() + static_cast<std::ptrdiff_t>(choice.mCurve));
        }
        // The menu opens again after a delete request, whether or not the file went, and nothing
        // is loaded.
        ShowCurveMenu();
        return;
    }
    *mDeleteRequested = false;
    // The choice is an index into the list that was shown, so that list is copied before the scan
    // replaces it.
    const std::vector<VelocityCurveEntry> shown = mCurves;
    mCurves = mFiles.Scan();
    if (choice.mKind == VelocityMenuChoice::Kind::kLoad)
    {
        // The line chosen is the curve loaded, even when the folders changed meanwhile.
        const VelocityCurveEntry& entry = shown[choice.mCurve];
        for (size_t i = 0; i < mCurves.size(); ++i)
            if (mCurves[i].mName == entry.mName && mCurves[i].mUser == entry.mUser)
            {
                LoadProfile(i);
                return;
            }
    }
    else if (choice.mKind == VelocityMenuChoice::Kind::kSave)
        OpenSaveDialog();
}

// Loads a curve by its index in mCurves and makes it the current one. It returns false for a bad
// index, a missing editor or a file that gave no points, and the editor's points are then
// untouched.
bool BrowsableVelocityEditor::LoadProfile(size_t inIndex)
{
    if (mEditor == nullptr || inIndex >= mCurves.size())
        return false;
    VelocityCurveFiles::LoadFailure failure = VelocityCurveFiles::LoadFailure::kNone;
    const auto points = mFiles.Load(mCurves[inIndex], mEditor->GetMaxPointCount(), &failure);
    if (!points)
    {
        // A file passed over leaves the editor and its current curve as they were.
        if (failure == VelocityCurveFiles::LoadFailure::kError)
        {
            // After an error no curve counts as current, so the menu gets index -1 and the save
            // dialog an empty name.
            mCurrentName.clear();
            mCurrentIndex = -1;
        }
        return false;
    }
    mEditor->LoadCurve(*points);
    // The name is handed to the save dialog and the index to the menu, so the two are set
    // together.
    mCurrentName = mCurves[inIndex].mName;
    mCurrentIndex = static_cast<int32_t>(inIndex);
    return true;
}

bool BrowsableVelocityEditor::SaveCurrentCurve(const std::string& inName, std::string& outError)
{
    if (mEditor == nullptr)
    {
        outError = "No velocity curve editor";
        return false;
    }
    // Saves the points as the editor holds them, converted to 0 to 1, rather than reading the
    // parameters back.
    return mFiles.Save(inName, mEditor->GetNormalizedPoints(), outError);
}

void BrowsableVelocityEditor::OpenSaveDialog()
{
    if (mEditor == nullptr)
        return;
    mSaveDialog = std::make_unique<Dialogs::OkCancelDialog>(
        getName().toStdString() + " Save Dialog",
        "Please choose a new name \nfor this velocity curve",
        [this](Dialogs::TalveskDialog* inDialog) { return SaveVelocityCurveFile(inDialog); }, "",
        "", nullptr, "");
    mSaveDialog->SetTitle("Save current velocity curve");
    mSaveDialog->AddTextField(kVelocityNameField, "", mCurrentName);
    mSaveDialog->Show(
        [safe = juce::Component::SafePointer<BrowsableVelocityEditor>(this)](int)
        {
            // The dialog is still running its own callback: it goes once that has returned.
            juce::MessageManager::callAsync(
                [safe]
                {
                    // The widget may be destroyed before this message runs; the safe pointer is
                    // then null and the dialog member has already gone with the widget.
                    if (safe != nullptr)
                        safe->mSaveDialog.reset();
                });
        });
}

// Runs as the dialog's callback: true means the curve was saved, false that the dialog has to stay
// open.
bool BrowsableVelocityEditor::SaveVelocityCurveFile(Dialogs::TalveskDialog* inDialog)
{
    if (inDialog == nullptr)
        return false;
    std::string error;
    if (SaveCurrentCurve(inDialog->GetAttributeValue(kVelocityNameField), error))
        return true;
    // A refused name keeps the dialog open with the reason.
    inDialog->ShowError(juce::String::fromUTF8(error.c_str()), true);
    return false;
}

// Has to run before a layout containing this element is built, as the builder finds Create through
// the registered name.
bool RegisterBrowsableVelocityEditorWidget()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"browsablevelocityeditor", {}, 0, &BrowsableVelocityEditor::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::Widgets
