#pragma once
// The breakpoint list behind the function editor: a function over the unit square as points
// ordered by x, each with the segment that leaves it (the last one wraps to the first). The
// model keeps every point in value space (y up) and in screen space (pixels, y down) and owns
// the editor's geometry: snapping, insertion, removal, constrained moves, the placement of the
// point and segment handles, the two curve shapes and the polyline that is drawn.
//
// It has no toolkit dependency: the handles are plain rectangles here, and the editor keeps one
// point and one segment component per entry (found by the entry's mId) in step with them.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace Talvesk::FunctionModel
{
// The drawing area of an editor: W' = width - 2 margin and H' = height - 2 margin are usable.
class ScreenProperty
{
public:
    virtual ~ScreenProperty() = default;
    virtual void SetScreenProperty(float inWidth, float inHeight, float inMargin);

    float mWidth = 0.0f;
    float mHeight = 0.0f;
    float mMargin = 0.0f;
};

// One stored point: value position and the shape of the segment leaving it (0.5 is neutral).
struct FunctionRecord
{
    float mX = 0.0f;
    float mY = 0.0f;
    float mCurvature = 0.5f;
};

struct FunctionPoint
{
    uint32_t mIndex = 0;
    // Stable for the entry's life: the editor's key for the entry's components.
    uint64_t mId = 0;
    float mScreenX = 0.0f;
    float mScreenY = 0.0f;
    float mValueX = 0.0f;
    float mValueY = 0.0f;
    float mCurvature = 0.5f;
    float mCurvatureScale = 1000.0f;
    // The segment's bend, kept within the maximum tension.
    float mBend = 0.0f;
    // Top-left corners of the point's handle and of its segment's handle, in pixels.
    int mPointLeft = 0;
    int mPointTop = 0;
    int mHandleLeft = 0;
    int mHandleTop = 0;
    bool mHandleVisible = true;
};

enum class ShapeType
{
    Step = 0,
    RampUp = 1,
    RampDown = 2,
};

struct ShapeTriple
{
    float mX = 0.0f;
    float mY = 0.0f;
    bool mRightSide = false;
};

class FunctionPoints : public ScreenProperty
{
public:
    FunctionPoints(int inPointSize, int inHandleSize, bool inLooped);

    // Also sets the snapping distances to W' / 64 and H' / 24.
    void SetScreenProperty(float inWidth, float inHeight, float inMargin) override;

    float UsableWidth() const { return mWidth - 2.0f * mMargin; }
    float UsableHeight() const { return mHeight - 2.0f * mMargin; }

    size_t GetCount() const { return mPoints.size(); }
    bool IsEmpty() const { return mPoints.empty(); }
    const FunctionPoint& operator[](size_t inIndex) const { return mPoints[inIndex]; }
    const std::vector<FunctionPoint>& GetPoints() const { return mPoints; }
    // The index of the entry with inId, or GetCount() when there is none.
    size_t FindIndex(uint64_t inId) const;
    // Entry created by the last insertion (0 when none).
    uint64_t GetLastAddedId() const { return mLastAddedId; }

    int PointSide() const;
    int HandleSide() const;
    // Centre of the entry's point handle (its drawn position).
    float PointCentreX(size_t inIndex) const;
    float PointCentreY(size_t inIndex) const;

    void SetScreenPosition(size_t inIndex, float inX, float inY);
    void SetValuePosition(size_t inIndex, float inX, float inY);
    // Limits the bend to the maximum tension and stores the matching curvature.
    void SetBend(size_t inIndex, float inBend);

    void Clear();
    // Appends one entry per record; returns the new entries' ids.
    std::vector<uint64_t> CreateFromList(const FunctionRecord* inRecords, size_t inCount);
    uint64_t AddPointAtPosition(float inX, float inY, bool inNoSnap);
    uint64_t AddPointAtValue(float inX, float inY, float inBend, bool inBeforeEqual);
    // Without looping the first and last entries stay.
    void RemovePoint(size_t inIndex);
    void MovePoint(size_t inIndex, int inX, int inY, bool inNoSnap);
    void UpdateSegment(size_t inIndex);
    void UpdateAllSegments();
    void UpdateLastSegmentVisibility();
    std::pair<float, float> Snap(float inX, float inY, bool inNoSnap) const;
    float Interpolate(float inX0, float inY0, float inX1, float inY1, float inX,
                      float inBend) const;
    // (x, y) pairs with y up, for a drawing of inWidth x inHeight.
    void BuildCurveVertices(float inWidth, float inHeight, float inMargin, float inLimit,
                            std::vector<float>& outVertices) const;

    std::vector<uint64_t> Duplicate();
    void FlipHorizontally();
    // Returns the net number of points that wrapped (+1 past 1, -1 below 0).
    int Shift(bool inToLeft);
    std::vector<uint64_t> InsertShape(float inX0, float inX1, float inLevel, ShapeType inType);
    void SetShapeLevel(float inX0, float inX1, float inLevel, ShapeType inType);
    void InsertPoints(const std::vector<ShapeTriple>& inTriples, std::vector<uint64_t>& outIds);

    int mPointSize;
    int mHandleSize;
    float mScale = 1.0f;
    bool mLooped;
    bool mSnap = false;
    float mSnapToleranceX = 10.0f;
    float mSnapToleranceY = 10.0f;
    uint32_t mGridX = 16;
    uint32_t mGridY = 1;
    bool mTensionMode = false;
    float mMaxTension = 1000.0f;

private:
    uint64_t InsertEntry(size_t inAt, FunctionPoint&& inEntry);
    void Renumber(size_t inFrom);
    void PlacePointHandle(FunctionPoint& ioEntry, float inX, float inY) const;
    size_t Previous(size_t inIndex) const;
    float StraightValueAt(float inX, bool inRightOnEqual) const;

    std::vector<FunctionPoint> mPoints;
    uint64_t mNextId = 1;
    uint64_t mLastAddedId = 0;
};
} // namespace Talvesk::FunctionModel
