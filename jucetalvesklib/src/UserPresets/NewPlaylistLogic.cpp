/*
 * Leads a click, a drop and the toolbar command to CreatePlaylistFrom, which opens a name prompt
 * and creates the playlist later, in the prompt's confirm callback. The presets travel inside that
 * callback, and an empty list means a playlist with one first song. The callback checks the alive
 * token before it touches this object, because the prompt may outlive it. A null controller is
 * allowed and turns these operations into no-ops.
 */
#include "jucetalvesklib/src/UserPresets/NewPlaylistLogic.h"

#include <exception>

#include "basictools/log/CLog.h"
#include "constants/SharedNameConstants.h"
#include "jucetalvesklib/src/PresetBrowser/IPresetDragSource.h"

namespace Talvesk::JuceTalveskLib::UserPresets
{
namespace
{
constexpr const char* kNewPlaylistLogCategory = "GUI";
// Icon-font glyph U+EB2B of the new-playlist prompt.
constexpr const char* kNewPlaylistIcon = "\xEE\xAC\xAB";
} // namespace

NewPlaylistLogic::NewPlaylistLogic(IPlaylistController* inController, IUserPresetsPopups& inPopups)
    : mController(inController), mPopups(inPopups)
{
}

std::string NewPlaylistLogic::ProposeName() const
{
    if (!mController)
        return {};
    const std::string word = mController->GetPlaylistWord(false);
    // Takes the lowest free number, so gaps are filled: with "Playlist 1" and "Playlist 3"
    // present, the answer is "Playlist 2".
    for (int32_t counter = 1;; ++counter)
    {
        std::string name = word + " " + std::to_string(counter);
        if (!mController->PlaylistExists(name))
            return name;
    }
}

void NewPlaylistLogic::CreatePlaylistFrom(DraggedPresets inPresets)
{
    if (!mController)
        return;
    TextPromptRequest request;
    request.mTitle = "New " + mController->GetPlaylistWord(false);
    request.mIconText = kNewPlaylistIcon;
    request.mText = ProposeName();
    request.mAllowedCharacters = std::string(SharedNameConstants::kNameCharacters);
    // The callback owns the presets and may run more than once, since a refused name leaves the
    // prompt open. They are therefore passed on by reference and not moved out: a second try with
    // another name still has them.
    request.mConfirm = [alive = std::weak_ptr<int>(mAliveToken), this,
                        presets = std::move(inPresets)](const std::string& inName) {
        // Must come before the first use of the captured this pointer. Answering true lets the
        // prompt close.
        if (!alive.lock())
            return true;
        try
        {
            // A copy, because CreatePlaylist may change the name; AddSong below needs the name as
            // it was stored.
            std::string name = inName;
            std::string error;
            // A taken name is refused, not renamed: the user corrects it in the open prompt.
            if (!mController->CreatePlaylist(name, error, false, presets))
            {
                mPopups.ShowInfoPopup("Error", error);
                return false;
            }
            // The playlist exists by now, so a song that cannot be added is reported but does not
            // keep the prompt open.
            if (presets.empty() &&
                !mController->AddSong(name, mController->GetSongWord(false) + " 1", error, true))
                mPopups.ShowInfoPopup("Error", error);
        }
        catch (const std::exception& inError)
        {
            TLOG(kNewPlaylistLogCategory, eLogError,
                 "[NewPlaylistButton] playlist " << inName << " not created: " << inError.what());
        }
        return true;
    };
    mPopups.ShowTextPrompt(std::move(request));
}

DraggedPresets
NewPlaylistLogic::PresetsFromBrowser(const std::vector<std::string>& inSelectedPaths,
                                     std::optional<std::pair<PresetData, std::string>> inCurrent)
{
    DraggedPresets presets;
    if (inSelectedPaths.size() > 1)
    {
        // Unreadable files are skipped: three paths with one unreadable give two presets. If none
        // can be read the list is empty, and the current preset does not step in.
        for (const std::string& path : inSelectedPaths)
        {
            PresetData preset;
            if (PresetData::ReadPresetFile(path, preset, 0))
                presets.emplace_back(std::move(preset), path);
        }
        return presets;
    }
    if (inCurrent)
        presets.push_back(std::move(*inCurrent));
    return presets;
}

void NewPlaylistLogic::OnNewPlaylistFromToolbar(
    const std::vector<std::string>& inSelectedPaths,
    std::optional<std::pair<PresetData, std::string>> inCurrent)
{
    // CreatePlaylistFrom would return silently here; this check puts the reason in the log.
    if (!mController)
    {
        TLOG(kNewPlaylistLogCategory, eLogError,
             "[NewPlaylistButton] NewPlaylistFromToolbar: The preset Browser Controller hasn't "
             "been created yet");
        return;
    }
    try
    {
        CreatePlaylistFrom(PresetsFromBrowser(inSelectedPaths, std::move(inCurrent)));
    }
    catch (const std::exception& inError)
    {
        TLOG(kNewPlaylistLogCategory, eLogError, "[NewPlaylistButton] NewPlaylistFromToolbar: " << inError.what());
    }
}

void NewPlaylistLogic::OnClicked() { CreatePlaylistFrom({}); }

void NewPlaylistLogic::OnDrop(IPresetDragSource* inSource)
{
    try
    {
        if (mDragHover && inSource)
            CreatePlaylistFrom(inSource->GetDraggedPresets());
    }
    catch (const std::exception& inError)
    {
        TLOG(kNewPlaylistLogCategory, eLogError, "[NewPlaylistButton] drop: " << inError.what());
    }
    // Reached after an exception too, so a failed drop does not leave the flag set for the next
    // one.
    mDragHover = false;
}
} // namespace Talvesk::JuceTalveskLib::UserPresets
