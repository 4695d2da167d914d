#pragma once
// The playlist controller as the preset browser uses it: the current playlist, its songs and
// items, stepping and selecting. The playlists code implements it and hands it to the browser
// controller; until then the browser has no playlists.
#include <cstdint>
#include <string>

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
    virtual bool SelectPreviousPreset() = 0;
    virtual bool SelectNextOrPreviousSong(bool inForward) = 0;
    // Selects and loads the preset at inIndex of the selected song; false when there is none.
    virtual bool SelectPresetInSong(int32_t inIndex) = 0;
    virtual void SetBrowsedItem(int32_t inIndex, bool inScroll) = 0;
    virtual void EnsureBrowsedItem() = 0;
    virtual void BrowseSong(bool inForward) = 0;
    virtual void BrowsePresetEntry(bool inForward) = 0;
    virtual void LoadBrowsedItem() = 0;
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
