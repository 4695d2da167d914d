/*
 * Keeps a list of points in step in two coordinate systems, unit values with y up and pixels with
 * y down, and derives handle rectangles and the drawn polyline from them. Edits by value or by
 * pixel write both positions of an entry, then refresh the segments that start or end there, since
 * a segment belongs to its left point and its handle depends on the next one. The list must stay
 * ordered by x, because insertion and the shape edits find their place by scanning for the first
 * larger or equal x. Points may share an x, which makes a vertical step, so their order in the
 * list then decides the shape. Indexes change with inserts, removals, flips and shifts, while ids
 * stay with their entries.
 */
#include "basictools/math/function/FunctionPoints.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "basictools/math/mapping/CurveInterpolate.h"

namespace Talvesk::FunctionModel
{
namespace
{
// Used by InsertPoints to decide that two coordinates coincide. On a drawing 1000 pixels wide it
// amounts to 0.001 pixel, so distinct visible points are not merged.
constexpr float kEqualTolerance = 1e-6f;
// 1 / (e^1.5 - 1): the tension exponent is 1 at bend 0 and T + 1 at bend T.
constexpr float kTensionScale = 0.28721693f;

bool Same(float inA, float inB)
{
    return std::fabs(inA - inB) < kEqualTolerance;
}

// A drawing area without usable size yields 0 instead of a division by zero. Positions converted
// in that state become x = 0 and, through the flip, y = 1.
float Ratio(float inNumerator, float inDenominator)
{
    return inDenominator > 0.0f ? inNumerator / inDenominator : 0.0f;
}
} // namespace

void ScreenProperty::SetScreenProperty(float inWidth, float inHeight, float inMargin)
{
    mWidth = inWidth;
    mHeight = inHeight;
    mMargin = inMargin;
}

FunctionPoints::FunctionPoints(int inPointSize, int inHandleSize, bool inLooped)
    : mPointSize(inPointSize), mHandleSize(inHandleSize), mLooped(inLooped)
{
}

// Existing entries keep the pixel positions of the old size; they follow a resize when
// SetValuePosition is run on them again and the segments are updated. A usable width of 640 gives
// a horizontal tolerance of 10 pixels.
void FunctionPoints::SetScreenProperty(float inWidth, float inHeight, float inMargin)
{
    ScreenProperty::SetScreenProperty(inWidth, inHeight, inMargin);
    mSnapToleranceX = UsableWidth() / 64.0f;
    mSnapToleranceY = UsableHeight() / 24.0f;
}

// The result must be compared with the count before it is used as an index: a removed entry's id
// also ends here as "not found".
size_t FunctionPoints::FindIndex(uint64_t inId) const
{
    for (size_t i = 0; i < mPoints.size(); ++i)
        if (mPoints[i].mId == inId)
            return i;
    return mPoints.size();
}

int FunctionPoints::PointSide() const
{
    return static_cast<int>(static_cast<float>(mPointSize) * mScale);
}

int FunctionPoints::HandleSide() const
{
    return static_cast<int>(static_cast<float>(mHandleSize) * mScale);
}

// Works from the stored, truncated corner, not from mScreenX, so it can differ from it by a
// fraction of a pixel. It also uses the current side, so after a change of mScale it is off until
// the handle is placed again.
float FunctionPoints::PointCentreX(size_t inIndex) const
{
    return static_cast<float>(mPoints[inIndex].mPointLeft) +
           static_cast<float>(PointSide()) * 0.5f;
}

float FunctionPoints::PointCentreY(size_t inIndex) const
{
    return static_cast<float>(mPoints[inIndex].mPointTop) +
           static_cast<float>(PointSide()) * 0.5f;
}

// The cast truncates: with a side of 9 and x = 100 the corner is int(95.5) = 95, and PointCentreX
// then reports 99.5.
void FunctionPoints::PlacePointHandle(FunctionPoint& ioEntry, float inX, float inY) const
{
    const float half = static_cast<float>(PointSide()) * 0.5f;
    ioEntry.mPointLeft = static_cast<int>(inX - half);
    ioEntry.mPointTop = static_cast<int>(inY - half);
}

// Pixel to value: with width 120 and margin 10, x = 35 gives (35 - 10) / 100 = 0.25. The value is
// clamped to 0..1 but the pixel position is stored as given, so callers limit it first. Neither
// the order of the list nor the segment handles are touched here; the caller has to keep the one
// and refresh the other.
void FunctionPoints::SetScreenPosition(size_t inIndex, float inX, float inY)
{
    FunctionPoint& entry = mPoints[inIndex];
    entry.mScreenX = inX;
    entry.mScreenY = inY;
    entry.mValueX = std::clamp(Ratio(inX - mMargin, UsableWidth()), 0.0f, 1.0f);
    entry.mValueY = std::clamp(1.0f - Ratio(inY - mMargin, UsableHeight()), 0.0f, 1.0f);
    PlacePointHandle(entry, inX, inY);
}

// The inverse of SetScreenPosition, without any clamping: the caller supplies values in range and
// in order. The handle is placed from rounded pixels, while mScreenX and mScreenY keep their
// fractions.
void FunctionPoints::SetValuePosition(size_t inIndex, float inX, float inY)
{
    FunctionPoint& entry = mPoints[inIndex];
    entry.mValueX = inX;
    entry.mValueY = inY;
    entry.mScreenX = UsableWidth() * inX + mMargin;
    entry.mScreenY = UsableHeight() * (1.0f - inY) + mMargin;
    PlacePointHandle(entry, std::round(entry.mScreenX), std::round(entry.mScreenY));
}

// Maps the bend to a curvature around 0.5: with a scale of 1000, a bend of 500 gives 0.75 and
// -1000 gives 0. The segment's handle lies on the curve, so UpdateSegment must follow.
void FunctionPoints::SetBend(size_t inIndex, float inBend)
{
    FunctionPoint& entry = mPoints[inIndex];
    entry.mBend = std::clamp(inBend, -mMaxTension, mMaxTension);
    entry.mCurvature = (entry.mBend + entry.mCurvatureScale) * 0.5f / entry.mCurvatureScale;
}

// mNextId keeps counting, so an id from before the clear cannot match an entry added afterwards.
void FunctionPoints::Clear()
{
    mPoints.clear();
    mLastAddedId = 0;
}

// Index 0 leads to the last entry, whose segment wraps round to the first. The list must not be
// empty.
size_t FunctionPoints::Previous(size_t inIndex) const
{
    return inIndex == 0 ? mPoints.size() - 1 : inIndex - 1;
}

void FunctionPoints::Renumber(size_t inFrom)
{
    for (size_t i = inFrom; i < mPoints.size(); ++i)
        mPoints[i].mIndex = static_cast<uint32_t>(i);
}

// Records are appended in the order given, without sorting, so they must already be ordered by x
// and follow the entries present. Null or zero records change nothing.
std::vector<uint64_t> FunctionPoints::CreateFromList(const FunctionRecord* inRecords,
                                                     size_t inCount)
{
    std::vector<uint64_t> ids;
    if (inRecords == nullptr || inCount == 0)
        return ids;
    for (size_t r = 0; r < inCount; ++r)
    {
        FunctionPoint entry;
        entry.mId = mNextId++;
        entry.mIndex = static_cast<uint32_t>(mPoints.size());
        mPoints.push_back(entry);
        const size_t i = mPoints.size() - 1;
        SetValuePosition(i, inRecords[r].mX, inRecords[r].mY);
        // Reverses the mapping in SetBend: a curvature of 0.75 becomes (1.5 - 1) * 1000 = 500.
        SetBend(i, (2.0f * inRecords[r].mCurvature - 1.0f) * 1000.0f);
        // SetBend has just derived a curvature from the limited bend; writing the record's own
        // value back keeps it exact even where the bend was cut to the maximum tension.
        mPoints[i].mCurvature = inRecords[r].mCurvature;
        ids.push_back(mPoints[i].mId);
    }
    // Segments wait until the whole list exists, because each one needs the position of the point
    // after it.
    UpdateAllSegments();
    UpdateLastSegmentVisibility();
    return ids;
}

// The caller has already chosen a place that keeps the x order. A new point splits a segment, so
// both the one arriving at it and the one leaving it are placed again, after the indexes behind it
// have moved up.
uint64_t FunctionPoints::InsertEntry(size_t inAt, FunctionPoint&& inEntry)
{
    inEntry.mId = mNextId++;
    mPoints.insert(mPoints.begin() + static_cast<std::ptrdiff_t>(inAt), std::move(inEntry));
    mLastAddedId = mPoints[inAt].mId;
    const size_t from = inAt > 0 ? inAt - 1 : 0;
    Renumber(from);
    UpdateSegment(from);
    if (from + 1 < mPoints.size())
        UpdateSegment(from + 1);
    UpdateLastSegmentVisibility();
    return mLastAddedId;
}

uint64_t FunctionPoints::AddPointAtPosition(float inX, float inY, bool inNoSnap)
{
    // The inner max keeps the upper bound from falling below the lower one on a drawing that is
    // too small, a case std::clamp does not define.
    const float x = std::clamp(inX, mMargin, std::max(mMargin, mWidth - mMargin));
    const float y = std::clamp(inY, mMargin, std::max(mMargin, mHeight - mMargin));
    const auto [sx, sy] = Snap(x, y, inNoSnap);
    size_t n = 0;
    // Stops at the first entry strictly to the right, so a point with the same x as existing ones
    // goes behind them.
    while (n < mPoints.size() && !(mPoints[n].mScreenX > sx))
        ++n;
    FunctionPoint entry;
    entry.mScreenX = sx;
    entry.mScreenY = sy;
    entry.mValueX = std::clamp(Ratio(sx - mMargin, UsableWidth()), 0.0f, 1.0f);
    entry.mValueY = std::clamp(1.0f - Ratio(sy - mMargin, UsableHeight()), 0.0f, 1.0f);
    PlacePointHandle(entry, sx, sy);
    return InsertEntry(n, std::move(entry));
}

// The flag picks the side of entries with an equal x. With points at 0, 0.5, 0.5 and 1, adding x =
// 0.5 inserts at index 1 when it is set and at index 3 when it is not. The values are stored
// unclamped.
uint64_t FunctionPoints::AddPointAtValue(float inX, float inY, float inBend, bool inBeforeEqual)
{
    size_t n = 0;
    while (n < mPoints.size() &&
           (inBeforeEqual ? mPoints[n].mValueX < inX : !(mPoints[n].mValueX > inX)))
        ++n;
    FunctionPoint entry;
    entry.mValueX = inX;
    entry.mValueY = inY;
    entry.mScreenX = UsableWidth() * inX + mMargin;
    entry.mScreenY = UsableHeight() * (1.0f - inY) + mMargin;
    PlacePointHandle(entry, std::round(entry.mScreenX), std::round(entry.mScreenY));
    entry.mBend = std::clamp(inBend, -mMaxTension, mMaxTension);
    entry.mCurvature = (1000.0f + inBend) * 0.5f / 1000.0f;
    return InsertEntry(n, std::move(entry));
}

// An index out of range is ignored. A looped list may be emptied completely, in which case there
// is no segment left to update.
void FunctionPoints::RemovePoint(size_t inIndex)
{
    if (inIndex >= mPoints.size())
        return;
    const bool last = inIndex + 1 == mPoints.size();
    if (!mLooped && (inIndex == 0 || last))
        return;
    mPoints.erase(mPoints.begin() + static_cast<std::ptrdiff_t>(inIndex));
    if (mPoints.empty())
        return;
    Renumber(last ? 0 : inIndex);
    const size_t count = mPoints.size();
    // The entry before the gap and the one that moved into it, both taken round the end. Removing
    // index 3 of 4 leaves 3 entries and updates (3 + 2) % 3 = 2 and 3 % 3 = 0; removing index 0
    // updates 2 and 0 as well, since the last segment now wraps to a new first point.
    UpdateSegment((inIndex + count - 1) % count);
    UpdateSegment(inIndex % count);
    UpdateLastSegmentVisibility();
}

// A point can travel no further than its neighbours, which keeps the list ordered without sorting;
// landing on a neighbour's x is allowed and gives a vertical step. Without looping, the first and
// last of several points get equal bounds on x and so move vertically only.
void FunctionPoints::MovePoint(size_t inIndex, int inX, int inY, bool inNoSnap)
{
    if (inIndex >= mPoints.size())
        return;
    const size_t last = mPoints.size() - 1;
    // Snapping comes before the limits, so a grid line beyond a neighbour cannot pull the point
    // past it.
    const auto [sx, sy] = Snap(static_cast<float>(inX), static_cast<float>(inY), inNoSnap);
    float left = 0.0f;
    if (inIndex == 0)
        left = mMargin;
    else if (inIndex == last && !mLooped)
        left = mWidth - mMargin;
    else
        left = mPoints[inIndex - 1].mScreenX;
    float right = 0.0f;
    if (inIndex == last)
        right = mWidth - mMargin;
    else if (inIndex == 0 && !mLooped)
        right = mMargin;
    else
        right = mPoints[inIndex + 1].mScreenX;
    // The upper bound wins over the lower one.
    const auto limit = [](float inValue, float inLow, float inHigh)
    { return inValue > inHigh ? inHigh : (inValue < inLow ? inLow : inValue); };
    SetScreenPosition(inIndex, limit(sx, left, right), limit(sy, mMargin, mHeight - mMargin));
    // The preceding segment ends at the moved point, so its handle shifts too; for the first entry
    // that is the wrapping segment of the last.
    UpdateSegment(Previous(inIndex));
    UpdateSegment(inIndex);
}

// Places the segment's handle at the middle of its x range, at the height of the bent curve there.
// It reads the next entry's handle position, so that entry must be placed first.
void FunctionPoints::UpdateSegment(size_t inIndex)
{
    if (inIndex >= mPoints.size())
        return;
    FunctionPoint& entry = mPoints[inIndex];
    const bool wraps = inIndex + 1 == mPoints.size();
    const size_t next = wraps ? 0 : inIndex + 1;
    const float x0 = entry.mScreenX;
    const float y0 = entry.mScreenY;
    // The last segment runs to the first point one period further right, which keeps x1 from
    // falling left of x0.
    const float x1 = wraps ? UsableWidth() + mPoints[0].mScreenX : PointCentreX(next);
    const float y1 = PointCentreY(next);
    const float bend = std::clamp(entry.mBend, -mMaxTension, mMaxTension);
    // On a vertical step Interpolate would return the starting height, so the middle of the two
    // ends is taken instead.
    const float centreY = x0 == x1 ? (y0 + y1) * 0.5f : Interpolate(x0, y0, x1, y1,
                                                                    (x0 + x1) * 0.5f, bend);
    float centreX = mMargin;
    // A segment lying within a pixel of the left edge keeps its handle on the margin.
    if (x0 > mMargin + 1.0f || x1 > mMargin + 1.0f)
    {
        centreX = (x0 + x1) * 0.5f;
        // The middle of a wrapping segment may lie outside the drawing and is brought back by one
        // period. With width 120 and margin 10, a last point at 100 and a first at 40 give x1 =
        // 140 and a middle of 120, which is beyond 110 and becomes 20.
        if (centreX < mMargin)
            centreX += UsableWidth();
        else if (centreX > std::ceil(mWidth - mMargin))
            centreX -= UsableWidth();
    }
    const float half = static_cast<float>(mHandleSize) * mScale * 0.5f;
    entry.mHandleLeft = static_cast<int>(centreX - half);
    entry.mHandleTop = static_cast<int>(centreY - half);
}

void FunctionPoints::UpdateAllSegments()
{
    for (size_t i = 0; i < mPoints.size(); ++i)
        UpdateSegment(i);
}

// When looped, the last segment leads back to the first point and can be bent. The entry before it
// is switched on too, because it may have been hidden while it was the single point in the list.
// Otherwise the last entry has no following point to bend towards.
void FunctionPoints::UpdateLastSegmentVisibility()
{
    if (mPoints.empty())
        return;
    if (mPoints.size() >= 2 && mLooped)
    {
        mPoints.back().mHandleVisible = true;
        mPoints[mPoints.size() - 2].mHandleVisible = true;
    }
    else
        mPoints.back().mHandleVisible = false;
}

// Each axis is decided separately, and a coordinate moves only if its nearest grid line is within
// the tolerance. With margin 10, usable width 640 and 16 divisions, lines are 40 pixels apart: 217
// snaps to 210, while 225 is 15 away and stays. A grid of 0 turns snapping off for that axis.
std::pair<float, float> FunctionPoints::Snap(float inX, float inY, bool inNoSnap) const
{
    if (!mSnap || inNoSnap)
        return {inX, inY};
    const float width = UsableWidth();
    const float height = UsableHeight();
    float x = inX;
    float y = inY;
    if (width > 0.0f && mGridX > 0)
    {
        const float grid = static_cast<float>(mGridX);
        const float gx = std::round((inX - mMargin) * grid / width) * width / grid + mMargin;
        if (!(std::fabs(gx - inX) > mSnapToleranceX))
            x = gx;
    }
    if (height > 0.0f && mGridY > 0)
    {
        const float grid = static_cast<float>(mGridY);
        const float gy = std::round((inY - mMargin) * grid / height) * height / grid + mMargin;
        if (!(std::fabs(gy - inY) > mSnapToleranceY))
            y = gy;
    }
    return {x, y};
}

// Height at inX of the curve between two points, in whatever units the caller uses for both. Equal
// x values return the first height, which avoids dividing by zero below.
float FunctionPoints::Interpolate(float inX0, float inY0, float inX1, float inY1, float inX,
                                  float inBend) const
{
    if (inX0 == inX1)
        return inY0;
    if (!mTensionMode)
        return MappingTools::CurveInterpolate(inX0, inY0, inX1, inY1, inX, inBend);
    const float t = (inX - inX0) / (inX1 - inX0);
    const float tension = mMaxTension;
    const float pi = std::numbers::pi_v<float>;
    float g = 0.0f;
    if (inBend >= 0.0f)
    {
        // Half a cosine wave, with t raised to a power that delays the rise for positive bends.
        // With a maximum of 1000, a bend of about 2.32 gives p = 2, so halfway along g is (1 -
        // cos(pi / 4)) / 2, about 0.146 instead of 0.5.
        const float p = (std::exp(1.5f * inBend / tension) - 1.0f) * tension * kTensionScale + 1.0f;
        g = (1.0f - std::cos(pi * std::pow(t, p))) * 0.5f;
    }
    else
    {
        // The same curve turned about its midpoint by working from 1 - t: a bend of -2.32 gives
        // about 0.854 halfway. The negated exponent keeps p at 1 or more.
        const float p =
            (std::exp(-1.5f * inBend / tension) - 1.0f) * tension * kTensionScale + 1.0f;
        g = 1.0f - (1.0f - std::cos(pi * std::pow(1.0f - t, p))) * 0.5f;
    }
    return (1.0f - g) * inY0 + g * inY1;
}

// Scales the editor's pixel positions to the requested drawing size and replaces what outVertices
// held. Bends are limited to the magnitude of inLimit for drawing, and the stored ones stay
// unchanged.
void FunctionPoints::BuildCurveVertices(float inWidth, float inHeight, float inMargin,
                                        float inLimit, std::vector<float>& outVertices) const
{
    outVertices.clear();
    const float fx = mWidth > 0.0f ? inWidth / mWidth : 1.0f;
    const float fy = mHeight > 0.0f ? inHeight / mHeight : 1.0f;
    const float c = inMargin * fx;
    const float low = c;
    const float high = std::max(c, inHeight - c);
    const auto push = [&](float inX, float inY)
    {
        outVertices.push_back(inX);
        outVertices.push_back(inHeight - inY);
    };
    // With no point or a single one there is no segment, so a level line is drawn across, at half
    // height when the list is empty.
    if (mPoints.size() <= 1)
    {
        const float h = mPoints.empty() ? inHeight * 0.5f : PointCentreY(0) * fy;
        push(c, h);
        push(inWidth - c, h);
        return;
    }
    const float period = UsableWidth() * fx;
    const float limit = std::fabs(inLimit);
    const auto bendOf = [&](size_t inIndex)
    { return std::clamp(mPoints[inIndex].mBend, -limit, limit); };
    const auto curved = [&](float inBend)
    { return mTensionMode || std::fabs(inBend) >= 0.0001f; };

    const float firstX = PointCentreX(0) * fx;
    const float firstY = PointCentreY(0) * fy;
    const size_t last = mPoints.size() - 1;
    // The part left of the first point belongs to the wrapping segment, so it is drawn from the
    // last point moved back one period.
    if (mLooped)
    {
        const float x0 = PointCentreX(last) * fx - period;
        const float y0 = PointCentreY(last) * fy;
        const float bend = bendOf(last);
        // Starts on the margin and then advances over whole pixels, whatever fraction the margin
        // has.
        for (float x = c; x < firstX; x = std::floor(x) + 1.0f)
            push(x, std::clamp(Interpolate(x0, y0, firstX, firstY, x, bend), low, high));
    }
    push(firstX, firstY);
    for (size_t i = 0; i < mPoints.size(); ++i)
    {
        const bool wraps = i == last;
        const float x0 = PointCentreX(i) * fx;
        const float y0 = PointCentreY(i) * fy;
        const float x1 = wraps ? firstX + period : PointCentreX(i + 1) * fx;
        const float y1 = wraps ? firstY : PointCentreY(i + 1) * fy;
        if (x0 < 0.0f || x1 < 0.0f)
            return;
        // The wrapping segment is cut at the right margin, its remainder having been drawn at the
        // left; a last point on or beyond that margin leaves nothing to draw.
        const float end = wraps ? inWidth - c : x1;
        if (wraps && !(x0 < end))
            return;
        const float bend = bendOf(i);
        // Bent segments are sampled once per pixel. Straight ones and vertical steps need just
        // their end point, as the start was already pushed.
        if (x0 != x1 && curved(bend))
        {
            for (float x = std::floor(x0) + 1.0f; x < end; x += 1.0f)
                push(x, std::clamp(Interpolate(x0, y0, x1, y1, x, bend), low, high));
            if (!wraps)
                push(x1, y1);
        }
        else if (wraps)
            push(end, Interpolate(x0, y0, x1, y1, end, 0.0f));
        else
            push(x1, y1);
    }
}

// Squeezes the function into the left half and appends a copy in the right one: points at 0 and 1
// become 0, 0.5, 0.5 and 1. The returned ids are those of the copies, in order.
std::vector<uint64_t> FunctionPoints::Duplicate()
{
    std::vector<uint64_t> ids;
    const size_t count = mPoints.size();
    if (count == 0)
        return ids;
    for (size_t i = 0; i < count; ++i)
        SetValuePosition(i, mPoints[i].mValueX * 0.5f, mPoints[i].mValueY);
    // The copy is needed because the insertions below grow the very list being read.
    std::vector<FunctionPoint> before(mPoints.begin(), mPoints.end());
    const float lastX = before.back().mValueX;
    // The lower bound lastX keeps the copies behind the squeezed half, and inserting after equal x
    // values puts the first copy behind the old last point when both fall on 0.5.
    for (const FunctionPoint& entry : before)
        ids.push_back(AddPointAtValue(std::max(entry.mValueX + 0.5f, lastX), entry.mValueY,
                                      entry.mBend, false));
    UpdateAllSegments();
    UpdateLastSegmentVisibility();
    return ids;
}

// Reversing the list along with the x values keeps it ordered and also reverses the points of a
// vertical step.
void FunctionPoints::FlipHorizontally()
{
    const size_t count = mPoints.size();
    if (count == 0)
        return;
    std::reverse(mPoints.begin(), mPoints.end());
    Renumber(0);
    for (size_t i = 0; i < count; ++i)
        SetValuePosition(i, 1.0f - mPoints[i].mValueX, mPoints[i].mValueY);
    // The segment from new entry i to i + 1 is the old one from i + 1 to i, walked backwards.
    const float firstBend = mPoints[0].mBend;
    // A bend is stored with the left end of its segment, which is the other end after the flip.
    // Old bends a, b, c stand as c, b, a after the reversal and become -b, -a, -c. Going upwards
    // reads each bend before it is overwritten; the first has to be saved beforehand.
    for (size_t i = 0; i + 1 < count; ++i)
        SetBend(i, -mPoints[i + 1].mBend);
    SetBend(count - 1, -firstBend);
    UpdateAllSegments();
    // The new first entry was the last one and may have been hidden as such.
    mPoints.front().mHandleVisible = true;
    UpdateLastSegmentVisibility();
}

int FunctionPoints::Shift(bool inToLeft)
{
    if (mPoints.empty() || !mLooped)
        return 0;
    // One grid division per call, but a coarse grid gets a finer step: 16 gives 1/16, 3 gives 1/6,
    // and 0 to 2 give 1/4.
    const uint32_t divisions = mGridX >= 4 ? mGridX : (mGridX == 3 ? 6 : 4);
    float step = 1.0f / static_cast<float>(divisions);
    if (inToLeft)
        step = -step;
    int wraps = 0;
    std::vector<std::pair<FunctionPoint, bool>> shifted;
    shifted.reserve(mPoints.size());
    for (size_t i = 0; i < mPoints.size(); ++i)
    {
        const bool wasAtEnd = mPoints[i].mValueX >= 1.0f;
        float x = mPoints[i].mValueX + step;
        // Landing exactly on 0 or 1 does not count as wrapping, so a point can rest on either
        // edge.
        if (x > 1.0f)
        {
            x -= 1.0f;
            ++wraps;
        }
        else if (x < 0.0f)
        {
            x += 1.0f;
            --wraps;
        }
        SetValuePosition(i, x, mPoints[i].mValueY);
        shifted.emplace_back(std::move(mPoints[i]), wasAtEnd);
    }
    std::stable_sort(shifted.begin(), shifted.end(),
                     [](const auto& inA, const auto& inB)
                     {
                         // Points at 0 and 1 meet at the same x after a shift. The one that came
                         // from 1 goes first, since it ended the period that the other one starts;
                         // shifting right by 1/16 puts both at 0.0625 in that order. Other ties
                         // keep their previous order.
                         if (inA.first.mValueX != inB.first.mValueX)
                             return inA.first.mValueX < inB.first.mValueX;
                         return inA.second && !inB.second;
                     });
    for (size_t i = 0; i < shifted.size(); ++i)
        mPoints[i] = std::move(shifted[i].first);
    Renumber(0);
    UpdateAllSegments();
    return wraps;
}

// Ignores bends and needs at least one entry.
float FunctionPoints::StraightValueAt(float inX, bool inRightOnEqual) const
{
    // The last entry at or before inX, else the last one a period earlier; the first after it,
    // else the first one a period later.
    size_t after = 0;
    while (after < mPoints.size() && !(mPoints[after].mValueX > inX))
        ++after;
    float leftX = 0.0f;
    float leftY = 0.0f;
    if (after > 0)
    {
        leftX = mPoints[after - 1].mValueX;
        leftY = mPoints[after - 1].mValueY;
    }
    else
    {
        leftX = mPoints.back().mValueX - 1.0f;
        leftY = mPoints.back().mValueY;
    }
    float rightX = 0.0f;
    float rightY = 0.0f;
    if (after < mPoints.size())
    {
        rightX = mPoints[after].mValueX;
        rightY = mPoints[after].mValueY;
    }
    else
    {
        rightX = mPoints.front().mValueX + 1.0f;
        rightY = mPoints.front().mValueY;
    }
    // This arises where the period closes: with points (0, 0.2) and (1, 0.8), x = 1 has 0.8 on its
    // left and 0.2 on its right, and the flag chooses between them.
    if (leftX == rightX)
        return inRightOnEqual ? rightY : leftY;
    return leftY + (rightY - leftY) * (inX - leftX) / (rightX - leftX);
}

std::vector<uint64_t> FunctionPoints::InsertShape(float inX0, float inX1, float inLevel,
                                                  ShapeType inType)
{
    std::vector<uint64_t> ids;
    float startLevel = inLevel;
    float endLevel = inLevel;
    if (inType == ShapeType::RampUp)
        startLevel = 0.0f;
    else if (inType == ShapeType::RampDown)
        endLevel = 0.0f;
    // Too few points to interpolate between, so the list is rebuilt as the shape alone, standing
    // on the single point's height or on 0. A point that was there is replaced and its id is gone.
    if (mPoints.size() <= 1)
    {
        const float e = mPoints.empty() ? 0.0f : mPoints[0].mValueY;
        Clear();
        for (const auto& [x, y] : {std::pair{inX0, e}, std::pair{inX0, startLevel},
                                   std::pair{inX1, endLevel}, std::pair{inX1, e}})
            ids.push_back(AddPointAtValue(x, y, 0.0f, false));
        return ids;
    }
    // Both outer heights are read before anything is inserted, as new points would change the line
    // being measured.
    const float ya = StraightValueAt(inX0, false);
    const float yb = StraightValueAt(inX1, true);
    std::vector<ShapeTriple> triples;
    // The order nests the edges: outer points first, then the shape's own, which land on the inner
    // side. A step of 0.9 from 0.25 to 0.75 on a line from (0, 0) to (1, 1) yields (0.25, 0.25),
    // (0.25, 0.9), (0.75, 0.9), (0.75, 0.75) between the ends. Identical triples are dropped, for
    // instance when the level equals the line's height.
    for (const ShapeTriple& candidate :
         {ShapeTriple{inX0, ya, false}, ShapeTriple{inX1, yb, true},
          ShapeTriple{inX0, startLevel, false}, ShapeTriple{inX1, endLevel, true}})
    {
        const bool seen = std::any_of(triples.begin(), triples.end(),
                                      [&](const ShapeTriple& inTriple) {
                                          return inTriple.mX == candidate.mX &&
                                                 inTriple.mY == candidate.mY;
                                      });
        if (!seen)
            triples.push_back(candidate);
    }
    InsertPoints(triples, ids);
    return ids;
}

// Finds the shape's inner points by position: at the left edge the last entry not beyond inX0, at
// the right edge the first one not before inX1. A ramp changes at its high end, leaving the end at
// 0 alone.
void FunctionPoints::SetShapeLevel(float inX0, float inX1, float inLevel, ShapeType inType)
{
    if (mPoints.empty())
        return;
    if (inType == ShapeType::Step || inType == ShapeType::RampDown)
    {
        size_t after = 0;
        while (after < mPoints.size() && !(mPoints[after].mValueX > inX0))
            ++after;
        if (after > 0 && after < mPoints.size())
        {
            const size_t i = after - 1;
            SetValuePosition(i, mPoints[i].mValueX, inLevel);
            UpdateSegment(i);
            UpdateSegment(Previous(i));
        }
    }
    if (inType == ShapeType::Step || inType == ShapeType::RampUp)
    {
        size_t i = 0;
        while (i < mPoints.size() && mPoints[i].mValueX < inX1)
            ++i;
        if (i < mPoints.size())
        {
            SetValuePosition(i, mPoints[i].mValueX, inLevel);
            UpdateSegment(i);
            if (inType == ShapeType::RampUp)
                UpdateSegment(Previous(i));
        }
    }
}

// Adds to outIds just the entries it creates; a triple that is skipped or that moves an existing
// point adds no id.
void FunctionPoints::InsertPoints(const std::vector<ShapeTriple>& inTriples,
                                  std::vector<uint64_t>& outIds)
{
    for (const ShapeTriple& triple : inTriples)
    {
        if (triple.mRightSide)
        {
            size_t r = 0;
            while (r < mPoints.size() && mPoints[r].mValueX < triple.mX)
                ++r;
            // Two points already form a step at this x, so the inner one, first in the list, takes
            // the new height instead of a third being stacked there.
            if (r + 1 < mPoints.size() && Same(mPoints[r].mValueX, triple.mX) &&
                Same(mPoints[r + 1].mValueX, triple.mX))
            {
                SetValuePosition(r, mPoints[r].mValueX, triple.mY);
                UpdateSegment(r);
                continue;
            }
            // The last entry already stands exactly here, so nothing is added.
            if (r + 1 == mPoints.size() && Same(mPoints[r].mValueX, triple.mX) &&
                Same(mPoints[r].mValueY, triple.mY))
                continue;
            outIds.push_back(AddPointAtValue(triple.mX, triple.mY, 0.0f, true));
        }
        else
        {
            size_t s = 0;
            while (s < mPoints.size() && !(mPoints[s].mValueX > triple.mX))
                ++s;
            if (s == 1 && Same(mPoints[0].mValueX, triple.mX) &&
                Same(mPoints[0].mValueY, triple.mY))
                continue;
            // Mirror case of the right side: at a left edge the inner point is the last of those
            // sharing the x.
            if (s >= 2 && Same(mPoints[s - 1].mValueX, triple.mX) &&
                Same(mPoints[s - 2].mValueX, triple.mX))
            {
                SetValuePosition(s - 1, mPoints[s - 1].mValueX, triple.mY);
                UpdateSegment(s - 1);
                continue;
            }
            outIds.push_back(AddPointAtValue(triple.mX, triple.mY, 0.0f, false));
        }
    }
}
} // namespace Talvesk::FunctionModel
