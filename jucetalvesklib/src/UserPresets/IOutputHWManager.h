#pragma once
// What the playlists ask of the hardware controller manager: whether the connected keyboard's
// browser shows playlists, the texts of its screen, which of the maker's two models it is, and
// the refresh of its playlist browser.
#include <string>

namespace Talvesk::JuceTalveskLib
{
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
    virtual bool IsBrowsingPlaylist() const = 0;
    virtual void ShowBrowserTexts(const HardwareBrowserTexts& inTexts) = 0;
    virtual bool IsFirstControllerModel() const = 0;
    virtual bool IsSecondControllerModel() const = 0;
    virtual void RefreshPlaylist() = 0;
};
} // namespace Talvesk::JuceTalveskLib
