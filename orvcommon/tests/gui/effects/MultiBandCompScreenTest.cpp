/*
 * Drives a MultiBandCompScreen built from XML through parameter changes, hovering, presses, drags
 * and double clicks. The rig supplies the parameters and their controllers, and the tests read
 * results back from the controllers' values or from the screen's handle rectangles. In the gesture
 * tests a hover comes first, because it sets the selection that the press, drag or double click
 * then acts on. Further tests cover the grid colour, the tooltip and the slot that sets the alpha
 * colour.
 */
#include <gtest/gtest.h>

#include "jucetalvesklib/src/widgets/tooltips/ParamTooltipManager.h"
#include "orvcommon/src/gui/effects/MultiBandCompScreen.h"
#include "orvcommon/tests/gui/effects/ScreenTestRig.h"

namespace Talvesk::JuceTalveskLib::OrvCommon
{
namespace
{
// Roles 0..14 bound to ids 1..15; thresholds over -60 .. 0 dB, so the display maps -65 .. 5.
class MultiBandFixture : public ::testing::Test
{
protected:
    MultiBandFixture()
    {
        // The display adds 5 dB at both ends of this range, which gives the -65 .. 5 that the role
        // test checks.
        mRig.Param(1).mMapping.SetRange(-60.0f, 0.0f);
        // Ids 13 and 14 are roles 12 and 13, the band switches. With both at 1 the tests start
        // from three columns of 100 pixels.
        for (int32_t id : {13, 14})
            mRig.Param(id).mValue = 1.0f;
        mScreen = mRig.CreateAs<MultiBandCompScreen>(
            ScreenXml("multibandcompscreen", MultiBandCompScreen::Roles()));
        mScreen->setSize(300, 200);
        // The rectangles are computed from the component's size, so the layout has to run after
        // setSize.
        mScreen->LayoutHandles();
    }
    // Roles count from 0 and parameter ids from 1, hence the + 1. The change is passed to the
    // screen as well, so it can react, which a bare write to a controller's mValue does not
    // achieve.
    void Set(int32_t inRole, float inValue) { mRig.Change(*mScreen, inRole + 1, inValue); }
    float Value(int32_t inRole) { return mRig.Controller(inRole + 1)->mValue; }

    ScreenTestRig mRig;
    std::unique_ptr<MultiBandCompScreen> mScreen;
};

TEST_F(MultiBandFixture, RolesAndDisplayRange)
{
    const std::vector<std::string>& roles = MultiBandCompScreen::Roles();
    // An assertion rather than an expectation, because the indexing below would run past the end
    // of a shorter list.
    ASSERT_EQ(roles.size(), 15u);
    EXPECT_EQ(roles[0], "low-below-thresh");
    EXPECT_EQ(roles[3], "low-above-ratio");
    EXPECT_EQ(roles[5], "mid-below-ratio");
    EXPECT_EQ(roles[10], "high-above-thresh");
    EXPECT_EQ(roles[12], "low-onoff");
    EXPECT_EQ(roles[14], "mode");
    EXPECT_FLOAT_EQ(mScreen->GetDisplayMapping().GetMin(), -65.0f);
    EXPECT_FLOAT_EQ(mScreen->GetDisplayMapping().GetMax(), 5.0f);
    EXPECT_EQ(mScreen->GetSelection(), MultiBandCompScreen::kNoSelection);
}

TEST_F(MultiBandFixture, HandlesFollowThresholdsAndSwitches)
{
    // The low below threshold at -30 dB: 35 / 70 of the display, y = 100 - 8.
    Set(0, 0.5f);
    const HandleRect& low = mScreen->GetHandleRects()[0];
    EXPECT_FLOAT_EQ(low.mX, 10.0f);
    EXPECT_NEAR(low.mY, 100.0f - 8.0f, 1e-3f);
    EXPECT_FLOAT_EQ(low.mWidth, 80.0f);
    // Low band off: its handles disappear and the middle column starts at 0.
    Set(12, 0.0f);
    EXPECT_TRUE(mScreen->GetHandleRects()[0].IsEmpty());
    EXPECT_FLOAT_EQ(mScreen->GetHandleRects()[2].mX, 10.0f);
    EXPECT_FLOAT_EQ(mScreen->GetHandleRects()[2].mWidth, 180.0f);
    // Its changes then do not relayout.
    const HandleRects before = mScreen->GetHandleRects();
    // Id 5 is role 4, the middle band's below threshold. Writing mValue directly leaves the
    // rectangles stale on purpose: if the following change to hidden role 0 caused a layout,
    // rects[2] would pick up the 1.0 and its mY would move.
    mRig.Controller(5)->mValue = 1.0f;
    Set(0, 0.9f);
    EXPECT_FLOAT_EQ(mScreen->GetHandleRects()[2].mY, before[2].mY);
    // Mode on: every below handle gone.
    Set(14, 1.0f);
    for (size_t i = 0; i < 6; i += 2)
        EXPECT_TRUE(mScreen->GetHandleRects()[i].IsEmpty()) << i;
    EXPECT_FALSE(mScreen->GetHandleRects()[3].IsEmpty());
}

TEST_F(MultiBandFixture, ThresholdDragPushesTheOtherSide)
{
    // Below at 0.3 and above at 0.6 start in order, with their handles far enough apart for the
    // hover to hit the lower one.
    Set(0, 0.3f);
    Set(2, 0.6f);
    const HandleRect below = mScreen->GetHandleRects()[0];
    const juce::Point<float> press(below.mX + 5.0f, below.mY + below.mHeight / 2.0f);
    mScreen->HoverAt(press);
    ASSERT_EQ(mScreen->GetSelection(), 0);
    mScreen->PressAt(press);
    // Up by half the height: +0.5, past the above threshold, which follows.
    mScreen->DragTo(press + juce::Point<float>(0.0f, -100.0f), false);
    // 100 of 200 pixels is 0.5, so 0.3 becomes 0.8. That exceeds the 0.6 on the other side, which
    // is raised to the same 0.8.
    EXPECT_FLOAT_EQ(Value(0), 0.8f);
    EXPECT_FLOAT_EQ(Value(2), 0.8f);
    // The drag is absolute from the press point: back down leaves the pushed threshold.
    mScreen->DragTo(press, false);
    EXPECT_FLOAT_EQ(Value(0), 0.3f);
    EXPECT_FLOAT_EQ(Value(2), 0.8f);
}

TEST_F(MultiBandFixture, RatioDragIsIncrementalWithFineRightButton)
{
    // At 0.5 the handle is centred on y = 100, which leaves room above it for a point in the ratio
    // bar.
    Set(2, 0.5f);
    const HandleRect above = mScreen->GetHandleRects()[1];
    const juce::Point<float> bar(above.mX + 5.0f, above.mY - 10.0f);
    mScreen->HoverAt(bar);
    ASSERT_EQ(mScreen->GetSelection(), 3);
    mScreen->PressAt(bar);
    mScreen->DragTo(bar + juce::Point<float>(0.0f, -300.0f), false);
    EXPECT_FLOAT_EQ(Value(3), 0.5f);
    mScreen->DragTo(bar + juce::Point<float>(0.0f, -600.0f), true);
    // Only the last 300 pixels count here, at the fine divisor: 300 / 6000 = 0.05 on top of 0.5.
    // Measured from the press point, the move would be 600 / 6000 = 0.1 from the starting value
    // instead.
    EXPECT_FLOAT_EQ(Value(3), 0.55f);
}

TEST_F(MultiBandFixture, DoubleClickResetsAndKeepsTheOrder)
{
    // The default lies above the 0.3 given to the above threshold, so the reset itself breaks the
    // order and has to push the other side.
    mRig.Controller(1)->mDefault = 0.9f;
    Set(0, 0.1f);
    Set(2, 0.3f);
    const HandleRect below = mScreen->GetHandleRects()[0];
    mScreen->HoverAt({below.mX + 5.0f, below.mY + 2.0f});
    ASSERT_EQ(mScreen->GetSelection(), 0);
    mScreen->DoubleClick();
    EXPECT_FLOAT_EQ(Value(0), 0.9f);
    EXPECT_FLOAT_EQ(Value(2), 0.9f);
    // Nothing hovered: nothing happens.
    mScreen->HoverAt({1.0f, 1.0f});
    ASSERT_EQ(mScreen->GetSelection(), MultiBandCompScreen::kNoSelection);
    // Emptied so that any entry found afterwards can only come from the second double click.
    mRig.Controller(1)->mLog.clear();
    mScreen->DoubleClick();
    EXPECT_TRUE(mRig.Controller(1)->mLog.empty());
}

TEST_F(MultiBandFixture, DenseGridBlendsTowardTheAlphaColour)
{
    mScreen->GetBorder().SetColour(juce::Colour(0xFF000000u));
    mScreen->GetForeground().SetColour(juce::Colour(0xFFFFFFFFu));
    // e = 1: the border colour itself; e = 0.5: (1 - 0.5)^5 of the way.
    EXPECT_EQ(mScreen->DenseGridColour(10.0f, 10.0f).getARGB(), 0xFF000000u);
    const juce::Colour half = mScreen->DenseGridColour(5.0f, 10.0f);
    // 255 * 0.03125 is 7.97 and the cast truncates it to 7; a blend that rounded would give 8 and
    // fail.
    EXPECT_EQ(half.getRed(), static_cast<juce::uint8>(255.0f * 0.03125f));
    mScreen->SetAlphaColourValue(0xFFFF0000u);
    const juce::Colour towardRed = mScreen->DenseGridColour(0.0f, 10.0f);
    EXPECT_EQ(towardRed.getARGB(), 0xFFFF0000u);
    // Transparent white is "unset": the foreground again.
    mScreen->SetAlphaColourValue(0x00FFFFFFu);
    EXPECT_EQ(mScreen->DenseGridColour(0.0f, 10.0f).getARGB(), 0xFFFFFFFFu);
}

TEST_F(MultiBandFixture, TooltipShowsTheHoveredParameter)
{
    std::vector<UI::ParamDisplayInfo> infos;
    mScreen->GetParamDisplayInfos(infos);
    EXPECT_TRUE(infos.empty());
    const HandleRect above = mScreen->GetHandleRects()[1];
    mScreen->HoverAt({above.mX + 5.0f, above.mY - 5.0f});
    mScreen->GetParamDisplayInfos(infos);
    ASSERT_EQ(infos.size(), 1u);
    // The point is in the bar above the low band's above handle, which is role 3 and therefore id
    // 4.
    EXPECT_EQ(infos[0].mParamId, 4);
    EXPECT_TRUE(mScreen->IsTooltipActive());
    // Automatic precision: one decimal below 100.
    EXPECT_EQ(mScreen->GetParamValueText(1), "-60.0");
}

// Under a parameter tooltip manager the screen is watched, so hovered handles show their
// parameter; without "param-tooltip" it is left alone.
TEST(MultiBandScreenTooltipTest, TheFactoryRegistersTheParameterTooltip)
{
    const struct
    {
        const char* mAttributes;
        bool mWatched;
    } cases[] = {{"", true}, {"param-tooltip='0'", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mAttributes);
        ScreenTestRig rig;
        juce::Component owner;
        UI::ParamTooltipManager manager(&owner);
        // Set before the screen is created, because registration with the manager happens during
        // creation.
        rig.Shared().mParamTooltipManager = &manager;
        auto screen = rig.CreateAs<MultiBandCompScreen>(
            ScreenXml("multibandcompscreen", MultiBandCompScreen::Roles(), c.mAttributes));
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(manager.IsWatched(screen.get()), c.mWatched);
    }
}

TEST_F(MultiBandFixture, SetAlphaColorTakesHexAndKeepsTheColourOtherwise)
{
    UI::SignalSlotEntry entry;
    ASSERT_TRUE(mScreen->GetSlot("SetAlphaColor", entry));
    // any_cast throws if the stored type differs from the one named here, so this line also pins
    // the slot's signature.
    auto slot = boost::any_cast<UI::SlotFunction<void(const std::string&)>>(entry.mValue);
    const struct
    {
        const char* mText;
        juce::uint32 mColour;
    } cases[] = {
        {"80FF0000", 0x80FF0000u},
        {"  0x11223344", 0x11223344u},
        // Only the low 32 bits are kept.
        {"1FF00FF00", 0xFF00FF00u},
        // No number, or one beyond an unsigned long: the colour stays.
        {"zz", 0xFF00FF00u},
        {"", 0xFF00FF00u},
        {"100000000000000000", 0xFF00FF00u},
        {"00FFFFFF", 0x00FFFFFFu},
    };
    // The rows share one screen and depend on their order: the rejected texts expect the
    // 0xFF00FF00 left by the row before them. The last row shows that the "unset" value is stored
    // as given.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mText);
        slot(c.mText);
        EXPECT_EQ(mScreen->GetAlphaColourValue(), c.mColour);
    }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::OrvCommon
