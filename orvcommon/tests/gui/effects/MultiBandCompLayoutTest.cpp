#include <gtest/gtest.h>

#include "orvcommon/src/gui/effects/MultiBandCompLayout.h"

namespace Talvesk::JuceTalveskLib::OrvCommon
{
namespace
{
void ExpectRect(const HandleRect& inRect, float inX, float inY, float inWidth, float inHeight)
{
    EXPECT_FLOAT_EQ(inRect.mX, inX);
    EXPECT_FLOAT_EQ(inRect.mY, inY);
    EXPECT_FLOAT_EQ(inRect.mWidth, inWidth);
    EXPECT_FLOAT_EQ(inRect.mHeight, inHeight);
}

// 300 x 200: columns of 100, bars of 20, handles 16 high.
const std::array<float, 6> kThresholds = {0.25f, 0.75f, 0.5f, 0.5f, 0.0f, 1.0f};

TEST(MultiBandLayoutTest, AllBandsOn)
{
    const HandleRects rects = LayoutHandles(300.0f, 200.0f, {}, kThresholds);
    ExpectRect(rects[0], 10.0f, 150.0f - 8.0f, 80.0f, 16.0f);
    ExpectRect(rects[1], 10.0f, 50.0f - 8.0f, 80.0f, 16.0f);
    ExpectRect(rects[2], 110.0f, 100.0f - 8.0f, 80.0f, 16.0f);
    ExpectRect(rects[4], 210.0f, 200.0f - 8.0f, 80.0f, 16.0f);
    ExpectRect(rects[5], 210.0f, -8.0f, 80.0f, 16.0f);
}

TEST(MultiBandLayoutTest, HiddenBandsWidenTheMiddleColumn)
{
    const struct
    {
        BandSwitches mSwitches;
        float mMidX;
        float mMidWidth;
        bool mLowShown;
        bool mHighShown;
    } cases[] = {
        {{false, true, false}, 10.0f, 180.0f, false, true},
        {{true, false, false}, 110.0f, 180.0f, true, false},
        {{false, false, false}, 10.0f, 280.0f, false, false},
    };
    for (const auto& c : cases)
    {
        const HandleRects rects = LayoutHandles(300.0f, 200.0f, c.mSwitches, kThresholds);
        EXPECT_FLOAT_EQ(rects[2].mX, c.mMidX);
        EXPECT_FLOAT_EQ(rects[2].mWidth, c.mMidWidth);
        EXPECT_EQ(!rects[0].IsEmpty(), c.mLowShown);
        EXPECT_EQ(!rects[1].IsEmpty(), c.mLowShown);
        EXPECT_EQ(!rects[4].IsEmpty(), c.mHighShown);
        EXPECT_EQ(!rects[5].IsEmpty(), c.mHighShown);
    }
    // Mode on: every below handle is gone.
    const HandleRects above = LayoutHandles(300.0f, 200.0f, {true, true, true}, kThresholds);
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(above[i].IsEmpty(), i % 2 == 0) << i;
}

TEST(MultiBandLayoutTest, HiddenRolesAreIgnored)
{
    const struct
    {
        int32_t mRole;
        BandSwitches mSwitches;
        bool mHidden;
    } cases[] = {
        {0, {false, true, false}, true},  {3, {false, true, false}, true},
        {4, {false, true, false}, false}, {11, {true, false, false}, true},
        {8, {true, true, true}, true},    {10, {true, true, true}, false},
        {5, {true, true, true}, true},    {12, {false, false, true}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsHiddenRole(c.mRole, c.mSwitches), c.mHidden) << c.mRole;
}

TEST(MultiBandLayoutTest, HitTestHandlesThenBars)
{
    const HandleRects rects = LayoutHandles(300.0f, 200.0f, {}, kThresholds);
    const struct
    {
        float mX;
        float mY;
        int32_t mSelection;
    } cases[] = {
        // The low band's below handle spans y 142 .. 158; the bar beyond it lies further down.
        {50.0f, 150.0f, 0},
        {50.0f, 180.0f, 1},
        // Its above handle (42 .. 58); above it the above bar.
        {50.0f, 50.0f, 2},
        {50.0f, 10.0f, 3},
        // Between the two handles: the below bar is not hit (the pointer is above it), nor the
        // above bar (below it).
        {50.0f, 100.0f, 12},
        // Outside the handles' x range (the bar gaps).
        {5.0f, 150.0f, 12},
        {150.0f, 195.0f, 5},
        {250.0f, 199.0f, 8},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HitTest(rects, c.mX, c.mY), c.mSelection) << c.mX << "," << c.mY;
}

TEST(MultiBandLayoutTest, DragDivisors)
{
    EXPECT_FLOAT_EQ(DragDivisor(0, 200.0f, false), 200.0f);
    EXPECT_FLOAT_EQ(DragDivisor(4, 200.0f, true), 200.0f);
    EXPECT_FLOAT_EQ(DragDivisor(1, 200.0f, false), 600.0f);
    EXPECT_FLOAT_EQ(DragDivisor(7, 200.0f, true), 6000.0f);
    // The whole range over the height for a threshold, 600 or 6000 pixels for a ratio.
    EXPECT_FLOAT_EQ(DragValue(1.0f, 200.0f, 200.0f), 0.0f);
    EXPECT_FLOAT_EQ(DragValue(0.0f, -600.0f, 600.0f), 1.0f);
    EXPECT_FLOAT_EQ(DragValue(0.0f, -600.0f, 6000.0f), 0.1f);
    EXPECT_FLOAT_EQ(DragValue(0.5f, -1000.0f, 600.0f), 1.0f);
}

TEST(MultiBandLayoutTest, KeepThresholdOrder)
{
    const struct
    {
        int32_t mSide;
        float mValue;
        float mOther;
        bool mPush;
    } cases[] = {
        // A below threshold dragged above the above threshold pushes it up.
        {0, 0.7f, 0.6f, true},
        {0, 0.5f, 0.6f, false},
        {0, 0.6f, 0.6f, false},
        // An above threshold dragged below the below threshold pushes it down.
        {1, 0.3f, 0.4f, true},
        {1, 0.5f, 0.4f, false},
        {1, 0.4f, 0.4f, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeepThresholdOrder(c.mSide, c.mValue, c.mOther), c.mPush)
            << c.mSide << " " << c.mValue;
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::OrvCommon
