/*
 * Turns a pointer position into the row index after which a drop inserts, working only from the
 * row rectangles and list height given at construction. GetDropIndex asks GetItemIndexAt for the
 * row under the pointer. For songs dragged over the list it then moves that result to the nearer
 * song border, found through HeaderOf and a scan for the next header. The methods only read the
 * rows, so they can be called in any order.
 */
#include "jucetalvesklib/src/UserPresets/PlaylistDropLogic.h"

#include <cmath>

#include "jucetalvesklib/src/UserPresets/PlaylistSelection.h"

namespace Talvesk::JuceTalveskLib::UserPresets
{
bool PlaylistDropLogic::PassesDragThreshold(juce::Point<int> inDown, juce::Point<int> inNow)
{
    return static_cast<int32_t>(std::lround(inDown.getDistanceFrom(inNow))) > kDragThreshold;
}

int32_t PlaylistDropLogic::GetItemIndexAt(juce::Point<int> inPosition, int32_t inSelectionKind, bool inAdjust) const
{
    if (mRows.empty())
        return kNoPosition;
    const int x = inPosition.x;
    const int y = inPosition.y;
    bool first = true;
    int bandTop = 0;
    for (size_t r = 0; r < mRows.size(); ++r)
    {
        const PlaylistDropRow& row = mRows[r];
        if (!row.mVisible)
            continue;
        const juce::Rectangle<int>& bounds = row.mBounds;
        if (first)
            bandTop = bounds.getY();
        first = false;
        // The band starts at the bottom of the previous visible row, so a gap between two rows
        // counts for the lower one.
        if (y >= bandTop && y < bounds.getBottom() && x >= bounds.getX() && x < bounds.getRight())
        {
            auto index = static_cast<int32_t>(r);
            if (y < bounds.getY() + bounds.getHeight() / 2 && index > 0)
                --index;
            if (inAdjust && inSelectionKind == PlaylistSelection::kSongRows && y < bounds.getHeight() / 2)
                --index;
            return index;
        }
        bandTop = bounds.getBottom();
    }
    const auto last = static_cast<int32_t>(mRows.size()) - 1;
    if (y >= mListHeight || y >= mRows.back().mBounds.getBottom())
        return last;
    return kNoPosition;
}

int32_t PlaylistDropLogic::HeaderOf(int32_t inRow) const
{
    if (inRow < 0 || static_cast<size_t>(inRow) >= mRows.size())
        return -1;
    for (int32_t i = inRow; i >= 0; --i)
        if (mRows[static_cast<size_t>(i)].mSongHeader)
            return i;
    return -1;
}

int32_t PlaylistDropLogic::GetDropIndex(juce::Point<int> inPosition, int32_t inSelectionKind, bool inDraggingOver) const
{
    const int32_t r = GetItemIndexAt(inPosition, inSelectionKind, true);
    if (r < kBeforeFirst)
        return kNoPosition;
    const auto last = static_cast<int32_t>(mRows.size()) - 1;
    if (!(inSelectionKind == PlaylistSelection::kSongRows && inDraggingOver) || r == last)
        return r;
    int32_t b = HeaderOf(r);
    int32_t j = -1;
    for (size_t i = 0; i < mRows.size(); ++i)
    {
        if (!mRows[i].mSongHeader)
            continue;
        const auto header = static_cast<int32_t>(i);
        if (b < 0)
            b = header;
        if (header > b)
        {
            j = header;
            break;
        }
    }
    if (b < 0)
        return r;
    // Without a later header both borders coincide, and the result is b - 1 whichever side wins.
    if (j < 0)
        j = b;
    const int y = inPosition.y;
    const int topB = mRows[static_cast<size_t>(b)].mBounds.getY();
    const int topJ = mRows[static_cast<size_t>(j)].mBounds.getY();
    // With headers at y 0 (row 0) and y 60 (row 3), y 20 gives 20 < 40 and returns -1; y 40 gives
    // 40 < 20, which is false, and returns 2.
    return y - topB < topJ - y ? b - 1 : j - 1;
}
} // namespace Talvesk::JuceTalveskLib::UserPresets
