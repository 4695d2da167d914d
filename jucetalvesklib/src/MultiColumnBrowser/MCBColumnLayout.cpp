/*
 * Stateless arithmetic that turns float sizes into whole pixels and entry ranges. ContentSize
 * measures the full content, FirstRowAt turns a view position into a row, and RowsToMake widens a
 * first entry into a range, with RowsOnScreen as its page length. Float guards are written as
 * negated comparisons so that a NaN takes the same branch as zero.
 */
#include "jucetalvesklib/src/MultiColumnBrowser/MCBColumnLayout.h"

#include <algorithm>
#include <cmath>

namespace Talvesk::JuceTalveskLib::MultiColumnBrowser
{
namespace
{
int TruncatedSize(float inValue)
{
    if (!(inValue > 0.0f))
        return 0;
    // The float constant rounds up to 2147483648, so every value that reaches the cast fits an
    // int.
    return inValue >= 2147483647.0f ? 2147483647 : static_cast<int>(inValue);
}
} // namespace

uint64_t ItemsPerRowFromAttribute(int64_t inValue)
{
    return inValue < 1 ? 1 : static_cast<uint64_t>(inValue);
}

bool IsAcceptedRowCount(uint64_t inCount)
{
    return inCount <= kMaxColumnRows;
}

MCBContentSize ContentSize(const MCBColumnSizes& inSizes, uint64_t inCount)
{
    const auto n = static_cast<float>(inCount);
    float height = n * inSizes.mItemHeight;
    // Ten items of 20 with a separator of 1 give 200 + 9 = 209. A count of 0 makes the sum
    // negative, which TruncatedSize turns into 0.
    if (inSizes.mHasHorizontalSeparator)
        height += inSizes.mSeparatorHeight * (n - 1.0f);
    float width = inSizes.mItemWidth;
    const uint64_t perRow = std::max<uint64_t>(inSizes.mItemsPerRow, 1);
    if (perRow > 1)
    {
        const auto k = static_cast<float>(perRow);
        if (inSizes.mHasVerticalSeparator)
            width += inSizes.mVerticalSeparatorWidth * (k - 1.0f);
        width *= k;
        height /= k;
    }
    return {TruncatedSize(width), TruncatedSize(height)};
}

uint64_t RowsOnScreen(int inColumnHeight, float inRowHeight)
{
    if (!(inRowHeight >= 1.0f) || inColumnHeight <= 0)
        return 1;
    const auto rows =
        static_cast<uint64_t>(static_cast<float>(inColumnHeight) / std::floor(inRowHeight));
    return std::max<uint64_t>(rows, 1);
}

MCBRowRange RowsToMake(uint64_t inFirst, int inColumnHeight, const MCBColumnSizes& inSizes,
                       uint64_t inEntries)
{
    const uint64_t rows = RowsOnScreen(inColumnHeight, inSizes.RowHeight());
    const uint64_t perRow = std::max<uint64_t>(inSizes.mItemsPerRow, 1);
    const uint64_t page = perRow > UINT64_MAX / rows ? UINT64_MAX : rows * perRow;
    const uint64_t start = inFirst > page ? inFirst - page : 0;
    // Both limits keep start + span from wrapping. With 5 rows on screen, 2 items per row and
    // inFirst 30, page is 10 and the range is 20 to 50, or 20 to 45 with 45 entries.
    const uint64_t span = page > (UINT64_MAX - start) / 3 ? UINT64_MAX - start : 3 * page;
    return {std::min(start, inEntries), std::min(start + span, inEntries)};
}

uint64_t FirstRowAt(int inViewY, float inRowHeight)
{
    if (inViewY <= 0 || !(inRowHeight >= 1.0f))
        return 0;
    return static_cast<uint64_t>(inViewY) / static_cast<uint64_t>(inRowHeight);
}

int64_t ScrollSteps(uint64_t inRowsOnScreen, bool inCentre, bool inUpwards)
{
    // The cap keeps the cast from going negative. Eight rows give 5 when centring, -2 upwards and
    // 3 otherwise.
    const auto rows = static_cast<int64_t>(std::min<uint64_t>(inRowsOnScreen, INT64_MAX / 2));
    if (inCentre)
        return rows / 2 + 1;
    if (inUpwards)
        return -(rows / 4);
    return rows / 4 + 1;
}
} // namespace Talvesk::JuceTalveskLib::MultiColumnBrowser
