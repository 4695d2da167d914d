// Song-wise and focus-wise moves through the current playlist, and the texts the live view and
// the hardware screens show for them.
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/UserPresets/IOutputHWManager.h"
#include "jucetalvesklib/src/UserPresets/PlaylistController.h"

namespace Talvesk::JuceTalveskLib::UserPresets
{
// Compares the song's own index, not the row number, and answers with the row of its header.
int32_t PlaylistController::HeaderOfSong(int32_t inSongPosition) const
{
    if (inSongPosition < 0)
        return -1;
    for (size_t i = 0; i < mItems.size(); ++i)
        if (mItems[i].isSongHeader && mItems[i].song.index == inSongPosition)
            return static_cast<int32_t>(i);
    return -1;
}

// Relies on each header being followed directly by its song's entries in order: with the header at
// row 4, preset 2 is row 7. The check against the song's preset count keeps that sum from reaching
// into the next song.
bool PlaylistController::SelectSongPreset(int32_t inSongPosition, int32_t inPresetPosition,
                                          bool inMarkOnly)
{
    if (inSongPosition < 0)
        return false;
    const int32_t header = HeaderOfSong(inSongPosition);
    if (inSongPosition < static_cast<int32_t>(mSongs.size()) && inPresetPosition >= 0 &&
        inPresetPosition <
            static_cast<int32_t>(mSongs[static_cast<size_t>(inSongPosition)].presets.size()) &&
        header >= 0)
        return SelectItem(header + 1 + inPresetPosition, inMarkOnly);
    return false;
}

// Goes round the songs as a ring and picks the first preset of the next song that has one.
void PlaylistController::SelectNextOrPreviousSong(bool inForward)
{
    const int32_t count = static_cast<int32_t>(mSongs.size());
    if (count <= 1)
        return;
    const int32_t current = GetSongOfItem(mCurrentItem).index;
    const int32_t step = inForward ? 1 : -1;
    // Handles one step past either end: with 3 songs, 3 becomes 0 and -1 becomes 2. No current
    // song counts as -1, so forward starts at song 0, and backward gives -2, which becomes the
    // last song.
    const auto wrap = [count](int32_t inSong)
    { return inSong >= count ? 0 : (inSong < 0 ? count - 1 : inSong); };
    int32_t song = wrap(current + step);
    if (song == current)
        return;
    while (mSongs[static_cast<size_t>(song)].presets.empty())
    {
        song = wrap(song + step);
        // Being back at the start means that no other song has a preset, so the selection stays.
        if (song == current)
            return;
    }
    SelectSongPreset(song, 0, false);
}

// inOffset counts presets from the cursor's song on, without headers. The row is therefore the
// plain sum plus one for each header passed, the cursor song's own header included.
bool PlaylistController::SelectPresetFromSongCursor(int32_t inOffset)
{
    if (inOffset < 0 || mSongCursor >= static_cast<int32_t>(mSongs.size()))
        return false;
    if (mSongCursor == -1)
        mSongCursor = 0;
    const int32_t start = HeaderOfSong(mSongCursor);
    int32_t last = start + inOffset;
    int32_t extra = 0;
    // Each counted header moves the end one row further and may bring the next header into range,
    // so mSongs must be in row order. With rows header, entry, entry, header, entry, cursor 0 and
    // offset 2, last goes from 2 to 3 to 4, extra ends at 2 and the target is row 4.
    for (const PlaylistSong& song : mSongs)
    {
        const int32_t header = HeaderOfSong(song.index);
        if (start <= header && header <= last)
        {
            ++extra;
            ++last;
        }
    }
    const int32_t target = start + inOffset + extra;
    if (target >= static_cast<int32_t>(mItems.size()))
        return false;
    if (start != -1)
        SelectItem(target, false);
    return true;
}

// Moving the focus leaves the current entry alone; this is the step that makes the focused entry
// current.
void PlaylistController::SelectFocusedItem()
{
    if (IsPresetItem(mFocusedItem))
        SelectItem(mFocusedItem, false);
}

// A focus of -1 starts the search at row 0. There is no wrap: if just headers follow, the focus
// stays where it was.
void PlaylistController::FocusNextPreset()
{
    const int32_t count = static_cast<int32_t>(mItems.size());
    int32_t i = mFocusedItem + 1;
    while (i < count && i >= 0 && mItems[static_cast<size_t>(i)].isSongHeader)
        ++i;
    if (i < 0 || i >= count)
        return;
    mFocusedItem = i;
    for (IView* view : std::vector<IView*>(mViews))
        view->OnFocusedItemChanged(i);
    ShowItem(i);
}

void PlaylistController::FocusPreviousPreset()
{
    int32_t i = mFocusedItem - 1;
    if (i < 0)
        return;
    // Passes the header of the focused entry's song, so the move can end on the last entry of an
    // earlier song.
    while (i >= 0 && i < static_cast<int32_t>(mItems.size()) &&
           mItems[static_cast<size_t>(i)].isSongHeader)
        --i;
    if (i < 0 || i >= static_cast<int32_t>(mItems.size()))
        return;
    mFocusedItem = i;
    for (IView* view : std::vector<IView*>(mViews))
        view->OnFocusedItemChanged(i);
    ShowItem(i);
}

void PlaylistController::FocusNextSong()
{
    const int32_t count = static_cast<int32_t>(mItems.size());
    if (count == 0)
        return;
    const int32_t lastHeader = HeaderOfSong(static_cast<int32_t>(mSongs.size()) - 1);
    if (!(mFocusedItem < lastHeader))
        return;
    const std::string name = GetCurrentSongName();
    // Songs are told apart by name here, and a header without presets is passed over.
    for (int32_t i = mFocusedItem + 1; i < count; ++i)
    {
        const PlaylistItem& item = mItems[static_cast<size_t>(i)];
        if (item.isSongHeader && item.song.name != name && !item.song.presets.empty())
        {
            if (i + 1 < count && !mItems[static_cast<size_t>(i + 1)].isSongHeader)
                SetFocusedItem(i + 1, false);
            return;
        }
    }
}

void PlaylistController::FocusPreviousSong()
{
    if (mFocusedItem <= 1)
        return;
    const std::string name = GetCurrentSongName();
    int32_t found = -1;
    // The focused song's own header carries the same name and is passed. With rows header, entry,
    // entry, header, entry and focus 4, the header at row 0 is found and the focus goes to its
    // first entry, row 1.
    for (int32_t i = mFocusedItem - 1; i >= 0; --i)
    {
        const PlaylistItem& item = mItems[static_cast<size_t>(i)];
        if (item.isSongHeader && item.song.name != name && !item.song.presets.empty())
        {
            found = i;
            if (i + 1 < static_cast<int32_t>(mItems.size()) &&
                !mItems[static_cast<size_t>(i + 1)].isSongHeader)
                ++found;
            break;
        }
    }
    mFocusedItem = found;
    for (IView* view : std::vector<IView*>(mViews))
        view->OnFocusedItemChanged(found);
    if (found >= 0)
        ShowItem(found);
}

// An entry whose index is -1 is a default one and does not count as current. On an empty list
// SetFocusedItem refuses row 0, so nothing happens.
void PlaylistController::FocusFirstPresetUnlessCurrent()
{
    if (IsPresetItem(mCurrentItem) && mItems[static_cast<size_t>(mCurrentItem)].preset.index != -1)
        return;
    SetFocusedItem(0, true);
}

// Goes by the focus, not by mCurrentItem, which is what the song moves above need;
// GetCurrentSongAndPresetNames goes by the current item instead.
std::string PlaylistController::GetCurrentSongName() const
{
    if (mFocusedItem == -1)
        return {};
    const int32_t song = GetSongOfItem(mFocusedItem).index;
    if (song < 0 || song >= static_cast<int32_t>(mSongs.size()))
        return {};
    return mSongs[static_cast<size_t>(song)].name;
}

PlaylistSongAndPresetNames PlaylistController::GetCurrentSongAndPresetNames() const
{
    if (mCurrentItem == -1)
        return {};
    const int32_t songPosition = GetSongOfItem(mCurrentItem).index;
    if (songPosition < 0 || songPosition >= static_cast<int32_t>(mSongs.size()))
        return {};
    const PlaylistSong& song = mSongs[static_cast<size_t>(songPosition)];
    PlaylistSongAndPresetNames names{song.name, "No preset"};
    if (!IsPresetItem(mCurrentItem))
        return names;
    const int32_t index = mItems[static_cast<size_t>(mCurrentItem)].preset.index;
    if (index < 0)
        return names;
    names.presetName = index < static_cast<int32_t>(song.presets.size())
                           ? song.presets[static_cast<size_t>(index)].name
                           : std::string();
    return names;
}

// The place of the mark depends on the hardware. For a current entry with index 2 and the name
// Lead, the second model alone gives "*3 Lead", the first alone "3 Lead", and neither, or no
// hardware manager, "3 *Lead".
std::string PlaylistController::FormatPresetEntryName(const PlaylistPresetInfo& inEntry,
                                                      bool inWithNumber) const
{
    bool first = false;
    bool second = false;
    if (mPresetManager)
        if (const IOutputHWManager* hardware = mPresetManager->GetOutputHWManager())
        {
            first = hardware->IsFirstControllerModel();
            second = hardware->IsSecondControllerModel();
        }
    // Compares the two positions and does not look at inEntry, so the mark belongs to the focused
    // entry, the one FormatFocusedEntryName passes.
    const bool current = mCurrentItem == mFocusedItem;
    std::string text = current && second ? "*" : "";
    if (!inWithNumber)
        return text + inEntry.name;
    text += std::to_string(inEntry.index + 1) + " ";
    if (current && !first && !second)
        text += "*";
    return text + inEntry.name;
}

std::string PlaylistController::FormatFocusedEntryName(bool inWithNumber) const
{
    if (!IsPresetItem(mFocusedItem))
        return {};
    return FormatPresetEntryName(mItems[static_cast<size_t>(mFocusedItem)].preset, inWithNumber);
}
} // namespace Talvesk::JuceTalveskLib::UserPresets
