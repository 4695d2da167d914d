#pragma once
// The playlist controller as the preset browser uses it: the current playlist, its songs and
// items (song headers and preset entries), the current item (the one loaded) and the browsed
// item (the one highlighted for loading), stepping and selecting; and the tags model behind
// "My Favorites". The playlists code implements it and hands it to the browser controller;
// until then the browser has no playlists. The operations with a body answer "none".
#include <cstdint>
#include <string>
#include <vector>

#include "jucetalvesklib/src/Preset/PresetData.h"
#include "jucetalvesklib/src/PresetBrowser/BrowseStatus.h"

namespace Talvesk::JuceTalveskLib
{
class IBrowserPlaylists
{
public:
    virtual ~IBrowserPlaylists() = default;

    // Reads the instrument's playlists from the database.
    virtual void ReloadPlaylists() = 0;
    virtual bool IsActive() const = 0;
    // The file of entry inIndex of the current playlist; empty out of range.
    virtual std::string GetEntryPath(int32_t inIndex) const = 0;
    virtual std::string GetCurrentSongName() const = 0;
    virtual void SetCurrentPlaylistName(const std::string& inName) = 0;
    virtual bool SelectItem(int32_t inIndex, bool inFlag) = 0;
    // Moves to the next preset entry and selects it; false at the end.
    virtual bool SelectNextPreset() = 0;
    // Steps back one item: onto the song header before it when there is one (selecting the
    // preset entry before that), else selects the item before.
    virtual bool SelectPreviousPreset() = 0;
    virtual bool SelectNextOrPreviousSong(bool inForward) = 0;
    // Selects and loads the preset at inIndex of the selected song; false when there is none.
    virtual bool SelectPresetInSong(int32_t inIndex) = 0;
    virtual void SetBrowsedItem(int32_t inIndex, bool inScroll) = 0;
    virtual void EnsureBrowsedItem() = 0;
    virtual void BrowseSong(bool inForward) = 0;
    virtual void BrowsePresetEntry(bool inForward) = 0;
    virtual void LoadBrowsedItem() = 0;

    // The playlists of the instrument, in list order.
    virtual std::vector<std::string> GetPlaylistNames() const { return {}; }
    // Songs of the current playlist.
    virtual int32_t GetSongCount() const { return 0; }
    // -1: none.
    virtual void SetSelectedSong(int32_t /*inIndex*/) {}
    virtual int32_t GetItemCount() const { return 0; }
    virtual int32_t GetCurrentItemIndex() const { return -1; }
    virtual int32_t GetBrowsedItemIndex() const { return -1; }
    // The browsed item's status (empty item text for a song header).
    virtual BrowseStatus GetBrowsedItemStatus() const { return {}; }
    // The identity of the browsed preset entry; empty for a song header or none.
    virtual PresetDataId GetBrowsedPreset() const { return {}; }
    // The browsed item follows the current item; the listeners are told.
    virtual void BrowseCurrentItem() {}
    // Leaves the playlist (and refreshes the playlists menu later).
    virtual void Deactivate() {}
    // The playlists menu's selected entry; -1 none.
    virtual void SetMenuSelection(int32_t /*inIndex*/) {}
    // The tags model: reloads its tags and rebuilds its list view later.
    virtual void ReloadTags() {}
    // The tag list view's selected tag; empty: none.
    virtual void SelectTagInList(const std::string& /*inTagName*/) {}
    // A tagged preset's file moved: the tag's file names the new path.
    virtual void ReplacePresetPathInTag(const std::string& /*inTagName*/,
                                        const std::string& /*inOldPath*/,
                                        const std::string& /*inNewPath*/)
    {
    }
    // The name of the current entry of the current playlist; empty when none.
    virtual std::string GetCurrentEntryName() const { return {}; }
    // Makes playlist inIndex of the list current; false out of range.
    virtual bool SelectPlaylistAtIndex(int32_t /*inIndex*/) { return false; }
    // Chooses song inIndex of the current playlist for the program-change selection; false out
    // of range.
    virtual bool SetSongCursor(int32_t /*inIndex*/) { return false; }
    // Ends and waits for work of its own on other threads (an import), which calls the browser.
    virtual void StopBackgroundWork() {}
};
} // namespace Talvesk::JuceTalveskLib
