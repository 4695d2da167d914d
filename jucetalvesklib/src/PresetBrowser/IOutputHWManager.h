#pragma once
// The hardware controller manager as the preset browser and the playlists reach it (through the
// preset manager): what a connected keyboard controller shows while it browses presets or a
// playlist, and which of the maker's models it is. Without a connected controller the manager
// shows nothing.
#include <cstdint>
#include <string>

#include "jucetalvesklib/src/Preset/PresetData.h"

namespace Talvesk::JuceTalveskLib
{
struct BrowseStatus;

// The texts of the controller's screen while it browses a playlist.
struct HardwareBrowserTexts
{
    std::string mItemText;
    std::string mCategoryText;
    std::string mExtraText;
    bool mFlag = false;
};

class IOutputHWManager
{
public:
    virtual ~IOutputHWManager() = default;

    virtual void ShowPreset(const PresetDataId& inPreset, int32_t inFirst, int32_t inSecond) = 0;
    virtual void ShowCurrentPreset(bool inFlag) = 0;
    virtual void ShowBrowseStatus(const BrowseStatus& inStatus) = 0;
    // False: the browser was left at a preset list.
    virtual void SetBrowsing(bool inOn) = 0;
    // Put before a liked preset's name ("F ").
    virtual std::string GetFavoriteMarker() const = 0;
    // 0 to 2.
    virtual void SetScreenState(int32_t inState) = 0;
    virtual void RefreshParts() = 0;
    // Refreshes its browser and picks a preset when nothing is current.
    virtual void RefreshBrowser() = 0;
    virtual void SetLiked(bool inLiked) = 0;
    // The one controller model the manager singles out.
    virtual bool IsParticularModel() const = 0;
    // The controller's filter screens read the columns again.
    virtual void NotifyFiltersChanged() = 0;
    // Refreshes its playlist browser.
    virtual void RefreshPlaylist() = 0;

    // The controller's browser shows playlists.
    virtual bool IsBrowsingPlaylist() const = 0;
    virtual void ShowBrowserTexts(const HardwareBrowserTexts& inTexts) = 0;
    // Which of the maker's two models is connected.
    virtual bool IsFirstControllerModel() const = 0;
    virtual bool IsSecondControllerModel() const = 0;
};
} // namespace Talvesk::JuceTalveskLib
