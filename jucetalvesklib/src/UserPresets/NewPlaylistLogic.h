#pragma once
// What the new-playlist button decides: the proposed name (the first free "Playlist n"), the
// name prompt, the creation with its first song, the presets of the browser's selection or the
// current preset, and drops of presets. Continuations are dropped once this logic is gone.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "jucetalvesklib/src/UserPresets/IPlaylistController.h"
#include "jucetalvesklib/src/UserPresets/UserPresetsPopups.h"

namespace Talvesk::JuceTalveskLib
{
class IPresetDragSource;
}

namespace Talvesk::JuceTalveskLib::UserPresets
{
class NewPlaylistLogic
{
public:
    NewPlaylistLogic(IPlaylistController* inController, IUserPresetsPopups& inPopups);

    std::string ProposeName() const;
    // Asks for the name; the playlist is made with inPresets on confirm.
    void CreatePlaylistFrom(DraggedPresets inPresets);
    // The presets of the browser's selection when more than one row is selected (the readable
    // ones), else the current preset.
    static DraggedPresets PresetsFromBrowser(const std::vector<std::string>& inSelectedPaths,
                                             std::optional<std::pair<PresetData, std::string>> inCurrent);
    // "NewPlaylistFromToolbar"; catches and logs what it throws.
    void OnNewPlaylistFromToolbar(const std::vector<std::string>& inSelectedPaths,
                                  std::optional<std::pair<PresetData, std::string>> inCurrent);
    void OnClicked();

    bool IsInterestedIn(const IPresetDragSource* inSource) const { return inSource != nullptr; }
    void OnDragEnter() { mDragHover = true; }
    void OnDragExit() { mDragHover = false; }
    void OnDrop(IPresetDragSource* inSource);
    bool IsDragHover() const { return mDragHover; }

private:
    IPlaylistController* mController;
    IUserPresetsPopups& mPopups;
    bool mDragHover = false;
    std::shared_ptr<int> mAliveToken = std::make_shared<int>(0);
};
} // namespace Talvesk::JuceTalveskLib::UserPresets
