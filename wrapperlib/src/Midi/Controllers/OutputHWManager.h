#pragma once
// The hardware controller manager: the one object through which the plug-in drives the screens,
// buttons and LEDs of the maker's keyboard controllers. Every text goes through the reserved
// parameter "Hardware Display" as a payload (HardwareDisplay.h) that the current controller
// definition's display action turns into System Exclusive messages; LEDs are internal
// parameters with a fixed list of values. Message thread only.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "constants/PresetParamKeys.h"
#include "jucetalvesklib/src/Preset/PresetData.h"
#include "wrapperlib/src/Midi/Controllers/HardwareDisplay.h"
#include "wrapperlib/src/Midi/Controllers/ZQE3Browser.h"
#include "wrapperlib/src/Params/IUndoSystem.h"

namespace Talvesk::WrapperLib
{
class IMidiOutputPort;
class IParamManager;
class MidiControllerBrowser;
class SysexComponent;
class SysexShared;
struct OutputMidiController;

// One entry of the preset browser controller's list as the controller shows it: its name, the
// text above it (a category), a third text (may be empty) and whether it is liked.
struct BrowserItem
{
    std::string mName;
    std::string mSecond;
    std::string mThird;
    bool mLiked = false;
};

// What the manager needs of the plug-in controller.
class IHardwareHost
{
public:
    virtual ~IHardwareHost() = default;

    virtual IParamManager& GetParamManager() = 0;
    // A slot-0 parameter by name.
    virtual std::optional<uint32_t> FindParamId(const std::string& inName) const = 0;
    // The reserved internal "Hardware Display" of slot 0.
    virtual std::optional<uint32_t> GetDisplayParamId() const = 0;
    // The MIDI output manager's current controller definition; null without one.
    virtual const OutputMidiController* GetCurrentController() const = 0;
    // The current controller's open port; null without one.
    virtual IMidiOutputPort* GetOutputPort() = 0;
    virtual IUndoSystem* GetUndoSystem() = 0;
    virtual bool IsStandaloneHost() const = 0;

    // The preset manager's view; without a preset manager the current preset is null.
    virtual const JuceTalveskLib::PresetData* GetCurrentPreset() const = 0;
    virtual bool IsPresetModified() const = 0;
    virtual bool CanSaveCurrentPreset() const = 0;
    // The preset manager's second save condition.
    virtual bool HasPendingSaveChanges() const = 0;
    // The part the hardware controls (the part-selection value), 0 for none.
    virtual int32_t GetControlledPart() const = 0;

    // A control that stands for a macro or hardware-mapping slot: its display name and the
    // parameter it drives (none when unmapped). Null for a plain parameter.
    struct MappedControl
    {
        std::string mName;
        std::optional<uint32_t> mTarget;
    };
    virtual std::optional<MappedControl> GetMappedControl(uint32_t inParamId) const = 0;

    // The preset browser controller's answers and requests for the ZQE3 states; without a
    // browser controller they answer 0 or false and do nothing.
    virtual int32_t QueryTargetPart() { return 0; }
    virtual bool IsPlaylistActive() { return false; }
    virtual bool IsBrowsedPresetLiked() { return false; }
    virtual void LikeBrowsedPreset() {}
    // The preset inSteps away from the browser's position (it moves there); none without one.
    virtual std::optional<JuceTalveskLib::PresetData> BrowsePresetAt(int32_t inSteps)
    {
        (void)inSteps;
        return std::nullopt;
    }
    // Loads the preset the browser points at.
    virtual void LoadBrowsedPreset() {}
    virtual void BrowseFilterEntry(int32_t inSteps) { (void)inSteps; }
    virtual void OnValidateFilterButton(bool inPressed) { (void)inPressed; }
    virtual void OnBrowseFilter(int32_t inSteps, float inAmount, int32_t inMode)
    {
        (void)inSteps;
        (void)inAmount;
        (void)inMode;
    }
    virtual bool ResetFilterNavigation() { return false; }
    // The entry at the browser's current browse position; none without a browser controller.
    virtual std::optional<BrowserItem> GetBrowsePositionItem() { return std::nullopt; }
    // The browser leaves filter browsing and returns to its preset list.
    virtual void LeaveFilterBrowsing() {}
    // The kind of the filter list the browser has open; -1 for none.
    virtual int32_t GetOpenFilterListKind() { return -1; }
    // The browser browses the entries of its active playlist.
    virtual bool IsPlaylistBrowsing() { return false; }
    virtual void SelectMappingSlot(int32_t inSlot) { (void)inSlot; }
    virtual void ResetMappingSlotSelection() {}
    virtual bool QueryPartBrowsing(int32_t inPart)
    {
        (void)inPart;
        return true;
    }
    virtual void ValidatePresetFromHardware(bool inPressed) { (void)inPressed; }
    virtual void SetFilterCategory(int32_t inCategory) { (void)inCategory; }
    // The browser view's liked page (on) or explore page.
    virtual void SetLikedFilter(bool inOn) { (void)inOn; }
    virtual void SetCurrentPresetFavourite(bool inOn) { (void)inOn; }
    virtual void LoadFirstResult() {}
    // The kept preset of a part being replaced, loaded back into part 1.
    virtual void LoadPartPreset(const std::string& inPath) { (void)inPath; }
    virtual std::string GetCurrentPartPresetPath() { return {}; }
    virtual void SetSplitPointMode(bool inOn) { (void)inOn; }
    // The user's playlist names, in order.
    virtual std::vector<std::string> GetPlaylistNames() { return {}; }
    // The value names of a hardware filtering mode (0 types, 1 the subtypes of inType,
    // 2 instruments, 3 characteristics, 4 banks) in display order; none without a controller.
    virtual std::optional<std::vector<std::string>> GetFilterValues(int32_t inMode,
                                                                    const std::string& inType)
    {
        (void)inMode;
        (void)inType;
        return std::nullopt;
    }
    virtual void RefreshPresetList() {}
    // The full path of a file of the resources search paths; none when absent.
    virtual std::optional<std::string> FindResourceFile(const std::string& inRelativePath);
    virtual void RemoveSlotOnCurrentPreset(int32_t inSlot) { (void)inSlot; }
    // The main editor's text of the parameter moved from hardware (name, a blank, its value);
    // empty clears it.
    virtual void SetHardwareInfoText(const std::string& inText) { (void)inText; }
    // The song of the playlist's browsed (inBrowsing) or current position; empty without one.
    virtual std::string GetPlaylistSongText(bool inBrowsing)
    {
        (void)inBrowsing;
        return {};
    }
    // The preset entry at that position; empty for a song header, out of range or without one.
    virtual std::string GetPlaylistEntryText(bool inBrowsing)
    {
        (void)inBrowsing;
        return {};
    }
    // A screen reader's announcement (spoken only while announcements are switched on), and
    // the steady clock the announcements are paced by.
    virtual void Announce(const std::string& inText);
    virtual int64_t NowNanoseconds() const;
    // The plug-in controller's part edits from the hardware.
    virtual void ChangePartNote(int32_t inItem, int32_t inSteps)
    {
        (void)inItem;
        (void)inSteps;
    }
    virtual void ChangePartOctave(int32_t inPart, int32_t inSteps)
    {
        (void)inPart;
        (void)inSteps;
    }
    virtual void ChangePartMidiChannel(int32_t inPart, int32_t inSteps)
    {
        (void)inPart;
        (void)inSteps;
    }
};

class ParameterDescriptor;
// The text a parameter shows for a normalised value: its item name, or its value with the
// mapping's precision and, when asked, its unit.
std::string ParamDisplayText(const ParameterDescriptor& inDescriptor, float inValue,
                             bool inWithUnit);

// One-shot timers by id; the manager's timerCallback runs when one expires.
class IHardwareTimers
{
public:
    virtual ~IHardwareTimers() = default;
    virtual void Start(int32_t inId, int32_t inPeriodMs) = 0;
    virtual void Stop(int32_t inId) = 0;
    virtual bool IsRunning(int32_t inId) const = 0;
};

class OutputHWManager : public IUndoSystem::Listener
{
public:
    static constexpr const char* kZQE3Name = "Meltrix Essential mk3";
    static constexpr const char* kZQ3Name = "Meltrix mk3";
    static constexpr const char* kBrisklet3Name = "Brisklet 3";

    // NRPN value modes.
    enum NrpnValueMode : int32_t
    {
        kNrpnSignedPlain = 0,
        kNrpnUnsigned14Bit = 1,
    };

    enum TimerId : int32_t
    {
        kTimerParamDisplayEnd = 0,
        kTimerParamRefresh = 1,
        kTimerParamRefreshAgain = 2,
        kTimerTooltipRefresh = 3,
        kTimerLikedMessage = 5,
        kTimerScreenThrottle = 6,
        kTimerLEDs = 7,
        kTimerLoadBrowsed = 8,
        kTimerParamHold = 9,
    };

    // Without inTimers the manager runs its timers on the message loop.
    explicit OutputHWManager(std::unique_ptr<IHardwareHost> inHost,
                             std::unique_ptr<IHardwareTimers> inTimers = nullptr);
    ~OutputHWManager() override;
    OutputHWManager(const OutputHWManager&) = delete;
    OutputHWManager& operator=(const OutputHWManager&) = delete;

    // --- Controller core hooks ----------------------------------------------------------------
    void Start(bool inOn) { mStarted = inOn; }
    bool IsStarted() const { return mStarted; }
    // A command payload for the connected controller ("_Q" when the plug-in goes).
    void SendText(const std::string& inText);
    void RefreshBrowseState(bool inFull);
    // Started for a chosen controller that the MIDI output manager has current.
    bool IsAttached() const;
    // After a successful build of the SysEx browser and when the controller lock engages.
    void OnConnectionChanged(bool inConnected);
    // "MapControllerTab" moved: the hardware now controls another part.
    void OnControlledPartChanged();
    // A message on the controller's display, kept as its default text.
    void ShowTextMessage(const std::string& inText);
    void SetNrpnValueMode(int32_t inMode) { mNrpnMode = inMode; }
    int32_t GetNrpnValueMode() const { return mNrpnMode; }

    IHardwareHost& GetHost() { return *mHost; }

    // --- SysEx browser --------------------------------------------------------------------------
    // Builds the SysEx UI of a controller from "controllers/browser/<name>-generated.xml"; with
    // inRebuild the current one again. True when there is nothing to build; false, with no
    // browser left, when the build failed.
    bool BuildSysexBrowser(const std::string& inControllerName, bool inRebuild);
    // The editor was set up again: the current SysEx browser is rebuilt and, when that
    // succeeded, the connection refreshed.
    void RebuildSysexBrowserForEditor();
    SysexComponent* GetBrowserHolder() const { return mBrowserHolder.get(); }
    SysexShared* GetSysexShared() const { return mSysexShared.get(); }
    // Offers an event to the SysEx UI; false without one or when nobody handled it.
    bool DispatchToBrowser(const HardwareEvent& inEvent);
    // The browse encoder and the back button.
    bool OnBrowseTurn(int32_t inSteps, float inAmount);
    bool OnBrowseClick(bool inPressed);
    bool OnBackButton(bool inPressed);
    // The root of the built SysEx UI registers itself here; null without one.
    MidiControllerBrowser* GetControllerBrowser() const { return mControllerBrowser; }
    void SetControllerBrowser(MidiControllerBrowser* inBrowser) { mControllerBrowser = inBrowser; }
    // The preset shown is not the loaded one (browsing).
    bool IsShownPresetDifferent() const { return mShownPresetDiffers; }
    void SetShownPresetDiffers(bool inDiffers) { mShownPresetDiffers = inDiffers; }
    // The name a screen shows for inPreset: with a part targeted, the browsed name or the
    // loaded preset's part; "Browse to load" when that leaves nothing.
    std::string GetPresetDisplayName(const JuceTalveskLib::PresetData& inPreset) const;
    // The catalogue name of the targeted part's instrument, else of the preset's own part
    // instrument; empty past the catalogue or when the preset lacks the targeted part.
    std::string GetInstrumentDisplayName(const JuceTalveskLib::PresetData& inPreset) const;
    bool IsPresetModifiedCopy() const { return mPresetModifiedCopy; }
    // Shows a loaded or browsed preset; a SysEx browser may refuse it while it changes state.
    void ShowPreset(const JuceTalveskLib::PresetData& inPreset, bool inResetBrowser,
                    bool inIsLoadedPreset);
    // Shows the loaded preset again.
    void RefreshCurrentPreset(bool inResetBrowser);
    // With a SysEx browser: its "LikedModeChanged" and "RefreshFilters"; else nothing.
    void SetLikedMode(bool inOn);
    void RefreshBrowserFilters();
    // Starts choosing a preset for part 1 or 2; part 0 shows the loaded preset again.
    bool StartAddingOrReplacingPart(int32_t inPart);
    const std::string& GetPartHeaderText() const { return mPartHeaderText; }
    void SetFilterCategory(int32_t inCategory);
    int32_t GetLastFilterCategory() const { return mLastFilterCategory; }
    bool QueryPartBrowsing(int32_t inPart) { return mHost->QueryPartBrowsing(inPart); }
    void OnValidatePresetButton(bool inPressed) { mHost->ValidatePresetFromHardware(inPressed); }
    // Enters or leaves hardware browsing: on the ZQE3 its filter state and the browsed entry,
    // on leaving the browser's preset list again.
    void SetBrowsing(bool inBrowsing);
    bool IsBrowsing() const { return mBrowsing; }
    void OnMappingSlotSelected();
    void SetEditingPart(bool inEditing) { mEditingPart = inEditing; }
    bool IsEditingPart() const { return mEditingPart; }
    int32_t GetEditedPart() const { return mEditedPart; }
    // The part-range item the encoder changes (0..3 the two parts' low and high notes).
    int32_t GetPartRangeSelection() const { return mPartRangeSelection; }
    // What the ZQ3 filter page keeps across its mode changes: whether a remembered value is to
    // be restored, and the last validated value of each hardware filter category 0 to 4.
    static constexpr int32_t kFilterCategoryCount = 5;
    bool IsFilterRestorePending() const { return mFilterRestorePending; }
    void SetFilterRestorePending(bool inPending) { mFilterRestorePending = inPending; }
    // Empty for a category out of 0 to 4.
    std::string GetRememberedFilterValue() const;
    void SetRememberedFilterValue(const std::string& inValue);
    // Choosing a playlist from the hardware's list is not offered: logged, nothing else.
    void SetActivePlaylist(size_t inIndex);
    void OnBrowseFilter(int32_t inSteps, float inAmount, int32_t inMode)
    {
        mHost->OnBrowseFilter(inSteps, inAmount, inMode);
    }
    void OnValidateFilterButton(bool inPressed) { mHost->OnValidateFilterButton(inPressed); }
    bool ResetFilterNavigation() { return mHost->ResetFilterNavigation(); }

    // --- Model ----------------------------------------------------------------------------------
    // Exact comparisons with the current controller's name; false without a controller.
    bool IsZQE3() const;
    bool IsZQ3() const;
    bool IsBrisklet3() const;
    bool CanSelectFilteringMode() const;

    // --- Display channel ------------------------------------------------------------------------
    // Writes the payload (cut to the parameter's data size) into "Hardware Display"; with
    // inRemember it becomes the default text sent again when a parameter display ends.
    void SetHardwareDisplay(const std::string& inPayload, bool inRemember);
    const std::string& GetDefaultText() const { return mDefaultText; }
    // Sends the first of a burst at once and the last one when the throttle period ends.
    void SetScreenBlocks(const ScreenBlocks& inBlocks);
    void SendScreenBlocks();
    const ScreenBlocks& GetScreenBlocks() const { return mScreenBlocks; }
    // Button bar of the four ZQE3 screen buttons: for i = 0..3 and b = 16 (i + 1), field b the
    // second value, b + 1 the label, b + 2 the first value.
    std::string MakeButtonBarMessage() const;
    ZQE3Browser& GetZQE3Browser() { return *mZQE3; }

    // --- Presets ----------------------------------------------------------------------------------
    std::string GetLikedPrefix() const { return std::string(PresetParamKeys::kLikedMarker); }
    // Liked or unliked message on a default controller; false when nothing was shown.
    bool SetLiked(bool inLiked, const std::string& inPresetName);
    // One browsed entry: the SysEx browser's filter description, the ZQE3's filter screen or a
    // default controller's lines.
    void ShowBrowserItem(const BrowserItem& inItem);
    // ZQE3, while it browses filters: the entry's screen with its category codes.
    void ShowBrowserItemZQE3(const BrowserItem& inItem);
    // ZQE3: "Remove Part 2 ?".
    void ShowRemovePart2Confirmation();
    // Line form of one browsed entry (name, second and third texts, liked).
    void ShowBrowserItemDefault(const std::string& inName, const std::string& inSecond,
                                const std::string& inThird, bool inLiked, bool inArrows1,
                                bool inArrows2, uint8_t inInfo);
    // The ZQE3's preset screen: header, name and type (or the controlled part), buttons.
    void ShowPresetZQE3Screen(const JuceTalveskLib::PresetData& inPreset, bool inResetBrowser);
    // Default screen of a preset, after ShowPreset decided whether it is the loaded one: its
    // instrument, its name (marked "*" when loaded), its type and the liked prefix; the song and
    // entry of a playlist's preset.
    void ShowPresetDefaultScreen(const JuceTalveskLib::PresetData& inPreset);
    const JuceTalveskLib::PresetData& GetShownPreset() const { return mShownPreset; }
    // Shows the preset inSteps away; with inLoad it loads 300 ms after the last step, so that
    // fast browsing loads only where it stops.
    void BrowsePresetRelative(int32_t inSteps, bool inLoad);
    void ShowBrowserCurrentPreset() { BrowsePresetRelative(0, false); }

    // --- Parameter feedback -----------------------------------------------------------------------
    // A parameter moved from hardware (inValue normalised, inController its MIDI controller,
    // inKnobMode the assignment's takeover mode is Knob, inApplied the takeover passed it on).
    void ShowParamChange(uint32_t inParamId, float inValue, int32_t inController, bool inKnobMode,
                         bool inApplied);
    void SendParamEventToBrowser();
    const std::string& GetParamName() const { return mParamName; }
    const std::string& GetParamValueText() const { return mParamValueText; }
    const std::string& GetPendingParamText() const { return mPendingParamText; }

    // --- Parts and keyboard settings ----------------------------------------------------------------
    void ShowSplitPoint(uint8_t inNote, bool inOn);
    void ShowSplitPointSettingHint();
    void ShowPopup(const std::string& inFirst, const std::string& inSecond);
    // The key ranges of both parts (ZQE3); the title follows the previous call's selection and
    // editing flag.
    void ShowPartRanges(int32_t inSelection, bool inEditing);
    void UpdatePartDisplay() { ShowPartRanges(mPartRangeSelection, mPartRangeEditing); }
    void ShowPartOctave(int32_t inPart);
    void ShowPartMidiChannel(int32_t inPart);
    void ShowPartMidiChannelText(int32_t inPart, const std::string& inText);
    void ShowPartTransposition(int32_t inPart, const std::string& inValueText,
                               bool inTransposition, int32_t inValue);

    // --- LEDs, buttons and connection -------------------------------------------------------------
    // Screen buttons 0 to 7 ("HardwareDisplayControl1" to 8).
    void OnScreenButton(int32_t inIndex, bool inPressed);
    void SetHardwareScreenButtonLEDState(int32_t inIndex, int32_t inState);
    void UpdatePartLEDState();
    int32_t GetPartLEDState() const { return mPartLEDState; }
    void RefreshLEDs();
    void UpdateSaveLED(bool inPressed);
    void UpdateUndoRedoLED(bool inUndo, bool inPressed);
    void UpdateOctaveTransposeLEDs();
    void SetEditedPart(int32_t inPart) { mEditedPart = inPart; }
    void SetPresetModifiedCopy(bool inModified) { mPresetModifiedCopy = inModified; }
    void SendSoftConnect(bool inActive);
    bool IsSoftConnected() const { return mSoftConnect; }
    bool OnSoftConnect();
    void OnUndoHistoryChanged() override;
    // The listener it registers with the undo system (undo and redo LEDs).
    IUndoSystem::Listener& GetUndoListener() { return *this; }

    // Timer expiry; also what the message-loop timers call.
    void timerCallback(int32_t inId);

private:
    void RunTimer(int32_t inId);
    void ShowParamChangeUnguarded(uint32_t inParamId, float inValue, int32_t inController,
                                  bool inKnobMode, bool inApplied);
    // False when nothing is to be shown.
    bool ResolveParam(uint32_t inParamId, float inValue);
    void ComposeParamDisplay(float inValue);
    void RefreshParam(int32_t inTimerId);
    bool IsPerformanceController() const;
    std::optional<float> ReadParam(const std::string& inName) const;
    void SetPartScreen(const std::string& inHeader, const std::string& inScreen);
    // The button bar after the ZQE3 state refreshed its button records.
    std::string RefreshedButtonBar();
    void WriteLED(uint32_t inId, float inValue);
    void SetOctaveTransposeLED(const std::string& inLED, const std::string& inFollowed,
                               bool inPlus);
    bool IsValueBeyondZero(uint32_t inParamId, bool inPlus) const;
    bool IsController(const char* inName) const;

    class ZQE3Owner;

    std::unique_ptr<IHardwareHost> mHost;
    std::unique_ptr<IHardwareTimers> mTimers;
    std::unique_ptr<ZQE3Owner> mZQE3Owner;
    std::unique_ptr<ZQE3Browser> mZQE3;
    // The tree goes before the registry that owns its tab groups, on every path.
    void DiscardSysexBrowser();
    std::unique_ptr<SysexComponent> mBrowserHolder;
    std::unique_ptr<SysexShared> mSysexShared;
    MidiControllerBrowser* mControllerBrowser = nullptr;
    bool mShownPresetDiffers = false;
    HardwareEvent mParamEvent;
    bool mParamEventStored = false;
    bool mEditingPart = false;
    int32_t mLastFilterCategory = 0;
    bool mFilterRestorePending = false;
    std::array<std::string, kFilterCategoryCount> mRememberedFilters;
    std::string mDefaultText;
    // "Replacing Part " or "Adding Part " and the part number.
    std::string mPartHeaderText;
    std::string mPendingParamText;
    std::string mParamName;
    std::string mParamValueText;
    int32_t mParamController = 0;
    bool mParamKnobMode = false;
    uint32_t mShownParam = 0;
    bool mAnnounceNameNext = true;
    std::optional<int64_t> mLastAnnouncementNs;
    ScreenBlocks mScreenBlocks;
    JuceTalveskLib::PresetData mShownPreset;
    bool mScreenBlocksPending = false;
    bool mLEDsPending = false;
    bool mPresetModifiedCopy = false;
    int32_t mEditedPart = 0;
    int32_t mUndoLED = 0;
    int32_t mRedoLED = 0;
    int32_t mPartLEDState = 0;
    int32_t mPartRangeSelection = 0;
    bool mPartRangeEditing = false;
    bool mStarted = false;
    bool mBrowsing = false;
    bool mSoftConnect = false;
    int32_t mNrpnMode = kNrpnSignedPlain;
    const uint8_t mScreenThrottleMs = 33;
    const uint8_t mParamHoldMs = 200;
    const uint8_t mDisplayNameWidth = 14;
};
} // namespace Talvesk::WrapperLib
