// A browser column's arithmetic: content size, the rows made around the visible part, scroll
// steps, and the guarded cases (row height 0, items per row below 1, counts not allocated).
#include <gtest/gtest.h>

#include <cstdint>

#include "jucetalvesklib/src/MultiColumnBrowser/MCBColumnLayout.h"

namespace Talvesk::JuceTalveskLib::MultiColumnBrowser
{
namespace
{
MCBColumnSizes Rows(float inItemHeight, uint64_t inPerRow = 1)
{
    MCBColumnSizes sizes;
    sizes.mItemHeight = inItemHeight;
    sizes.mItemWidth = 100.0f;
    sizes.mItemsPerRow = inPerRow;
    return sizes;
}

TEST(MCBColumnLayoutTest, RowsAreMadeAroundTheVisiblePart)
{
    const MCBColumnSizes sizes = Rows(20.0f);
    // 100 rows of 20 in a column of 200: a page is 10 rows, three pages are made.
    MCBRowRange range = RowsToMake(0, 200, sizes, 100);
    EXPECT_EQ(range.mStart, 0u);
    EXPECT_EQ(range.mEnd, 30u);
    range = RowsToMake(FirstRowAt(1000, sizes.RowHeight()), 200, sizes, 100);
    EXPECT_EQ(range.mStart, 40u);
    EXPECT_EQ(range.mEnd, 70u);
    // The start is the first row when a page back is not positive; never past the entries.
    range = RowsToMake(10, 200, sizes, 100);
    EXPECT_EQ(range.mStart, 0u);
    range = RowsToMake(95, 200, sizes, 100);
    EXPECT_EQ(range.mStart, 85u);
    EXPECT_EQ(range.mEnd, 100u);
    range = RowsToMake(500, 200, sizes, 100);
    EXPECT_EQ(range.mStart, 100u);
    EXPECT_EQ(range.mEnd, 100u);
    // Several items per row: a page holds that many more items.
    range = RowsToMake(0, 200, Rows(20.0f, 3), 1000);
    EXPECT_EQ(range.mEnd, 90u);
    EXPECT_EQ(RowsOnScreen(10, 20.0f), 1u);
}

TEST(MCBColumnLayoutTest, ARowHeightOfZeroIsNeverADivisor)
{
    const MCBColumnSizes flat = Rows(0.0f, 2);
    EXPECT_EQ(RowsOnScreen(200, flat.RowHeight()), 1u);
    EXPECT_EQ(FirstRowAt(1000, 0.0f), 0u);
    const MCBRowRange range = RowsToMake(50, 200, flat, 100);
    EXPECT_EQ(range.mStart, 48u);
    EXPECT_EQ(range.mEnd, 54u);
    EXPECT_EQ(ContentSize(flat, 100).mHeight, 0);
}

TEST(MCBColumnLayoutTest, ItemsPerRowAndRowCountsAreBounded)
{
    EXPECT_EQ(ItemsPerRowFromAttribute(0), 1u);
    EXPECT_EQ(ItemsPerRowFromAttribute(-3), 1u);
    EXPECT_EQ(ItemsPerRowFromAttribute(1), 1u);
    EXPECT_EQ(ItemsPerRowFromAttribute(4), 4u);
    EXPECT_TRUE(IsAcceptedRowCount(0));
    EXPECT_TRUE(IsAcceptedRowCount(uint64_t{1} << 24));
    EXPECT_FALSE(IsAcceptedRowCount((uint64_t{1} << 24) + 1));
    EXPECT_FALSE(IsAcceptedRowCount(~uint64_t{0}));
    // A page of all-ones items never wraps around.
    MCBColumnSizes wide = Rows(20.0f, ~uint64_t{0});
    const MCBRowRange range = RowsToMake(5, 200, wide, 1000);
    EXPECT_EQ(range.mStart, 0u);
    EXPECT_EQ(range.mEnd, 1000u);
}

TEST(MCBColumnLayoutTest, ContentIsSizedForAllRows)
{
    MCBColumnSizes sizes = Rows(20.0f);
    sizes.mHasHorizontalSeparator = true;
    sizes.mSeparatorHeight = 2.0f;
    EXPECT_EQ(ContentSize(sizes, 10).mHeight, 10 * 20 + 9 * 2);
    EXPECT_EQ(ContentSize(sizes, 10).mWidth, 100);
    // No rows: an empty content, even with a separator.
    EXPECT_EQ(ContentSize(sizes, 0).mHeight, 0);
    EXPECT_EQ(ContentSize(sizes, 0).mWidth, 100);
    // Three per row with a vertical separator of 1: width (100 + 2) x 3, height over three.
    sizes.mItemsPerRow = 3;
    sizes.mHasVerticalSeparator = true;
    sizes.mVerticalSeparatorWidth = 1.0f;
    EXPECT_EQ(ContentSize(sizes, 10).mWidth, 306);
    EXPECT_EQ(ContentSize(sizes, 10).mHeight, (10 * 20 + 9 * 2) / 3);
}

TEST(MCBColumnLayoutTest, ScrollStepsToTheCurrentRow)
{
    EXPECT_EQ(ScrollSteps(10, true, false), 6);
    EXPECT_EQ(ScrollSteps(10, false, true), -2);
    EXPECT_EQ(ScrollSteps(10, false, false), 3);
    EXPECT_EQ(ScrollSteps(1, true, true), 1);
    EXPECT_EQ(ScrollSteps(1, false, true), 0);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::MultiColumnBrowser
