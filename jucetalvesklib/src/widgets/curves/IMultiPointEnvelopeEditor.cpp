/*
 * Keeps an envelope as arrays of normalised numbers and shows it through child components for
 * points, bend handles and randomness markers. A gesture on a child comes back to the editor,
 * which changes the arrays, hands the values to its Write functions and places the children again
 * from the arrays. Placement feeds RebuildCurvePath, which collects the numbers of the curve;
 * GetCurvePath turns them into a path when painting asks for it. InitEditorFromXML has to run
 * before points are built, because it sizes the arrays, and points have to be placed before the
 * segments between them.
 */
#include "jucetalvesklib/src/widgets/curves/IMultiPointEnvelopeEditor.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <utility>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/math/mapping/CurveInterpolate.h"
#include "basictools/xml/XMLUtils.h"
#include "constants/EnvelopeEditorVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/Utils/XMLUtils.h"
#include "jucetalvesklib/src/graphics/AColour.h"
#include "jucetalvesklib/src/graphics/BaseLookAndFeel.h"
#include "jucetalvesklib/src/graphics/Drawables/DrawableXml.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
// Pixels of drag that make one unit of change on the logarithmic scale of DragTo; the fine mode
// needs ten times the travel.
constexpr float kFine = 500.0f;
constexpr float kCoarse = 50.0f;

} // namespace

// ---- bend handle ---------------------------------------------------------------------------

IMultiPointEnvelopeEditor::BendableSegment::BendableSegment(const std::string& inName,
                                                            IMultiPointEnvelopeEditor* inEditor, int inIndex)
    : SmartComponent(inName), mEditor(inEditor), mIndex(inIndex)
{
    // The size at scale 1; RebuildPoints, InsertPoint and LayoutChildren replace it with the
    // scaled one.
    setSize(26, 38);
    setMouseCursor(juce::MouseCursor::UpDownResizeCursor);
}

void IMultiPointEnvelopeEditor::BendableSegment::Draw(juce::Graphics& ioGraphics)
{
    if (mEditor == nullptr)
        return;
    juce::Colour colour = mEditor->mSettings.mSegmentColour;
    if (!isMouseOverOrDragging())
        colour = colour.withAlpha(static_cast<juce::uint8>(128));
    // Moves a channel two sevenths of the way to white: 0 becomes 72 after truncation and 255
    // stays 255.
    const auto lighten = [](juce::uint8 inValue)
    { return static_cast<juce::uint8>(255.0f - (255.0f - static_cast<float>(inValue)) * 0.71428573f); };
    colour = juce::Colour(lighten(colour.getRed()), lighten(colour.getGreen()), lighten(colour.getBlue()),
                          colour.getAlpha());
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    // At 26 by 38 the gap k is 8 and an arrow is o = 15 high, so the triangles fill rows 0 to 15
    // and 23 to 38.
    const float k = w * 0.30769232f;
    const float o = (h - k) / 2.0f;
    juce::Path path;
    path.addTriangle(0.5f * w, 0.0f, 0.8f * w, o, 0.2f * w, o);
    path.addTriangle(0.2f * w, o + k, 0.8f * w, o + k, 0.5f * w, h);
    ioGraphics.setColour(colour);
    ioGraphics.fillPath(path);
}

void IMultiPointEnvelopeEditor::BendableSegment::mouseEnter(const juce::MouseEvent&)
{
    repaint();
}

void IMultiPointEnvelopeEditor::BendableSegment::mouseExit(const juce::MouseEvent&)
{
    repaint();
}

void IMultiPointEnvelopeEditor::BendableSegment::mouseDown(const juce::MouseEvent& inEvent)
{
    // Unbounded movement lets the drag go on after the pointer would have met the edge of the
    // screen.
    inEvent.source.enableUnboundedMouseMovement(true);
    // Restarts the running offset that DragTo subtracts from, so a new gesture does not jump by
    // the distance of the one before.
    mLastDragY = static_cast<float>(juce::roundToInt(inEvent.position.y - inEvent.mouseDownPosition.y));
}

// Works in steps from the previous call, on a scale where the bend is its sign times log(1 +
// size), so equal travel changes a strong bend more than a weak one. From bend 0, a coarse step of
// 50 pixels downwards on a rising segment gives g = -1 and a bend of expm1(1), about 1.72.
void IMultiPointEnvelopeEditor::BendableSegment::DragTo(int inDragY, bool inFine)
{
    if (mEditor == nullptr || !mEditor->IsDrawingEnabled())
        return;
    const float d = static_cast<float>(inDragY);
    const float divisor = inFine ? kFine : kCoarse;
    float g = (mLastDragY - d) / divisor;
    mLastDragY = d;
    const juce::Point<int> a = mEditor->PointCentre(mIndex);
    const juce::Point<int> b = mEditor->PointCentre(mIndex + 1);
    // Screen y grows downwards, so this is a falling segment; there the same pointer movement
    // changes the bend with the opposite sign.
    if (a.y < b.y)
        g = -g;
    const float maxTension = mEditor->mSettings.mMaxTension;
    float bend = mBend >= 0.0f ? std::expm1(std::log(mBend + 1.0f) - g) : -std::expm1(std::log(1.0f - mBend) + g);
    // expm1 can overflow to infinity on a very long step; the old bend is kept then instead of
    // jumping to the limit.
    if (!std::isfinite(bend))
        bend = mBend;
    mBend = std::clamp(bend, -maxTension, maxTension);
    // The array is brought up to date first, because UpdateSegment sets the handle's bend from
    // mSegmentBend and would otherwise undo the drag.
    mEditor->OnSegmentBendChanged(mIndex);
    mEditor->UpdateSegment(mIndex);
    // With mSetValueOnMouseUp the write waits for mouseUp; otherwise it happens at each step.
    if (!mEditor->mSettings.mSetValueOnMouseUp)
        mEditor->WriteSegmentBend(mIndex);
}

void IMultiPointEnvelopeEditor::BendableSegment::mouseDrag(const juce::MouseEvent& inEvent)
{
    // Passes the whole offset since the press, from which DragTo takes the difference to its last
    // call. Ctrl or the right button selects the fine mode.
    DragTo(juce::roundToInt(inEvent.position.y - inEvent.mouseDownPosition.y),
           inEvent.mods.isCtrlDown() || inEvent.mods.isRightButtonDown());
}

void IMultiPointEnvelopeEditor::BendableSegment::mouseUp(const juce::MouseEvent& inEvent)
{
    RestoreMousePositionAfterDrag(inEvent, localPointToGlobal(getLocalBounds().getCentre()));
    if (mEditor != nullptr && mEditor->mSettings.mSetValueOnMouseUp)
        mEditor->WriteSegmentBend(mIndex);
}

void IMultiPointEnvelopeEditor::BendableSegment::mouseDoubleClick(const juce::MouseEvent&)
{
    if (mEditor == nullptr)
        return;
    // A bend of 0 is stored as 0.5 when the maximum tension is not zero, which draws a straight
    // segment. It is written at once, whatever mSetValueOnMouseUp says.
    mBend = 0.0f;
    mEditor->OnSegmentBendChanged(mIndex);
    mEditor->UpdateSegment(mIndex);
    mEditor->WriteSegmentBend(mIndex);
    mEditor->RebuildCurvePath();
}

// ---- construction and attributes -----------------------------------------------------------

IMultiPointEnvelopeEditor::IMultiPointEnvelopeEditor(const std::string& inName) : SmartComponent(inName)
{
    RegisterSignal<void(int)>("PointMoved", &mPointMoved);
}

IMultiPointEnvelopeEditor::~IMultiPointEnvelopeEditor()
{
    ClearChildrenVectors();
}

// The vectors own the children while the component tree keeps plain pointers to them, so they are
// taken out of the tree before clear() destroys them.
void IMultiPointEnvelopeEditor::ClearChildrenVectors()
{
    for (auto& point : mPoints)
        removeChildComponent(point.get());
    for (auto& segment : mSegments)
        removeChildComponent(segment.get());
    for (auto& marker : mMarkers)
        removeChildComponent(marker.get());
    mPoints.clear();
    mSegments.clear();
    mMarkers.clear();
}

// Sized from the editor, not from the point: a quarter of its width by half its height, so 100 by
// 100 in an editor of 400 by 200.
juce::Rectangle<int> IMultiPointEnvelopeEditor::MarkerBounds(juce::Point<int> inCentre) const
{
    return juce::Rectangle<int>(getWidth() / 4, getHeight() / 2).withCentre(inCentre);
}

// Appends the marker at the end, so calls have to come in index order for GetMarkerChild to find
// it. The point and its random amounts must be in place before: without the point the marker
// starts at the origin and in front of the points.
void IMultiPointEnvelopeEditor::AddMarker(int inIndex)
{
    if (!mShowRandom)
        return;
    const juce::Point<int> centre =
        static_cast<size_t>(inIndex) < mPoints.size() ? mPoints[static_cast<size_t>(inIndex)]->getBounds().getCentre()
                                                      : juce::Point<int>();
    auto marker = std::make_unique<RandomnessMarker>("RandMarker " + std::to_string(inIndex), inIndex, centre);
    marker->setBounds(MarkerBounds(centre));
    marker->SetColour(mSettings.mSegmentColour);
    marker->SetPointSize(GetPointSize());
    const auto u = static_cast<size_t>(inIndex);
    if (u < mRandX.size())
        marker->SetAmounts(mRandX[u], mRandY[u]);
    addAndMakeVisible(marker.get());
    // Behind its point for drawing, and so for mouse clicks as well.
    if (static_cast<size_t>(inIndex) < mPoints.size())
        marker->toBehind(mPoints[static_cast<size_t>(inIndex)].get());
    mMarkers.push_back(std::move(marker));
}

// Also null while random display keeps AddMarker from storing anything, so callers test the
// result.
RandomnessMarker* IMultiPointEnvelopeEditor::GetMarkerChild(int inIndex) const
{
    return inIndex >= 0 && static_cast<size_t>(inIndex) < mMarkers.size() ? mMarkers[static_cast<size_t>(inIndex)].get()
                                                                           : nullptr;
}

void IMultiPointEnvelopeEditor::InitEditorFromXML(const std::vector<std::string>&, const Node* inNode,
                                                  UI::SShared& ioShared)
{
    DraggablePoint::GetDraggablePointAttribute(*this, inNode, ioShared);
    const Node* style = ioShared.GetStyleNode(inNode);
    const auto& numbers = ioShared.mDoubleConstants;
    const std::string context = getName().toStdString();
    const DrawableXml::Reader read(inNode, style, ioShared);
    Settings& s = mSettings;
    // Read before the bipolar line colour, which falls back to it.
    s.mSegmentColour = GetRequiredColourAttribute("segment-color", inNode, style, ioShared, context);
    s.mBipolarLineColour = GetColourAttribute("bipolar-line-color", inNode, style, s.mSegmentColour, ioShared);
    s.mSegmentThickness =
        read.Float(EnvelopeEditorVocabulary::kSegmentThicknessAttributeName).value_or(3.0f);
    s.mAlphaMultiplier =
        read.Float(EnvelopeEditorVocabulary::kAlphaMultiplierAttributeName).value_or(1.0f);
    s.mMaxPoints = XMLUtils::GetRequiredIntAttribute("max-points", inNode, style, numbers, context, 4096);
    s.mMinPoints = read.Int(EnvelopeEditorVocabulary::kMinPointsAttributeName, 4096).value_or(2);
    // Fewer than two possible points leave no segment to size the bends by.
    if (s.mMaxPoints < 2)
        THROW_EXCEPTION(context << ": max-points must be at least 2: " << s.mMaxPoints);
    // Guarantees a valid range for the std::clamp calls in RebuildPoints and SetNbPoints, whose
    // behaviour is undefined when the lower bound exceeds the upper one.
    if (s.mMinPoints < 1 || s.mMinPoints > s.mMaxPoints)
        THROW_EXCEPTION(context << ": min-points must lie in 1.." << s.mMaxPoints << ": " << s.mMinPoints);
    s.mMaxTension = read.Float(EnvelopeEditorVocabulary::kMaxTensionAttributeName).value_or(10.0f);
    s.mConstrainedLastPoint =
        read.Bool(EnvelopeEditorVocabulary::kConstrainedLastPointAttributeName).value_or(true);
    s.mDrawAlpha = read.Bool(EnvelopeEditorVocabulary::kDrawAlphaAttributeName).value_or(true);
    // A variant of the fill, so it stays off when the fill itself is off.
    s.mPrettyAlpha = s.mDrawAlpha &&
                     read.Bool(EnvelopeEditorVocabulary::kPrettyAlphaAttributeName).value_or(false);
    s.mDrawGlow = read.Bool(EnvelopeEditorVocabulary::kDrawGlowAttributeName).value_or(true);
    s.mFillBottom = read.Bool(EnvelopeEditorVocabulary::kFillBottomAttributeName).value_or(true);
    s.mBipolar = read.Bool(EnvelopeEditorVocabulary::kIMultiPointEnvelopeEditorBipolarAttributeName)
                     .value_or(false);
    if (const auto* scale = read.Find(EnvelopeEditorVocabulary::kWidgetsScaleAttributeName))
        s.mWidgetsScale = static_cast<float>(std::atof(scale->value()));
    s.mSetValueOnMouseUp =
        read.Bool(EnvelopeEditorVocabulary::kSetValueOnMouseUpAttributeName).value_or(false);
    s.mWithoutLevel =
        read.Bool(EnvelopeEditorVocabulary::kWithoutLevelAttributeName).value_or(false);
    s.mUsingRates = read.Bool(EnvelopeEditorVocabulary::kUsingRatesAttributeName).value_or(false);
    s.mInvertedRates =
        read.Bool(EnvelopeEditorVocabulary::kInvertedRatesAttributeName).value_or(false);
    s.mXRelative = read.Bool(EnvelopeEditorVocabulary::kXRelativeAttributeName).value_or(false);
    s.mForceRelativeMove =
        read.Bool(EnvelopeEditorVocabulary::kForceRelativeMoveAttributeName).value_or(false);
    // The arrays get room for the largest number of points once, so inserting and removing just
    // shift values. Their size also tells RebuildPoints, InsertPoint and SetNbPoints that the
    // attributes have been read. Bends lie between points, hence one less, and 0.5 stands for
    // straight.
    const auto count = static_cast<size_t>(s.mMaxPoints);
    mPointX.assign(count, 0.0f);
    mPointY.assign(count, 0.0f);
    mRandX.assign(count, 0.0f);
    mRandY.assign(count, 0.0f);
    mSegmentBend.assign(count - 1, 0.5f);
}

// ---- geometry ------------------------------------------------------------------------------

int IMultiPointEnvelopeEditor::GetPointSize() const
{
    // 64 pixels at scale 1, truncated: a scale factor of 1.5 with a widget scale of 0.5 gives 48.
    return static_cast<int>(GetScaleFactor() * mSettings.mWidgetsScale * 64.0f);
}

int IMultiPointEnvelopeEditor::GetSegmentHandleWidth() const
{
    return static_cast<int>(GetScaleFactor() * mSettings.mWidgetsScale * 26.0f);
}

int IMultiPointEnvelopeEditor::GetSegmentHandleHeight() const
{
    return static_cast<int>(GetScaleFactor() * mSettings.mWidgetsScale * 38.0f);
}

// Pixel positions are read back from the child, not worked out from the arrays, so a point must be
// placed before its segments are. A missing index gives the origin instead of failing.
juce::Point<int> IMultiPointEnvelopeEditor::PointCentre(int inIndex) const
{
    const DraggablePoint* point = GetPointChild(inIndex);
    return point != nullptr ? point->GetCentre() : juce::Point<int>();
}

DraggablePoint* IMultiPointEnvelopeEditor::GetPointChild(int inIndex) const
{
    return inIndex >= 0 && static_cast<size_t>(inIndex) < mPoints.size() ? mPoints[static_cast<size_t>(inIndex)].get()
                                                                          : nullptr;
}

IMultiPointEnvelopeEditor::BendableSegment* IMultiPointEnvelopeEditor::GetSegmentChild(int inIndex) const
{
    return inIndex >= 0 && static_cast<size_t>(inIndex) < mSegments.size()
               ? mSegments[static_cast<size_t>(inIndex)].get()
               : nullptr;
}

// Unlike GetPointChild this leaves out the first point, which UpdatePointPosition holds at x 0.
juce::Component* IMultiPointEnvelopeEditor::GetScrollComponent(int inIndex) const
{
    return inIndex > 0 && static_cast<size_t>(inIndex) < mPoints.size() ? mPoints[static_cast<size_t>(inIndex)].get()
                                                                         : nullptr;
}

float IMultiPointEnvelopeEditor::ScaledHeight(int inIndex) const
{
    const float y = static_cast<float>(PointCentre(inIndex).y);
    const float h = static_cast<float>(getHeight());
    if (mSettings.mBipolar)
        return (y - h / 2.0f) * mScale + h / 2.0f;
    return mScale >= 0.0f ? (y - h) * mScale + h : y * mScale + h;
}

// The height at which the filled shape closes. Without bottom filling it lies half a point above
// the edge, at 168 for a height of 200 and points of 64, which is where SetNbPoints puts level 0.
float IMultiPointEnvelopeEditor::Baseline() const
{
    const float h = static_cast<float>(getHeight());
    if (mSettings.mBipolar)
        return h / 2.0f;
    return mSettings.mFillBottom ? h : h - static_cast<float>(GetPointSize()) / 2.0f;
}

// Gives the segment whose left point is at or before inX. For points at 0, 100 and 200, x 100
// gives 1, x 250 gives 2 and x -5 gives -1; the last two are not segments, so callers check the
// range.
int IMultiPointEnvelopeEditor::FindSegmentAt(int inX) const
{
    for (int k = 0; k < mNbActivePoints; ++k)
        if (PointCentre(k).x > inX)
            return k - 1;
    return mNbActivePoints - 1;
}

// ---- children ------------------------------------------------------------------------------

std::unique_ptr<IMultiPointEnvelopeEditor::BendableSegment>
IMultiPointEnvelopeEditor::CreateSegment(const std::string& inName, int inIndex)
{
    return std::make_unique<BendableSegment>(inName, this, inIndex);
}

// Throws the children away and builds them again from the values of the Get functions. Positions
// come last, in two passes, since a segment needs both of its neighbours in place.
void IMultiPointEnvelopeEditor::RebuildPoints(bool inWrite)
{
    const int maxPoints = mSettings.mMaxPoints;
    if (mPointX.size() != static_cast<size_t>(maxPoints))
        return; // the attributes were never read
    mNbActivePoints = std::clamp(GetNbPoints(), mSettings.mMinPoints, maxPoints);
    const int n = mNbActivePoints;
    ClearChildrenVectors();
    mPoints.reserve(static_cast<size_t>(maxPoints));
    const int size = GetPointSize();
    for (int i = 0; i < n; ++i)
    {
        auto point = std::make_unique<DraggablePoint>("Point " + std::to_string(i), this, i, juce::Point<int>());
        point->setSize(size, size);
        addAndMakeVisible(point.get());
        mPointY[static_cast<size_t>(i)] = GetPointY(i);
        // A constrained last point is held at 1 whatever GetPointX says.
        mPointX[static_cast<size_t>(i)] = mSettings.mConstrainedLastPoint && i == n - 1 ? 1.0f : GetPointX(i);
        mRandX[static_cast<size_t>(i)] = GetRandX(i);
        mRandY[static_cast<size_t>(i)] = GetRandY(i);
        mPoints.push_back(std::move(point));
        // Reads the point from mPoints and its random amounts from the arrays, so it comes after
        // both are filled.
        AddMarker(i);
    }
    for (int i = 0; i + 1 < n; ++i)
    {
        auto segment = CreateSegment("Segment " + std::to_string(i), i);
        segment->setSize(GetSegmentHandleWidth(), GetSegmentHandleHeight());
        // A neutral start; UpdateSegment sets the real bend from mSegmentBend at the end.
        segment->SetBend(0.0f);
        addAndMakeVisible(segment.get());
        // Handles go behind the points, so a point stays reachable where the two overlap.
        segment->toBack();
        mSegmentBend[static_cast<size_t>(i)] = GetSegmentBend(i);
        mSegments.push_back(std::move(segment));
    }
    // The x of this point may have been replaced by 1 above, and the write carries that back.
    if (inWrite && mSettings.mConstrainedLastPoint)
        WritePoint(n - 1);
    SelectPoint(0, true);
    for (int i = 0; i < n; ++i)
        UpdatePointPosition(i);
    for (int i = 0; i + 1 < n; ++i)
        UpdateSegment(i);
}

void IMultiPointEnvelopeEditor::UpdateAfterChildrenLoading()
{
    // The height at loading is the reference by which PaintEnvelope scales the line; it is at
    // least 1 because it serves as a divisor.
    mReferenceHeight = std::max(getHeight(), 1);
    RebuildPoints(false);
}

// Resizing keeps the children and the arrays. Sizes are set first, then positions are worked out
// again from the normalised values, points before segments.
void IMultiPointEnvelopeEditor::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    const int size = GetPointSize();
    for (auto& point : mPoints)
        point->setSize(size, size);
    for (auto& segment : mSegments)
        segment->setSize(GetSegmentHandleWidth(), GetSegmentHandleHeight());
    for (auto& marker : mMarkers)
    {
        marker->setBounds(MarkerBounds(marker->getBounds().getCentre()));
        marker->SetPointSize(size);
    }
    for (int i = 0; i < mNbActivePoints; ++i)
        UpdatePointPosition(i);
    for (int i = 0; i + 1 < mNbActivePoints; ++i)
        UpdateSegment(i);
}

// ---- model edits ---------------------------------------------------------------------------

void IMultiPointEnvelopeEditor::OnPointAdded(int inIndex)
{
    // Later points have moved up by one index, so after the point and the count the whole tail
    // from inIndex is written again.
    WriteAddedPoint(inIndex);
    WriteNbPoints();
    WriteParamsFrom(inIndex);
}

void IMultiPointEnvelopeEditor::OnPointRemoved(int inIndex)
{
    WriteRemovedPoint(inIndex);
    WriteNbPoints();
    WriteParamsFrom(inIndex);
}

// Returns the index the new point has taken, or -1 when the editor is full or its attributes were
// never read. The new child is appended at the end while the values are shifted in the arrays, so
// existing children keep their index and stand for other values afterwards.
int IMultiPointEnvelopeEditor::InsertPoint(int inX, int inY, float inBendBefore, float inBendAfter, bool inNotify)
{
    const int maxPoints = mSettings.mMaxPoints;
    if (mNbActivePoints >= maxPoints || mPointX.size() != static_cast<size_t>(maxPoints))
        return -1;
    const int y = WithLevel() ? inY : getHeight() / 2;
    // Searched before the count grows; otherwise the loop would also visit an index whose child
    // does not exist yet.
    const int d = FindSegmentAt(inX);
    const int n = ++mNbActivePoints;
    const int size = GetPointSize();
    auto point = std::make_unique<DraggablePoint>("Point " + std::to_string(n - 1), this, n - 1, juce::Point<int>());
    point->setSize(size, size);
    point->SetPointStyle(mPointStyle);
    addAndMakeVisible(point.get());
    point->SetCentre(static_cast<float>(inX), static_cast<float>(y));
    mPoints.push_back(std::move(point));
    AddMarker(n - 1);
    auto segment = CreateSegment("Segment " + std::to_string(n - 2), n - 2);
    segment->setSize(GetSegmentHandleWidth(), GetSegmentHandleHeight());
    addAndMakeVisible(segment.get());
    segment->toBack();
    mSegments.push_back(std::move(segment));

    // Runs from the top so that a value is copied before it is overwritten. With 4 points and a
    // press in segment 1, n is 5 and d is 1: points 3 and 2 move to 4 and 3, bends 2 and 1 move to
    // 3 and 2, and index 2 is free for the new point.
    for (int j = n - 1; j >= d + 2; --j)
    {
        const auto u = static_cast<size_t>(j);
        mPointX[u] = mPointX[u - 1];
        mPointY[u] = mPointY[u - 1];
        mRandX[u] = mRandX[u - 1];
        mRandY[u] = mRandY[u - 1];
        mSegmentBend[u - 1] = mHasTension ? mSegmentBend[u - 2] : 0.5f;
    }
    const int k = d + 1;
    const auto uk = static_cast<size_t>(k);
    mPointX[uk] = PixelToPointX(inX, d);
    mPointY[uk] = std::clamp(PixelToPointY(y), 0.0f, 1.0f);
    mRandX[uk] = 0.0f;
    mRandY[uk] = 0.0f;
    if (RandomnessMarker* marker = GetMarkerChild(k))
        marker->SetAmounts(0.0f, 0.0f);
    // Relative x values count from the previous point, so the next one gives up what the new one
    // takes and later points stay put. A distance of 0.5 split at 0.2 leaves 0.3; as rates, where
    // 1 - x is the distance, 0.5 split at 0.8 leaves 0.7.
    if (mSettings.mXRelative && k < n - 1)
    {
        float& next = mPointX[uk + 1];
        next = mSettings.mUsingRates ? std::clamp(1.0f - mPointX[uk] + next, 0.0f, 1.0f) : next - mPointX[uk];
    }
    // d is -1 left of the first point and the old last index right of the last one, where no
    // segment follows the new point, so both bends are range-checked.
    if (d >= 0 && d < n - 1)
        mSegmentBend[static_cast<size_t>(d)] = inBendBefore;
    if (d + 1 >= 0 && d + 1 < n - 1)
        mSegmentBend[static_cast<size_t>(d + 1)] = inBendAfter;
    // Listeners learn of the new index before UpdatePointPosition reports moves under the shifted
    // indices.
    for (EnvelopeListener* listener : mListeners)
        listener->OnEnvelopePointAdded(k);
    // The children from here on stand for other values, the appended one included, so they are
    // placed again.
    for (int i = std::max(d, 0); i < n; ++i)
        UpdatePointPosition(i);
    UpdateSegmentsFrom(std::max(d, 0));
    // SetNbPoints passes false, as it takes the values from the Get functions and has nothing to
    // write back.
    if (inNotify)
        OnPointAdded(k);
    return k;
}

// Does nothing at the minimum count or for a negative index. The last point goes only when it is
// not constrained and CanRemoveLastPoint agrees.
void IMultiPointEnvelopeEditor::RemovePoint(int inIndex, bool inNotify)
{
    const int n = mNbActivePoints;
    if (n <= mSettings.mMinPoints || inIndex < 0)
        return;
    if (inIndex >= n - 1 && !(inIndex == n - 1 && !mSettings.mConstrainedLastPoint && CanRemoveLastPoint()))
        return;
    // Asked before anything changes, so a single refusal leaves the envelope as it was.
    for (EnvelopeListener* listener : mListeners)
        if (!listener->AcceptPointRemoval(inIndex))
            return;
    const auto ui = static_cast<size_t>(inIndex);
    // Reverses the split made by InsertPoint and must run before the shift: distances 0.2 and 0.3
    // join to 0.5, rates 0.8 and 0.7 join to 0.5, and the later points stay in place.
    if (mSettings.mXRelative && inIndex < n - 1)
    {
        float& next = mPointX[ui + 1];
        next = mSettings.mUsingRates ? std::clamp(next - (1.0f - mPointX[ui]), 0.0f, 1.0f) : next + mPointX[ui];
    }
    // Rising order, so a value is read before it is overwritten. The bend at inIndex is dropped
    // with the point; the segment before it keeps its own bend and now reaches to the next point.
    for (int j = inIndex; j < n - 1; ++j)
    {
        const auto u = static_cast<size_t>(j);
        mPointX[u] = mPointX[u + 1];
        mPointY[u] = mPointY[u + 1];
        mRandX[u] = mRandX[u + 1];
        mRandY[u] = mRandY[u + 1];
    }
    // B has one entry less than the points: the last segment moves down only while it exists.
    for (int j = inIndex; j < n - 2; ++j)
        mSegmentBend[static_cast<size_t>(j)] = mSegmentBend[static_cast<size_t>(j + 1)];
    // The last children go, whichever index was removed, because the values have already been
    // shifted under the remaining ones.
    removeChildComponent(mPoints.back().get());
    mPoints.pop_back();
    if (!mMarkers.empty())
    {
        removeChildComponent(mMarkers.back().get());
        mMarkers.pop_back();
    }
    if (!mSegments.empty())
    {
        removeChildComponent(mSegments.back().get());
        mSegments.pop_back();
    }
    mNbActivePoints = n - 1;
    for (int i = std::max(inIndex - 1, 0); i < mNbActivePoints; ++i)
        UpdatePointPosition(i);
    UpdateSegmentsFrom(std::max(inIndex - 1, 0));
    // For index 0 this asks for -1, which SelectPoint ignores.
    SelectPoint(inIndex - 1, true);
    if (inNotify)
        OnPointRemoved(inIndex);
}

// Limits a pixel x so that the points keep their order: the first is fixed at 0, a constrained
// last one at the width, and an inner one normally stays between its neighbours.
int IMultiPointEnvelopeEditor::ConstrainPointX(int inIndex, int inX, bool inRelative)
{
    const int w = getWidth();
    const int n = mNbActivePoints;
    if (inIndex <= 0)
        return 0;
    if (inIndex == n - 1)
    {
        if (mSettings.mConstrainedLastPoint)
            return w;
        return inX >= w ? w : std::max(inX, PointCentre(inIndex - 1).x);
    }
    int upper = PointCentre(inIndex + 1).x;
    // When later points move along, the next point is no limit. With relative x the room is what
    // the last point has left: width 400, this point at 100 and the last at 350 allow up to 150.
    // Otherwise the limit is the right edge, unless the last point already sits there, which
    // brings back the next neighbour.
    if (inRelative && mSettings.mXRelative)
        upper = PointCentre(inIndex).x + w - PointCentre(n - 1).x;
    else if (inRelative)
        upper = PointCentre(n - 1).x == w ? PointCentre(inIndex + 1).x : w;
    return inX >= upper ? upper : std::max(inX, PointCentre(inIndex - 1).x);
}

// The route of a drag: limit the pixel, turn it into a value, adjust the points after it, then
// place, report and write. In a relative move the later points can travel along; otherwise they
// keep their place.
void IMultiPointEnvelopeEditor::MovePoint(int inX, int inY, int inIndex, bool inWrite, bool inRelative)
{
    const int n = mNbActivePoints;
    if (inIndex < 0 || inIndex >= n)
        return;
    const bool relative = inRelative || mSettings.mForceRelativeMove;
    // The tail can travel with relative x, or with absolute x that are not rates and a free last
    // point. In the other cases the neighbours remain the limit.
    const bool constrainRelative =
        relative && !(!mSettings.mXRelative && (mSettings.mUsingRates || mSettings.mConstrainedLastPoint));
    const auto ui = static_cast<size_t>(inIndex);
    const float old = mPointX[ui];
    const float moved = PixelToPointX(ConstrainPointX(inIndex, inX, constrainRelative), inIndex - 1);
    // Absolute x values must not fall below the previous one, even after a round trip through
    // whole pixels. Relative values and rates cannot be compared with their predecessor like this.
    if (mSettings.mUsingRates || mSettings.mXRelative || inIndex == 0)
        mPointX[ui] = moved;
    else
        mPointX[ui] = std::max(moved, mPointX[ui - 1]);
    const float delta = moved - old;
    // The next distance gives back what this one gained: going from 0.2 to 0.3 turns a following
    // 0.5 into 0.4, so the later points do not move. It is written here because OnPointReleased
    // writes just the dragged point.
    if (!relative && mSettings.mXRelative && inIndex < n - 1)
    {
        mPointX[ui + 1] -= delta;
        WritePoint(inIndex + 1);
    }
    mPointY[ui] = WithLevel() ? std::clamp(PixelToPointY(ConstrainPointY(inIndex, inY)), 0.0f, 1.0f) : 0.5f;
    UpdatePointPosition(inIndex);
    NotifyPointMoved(inIndex);
    if (relative)
    {
        // Later x values count from their predecessor, so the tail follows without a change in its
        // numbers. One value is written, while the pixels from this point on are refreshed.
        if (mSettings.mXRelative)
        {
            UpdatePointPositionsFrom(inIndex);
            UpdateSegmentsFrom(inIndex);
            for (int j = inIndex; j < n; ++j)
                NotifyPointMoved(j);
            if (inWrite)
                WritePoint(inIndex);
            return;
        }
        if (!mSettings.mUsingRates && !mSettings.mConstrainedLastPoint && inIndex > 0 &&
            PointCentre(inIndex).x > PointCentre(inIndex - 1).x)
        {
            // Absolute values are shifted one by one, in rising order because each is held at or
            // above the point before it. With a delta of 0.1, values 0.5 and 0.95 become 0.6 and
            // 1.0. They are written even when inWrite is false, since the release writes just the
            // dragged point.
            for (int j = inIndex + 1; j < n; ++j)
            {
                const auto uj = static_cast<size_t>(j);
                mPointX[uj] = std::max(std::min(mPointX[uj] + delta, 1.0f), mPointX[uj - 1]);
                WritePoint(j);
                NotifyPointMoved(j);
            }
            UpdatePointPositionsFrom(inIndex);
            UpdateSegmentsFrom(inIndex);
        }
    }
    if (inWrite)
        WritePoint(inIndex);
}

// Brings the children to a given count one point at a time, so that listeners can follow, then
// takes the values again from the Get functions. InsertPoint and RemovePoint are told not to
// write.
void IMultiPointEnvelopeEditor::SetNbPoints(int inCount)
{
    const int count = std::clamp(inCount, mSettings.mMinPoints, mSettings.mMaxPoints);
    if (count == mNbActivePoints || mPointX.size() != static_cast<size_t>(mSettings.mMaxPoints))
        return;
    const int w = getWidth();
    const int h = getHeight();
    const int m = GetPointSize() / 2;
    // Level 1 lies half a point below the top and level 0 half a point above the bottom: with
    // height 200 and m = 32, level 0.5 gives 0.5 * 136 + 32 = 100.
    const auto pixelY = [h, m](float inY)
    { return static_cast<int>((1.0f - inY) * static_cast<float>(h - 2 * m) + static_cast<float>(m)); };
    if (count > mNbActivePoints)
    {
        // Segment t - 1 leads to point t, so the bend after one new point becomes the bend before
        // the next. Past the last possible segment 0.5 is used.
        float before = mNbActivePoints > 0 ? GetSegmentBend(mNbActivePoints - 1) : 0.5f;
        for (int t = mNbActivePoints; t < count; ++t)
        {
            const float after = t < mSettings.mMaxPoints - 1 ? GetSegmentBend(t) : 0.5f;
            InsertPoint(static_cast<int>(GetPointX(t) * static_cast<float>(w)), pixelY(GetPointY(t)), before, after,
                        false);
            before = after;
        }
    }
    else
    {
        while (mNbActivePoints > count && mNbActivePoints >= 2)
        {
            const int before = mNbActivePoints;
            // Takes the last but one, because a constrained last point would be refused.
            RemovePoint(mNbActivePoints - 2, false);
            // A refusal leaves the count unchanged and would repeat forever, so the loop ends
            // there, possibly with more points than asked for.
            if (mNbActivePoints == before)
                break;
        }
    }
    // Replaces what insertion and removal worked out from pixels and neighbours by the values of
    // the Get functions.
    for (int i = 0; i < mNbActivePoints; ++i)
    {
        const auto u = static_cast<size_t>(i);
        mPointX[u] = GetPointX(i);
        mPointY[u] = GetPointY(i);
        mRandX[u] = GetRandX(i);
        mRandY[u] = GetRandY(i);
        mPoints[u]->SetCentre(static_cast<float>(w) * mPointX[u], static_cast<float>(pixelY(mPointY[u])));
        if (i + 1 < mNbActivePoints)
            mSegmentBend[u] = GetSegmentBend(i);
    }
    for (int i = 0; i < mNbActivePoints; ++i)
        UpdatePointPosition(i);
    for (int i = 0; i + 1 < mNbActivePoints; ++i)
        UpdateSegment(i);
}

// Starts with the segment that ends at inIndex, as its bend can have changed too. The last point
// is written apart from the loop, because no segment follows it.
void IMultiPointEnvelopeEditor::WriteParamsFrom(int inIndex)
{
    const int n = mNbActivePoints;
    if (inIndex > 0)
        WriteSegmentBend(inIndex - 1);
    for (int j = std::max(inIndex, 0); j < n - 1; ++j)
    {
        WritePoint(j);
        WriteSegmentBend(j);
        WriteRandomness(j);
    }
    if (n > 0)
    {
        WritePoint(n - 1);
        WriteRandomness(n - 1);
    }
}

void IMultiPointEnvelopeEditor::SetBipolar(bool inOn)
{
    if (mSettings.mBipolar == inOn)
        return;
    mSettings.mBipolar = inOn;
    RebuildCurvePath();
}

// The old mark is cleared before the new one is set, so selecting the same point again leaves it
// circled. An index out of range changes nothing; the old index may belong to a removed child,
// hence the null tests.
void IMultiPointEnvelopeEditor::SelectPoint(int inIndex, bool)
{
    if (inIndex < 0 || inIndex >= mNbActivePoints)
        return;
    if (DraggablePoint* previous = GetPointChild(mEditedPoint))
        previous->SetCircled(false);
    if (RandomnessMarker* previous = GetMarkerChild(mEditedPoint))
        previous->SetHighlighted(false);
    mEditedPoint = inIndex;
    if (DraggablePoint* point = GetPointChild(inIndex))
        point->SetCircled(true);
    if (RandomnessMarker* marker = GetMarkerChild(inIndex))
        marker->SetHighlighted(true);
}

// Maps a bend from -max..max to 0..1, the inverse of UpdateSegment: 5 with a maximum of 10 is
// stored as 0.75 and comes back as 10 * (1.5 - 1) = 5. A maximum of 0 would divide by zero, so 0
// is stored.
void IMultiPointEnvelopeEditor::OnSegmentBendChanged(int inIndex)
{
    const BendableSegment* segment = GetSegmentChild(inIndex);
    if (segment == nullptr)
        return;
    const float maxTension = mSettings.mMaxTension;
    mSegmentBend[static_cast<size_t>(inIndex)] =
        maxTension != 0.0f ? (segment->GetBend() + maxTension) / (2.0f * maxTension) : 0.0f;
}

void IMultiPointEnvelopeEditor::NotifyPointMoved(int inIndex)
{
    mPointMoved(inIndex);
}

// Call it outside the listener callbacks, as those run while the same list is iterated. A listener
// that is not in the list is ignored.
void IMultiPointEnvelopeEditor::RemoveEnvelopeListener(EnvelopeListener* inListener)
{
    std::erase(mListeners, inListener);
}

// ---- placement -----------------------------------------------------------------------------

void IMultiPointEnvelopeEditor::UpdatePointPosition(int inIndex)
{
    const int n = mNbActivePoints;
    DraggablePoint* point = GetPointChild(inIndex);
    if (inIndex >= n || point == nullptr)
        return;
    // The first point and a constrained last one are fixed in pixels and do not depend on their
    // stored x.
    int x = 0;
    if (inIndex == 0)
        x = 0;
    else if (inIndex == n - 1 && mSettings.mConstrainedLastPoint)
        x = getWidth();
    else
        x = PointXToPixel(inIndex);
    const int y = PointYToPixel(inIndex);
    point->SetCentre(static_cast<float>(x), static_cast<float>(y));
    if (RandomnessMarker* marker = GetMarkerChild(inIndex))
    {
        marker->setBounds(MarkerBounds({x, y}));
        const auto u = static_cast<size_t>(inIndex);
        marker->SetAmounts(mRandX[u], mRandY[u]);
    }
    // The move is reported even when the pixel has not changed. Bend handles are not moved here;
    // that is the work of UpdateSegment.
    mPointMoved(inIndex);
    for (EnvelopeListener* listener : mListeners)
        listener->OnEnvelopePointMoved(point, inIndex);
    RebuildCurvePath();
}

void IMultiPointEnvelopeEditor::UpdatePointPositionsFrom(int inIndex)
{
    for (int i = std::max(inIndex, 0); i < mNbActivePoints; ++i)
        UpdatePointPosition(i);
}

// The array is the authority: the handle takes its bend from mSegmentBend and is centred on the
// curve halfway between the two points. ScaledHeight makes it sit on the curve as drawn, which
// differs from the point components when mScale is not 1.
void IMultiPointEnvelopeEditor::UpdateSegment(int inIndex)
{
    BendableSegment* segment = GetSegmentChild(inIndex);
    if (inIndex < 0 || inIndex + 1 >= mNbActivePoints || segment == nullptr)
    {
        TLOG("gui", eLogWarning, "out of bounds dragging");
        return;
    }
    const float x0 = static_cast<float>(PointCentre(inIndex).x);
    const float x1 = static_cast<float>(PointCentre(inIndex + 1).x);
    const float y0 = ScaledHeight(inIndex);
    const float y1 = ScaledHeight(inIndex + 1);
    const float xm = (x0 + x1) / 2.0f;
    const float maxTension = mSettings.mMaxTension;
    // Turns 0..1 into -max..max, so 0.75 with a maximum of 10 gives 5. For a bend of 0 the middle
    // of the straight line is the plain mean: heights 150 and 50 give 100.
    const float c = maxTension * (2.0f * mSegmentBend[static_cast<size_t>(inIndex)] - 1.0f);
    const float centre = c != 0.0f ? MappingTools::CurveInterpolate(x0, y0, x1, y1, xm, c) : (y0 + y1) / 2.0f;
    segment->setTopLeftPosition(static_cast<int>(xm - static_cast<float>(segment->getWidth()) / 2.0f),
                                static_cast<int>(centre - static_cast<float>(segment->getHeight()) / 2.0f));
    // fabs keeps the two bounds in order for a negative maximum too.
    segment->SetBend(std::clamp(c, -std::fabs(maxTension), std::fabs(maxTension)));
    RebuildCurvePath();
}

void IMultiPointEnvelopeEditor::UpdateSegmentsFrom(int inIndex)
{
    if (inIndex + 1 >= mNbActivePoints)
        return;
    for (int i = std::max(inIndex, 0); i + 1 < mNbActivePoints; ++i)
        UpdateSegment(i);
}

// The path is a function of the numbers it is drawn from, so only those are worked out at each
// change: a preset's values reach the editor one by one, and the path, a line per pixel of each
// bent segment, is built once when it is drawn or read after the last of them.
void IMultiPointEnvelopeEditor::RebuildCurvePath()
{
    const int n = mNbActivePoints;
    // Without a child for each active point, PointCentre would supply the origin and pull the
    // curve there.
    if (n < 1 || static_cast<int>(mPoints.size()) < n)
        return;
    const float maxTension = std::fabs(mSettings.mMaxTension);
    std::vector<float>& shape = mCurveShapeScratch;
    shape.clear();
    // The layout is shared with GetCurvePath: 3 numbers at the head (base line, first height,
    // first x), 5 per segment (x0, y0, x1, y1, bend) and 3 at the tail (width, last height,
    // closing height). Change both functions together.
    shape.push_back(Baseline());
    shape.push_back(ScaledHeight(0));
    shape.push_back(static_cast<float>(PointCentre(0).x));
    for (int i = 0; i + 1 < n; ++i)
    {
        const float x0 = static_cast<float>(PointCentre(i).x);
        const float x1 = static_cast<float>(PointCentre(i + 1).x);
        if (x1 < 0.0f)
            break;
        const BendableSegment* segment = GetSegmentChild(i);
        const float c = segment != nullptr ? std::clamp(segment->GetBend(), -maxTension, maxTension) : 0.0f;
        // A straight segment draws the same whatever its small bend.
        const bool bent = x0 != x1 && std::fabs(c) >= 0.0001f;
        shape.insert(shape.end(), {x0, ScaledHeight(i), x1, ScaledHeight(i + 1), bent ? c : 0.0f});
    }
    shape.push_back(static_cast<float>(getWidth()));
    shape.push_back(ScaledHeight(n - 1));
    shape.push_back(mSettings.mBipolar ? static_cast<float>(getHeight()) / 2.0f : shape[0]);
    // Equal numbers mean an equal curve, so neither a new path nor a repaint is due.
    if (shape == mCurveShape)
        return;
    // Swapping keeps both buffers allocated for the next comparison.
    mCurveShape.swap(shape);
    mCurvePathStale = true;
    repaint();
}

// The reference leads to the cached path, whose content is replaced by the next call after a
// change. RebuildCurvePath raises the stale flag together with a filled list, which is what makes
// reading shape[0] valid.
const juce::Path& IMultiPointEnvelopeEditor::GetCurvePath() const
{
    if (!mCurvePathStale)
        return mCurvePath;
    mCurvePathStale = false;
    const std::vector<float>& shape = mCurveShape;
    constexpr size_t kHead = 3;
    constexpr size_t kTail = 3;
    constexpr size_t kSegment = 5;
    juce::Path path;
    const float base = shape[0];
    // Starts 5 pixels left of the editor and ends 5 pixels right of it, so the upright sides of
    // the outline lie outside its bounds. The path begins and ends at the closing height, which
    // lets a fill close along that line.
    path.startNewSubPath(-5.0f, base);
    path.lineTo(-5.0f, shape[1]);
    path.lineTo(shape[2], shape[1]);
    // Stops before the tail: with 2 segments the list has 3 + 10 + 3 = 16 numbers and k takes 3
    // and 8, while 13 + 3 is no longer below 16.
    for (size_t k = kHead; k + kTail < shape.size(); k += kSegment)
    {
        const float x0 = shape[k];
        const float y0 = shape[k + 1];
        const float x1 = shape[k + 2];
        const float y1 = shape[k + 3];
        const float c = shape[k + 4];
        // A bent segment gets a short line per pixel, a straight one just the single line below,
        // which also ends a bent segment exactly on the next point.
        if (c != 0.0f)
            for (float x = x0; x < x1; x += 1.0f)
                path.lineTo(x + 1.0f, MappingTools::CurveInterpolate(x0, y0, x1, y1, x, c));
        path.lineTo(x1, y1);
    }
    const size_t tail = shape.size() - kTail;
    path.lineTo(shape[tail] + 5.0f, shape[tail + 1]);
    path.lineTo(shape[tail] + 5.0f, shape[tail + 2]);
    mCurvePath.swapWithPath(path);
    return mCurvePath;
}

// ---- painting ------------------------------------------------------------------------------

void IMultiPointEnvelopeEditor::Draw(juce::Graphics& ioGraphics)
{
    PaintEnvelope(ioGraphics);
}

void IMultiPointEnvelopeEditor::PaintEnvelope(juce::Graphics& ioGraphics)
{
    if (mNbActivePoints < 1)
        return;
    const juce::Colour c = mSettings.mSegmentColour;
    const float h = static_cast<float>(getHeight());
    const float w = static_cast<float>(getWidth());
    // Line and glow grow with the editor: loaded at height 200 and shown at 400, r is 2, so a
    // thickness of 3 is drawn as 6 with a glow of 48.
    const float r = h / static_cast<float>(std::max(mReferenceHeight, 1));
    if (mSettings.mBipolar)
    {
        ioGraphics.setColour(mSettings.mPrettyAlpha ? std::as_const(*this).GetBorder().GetColour().withAlpha(static_cast<juce::uint8>(51))
                                                    : mSettings.mBipolarLineColour);
        ioGraphics.fillRect(0.0f, h / 2.0f, w, 1.0f);
    }
    const float thickness = mSettings.mSegmentThickness * r;
    // The glow comes from BaseLookAndFeel; under another look and feel the pointer is null and a
    // plain stroke is drawn.
    auto* glowPainter = dynamic_cast<BaseLookAndFeel*>(&getLookAndFeel());
    if (mSettings.mDrawGlow && glowPainter != nullptr)
        glowPainter->StrokePathWithGlow(ioGraphics, GetCurvePath(), thickness, mSettings.mSegmentThickness * 8.0f * r, c);
    else
    {
        ioGraphics.setColour(c);
        ioGraphics.strokePath(GetCurvePath(), juce::PathStrokeType(thickness, juce::PathStrokeType::mitered,
                                                               juce::PathStrokeType::butt));
    }
    if (mSettings.mDrawAlpha)
    {
        const float a = mFillAlpha;
        if (mSettings.mPrettyAlpha)
        {
            // Fades from the top edge to nothing at nine tenths of the height.
            juce::ColourGradient gradient(c.withAlpha(std::clamp(a, 0.0f, 1.0f)), 0.0f, 0.0f, c.withAlpha(0.0f), 0.0f,
                                          mSettings.mBipolar ? h : 0.9f * h, false);
            if (mSettings.mBipolar)
            {
                // Levels run both ways from the middle here, so the fill is strongest at the top
                // and bottom edges and vanishes at half height.
                gradient = juce::ColourGradient(c.withAlpha(std::clamp(a, 0.0f, 1.0f)), 0.0f, 0.0f,
                                                c.withAlpha(std::clamp(a, 0.0f, 1.0f)), 0.0f, h, false);
                gradient.addColour(0.5, c.withAlpha(0.0f));
            }
            ioGraphics.setGradientFill(gradient);
        }
        else
            ioGraphics.setColour(c.withAlpha(std::clamp(a, 0.0f, 1.0f)));
        ioGraphics.fillPath(GetCurvePath());
    }
}

// ---- mouse ---------------------------------------------------------------------------------

void IMultiPointEnvelopeEditor::mouseDown(const juce::MouseEvent& inEvent)
{
    if (!isEnabled() && !GetReactToMouseWhenDisabled())
        return;
    SmartComponent::mouseDown(inEvent);
    // JUCE sends a press on a child to that child, so a left press arriving here is on free ground
    // and creates a point, as long as there is room.
    if (!mEditable || !inEvent.mods.isLeftButtonDown() || mNbActivePoints >= mSettings.mMaxPoints)
        return;
    const int x = juce::roundToInt(inEvent.position.x);
    const int y = juce::roundToInt(inEvent.position.y);
    const int k = FindSegmentAt(x);
    // The part before the new point keeps the bend of the split segment; the part after it starts
    // straight.
    const float before = k >= 0 && k < mNbActivePoints - 1 ? mSegmentBend[static_cast<size_t>(k)] : 0.5f;
    mPressedNewPoint = InsertPoint(x, y, before, 0.5f, true);
    // A refused insert gives -1, for which GetPointChild returns null.
    if (DraggablePoint* point = GetPointChild(mPressedNewPoint))
    {
        SelectPoint(mPressedNewPoint, true);
        // JUCE goes on sending this gesture to the editor, which received the press. The press is
        // therefore handed to the new child in its own coordinates, and mouseDrag and mouseUp pass
        // on the rest.
        point->mouseDown(inEvent.getEventRelativeTo(point));
    }
}

void IMultiPointEnvelopeEditor::mouseDrag(const juce::MouseEvent& inEvent)
{
    if ((!isEnabled() && !GetReactToMouseWhenDisabled()) || !IsDrawingEnabled())
        return;
    SmartComponent::mouseDrag(inEvent);
    if (DraggablePoint* point = GetPointChild(mPressedNewPoint))
        point->mouseDrag(inEvent.getEventRelativeTo(point));
}

void IMultiPointEnvelopeEditor::mouseUp(const juce::MouseEvent& inEvent)
{
    // Drawing may have been switched off during the gesture. The new point is forgotten, so a
    // later drag does not move it, and the release is not passed on.
    if (!IsDrawingEnabled())
    {
        mPressedNewPoint = -1;
        return;
    }
    if (!isEnabled() && !GetReactToMouseWhenDisabled())
        return;
    SmartComponent::mouseUp(inEvent);
    if (!mEditable)
        return;
    if (DraggablePoint* point = GetPointChild(mPressedNewPoint))
        point->mouseUp(inEvent.getEventRelativeTo(point));
    mPressedNewPoint = -1;
}

void IMultiPointEnvelopeEditor::OnPointDragged(DraggablePoint&, int inIndex, juce::Point<int> inPosition,
                                               const juce::MouseEvent& inEvent)
{
    if (!IsDrawingEnabled())
        return;
    // Shift asks for a relative move; with mSetValueOnMouseUp the write of the dragged point is
    // left to OnPointReleased.
    MovePoint(inPosition.x, inPosition.y, inIndex, !mSettings.mSetValueOnMouseUp, inEvent.mods.isShiftDown());
    // Taken after MovePoint, so it is the position the point really got once the limits were
    // applied.
    mLastDrag.mPixelX = PointXToPixel(inIndex);
    mLastDrag.mIndex = inIndex;
    // The reference is good just for this call, so a copy of the event is kept.
    mLastDrag.mEvent = std::make_unique<juce::MouseEvent>(inEvent);
    NotifyListeners([&](UI::ISmartComponentListener& ioListener) { ioListener.OnMouseDrag(*this, inEvent); });
}

void IMultiPointEnvelopeEditor::OnPointReleased(DraggablePoint&, int inIndex, juce::Point<int>,
                                                const juce::MouseEvent& inEvent)
{
    if (!IsDrawingEnabled())
        return;
    // Comes before a pending removal, while inIndex still means this point.
    if (mSettings.mSetValueOnMouseUp)
        WritePoint(inIndex);
    if (mPendingRemoval)
    {
        mPendingRemoval = false;
        RemovePoint(inIndex, true);
    }
    NotifyListeners([&](UI::ISmartComponentListener& ioListener) { ioListener.OnMouseUp(*this, inEvent); });
}

void IMultiPointEnvelopeEditor::OnPointPressed(DraggablePoint&, int inIndex, juce::Point<int>,
                                               const juce::MouseEvent& inEvent)
{
    // Turns a hover selection into a lasting one: OnPointExited goes back to this index, which is
    // now the pressed point.
    mSavedEditedPoint = inIndex;
    // The right button just marks the point, and the release removes it; the first point is
    // exempt.
    if (inEvent.mods.isRightButtonDown() && inIndex > 0 && inIndex < mNbActivePoints)
        mPendingRemoval = true;
}

void IMultiPointEnvelopeEditor::OnPointDoubleClicked(DraggablePoint&, int inIndex, const juce::MouseEvent&)
{
    if (inIndex < 0 || inIndex >= mNbActivePoints)
        return;
    // A neutral level is the middle in a bipolar editor or one without level, and otherwise 0.
    mPointY[static_cast<size_t>(inIndex)] = mSettings.mBipolar || !WithLevel() ? 0.5f : 0.0f;
    WritePoint(inIndex);
    UpdatePointPosition(inIndex);
    NotifyPointMoved(inIndex);
}

void IMultiPointEnvelopeEditor::OnPointEntered(DraggablePoint&, int inIndex, const juce::MouseEvent&)
{
    // Remembers the selection, so that OnPointExited can put it back after a mere hover.
    mSavedEditedPoint = mEditedPoint;
    SelectPoint(inIndex, true);
}

void IMultiPointEnvelopeEditor::OnPointExited(DraggablePoint&, int, const juce::MouseEvent&)
{
    // The remembered point may have been removed meanwhile; SelectPoint ignores an index past the
    // end.
    SelectPoint(mSavedEditedPoint, true);
}
} // namespace Talvesk::JuceTalveskLib::Widgets
