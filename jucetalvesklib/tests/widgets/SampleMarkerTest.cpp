// The sample markers: drags and parameter changes as tables of cases (limits at exactly the
// minimum loop width, pushes of the loop), the minimum widths from frames and milliseconds, the
// handles and what a point hits, and the overlay over its parameters.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/src/widgets/SampleMarker.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
using MarkerRules::Values;
constexpr std::array<bool, 4> kAllParams{true, true, true, true};
// Dyadic values keep the comparisons exact: start 1/4, end 3/4, loop 3/8 .. 5/8, width 1/8.
constexpr Values kFrom{0.25f, 0.75f, 0.375f, 0.625f};
constexpr float kMin = 0.125f;

struct MarkerCase
{
    const char* mWhat;
    int32_t mMarker;
    float mValue;
    Values mTo;
    std::array<bool, 4> mChanged;
};

TEST(SampleMarkerRulesTest, DragsKeepTheOrderAndTheMinimumWidth)
{
    const MarkerCase cases[] = {
        {"start pushes the loop start; the loop end, exactly m ahead, stays", 0, 0.5f,
         {0.5f, 0.75f, 0.5f, 0.625f}, {true, false, true, false}},
        {"start pushes both, the loop end kept m ahead", 0, 0.5625f, {0.5625f, 0.75f, 0.5625f, 0.6875f},
         {true, false, true, true}},
        {"start stops exactly m before the end", 0, 0.625f, {0.625f, 0.75f, 0.625f, 0.75f}, {true, false, true, true}},
        {"start beyond it", 0, 0.7f, {0.625f, 0.75f, 0.625f, 0.75f}, {true, false, true, true}},
        {"end: the loop start, exactly m below, stays", 1, 0.5f,
         {0.25f, 0.5f, 0.375f, 0.5f}, {false, true, false, true}},
        {"end below the loop pulls the loop start to p - m and the loop end to p", 1, 0.4375f,
         {0.25f, 0.4375f, 0.3125f, 0.4375f}, {false, true, true, true}},
        {"end stops exactly m after the start", 1, 0.3f, {0.25f, 0.375f, 0.25f, 0.375f}, {false, true, true, true}},
        {"loop start exactly m before the loop end", 2, 0.5f, {0.25f, 0.75f, 0.5f, 0.625f}, {false, false, true, false}},
        {"loop start beyond it", 2, 0.5625f, {0.25f, 0.75f, 0.5f, 0.625f}, {false, false, true, false}},
        {"loop start before the sample start", 2, 0.125f, {0.25f, 0.75f, 0.25f, 0.625f}, {false, false, true, false}},
        {"loop end exactly m after the loop start", 3, 0.5f, {0.25f, 0.75f, 0.375f, 0.5f}, {false, false, false, true}},
        {"loop end below it", 3, 0.4375f, {0.25f, 0.75f, 0.375f, 0.5f}, {false, false, false, true}},
        {"loop end beyond the sample end", 3, 0.875f, {0.25f, 0.75f, 0.375f, 0.75f}, {false, false, false, true}},
    };
    for (const auto& c : cases)
    {
        const auto result = MarkerRules::Drag(kFrom, c.mMarker, c.mValue, kMin, false, 0.25f, kAllParams);
        EXPECT_EQ(result.mValues, c.mTo) << c.mWhat;
        EXPECT_EQ(result.mChanged, c.mChanged) << c.mWhat;
    }
    // Without loop parameters the sample start pushes nothing.
    const auto alone = MarkerRules::Drag(kFrom, 0, 0.5625f, kMin, false, 0.0f, {true, true, false, false});
    EXPECT_EQ(alone.mValues, (Values{0.5625f, 0.75f, 0.375f, 0.625f}));
    // With no minimum width the start may reach the end.
    EXPECT_EQ(MarkerRules::Drag(kFrom, 0, 0.75f, 0.0f, false, 0.0f, kAllParams).mValues[0], 0.75f);
}

TEST(SampleMarkerRulesTest, APreservedLoopMovesWholeAndShrinksAtTheSampleEnd)
{
    // Saved size 1/4: the loop start at 7/16 takes the loop end to 11/16.
    auto result = MarkerRules::Drag(kFrom, 2, 0.4375f, kMin, true, 0.25f, kAllParams);
    EXPECT_EQ(result.mValues, (Values{0.25f, 0.75f, 0.4375f, 0.6875f}));
    EXPECT_TRUE(result.mChanged[3]);
    // At 5/8 the end is capped at the sample end: the loop shrinks to the minimum width.
    result = MarkerRules::Drag(kFrom, 2, 0.625f, kMin, true, 0.25f, kAllParams);
    EXPECT_EQ(result.mValues, (Values{0.25f, 0.75f, 0.625f, 0.75f}));
    // The sample start pushing the loop keeps its saved size up to the sample end.
    result = MarkerRules::Drag(kFrom, 0, 0.5f, kMin, true, 0.25f, kAllParams);
    EXPECT_EQ(result.mValues, (Values{0.5f, 0.75f, 0.5f, 0.75f}));
}

TEST(SampleMarkerRulesTest, ParameterChangesAreConstrainedAndSayWhetherToWriteBack)
{
    const MarkerCase cases[] = {
        {"start within its limit: pushes the loop start, nothing written back", 0, 0.5f,
         {0.5f, 0.75f, 0.5f, 0.625f}, {false, false, true, false}},
        {"start beyond end - m: kept there, the loop end not kept m away", 0, 0.7f, {0.625f, 0.75f, 0.625f, 0.625f},
         {true, false, true, false}},
        {"start exactly end - m", 0, 0.625f, {0.625f, 0.75f, 0.625f, 0.625f}, {false, false, true, false}},
        {"end below start + m", 1, 0.3f, {0.25f, 0.375f, 0.375f, 0.375f}, {false, true, false, true}},
        {"loop start beyond loop end - m", 2, 0.5625f, {0.25f, 0.75f, 0.5f, 0.625f}, {false, false, true, false}},
        {"loop start exactly loop end - m", 2, 0.5f, {0.25f, 0.75f, 0.5f, 0.625f}, {false, false, false, false}},
        {"loop end beyond the sample end", 3, 0.875f, {0.25f, 0.75f, 0.375f, 0.75f}, {false, false, false, true}},
        {"loop end exactly loop start + m", 3, 0.5f, {0.25f, 0.75f, 0.375f, 0.5f}, {false, false, false, false}},
        {"loop end below loop start + m", 3, 0.4375f, {0.25f, 0.75f, 0.375f, 0.5f}, {false, false, false, true}},
    };
    for (const auto& c : cases)
    {
        const auto result = MarkerRules::Constrain(kFrom, c.mMarker, c.mValue, kMin, kAllParams);
        EXPECT_EQ(result.mValues, c.mTo) << c.mWhat;
        EXPECT_EQ(result.mChanged, c.mChanged) << c.mWhat;
    }
}

TEST(SampleMarkerRulesTest, MinimumWidthsFromFramesAndMilliseconds)
{
    EXPECT_FLOAT_EQ(MarkerRules::MinWidthFromFrames(100, 1000.0), 0.1f);
    EXPECT_FLOAT_EQ(MarkerRules::MinWidthFromFrames(100, 100.0), 1.0f);
    EXPECT_FLOAT_EQ(MarkerRules::MinWidthFromFrames(100, 50.0), 1.0f) << "at most the whole sample";
    EXPECT_FLOAT_EQ(MarkerRules::MinWidthFromFrames(100, 1.0), 1.0f) << "one frame counts";
    EXPECT_FLOAT_EQ(MarkerRules::MinWidthFromFrames(100, 0.0), 0.0f) << "below one frame";
    EXPECT_FLOAT_EQ(MarkerRules::MinWidthFromFrames(100, 0.5), 0.0f);
    EXPECT_FLOAT_EQ(MarkerRules::MinWidthFromMs(1.0f, 48000.0, 48000.0), 0.001f);
    EXPECT_FLOAT_EQ(MarkerRules::MinWidthFromMs(10.0f, 240.0, 48000.0), 1.0f);
    EXPECT_FLOAT_EQ(MarkerRules::MinWidthFromMs(1.0f, 0.0, 48000.0), 0.0f);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FLOAT_EQ(MarkerRules::MinWidthFromMs(1.0f, 1000.0, nan), 0.0f) << "a rate that is no number";
    EXPECT_FLOAT_EQ(MarkerRules::MinWidthFromMs(1.0f, nan, 48000.0), 0.0f);
}

TEST(SampleMarkerRulesTest, HandlesPointTowardsTheirRegion)
{
    // Height 120, ratio 1/8: handles of 15 pixels; the full loop shape's tip at (1 - 1/16) x 120.
    using T = MarkerRules::Triangle;
    EXPECT_EQ(MarkerRules::Handle(0, 100.0f, 120.0f, 0.125f, false), (T{{{100, 15}, {115, 7.5f}, {100, 0}}}));
    EXPECT_EQ(MarkerRules::Handle(1, 300.0f, 120.0f, 0.125f, false), (T{{{300, 15}, {285, 7.5f}, {300, 0}}}));
    EXPECT_EQ(MarkerRules::Handle(2, 150.0f, 120.0f, 0.125f, false), (T{{{150, 105}, {150, 120}, {165, 120}}}));
    EXPECT_EQ(MarkerRules::Handle(3, 250.0f, 120.0f, 0.125f, true), (T{{{250, 105}, {250, 120}, {235, 112.5f}}}));
    const T handle = MarkerRules::Handle(0, 100.0f, 120.0f, 0.125f, false);
    EXPECT_TRUE(MarkerRules::Contains(handle, {100.0f, 7.0f})) << "an edge counts";
    EXPECT_TRUE(MarkerRules::Contains(handle, {107.0f, 7.5f}));
    EXPECT_FALSE(MarkerRules::Contains(handle, {99.0f, 7.0f}));
    EXPECT_FALSE(MarkerRules::Contains(handle, {107.0f, 13.0f}));
}

// An overlay of 400 x 100 over seven parameters, the markers at 1/4, 3/4, 3/8 and 5/8 (pixels
// 100, 300, 150 and 250), handles of 100 / 8 = 12.5 pixels.
class SampleMarkerTest : public ::testing::Test
{
protected:
    static constexpr const char* kTitles[] = {"Sample Start", "Sample End", "Loop Start", "Loop End",
                                              "Loop Active", "Tune Position", "Feedback"};

    bool Build(const std::string& inAttributes)
    {
        RegisterWidgets();
        std::string children;
        for (int32_t id = 1; id <= 7; ++id)
        {
            mRig.mGenerator.mParams[id] = {"P" + std::to_string(id), {}, 0, 0.0f, {}};
            children += std::string("<multiple_params title='") + kTitles[id - 1] + "' param='P" +
                        std::to_string(id) + "'/>";
        }
        if (!mRig.BuildText(DeclarativeUI::Description(DeclarativeUI::Components(
                "<samplemarker title='Markers' x='0' y='0' w='400' h='100' marker-height-ratio='0.125' " +
                inAttributes + ">" + children +
                "</samplemarker>"))))
            return false;
        mMarker = dynamic_cast<SampleMarker*>(mRig.Find("Markers"));
        if (mMarker == nullptr)
            return false;
        mMarker->setSize(400, 100);
        mMarker->LayoutChildren();
        for (int32_t i = 0; i < 4; ++i)
            mRig.mGenerator.mParams[i + 1].mNormalized = kFrom[static_cast<size_t>(i)];
        for (int32_t id = 1; id <= 4; ++id)
            mMarker->UpdateViewFromModel(id);
        mRig.mGenerator.mGuiChanges.clear();
        return true;
    }
    void Set(int32_t inId, float inValue)
    {
        mRig.mGenerator.mParams[inId].mNormalized = inValue;
        mMarker->UpdateViewFromModel(inId);
    }
    float Param(int32_t inId) { return mRig.mGenerator.mParams[inId].mNormalized; }
    void Call(const std::string& inSlot)
    {
        DeclarativeUI::SignalSlotEntry entry;
        ASSERT_TRUE(mMarker->GetSlot(inSlot, entry)) << inSlot;
        boost::any_cast<DeclarativeUI::SlotFunction<void()>>(entry.mValue)();
    }

    DeclarativeUI::UIBuilderRig mRig;
    SampleMarker* mMarker = nullptr;
};

TEST_F(SampleMarkerTest, APointFindsTheHandleOrTheLineOfItsHalf)
{
    ASSERT_TRUE(Build("")) << mRig.mBuilder->GetLastError();
    const struct
    {
        float mX, mY;
        int32_t mMarker;
    } cases[] = {
        {105, 6, 0}, {295, 6, 1}, {155, 95, 2}, {245, 95, 3},
        // Lines within less than H x r = 12.5 pixels.
        {112.25f, 40, 0}, {112.5f, 40, 4}, {87.75f, 40, 0}, {87.5f, 40, 4},
        // The lower half tests the loop markers only.
        {140, 70, 2}, {100, 70, 4}, {300, 49, 1}, {250, 51, 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mMarker->GetMarkerAt(c.mX, c.mY), c.mMarker) << c.mX << "," << c.mY;
    // Start and end on top of each other at the left edge: the end marker is taken.
    Set(1, 0.0f);
    Set(2, 0.0f);
    EXPECT_EQ(mMarker->GetValues()[0], 0.0f);
    EXPECT_EQ(mMarker->GetValues()[1], 0.0f);
    EXPECT_EQ(mMarker->GetMarkerAt(3.0f, 5.0f), 1);
}

TEST_F(SampleMarkerTest, ADragWritesTheMarkerAndThePushedLoop)
{
    ASSERT_TRUE(Build("min-loop-w='100'")) << mRig.mBuilder->GetLastError();
    DeclarativeUI::SignalSlotEntry entry;
    ASSERT_TRUE(mMarker->GetSlot("SampleLength", entry));
    boost::any_cast<DeclarativeUI::SlotFunction<void(int)>>(entry.mValue)(800);
    EXPECT_FLOAT_EQ(mMarker->GetMinLoopWidth(), 0.125f);
    mMarker->HoverAt({105, 6});
    ASSERT_EQ(mMarker->GetHoveredMarker(), 0);
    // Pixel 225 of 400: 0.5625; the loop start follows, the loop end stays m ahead.
    mMarker->DragTo(225);
    EXPECT_EQ(mMarker->GetValues(), (Values{0.5625f, 0.75f, 0.5625f, 0.6875f}));
    EXPECT_EQ(Param(1), 0.5625f);
    EXPECT_EQ(Param(3), 0.5625f);
    EXPECT_EQ(Param(4), 0.6875f);
    EXPECT_EQ(mRig.mGenerator.mGuiChanges.size(), 3u);
    // A "MarkerChanged" for the loop end beyond the sample end is written back at the end.
    ASSERT_TRUE(mMarker->GetSlot("MarkerChanged", entry));
    boost::any_cast<DeclarativeUI::SlotFunction<void(int, float)>>(entry.mValue)(4, 0.9f);
    EXPECT_EQ(Param(4), 0.75f);
    // Constraints off: nothing is applied.
    Call("DeactivateConstraints");
    boost::any_cast<DeclarativeUI::SlotFunction<void(int, float)>>(entry.mValue)(4, 0.1f);
    EXPECT_EQ(Param(4), 0.75f);
    // Out of the marker's reach the drag does nothing.
    Call("NoHover");
    const size_t writes = mRig.mGenerator.mGuiChanges.size();
    mMarker->DragTo(10);
    EXPECT_EQ(mRig.mGenerator.mGuiChanges.size(), writes);
}

TEST_F(SampleMarkerTest, AParameterOutOfOrderIsConstrainedAndWrittenBack)
{
    ASSERT_TRUE(Build("")) << mRig.mBuilder->GetLastError();
    // The loop end set beyond the sample end comes back at the sample end.
    Set(4, 0.875f);
    EXPECT_EQ(mMarker->GetValues()[3], 0.75f);
    EXPECT_EQ(Param(4), 0.75f);
    // While locked the values follow without constraint.
    DeclarativeUI::SignalSlotEntry entry;
    ASSERT_TRUE(mMarker->GetSlot("LockUpdate", entry));
    boost::any_cast<DeclarativeUI::SlotFunction<void(int)>>(entry.mValue)(1);
    Set(4, 0.875f);
    EXPECT_EQ(mMarker->GetValues()[3], 0.875f);
    EXPECT_EQ(Param(4), 0.875f);
    // A value that is no number is taken as 0.
    boost::any_cast<DeclarativeUI::SlotFunction<void(int)>>(entry.mValue)(0);
    Set(3, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(mMarker->GetValues()[2], 0.25f) << "clamped to the sample start";
    // Tune and feedback only move their lines.
    Set(6, 0.25f);
    Set(7, 0.5f);
    EXPECT_EQ(mMarker->GetTunePosition(), 0.25f);
    EXPECT_EQ(mMarker->GetFeedbackPosition(), 0.5f);
}

TEST_F(SampleMarkerTest, AHiddenLoopIsNotHitAndIsResetWhenActivatedAfterAPush)
{
    ASSERT_TRUE(Build("hide-loop-markers-when-unactive='1' loop-markers-shape='full'"))
        << mRig.mBuilder->GetLastError();
    EXPECT_TRUE(mMarker->IsFullLoopShape());
    EXPECT_FALSE(mMarker->IsLoopActive());
    EXPECT_EQ(mMarker->GetMarkerAt(155.0f, 95.0f), 4);
    EXPECT_EQ(mMarker->GetMarkerAt(150.0f, 70.0f), 4);
    // The sample end pushed below the loop while it is inactive ...
    mMarker->HoverAt({295, 6});
    mMarker->DragTo(140);
    EXPECT_EQ(mMarker->GetValues(), (Values{0.25f, 0.35f, 0.35f, 0.35f}));
    // ... activating the loop resets it to the sample start and end.
    Set(5, 1.0f);
    EXPECT_TRUE(mMarker->IsLoopActive());
    EXPECT_EQ(Param(3), 0.25f);
    EXPECT_EQ(Param(4), 0.35f);
    EXPECT_EQ(mMarker->GetMarkerAt(105.0f, 95.0f), 2);
}

TEST_F(SampleMarkerTest, TheColoursAreAttributesAtRunTime)
{
    ASSERT_TRUE(Build("sample-marker-color='ff102030'")) << mRig.mBuilder->GetLastError();
    EXPECT_EQ(mMarker->GetMarkerColour(1).getARGB(), 0xff102030u);
    DeclarativeUI::SignalSlotEntry entry;
    ASSERT_TRUE(mMarker->GetSlot("SetAttributeColor", entry));
    const auto set = boost::any_cast<DeclarativeUI::SlotFunction<void(const std::string&, const std::string&)>>(
        entry.mValue);
    set("loop-marker-color", "ff00ff00");
    EXPECT_EQ(mMarker->GetMarkerColour(2).getARGB(), 0xff00ff00u);
    EXPECT_EQ(mMarker->GetMarkerColour(3).getARGB(), 0xff00ff00u);
    EXPECT_EQ(mMarker->GetMarkerColour(0).getARGB(), 0xff102030u);
    set("loop-fill-color", "40ffffff");
    EXPECT_EQ(mMarker->GetLoopFillColour().getARGB(), 0x40ffffffu);
    EXPECT_EQ(mMarker->GetHoverColour().getARGB(), 0x00ffffffu) << "not set";
}

TEST_F(SampleMarkerTest, SendOptimalZoomGivesTheRegionBetweenTheSampleMarkers)
{
    ASSERT_TRUE(Build("")) << mRig.mBuilder->GetLastError();
    std::vector<std::pair<double, double>> zooms;
    DeclarativeUI::SignalSlotEntry entry;
    ASSERT_TRUE(mMarker->GetSignal("OptimalZoom", entry));
    boost::any_cast<DeclarativeUI::Signal<void(double, double)>*>(entry.mValue)
        ->connect([&](double inSize, double inStart) { zooms.emplace_back(inSize, inStart); });
    Call("SendOptimalZoom");
    ASSERT_EQ(zooms.size(), 1u);
    EXPECT_EQ(zooms[0], std::make_pair(0.5, 0.25));
    // Zoomed to 1/4 .. 3/4: the loop start at (3/8 - 1/4) / (1/2) x 400 = 100, the end at 400.
    ASSERT_TRUE(mMarker->GetSlot("NewZoom", entry));
    boost::any_cast<DeclarativeUI::SlotFunction<void(double, double)>>(entry.mValue)(0.5, 0.25);
    EXPECT_EQ(mMarker->GetMarkerShape(2).front()[0].x, 100.0f);
    EXPECT_EQ(mMarker->GetMarkerShape(1).front()[0].x, 400.0f);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
