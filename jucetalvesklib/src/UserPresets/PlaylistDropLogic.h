#pragma once
// Where a drag over the playlist editor would drop, from the rows as rectangles with their kind:
// the row under the pointer (upper half: the row before), the songs' snapping to song borders,
// and the distance a press must travel before a row drag starts.
#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <vector>

namespace Talvesk::JuceTalveskLib::UserPresets
{
struct PlaylistDropRow
{
    juce::Rectangle<int> mBounds;
    bool mVisible = true;
    bool mSongHeader = false;
};

class PlaylistDropLogic
{
public:
    // Row index r: insert after row r; -1 before the first row; -2 no position.
    static constexpr int32_t kBeforeFirst = -1;
    static constexpr int32_t kNoPosition = -2;
    static constexpr int32_t kDragThreshold = 6;

    PlaylistDropLogic(std::vector<PlaylistDropRow> inRows, int32_t inListHeight)
        : mRows(std::move(inRows)), mListHeight(inListHeight)
    {
    }

    // More than 6 pixels (rounded) between the press and the pointer.
    static bool PassesDragThreshold(juce::Point<int> inDown, juce::Point<int> inNow);

    // inAdjust with song rows dragged: the upper half of the first row is before every song.
    int32_t GetItemIndexAt(juce::Point<int> inPosition, int32_t inSelectionKind, bool inAdjust) const;
    // Songs dragged over the list land before the hovered song or before the next one.
    int32_t GetDropIndex(juce::Point<int> inPosition, int32_t inSelectionKind, bool inDraggingOver) const;
    // The header row of the song that holds row inRow; -1 without one.
    int32_t HeaderOf(int32_t inRow) const;

private:
    std::vector<PlaylistDropRow> mRows;
    int32_t mListHeight;
};
} // namespace Talvesk::JuceTalveskLib::UserPresets
