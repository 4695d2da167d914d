#pragma once
// The product's answers to the hardware rows: the preset browser controller and the hardware
// controller manager seen through the rows' interfaces. Only the controller's own files
// include it.
#include <map>
#include <string>

#include "basictools/log/CLog.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserController.h"
#include "wrapperlib/src/Midi/Controllers/OutputHWManager.h"
#include "wrapperlib/src/VST3/BaseControllerMidiButtons.h"

namespace Talvesk::WrapperLib
{
// An entry is liked when it names the preset the browser points at and that preset is liked.
inline BrowserItem BrowserItemOfStatus(const JuceTalveskLib::PresetBrowserController& inBrowser,
                                       const JuceTalveskLib::BrowseStatus& inStatus)
{
    const JuceTalveskLib::PresetDataId picked = inBrowser.GetPickedPreset();
    const bool liked =
        !inStatus.mItemText.empty() && picked.mName == inStatus.mItemText && picked.mIsFavorite;
    return {inStatus.mItemText, inStatus.mCategoryName, inStatus.mExtraText, liked};
}

// The rows' record of an entry carries the liked mark as its number.
inline HardwareBrowserItem ItemOfStatus(const JuceTalveskLib::PresetBrowserController& inBrowser,
                                        const JuceTalveskLib::BrowseStatus& inStatus)
{
    const BrowserItem item = BrowserItemOfStatus(inBrowser, inStatus);
    return {item.mName, item.mSecond, item.mThird, item.mLiked ? 1 : 0};
}

inline std::optional<JuceTalveskLib::PresetData> PresetOfId(const JuceTalveskLib::PresetDataId& inId)
{
    if (inId.mName.empty())
        return std::nullopt;
    JuceTalveskLib::PresetData preset;
    preset.mId = inId;
    return preset;
}

// The browser controller's hardware browsing: its pick is its selection, its browse cursor the
// active filter column.
class BrowserRowsAdapter final : public IHardwareRowsBrowser
{
public:
    void Bind(JuceTalveskLib::PresetBrowserController* inBrowser) { mBrowser = inBrowser; }

    // The browser's queries answer from what the population has written so far; the hardware
    // never waits on the message thread.
    void WaitUntilReady() override {}
    void LoadRelative(int32_t inStep) override { B().LoadRelativePreset(inStep); }
    std::optional<JuceTalveskLib::PresetData> PickRelative(int32_t inSteps,
                                                           float inFraction) override
    {
        return PresetOfId(B().PickRelativePreset({inSteps, inFraction}));
    }
    // The pick already moved the browser's selection.
    void Select(const JuceTalveskLib::PresetData& /*inPreset*/) override {}
    std::optional<JuceTalveskLib::PresetData> GetSelected() override
    {
        return PresetOfId(B().GetPickedPreset());
    }
    void LoadSelected() override { B().LoadPickedPreset(); }
    void StepPreset(bool inNext, bool inForcePresets) override
    {
        inNext ? B().NextPreset(inForcePresets) : B().PreviousPreset(inForcePresets);
    }
    HardwareBrowserItem StepFilter(int32_t inSteps, float inFraction, bool inFlag) override
    {
        return ItemOfStatus(B(), B().BrowseStep({inSteps, inFraction}, inFlag));
    }
    HardwareBrowserItem ValidateFilter() override
    {
        return ItemOfStatus(B(), B().BrowseEnter(true));
    }
    // The browse cursor is the current filter item.
    void SetCurrentFilterItem(const HardwareBrowserItem& /*inItem*/) override {}
    void ClearFilters() override { B().ClearSearchAndFilters(true); }
    void GoBack() override { B().BrowseUp(false); }
    void EnterCategoryFiltering() override { B().StartFilterBrowsing(); }
    std::optional<JuceTalveskLib::PresetData> LeaveFilterBrowsing() override
    {
        return PresetOfId(B().ResetBrowse(true));
    }
    void SelectSnapshot(int32_t inSnapshot, int32_t inDisplayMode) override
    {
        TLOG("controllers", eLogNotice,
             "filter snapshot " << inSnapshot << " (display " << inDisplayMode
                                << ") has no browser snapshot to select");
    }
    bool SelectMultiFilter(bool /*inPressed*/) override { return false; }
    bool IsToolbarPopupShown() override { return B().IsToolbarMenuOpen(); }
    bool IsPlaylistActive() override { return B().IsPlaylistActive(); }
    bool IsFilterBrowsing() override { return B().IsFilterBrowsing(); }
    // The hardware calls the liked column kind 5.
    int32_t GetActiveFilterKind() override
    {
        const JuceTalveskLib::BrowseNode* cursor = B().GetBrowseCursor();
        if (cursor == nullptr)
            return -1;
        return cursor->mKind == JuceTalveskLib::BrowseNode::kLiked ? 5 : cursor->mKind;
    }
    std::optional<bool> ToggleSelectedLiked() override
    {
        if (B().GetPickedPreset().mName.empty())
            return std::nullopt;
        return B().ToggleCurrentPresetFavorite();
    }
    void ShowTab(int32_t /*inTab*/) override { B().RefreshHardwarePartState(); }
    void SaveCurrentPreset(int32_t inMode) override { B().SaveCurrentPreset(inMode); }
    bool GetShift() override { return B().GetShiftFlag(); }
    void SetShift(bool inOn) override { B().SetShiftFlag(inOn); }
    void SetPressed(int32_t inFlag, bool inPressed) override
    {
        if (inFlag == kValidatePressed)
            B().SetBrowseButtonHeld(inPressed);
        mPressed[inFlag] = inPressed;
    }
    std::string GetAnnouncePrefix() override { return mPrefix; }
    void SetAnnouncePrefix(const std::string& inPrefix) override { mPrefix = inPrefix; }
    void RefreshResultList() override { B().RefreshPresetList(false, true); }
    void RefreshFilterPanel() override { B().UpdateBrowseViews(); }
    HardwareBrowserItem GetListPosition() override
    {
        return ItemOfStatus(B(), B().GetBrowseStatus());
    }
    void RefreshSelectionToCurrent() override { B().RefreshHardwarePlaylist(); }
    bool IsStoreWithBothPages() override { return B().IsStoreBrowsing(); }

private:
    JuceTalveskLib::PresetBrowserController& B()
    {
        if (mBrowser == nullptr)
            throw std::runtime_error("The preset Browser Controller hasn't been created yet");
        return *mBrowser;
    }
    JuceTalveskLib::PresetBrowserController* mBrowser = nullptr;
    std::map<int32_t, bool> mPressed;
    std::string mPrefix;
};

// The hardware controller manager as the rows see it.
class DeviceRowsAdapter final : public IHardwareRowsDevice
{
public:
    explicit DeviceRowsAdapter(OutputHWManager& inManager) : mManager(inManager) {}

    bool IsAttached() override { return mManager.IsAttached(); }
    bool IsZQE3() override { return mManager.IsZQE3(); }
    bool BrowseEvent(int32_t inSteps, float inFraction) override
    {
        if (mManager.IsZQE3() && mManager.GetControllerBrowser() == nullptr)
            return mManager.GetZQE3Browser().GetState().OnBrowse(inSteps, inFraction);
        return mManager.OnBrowseTurn(inSteps, inFraction);
    }
    bool ValidateEvent(bool inPressed) override
    {
        if (mManager.IsZQE3() && mManager.GetControllerBrowser() == nullptr)
            return mManager.GetZQE3Browser().GetState().OnValidate(inPressed);
        return mManager.OnBrowseClick(inPressed);
    }
    void RefreshDisplay() override { mManager.RefreshBrowseState(true); }
    void OnDisplayButton(int32_t inIndex, bool inPressed) override
    {
        mManager.OnScreenButton(inIndex, inPressed);
    }
    void UpdateSaveLED(bool inPressed) override { mManager.UpdateSaveLED(inPressed); }
    void UpdateUndoRedoLED(bool inUndo, bool inPressed) override
    {
        mManager.UpdateUndoRedoLED(inUndo, inPressed);
    }
    void OnBackButton(bool inPressed) override { mManager.OnBackButton(inPressed); }
    void ShowBrowserItem(const HardwareBrowserItem& inItem) override
    {
        mManager.ShowBrowserItem({inItem.mName, inItem.mSecond, inItem.mThird, inItem.mValue != 0});
    }
    void OnPresetLoaded(const JuceTalveskLib::PresetData& inPreset) override
    {
        mManager.ShowPreset(inPreset, false, true);
    }
    void ShowPartValue(int32_t inPart, const std::string& inItemName, bool inTranspose,
                       int32_t inStep) override
    {
        mManager.ShowPartTransposition(inPart, inItemName, inTranspose, inStep);
    }
    void ShowPartChannelText(int32_t inPart, const std::string& inText) override
    {
        mManager.ShowPartMidiChannelText(inPart, inText);
    }
    void RedrawPartDisplay() override { mManager.UpdatePartDisplay(); }
    void ShowMessage(const std::string& inText) override { mManager.ShowTextMessage(inText); }
    void ShowTitledMessage(const std::string& inTitle, const std::string& inText) override
    {
        mManager.ShowPopup(inTitle, inText);
    }
    void EnterSplitPointSetting() override { mManager.ShowSplitPointSettingHint(); }
    // The part-range screen from its first item, not editing.
    void LeaveSplitPointSetting() override { mManager.ShowPartRanges(0, false); }
    bool IsEditingPart() override { return mManager.IsEditingPart(); }
    int32_t GetEditedPart() override { return mManager.GetEditedPart(); }
    int32_t GetKeyRangeTarget() override { return mManager.GetPartRangeSelection(); }
    bool ShowLiked(bool inLiked, const std::string& inPresetName) override
    {
        return mManager.SetLiked(inLiked, inPresetName);
    }
    void OnSoftConnect() override { mManager.OnSoftConnect(); }
    void ConnectSoftly() override
    {
        mManager.SendSoftConnect(true);
        mManager.RefreshBrowseState(true);
    }
    void FollowMapTab() override { mManager.OnControlledPartChanged(); }

private:
    OutputHWManager& mManager;
};
} // namespace Talvesk::WrapperLib
