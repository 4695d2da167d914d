#pragma once
// The playlists menu as the playlist model drives it. The menu registers itself with the model
// when it is built (the model's menu pointer) and unregisters when it goes.
#include <cstdint>

namespace Talvesk::JuceTalveskLib::UserPresets
{
class IPlaylistsMenu
{
public:
    virtual ~IPlaylistsMenu() = default;
    // Rebuilds the rows from the model's playlist list; inRecreateItems makes new rows.
    virtual void Rebuild(bool inRecreateItems) = 0;
    // Highlights one row; -1 none.
    virtual void SetCurrentIndex(int32_t inIndex) = 0;
    // Shows the current playlist in the playlist view.
    virtual void OpenPlaylistsView() = 0;
};
} // namespace Talvesk::JuceTalveskLib::UserPresets
