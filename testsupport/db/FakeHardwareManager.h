/*
 * Turns calls to the output hardware interface into data a test can read back. Notifications with
 * content append to public vectors in call order, plain ones raise a counter, and the screen state
 * keeps just its latest value. Queries answer from public flags that a test sets beforehand, apart
 * from the favourite marker, which is a product constant. Nothing here resets itself, so counts
 * and lists add up over the object's lifetime.
 */
#pragma once
// A hardware controller manager that records what the browser and the playlists show on it.
#include <cstdint>
#include <string>
#include <vector>

#include "constants/PresetParamKeys.h"
#include "jucetalvesklib/src/PresetBrowser/BrowseStatus.h"
#include "jucetalvesklib/src/PresetBrowser/IOutputHWManager.h"

namespace Talvesk::Test
{
class FakeHardwareManager : public JuceTalveskLib::IOutputHWManager
{
public:
    void ShowPreset(const JuceTalveskLib::PresetDataId& inPreset, int32_t, int32_t) override
    {
        // Keeps the name alone: two presets with the same name in different banks leave identical
        // entries.
        mShownPresets.push_back(inPreset.mName);
    }
    void ShowCurrentPreset(bool) override { ++mCurrentShown; }
    void ShowBrowseStatus(const JuceTalveskLib::BrowseStatus& inStatus) override
    {
        mStatuses.push_back(inStatus);
    }
    void SetBrowsing(bool inOn) override { mBrowsing.push_back(inOn); }
    std::string GetFavoriteMarker() const override
    {
        return std::string(PresetParamKeys::kLikedMarker);
    }
    void SetScreenState(int32_t inState) override { mScreenState = inState; }
    void RefreshParts() override { ++mPartRefreshes; }
    void RefreshBrowser() override { ++mBrowserRefreshes; }
    void SetLiked(bool inLiked) override { mLiked.push_back(inLiked); }
    // Starts true, unlike the two controller model flags, so a test must clear it to take the
    // other branch.
    bool IsParticularModel() const override { return mParticular; }
    void NotifyFiltersChanged() override { ++mFilterNotices; }
    void RefreshPlaylist() override { ++mPlaylistRefreshes; }
    bool IsBrowsingPlaylist() const override { return mBrowsingPlaylist; }
    void ShowBrowserTexts(const JuceTalveskLib::HardwareBrowserTexts& inTexts) override
    {
        mShown.push_back(inTexts);
    }
    bool IsFirstControllerModel() const override { return mFirstModel; }
    bool IsSecondControllerModel() const override { return mSecondModel; }

    std::vector<std::string> mShownPresets;
    int32_t mCurrentShown = 0;
    std::vector<JuceTalveskLib::BrowseStatus> mStatuses;
    std::vector<bool> mBrowsing;
    // Starts at -1, so a test can tell "never set" from state 0.
    int32_t mScreenState = -1;
    int32_t mPartRefreshes = 0;
    int32_t mBrowserRefreshes = 0;
    std::vector<bool> mLiked;
    bool mParticular = true;
    int32_t mFilterNotices = 0;
    int32_t mPlaylistRefreshes = 0;
    bool mBrowsingPlaylist = false;
    bool mFirstModel = false;
    bool mSecondModel = false;
    std::vector<JuceTalveskLib::HardwareBrowserTexts> mShown;
};
} // namespace Talvesk::Test
