// Moves over the item list of the current playlist: focus, showing, stepping the current entry,
// finding an entry by its uuid and the song of an item.
#include "jucetalvesklib/src/UserPresets/IPlaylistController.h"

namespace Talvesk::JuceTalveskLib::UserPresets
{
// An index past the end is refused and the old focus stays, while a negative one is let through
// and takes the focus away. Skipping moves on by one row: SetFocusedItem(0, true) on a header with
// a row after it focuses row 1.
void IPlaylistController::SetFocusedItem(int32_t inIndex, bool inSkipSongHeader)
{
    const int32_t count = static_cast<int32_t>(mItems.size());
    if (inIndex >= count)
        return;
    mFocusedItem = inIndex;
    if (inSkipSongHeader && inIndex >= 0 && inIndex != count - 1 &&
        mItems[static_cast<size_t>(inIndex)].isSongHeader)
        mFocusedItem = inIndex + 1;
    // The loop runs over a copy of mViews, so a view that joins or leaves the list during the call
    // does not break the iteration.
    for (IView* view : std::vector<IView*>(mViews))
        view->OnFocusedItemChanged(mFocusedItem);
    // ShowItem reads -1 as the current entry, so a cleared focus must not reach it.
    if (mFocusedItem >= 0)
        ShowItem(mFocusedItem);
}

void IPlaylistController::ShowItem(int32_t inIndex)
{
    const int32_t index = inIndex == -1 ? mCurrentItem : inIndex;
    if (index < 0 || index >= static_cast<int32_t>(mItems.size()))
        return;
    for (IView* view : std::vector<IView*>(mViews))
        view->ShowItem(index);
}

// Headers are passed on the way and mCurrentItem moves onto each of them. With rows header, entry,
// header, header, entry and current 1, it goes to 2 and 3, then row 4 is selected.
bool IPlaylistController::SelectNextPreset()
{
    const int32_t count = static_cast<int32_t>(mItems.size());
    int32_t i = mCurrentItem;
    if (i >= count - 1)
        return false;
    while (mItems[static_cast<size_t>(i + 1)].isSongHeader)
    {
        mCurrentItem = i + 1;
        if (i + 1 >= count - 1)
            return false;
        ++i;
    }
    return SelectItem(i + 1, false);
}

bool IPlaylistController::SelectPreviousPreset()
{
    int32_t i = mCurrentItem;
    while (i > 0)
    {
        if (!mItems[static_cast<size_t>(i - 1)].isSongHeader)
            return SelectItem(i - 1, false);
        mCurrentItem = i - 1;
        --i;
    }
    return false;
}

bool IPlaylistController::SelectItemByUuid(const std::string& inUuid)
{
    if (inUuid.empty())
        return false;
    // If a uuid occurs twice, the first row with it wins.
    for (size_t i = 0; i < mItems.size(); ++i)
        if (!mItems[i].isSongHeader && mItems[i].preset.uuid == inUuid)
        {
            SelectItem(static_cast<int32_t>(i), true);
            return true;
        }
    return false;
}

PlaylistSong IPlaylistController::GetSongOfItem(int32_t inIndex) const
{
    if (inIndex < 0 || inIndex >= static_cast<int32_t>(mItems.size()))
        return {};
    // A header row finds itself at once; an entry goes up to the nearest header above it.
    for (int32_t i = inIndex; i >= 0; --i)
        if (mItems[static_cast<size_t>(i)].isSongHeader)
            return mItems[static_cast<size_t>(i)].song;
    return {};
}
} // namespace Talvesk::JuceTalveskLib::UserPresets
