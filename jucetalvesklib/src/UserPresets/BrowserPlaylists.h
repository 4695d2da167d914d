#pragma once
// The playlists and tags code as the preset browser sees it: the browser's playlist seam (owned
// by the browser, owning the one playlist controller and the tags model) and the hooks of its
// database population (the legacy migration and its playlists, the clean-up of playlists whose
// folder is gone, the playlists of the scanned "Playlists" trees, the tag files).
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/PresetBrowser/IBrowserPlaylists.h"
#include "jucetalvesklib/src/PresetBrowser/IPopulationHooks.h"

namespace Talvesk::JuceTalveskLib
{
class IPresetManager;
class PresetBrowserController;
} // namespace Talvesk::JuceTalveskLib

namespace Talvesk::JuceTalveskLib::UserPresets
{
class PlaylistController;
class TagsModel;

class BrowserPlaylists : public IBrowserPlaylists
{
public:
    BrowserPlaylists(PresetBrowserController& inBrowser, IPresetManager* inPresetManager);
    ~BrowserPlaylists() override;

    PlaylistController& GetController() { return *mController; }
    TagsModel& GetTagsModel() { return *mTags; }

    void ReloadPlaylists() override;
    // A playlist is shown: the playlists menu shows the current one.
    bool IsActive() const override;
    std::string GetEntryPath(int32_t inIndex) const override;
    std::string GetCurrentSongName() const override;
    void SetCurrentPlaylistName(const std::string& inName) override;
    bool SelectItem(int32_t inIndex, bool inFlag) override;
    bool SelectNextPreset() override;
    bool SelectPreviousPreset() override;
    bool SelectNextOrPreviousSong(bool inForward) override;
    bool SelectPresetInSong(int32_t inIndex) override;
    void SetBrowsedItem(int32_t inIndex, bool inScroll) override;
    void EnsureBrowsedItem() override;
    void BrowseSong(bool inForward) override;
    void BrowsePresetEntry(bool inForward) override;
    void LoadBrowsedItem() override;
    std::string GetCurrentEntryName() const override;
    bool SelectPlaylistAtIndex(int32_t inIndex) override;
    bool SetSongCursor(int32_t inIndex) override;
    void StopBackgroundWork() override;
    int32_t GetItemCount() const override;
    int32_t GetCurrentItemIndex() const override;
    std::vector<std::string> GetPlaylistNames() const override;
    int32_t GetSongCount() const override;
    void SetSelectedSong(int32_t inIndex) override;
    int32_t GetBrowsedItemIndex() const override;
    BrowseStatus GetBrowsedItemStatus() const override;
    PresetDataId GetBrowsedPreset() const override;
    void BrowseCurrentItem() override;
    void Deactivate() override;
    void SetMenuSelection(int32_t inIndex) override;
    void ReloadTags() override;
    void SelectTagInList(const std::string& inTagName) override;
    void ReplacePresetPathInTag(const std::string& inTagName, const std::string& inOldPath,
                                const std::string& inNewPath) override;

private:
    PresetBrowserController& mBrowser;
    std::unique_ptr<PlaylistController> mController;
    std::unique_ptr<TagsModel> mTags;
};

class PlaylistPopulationHooks : public IPopulationHooks
{
public:
    // inLegacyDataRoot: the folder of the legacy "projects" folder and its backup (empty: no
    // migration).
    PlaylistPopulationHooks(PresetBrowserController& inBrowser, PlaylistController& inController,
                            std::string inLegacyDataRoot);

    bool ImportLegacyPlaylists() override;
    void RemovePlaylistsWithoutFile() override;
    void SavePlaylistTree(const std::string& inInstrumentName,
                          const std::vector<ScannedPlaylist>& inPlaylists) override;
    void ImportTagFile(const DefaultTagTable::DefaultTag& inTag) override;

private:
    // The message thread reloads the playlist list once a population changed it.
    void PostReload();

    PresetBrowserController& mBrowser;
    PlaylistController& mController;
    std::string mLegacyDataRoot;
};

// The data root of the legacy projects: "<common application data>/Talvesk".
std::string GetLegacyProjectsDataRoot();

// Gives the browser its playlists and its population hooks; before the browser's Init.
PlaylistController& InstallPlaylists(PresetBrowserController& ioBrowser,
                                     IPresetManager* inPresetManager);
} // namespace Talvesk::JuceTalveskLib::UserPresets
