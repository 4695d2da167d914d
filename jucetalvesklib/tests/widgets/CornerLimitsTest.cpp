/*
 * Checks the arithmetic behind the corner grips without any component or mouse. Limits are either
 * filled in directly or derived from a size, a zoom and the room below, then applied to a proposed
 * size: clamp first, restore the aspect ratio second. The last test covers the separate choice of
 * a resolution by its share of the design width.
 */
#include <gtest/gtest.h>

#include "jucetalvesklib/src/widgets/CornerLimits.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
// The default maximum of a limit, which the test of the initial limits spells out as a literal.
constexpr int32_t kFree = 0x3FFFFFFF;

TEST(CornerLimitsTest, ApplyClampsThenKeepsTheAspectRatio)
{
    struct Case
    {
        const char* mWhat;
        // Filled in the order minimum width, maximum width, minimum height, maximum height, aspect
        // ratio. A ratio of 0 means none is kept.
        CornerLimits mLimits;
        // Bounds before the drag. Their ratio is compared with that of the clamped new size to
        // decide which side leads.
        juce::Rectangle<int> mOld;
        int32_t mWidth;
        int32_t mHeight;
        int32_t mExpectedWidth;
        int32_t mExpectedHeight;
    };
    // From 800 x 400, 700 x 400 is relatively taller (1.75 against 2), so the width becomes 800;
    // 800 x 300 is relatively wider, so the height becomes 400. If the side that follows breaks
    // its limit, it is set to the limit and the other is computed back: 900 x 500 clamps to 900 x
    // 300, the height would be 450, so it stays 300 and the width is 600. 101 / 1.5 = 67.3 is
    // truncated to 67, but after a limit 100 / 1.5 = 66.7 is rounded to 67.
    const Case cases[] = {
        {"relatively taller: width follows height", {0, kFree, 0, kFree, 2.0}, {0, 0, 800, 400}, 700, 400, 800, 400},
        {"relatively wider: height follows width", {0, kFree, 0, kFree, 2.0}, {0, 0, 800, 400}, 800, 300, 800, 400},
        {"same ratio: height follows width", {0, kFree, 0, kFree, 2.0}, {0, 0, 800, 400}, 600, 300, 600, 300},
        {"height above its limit: width rounds from it", {250, kFree, 0, 300, 2.0}, {0, 0, 800, 400}, 900, 500, 600, 300},
        {"width above its limit: height rounds from it", {0, 500, 0, kFree, 2.0}, {0, 0, 800, 400}, 500, 400, 500, 250},
        {"clamped first, then the ratio", {250, kFree, 0, kFree, 2.0}, {0, 0, 800, 400}, 100, 100, 250, 125},
        {"height truncates", {0, kFree, 0, kFree, 1.5}, {0, 0, 150, 100}, 101, 50, 101, 67},
        {"rounded after the limit", {0, 100, 0, kFree, 1.5}, {0, 0, 150, 100}, 100, 100, 100, 67},
        {"no ratio: clamping only", {250, kFree, 0, 600, 0.0}, {0, 0, 800, 400}, 100, 700, 250, 600},
        {"old height below 1 counts as ratio 0", {0, kFree, 0, kFree, 2.0}, {0, 0, 800, 0}, 100, 500, 100, 50},
        {"no width: stops after clamping", {0, kFree, 0, kFree, 2.0}, {0, 0, 800, 400}, 0, 50, 0, 50},
        {"no height: stops after clamping", {0, kFree, 0, kFree, 2.0}, {0, 0, 800, 400}, 50, -3, 50, 0},
    };
    for (const Case& c : cases)
    {
        // Apply changes these four in place. The position must come back as 0, 0, since a corner
        // drag leaves the top left where it is.
        int32_t x = 0;
        int32_t y = 0;
        int32_t width = c.mWidth;
        int32_t height = c.mHeight;
        c.mLimits.Apply(x, y, width, height, c.mOld, {0, 0, 1000, 1000});
        EXPECT_EQ(width, c.mExpectedWidth) << c.mWhat;
        EXPECT_EQ(height, c.mExpectedHeight) << c.mWhat;
        EXPECT_EQ(x, 0) << c.mWhat;
        EXPECT_EQ(y, 0) << c.mWhat;
    }
}

TEST(CornerLimitsTest, InitialLimitsAreFree)
{
    const CornerLimits limits;
    EXPECT_EQ(limits.mMinWidth, 0);
    EXPECT_EQ(limits.mMaxWidth, 0x3FFFFFFF);
    EXPECT_EQ(limits.mMinHeight, 0);
    EXPECT_EQ(limits.mMaxHeight, 0x3FFFFFFF);
    EXPECT_EQ(limits.mAspectRatio, 0.0);
}

TEST(CornerLimitsTest, ScaleGripStaysBetweenAQuarterAndTheDesignSizeAndTheScreen)
{
    struct Case
    {
        int32_t mWidth;
        int32_t mHeight;
        float mZoom;
        int32_t mRoomBelow;
        int32_t mMinWidth;
        int32_t mMinHeight;
        int32_t mMaxHeight;
    };
    // The zoom is divided out: 1500 / 1.5 = 1000, a quarter of which is 250, and 900 / 1.5 = 600.
    // Little room below lowers the maximum height, and with room 100 the minimum of 150 drops to
    // 100 too, so the minimum does not exceed the maximum.
    const Case cases[] = {
        {1000, 600, 1.f, 2000, 250, 150, 600},
        {1000, 600, 1.f, 500, 250, 150, 500},
        {1000, 600, 1.f, 100, 250, 100, 100},
        {1500, 900, 1.5f, 2000, 250, 150, 600}, // the design size, whatever the zoom
    };
    for (const Case& c : cases)
    {
        const CornerLimits limits = CornerLimits::ForScale(c.mWidth, c.mHeight, c.mZoom, 0.25f, c.mRoomBelow);
        EXPECT_EQ(limits.mMinWidth, c.mMinWidth) << c.mWidth << " room " << c.mRoomBelow;
        EXPECT_EQ(limits.mMinHeight, c.mMinHeight) << c.mWidth << " room " << c.mRoomBelow;
        EXPECT_EQ(limits.mMaxHeight, c.mMaxHeight) << c.mWidth << " room " << c.mRoomBelow;
        EXPECT_EQ(limits.mMaxWidth, 0x3FFFFFFF);
        // The ratio comes from the size passed in; the cast keeps the division from being done in
        // integers.
        EXPECT_DOUBLE_EQ(limits.mAspectRatio, static_cast<double>(c.mWidth) / c.mHeight);
    }
    // A zero width gives ratio 0, which turns the ratio step off.
    EXPECT_EQ(CornerLimits::ForScale(0, 600, 1.f, 0.25f, 1000).mAspectRatio, 0.0);

    // A drag to 100 x 100 from the design size ends at the smallest allowed size.
    const CornerLimits limits = CornerLimits::ForScale(1000, 600, 1.f, 0.25f, 2000);
    // Clamping gives 250 x 150, which already has the 1000 / 600 shape, so the ratio step has
    // nothing to correct.
    int32_t x = 0, y = 0, width = 100, height = 100;
    limits.Apply(x, y, width, height, {0, 0, 1000, 600}, {0, 0, 1000, 600});
    EXPECT_EQ(width, 250);
    EXPECT_EQ(height, 150);
}

TEST(CornerLimitsTest, FreeGripLimitsScaleWithTheZoom)
{
    // Here the zoom multiplies: 40 * 1.5 = 60 and 300 * 1.5 = 450, which is still below the room
    // of 1000.
    const CornerLimits limits = CornerLimits::ForResize(101, 40, 300, 1.5f, 1000);
    EXPECT_EQ(limits.mMinWidth, 151); // 151.5 truncated
    EXPECT_EQ(limits.mMinHeight, 60);
    EXPECT_EQ(limits.mMaxHeight, 450);
    EXPECT_EQ(limits.mAspectRatio, 0.0);
    const CornerLimits low = CornerLimits::ForResize(0, 40, 300, 1.5f, 200);
    EXPECT_EQ(low.mMinHeight, 40 * 3 / 2);
    // The room below wins over the scaled maximum: 200 is less than 450.
    EXPECT_EQ(low.mMaxHeight, 200);
    // The default maximum does not overflow at a zoom above 1.
    const CornerLimits unlimited = CornerLimits::ForResize(0, 0, 0x3FFFFFFF, 2.f, 0x7FFFFFFF);
    // As a float the default is 2^30, and doubled it is 2^31, one more than int32_t can hold. The
    // result must still be larger than the unscaled default and not wrap round.
    EXPECT_GT(unlimited.mMaxHeight, 0x3FFFFFFF);
}

TEST(CornerLimitsTest, ResolutionNearestTheParentShareTiesToTheLowerIndex)
{
    struct Case
    {
        std::vector<int32_t> mWidths;
        int32_t mParentWidth;
        float mTarget;
        int32_t mExpected;
    };
    // Each width is divided by the design width 1000 and compared with parent / target. For 740
    // the share is 0.74, which is 0.24 from 0.5 and 0.26 from 1, so index 0 wins; for 760 it is
    // the other way round. A share of 4 lies beyond the list and takes the nearest end, index 2.
    const Case cases[] = {
        {{500, 1000, 1500}, 1000, 1000.f, 1},
        {{500, 1000, 1500}, 740, 1000.f, 0},
        {{500, 1000, 1500}, 760, 1000.f, 1},
        {{500, 1000, 1500}, 750, 1000.f, 0},   // halfway: the lower index
        {{1000, 500, 1500}, 750, 1000.f, 0},   // halfway, list order decides
        {{500, 1000, 1500}, 1250, 1000.f, 1},  // halfway between 1 and 2
        {{500, 1000, 1500}, 1100, 1100.f, 1},  // a switched-on resizer widens the target
        {{500, 1000, 1500}, 4000, 1000.f, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseResolution(c.mWidths, 1000.f, c.mParentWidth, c.mTarget), c.mExpected)
            << c.mParentWidth << " of " << c.mTarget;
    // An empty list gives -1, so the result must be checked before it is used as an index.
    EXPECT_EQ(ChooseResolution({}, 1000.f, 1000, 1000.f), -1);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
