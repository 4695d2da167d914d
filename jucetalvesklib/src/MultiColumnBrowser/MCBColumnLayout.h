#pragma once
// The arithmetic of a browser column: content size for all rows at once, which rows to make
// around the visible part (about three screens), and where to scroll for the current row. Kept
// apart from the component so that every divisor and count is guarded in one place: a row
// height of 0 is never divided by, items per row below 1 count as 1, and a row count that could
// not be allocated is refused.
#include <cstdint>

namespace Talvesk::JuceTalveskLib::MultiColumnBrowser
{
// Most rows a column prepares entries for; larger counts (the all-ones count of a leaf among
// them) are refused.
inline constexpr uint64_t kMaxColumnRows = uint64_t{1} << 24;

struct MCBColumnSizes
{
    float mItemHeight = 0.0f;
    float mItemWidth = 0.0f;
    // Zero without a horizontal (vertical) separator template.
    bool mHasHorizontalSeparator = false;
    float mSeparatorHeight = 0.0f;
    bool mHasVerticalSeparator = false;
    float mVerticalSeparatorWidth = 0.0f;
    uint64_t mItemsPerRow = 1;

    float RowHeight() const { return mItemHeight + mSeparatorHeight; }
};

struct MCBContentSize
{
    int mWidth = 0;
    int mHeight = 0;
};

struct MCBRowRange
{
    uint64_t mStart = 0;
    uint64_t mEnd = 0; // exclusive
};

// "number-of-column" as the column uses it: 0 and below count as 1.
uint64_t ItemsPerRowFromAttribute(int64_t inValue);
// Whether a column may prepare that many rows.
bool IsAcceptedRowCount(uint64_t inCount);
// Content bounds for inCount rows, truncated towards zero; never negative.
MCBContentSize ContentSize(const MCBColumnSizes& inSizes, uint64_t inCount);
// Rows on screen for a column of that height: at least 1, also for a row height of 0.
uint64_t RowsOnScreen(int inColumnHeight, float inRowHeight);
// The rows to make around inFirst: a page before it and three pages from there, within inEntries.
MCBRowRange RowsToMake(uint64_t inFirst, int inColumnHeight, const MCBColumnSizes& inSizes,
                       uint64_t inEntries);
// The first row shown at a vertical view position; 0 for a row height of 0.
uint64_t FirstRowAt(int inViewY, float inRowHeight);
// The rows to step from the current one when scrolling to it: half a screen and one when
// centring, a quarter back when going up, else a quarter and one.
int64_t ScrollSteps(uint64_t inRowsOnScreen, bool inCentre, bool inUpwards);
} // namespace Talvesk::JuceTalveskLib::MultiColumnBrowser
