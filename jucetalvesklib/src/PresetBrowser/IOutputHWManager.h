#pragma once
// The hardware controller manager as the preset browser reaches it (through the preset
// manager): what a connected keyboard controller shows while it browses presets. Without a
// connected controller the manager shows nothing.
#include <cstdint>
#include <string>

#include "jucetalvesklib/src/Preset/PresetData.h"

namespace Talvesk::JuceTalveskLib
{
struct BrowseStatus;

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
    virtual void RefreshPlaylist() = 0;
};
} // namespace Talvesk::JuceTalveskLib
