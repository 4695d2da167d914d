/*
 * Applies edits to the points of a function, keeps the sustain and loop start markers in step with
 * them, and reports the results to a sink. An edit changes mPoints first, then the marker indices,
 * then calls Push. While mUpdatingFromModel is set, Push does nothing and the markers do not
 * follow the points, so that values arriving from the model are not sent back as edits. While
 * mBatchEdit is set, adding and removing points leave the push to whoever runs the batch.
 */
#include "basictools/math/function/FunctionEditing.h"

#include "basictools/exception/CException.h"
#include "basictools/math/function/FunctionBlock.h"

namespace Talvesk::FunctionModel
{
namespace
{
constexpr const char* kSource = "Talvesk::FunctionModel::FunctionEditing";
}

FunctionEditing::FunctionEditing(FunctionPoints& ioPoints,
                                 const FunctionEditingSettings& inSettings, Sink& ioSink)
    : mPoints(ioPoints), mSettings(inSettings), mSink(ioSink)
{
}

void FunctionEditing::SetFunctionMode(int32_t inMode)
{
    // The checks come before the assignment, so a refused mode leaves the old one in force.
    if (inMode == kEnvelope && !mSettings.mHasSustainRole)
        throw CException(
            "[FunctionEditor] Must declare parameter sustain-point to use the envelope mode",
            kSource, __LINE__);
    if (inMode == kLoopableEnvelope && (!mSettings.mHasSustainRole || !mSettings.mHasLoopStartRole))
        throw CException("[FunctionEditor] Must declare parameters sustain-point and "
                         "loopstart-point to use the loopable envelope mode",
                         kSource, __LINE__);
    mMode = inMode;
}

void FunctionEditing::Push()
{
    if (!mUpdatingFromModel)
        mSink.PushPoints(mPoints);
}

std::string FunctionEditing::LoadStoredFunction(const void* inData, size_t inSize,
                                                bool inBipolarAboveHalf)
{
    // The previous flag is restored at the end, so a load within a larger model update does not
    // end that update.
    const bool following = mUpdatingFromModel;
    mUpdatingFromModel = true;
    ResetFunction(false);
    FunctionBlockContent content = ReadFunctionBlock(inData, inSize);
    if (!content.mRecords.empty())
        mPoints.CreateFromList(content.mRecords.data(), content.mRecords.size());
    else
    {
        // No record could be read, so the default curve is built. The flag is still set here,
        // which leaves the markers alone and the points unsnapped; it is lowered just for one
        // Push, so that the sink receives the default.
        ResetFunction(true, inBipolarAboveHalf);
        mUpdatingFromModel = false;
        Push();
        mUpdatingFromModel = true;
    }
    mPoints.UpdateLastSegmentVisibility();
    mUpdatingFromModel = following;
    return content.mProblem;
}

float FunctionEditing::MarkerValue(int32_t inIndex) const
{
    // Guards the division below. Otherwise the index is scaled to 0..1: with a limit of 72, index
    // 71 gives 1.
    if (mSettings.mPointsLimit <= 1)
        return 0.0f;
    return static_cast<float>(inIndex) / static_cast<float>(mSettings.mPointsLimit - 1);
}

void FunctionEditing::SetSustainPoint(int32_t inIndex)
{
    if (inIndex < 0 || static_cast<uint32_t>(inIndex) >= mSettings.mPointsLimit ||
        !mSettings.mHasSustainRole)
        return;
    // Stored before the loop start is adjusted, because SetLoopStartPoint compares with it. Moving
    // the sustain to 3 with the loop start at 5 pulls the loop start to 2.
    mSustainIndex = inIndex;
    mSink.WriteSustain(MarkerValue(inIndex));
    if (mLoopStartIndex >= inIndex && !mUpdatingFromModel)
        SetLoopStartPoint(inIndex == 0 ? 0 : inIndex - 1);
}

void FunctionEditing::SetMarkersFromModel(int32_t inSustain, int32_t inLoopStart)
{
    const auto valid = [this](int32_t inIndex)
    { return inIndex >= 0 && static_cast<uint32_t>(inIndex) < mSettings.mPointsLimit; };
    // Indices out of range leave the old marker. Nothing is written to the sink, since the values
    // come from the model.
    if (valid(inSustain))
        mSustainIndex = inSustain;
    if (valid(inLoopStart))
        mLoopStartIndex = inLoopStart;
}

void FunctionEditing::SetLoopStartPoint(int32_t inIndex)
{
    if (inIndex < 0 || static_cast<uint32_t>(inIndex) >= mSettings.mPointsLimit ||
        !mSettings.mHasLoopStartRole)
        return;
    if (mMode == kLoopableEnvelope && inIndex > mSustainIndex)
    {
        // Past the loop end: the end moves there and the start takes the old end.
        mLoopStartIndex = mSustainIndex;
        // The old end has to be read before this call overwrites it: with the sustain at 3, a loop
        // start of 5 ends as start 3 and sustain 5.
        SetSustainPoint(inIndex);
    }
    else
        mLoopStartIndex = inIndex;
    mSink.WriteLoopStart(MarkerValue(mLoopStartIndex));
}

void FunctionEditing::ResetFunction(bool inWithDefaults, bool inBipolarAboveHalf)
{
    mPoints.Clear();
    if (!inWithDefaults)
        return;
    float level = mSettings.mResetValue;
    if (level == 0.0f && inBipolarAboveHalf)
        level = 0.5f;
    if (mSettings.mMidiCurve)
        level = 0.0f;
    // Screen y grows downwards, so level 1 lies at the top margin.
    const auto screenY = [&](float inLevel)
    { return mPoints.UsableHeight() * (1.0f - inLevel) + mPoints.mMargin; };
    // With edge continuity one point in the middle is enough; otherwise the curve needs a point at
    // each edge. A MIDI curve rises from 0 to 1 between them.
    AddPoint(mSettings.mEdgeContinuity ? mPoints.mWidth * 0.5f : 0.0f, screenY(level), false);
    if (!mSettings.mEdgeContinuity)
        AddPoint(mPoints.mWidth, screenY(mSettings.mMidiCurve ? 1.0f : level), false);
    if (!mUpdatingFromModel)
    {
        // Done after the points are added, because AddPoint may move the markers up.
        SetSustainPoint(0);
        SetLoopStartPoint(0);
    }
    Push();
    mPoints.UpdateLastSegmentVisibility();
}

uint64_t FunctionEditing::AddPoint(float inX, float inY, bool inNoSnap)
{
    // 0 tells the caller that the limit is reached and no point was added.
    if (mPoints.GetCount() >= mSettings.mPointsLimit)
        return 0;
    const uint64_t id = mPoints.AddPointAtPosition(inX, inY, inNoSnap || mUpdatingFromModel);
    if (!mUpdatingFromModel)
    {
        const auto index = static_cast<int32_t>(mPoints.FindIndex(id));
        // A marker at or after the new point moves up by one to stay on its own point: a sustain
        // of 2 becomes 3 when a point is inserted at 1.
        if (mSustainIndex >= index)
            SetSustainPoint(mSustainIndex + 1);
        if (mLoopStartIndex >= index)
            SetLoopStartPoint(mLoopStartIndex + 1);
    }
    if (!mBatchEdit)
        Push();
    return id;
}

void FunctionEditing::RemovePointAt(size_t inIndex)
{
    const size_t count = mPoints.GetCount();
    if (inIndex >= count)
        return;
    // Without edge continuity the first and last points hold the curve's edges and cannot be
    // removed.
    if (!mSettings.mEdgeContinuity && (inIndex == 0 || inIndex + 1 == count))
        return;
    if (count <= 1)
    {
        ResetFunction(true);
        return;
    }
    mPoints.RemovePoint(inIndex);
    const auto i = static_cast<int32_t>(inIndex);
    if (mSustainIndex != 0)
    {
        // When the loop end right after the loop start is removed, its index is kept and now names
        // the next point, if there is one. With start 1 and end 2 of four points, removing 2 makes
        // the former point 3 the end instead of letting the end fall onto the start.
        const bool keepsLoopEnd = mMode == kLoopableEnvelope && i == mSustainIndex &&
                                  i == mLoopStartIndex + 1 &&
                                  static_cast<size_t>(i) < mPoints.GetCount();
        if (i <= mSustainIndex && !keepsLoopEnd)
            SetSustainPoint(mSustainIndex - 1);
        if (mSustainIndex != 0 && i <= mLoopStartIndex)
            SetLoopStartPoint(mLoopStartIndex - 1);
    }
    if (!mBatchEdit)
        Push();
}

bool FunctionEditing::DoubleCurve()
{
    // With a limit of 72, 36 points can be doubled and 37 are refused, leaving the curve
    // unchanged.
    if (mPoints.GetCount() > mSettings.mPointsLimit / 2)
        return false;
    mPoints.Duplicate();
    Push();
    return true;
}

void FunctionEditing::ShiftCurve(int inDirection)
{
    const int wraps = mPoints.Shift(inDirection == -1);
    const auto count = static_cast<int32_t>(mPoints.GetCount());
    if (count > 0)
    {
        const bool following = mUpdatingFromModel;
        // Keeps SetSustainPoint from pulling the loop start along, as both indices are rotated
        // here. The marker values still reach the sink, and the flag is restored before Push,
        // which it would silence.
        mUpdatingFromModel = true;
        // The second modulo brings a negative remainder back into range. With 4 points, index 3
        // and one wrap give 0; index 0 and -1 give 3.
        SetSustainPoint(((mSustainIndex + count + wraps) % count + count) % count);
        SetLoopStartPoint(((mLoopStartIndex + count + wraps) % count + count) % count);
        mUpdatingFromModel = following;
    }
    Push();
}

void FunctionEditing::MirrorVertical()
{
    // Only y changes, 0.2 to 0.8 for instance, so the order of the points stays. The segments are
    // updated once after the loop, when both ends of each have moved.
    for (size_t i = 0; i < mPoints.GetCount(); ++i)
        mPoints.SetValuePosition(i, mPoints[i].mValueX, 1.0f - mPoints[i].mValueY);
    mPoints.UpdateAllSegments();
    Push();
}
} // namespace Talvesk::FunctionModel
