/*
 * Drives FunctionEditing through resets, inserts, removals, shifts, marker changes and loading,
 * and checks both the edited points and what reaches the sink. The fixture owns the points and the
 * sink, and each editor from Make works on those same objects, so a test can change the points
 * directly and then let an editor act on them. RecordingSink counts the pushes, which shows
 * whether an action stored the function. Tests set the counter to 0 before the step they measure.
 */
#include "basictools/math/function/FunctionEditing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "basictools/exception/CException.h"
#include "basictools/math/function/FunctionBlock.h"

namespace Talvesk::FunctionModel
{
namespace
{
class RecordingSink : public FunctionEditing::Sink
{
public:
    void PushPoints(const FunctionPoints& inPoints) override
    {
        ++mPushes;
        // Only the size of the latest push is kept, enough to tell which state of the function was
        // stored last.
        mLastCount = inPoints.GetCount();
    }
    void WriteSustain(float inValue) override { mSustain.push_back(inValue); }
    void WriteLoopStart(float inValue) override { mLoopStart.push_back(inValue); }

    int mPushes = 0;
    size_t mLastCount = 0;
    std::vector<float> mSustain;
    std::vector<float> mLoopStart;
};

// 216 x 116 with a margin of 8: values map to x = 8 + 200 vx, y = 8 + 100 (1 - vy).
class FunctionEditingTest : public ::testing::Test
{
protected:
    FunctionEditingTest() { mPoints.SetScreenProperty(216.0f, 116.0f, 8.0f); }

    FunctionEditing Make(const FunctionEditingSettings& inSettings)
    {
        return FunctionEditing(mPoints, inSettings, mSink);
    }
    // Replaces the points without going through an editor, so nothing is pushed. Dividing by the
    // count keeps the last x below 1: 8 points end at 0.875.
    void Fill(size_t inCount)
    {
        std::vector<FunctionRecord> records;
        for (size_t i = 0; i < inCount; ++i)
            records.push_back({static_cast<float>(i) / static_cast<float>(inCount), 0.5f, 0.5f});
        mPoints.Clear();
        mPoints.CreateFromList(records.data(), records.size());
    }
    std::vector<float> Ys() const
    {
        std::vector<float> ys;
        for (const FunctionPoint& point : mPoints.GetPoints())
            ys.push_back(point.mValueY);
        return ys;
    }

    FunctionPoints mPoints{10, 8, true};
    RecordingSink mSink;
};

TEST_F(FunctionEditingTest, TheDefaultFunctionFollowsTheAttributes)
{
    struct Case
    {
        const char* name;
        bool edge;
        bool midi;
        float reset;
        bool bipolar;
        std::vector<float> xs;
        std::vector<float> ys;
    };
    // With edge continuity the default is one point in the middle at the reset value, without it
    // one at each end. A midi curve rises from 0 to 1 and ignores the reset value. Bipolar changes
    // only a reset value of 0, to 0.5; 0.3 stays.
    for (const Case& c : {
             Case{"periodic", true, false, 0.25f, false, {0.5f}, {0.25f}},
             Case{"open", false, false, 0.25f, false, {0.0f, 1.0f}, {0.25f, 0.25f}},
             Case{"midi curve", false, true, 0.25f, false, {0.0f, 1.0f}, {0.0f, 1.0f}},
             Case{"bipolar lifts 0", true, false, 0.0f, true, {0.5f}, {0.5f}},
             Case{"bipolar keeps a level", true, false, 0.3f, true, {0.5f}, {0.3f}},
         })
    {
        SCOPED_TRACE(c.name);
        // The looping of the points and the edge continuity of the settings are separate flags, so
        // the test sets both alike.
        mPoints.mLooped = c.edge;
        FunctionEditingSettings settings;
        settings.mEdgeContinuity = c.edge;
        settings.mMidiCurve = c.midi;
        settings.mResetValue = c.reset;
        FunctionEditing editing = Make(settings);
        // Five points beforehand, so that a reset which merely added its default points would fail
        // the count.
        Fill(5);
        mSink.mPushes = 0;
        editing.ResetFunction(true, c.bipolar);
        ASSERT_EQ(mPoints.GetCount(), c.xs.size());
        for (size_t i = 0; i < c.xs.size(); ++i)
        {
            EXPECT_NEAR(mPoints[i].mValueX, c.xs[i], 1e-6);
            EXPECT_NEAR(mPoints[i].mValueY, c.ys[i], 1e-6);
        }
        // A reset may push more than once; what counts is that the last push holds the default
        // function.
        EXPECT_GE(mSink.mPushes, 1);
        EXPECT_EQ(mSink.mLastCount, c.xs.size()) << "the default function is stored";
    }
    // With false the points are cleared and no default takes their place.
    Make({}).ResetFunction(false);
    EXPECT_TRUE(mPoints.IsEmpty());
}

TEST_F(FunctionEditingTest, DoublingAndAddingStopAtThePointsLimit)
{
    FunctionEditing editing = Make({});
    // The default limit is 32. Doubling 17 points would give 34, so it is refused and nothing
    // changes; 16 gives exactly 32 and is allowed.
    for (const auto& [count, doubled, after] :
         {std::tuple{17u, false, 17u}, std::tuple{16u, true, 32u}, std::tuple{1u, true, 2u}})
    {
        SCOPED_TRACE(count);
        Fill(count);
        EXPECT_EQ(editing.DoubleCurve(), doubled);
        EXPECT_EQ(mPoints.GetCount(), after);
    }
    // 32 points already: nothing is added.
    Fill(32);
    mSink.mPushes = 0;
    // AddPoint returns the id of the new point, or 0 when none was added.
    EXPECT_EQ(editing.AddPoint(100.0f, 50.0f, true), 0u);
    EXPECT_EQ(mPoints.GetCount(), 32u);
    EXPECT_EQ(mSink.mPushes, 0);
    Fill(31);
    EXPECT_NE(editing.AddPoint(100.0f, 50.0f, true), 0u);
    EXPECT_EQ(mPoints.GetCount(), 32u);
    EXPECT_EQ(mSink.mPushes, 1);
}

TEST_F(FunctionEditingTest, MarkersFollowTheirPoints)
{
    FunctionEditingSettings settings;
    settings.mHasSustainRole = true;
    settings.mHasLoopStartRole = true;
    // A marker is written as index / (limit - 1), so a limit of 11 gives round values: index 2
    // becomes 0.2.
    settings.mPointsLimit = 11;
    FunctionEditing editing = Make(settings);
    editing.SetFunctionMode(FunctionEditing::kLoopableEnvelope);
    Fill(8); // x = 0, 0.125, ..., 0.875
    editing.SetSustainPoint(5);
    editing.SetLoopStartPoint(2);
    EXPECT_FLOAT_EQ(mSink.mSustain.back(), 0.5f) << "5 / (11 - 1)";
    EXPECT_FLOAT_EQ(mSink.mLoopStart.back(), 0.2f);

    // Limit: indexes at or above 11 are ignored.
    editing.SetSustainPoint(11);
    EXPECT_EQ(editing.GetSustainIndex(), 5);

    // An insert before both markers moves both up.
    editing.AddPoint(8.0f + 200.0f * 0.06f, 58.0f, true);
    EXPECT_EQ(editing.GetSustainIndex(), 6);
    EXPECT_EQ(editing.GetLoopStartIndex(), 3);
    // A removal before them moves them back.
    editing.RemovePointAt(1);
    EXPECT_EQ(editing.GetSustainIndex(), 5);
    EXPECT_EQ(editing.GetLoopStartIndex(), 2);

    // A loop start past the loop end: the end moves there, the start takes the old end.
    editing.SetLoopStartPoint(7);
    EXPECT_EQ(editing.GetSustainIndex(), 7);
    EXPECT_EQ(editing.GetLoopStartIndex(), 5);

    // A shift left wraps the first point to the end: the markers keep their points.
    editing.ShiftCurve(-1);
    EXPECT_EQ(editing.GetSustainIndex(), 6);
    EXPECT_EQ(editing.GetLoopStartIndex(), 4);
    EXPECT_FLOAT_EQ(mPoints[6].mValueX, 0.875f - 0.0625f);
    EXPECT_FLOAT_EQ(mPoints[4].mValueX, 0.625f - 0.0625f);
    EXPECT_FLOAT_EQ(mPoints[7].mValueX, 0.9375f);
    // Back right: the last point lands on 1 without wrapping, so no marker moves.
    editing.ShiftCurve(1);
    EXPECT_FLOAT_EQ(mPoints[7].mValueX, 1.0f);
    EXPECT_EQ(editing.GetSustainIndex(), 6);
    EXPECT_EQ(editing.GetLoopStartIndex(), 4);
    // Once more: it wraps to the front and every marker moves up with its point.
    editing.ShiftCurve(1);
    EXPECT_FLOAT_EQ(mPoints[0].mValueX, 0.0625f);
    EXPECT_EQ(editing.GetSustainIndex(), 7);
    EXPECT_EQ(editing.GetLoopStartIndex(), 5);
    EXPECT_FLOAT_EQ(mPoints[7].mValueX, 0.875f + 0.0625f);
}

TEST_F(FunctionEditingTest, RemovingTheLastPointResetsAndModesNeedTheirMarkers)
{
    FunctionEditing editing = Make({});
    Fill(1);
    // Removing the only point does not leave the function empty: the default point at 0.5 replaces
    // it.
    editing.RemovePointAt(0);
    ASSERT_EQ(mPoints.GetCount(), 1u) << "reset to the default point";
    EXPECT_FLOAT_EQ(mPoints[0].mValueX, 0.5f);

    // Without looping the ends stay.
    mPoints.mLooped = false;
    FunctionEditingSettings open;
    open.mEdgeContinuity = false;
    // A second editor on the same points; the first one is used again below for its lack of marker
    // roles.
    FunctionEditing openEditing = Make(open);
    Fill(3);
    // Indexes 0 and 2 are the two ends, so both calls leave the three points as they are.
    openEditing.RemovePointAt(0);
    openEditing.RemovePointAt(2);
    EXPECT_EQ(mPoints.GetCount(), 3u);

    EXPECT_THROW(editing.SetFunctionMode(FunctionEditing::kEnvelope), CException);
    FunctionEditingSettings sustainOnly;
    sustainOnly.mHasSustainRole = true;
    FunctionEditing envelope = Make(sustainOnly);
    EXPECT_NO_THROW(envelope.SetFunctionMode(FunctionEditing::kEnvelope));
    // The loopable mode needs the loop start role in addition to sustain. The failed call leaves
    // the earlier mode in place.
    EXPECT_THROW(envelope.SetFunctionMode(FunctionEditing::kLoopableEnvelope), CException);
    EXPECT_EQ(envelope.GetFunctionMode(), FunctionEditing::kEnvelope);
}

TEST_F(FunctionEditingTest, MirrorVerticalFlipsLevelsAndKeepsBends)
{
    const std::vector<FunctionRecord> records = {{0.0f, 0.2f, 0.7f}, {0.5f, 0.9f, 0.5f}};
    mPoints.CreateFromList(records.data(), records.size());
    FunctionEditing editing = Make({});
    editing.MirrorVertical();
    const std::vector<float> ys = Ys();
    EXPECT_NEAR(ys[0], 0.8f, 1e-6);
    EXPECT_NEAR(ys[1], 0.1f, 1e-6);
    // Curvature 0.7 is a bend of (2 x 0.7 - 1) x 1000 = 400. It keeps its sign because the
    // segment's end levels are flipped along with it.
    EXPECT_FLOAT_EQ(mPoints[0].mBend, 400.0f);
    // One push for the whole flip, not one for each point.
    EXPECT_EQ(mSink.mPushes, 1);
}
TEST_F(FunctionEditingTest, AStoredFunctionIsShownWithoutWritingBackUnlessItIsEmpty)
{
    FunctionEditingSettings settings;
    settings.mResetValue = 0.25f;
    FunctionEditing editing = Make(settings);

    // Count 0: the default function is shown and stored, once.
    std::vector<uint8_t> empty(868, 0);
    EXPECT_EQ(editing.LoadStoredFunction(empty.data(), empty.size()), "");
    ASSERT_EQ(mPoints.GetCount(), 1u);
    EXPECT_FLOAT_EQ(mPoints[0].mValueY, 0.25f);
    EXPECT_EQ(mSink.mPushes, 1);
    EXPECT_EQ(mSink.mLastCount, 1u);
    // The flag must be down again after loading, also on this path, where the default was stored
    // in between.
    EXPECT_FALSE(editing.mUpdatingFromModel);

    // Three stored points replace the function; following the model writes nothing.
    FunctionPoints stored(10, 8, true);
    // A separate object supplies the block, so the editor's points can match it only by loading
    // it.
    stored.SetScreenProperty(216.0f, 116.0f, 8.0f);
    const std::vector<FunctionRecord> records = {
        {0.0f, 0.5f, 0.5f}, {0.5f, 1.0f, 0.5f}, {1.0f, 0.25f, 0.5f}};
    stored.CreateFromList(records.data(), records.size());
    const std::vector<uint8_t> block = WriteFunctionBlock(stored, 868);
    mSink.mPushes = 0;
    EXPECT_EQ(editing.LoadStoredFunction(block.data(), block.size()), "");
    EXPECT_EQ(mPoints.GetCount(), 3u);
    EXPECT_EQ(mSink.mPushes, 0);
    EXPECT_EQ(WriteFunctionBlock(mPoints, 868), block) << "what is shown is what was stored";

    // A block cut short shows the records it holds and says why.
    EXPECT_NE(editing.LoadStoredFunction(block.data(), 4 + 12 * 2), "");
    EXPECT_EQ(mPoints.GetCount(), 2u);
    EXPECT_EQ(mSink.mPushes, 0);

    // The next edit is stored again.
    editing.MirrorVertical();
    EXPECT_EQ(mSink.mPushes, 1);
}
} // namespace
} // namespace Talvesk::FunctionModel
