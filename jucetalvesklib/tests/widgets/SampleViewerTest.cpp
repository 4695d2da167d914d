// The sample viewers without a display: the reduction of the visible window to pixel columns,
// the outline and bar geometry, and the zoom and length signals around a sample change.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "jucetalvesklib/src/widgets/SampleViewer.h"
#include "jucetalvesklib/tests/widgets/SampleViewerFixture.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
using SampleViewTest::FilledSampleMemory;
using SampleViewTest::MakeRecord;

// 48000 frames over 500 pixels make 96 frames a column: column 0 takes frames 0 to 95, column 1
// takes 96 to 191.
TEST(SampleColumnsTest, OneSecondInFiveHundredPixelsGivesColumnsOfNinetySixFrames)
{
    SampleRecord record = MakeRecord(1, 48000, 48000.0f);
    // A spike in frame 96 (column 1) and a dip in frame 95 (column 0).
    record.mLeft[96] = 0.99f;
    // The two extremes sit on either side of the column boundary, so a split that is off by one
    // frame would move one of them into the wrong column and fail below.
    record.mLeft[95] = -0.97f;
    SampleColumns columns;
    ComputeSampleColumns(&record, 500.0f, 0.0, 1.0, columns);
    ASSERT_EQ(columns[0].size(), 500u);
    EXPECT_TRUE(columns[1].empty()) << "a mono sample fills one vector";
    EXPECT_FLOAT_EQ(columns[0][0].mMin, -0.97f);
    EXPECT_FLOAT_EQ(columns[0][1].mMax, 0.99f);
    EXPECT_FLOAT_EQ(columns[0][499].mX, 499.0f);
    // The window's second half: column 0 starts at frame 24000.
    ComputeSampleColumns(&record, 250.0f, 0.5, 1.0, columns);
    // Half the frames over half the pixels keep the 96 frames a column, so the expected maximum is
    // taken from frames 24000 to 24095.
    ASSERT_EQ(columns[0].size(), 250u);
    // Starts below the sine's lowest value of -0.8, so the first frame compared already replaces
    // it.
    float high = -1.0f;
    for (int i = 24000; i < 24096; ++i)
        high = std::max(high, record.mLeft[static_cast<size_t>(i)]);
    EXPECT_FLOAT_EQ(columns[0][0].mMax, high);
}

TEST(SampleColumnsTest, ChannelsAndMissingSamples)
{
    // The same columns object goes through all the calls, so each one also has to drop what the
    // previous call left behind; otherwise the checks for empty vectors would find old entries.
    SampleColumns columns;
    const SampleRecord stereo = MakeRecord(2, 1000, 44100.0f);
    ComputeSampleColumns(&stereo, 100.0f, 0.0, 1.0, columns);
    ASSERT_EQ(columns[1].size(), 100u);
    EXPECT_FLOAT_EQ(columns[1][10].mMin, 0.3f);
    SampleRecord three = MakeRecord(2, 1000, 44100.0f);
    // Only the count changes and mRight still holds 1000 frames. The empty second vector therefore
    // shows that mChannels decides, not whether right-channel data is present.
    three.mChannels = 3;
    ComputeSampleColumns(&three, 100.0f, 0.0, 1.0, columns);
    EXPECT_EQ(columns[0].size(), 100u);
    EXPECT_TRUE(columns[1].empty()) << "more than two channels: the first only";
    const SampleRecord empty;
    ComputeSampleColumns(&empty, 100.0f, 0.0, 1.0, columns);
    EXPECT_TRUE(columns[0].empty());
    ComputeSampleColumns(nullptr, 100.0f, 0.0, 1.0, columns);
    EXPECT_TRUE(columns[0].empty());
    // An empty or reversed window draws nothing; so does a width below one pixel.
    ComputeSampleColumns(&stereo, 100.0f, 0.5, 0.5, columns);
    EXPECT_TRUE(columns[0].empty());
    ComputeSampleColumns(&stereo, 100.0f, 0.6, 0.5, columns);
    EXPECT_TRUE(columns[0].empty());
    ComputeSampleColumns(&stereo, 0.5f, 0.0, 1.0, columns);
    EXPECT_TRUE(columns[0].empty());
}

TEST(SampleColumnsTest, ARecordShorterThanItsCountIsNotReadPastItsEnd)
{
    SampleRecord record = MakeRecord(1, 100, 44100.0f);
    // The count claims 1000 frames while mLeft holds 100. Ten columns then take 100 frames each:
    // column 0 uses up the real data and columns 1 to 9 find none.
    record.mFrameCount = 1000;
    SampleColumns columns;
    ComputeSampleColumns(&record, 10.0f, 0.0, 1.0, columns);
    ASSERT_EQ(columns[0].size(), 10u);
    // Columns past the frames held keep the empty range.
    EXPECT_EQ(columns[0][5].mMin, std::numeric_limits<float>::max());
}

TEST(SampleColumnsTest, BelowOneFramePerColumnTheCurveIsInterpolated)
{
    // Built by hand instead of with MakeRecord, so that the curve can be checked against four
    // known frame values.
    SampleRecord record;
    record.mChannels = 1;
    record.mFrameCount = 4;
    record.mLeft = {0.0f, 1.0f, 0.0f, -1.0f};
    SampleColumns columns;
    // 4 frames over 8 columns: step 0.5.
    ComputeSampleColumns(&record, 8.0f, 0.0, 1.0, columns);
    ASSERT_EQ(columns[0].size(), 8u);
    // On a frame the curve passes through it.
    EXPECT_FLOAT_EQ(columns[0][0].mMax, 0.0f);
    // At half a frame a column, column 2 lies on frame 1 and column 6 on frame 3.
    EXPECT_FLOAT_EQ(columns[0][2].mMax, 1.0f);
    EXPECT_FLOAT_EQ(columns[0][6].mMax, -1.0f);
    // An interpolated column holds a single curve value rather than a range, so its two ends are
    // identical.
    EXPECT_EQ(columns[0][2].mMin, columns[0][2].mMax);
    // Half-way between frames 0 and 1, frame -1 counting as 0: a = 0, b = 0, c = 1, d = 0.
    const float f = 0.5f;
    // b and c are the frames on either side of the position, a the one before them and d the one
    // after (frame 2).
    const float a = 0.0f, b = 0.0f, c = 1.0f, d = 0.0f;
    // A fifth-degree polynomial that gives b at f = 0 and c at f = 1. Here, from the inside out:
    // 1.5, then -6, 1.5, 1.25 and 1.125, so the result is 0.5625, a little above the straight
    // line's 0.5.
    const float expected =
        b + f * ((c - a) / 2 + f * ((a + c) / 2 - b + f * (4.5f * (c - b) - 1.5f * (d - a) +
                                                           f * (2.5f * (d - a) - 7.5f * (c - b) +
                                                                f * (3 * (c - b) + a - d)))));
    EXPECT_FLOAT_EQ(columns[0][1].mMax, expected);
    // Past the last frame, frames 4 and 5 count as 0: between -1 and 0.
    EXPECT_GT(columns[0][7].mMax, -1.0f);
    // Column 7 is position 3.5, between frame 3 (-1) and the zero after it; the polynomial above
    // gives -0.5625 there.
    EXPECT_LT(columns[0][7].mMax, 0.0f);
}

TEST(SampleOutlineTest, ASilentSampleStillDrawsFourZoomedPixels)
{
    SampleColumns columns;
    // Columns 0 and 1 are silent (minimum equals maximum), column 2 spans -0.5 to 0.5. The second
    // channel has no columns and must give no polygon.
    columns[0] = {{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {2.0f, -0.5f, 0.5f}};
    std::array<std::vector<juce::Point<float>>, 2> polygons;
    BuildWaveformOutlines(columns, 2.0f, 100.0f, 90.0f, 2.0f, polygons);
    // Three columns give six points: indices 0 to 2 are the tops from left to right, 3 to 5 the
    // bottoms from right to left, which closes the shape without crossing it. Column 2 therefore
    // owns indices 2 and 3, column 0 owns 0 and 5.
    ASSERT_EQ(polygons[0].size(), 6u);
    EXPECT_TRUE(polygons[1].empty());
    EXPECT_EQ(polygons[0][0], juce::Point<float>(2.0f, 50.0f));
    // Bottom of column 0 is at index 5: 4 x zoom 2 below its top.
    EXPECT_EQ(polygons[0][5], juce::Point<float>(2.0f, 42.0f));
    // A loud column keeps its own bottom: 50 + 45 x -0.5.
    EXPECT_EQ(polygons[0][2], juce::Point<float>(4.0f, 72.5f));
    // The height of 90 gives 45 on each side of the centre at 50, and x is shifted by 2: the top
    // is 50 + 45 x 0.5 = 72.5, the bottom 27.5.
    EXPECT_EQ(polygons[0][3], juce::Point<float>(4.0f, 27.5f));
}

TEST(SampleBarsTest, BarCountsAndOutlines)
{
    // Width 6, padding 4, zoom 1, 500 columns: floor((500 + 4) / 10) = 50 bars.
    SampleColumns columns;
    // Every column has the same range, so the counts below depend on width, padding and zoom
    // alone.
    columns[0].assign(500, SampleColumn{0.0f, -0.5f, 0.5f});
    const auto outline = BuildBarOutline(6.0f, 2.0f);
    // r = 2: k = ceil(1) + 1 = 2 segments per corner, 4 x 3 points.
    ASSERT_EQ(outline.size(), 12u);
    // The outline starts at the upper left corner, whose three points turn from (2, 3) to (0, 1),
    // a quarter circle of radius 2 around (2, 1). It ends at (4, 3) on the upper right corner, so
    // x runs from 0 to 6 and y is centred on 0.
    EXPECT_NEAR(outline.front().x, 2.0f, 1e-5f);
    EXPECT_NEAR(outline.front().y, 3.0f, 1e-5f);
    EXPECT_NEAR(outline[2].x, 0.0f, 1e-5f);
    EXPECT_NEAR(outline[2].y, 1.0f, 1e-5f);
    EXPECT_NEAR(outline.back().x, 4.0f, 1e-5f);
    EXPECT_NEAR(outline.back().y, 3.0f, 1e-5f);
    BarGeometry bars = BuildBars(columns, outline, 0.0f, 100.0f, 100.0f, 1.0f, 6.0f, 4.0f);
    EXPECT_EQ(bars.mBarCount, 50);
    // Each bar takes one triangle per outline point, three vertices each: 12 x 3 = 36 a bar, 1800
    // in all.
    EXPECT_EQ(bars.mTriangles.size(), 50u * 12u * 3u);
    // Zoom 2 doubles the pitch: floor((500 + 8) / 20) = 25.
    EXPECT_EQ(BuildBars(columns, outline, 0.0f, 100.0f, 100.0f, 2.0f, 6.0f, 4.0f).mBarCount, 25);
    // Without rounding the outline is the square's four corners.
    const auto square = BuildBarOutline(6.0f, 0.0f);
    // One point per corner, with no arc segments.
    ASSERT_EQ(square.size(), 4u);
    // A radius larger than half the width is held just below it.
    const auto round = BuildBarOutline(6.0f, 10.0f);
    // Held just below 3, the radius gives ceil(1.5) + 1 = 3 segments, so 4 points a corner and 16
    // in total.
    EXPECT_EQ(round.size(), static_cast<size_t>(4 * (static_cast<int>(std::ceil(3.0f / 2.0f)) + 2)));
    EXPECT_TRUE(BuildBars({}, outline, 0.0f, 100.0f, 100.0f, 1.0f, 6.0f, 4.0f).mTriangles.empty());
}

// Holds a viewer on slot 0 of a two-slot memory and records what it signals. The listeners are
// connected after construction, so the vectors hold only what is sent from then on. The memory is
// declared before the viewer and thus normally outlives it; one test reverses that on purpose.
class SampleViewerSignalsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set before the memory is built, so that any controller made during its construction
        // already gets the size.
        mGenerator.mOnCreate = [](::Talvesk::Test::FakeParameterController& ioController) {
            ioController.mDataSize = 256;
        };
        mMemory = std::make_unique<FilledSampleMemory>(mGenerator, 2);
        mViewer = std::make_unique<SampleViewer>("viewer", mMemory.get(), 0);
        mViewer->setSize(500, 100);
        mViewer->LayoutChildren();
        mViewer->GetSignal("ZoomChanged", mZoomEntry);
        boost::any_cast<DeclarativeUI::Signal<void(double, double)>*>(mZoomEntry.mValue)
            ->connect([this](double inSize, double inStart) { mZooms.emplace_back(inSize, inStart); });
        Connect<void(double)>("LengthChanged", [this](double inSeconds) { mLengths.push_back(inSeconds); });
        Connect<void(int)>("SampleLength", [this](int inFrames) { mFrames.push_back(inFrames); });
        Connect<void(double, double)>("SampleLengthAndSR",
                                      [this](double inFrames, double inRate) { mRates.emplace_back(inFrames, inRate); });
    }
    // Sig has to be the exact signature stored under that name, because boost::any_cast throws on
    // any other type. Signals are held as pointers, unlike the slots, which are held as function
    // values.
    template <typename Sig, typename F> void Connect(const std::string& inName, F inFunction)
    {
        DeclarativeUI::SignalSlotEntry entry;
        ASSERT_TRUE(mViewer->GetSignal(inName, entry));
        boost::any_cast<DeclarativeUI::Signal<Sig>*>(entry.mValue)->connect(inFunction);
    }
    // Sig is written out by the caller since the arguments cannot supply it: a std::string
    // argument does not reveal that the slot takes a const reference.
    template <typename Sig, typename... A> void CallSlot(const std::string& inName, A... inArgs)
    {
        DeclarativeUI::SignalSlotEntry entry;
        ASSERT_TRUE(mViewer->GetSlot(inName, entry));
        boost::any_cast<DeclarativeUI::SlotFunction<Sig>>(entry.mValue)(inArgs...);
    }

    ::Talvesk::Test::FakeControllerGenerator mGenerator;
    std::unique_ptr<FilledSampleMemory> mMemory;
    std::unique_ptr<SampleViewer> mViewer;
    DeclarativeUI::SignalSlotEntry mZoomEntry;
    std::vector<std::pair<double, double>> mZooms;
    std::vector<double> mLengths;
    std::vector<int> mFrames;
    std::vector<std::pair<double, double>> mRates;
};

TEST_F(SampleViewerSignalsTest, ASampleChangeResetsTheZoomAndAnnouncesTheLength)
{
    mMemory->Record(0) = MakeRecord(2, 48000, 48000.0f);
    // The size comes first, then the start: 0.25 from 0.5 ends at 0.75.
    CallSlot<void(double, double)>("NewZoom", 0.25, 0.5);
    EXPECT_DOUBLE_EQ(mViewer->GetZoomStart(), 0.5);
    EXPECT_DOUBLE_EQ(mViewer->GetZoomEnd(), 0.75);
    mViewer->OnSampleMemoryChanged(0);
    // One entry only: the NewZoom call above sent no ZoomChanged of its own, just the sample
    // change did.
    ASSERT_EQ(mZooms.size(), 1u);
    EXPECT_EQ(mZooms[0], std::make_pair(1.0, 0.0));
    EXPECT_DOUBLE_EQ(mViewer->GetZoomStart(), 0.0);
    ASSERT_EQ(mLengths.size(), 1u);
    EXPECT_DOUBLE_EQ(mLengths[0], 1.0);
    EXPECT_EQ(mFrames, std::vector<int>{48000});
    EXPECT_EQ(mRates[0], std::make_pair(48000.0, 48000.0));
    // The change only marks the viewer dirty; the columns and polygons are rebuilt when
    // PrepareShapes runs, which clears the mark.
    EXPECT_TRUE(mViewer->IsDirty());
    mViewer->PrepareShapes();
    EXPECT_FALSE(mViewer->IsDirty());
    // 5 % margins: a drawing width of 500, both channels.
    EXPECT_EQ(mViewer->GetColumns()[0].size(), 500u);
    // 500 columns with a top and a bottom point each.
    EXPECT_EQ(mViewer->GetPolygons()[1].size(), 1000u);
}

// Without a sample, LengthChanged stays silent while the other two length signals still go out,
// with zero frames.
TEST_F(SampleViewerSignalsTest, AnEmptySlotAnnouncesNoLength)
{
    CallSlot<void(int)>("ListenSlot", 1);
    EXPECT_EQ(mViewer->GetListenSlot(), 1);
    EXPECT_TRUE(mLengths.empty());
    EXPECT_EQ(mFrames, std::vector<int>{0});
    // The rate of an empty slot is given as 1, so a listener that divides frames by rate gets 0
    // seconds.
    EXPECT_EQ(mRates[0], std::make_pair(0.0, 1.0));
    mViewer->PrepareShapes();
    EXPECT_TRUE(mViewer->GetPolygons()[0].empty());
    // Listening to the slot already shown announces again.
    mMemory->Record(1) = MakeRecord(1, 22050, 44100.0f);
    // The record was written without any notice to the viewer, so this second call is what makes
    // it look again: 22050 / 44100 = 0.5 seconds.
    CallSlot<void(int)>("ListenSlot", 1);
    ASSERT_EQ(mLengths.size(), 1u);
    EXPECT_DOUBLE_EQ(mLengths[0], 0.5);
    // Every slot (-1): the memory has no sample for it.
    CallSlot<void(int)>("ListenSlot", -1);
    EXPECT_EQ(mFrames.back(), 0);
}

TEST_F(SampleViewerSignalsTest, CurveColourSlot)
{
    CallSlot<void(const std::string&)>("SetCurveColor", std::string("ff102030"));
    EXPECT_EQ(mViewer->GetCurrentCurveColour().getARGB(), 0xff102030u);
    CallSlot<void(const std::string&)>("SetCurveColor", std::string("nonsense"));
    // Text that is not a colour gives opaque white; the colour set before is not kept.
    EXPECT_EQ(mViewer->GetCurrentCurveColour().getARGB(), 0xffffffffu);
}

TEST_F(SampleViewerSignalsTest, TheMemoryGoingFirstLeavesAnEmptyViewer)
{
    // Filled first, so that the empty columns at the end cannot come from an empty slot.
    mMemory->Record(0) = MakeRecord(1, 1000, 1000.0f);
    // The viewer was given a plain pointer in SetUp, so it has to let go of the memory here; the
    // two calls that follow would otherwise read a destroyed object.
    mMemory.reset();
    mViewer->OnSampleMemoryChanged(0);
    mViewer->PrepareShapes();
    EXPECT_TRUE(mViewer->GetColumns()[0].empty());
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
