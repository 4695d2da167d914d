/*
 * Tests the effect screens without an OpenGL context: how mouse drags edit parameters, how
 * parameter changes reach the values a screen shows, and when its geometry has to be rebuilt.
 * Screens are created from XML in a rig whose parameter ids count the roles from 1, while the drag
 * indices returned by a screen count them from 0. Changes usually go to a view role and drags to a
 * control role, and the rig's controllers show what was edited. Tests that look at geometry set
 * the size, then compute the margins, then rebuild, in that order, as the render thread is not
 * there to do it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "orvcommon/src/gui/effects/BitCrusherScreen.h"
#include "orvcommon/src/gui/effects/CompressorScreen.h"
#include "orvcommon/src/gui/effects/CorvelChorusScreen.h"
#include "orvcommon/src/gui/effects/DelayScreen.h"
#include "orvcommon/src/gui/effects/DriveScreen.h"
#include "orvcommon/src/gui/effects/FlangerScreen.h"
#include "orvcommon/src/gui/effects/MultiDistScreen.h"
#include "orvcommon/src/gui/effects/PitchShiftDelayScreen.h"
#include "orvcommon/src/gui/effects/ReverbScreen.h"
#include "orvcommon/src/gui/effects/StereoPanScreen.h"
#include "orvcommon/src/gui/effects/UnisonScreen.h"
#include "orvcommon/src/gui/effects/WaveFolderScreen.h"
#include "orvcommon/tests/gui/effects/ScreenTestRig.h"

namespace Talvesk::JuceTalveskLib::OrvCommon
{
namespace
{
using Point = juce::Point<int>;

// Follows one drag through its stages: a dead zone, the choice of an axis, and then a choice per
// step that favours the current axis so that a slightly slanted drag does not flicker between two
// parameters.
TEST(FXDragAxisTest, AxisChoiceAndHysteresis)
{
    FXDragAxis axis;
    axis.Press({100, 100});
    // 10 right and 3 down: no axis yet.
    EXPECT_FALSE(axis.Drag({110, 103}).has_value());
    // Exactly 15 in both directions is still inside the dead zone; the limit has to be exceeded.
    EXPECT_FALSE(axis.Drag({115, 115}).has_value());
    // More than 15 horizontally: horizontal, measured from there.
    const auto locked = axis.Drag({116, 104});
    ASSERT_TRUE(locked.has_value());
    EXPECT_TRUE(locked->mHorizontal);
    // The 16 pixels used to leave the dead zone are not counted, so the value does not jump when
    // the axis locks.
    EXPECT_EQ(locked->mDelta, 0);
    // Drag measures from the last accepted point. Accepting moves that point, and the next step is
    // measured from here.
    axis.Accept({116, 104});
    // Each delta is the distance from the row before. Upward counts as positive, so 4 pixels down
    // gives -4.
    const struct
    {
        Point mAt;
        bool mHorizontal;
        int mDelta;
    } steps[] = {
        // Stays horizontal while |dx| >= |dy| - 1: 4 right, 5 up.
        {{120, 99}, true, 4},
        // 2 right, 4 down: |dx| < |dy| - 1 -> vertical, delta -4.
        {{122, 103}, false, -4},
        // Vertical now: back to horizontal only at |dx| >= |dy| + 2 (3 right, 1 up: yes).
        {{125, 102}, true, 3},
        {{126, 100}, true, 1},
    };
    for (const auto& step : steps)
    {
        const auto result = axis.Drag(step.mAt);
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(result->mHorizontal, step.mHorizontal) << step.mAt.toString();
        EXPECT_EQ(result->mDelta, step.mDelta) << step.mAt.toString();
        axis.Accept(step.mAt);
    }
    FXDragAxis vertical;
    vertical.Press({0, 0});
    const auto up = vertical.Drag({3, -16});
    ASSERT_TRUE(up.has_value());
    EXPECT_FALSE(up->mHorizontal);
    // |dx| = 1, |dy| = 2 from the lock point: stays vertical (1 < 2 + 2).
    const auto next = vertical.Drag({4, -18});
    // The lock point (3, -16) was not accepted explicitly, but it is already the reference: y =
    // -18 lies 2 pixels above it.
    EXPECT_FALSE(next->mHorizontal);
    EXPECT_EQ(next->mDelta, 2);
}

TEST(FXDragAxisTest, APressStartsInTheDeadZoneAgain)
{
    FXDragAxis axis;
    axis.Press({0, 0});
    ASSERT_TRUE(axis.Drag({20, 0}).has_value());
    // A press without a release before it (a lost mouse-up) still waits for 15 pixels.
    axis.Press({100, 100});
    // The horizontal lock from the drag before must be gone, or the 10 pixels that follow would be
    // taken as an edit.
    EXPECT_FALSE(axis.IsHorizontal());
    EXPECT_FALSE(axis.Drag({110, 100}).has_value());
    const auto vertical = axis.Drag({100, 84});
    ASSERT_TRUE(vertical.has_value());
    EXPECT_FALSE(vertical->mHorizontal);
}

// The change is pixels / 750 and the result is held to 0 to 1: 0.9 + 1 ends at 1, and 0.2 - 751 /
// 750 ends at 0.
TEST(FXDragAxisTest, SevenHundredFiftyPixelsSpanTheRange)
{
    EXPECT_FLOAT_EQ(DraggedValue(0.0f, 750), 1.0f);
    EXPECT_NEAR(DraggedValue(0.0f, 375), 0.5f, 1e-6f);
    EXPECT_FLOAT_EQ(DraggedValue(0.9f, 750), 1.0f);
    EXPECT_FLOAT_EQ(DraggedValue(0.2f, -751), 0.0f);
}

TEST(FXScreenDragTest, VerticalDragReachesOneAndHorizontalEditsNothing)
{
    ScreenTestRig rig;
    const auto drive = rig.CreateAs<DriveScreen>(ScreenXml("drivescreen", {"View", "Control"}));
    drive->PressAt({50, 800});
    // Moving 16 pixels up leaves the dead zone, and y = 784 becomes the point from which the value
    // is measured.
    drive->DragTo({50, 784});
    // Steps of 50 pixels run from 784 down to 34, so the edits add up over 15 moves and are not
    // made in one jump.
    for (int y = 784; y >= 0; y -= 50)
        drive->DragTo({50, y});
    drive->DragTo({50, 34});
    // 750 pixels above the lock point: the whole range.
    EXPECT_FLOAT_EQ(rig.Controller(2)->mValue, 1.0f);
    // Going on past the end keeps the value at 1.
    drive->DragTo({50, -200});
    EXPECT_FLOAT_EQ(rig.Controller(2)->mValue, 1.0f);
    drive->ReleaseDrag();
    // A horizontal drag on the drive screen edits nothing.
    rig.Controller(2)->mLog.clear();
    drive->PressAt({0, 0});
    drive->DragTo({100, 0});
    drive->DragTo({300, 0});
    EXPECT_TRUE(rig.Controller(2)->mLog.empty());
    EXPECT_TRUE(rig.Controller(1)->mLog.empty());
}

// Runs the same two drags on each screen and looks at which parameter moved. The bit crusher has
// its axes the other way round from its role order: horizontal edits the fourth role and vertical
// the second.
TEST(FXScreenDragTest, DragRolesPerScreen)
{
    ScreenTestRig rig;
    const struct
    {
        std::string mXml;
        // The parameter id counted from 1 in role order, or -1 for a screen without a horizontal
        // edit.
        int32_t mHorizontalId;
        int32_t mVerticalId;
    } cases[] = {
        {ScreenXml("compressorscreen",
                   {"ThresholdView", "ThresholdControl", "RatioView", "RatioControl", "MakeUp"}),
         2, 4},
        {ScreenXml("reverbscreen", {"Size", "DecayView", "DecayControl", "Damping"}), 1, 3},
        {ScreenXml("bitcrusherscreen",
                   {"BitDepthView", "BitDepthControl", "DownSampleView", "DownSampleControl"}),
         4, 2},
        {ScreenXml("flangerscreen", {"DelayView", "DelayControl", "FeedbackView", "FeedbackControl"}),
         2, 4},
        {ScreenXml("unison-screen",
                   {"VoicesView", "VoicesControl", "DetuneView", "DetuneControl", "BlendView"}),
         2, 4},
        {ScreenXml("stereopanscreen", {"View", "Control"}), -1, 2},
        {ScreenXml("multidistscreen", {"View", "Control", "DistoType"}), -1, 2},
        {ScreenXml("wavefolderscreen", {"FoldView", "FoldControl", "FoldType"}), -1, 2},
    };
    for (const auto& c : cases)
    {
        // A new rig per screen starts the edited values at 0, which the expected 0.1 depends on.
        ScreenTestRig local;
        auto screen = local.CreateAs<IFXScreen>(c.mXml);
        ASSERT_NE(screen, nullptr) << c.mXml;
        screen->PressAt({0, 0});
        // The first 20 pixels only lock the axis. The next 75, from 20 to 95, are the edit: 75 /
        // 750 = 0.1.
        screen->DragTo({20, 0});
        screen->DragTo({95, 0});
        screen->ReleaseDrag();
        if (c.mHorizontalId != -1)
        {
            EXPECT_NEAR(local.Controller(c.mHorizontalId)->mValue, 0.1f, 1e-5f) << c.mXml;
        }
        // A second press is needed to choose the axis again, as the first drag was locked to
        // horizontal.
        screen->PressAt({0, 0});
        screen->DragTo({0, -20});
        screen->DragTo({0, -95});
        EXPECT_NEAR(local.Controller(c.mVerticalId)->mValue, 0.1f, 1e-5f) << c.mXml;
    }
}

TEST(FXScreenDragTest, TimeDragFollowsTheSyncSwitch)
{
    ScreenTestRig rig;
    auto delay = rig.CreateAs<DelayScreen>(ScreenXml(
        "delayscreen", {"TimeView", "TimeSyncView", "TimeControl", "TimeSyncControl", "Sync",
                        "FeedbackView", "FeedbackControl"}));
    // Index 2 is TimeControl, counted from 0. Switching on parameter 5, the Sync role, moves the
    // drag to index 3, TimeSyncControl, while the vertical drag stays on the feedback control.
    EXPECT_EQ(delay->GetHorizontalDragParamIdx(), 2);
    rig.Change(*delay, 5, 1.0f);
    EXPECT_EQ(delay->GetHorizontalDragParamIdx(), 3);
    EXPECT_EQ(delay->GetVerticalDragParamIdx(), 6);
    // An unbound role: the drag changes nothing and throws nothing.
    auto partial = rig.CreateAs<DelayScreen>(ScreenXml("delayscreen", {"TimeView"}));
    partial->PressAt({0, 0});
    // Both axes are tried, as neither the feedback control nor the time control is bound here.
    partial->DragTo({0, -40});
    partial->DragTo({40, -40});
}

TEST(ReverbScreenTest, ShownValuesAndDirtyFlag)
{
    ScreenTestRig rig;
    auto reverb = rig.CreateAs<ReverbScreen>(
        ScreenXml("reverbscreen", {"Size", "DecayView", "DecayControl", "Damping"}));
    // A new screen is not dirty until a value changes, so the flag checked below comes from the
    // three changes.
    EXPECT_FALSE(reverb->IsGeometryDirty());
    rig.Change(*reverb, 1, 0.25f);
    rig.Change(*reverb, 2, 0.75f);
    rig.Change(*reverb, 4, 0.5f);
    EXPECT_FLOAT_EQ(reverb->GetSize(), 0.25f);
    EXPECT_FLOAT_EQ(reverb->GetDecay(), 0.75f);
    EXPECT_FLOAT_EQ(reverb->GetDamping(), 0.5f);
    EXPECT_TRUE(reverb->IsGeometryDirty());
    // The decay control is never shown.
    rig.Change(*reverb, 3, 0.1f);
    EXPECT_FLOAT_EQ(reverb->GetDecay(), 0.75f);
    // No render context: nothing is drawn and the geometry stays dirty.
    reverb->RenderOpenGL();
    EXPECT_TRUE(reverb->IsGeometryDirty());
    EXPECT_TRUE(reverb->GetCurveStrip().empty());
    // Rebuilt on the render thread: a strip and the area under the curve.
    reverb->setSize(200, 100);
    // The margins must be known before the rebuild, which places the curve inside them. For 200 x
    // 100 they are 16 and 15.
    reverb->ComputeMargins(200, 100);
    EXPECT_FLOAT_EQ(reverb->GetMarginX(), 16.0f);
    EXPECT_FLOAT_EQ(reverb->GetMarginY(), 15.0f);
    reverb->RebuildGeometry();
    EXPECT_FALSE(reverb->GetCurveStrip().empty());
    EXPECT_FALSE(reverb->GetClipPolygon().empty());
}

TEST(ReverbScreenTest, SameParameterForDecayViewAndControl)
{
    ScreenTestRig rig;
    // Written out by hand because the generated XML gives each role its own id, and here two roles
    // have to share parameter 2.
    const std::string xml =
        "<reverbscreen><multiple_params title=\"Size\" param=\"1\"/>"
        "<multiple_params title=\"DecayView\" param=\"2\"/>"
        "<multiple_params title=\"DecayControl\" param=\"2\"/>"
        "<multiple_params title=\"Damping\" param=\"3\"/></reverbscreen>";
    auto reverb = rig.CreateAs<ReverbScreen>(xml);
    ASSERT_NE(reverb, nullptr);
    // The change arrives under an id that belongs to both decay roles, and it must still be taken
    // as the view value.
    rig.Change(*reverb, 2, 0.6f);
    EXPECT_FLOAT_EQ(reverb->GetDecay(), 0.6f);
}

TEST(StereoPanScreenTest, HalfAngleFromTheView)
{
    ScreenTestRig rig;
    auto pan = rig.CreateAs<StereoPanScreen>(ScreenXml("stereopanscreen", {"View", "Control"}));
    rig.Change(*pan, 1, 1.0f);
    EXPECT_NEAR(pan->GetHalfAngle(), std::numbers::pi_v<float> / 2.0f, 1e-5f);
    rig.Change(*pan, 1, 0.0f);
    // At 0 the angle is a hundredth of the full pi / 2 and not zero, so some opening is left to
    // draw.
    EXPECT_NEAR(pan->GetHalfAngle(), std::numbers::pi_v<float> / 200.0f, 1e-6f);
    pan->ComputeMargins(100, 50);
    EXPECT_FLOAT_EQ(pan->GetMarginY(), 10.0f);
}

TEST(BitCrusherScreenTest, MappingsFromTheControlsOrTheDefaults)
{
    ScreenTestRig rig;
    // The ranges are set on the control parameters, 2 and 4, before the screen is created. The
    // first one runs downwards: a higher position means fewer bits.
    rig.Param(2).mMapping.SetRange(24.0f, 4.0f);
    rig.Param(4).mMapping.SetRange(1.0f, 40.0f);
    const std::vector<std::string> roles = {"BitDepthView", "BitDepthControl", "DownSampleView",
                                            "DownSampleControl"};
    auto own = rig.CreateAs<BitCrusherScreen>(ScreenXml("bitcrusherscreen", roles));
    EXPECT_FLOAT_EQ(own->GetBitDepthMapping().ToValue(0.0f), 24.0f);
    EXPECT_FLOAT_EQ(own->GetDownsampleMapping().ToValue(1.0f), 40.0f);
    rig.Change(*own, 1, 0.5f);
    // The view supplies the position and the control the units: 24 + 0.5 * (4 - 24) = 14.
    EXPECT_FLOAT_EQ(own->GetBitDepth(), 14.0f);
    // The two attributes win over the control ranges set above, and both 1 and true are accepted
    // as yes.
    auto defaults = rig.CreateAs<BitCrusherScreen>(ScreenXml(
        "bitcrusherscreen", roles,
        "default-bitdepth-mapping=\"1\" default-downsample-mapping=\"true\""));
    EXPECT_FLOAT_EQ(defaults->GetBitDepthMapping().ToValue(0.0f), 16.0f);
    EXPECT_FLOAT_EQ(defaults->GetBitDepthMapping().ToValue(1.0f), 1.5f);
    EXPECT_FLOAT_EQ(defaults->GetDownsampleMapping().ToValue(0.0f), 1.0f);
    EXPECT_FLOAT_EQ(defaults->GetDownsampleMapping().ToValue(1.0f), 80.0f);
    // Without its control the default mapping applies too.
    auto unbound = rig.CreateAs<BitCrusherScreen>(ScreenXml("bitcrusherscreen", {"BitDepthView"}));
    EXPECT_FLOAT_EQ(unbound->GetBitDepthMapping().ToValue(1.0f), 1.5f);
    // No value has been sent yet, so 10 and 1 are the starting values of the screen and not
    // results of a mapping.
    EXPECT_FLOAT_EQ(unbound->GetBitDepth(), 10.0f);
    EXPECT_FLOAT_EQ(unbound->GetDownsample(), 1.0f);
}

TEST(MultiDistScreenTest, TypeAndDrive)
{
    ScreenTestRig rig;
    rig.Param(3).mItems = std::vector<std::string>(16, "t");
    rig.Param(1).mValue = 0.5f;
    auto dist =
        rig.CreateAs<MultiDistScreen>(ScreenXml("multidistscreen", {"View", "Control", "DistoType"}));
    // Creation alone does not read the type parameter: its value is 0, but the screen still shows
    // its starting type 1.
    EXPECT_EQ(dist->GetDistortionType(), 1);
    // Fetches the current parameter values, so the drive of 0.5 set before creation takes effect
    // without a change being sent.
    dist->UpdateAfterChildrenLoading();
    EXPECT_NEAR(dist->GetGain(), 0.99426f, 1e-5f);
    // With 16 items the index is the value times 16, rounded down and held to 15: 0.999 gives
    // 15.98 and so 15, and 1.0 gives 16 and is held back to 15.
    const struct
    {
        float mValue;
        int64_t mType;
    } types[] = {{0.0f, 0}, {4.0f / 16.0f, 4}, {0.999f, 15}, {1.0f, 15}};
    for (const auto& c : types)
    {
        rig.Change(*dist, 3, c.mValue);
        EXPECT_EQ(dist->GetDistortionType(), c.mType) << c.mValue;
    }
    // A view value that did not change leaves the geometry alone.
    ScreenTestRig other;
    auto fresh = other.CreateAs<MultiDistScreen>(
        ScreenXml("multidistscreen", {"View", "Control", "DistoType"}));
    other.Change(*fresh, 1, 0.0f);
    EXPECT_FALSE(fresh->IsGeometryDirty());
}

TEST(DelayScreenTest, EchoCountsFollowTimeAndSync)
{
    ScreenTestRig rig;
    // Nine items make 9 + 1 = 10 divisions, the upper end of the echo counts below.
    rig.Param(4).mItems = std::vector<std::string>(9, "d");
    auto delay = rig.CreateAs<DelayScreen>(ScreenXml(
        "delayscreen", {"TimeView", "TimeSyncView", "TimeControl", "TimeSyncControl", "Sync",
                        "FeedbackView", "FeedbackControl", "LPFreq", "StereoSpread",
                        "StereoWidth", "Pingpong"}));
    ASSERT_FLOAT_EQ(delay->GetDivisionCount(), 10.0f);
    // A longer time means fewer echoes: position 1 leaves 2 and position 0 fills all 10 divisions.
    rig.Change(*delay, 1, 1.0f);
    EXPECT_FLOAT_EQ(delay->GetEchoCount(), 2.0f);
    rig.Change(*delay, 1, 0.0f);
    EXPECT_FLOAT_EQ(delay->GetEchoCount(), 10.0f);
    // From here on the synchronised time decides the count, and the same two ends are checked
    // again through parameter 2.
    rig.Change(*delay, 5, 1.0f);
    rig.Change(*delay, 2, 1.0f);
    EXPECT_FLOAT_EQ(delay->GetEchoCount(), 2.0f);
    rig.Change(*delay, 2, 0.0f);
    EXPECT_FLOAT_EQ(delay->GetEchoCount(), 10.0f);
    // The time view in sync mode sets the synchronised position.
    rig.Change(*delay, 1, 0.5f);
    // Halfway between the ends: 10 - 0.5 * (10 - 2) = 6. The same six come back as echoes after
    // the rebuild below.
    EXPECT_FLOAT_EQ(delay->GetEchoCount(), 6.0f);
    // The low-pass repaints without a rebuild.
    delay->setSize(200, 100);
    delay->ComputeMargins(200, 100);
    delay->RebuildGeometry();
    EXPECT_EQ(delay->GetEchoes().mLeft.size(), 6u);
    // The flag is compared with its state before the change, so the check holds whether or not the
    // direct rebuild cleared it.
    const bool before = delay->IsGeometryDirty();
    rig.Change(*delay, 8, 0.7f);
    EXPECT_FLOAT_EQ(delay->GetLowPass(), 0.7f);
    EXPECT_EQ(delay->IsGeometryDirty(), before);
    EXPECT_FLOAT_EQ(delay->GetBarWidth(), 8.0f);
}

TEST(PitchShiftDelayScreenTest, OffsetIsTheDistanceFromTheMiddle)
{
    ScreenTestRig rig;
    auto pitch = rig.CreateAs<PitchShiftDelayScreen>(
        ScreenXml("pitchshiftdelayscreen", {"TimeView", "TimeSyncView", "TimeControl",
                                            "TimeSyncControl", "Sync", "Feedback", "PitchShift",
                                            "PitchShiftControl", "Offset"}));
    // The offset is twice the distance from 0.5, so both ends give 1 and 0.75 gives 0.5.
    const struct
    {
        float mValue;
        float mOffset;
    } cases[] = {{0.5f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {0.75f, 0.5f}};
    for (const auto& c : cases)
    {
        rig.Change(*pitch, 9, c.mValue);
        EXPECT_FLOAT_EQ(pitch->GetOffset(), c.mOffset) << c.mValue;
    }
    // Four changes of the offset have been sent by now, and none of them may ask for a rebuild.
    EXPECT_FALSE(pitch->IsGeometryDirty());
    rig.Change(*pitch, 6, 0.25f);
    // The screen stores 1 minus the feedback, so 0.25 becomes 0.75.
    EXPECT_FLOAT_EQ(pitch->GetFeedbackComplement(), 0.75f);
    rig.Change(*pitch, 7, 0.4f);
    EXPECT_FLOAT_EQ(pitch->GetPitchShift(), 0.4f);
    pitch->ComputeMargins(250, 100);
    EXPECT_FLOAT_EQ(pitch->GetDotSize(), 3.0f);
}

TEST(SharedScreensTest, CompressorRatioInItsControlsUnits)
{
    ScreenTestRig rig;
    rig.Param(4).mMapping.SetRange(1.0f, 20.0f);
    auto compressor = rig.CreateAs<CompressorScreen>(ScreenXml(
        "compressorscreen",
        {"ThresholdView", "ThresholdControl", "RatioView", "RatioControl", "MakeUp"}));
    rig.Change(*compressor, 3, 0.5f);
    // The position comes from the ratio view and the range from the ratio control: 1 + 0.5 * 19 =
    // 10.5.
    EXPECT_FLOAT_EQ(compressor->GetRatio(), 10.5f);
    rig.Change(*compressor, 5, 0.6f);
    EXPECT_TRUE(compressor->GetMakeUp());
    // Exactly 0.5 counts as off; the switch needs more than half.
    rig.Change(*compressor, 5, 0.5f);
    EXPECT_FALSE(compressor->GetMakeUp());
    rig.Change(*compressor, 1, 0.3f);
    EXPECT_FLOAT_EQ(compressor->GetThreshold(), 0.3f);
}

TEST(SharedScreensTest, WaveFolderFoldAndType)
{
    ScreenTestRig rig;
    rig.Param(3).mItems = {"sine", "triangle", "lobes"};
    rig.Param(1).mValue = 0.5f;
    rig.Param(3).mValue = 1.0f;
    auto folder = rig.CreateAs<WaveFolderScreen>(
        ScreenXml("wavefolderscreen", {"FoldView", "FoldControl", "FoldType"}));
    // No change is sent here, so both values must come from the parameters themselves. Position 1
    // with three items is the last index, 2.
    folder->UpdateAfterChildrenLoading();
    EXPECT_FLOAT_EQ(folder->GetFold(), 3.0f);
    EXPECT_EQ(folder->GetFoldType(), 2);
}

TEST(SharedScreensTest, ChorusSyncReReadsTheRate)
{
    ScreenTestRig rig;
    rig.Param(1).mValue = 0.2f;
    rig.Param(2).mValue = 0.8f;
    rig.Param(5).mItems = {"off", "on"};
    auto chorus = rig.CreateAs<CorvelChorusScreen>(ScreenXml(
        "corvelchorusscreen", {"RateHzView", "RateSyncedView", "RateHzControl",
                               "RateSyncedControl", "Sync", "DepthView", "DepthControl"}));
    rig.Change(*chorus, 1, 0.2f);
    EXPECT_FLOAT_EQ(chorus->GetRate(), 0.2f);
    // Only the switch changes. The screen has to fetch the synchronised rate of 0.8 itself, since
    // no change was ever sent for parameter 2.
    rig.Change(*chorus, 5, 1.0f);
    EXPECT_TRUE(chorus->IsSynced());
    EXPECT_FLOAT_EQ(chorus->GetRate(), 0.8f);
    // The free rate is not shown while synced.
    rig.Change(*chorus, 1, 0.4f);
    EXPECT_FLOAT_EQ(chorus->GetRate(), 0.8f);
    // Index 3 is RateSyncedControl counted from 0, so a drag edits the rate that is being shown.
    EXPECT_EQ(chorus->GetHorizontalDragParamIdx(), 3);
    // Leaving sync reads the free rate again and finds the 0.4 that was set while it was hidden.
    rig.Change(*chorus, 5, 0.0f);
    EXPECT_FLOAT_EQ(chorus->GetRate(), 0.4f);
}

TEST(SharedScreensTest, FlangerWaveRebuiltOnlyAfterAResize)
{
    ScreenTestRig rig;
    auto flanger = rig.CreateAs<FlangerScreen>(
        ScreenXml("flangerscreen", {"DelayView", "DelayControl", "FeedbackView", "FeedbackControl"}));
    flanger->setSize(200, 100);
    flanger->ComputeMargins(200, 100);
    EXPECT_FLOAT_EQ(flanger->GetLowOffset(), 10.0f);
    EXPECT_FLOAT_EQ(flanger->GetHighOffset(), 60.0f);
    flanger->RebuildGeometry();
    EXPECT_FALSE(flanger->IsWaveDirty());
    // A copy, so the comparison after the second rebuild is with the old points and not with the
    // same vector.
    const std::vector<float> strip = flanger->GetCurveStrip();
    rig.Change(*flanger, 1, 0.9f);
    flanger->RebuildGeometry();
    // The new delay is stored but does not alter the wave itself, so a delay change costs no new
    // curve.
    EXPECT_EQ(flanger->GetCurveStrip(), strip);
    EXPECT_FLOAT_EQ(flanger->GetDelay(), 0.9f);
}

TEST(SharedScreensTest, UnisonVoicesFromTheIndex)
{
    ScreenTestRig rig;
    // Eight items stand for 1 to 8 voices: the voice count is the item index plus 1, so position 0
    // gives 1 and position 1 gives 7 + 1 = 8.
    rig.Param(1).mItems = std::vector<std::string>(8, "v");
    auto unison = rig.CreateAs<UnisonScreen>(ScreenXml(
        "unison-screen", {"VoicesView", "VoicesControl", "DetuneView", "DetuneControl", "BlendView"}));
    rig.Change(*unison, 1, 0.0f);
    EXPECT_EQ(unison->GetVoices(), 1);
    unison->setSize(200, 100);
    // Comes after the resize and before the rebuild, which uses these margins to lay out the bars.
    unison->ComputeMargins(200, 100);
    EXPECT_FLOAT_EQ(unison->GetMarginX(), 12.0f);
    EXPECT_FLOAT_EQ(unison->GetMarginY(), 8.0f);
    unison->RebuildGeometry();
    EXPECT_EQ(unison->GetBars().size(), 3u);
    rig.Change(*unison, 1, 1.0f);
    EXPECT_EQ(unison->GetVoices(), 8);
}

TEST(FXScreenSlotTest, SetAlphaColorParsesHexAndKeepsTheGeometry)
{
    ScreenTestRig rig;
    auto drive = rig.CreateAs<DriveScreen>(ScreenXml("drivescreen", {"View", "Control"}));
    UI::SignalSlotEntry entry;
    ASSERT_TRUE(drive->GetSlot("SetAlphaColor", entry));
    // The cast needs the exact function type the screen stored; any other signature throws and
    // ends the test here.
    auto slot = boost::any_cast<UI::SlotFunction<void(const std::string&)>>(entry.mValue);
    slot("0x80FF0000");
    EXPECT_EQ(drive->GetAlphaColourValue(), 0x80FF0000u);
    EXPECT_EQ(drive->GetFillColour().getARGB(), 0x80FF0000u);
    // A new colour alone leaves the shape as it is, so no rebuild is asked for.
    EXPECT_FALSE(drive->IsGeometryDirty());
    // Not a number: the unset marker, so the foreground colour fills.
    slot("zz");
    EXPECT_EQ(drive->GetAlphaColourValue(), kUnsetAlphaColour);
    // The foreground is set after the slot call, and the fill still follows it, so the fill colour
    // is worked out when it is asked for.
    drive->GetForeground().SetColour(juce::Colour(0xFF00FF00u));
    EXPECT_EQ(drive->GetFillColour().getARGB(), 0xFF00FF00u);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::OrvCommon
