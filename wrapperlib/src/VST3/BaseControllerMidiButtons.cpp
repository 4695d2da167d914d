/*
 * Turns a changed slot 0 parameter into an action on the preset browser, the hardware device or
 * the host. HandleRowGuarded looks the id up in a rule table, applies that row's gate on the
 * change source and runs one switch, which acts directly or hands over to a helper. A long press
 * spans three calls: the press starts a timer, its expiry does the long action and sets a flag,
 * and the release stops the timer and uses the flag to choose what is left to do. The table, the
 * Row enum and mRowIds share one index, so their order must agree. The browse and part edit
 * methods can also be called directly, and then their exceptions reach the caller.
 */
#include "wrapperlib/src/VST3/BaseControllerMidiButtons.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <stdexcept>

#include "basictools/log/CLog.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/ParamItemList.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"

namespace Talvesk::WrapperLib
{
namespace
{
// Decides which change sources may run a row. A row whose gate refuses still counts as handled,
// see HandleRow.
enum class Gate
{
    // Runs for every source. The save, undo and redo rows use this because their LEDs follow any
    // change, while the action itself checks the source inside RunRow.
    kNone,
    kBrowsing,  // returns while IsBrowsingBlocked
    kLearnedMidi // source 5 only
};

// One table entry. Its position is its identity: FindRow casts the index straight to Row, so a new
// entry needs an enumerator at the same place.
struct RowRule
{
    // Looked up once by ResolveIds. For a run this is the name of the first parameter only, and
    // the others are reached by id offset.
    const char* mName;
    int32_t mRun; // consecutive ids handled by the row
    Gate mGate;
};

// In test order.
constexpr std::array<RowRule, 26> kRows = {{
    {"Select Preset Timeout", 1, Gate::kBrowsing},
    {"Browse Preset", 1, Gate::kBrowsing},
    {"Validate Preset", 1, Gate::kBrowsing},
    {"Browse Filter", 1, Gate::kBrowsing},
    {"Validate Filter", 1, Gate::kBrowsing},
    {"Select Multi Filter", 1, Gate::kBrowsing},
    {"Select MeltrixMk2 Filter", 1, Gate::kBrowsing},
    {"Previous Preset", 1, Gate::kBrowsing},
    {"Next Preset", 1, Gate::kBrowsing},
    {"HW Controller Shift", 1, Gate::kBrowsing},
    {"Oct Minus", 1, Gate::kLearnedMidi},
    {"Oct Plus", 1, Gate::kLearnedMidi},
    {"TransposePlus", 1, Gate::kLearnedMidi},
    {"TransposeMinus", 1, Gate::kLearnedMidi},
    {"ControllerTabSelect1", 3, Gate::kLearnedMidi},
    {"MapControllerTab", 1, Gate::kLearnedMidi},
    {"Clear Filters", 1, Gate::kLearnedMidi},
    {"Active Filter Preset", 1, Gate::kBrowsing},
    {"Active Filter Category", 1, Gate::kBrowsing},
    {"Browse Back", 1, Gate::kBrowsing},
    {"HardwareDisplayControl1", 8, Gate::kLearnedMidi},
    {"HardwareSaveControl", 1, Gate::kNone},
    {"HardwareUndoControl", 1, Gate::kNone},
    {"HardwareRedoControl", 1, Gate::kNone},
    {"HardwareBackControl", 1, Gate::kLearnedMidi},
    {"SendValuesToMIDIController", 1, Gate::kLearnedMidi},
}};

// Indexed by the offset within the three-id tab run, so offset 1 is "Part 1".
constexpr const char* kTabNames[3] = {"Live", "Part 1", "Part 2"};
// Also stored in the browser as the current announce prefix, so that BrowsePresets can tell
// whether it was already spoken.
constexpr const char* kBrowsingPrefix = "Browsing presets, ";

// Builds the name of a part's parameter: part 2 with "MidiChannel" gives "Slot2_MidiChannel".
std::string SlotName(int32_t inPart, const char* inSuffix)
{
    return "Slot" + std::to_string(inPart) + "_" + inSuffix;
}

// A fraction alone counts as movement, so a fine encoder turn with mStep 0 is still passed on.
bool IsZeroStep(const IHardwareButtonsHost::Step& inStep)
{
    return inStep.mStep == 0 && inStep.mFraction == 0.f;
}

// Timers and the hardware manager's calls are entry points of their own: what they throw is
// logged once here and the rows' state stays as it was.
template <typename F>
void Guarded(const char* inWhat, F&& inCall)
{
    try
    {
        inCall();
    }
    catch (const std::exception& inError)
    {
        // Only exceptions derived from std::exception stop here; anything else goes on to the
        // caller.
        TLOG("controllers", eLogError, inWhat << ": " << inError.what());
    }
}
} // namespace

// Splits 0..1 into equal bands, one for each item. With 5 items 0.5 scales to 2.5 and gives index
// 2, while 1.0 scales to 5 and is held at 4.
int32_t PartItemIndex(size_t inItems, float inValue)
{
    if (inItems == 0)
        return 0;
    const float scaled = static_cast<float>(inItems) * inValue;
    // Written as a negated comparison so that a NaN also ends as index 0 instead of reaching the
    // integer cast.
    if (!(scaled > 0.f))
        return 0;
    // Clamping comes before the cast, because converting a float that does not fit into int32_t is
    // undefined.
    return static_cast<int32_t>(std::min(scaled, static_cast<float>(inItems - 1)));
}

// Spreads the items evenly with the last one at 1, and PartItemIndex reads the result back to the
// same item. With 5 items index 3 becomes 0.75, which scales to 3.75 and truncates to 3. The index
// is not clamped here, so callers pass one within range.
float PartItemValue(size_t inItems, int32_t inIndex)
{
    // A single item would otherwise divide by zero.
    if (inItems <= 1)
        return 0.f;
    return static_cast<float>(inIndex) / static_cast<float>(inItems - 1);
}

// Keeps one slot for each table entry, also when a name has no parameter, since dropping empty
// ones would shift the later rows. HandleRow calls this only while the list is empty, so ids that
// change later need another explicit call.
void HardwareButtonRows::ResolveIds()
{
    mRowIds.clear();
    for (const RowRule& row : kRows)
        mRowIds.push_back(Id(row.mName));
}

// Returns the first row whose run contains the id. If "ControllerTabSelect1" had id 40, then 42
// would give kTabSelect with offset 2 and 43 would lie outside its run of 3.
std::optional<std::pair<HardwareButtonRows::Row, int32_t>>
HardwareButtonRows::FindRow(uint32_t inParamId) const
{
    for (size_t i = 0; i < mRowIds.size(); ++i)
    {
        const std::optional<uint32_t>& first = mRowIds[i];
        // The lower bound is tested first because the subtraction is unsigned: a smaller id would
        // wrap to a huge offset.
        if (first && inParamId >= *first &&
            inParamId - *first < static_cast<uint32_t>(kRows[i].mRun))
            return std::make_pair(static_cast<Row>(i), static_cast<int32_t>(inParamId - *first));
    }
    return std::nullopt;
}

// An open toolbar popup blocks every source. Otherwise host automation, learned MIDI and the
// mapping manager pass, and the rest is blocked, including the kProgram writes made by SetParam.
bool HardwareButtonRows::IsBrowsingBlocked(uint32_t inChangeSource)
{
    // The preset manager is asked first because RowsBrowser must not be called without one.
    if (mHost.HasPresetManager() && mHost.RowsBrowser().IsToolbarPopupShown())
        return true;
    return inChangeSource != ChangeSource::kHostAutomation &&
           inChangeSource != ChangeSource::kMidiLearned &&
           inChangeSource != ChangeSource::kMappingManager;
}

// kNotMatched means only that the id belongs to no row. A gated change returns kReturn like an
// executed one, so the caller cannot tell the two apart.
ReactionRowOutcome HardwareButtonRows::HandleRow(uint32_t inParamId, const ParamValue& inValue,
                                                 uint32_t inChangeSource)
{
    // Ids are resolved on the first change, not in the constructor, which only stores the host
    // reference.
    if (mRowIds.empty())
        ResolveIds();
    const auto row = FindRow(inParamId);
    if (!row)
        return ReactionRowOutcome::kNotMatched;
    const RowRule& rule = kRows[static_cast<size_t>(row->first)];
    if (rule.mGate == Gate::kLearnedMidi && inChangeSource != ChangeSource::kMidiLearned)
        return ReactionRowOutcome::kReturn;
    if (rule.mGate == Gate::kBrowsing && IsBrowsingBlocked(inChangeSource))
        return ReactionRowOutcome::kReturn;
    RunRow(row->first, row->second, inParamId, inValue.GetFloat(), inChangeSource);
    return ReactionRowOutcome::kReturn;
}

ReactionRowOutcome HardwareButtonRows::HandleRowGuarded(uint32_t inParamId,
                                                        const ParamValue& inValue,
                                                        uint32_t inChangeSource)
{
    try
    {
        return HandleRow(inParamId, inValue, inChangeSource);
    }
    catch (const std::exception& inError)
    {
        TLOG("controllers", eLogError, "hardware button " << inParamId << ": " << inError.what());
        // The id did match a row if that row threw, so it is reported as handled and not as
        // unknown.
        return ReactionRowOutcome::kReturn;
    }
}

bool HardwareButtonRows::HandleSoftConnectRowGuarded(uint32_t inParamId, const ParamValue& inValue,
                                                     uint32_t inChangeSource)
{
    try
    {
        return HandleSoftConnectRow(inParamId, inValue, inChangeSource);
    }
    catch (const std::exception& inError)
    {
        TLOG("controllers", eLogError, "soft connect: " << inError.what());
        return true;
    }
}

// Writes with source kProgram, which neither gate lets through. A row that resets its own
// parameter therefore does not run again if the write is reported back here.
void HardwareButtonRows::SetParam(uint32_t inParamId, float inValue)
{
    mHost.GetParams().SetParamValue(ChangeSource::kProgram, inParamId, ParamValue(inValue));
}

void HardwareButtonRows::RunRow(Row inRow, int32_t inIndex, uint32_t inParamId, float inValue,
                                uint32_t inChangeSource)
{
    // May be null. Most rows go on without it and skip only the display or LED part, but preset
    // browsing and validation need it.
    IHardwareRowsDevice* hardware = mHost.RowsHardware();
    switch (inRow)
    {
    case kSelectPresetTimeout:
    {
        mHost.RowsBrowser().WaitUntilReady();
        // The centre 64/127 means no movement. It is also the value written back below, so that
        // write must not load anything.
        if (inValue == 0.f || inValue == 64.f / 127.f)
            return;
        // Only the direction counts, not the distance from the centre: 70/127 gives 6 and is
        // clamped to 1, 60/127 gives -4 and becomes -1.
        const long step = std::clamp(std::lround(inValue * 127.f) - 64L, -1L, 1L);
        mHost.RowsBrowser().LoadRelative(static_cast<int32_t>(step));
        // Returning to the centre makes the next turn measure from there again, whichever way it
        // goes.
        SetParam(inParamId, 64.f / 127.f);
        return;
    }
    case kBrowsePreset:
    {
        const IHardwareButtonsHost::Step step = mHost.DecodeEncoderStep(inParamId, inValue);
        if (IsZeroStep(step) || hardware == nullptr || !hardware->IsAttached())
            return;
        // The device gets the event first, and the general preset list moves only when it
        // declines. Without an attached device nothing is browsed.
        if (!hardware->BrowseEvent(step.mStep, step.mFraction))
            BrowsePresets(step);
        return;
    }
    case kValidatePreset:
    {
        const bool pressed = mHost.DecodeButtonValue(inParamId, inValue) >= 0.5f;
        // Press and release are both offered to the device, so the long press timer in
        // ValidatePreset sees both when the device declines them.
        if (hardware != nullptr && !hardware->ValidateEvent(pressed))
            ValidatePreset(pressed);
        return;
    }
    case kBrowseFilter:
        BrowseFilters(mHost.DecodeEncoderStep(inParamId, inValue), true);
        return;
    case kValidateFilter:
        ValidateFilter(mHost.DecodeButtonValue(inParamId, inValue) >= 0.5f);
        return;
    case kSelectMultiFilter:
    {
        IHardwareRowsBrowser& browser = mHost.RowsBrowser();
        browser.WaitUntilReady();
        const bool pressed = inValue >= 0.5f;
        // A declined press sets the parameter back to 0 so that it does not stay on. A declined
        // release needs no reset.
        if (!browser.SelectMultiFilter(pressed) && pressed)
            SetParam(inParamId, 0.f);
        return;
    }
    case kSelectSnapshotFilter:
    {
        IHardwareRowsBrowser& browser = mHost.RowsBrowser();
        browser.WaitUntilReady();
        // A 7-bit position read with a factor of 128: odd positions are snapshots 1, 2, 3...
        const int32_t position =
            std::clamp(static_cast<int32_t>(std::max(inValue, 0.f) * 128.f), 0, 127);
        // Even positions do nothing. The value 3/127 scales to 3.02, so position 3 selects
        // snapshot 2, and the full value 1.0 is clamped from 128 to 127 and selects snapshot 64.
        if (position % 2 == 0)
            return;
        const int32_t snapshot = position / 2 + 1;
        // Filter browsing is left before the snapshot is selected, and the preset this returns is
        // not needed here.
        browser.LeaveFilterBrowsing();
        if (const auto mode = Id("Hardware MeltrixMk2 Filter Mode"))
            SetParam(*mode, 1.f);
        mHost.RecordUsageEvent("Snapshot", std::to_string(snapshot));
        // Display mode 0 is used when the display parameter does not exist.
        int32_t display = 0;
        if (const auto id = Id("Hardware MeltrixMk2 Filter Display"))
            display = PartItemIndex(
                mHost.GetParams().GetDescriptor(*id).GetItemList().GetItemCount(),
                mHost.GetParams().GetParamFloatValue(*id));
        browser.SelectSnapshot(snapshot, display);
        return;
    }
    case kPreviousPreset:
    case kNextPreset:
        StepPreviousNext(inRow == kNextPreset, inParamId, inValue);
        return;
    case kShift:
    {
        IHardwareRowsBrowser& browser = mHost.RowsBrowser();
        browser.WaitUntilReady();
        TLOG("midi", eLogWarning, "[MidiController] SHIFT " << inValue);
        // Any value other than zero is a press, unlike the rows that compare with 0.5. Panel and
        // display are refreshed only on the release, after shift is off.
        if (inValue != 0.f)
        {
            browser.SetShift(true);
            return;
        }
        browser.SetShift(false);
        browser.RefreshFilterPanel();
        if (hardware != nullptr)
            hardware->RefreshDisplay();
        return;
    }
    case kOctMinus:
    case kOctPlus:
    case kTransposePlus:
    case kTransposeMinus:
    {
        // These buttons act once, on the press.
        if (!(inValue > 0.f))
            return;
        // Must follow the enumerator order from kOctMinus to kTransposeMinus, as the row's
        // distance from kOctMinus is the index: kTransposePlus gives 2.
        static constexpr const char* kEvents[] = {"Oct Minus", "Oct Plus", "Transpose Plus",
                                                  "Transpose Minus"};
        const bool transpose = inRow == kTransposePlus || inRow == kTransposeMinus;
        const int32_t step = inRow == kOctPlus || inRow == kTransposePlus ? 1 : -1;
        ShiftTargetedParts(kEvents[inRow - kOctMinus], step, transpose);
        return;
    }
    case kTabSelect:
    {
        IHardwareRowsBrowser& browser = mHost.RowsBrowser();
        browser.WaitUntilReady();
        const std::string name = kTabNames[inIndex];
        if (inValue > 0.f)
        {
            mHost.Announce("Select " + name);
            mHost.RecordUsageEvent("Pressed", name);
        }
        // Sent for press and release alike, so that the tab does not stay down. Offset 2 sets flag
        // 5.
        browser.SetPressed(IHardwareRowsBrowser::kTabPressed0 + inIndex, inValue > 0.f);
        return;
    }
    case kMapTab:
        OnMapTab(inValue);
        return;
    case kClearFilters:
        mHost.RowsBrowser().WaitUntilReady();
        if (inValue >= 0.5f)
        {
            mHost.RecordUsageEvent("Clear Filter", {});
            mHost.RowsBrowser().ClearFilters();
        }
        return;
    case kActiveFilterPreset:
    {
        IHardwareRowsBrowser& browser = mHost.RowsBrowser();
        browser.WaitUntilReady();
        // Stored before the early return so that the release clears it.
        mActiveFilterPresetDown = inValue >= 0.5f;
        if (!mActiveFilterPresetDown)
            return;
        mHost.RecordUsageEvent("Active Filter Preset", {});
        const std::optional<JuceTalveskLib::PresetData> record = browser.LeaveFilterBrowsing();
        // The device is told only about a preset with a name, and not while a playlist is active.
        if (hardware != nullptr && record && !record->mId.mName.empty() &&
            !browser.IsPlaylistActive())
            hardware->OnPresetLoaded(*record);
        return;
    }
    case kActiveFilterCategory:
    {
        IHardwareRowsBrowser& browser = mHost.RowsBrowser();
        browser.WaitUntilReady();
        mActiveFilterCategoryDown = inValue >= 0.5f;
        if (!mActiveFilterCategoryDown)
            return;
        mHost.RecordUsageEvent("Active Filter Category", {});
        browser.EnterCategoryFiltering();
        // Resets the display parameter to 0, which is also the mode the snapshot row falls back
        // to.
        if (const auto display = Id("Hardware MeltrixMk2 Filter Display"))
            SetParam(*display, 0.f);
        return;
    }
    case kBrowseBack:
        mHost.RowsBrowser().WaitUntilReady();
        if (inValue >= 0.5f)
            mHost.RowsBrowser().GoBack();
        return;
    case kDisplayControl:
        mHost.RowsBrowser().WaitUntilReady();
        if (hardware != nullptr)
            hardware->OnDisplayButton(inIndex, inValue > 0.5f);
        return;
    case kSaveControl:
    {
        // With saving not possible a press counts as not pressed, so the LED stays off and nothing
        // is saved.
        const bool pressed = mHost.CanSaveNow() && inValue > 0.5f;
        if (hardware != nullptr)
            hardware->UpdateSaveLED(pressed);
        // The LED followed the change above whatever its source, but saving needs a learned MIDI
        // press. Otherwise automation of this parameter could store presets.
        if (inChangeSource == ChangeSource::kMidiLearned && pressed)
            mHost.RowsBrowser().SaveCurrentPreset(0);
        return;
    }
    case kUndoControl:
    case kRedoControl:
    {
        const bool undo = inRow == kUndoControl;
        const bool pressed = inValue > 0.5f;
        if (hardware != nullptr)
            hardware->UpdateUndoRedoLED(undo, pressed);
        // Undo and redo run on the release, unlike save, which runs on the press. A value of
        // exactly 0.5 counts as released.
        if (inChangeSource == ChangeSource::kMidiLearned && !pressed)
            undo ? mHost.Undo() : mHost.Redo();
        return;
    }
    case kBackControl:
        if (hardware != nullptr)
            hardware->OnBackButton(inValue > 0.5f);
        return;
    case kSendValues:
        if (inValue >= 0.5f)
        {
            mHost.RowsBrowser().WaitUntilReady();
            mHost.SendAllValuesToController();
        }
        return;
    // Not a real row. FindRow cannot return it, as the table has kRowCount entries with indices
    // below it.
    case kRowCount:
        return;
    }
}

// The pressed flag follows both edges, while stepping happens only for a non-zero value.
void HardwareButtonRows::StepPreviousNext(bool inNext, uint32_t inParamId, float inValue)
{
    IHardwareRowsBrowser& browser = mHost.RowsBrowser();
    browser.WaitUntilReady();
    browser.SetPressed(inNext ? IHardwareRowsBrowser::kNextPressed
                              : IHardwareRowsBrowser::kPreviousPressed,
                       inValue > 0.f);
    if (inValue == 0.f)
        return;
    mHost.RecordUsageEvent(inNext ? "Next" : "Previous", {});
    // Controllers without this flag always step presets. Those with it leave the choice to the
    // browser, which may step filters while filters are browsed.
    const bool filtering = mHost.CurrentControllerHasFlag("can_select_filtering_mode");
    if (filtering && browser.GetShift())
        SetParam(inParamId, 0.f);
    browser.StepPreset(inNext, !filtering);
    // The position is read after the step, so the device shows the new entry.
    if (IHardwareRowsDevice* hardware = mHost.RowsHardware())
        hardware->ShowBrowserItem(browser.GetListPosition());
}

// Shifts the parts selected for transfer and also the part being edited on the device. One
// condition covers both reasons, so a part that meets both moves once and not twice.
void HardwareButtonRows::ShiftTargetedParts(const std::string& inEvent, int32_t inStep,
                                            bool inTranspose)
{
    mHost.RecordUsageEvent(inEvent, {});
    IHardwareRowsDevice* hardware = mHost.RowsHardware();
    const bool editing = hardware != nullptr && hardware->IsEditingPart();
    // The edited part counts from 0 while parts here count from 1; -1 matches neither comparison.
    const int32_t edited = editing ? hardware->GetEditedPart() : -1;
    if (mHost.IsPartTransferSelected(1) || edited == 0)
        ShiftPart(1, inStep, inTranspose);
    if (mHost.IsPartTransferSelected(2) || edited == 1)
        ShiftPart(2, inStep, inTranspose);
}

// True only for a multi with both parts loaded and one of the two accepted instrument codes. The
// map tab button treats everything else as a preset without a split to edit.
bool HardwareButtonRows::IsFullMulti()
{
    const IHardwareButtonsHost::PresetShape shape = mHost.GetPresetShape();
    return shape.mMulti && (shape.mInstrumentCode == 1 || shape.mInstrumentCode == 60) &&
           shape.mPart1Loaded && shape.mPart2Loaded;
}

// A short press acts on the release and a long press acts on timer expiry. mMapTabLongPressDone
// tells the release which of the two happened.
void HardwareButtonRows::OnMapTab(float inValue)
{
    if (inValue > 0.5f)
    {
        mHost.StartTimer(kTimerMapTabLongPress, kLongPressMs);
        return;
    }
    // Every release stops the timer, also when what follows throws.
    mHost.StopTimer(kTimerMapTabLongPress);
    IHardwareRowsDevice* hardware = mHost.RowsHardware();
    if (!mMapTabLongPressDone)
    {
        // On this model a short press without a full multi only shows a hint. Changing the tab
        // then takes the long press, which reaches CycleMapTab through OnMapTabLongPress.
        if (hardware != nullptr && hardware->IsZQE3() && !IsFullMulti())
        {
            const IHardwareButtonsHost::PresetShape shape = mHost.GetPresetShape();
            const bool none = !shape.mPart1Loaded && !shape.mPart2Loaded;
            hardware->ShowTitledMessage(none ? "No Part" : "Single part", "Long press to edit");
            return;
        }
        CycleMapTab();
        return;
    }
    // Cleared before anything else so that the next press starts fresh. The release of a long
    // press does not cycle; for a full multi it ends the split point setting.
    mMapTabLongPressDone = false;
    if (IsFullMulti() && hardware != nullptr)
        hardware->LeaveSplitPointSetting();
}

void HardwareButtonRows::OnMapTabLongPress()
{
    // Further expiries during the same hold do nothing.
    if (mMapTabLongPressDone)
        return;
    // Set first: the timer repeats until the release, and a step that threw is not retried.
    mMapTabLongPressDone = true;
    Guarded("map tab long press",
            [&]
            {
                IHardwareRowsDevice* hardware = mHost.RowsHardware();
                // The mirror of the short press: a full multi on this model opens the split point
                // setting, and everything else cycles the tab.
                if (IsFullMulti() && hardware != nullptr && hardware->IsZQE3())
                    hardware->EnterSplitPointSetting();
                else
                    CycleMapTab();
            });
}

void HardwareButtonRows::CycleMapTab()
{
    const int32_t current = mHost.GetMappingTab();
    // Wraps over three tabs and also takes a negative start, since % keeps the sign in C++: 2 goes
    // to 0, -1 goes to 0, and -5 gives -1 and then 2.
    const int32_t next = ((current + 1) % 3 + 3) % 3;
    if (IsFullMulti())
    {
        mHost.RowsBrowser().ShowTab(next);
        // Stores the tab as a third of the range, so tab 2 is written as about 0.667. The kProgram
        // source keeps this from being taken for a button press.
        if (const auto tab = Id("MapControllerTab"))
            SetParam(*tab, static_cast<float>(next) / 3.f);
    }
    else
        mHost.MoveMappingTab(current, next);
    if (IHardwareRowsDevice* hardware = mHost.RowsHardware())
        hardware->FollowMapTab();
}

// Serves both validate buttons, which share timer 1 and mValidateLongPressDone.
void HardwareButtonRows::OnValidateLongPress()
{
    // The timer repeats: it stops whatever the step does.
    mHost.StopTimer(kTimerValidateLongPress);
    Guarded("validate long press",
            [&]
            {
                IHardwareRowsBrowser& browser = mHost.RowsBrowser();
                // While filters are browsed only the liked column takes a like.
                if (browser.IsFilterBrowsing() && browser.GetActiveFilterKind() != 5)
                    return;
                // Read before the toggle, so the name shown and the preset selected again below
                // are those the press was aimed at.
                const std::optional<JuceTalveskLib::PresetData> selected = browser.GetSelected();
                const std::optional<bool> liked = browser.ToggleSelectedLiked();
                // Set even when there was no selection to like, so that the release after a long
                // press does not load a preset.
                mValidateLongPressDone = true;
                if (!liked || !selected)
                    return;
                IHardwareRowsDevice* hardware = mHost.RowsHardware();
                // When the device shows nothing, or its controller opts out of the animation, the
                // preset is selected again instead.
                const bool shown =
                    hardware != nullptr &&
                    !mHost.CurrentControllerHasFlag("dont_display_like_animation") &&
                    hardware->ShowLiked(*liked, selected->mId.mName);
                if (!shown)
                    browser.Select(*selected);
            });
}

// Moves the selection without loading; loading is left to ValidatePreset.
void HardwareButtonRows::BrowsePresets(IHardwareButtonsHost::Step inStep)
{
    if (!mHost.HasPresetManager())
        return;
    IHardwareRowsBrowser& browser = mHost.RowsBrowser();
    browser.WaitUntilReady();
    if (IsZeroStep(inStep))
        return;
    mHost.RecordUsageEvent("Browse Preset", {});
    const std::optional<JuceTalveskLib::PresetData> pick =
        browser.PickRelative(inStep.mStep, inStep.mFraction);
    if (pick)
    {
        browser.Select(*pick);
        if (!browser.IsPlaylistActive())
        {
            std::string text;
            // The prefix is spoken only when the browser holds a different one, so a series of
            // steps announces just the preset names after the first.
            if (browser.GetAnnouncePrefix() != kBrowsingPrefix)
            {
                browser.SetAnnouncePrefix(kBrowsingPrefix);
                text = kBrowsingPrefix;
            }
            mHost.Announce(text + pick->mId.mName);
        }
    }
    browser.RefreshResultList();
}

// The press only starts the timer and the release does the loading, unless a long press has
// already used this press for a like.
void HardwareButtonRows::ValidatePreset(bool inPressed)
{
    if (!mHost.HasPresetManager())
        return;
    IHardwareRowsBrowser& browser = mHost.RowsBrowser();
    browser.WaitUntilReady();
    browser.SetPressed(IHardwareRowsBrowser::kValidatePressed, inPressed);
    if (inPressed)
    {
        mHost.StartTimer(kTimerValidateLongPress, kLongPressMs);
        return;
    }
    mHost.StopTimer(kTimerValidateLongPress);
    // The flag is used up here, so exactly one release is skipped.
    if (mValidateLongPressDone)
        mValidateLongPressDone = false;
    else
    {
        mHost.RecordUsageEvent("Validate Preset", {});
        // Taken before loading so that the announcement names the preset that was asked for, even
        // if loading moves the selection.
        const std::optional<JuceTalveskLib::PresetData> selected = browser.GetSelected();
        browser.LoadSelected();
        if (selected)
            mHost.Announce("Load " + selected->mId.mName);
    }
    if (browser.IsPlaylistActive())
        browser.RefreshSelectionToCurrent();
}

void HardwareButtonRows::BrowseFilters(IHardwareButtonsHost::Step inStep, bool inFlag)
{
    if (IsZeroStep(inStep) || !mHost.HasPresetManager())
        return;
    IHardwareRowsBrowser& browser = mHost.RowsBrowser();
    browser.WaitUntilReady();
    mHost.RecordUsageEvent("Browse Filter", {});
    // A store browser with both pages forces the flag on, whatever the caller passed.
    const HardwareBrowserItem item =
        browser.StepFilter(inStep.mStep, inStep.mFraction, inFlag || browser.IsStoreWithBothPages());
    browser.RefreshResultList();
    if (IHardwareRowsDevice* hardware = mHost.RowsHardware())
        hardware->ShowBrowserItem(item);
}

// Unlike ValidatePreset, the release validates even after a long press, and no pressed flag is
// sent to the browser.
void HardwareButtonRows::ValidateFilter(bool inPressed)
{
    if (!mHost.HasPresetManager())
        return;
    IHardwareRowsBrowser& browser = mHost.RowsBrowser();
    browser.WaitUntilReady();
    if (inPressed)
    {
        mHost.StartTimer(kTimerValidateLongPress, kLongPressMs);
        return;
    }
    mHost.StopTimer(kTimerValidateLongPress);
    // A like done by this button's long press is used up here, so that it does not swallow
    // the next preset validation.
    mValidateLongPressDone = false;
    mHost.RecordUsageEvent("Validate Filter", {});
    const HardwareBrowserItem item = browser.ValidateFilter();
    browser.SetCurrentFilterItem(item);
    if (IHardwareRowsDevice* hardware = mHost.RowsHardware())
        hardware->ShowBrowserItem(item);
}

// Likes at once, without the filter column check and the controller flag that the long press
// respects. It neither reads nor sets the long press flag, and it throws when there is no preset
// manager, so the caller has to be ready for that.
void HardwareButtonRows::LikeBrowsedPreset()
{
    if (!mHost.HasPresetManager())
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    IHardwareRowsBrowser& browser = mHost.RowsBrowser();
    const std::optional<JuceTalveskLib::PresetData> selected = browser.GetSelected();
    const std::optional<bool> liked = browser.ToggleSelectedLiked();
    if (!selected || !liked)
        return;
    IHardwareRowsDevice* hardware = mHost.RowsHardware();
    if (hardware == nullptr || !hardware->ShowLiked(*liked, selected->mId.mName))
        browser.Select(*selected);
}

// Moves one part by an item and then shows and announces the item reached. Parts other than 1 and
// 2 are ignored.
void HardwareButtonRows::ShiftPart(int32_t inPart, int32_t inStep, bool inTranspose)
{
    if (inPart != 1 && inPart != 2)
        return;
    mHost.SetPartSettingsChanged();
    const auto id = Id(SlotName(inPart, inTranspose ? "Transpose" : "TransposeOctave"));
    if (!id)
        return;
    mHost.ApplyRelativeStep(*id, static_cast<float>(inStep), 0.f);
    IParamManager& params = mHost.GetParams();
    const auto& names = params.GetDescriptor(*id).GetItemList().mNames;
    // The value is read back after the step because the host clamps it: at the end of the range
    // the item shown is the one that stayed.
    const int32_t index = PartItemIndex(names.size(), params.GetParamFloatValue(*id));
    // An empty list gives index 0, which the bound check turns into an empty text instead of an
    // access outside the list.
    const std::string item =
        index < static_cast<int32_t>(names.size()) ? names[static_cast<size_t>(index)] : "";
    if (IHardwareRowsDevice* hardware = mHost.RowsHardware())
        hardware->ShowPartValue(inPart, item, inTranspose, inStep);
    mHost.Announce(std::string(inTranspose ? "Transpose" : "Octave") + " Part " +
                   std::to_string(inPart) + " " + item);
}

void HardwareButtonRows::StepPartMidiChannel(uint32_t inPart, int32_t inDelta)
{
    if (inPart != 1 && inPart != 2)
        return;
    mHost.SetPartSettingsChanged();
    const auto id = Id(SlotName(static_cast<int32_t>(inPart), "MidiChannel"));
    if (!id)
        return;
    IParamManager& params = mHost.GetParams();
    const auto& names = params.GetDescriptor(*id).GetItemList().mNames;
    // Held at 0 for an empty list, as std::clamp needs an upper bound that is not below the lower
    // one.
    const int32_t last = std::max(static_cast<int32_t>(names.size()) - 1, 0);
    const int32_t k =
        std::clamp(PartItemIndex(names.size(), params.GetParamFloatValue(*id)) + inDelta, 0, last);
    SetParam(*id, PartItemValue(names.size(), k));
    // Shows the item's name, or the bare index when the list has no names.
    if (IHardwareRowsDevice* hardware = mHost.RowsHardware())
        hardware->ShowPartChannelText(static_cast<int32_t>(inPart),
                                      k < static_cast<int32_t>(names.size())
                                          ? names[static_cast<size_t>(k)]
                                          : std::to_string(k));
}

// The device decides which of the four notes is edited, so without one there is nothing to step.
// The arithmetic is that of StepPartMidiChannel.
void HardwareButtonRows::StepPartKeyRange(int32_t inDelta)
{
    IHardwareRowsDevice* hardware = mHost.RowsHardware();
    if (hardware == nullptr)
        return;
    mHost.SetPartSettingsChanged();
    // The order is that of GetKeyRangeTarget: target 2 is the low note of part 2.
    static constexpr const char* kTargets[] = {"Slot1_LowNote", "Slot1_HighNote", "Slot2_LowNote",
                                               "Slot2_HighNote"};
    const int32_t target = hardware->GetKeyRangeTarget();
    if (target < 0 || target > 3)
        return;
    const auto id = Id(kTargets[target]);
    if (!id)
        return;
    IParamManager& params = mHost.GetParams();
    const size_t items = params.GetDescriptor(*id).GetItemList().GetItemCount();
    const int32_t last = std::max(static_cast<int32_t>(items) - 1, 0);
    const int32_t k =
        std::clamp(PartItemIndex(items, params.GetParamFloatValue(*id)) + inDelta, 0, last);
    SetParam(*id, PartItemValue(items, k));
    hardware->RedrawPartDisplay();
}

// Flips the transfer switch of a parameter for the selected parts. The switch's name is built from
// the parameter's own, so a parameter named "X" uses "SlotTransfer1_X" for part 1. The new value
// plays no role.
void HardwareButtonRows::MarkSlotTransfer(uint32_t inParamId, float /*inNewValue*/)
{
    IParamManager& params = mHost.GetParams();
    const ParameterDescriptor& descriptor = params.GetDescriptor(inParamId);
    const bool part1 = mHost.IsPartTransferSelected(1);
    const bool part2 = mHost.IsPartTransferSelected(2);
    bool changed = false;
    float state = 0.f;
    for (int32_t part = 1; part <= 2; ++part)
    {
        if (!(part == 1 ? part1 : part2))
            continue;
        const auto id = Id("SlotTransfer" + std::to_string(part) + "_" + descriptor.mName);
        // The host accepts an id once in an edit. Without this a moving control would flip the
        // switch back and forth with every change.
        if (!id || !mHost.TakeSlotTransferToggle(*id))
            continue;
        mHost.SetPartSettingsChanged();
        state = 1.f - params.GetParamFloatValue(*id);
        SetParam(*id, state);
        changed = true;
    }
    // With nothing flipped, neither the display nor the announcement speaks up.
    if (!changed)
        return;
    const std::string text = state == 1.f ? "On" : "Off";
    const std::string prefix = part1 && part2 ? "Part 1 & 2 : " : part1 ? "Part 1 " : "Part 2 ";
    if (IHardwareRowsDevice* hardware = mHost.RowsHardware())
        hardware->ShowMessage(descriptor.mDisplayName + ":\n" + prefix + text);
    mHost.Announce(descriptor.mDisplayName + prefix + text);
}

// True means that the id matched, not that anything was done. Only a learned MIDI release, a value
// below 0.5, with a device present goes on to connect.
bool HardwareButtonRows::HandleSoftConnectRow(uint32_t inParamId, const ParamValue& inValue,
                                              uint32_t inChangeSource)
{
    const auto id = Id("HardwareReceiveSoftConnect");
    if (!id || *id != inParamId)
        return false;
    IHardwareRowsDevice* hardware = mHost.RowsHardware();
    if (inChangeSource != ChangeSource::kMidiLearned || !(inValue.GetFloat() < 0.5f) ||
        hardware == nullptr)
        return true;
    // Lock state 1 is tried first: a successful lock sets mode 2 and a failed one mode 0. The
    // device is told about the soft connect in either case.
    if (mHost.GetPortLockState() == 1)
        mHost.SetControllerLockMode(mHost.LockPort() ? 2 : 0);
    hardware->OnSoftConnect();
    return true;
}
} // namespace Talvesk::WrapperLib
