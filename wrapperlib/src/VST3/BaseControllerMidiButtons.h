#pragma once
// The keyboard controller's buttons and encoders as the controller core hears them: each one is
// assigned to a named internal parameter of slot 0, and a change of that parameter becomes an
// action here (stepping, browsing and loading presets, filters, the parts of a multi preset,
// save, undo and redo, the screen buttons), plus the part edits and the browse operations that
// the hardware manager calls back. The rows reach the controller, the preset browser controller
// and the hardware manager through three interfaces so that they are tested on their own.
//
// Message thread only. Long presses run on the controller's multi-timer (timers 1 and 3).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "jucetalvesklib/src/Preset/PresetData.h"
#include "wrapperlib/src/Params/ParamValue.h"
#include "wrapperlib/src/VST3/InternalParamReactions.h"

namespace Talvesk::WrapperLib
{
class IParamManager;

// One browsed entry as the hardware shows it.
struct HardwareBrowserItem
{
    std::string mName;
    std::string mSecond;
    std::string mThird;
    int32_t mValue = 0;
};

// What the rows ask of the preset browser controller. The host's accessor throws
// std::runtime_error "The preset Browser Controller hasn't been created yet" while the preset
// manager has none.
class IHardwareRowsBrowser
{
public:
    enum PressedFlag : int32_t
    {
        kPreviousPressed = 0,
        kNextPressed = 1,
        kValidatePressed = 2,
        // Tabs "Live", "Part 1", "Part 2".
        kTabPressed0 = 3,
    };

    virtual ~IHardwareRowsBrowser() = default;
    // Blocks until the background database population has ended (once).
    virtual void WaitUntilReady() = 0;
    virtual void LoadRelative(int32_t inStep) = 0;
    // The preset at inSteps (and inFraction) from the current one; none when there is none.
    virtual std::optional<JuceTalveskLib::PresetData> PickRelative(int32_t inSteps,
                                                                   float inFraction) = 0;
    virtual void Select(const JuceTalveskLib::PresetData& inPreset) = 0;
    // The selection (offset 0) and loading it.
    virtual std::optional<JuceTalveskLib::PresetData> GetSelected() = 0;
    virtual void LoadSelected() = 0;
    // With inForcePresets presets step even while filters are browsed.
    virtual void StepPreset(bool inNext, bool inForcePresets) = 0;
    virtual HardwareBrowserItem StepFilter(int32_t inSteps, float inFraction, bool inFlag) = 0;
    virtual HardwareBrowserItem ValidateFilter() = 0;
    virtual void SetCurrentFilterItem(const HardwareBrowserItem& inItem) = 0;
    virtual void ClearFilters() = 0;
    virtual void GoBack() = 0;
    virtual void EnterCategoryFiltering() = 0;
    // Leaves filter browsing; the current preset.
    virtual std::optional<JuceTalveskLib::PresetData> LeaveFilterBrowsing() = 0;
    virtual void SelectSnapshot(int32_t inSnapshot, int32_t inDisplayMode) = 0;
    // Declines unless a browser of its own takes multi filters.
    virtual bool SelectMultiFilter(bool inPressed) = 0;
    virtual bool IsToolbarPopupShown() = 0;
    virtual bool IsPlaylistActive() = 0;
    virtual bool IsFilterBrowsing() = 0;
    virtual int32_t GetActiveFilterKind() = 0;
    // Toggles the liked mark of the selection; its new state, none without a selection.
    virtual std::optional<bool> ToggleSelectedLiked() = 0;
    virtual void ShowTab(int32_t inTab) = 0;
    virtual void SaveCurrentPreset(int32_t inMode) = 0;
    virtual bool GetShift() = 0;
    virtual void SetShift(bool inOn) = 0;
    virtual void SetPressed(int32_t inFlag, bool inPressed) = 0;
    virtual std::string GetAnnouncePrefix() = 0;
    virtual void SetAnnouncePrefix(const std::string& inPrefix) = 0;
    virtual void RefreshResultList() = 0;
    // The view's filter panel and layout (with a view).
    virtual void RefreshFilterPanel() = 0;
    // The list position after a previous or next step.
    virtual HardwareBrowserItem GetListPosition() = 0;
    // In a playlist: the selection follows the current preset again.
    virtual void RefreshSelectionToCurrent() = 0;
    // The sound store's browser with both of its store-page flags set.
    virtual bool IsStoreWithBothPages() { return false; }
};

// What the rows ask of the hardware controller manager.
class IHardwareRowsDevice
{
public:
    virtual ~IHardwareRowsDevice() = default;
    virtual bool IsAttached() = 0;
    virtual bool IsZQE3() = 0;
    // The active controller browser first (the ZQE3's own browser for that model); true when
    // it took the event.
    virtual bool BrowseEvent(int32_t inSteps, float inFraction) = 0;
    virtual bool ValidateEvent(bool inPressed) = 0;
    virtual void RefreshDisplay() = 0;
    virtual void OnDisplayButton(int32_t inIndex, bool inPressed) = 0;
    virtual void UpdateSaveLED(bool inPressed) = 0;
    virtual void UpdateUndoRedoLED(bool inUndo, bool inPressed) = 0;
    virtual void OnBackButton(bool inPressed) = 0;
    virtual void ShowBrowserItem(const HardwareBrowserItem& inItem) = 0;
    virtual void OnPresetLoaded(const JuceTalveskLib::PresetData& inPreset) = 0;
    virtual void ShowPartValue(int32_t inPart, const std::string& inItemName, bool inTranspose,
                               int32_t inStep) = 0;
    virtual void ShowPartChannelText(int32_t inPart, const std::string& inText) = 0;
    virtual void RedrawPartDisplay() = 0;
    virtual void ShowMessage(const std::string& inText) = 0;
    virtual void ShowTitledMessage(const std::string& inTitle, const std::string& inText) = 0;
    virtual void EnterSplitPointSetting() = 0;
    // Leaves it and shows the multi-part summary.
    virtual void LeaveSplitPointSetting() = 0;
    virtual bool IsEditingPart() = 0;
    // 0 or 1.
    virtual int32_t GetEditedPart() = 0;
    // 0 low and 1 high note of part 1, 2 and 3 of part 2; anything else selects nothing.
    virtual int32_t GetKeyRangeTarget() = 0;
    // False when nothing was shown.
    virtual bool ShowLiked(bool inLiked, const std::string& inPresetName) = 0;
    virtual void OnSoftConnect() = 0;
    // Soft connect on and the browse state refreshed (the controller lock engaged).
    virtual void ConnectSoftly() = 0;
    // The map-controller tab moved.
    virtual void FollowMapTab() = 0;
};

class IHardwareButtonsHost
{
public:
    virtual ~IHardwareButtonsHost() = default;

    virtual IParamManager& GetParams() = 0;
    virtual std::optional<uint32_t> FindSlot0ParamId(const std::string& inName) const = 0;
    virtual bool HasPresetManager() = 0;
    // Throws the browser error when the preset manager has no browser controller; undefined
    // without a preset manager (callers ask HasPresetManager first where it matters).
    virtual IHardwareRowsBrowser& RowsBrowser() = 0;
    // Null without a hardware manager.
    virtual IHardwareRowsDevice* RowsHardware() = 0;
    // Category "HW", revision 1; an empty content is none.
    virtual void RecordUsageEvent(const std::string& inEvent, const std::string& inContent) = 0;
    virtual void Announce(const std::string& inText) = 0;
    virtual bool CurrentControllerHasFlag(const std::string& inFlag) const = 0;
    // The encoder and button decoders of the MIDI input side.
    struct Step
    {
        int32_t mStep = 0;
        float mFraction = 0.f;
    };
    virtual Step DecodeEncoderStep(uint32_t inParamId, float inValue) = 0;
    virtual float DecodeButtonValue(uint32_t inParamId, float inValue) = 0;
    // At least one item in the step's direction, clamped to 0..1, change source 2.
    virtual void ApplyRelativeStep(uint32_t inParamId, float inStep, float inFraction) = 0;
    virtual void StartTimer(int32_t inId, int32_t inMs) = 0;
    virtual void StopTimer(int32_t inId) = 0;
    // The mapping manager's part state.
    virtual bool IsPartTransferSelected(int32_t inPart) = 0;
    virtual void SetPartSettingsChanged() = 0;
    // False when the id was already toggled in this edit; else remembers it.
    virtual bool TakeSlotTransferToggle(uint32_t inParamId) = 0;
    virtual int32_t GetMappingTab() = 0;
    virtual void MoveMappingTab(int32_t inFrom, int32_t inTo) = 0;
    // The preset manager's current preset.
    struct PresetShape
    {
        bool mMulti = false;
        int32_t mInstrumentCode = 0;
        bool mPart1Loaded = false;
        bool mPart2Loaded = false;
    };
    virtual PresetShape GetPresetShape() = 0;
    virtual bool CanSaveNow() = 0;
    virtual void Undo() = 0;
    virtual void Redo() = 0;
    // Nothing without a MIDI output manager.
    virtual void SendAllValuesToController() = 0;
    // The current port's lock state; -1 without a port.
    virtual int32_t GetPortLockState() = 0;
    virtual bool LockPort() = 0;
    virtual void SetControllerLockMode(int32_t inMode) = 0;
};

class HardwareButtonRows
{
public:
    static constexpr int32_t kTimerValidateLongPress = 1;
    static constexpr int32_t kTimerMapTabLongPress = 3;
    static constexpr int32_t kLongPressMs = 1000;

    explicit HardwareButtonRows(IHardwareButtonsHost& ioHost) : mHost(ioHost) {}

    void ResolveIds();
    // The hardware rows, in their test order; kNotMatched for any other parameter.
    ReactionRowOutcome HandleRow(uint32_t inParamId, const ParamValue& inValue,
                                 uint32_t inChangeSource);
    // "HardwareReceiveSoftConnect", a late row; true when it matched.
    bool HandleSoftConnectRow(uint32_t inParamId, const ParamValue& inValue,
                              uint32_t inChangeSource);
    bool IsBrowsingBlocked(uint32_t inChangeSource);
    // The entry points the controller calls: what a row throws (a missing browser controller)
    // is logged and ends the row, so that it never reaches the parameter's notifier.
    ReactionRowOutcome HandleRowGuarded(uint32_t inParamId, const ParamValue& inValue,
                                        uint32_t inChangeSource);
    bool HandleSoftConnectRowGuarded(uint32_t inParamId, const ParamValue& inValue,
                                     uint32_t inChangeSource);

    // Timer expiry of the long presses.
    void OnValidateLongPress();
    void OnMapTabLongPress();

    // Preset and filter browsing.
    void BrowsePresets(IHardwareButtonsHost::Step inStep);
    void ValidatePreset(bool inPressed);
    void BrowseFilters(IHardwareButtonsHost::Step inStep, bool inFlag);
    void ValidateFilter(bool inPressed);
    // The like action for the preset the browser points at.
    void LikeBrowsedPreset();

    // Part edits.
    void ShiftPart(int32_t inPart, int32_t inStep, bool inTranspose);
    void StepPartMidiChannel(uint32_t inPart, int32_t inDelta);
    void StepPartKeyRange(int32_t inDelta);
    void MarkSlotTransfer(uint32_t inParamId, float inNewValue);

    bool IsValidateLongPressDone() const { return mValidateLongPressDone; }
    bool IsMapTabLongPressDone() const { return mMapTabLongPressDone; }
    bool IsActiveFilterPresetDown() const { return mActiveFilterPresetDown; }
    bool IsActiveFilterCategoryDown() const { return mActiveFilterCategoryDown; }

private:
    enum Row : int32_t
    {
        kSelectPresetTimeout,
        kBrowsePreset,
        kValidatePreset,
        kBrowseFilter,
        kValidateFilter,
        kSelectMultiFilter,
        kSelectSnapshotFilter,
        kPreviousPreset,
        kNextPreset,
        kShift,
        kOctMinus,
        kOctPlus,
        kTransposePlus,
        kTransposeMinus,
        kTabSelect,
        kMapTab,
        kClearFilters,
        kActiveFilterPreset,
        kActiveFilterCategory,
        kBrowseBack,
        kDisplayControl,
        kSaveControl,
        kUndoControl,
        kRedoControl,
        kBackControl,
        kSendValues,
        kRowCount
    };
    // The row of an id and the offset within its run.
    std::optional<std::pair<Row, int32_t>> FindRow(uint32_t inParamId) const;
    void RunRow(Row inRow, int32_t inIndex, uint32_t inParamId, float inValue,
                uint32_t inChangeSource);
    void StepPreviousNext(bool inNext, uint32_t inParamId, float inValue);
    void ShiftTargetedParts(const std::string& inEvent, int32_t inStep, bool inTranspose);
    void OnMapTab(float inValue);
    void CycleMapTab();
    bool IsFullMulti();
    void SetParam(uint32_t inParamId, float inValue);
    std::optional<uint32_t> Id(const std::string& inName) const { return mHost.FindSlot0ParamId(inName); }

    IHardwareButtonsHost& mHost;
    std::vector<std::optional<uint32_t>> mRowIds;
    bool mValidateLongPressDone = false;
    bool mMapTabLongPressDone = false;
    bool mActiveFilterPresetDown = false;
    bool mActiveFilterCategoryDown = false;
};

// The item index of v over n items (int(n v) clamped to 0..n-1) and the value of item k.
int32_t PartItemIndex(size_t inItems, float inValue);
float PartItemValue(size_t inItems, int32_t inIndex);
} // namespace Talvesk::WrapperLib
