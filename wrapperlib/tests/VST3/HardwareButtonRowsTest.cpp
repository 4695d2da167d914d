/*
 * Feeds parameter changes into HardwareButtonRows and compares the recorded calls and the
 * resulting parameter values with the expected ones. The first tests run the rows on RowsHost,
 * whose fake browser and device write into the same CallLog as the host itself, so one log shows
 * the whole effect of a press. A later test lets JUCE timers fire the long presses, and two more
 * drive OutputHWManager with timers fired by hand. The last tests start a real controller from a
 * description text and follow the same features through its parameters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "testsupport/MessagePump.h"
#include "testsupport/wrapper/FakeParamManager.h"
#include "wrapperlib/src/Midi/Controllers/OutputHWManager.h"
#include "wrapperlib/src/Midi/OutputMidiController.h"
#include "wrapperlib/src/VST3/StandaloneHostLink.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/tests/VST3/BaseControllerTestRig.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/ParamItemList.h"
#include "wrapperlib/src/Presets/PresetManager.h"
#include "wrapperlib/src/VST3/BaseControllerMidiButtons.h"

namespace Talvesk::WrapperLib
{
namespace hardware_rows_test
{
// Bit set in every parameter id the fakes hand out: RowsHost counts up from 0x80000001, and
// InfoTextHost uses 0x80000007 and 0x80000008.
constexpr uint32_t kInternal = 0x80000000u;

// Only the name is filled in, because the log identifies a preset by name alone. The fake browser
// returns a different name from each source ("Picked", "Selected", "Current"), so a log entry also
// tells where the rows got the preset.
JuceTalveskLib::PresetData Preset(const std::string& inName)
{
    JuceTalveskLib::PresetData preset;
    preset.mId.mName = inName;
    return preset;
}

// Every call of the rows lands in one log, in order, as "Name(args)".
class CallLog
{
public:
    void Add(const std::string& inCall) { mCalls.push_back(inCall); }
    // Compares whole entries, not prefixes: "UndoLED(1)" does not satisfy Has("Undo"). The undo
    // checks depend on that, since the LED entry appears on a press that must not undo.
    bool Has(const std::string& inCall) const
    {
        return std::find(mCalls.begin(), mCalls.end(), inCall) != mCalls.end();
    }
    // For calls that must happen exactly once, where Has would not notice a repeat.
    size_t Count(const std::string& inCall) const
    {
        return static_cast<size_t>(std::count(mCalls.begin(), mCalls.end(), inCall));
    }
    std::vector<std::string> mCalls;
};

// Browser double. Actions go into the log, while shift, the pressed flags and the announce prefix
// are only stored, so tests read those members directly. The public flags set the state that the
// rows query, such as an open popup or an active playlist.
class FakeBrowser : public IHardwareRowsBrowser
{
public:
    explicit FakeBrowser(CallLog& ioLog) : mLog(ioLog) {}
    void WaitUntilReady() override { mLog.Add("WaitUntilReady"); }
    void LoadRelative(int32_t inStep) override { mLog.Add("LoadRelative(" + std::to_string(inStep) + ")"); }
    // The fraction is not logged, so a move made of a fraction alone, {0, 0.3f}, appears as
    // "PickRelative(0)".
    std::optional<JuceTalveskLib::PresetData> PickRelative(int32_t inSteps, float) override
    {
        mLog.Add("PickRelative(" + std::to_string(inSteps) + ")");
        return Preset("Picked");
    }
    void Select(const JuceTalveskLib::PresetData& inPreset) override
    {
        mLog.Add("Select(" + inPreset.mId.mName + ")");
    }
    std::optional<JuceTalveskLib::PresetData> GetSelected() override { return Preset("Selected"); }
    void LoadSelected() override { mLog.Add("LoadSelected"); }
    // The digit is the force flag: "Next(1)" is a forced step forward, "Previous(0)" an unforced
    // step back.
    void StepPreset(bool inNext, bool inForce) override
    {
        mLog.Add(std::string(inNext ? "Next" : "Previous") + "(" + (inForce ? "1" : "0") + ")");
    }
    HardwareBrowserItem StepFilter(int32_t inSteps, float, bool inFlag) override
    {
        mLog.Add("StepFilter(" + std::to_string(inSteps) + "," + (inFlag ? "1" : "0") + ")");
        return {"Entry", "", "", 0};
    }
    // Returns a name other than StepFilter's "Entry", so "SetCurrentFilterItem(Applied)" can only
    // stem from a validation.
    HardwareBrowserItem ValidateFilter() override
    {
        mLog.Add("ValidateFilter");
        return {"Applied", "", "", 0};
    }
    void SetCurrentFilterItem(const HardwareBrowserItem& inItem) override
    {
        mLog.Add("SetCurrentFilterItem(" + inItem.mName + ")");
    }
    void ClearFilters() override { mLog.Add("ClearFilters"); }
    void GoBack() override { mLog.Add("GoBack"); }
    void EnterCategoryFiltering() override { mLog.Add("EnterCategoryFiltering"); }
    // The "Current" preset returned here is the one the active filter row is expected to pass on
    // as "OnPresetLoaded(Current)".
    std::optional<JuceTalveskLib::PresetData> LeaveFilterBrowsing() override
    {
        mLog.Add("LeaveFilterBrowsing");
        return Preset("Current");
    }
    void SelectSnapshot(int32_t inSnapshot, int32_t inMode) override
    {
        mLog.Add("SelectSnapshot(" + std::to_string(inSnapshot) + "," + std::to_string(inMode) + ")");
    }
    bool SelectMultiFilter(bool) override { return false; }
    bool IsToolbarPopupShown() override { return mPopup; }
    bool IsPlaylistActive() override { return mPlaylist; }
    bool IsFilterBrowsing() override { return mFilterBrowsing; }
    int32_t GetActiveFilterKind() override { return mFilterKind; }
    std::optional<bool> ToggleSelectedLiked() override
    {
        // The state flips before it is logged, so the entry holds the new state: the first call
        // gives "ToggleLiked(1)", the second "ToggleLiked(0)". Clearing the log does not reset it.
        mLiked = !mLiked;
        mLog.Add(std::string("ToggleLiked(") + (mLiked ? "1" : "0") + ")");
        return mLiked;
    }
    void ShowTab(int32_t inTab) override { mLog.Add("ShowTab(" + std::to_string(inTab) + ")"); }
    void SaveCurrentPreset(int32_t inMode) override
    {
        mLog.Add("SaveCurrentPreset(" + std::to_string(inMode) + ")");
    }
    bool GetShift() override { return mShift; }
    void SetShift(bool inOn) override { mShift = inOn; }
    // A flag gets an entry only once a row reports it. Tests read it with at(), which throws for a
    // missing key, so reading false proves that the row reported a release and did not merely stay
    // silent.
    void SetPressed(int32_t inFlag, bool inPressed) override { mPressed[inFlag] = inPressed; }
    std::string GetAnnouncePrefix() override { return mPrefix; }
    void SetAnnouncePrefix(const std::string& inPrefix) override { mPrefix = inPrefix; }
    void RefreshResultList() override { mLog.Add("RefreshResultList"); }
    void RefreshFilterPanel() override { mLog.Add("RefreshFilterPanel"); }
    HardwareBrowserItem GetListPosition() override { return {"Position", "", "", 0}; }
    void RefreshSelectionToCurrent() override { mLog.Add("RefreshSelectionToCurrent"); }

    // A reference to the log owned by RowsHost, which therefore has to outlive this object.
    CallLog& mLog;
    bool mPopup = false;
    bool mPlaylist = false;
    bool mFilterBrowsing = false;
    int32_t mFilterKind = 0;
    bool mLiked = false;
    bool mShift = false;
    std::map<int32_t, bool> mPressed;
    std::string mPrefix;
};

// Device double. By default it declines browse and validate events, which leaves the browsing to
// the rows, and it reports that it can show the liked state. Tests flip the public members to take
// the other branch.
class FakeDevice : public IHardwareRowsDevice
{
public:
    explicit FakeDevice(CallLog& ioLog) : mLog(ioLog) {}
    bool IsAttached() override { return true; }
    bool IsZQE3() override { return mZQE3; }
    bool BrowseEvent(int32_t inSteps, float) override
    {
        mLog.Add("BrowseEvent(" + std::to_string(inSteps) + ")");
        return mTakesEvents;
    }
    bool ValidateEvent(bool inPressed) override
    {
        mLog.Add(std::string("ValidateEvent(") + (inPressed ? "1" : "0") + ")");
        return mTakesEvents;
    }
    void RefreshDisplay() override { mLog.Add("RefreshDisplay"); }
    void OnDisplayButton(int32_t inIndex, bool inPressed) override
    {
        mLog.Add("DisplayButton(" + std::to_string(inIndex) + "," + (inPressed ? "1" : "0") + ")");
    }
    void UpdateSaveLED(bool inPressed) override { mLog.Add(std::string("SaveLED(") + (inPressed ? "1" : "0") + ")"); }
    void UpdateUndoRedoLED(bool inUndo, bool inPressed) override
    {
        mLog.Add(std::string(inUndo ? "UndoLED(" : "RedoLED(") + (inPressed ? "1" : "0") + ")");
    }
    void OnBackButton(bool inPressed) override { mLog.Add(std::string("Back(") + (inPressed ? "1" : "0") + ")"); }
    void ShowBrowserItem(const HardwareBrowserItem& inItem) override
    {
        mLog.Add("ShowBrowserItem(" + inItem.mName + ")");
    }
    void OnPresetLoaded(const JuceTalveskLib::PresetData& inPreset) override
    {
        mLog.Add("OnPresetLoaded(" + inPreset.mId.mName + ")");
    }
    void ShowPartValue(int32_t inPart, const std::string& inItem, bool inTranspose, int32_t inStep) override
    {
        mLog.Add("ShowPartValue(" + std::to_string(inPart) + "," + inItem + "," +
                 (inTranspose ? "1" : "0") + "," + std::to_string(inStep) + ")");
    }
    void ShowPartChannelText(int32_t inPart, const std::string& inText) override
    {
        mLog.Add("ShowPartChannelText(" + std::to_string(inPart) + "," + inText + ")");
    }
    void RedrawPartDisplay() override { mLog.Add("RedrawPartDisplay"); }
    void ShowMessage(const std::string& inText) override { mLog.Add("ShowMessage(" + inText + ")"); }
    void ShowTitledMessage(const std::string& inTitle, const std::string& inText) override
    {
        mLog.Add("ShowTitledMessage(" + inTitle + "," + inText + ")");
    }
    void EnterSplitPointSetting() override { mLog.Add("EnterSplitPointSetting"); }
    void LeaveSplitPointSetting() override { mLog.Add("LeaveSplitPointSetting"); }
    bool IsEditingPart() override { return mEditedPart >= 0; }
    int32_t GetEditedPart() override { return mEditedPart; }
    int32_t GetKeyRangeTarget() override { return mKeyRangeTarget; }
    // The return value matters to the rows: when it is false, they select the preset after this
    // call, as LikeBrowsedPreset checks.
    bool ShowLiked(bool inLiked, const std::string& inName) override
    {
        mLog.Add(std::string("ShowLiked(") + (inLiked ? "1" : "0") + "," + inName + ")");
        return mShowsLiked;
    }
    void OnSoftConnect() override { mLog.Add("OnSoftConnect"); }
    void ConnectSoftly() override { mLog.Add("ConnectSoftly"); }
    void FollowMapTab() override { mLog.Add("FollowMapTab"); }

    CallLog& mLog;
    bool mZQE3 = false;
    // Shared by BrowseEvent and ValidateEvent. With true, "Browse Preset" ends at the device and
    // nothing is picked from the browser.
    bool mTakesEvents = false;
    bool mShowsLiked = true;
    // Counted from zero, with a negative value for no edited part. The log counts parts from one,
    // so 1 here leads to "ShowPartValue(2,...)".
    int32_t mEditedPart = -1;
    // The key range test uses 0 for "Slot1_LowNote" and 3 for "Slot2_HighNote"; with 4 or -1 it
    // expects no change.
    int32_t mKeyRangeTarget = 0;
};

// Host double that owns everything the rows touch: the log, both fakes, a parameter store and the
// switches that tests set. Parameters are found by name through mIds. Timers never fire by
// themselves here, so a test calls the rows' long press method in their place.
class RowsHost : public IHardwareButtonsHost
{
public:
    // Creates the parameters that the rows look up by name. Some are left out, and tests rely on
    // the gaps: there is no "Slot2_Transpose", no "Slot2_MidiChannel" and no
    // "SlotTransfer2_Shape", so steps or marks aimed at them must have no effect. Adding one of
    // these names here would change those tests.
    RowsHost() : mBrowser(mLog), mDevice(mLog)
    {
        for (const char* name :
             {"Select Preset Timeout", "Browse Preset", "Validate Preset", "Browse Filter",
              "Validate Filter", "Select Multi Filter", "Select MeltrixMk2 Filter",
              "Previous Preset", "Next Preset", "HW Controller Shift", "Oct Minus", "Oct Plus",
              "TransposePlus", "TransposeMinus", "MapControllerTab", "Clear Filters",
              "Active Filter Preset", "Active Filter Category", "Browse Back",
              "HardwareSaveControl", "HardwareUndoControl", "HardwareRedoControl",
              "HardwareBackControl", "SendValuesToMIDIController", "HardwareReceiveSoftConnect",
              "Hardware MeltrixMk2 Filter Mode"})
            Add(name, 0);
        for (const char* tab : {"ControllerTabSelect1", "ControllerTabSelect2", "ControllerTabSelect3"})
            Add(tab, 0);
        for (int i = 1; i <= 8; ++i)
            Add("HardwareDisplayControl" + std::to_string(i), 0);
        // Four items, so a value of 0.6 falls on item 2, since 0.6 * 4 = 2.4.
        Add("Hardware MeltrixMk2 Filter Display", 4);
        // Item 0 is "-2" and item 3 is "+1"; the octave test expects these texts in the log.
        std::vector<std::string> octaves = {"-2", "-1", "0", "+1", "+2"};
        Add("Slot1_TransposeOctave", octaves);
        Add("Slot2_TransposeOctave", octaves);
        Add("Slot1_Transpose", 25);
        // "Omni" comes first, so the list has 17 items and the item index equals the channel
        // number.
        std::vector<std::string> channels = {"Omni"};
        for (int i = 1; i <= 16; ++i)
            channels.push_back(std::to_string(i));
        Add("Slot1_MidiChannel", channels);
        Add("Slot1_LowNote", 128);
        Add("Slot2_HighNote", 128);
        // The display name differs from the parameter name, which lets the slot transfer test
        // prove that messages use the display name.
        Add("Cutoff", 0, "Cutoff Freq");
        Add("SlotTransfer1_Cutoff", 0);
        Add("SlotTransfer2_Cutoff", 0);
        Add("Shape", 0, "Shape");
        // Three items and no counterpart for part 2, for the three-state case at the end of the
        // slot transfer test.
        Add("SlotTransfer1_Shape", 3);
    }
    // Builds generic item texts "item0", "item1" and so on for parameters where only the number of
    // items counts. Zero items gives a parameter without an item list.
    void Add(const std::string& inName, int inItems, const std::string& inDisplay = {})
    {
        std::vector<std::string> names;
        for (int i = 0; i < inItems; ++i)
            names.push_back("item" + std::to_string(i));
        Add(inName, names, inDisplay);
    }
    void Add(const std::string& inName, const std::vector<std::string>& inItems,
             const std::string& inDisplay = {})
    {
        ParameterDescriptor descriptor;
        descriptor.mName = inName;
        // An omitted display name falls back to the parameter name.
        descriptor.mDisplayName = inDisplay.empty() ? inName : inDisplay;
        descriptor.mDefaultValue = ParamValue(0.f);
        // The list is attached only when there are items, so ApplyRelativeStep treats the other
        // parameters as continuous.
        if (!inItems.empty())
            descriptor.AttachNewItemList(mItemOwner).mNames = inItems;
        // The counter never repeats, so each parameter gets an id of its own. Adding a name twice
        // would make mIds point to the newer id only.
        const uint32_t id = kInternal | mNext++;
        mParams.AddParam(id, descriptor);
        mIds[inName] = id;
    }
    // Uses at(), so a misspelt name in a test throws std::out_of_range instead of silently adding
    // an entry. FindSlot0ParamId, which the rows use, reports an unknown name as nullopt.
    uint32_t Id(const std::string& inName) const { return mIds.at(inName); }
    float Value(const std::string& inName) const { return mParams.GetParamFloatValue(Id(inName)); }
    // Writes the stored value only; no row runs. It is the counterpart of the fixture's Change,
    // which runs a row and stores nothing.
    void Set(const std::string& inName, float inValue)
    {
        mParams.SetParamValue(ChangeSource::kProgram, Id(inName), ParamValue(inValue));
    }

    IParamManager& GetParams() override { return mParams; }
    std::optional<uint32_t> FindSlot0ParamId(const std::string& inName) const override
    {
        const auto it = mIds.find(inName);
        return it == mIds.end() ? std::nullopt : std::optional<uint32_t>(it->second);
    }
    bool HasPresetManager() override { return mPresetManager; }
    IHardwareRowsBrowser& RowsBrowser() override
    {
        // The error for a missing browser is thrown on access, not returned, so it travels through
        // whichever row asked for it. MissingBrowserLeavesTheHandler and
        // LongPressErrorsStayInTheTimer check who catches it.
        if (!mHasBrowser)
            throw std::runtime_error("The preset Browser Controller hasn't been created yet");
        return mBrowser;
    }
    // A null pointer stands for having no hardware manager; the rows are expected to do nothing
    // for "Browse Preset" then.
    IHardwareRowsDevice* RowsHardware() override { return mHasDevice ? &mDevice : nullptr; }
    void RecordUsageEvent(const std::string& inEvent, const std::string& inContent) override
    {
        // The content is left out when empty, giving "Usage(Oct Minus)" as against
        // "Usage(Snapshot,2)".
        mLog.Add("Usage(" + inEvent + (inContent.empty() ? "" : "," + inContent) + ")");
    }
    void Announce(const std::string& inText) override { mLog.Add("Announce(" + inText + ")"); }
    bool CurrentControllerHasFlag(const std::string& inFlag) const override
    {
        return std::find(mFlags.begin(), mFlags.end(), inFlag) != mFlags.end();
    }
    Step DecodeEncoderStep(uint32_t, float inValue) override
    {
        // Maps a 7-bit position around the centre 64 to signed steps. Adding 0.5 before the cut to
        // an integer rounds to the nearest position, so 65/127 gives 65 even if the product falls
        // just below it. Examples: 65/127 is step 1, 64/127 is step 0, and 0.1 gives 13 - 64 =
        // -51.
        return {static_cast<int32_t>(inValue * 127.f + 0.5f) - 64, 0.f};
    }
    // Passes the value through, so the thresholds seen in the tests are those of the rows.
    float DecodeButtonValue(uint32_t, float inValue) override { return inValue; }
    // The decoder side's rule: at least one item in the step's direction.
    void ApplyRelativeStep(uint32_t inId, float inStep, float inFraction) override
    {
        // A step of 1 is 1/127, about 0.008, which is far less than one entry of a short list.
        float step = (inStep + inFraction) / 127.f;
        const size_t items = mParams.GetDescriptor(inId).GetItemList().GetItemCount();
        if (items > 0)
        {
            const float one = 1.f / static_cast<float>(items);
            // Raises the move to at least one item. With five items one is 0.2, so a step of 1
            // takes 0.5 to 0.7, while a step of -1 uses -0.2.
            step = inStep > 0.f ? std::max(step, one) : std::min(step, -one);
        }
        // The clamp keeps the ends fixed: a step of -1 at 0 stays 0, which the octave test expects
        // to be shown and announced all the same.
        mParams.SetParamValue(ChangeSource::kProgram, inId,
                              ParamValue(std::clamp(mParams.GetParamFloatValue(inId) + step, 0.f, 1.f)));
    }
    // Logs the requested milliseconds and marks the timer as running. StopTimer changes only the
    // mark, so tests check a stop through mTimers, not through the log.
    void StartTimer(int32_t inId, int32_t inMs) override
    {
        mTimers[inId] = true;
        mLog.Add("StartTimer(" + std::to_string(inId) + "," + std::to_string(inMs) + ")");
    }
    void StopTimer(int32_t inId) override { mTimers[inId] = false; }
    // Part 1 reads mPart1, and any other number reads mPart2.
    bool IsPartTransferSelected(int32_t inPart) override { return inPart == 1 ? mPart1 : mPart2; }
    void SetPartSettingsChanged() override { mPartSettingsChanged = true; }
    // Returns true only for the first request per id. The list is never emptied, so within one
    // test a parameter counts as a single edit, however often it moves.
    bool TakeSlotTransferToggle(uint32_t inId) override
    {
        if (std::find(mToggled.begin(), mToggled.end(), inId) != mToggled.end())
            return false;
        mToggled.push_back(inId);
        return true;
    }
    int32_t GetMappingTab() override { return mTab; }
    // Logs the move but leaves mTab alone, so GetMappingTab keeps its value until a test changes
    // it.
    void MoveMappingTab(int32_t inFrom, int32_t inTo) override
    {
        mLog.Add("MoveMappingTab(" + std::to_string(inFrom) + "," + std::to_string(inTo) + ")");
    }
    PresetShape GetPresetShape() override { return mShape; }
    bool CanSaveNow() override { return mCanSave; }
    void Undo() override { mLog.Add("Undo"); }
    void Redo() override { mLog.Add("Redo"); }
    void SendAllValuesToController() override { mLog.Add("SendAllValues"); }
    int32_t GetPortLockState() override { return mLockState; }
    bool LockPort() override { return mLockSucceeds; }
    void SetControllerLockMode(int32_t inMode) override
    {
        mLog.Add("SetControllerLockMode(" + std::to_string(inMode) + ")");
    }

    // A shape that the map tab row accepts as a full multi. MapTabPresses shows that the second
    // field matters: 1 is accepted there as well, while 7 is not.
    void FullMulti()
    {
        mShape = {true, 60, true, true};
    }

    // Declared before the browser and the device because they hold references to it: members are
    // destroyed in reverse order, so the log goes last.
    CallLog mLog;
    FakeBrowser mBrowser;
    FakeDevice mDevice;
    ::Talvesk::Test::FakeParamManager mParams;
    InstrumentParamDesc mItemOwner;
    std::map<std::string, uint32_t> mIds;
    uint32_t mNext = 1;
    bool mPresetManager = true;
    bool mHasBrowser = true;
    bool mHasDevice = true;
    std::vector<std::string> mFlags;
    std::map<int32_t, bool> mTimers;
    bool mPart1 = false;
    bool mPart2 = false;
    bool mPartSettingsChanged = false;
    std::vector<uint32_t> mToggled;
    int32_t mTab = 0;
    PresetShape mShape;
    bool mCanSave = true;
    int32_t mLockState = 0;
    // placeholder
    bool mLockSucceeds = true;
};

// Fixture with a fresh host and fresh rows for each test. mRows keeps state between presses, such
// as a finished long press, so steps within a test build on one another.
class HardwareButtonRowsTest : public ::testing::Test
{
protected:
    // Hands the change straight to the rows without storing it. A test that needs the parameter to
    // hold the value as well calls mHost.Set first. The default source is one that every row here
    // accepts.
    ReactionRowOutcome Change(const std::string& inName, float inValue,
                              uint32_t inSource = ChangeSource::kMidiLearned)
    {
        return mRows.HandleRow(mHost.Id(inName), ParamValue(inValue), inSource);
    }

    // Has to come before mRows, which is built from it and uses it until destroyed.
    RowsHost mHost;
    HardwareButtonRows mRows{mHost};
};

// A refused change still counts as handled: the outcome is kReturn in every case of the table, and
// only the logged call is missing. kNotMatched is kept for parameters that are no button row, such
// as "Cutoff". The table also shows that the rows do not share one gate, since host automation
// passes "Browse Back" but not "Clear Filters".
TEST_F(HardwareButtonRowsTest, GatesByChangeSource)
{
    struct Case
    {
        const char* mName;
        uint32_t mSource;
        bool mPopup;
        // Compared as a whole log entry, so it must include the arguments.
        const char* mExpected; // a call that runs when the gate lets the change through
        bool mRuns;
    };
    const Case cases[] = {
        {"Browse Back", ChangeSource::kHostAutomation, false, "GoBack", true},
        {"Browse Back", ChangeSource::kMidiLearned, false, "GoBack", true},
        {"Browse Back", ChangeSource::kMappingManager, false, "GoBack", true},
        {"Browse Back", ChangeSource::kProgram, false, "GoBack", false},
        {"Browse Back", ChangeSource::kEngine, false, "GoBack", false},
        {"Browse Back", ChangeSource::kMidiLearned, true, "GoBack", false},
        {"Clear Filters", ChangeSource::kMidiLearned, false, "ClearFilters", true},
        {"Clear Filters", ChangeSource::kHostAutomation, false, "ClearFilters", false},
        {"Oct Minus", ChangeSource::kEngine, false, "Usage(Oct Minus)", false},
        // Ungated: the LED follows whatever the source.
        {"HardwareUndoControl", ChangeSource::kProgram, true, "UndoLED(1)", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.mName) + " source " + std::to_string(c.mSource));
        // Without this, a "GoBack" from an earlier case would satisfy or spoil a later one.
        mHost.mLog.mCalls.clear();
        mHost.mBrowser.mPopup = c.mPopup;
        EXPECT_EQ(Change(c.mName, 1.f, c.mSource), ReactionRowOutcome::kReturn);
        EXPECT_EQ(mHost.mLog.Has(c.mExpected), c.mRuns);
    }
    EXPECT_EQ(Change("Cutoff", 1.f), ReactionRowOutcome::kNotMatched);
}

// No part is selected for transfer and no part is being edited, so the press has nothing to shift.
// Comparing the entire log proves that nothing else was shown or announced.
TEST_F(HardwareButtonRowsTest, OctaveWithoutTargetRecordsOnly)
{
    Change("Oct Minus", 1.f);
    EXPECT_EQ(mHost.mLog.mCalls, std::vector<std::string>{"Usage(Oct Minus)"});
}

// Only the direction counts, not the distance: 66/127 lies two positions above the centre and
// still loads one preset, and 0.1 lies far below it and loads one back. Both the centre 64/127 and
// the value 0 load nothing.
TEST_F(HardwareButtonRowsTest, SelectPresetTimeoutSteps)
{
    struct Case
    {
        float mValue;
        const char* mLoad; // nullptr: nothing loads
    };
    const Case cases[] = {{0.f, nullptr},
                          {64.f / 127.f, nullptr},
                          {66.f / 127.f, "LoadRelative(1)"},
                          {65.f / 127.f, "LoadRelative(1)"},
                          {0.1f, "LoadRelative(-1)"},
                          {63.f / 127.f, "LoadRelative(-1)"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mValue);
        mHost.mLog.mCalls.clear();
        // Stores the value first, so that finding 64/127 afterwards proves the row wrote the
        // centre back. The reset matters because the next turn is again measured from the centre.
        mHost.Set("Select Preset Timeout", c.mValue);
        Change("Select Preset Timeout", c.mValue);
        // rfind with position 0 can match only at the start, which makes this a prefix test for
        // any step count.
        const bool loaded = std::any_of(mHost.mLog.mCalls.begin(), mHost.mLog.mCalls.end(),
                                        [](const std::string& s) { return s.rfind("LoadRelative", 0) == 0; });
        EXPECT_EQ(loaded, c.mLoad != nullptr);
        if (c.mLoad != nullptr)
        {
            EXPECT_TRUE(mHost.mLog.Has(c.mLoad));
            EXPECT_FLOAT_EQ(mHost.Value("Select Preset Timeout"), 64.f / 127.f);
        }
    }
}

// Position 4 does nothing and position 3 selects a snapshot. The refused position is sent first,
// so the missing "LeaveFilterBrowsing" is checked before the accepted one can log it.
TEST_F(HardwareButtonRowsTest, SnapshotPositionsAreOdd)
{
    mHost.Set("Hardware MeltrixMk2 Filter Display", 0.6f); // item 2 of 4
    Change("Select MeltrixMk2 Filter", 4.f / 128.f, ChangeSource::kHostAutomation);
    EXPECT_FALSE(mHost.mLog.Has("LeaveFilterBrowsing"));
    Change("Select MeltrixMk2 Filter", 3.f / 128.f, ChangeSource::kHostAutomation);
    EXPECT_TRUE(mHost.mLog.Has("Usage(Snapshot,2)"));
    EXPECT_TRUE(mHost.mLog.Has("SelectSnapshot(2,2)"));
    // The mode parameter starts at 0, so reading 1 here comes from the accepted selection.
    EXPECT_FLOAT_EQ(mHost.Value("Hardware MeltrixMk2 Filter Mode"), 1.f);
}

TEST_F(HardwareButtonRowsTest, PreviousAndNextPresets)
{
    // A release only clears the pressed flag; the step and the usage record belong to the press.
    Change("Next Preset", 0.f);
    EXPECT_FALSE(mHost.mBrowser.mPressed.at(IHardwareRowsBrowser::kNextPressed));
    EXPECT_FALSE(mHost.mLog.Has("Usage(Next)"));

    Change("Next Preset", 1.f);
    EXPECT_TRUE(mHost.mBrowser.mPressed.at(IHardwareRowsBrowser::kNextPressed));
    EXPECT_TRUE(mHost.mLog.Has("Next(1)"));
    // "Position" is the name GetListPosition returns, so the display shows the place in the list
    // after the step.
    EXPECT_TRUE(mHost.mLog.Has("ShowBrowserItem(Position)"));

    // A controller that selects the filtering mode: shift resets the button, presets step only
    // outside filter browsing.
    mHost.mFlags = {"can_select_filtering_mode"};
    mHost.mBrowser.mShift = true;
    // HandleRow does not store its value, so the parameter is raised here to make the reset to 0
    // visible.
    mHost.Set("Previous Preset", 1.f);
    Change("Previous Preset", 1.f);
    EXPECT_FLOAT_EQ(mHost.Value("Previous Preset"), 0.f);
    // On such a controller the step is unforced, unlike the "Next(1)" above. Filter browsing is
    // off in this test, so the step is allowed.
    EXPECT_TRUE(mHost.mLog.Has("Previous(0)"));
}

// The refreshes are checked after the release, once shift is off again.
TEST_F(HardwareButtonRowsTest, ShiftReleaseRefreshes)
{
    Change("HW Controller Shift", 1.f);
    EXPECT_TRUE(mHost.mBrowser.mShift);
    Change("HW Controller Shift", 0.f);
    EXPECT_FALSE(mHost.mBrowser.mShift);
    EXPECT_TRUE(mHost.mLog.Has("RefreshFilterPanel"));
    EXPECT_TRUE(mHost.mLog.Has("RefreshDisplay"));
}

TEST_F(HardwareButtonRowsTest, TabButtonsAnnounceAndFlag)
{
    // The third button stands for part 2 in the announcement, while its pressed flag sits at
    // offset 2 from kTabPressed0.
    Change("ControllerTabSelect3", 1.f);
    EXPECT_TRUE(mHost.mLog.Has("Announce(Select Part 2)"));
    EXPECT_TRUE(mHost.mLog.Has("Usage(Pressed,Part 2)"));
    EXPECT_TRUE(mHost.mBrowser.mPressed.at(IHardwareRowsBrowser::kTabPressed0 + 2));
    Change("ControllerTabSelect3", 0.f);
    EXPECT_FALSE(mHost.mBrowser.mPressed.at(IHardwareRowsBrowser::kTabPressed0 + 2));
}

TEST_F(HardwareButtonRowsTest, DisplayButtonsSaveUndoRedoBack)
{
    // Half is not yet a press: 0.6 counts as pressed and 0.5 as released. The index passed to the
    // device counts from zero, so button 5 arrives as 4.
    Change("HardwareDisplayControl5", 0.6f);
    Change("HardwareDisplayControl5", 0.5f);
    EXPECT_TRUE(mHost.mLog.Has("DisplayButton(4,1)"));
    EXPECT_TRUE(mHost.mLog.Has("DisplayButton(4,0)"));

    // When saving is not possible, a press keeps the LED dark, hence "SaveLED(0)" for a value of
    // 1.
    mHost.mCanSave = false;
    Change("HardwareSaveControl", 1.f);
    EXPECT_TRUE(mHost.mLog.Has("SaveLED(0)"));
    EXPECT_FALSE(mHost.mLog.Has("SaveCurrentPreset(0)"));
    mHost.mCanSave = true;
    // A change from the program must not save. The same press from the hardware follows, to show
    // that the source alone makes the difference.
    Change("HardwareSaveControl", 1.f, ChangeSource::kProgram);
    EXPECT_FALSE(mHost.mLog.Has("SaveCurrentPreset(0)"));
    Change("HardwareSaveControl", 1.f);
    EXPECT_TRUE(mHost.mLog.Has("SaveCurrentPreset(0)"));

    // Undo and redo act on release only.
    Change("HardwareUndoControl", 1.f);
    // The log already contains "UndoLED(1)" at this point; only the exact match keeps it from
    // counting as an undo.
    EXPECT_FALSE(mHost.mLog.Has("Undo"));
    Change("HardwareUndoControl", 0.f);
    EXPECT_EQ(mHost.mLog.Count("Undo"), 1u);
    // The LED follows the change although its source may not trigger the redo itself.
    Change("HardwareRedoControl", 0.f, ChangeSource::kProgram);
    EXPECT_FALSE(mHost.mLog.Has("Redo"));
    EXPECT_TRUE(mHost.mLog.Has("RedoLED(0)"));

    Change("HardwareBackControl", 1.f);
    EXPECT_TRUE(mHost.mLog.Has("Back(1)"));
}

TEST_F(HardwareButtonRowsTest, ActiveFilterRows)
{
    Change("Active Filter Preset", 1.f);
    EXPECT_TRUE(mRows.IsActiveFilterPresetDown());
    EXPECT_TRUE(mHost.mLog.Has("OnPresetLoaded(Current)"));

    // The earlier "OnPresetLoaded(Current)" has to go, as the next check is that it does not
    // appear again while a playlist is active.
    mHost.mLog.mCalls.clear();
    mHost.mBrowser.mPlaylist = true;
    Change("Active Filter Preset", 1.f);
    EXPECT_FALSE(mHost.mLog.Has("OnPresetLoaded(Current)"));

    // Starts from a value other than 0, so that the final check proves the row reset it.
    mHost.Set("Hardware MeltrixMk2 Filter Display", 0.7f);
    Change("Active Filter Category", 1.f);
    EXPECT_TRUE(mHost.mLog.Has("EnterCategoryFiltering"));
    EXPECT_FLOAT_EQ(mHost.Value("Hardware MeltrixMk2 Filter Display"), 0.f);
}

// Two ways to reach the rows differ on errors: HandleRow lets the exception out, while
// HandleRowGuarded swallows it and reports the change as handled.
TEST_F(HardwareButtonRowsTest, MissingBrowserLeavesTheHandler)
{
    mHost.mHasBrowser = false;
    EXPECT_THROW(Change("Browse Back", 1.f), std::runtime_error);
    EXPECT_THROW(Change("Clear Filters", 1.f), std::runtime_error);
    // What the controller calls keeps the error from the parameter's notifier.
    EXPECT_EQ(mRows.HandleRowGuarded(mHost.Id("Clear Filters"), ParamValue(1.f),
                                     ChangeSource::kMidiLearned),
              ReactionRowOutcome::kReturn);
    // Without a preset manager the browse operations do nothing at all.
    mHost.mPresetManager = false;
    // The browser is still missing here, so staying quiet shows that the preset manager is checked
    // before the browser is asked for.
    EXPECT_NO_THROW(mRows.BrowsePresets({1, 0.f}));
    EXPECT_NO_THROW(mRows.ValidatePreset(false));
}

// The device gets the first say, and only a declined event is turned into a pick from the browser.
TEST_F(HardwareButtonRowsTest, BrowsePresetGoesToTheHardwareFirst)
{
    mHost.mDevice.mTakesEvents = true;
    Change("Browse Preset", 65.f / 127.f);
    EXPECT_TRUE(mHost.mLog.Has("BrowseEvent(1)"));
    EXPECT_FALSE(mHost.mLog.Has("PickRelative(1)"));

    mHost.mDevice.mTakesEvents = false;
    Change("Browse Preset", 65.f / 127.f);
    EXPECT_TRUE(mHost.mLog.Has("PickRelative(1)"));

    // No movement, or no hardware manager: nothing.
    mHost.mLog.mCalls.clear();
    // Position 64 decodes to no movement, so the row must not even offer an event to the device.
    Change("Browse Preset", 64.f / 127.f);
    // With the device gone, a real movement is dropped too; there is no fallback to the browser
    // for this row.
    mHost.mHasDevice = false;
    Change("Browse Preset", 65.f / 127.f);
    EXPECT_TRUE(mHost.mLog.mCalls.empty());
}

TEST_F(HardwareButtonRowsTest, BrowsePresetsAnnouncesThePrefixOnce)
{
    // A fraction alone still moves.
    mRows.BrowsePresets({0, 0.3f});
    EXPECT_TRUE(mHost.mLog.Has("Usage(Browse Preset)"));
    EXPECT_TRUE(mHost.mLog.Has("PickRelative(0)"));
    EXPECT_TRUE(mHost.mLog.Has("Announce(Browsing presets, Picked)"));
    // The prefix belongs to the first announcement only, so the second names the preset alone. The
    // count below proves that the longer text was not repeated.
    mRows.BrowsePresets({1, 0.f});
    EXPECT_TRUE(mHost.mLog.Has("Announce(Picked)"));
    EXPECT_EQ(mHost.mLog.Count("Announce(Browsing presets, Picked)"), 1u);

    mHost.mLog.mCalls.clear();
    // Neither steps nor a fraction is no movement, so no usage is recorded.
    mRows.BrowsePresets({0, 0.f});
    EXPECT_FALSE(mHost.mLog.Has("Usage(Browse Preset)"));
}

// Timers here are the host's: a start is logged, and the test fires them when it decides a
// second has gone by.
TEST_F(HardwareButtonRowsTest, ValidateShortAndLongPress)
{
    // A press alone only starts timer 1 with 1000 ms. Whether it becomes a load or a like is
    // decided by what comes first, the release or the timer.
    Change("Validate Preset", 1.f);
    EXPECT_TRUE(mHost.mLog.Has("StartTimer(1,1000)"));
    Change("Validate Preset", 0.f);
    EXPECT_FALSE(mHost.mTimers[1]);
    EXPECT_TRUE(mHost.mLog.Has("LoadSelected"));
    EXPECT_TRUE(mHost.mLog.Has("Announce(Load Selected)"));

    mHost.mLog.mCalls.clear();
    Change("Validate Preset", 1.f);
    // Stands in for the timer firing. The method stops the timer itself, which the next line
    // checks, so holding the button longer cannot toggle the like back.
    mRows.OnValidateLongPress();
    EXPECT_FALSE(mHost.mTimers[1]);
    EXPECT_TRUE(mHost.mLog.Has("ToggleLiked(1)"));
    EXPECT_TRUE(mHost.mLog.Has("ShowLiked(1,Selected)"));
    EXPECT_TRUE(mRows.IsValidateLongPressDone());
    // The release after a long press only clears the mark; loading here would replace the sound
    // when the player merely liked a preset.
    Change("Validate Preset", 0.f);
    EXPECT_FALSE(mHost.mLog.Has("LoadSelected"));
    EXPECT_FALSE(mRows.IsValidateLongPressDone());

    // The next short press loads again.
    Change("Validate Preset", 1.f);
    Change("Validate Preset", 0.f);
    EXPECT_TRUE(mHost.mLog.Has("LoadSelected"));
}

TEST_F(HardwareButtonRowsTest, LongPressLikeWithoutAnimationSelects)
{
    // With this flag the device is not asked to show the like, and the rows select the preset
    // instead.
    mHost.mFlags = {"dont_display_like_animation"};
    mRows.ValidatePreset(true);
    mRows.OnValidateLongPress();
    EXPECT_FALSE(mHost.mLog.Has("ShowLiked(1,Selected)"));
    EXPECT_TRUE(mHost.mLog.Has("Select(Selected)"));

    // Filter browsing outside the liked column: no like.
    mHost.mLog.mCalls.clear();
    // The fake's like state is already on, so an unwanted toggle would be logged as
    // "ToggleLiked(0)", which is the entry looked for below.
    mHost.mBrowser.mFilterBrowsing = true;
    mHost.mBrowser.mFilterKind = 2;
    mRows.OnValidateLongPress();
    EXPECT_FALSE(mHost.mLog.Has("ToggleLiked(0)"));
}

// In a filter column that gives no like, the long press must not leave its mark behind: the
// release still validates the filter, and a later short press on a preset still loads.
TEST_F(HardwareButtonRowsTest, FilterLongPressDoesNotSwallowTheNextLoad)
{
    mHost.mBrowser.mFilterBrowsing = true;
    mHost.mBrowser.mFilterKind = 5;
    Change("Validate Filter", 1.f);
    mRows.OnValidateLongPress();
    Change("Validate Filter", 0.f);
    EXPECT_TRUE(mHost.mLog.Has("ValidateFilter"));
    EXPECT_TRUE(mHost.mLog.Has("SetCurrentFilterItem(Applied)"));
    EXPECT_TRUE(mHost.mLog.Has("ShowBrowserItem(Applied)"));
    mRows.ValidatePreset(true);
    mRows.ValidatePreset(false);
    EXPECT_TRUE(mHost.mLog.Has("LoadSelected"));
}

TEST_F(HardwareButtonRowsTest, LongPressErrorsStayInTheTimer)
{
    mRows.ValidatePreset(true);
    // Removes the browser between press and timer, so the error arises inside the long press
    // method.
    mHost.mHasBrowser = false;
    EXPECT_NO_THROW(mRows.OnValidateLongPress());
    EXPECT_FALSE(mHost.mTimers[1]);
    // A failed like does not count as a finished long press, so the following release is not held
    // back by it.
    EXPECT_FALSE(mRows.IsValidateLongPressDone());
}

// What a short press does depends on the device and the preset: a full multi moves on to the next
// tab, while other presets get a hint on one kind of device and a mapping tab move on the other.
TEST_F(HardwareButtonRowsTest, MapTabPresses)
{
    struct Case
    {
        bool mZQE3;
        IHardwareButtonsHost::PresetShape mShape;
        const char* mShortPress;
    };
    const Case cases[] = {
        {true, {false, 0, true, false}, "ShowTitledMessage(Single part,Long press to edit)"},
        {true, {false, 0, false, false}, "ShowTitledMessage(No Part,Long press to edit)"},
        {false, {false, 0, true, false}, "MoveMappingTab(0,1)"},
        // A multi of another instrument code is no full multi.
        {true, {true, 7, true, true}, "ShowTitledMessage(Single part,Long press to edit)"},
        {true, {true, 1, true, true}, "ShowTab(1)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mShortPress);
        mHost.mLog.mCalls.clear();
        mHost.mDevice.mZQE3 = c.mZQE3;
        mHost.mShape = c.mShape;
        Change("MapControllerTab", 1.f);
        // Timer 3 belongs to the map tab, as timer 1 belongs to validating; the press starts it
        // and the release stops it.
        EXPECT_TRUE(mHost.mTimers[3]);
        Change("MapControllerTab", 0.f);
        EXPECT_FALSE(mHost.mTimers[3]);
        EXPECT_TRUE(mHost.mLog.Has(c.mShortPress));
    }
    // Full multi: the tab's parameter follows, next / 3.
    EXPECT_FLOAT_EQ(mHost.Value("MapControllerTab"), 1.f / 3.f);
}

// Unlike validating, the map tab's timer keeps running after the long press, so its method must
// tolerate being called again. The finished mark makes every repeat a no-op until the release
// clears it.
TEST_F(HardwareButtonRowsTest, MapTabLongPressEntersSplitPointOnce)
{
    mHost.mDevice.mZQE3 = true;
    mHost.FullMulti();
    Change("MapControllerTab", 1.f);
    mRows.OnMapTabLongPress();
    mRows.OnMapTabLongPress();
    EXPECT_EQ(mHost.mLog.Count("EnterSplitPointSetting"), 1u);
    Change("MapControllerTab", 0.f);
    EXPECT_TRUE(mHost.mLog.Has("LeaveSplitPointSetting"));
    EXPECT_FALSE(mRows.IsMapTabLongPressDone());
    EXPECT_FALSE(mHost.mTimers[3]);

    // Another controller cycles the tab on the long press; the release does nothing more.
    mHost.mLog.mCalls.clear();
    mHost.mDevice.mZQE3 = false;
    // From tab 2 the cycle wraps round to tab 0. The count after the release would be 2 if the
    // release also acted as a short press.
    mHost.mTab = 2;
    Change("MapControllerTab", 1.f);
    mRows.OnMapTabLongPress();
    EXPECT_TRUE(mHost.mLog.Has("ShowTab(0)"));
    Change("MapControllerTab", 0.f);
    EXPECT_EQ(mHost.mLog.Count("ShowTab(0)"), 1u);
}

TEST_F(HardwareButtonRowsTest, OctaveTargetsSelectedOrEditedParts)
{
    // Already at the lowest of the five items, "-2", so the step down meets the end of the range.
    mHost.Set("Slot1_TransposeOctave", 0.f);
    mHost.mPart1 = true;
    Change("Oct Minus", 1.f);
    // At the lowest item the value stays and is still shown and announced.
    EXPECT_FLOAT_EQ(mHost.Value("Slot1_TransposeOctave"), 0.f);
    EXPECT_TRUE(mHost.mLog.Has("ShowPartValue(1,-2,0,-1)"));
    EXPECT_TRUE(mHost.mLog.Has("Announce(Octave Part 1 -2)"));
    EXPECT_TRUE(mHost.mPartSettingsChanged);

    // With no part selected for transfer, the part being edited becomes the target.
    mHost.mPart1 = false;
    mHost.mDevice.mEditedPart = 1;
    mHost.Set("Slot2_TransposeOctave", 0.5f);
    Change("Oct Plus", 1.f);
    // One item is a fifth of the range: 0.5 + 0.2 = 0.7, which is item 3, the text "+1".
    EXPECT_EQ(PartItemIndex(5, mHost.Value("Slot2_TransposeOctave")), 3);
    EXPECT_TRUE(mHost.mLog.Has("ShowPartValue(2,+1,0,1)"));

    // The part without a transpose parameter shows nothing.
    mHost.mLog.mCalls.clear();
    // The target is still part 2, which has no transpose parameter. The usage entry is written
    // before that is found out, so it is all that remains.
    Change("TransposePlus", 1.f);
    EXPECT_EQ(mHost.mLog.mCalls, std::vector<std::string>{"Usage(Transpose Plus)"});
}

TEST_F(HardwareButtonRowsTest, PartMidiChannelAndKeyRange)
{
    // Starts at the last of 17 items. Adding 3 stays at channel 16, and subtracting 20 from there
    // stops at "Omni" instead of wrapping round.
    mHost.Set("Slot1_MidiChannel", PartItemValue(17, 16));
    mRows.StepPartMidiChannel(1, 3);
    EXPECT_FLOAT_EQ(mHost.Value("Slot1_MidiChannel"), 1.f);
    EXPECT_TRUE(mHost.mLog.Has("ShowPartChannelText(1,16)"));
    mRows.StepPartMidiChannel(1, -20);
    EXPECT_TRUE(mHost.mLog.Has("ShowPartChannelText(1,Omni)"));

    mHost.mLog.mCalls.clear();
    mHost.mPartSettingsChanged = false;
    // There is no part 3, so nothing may be shown for it.
    mRows.StepPartMidiChannel(3, 1);
    // Part 2 has no channel parameter: the flag is set and nothing else happens.
    mRows.StepPartMidiChannel(2, 1);
    EXPECT_TRUE(mHost.mLog.mCalls.empty());

    struct Case
    {
        int32_t mTarget;
        const char* mParam;
        float mBefore;
        int32_t mDelta;
        int32_t mItem; // -1: nothing changes
    };
    // From top to bottom: a plain step from 60 to 62, a step held at the lowest note 0, one held
    // at the highest note 127, and two targets outside the four notes, which must leave the value
    // and the display alone.
    const Case cases[] = {{0, "Slot1_LowNote", PartItemValue(128, 60), 2, 62},
                          {0, "Slot1_LowNote", 0.f, -1, 0},
                          {3, "Slot2_HighNote", 1.f, 1, 127},
                          {4, "Slot1_LowNote", PartItemValue(128, 60), 1, -1},
                          {-1, "Slot1_LowNote", PartItemValue(128, 60), 1, -1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mTarget);
        mHost.mLog.mCalls.clear();
        mHost.mDevice.mKeyRangeTarget = c.mTarget;
        mHost.Set(c.mParam, c.mBefore);
        mRows.StepPartKeyRange(c.mDelta);
        if (c.mItem < 0)
        {
            // Compares with the starting value, as these targets must not write to the parameter
            // at all.
            EXPECT_FLOAT_EQ(mHost.Value(c.mParam), c.mBefore);
            EXPECT_FALSE(mHost.mLog.Has("RedrawPartDisplay"));
            continue;
        }
        EXPECT_EQ(PartItemIndex(128, mHost.Value(c.mParam)), c.mItem);
        EXPECT_TRUE(mHost.mLog.Has("RedrawPartDisplay"));
    }
}

// Moving a parameter while parts are selected marks it for transfer on each of them.
// TakeSlotTransferToggle lets only the first change through, otherwise every further movement of
// the same knob would flip the mark back.
TEST_F(HardwareButtonRowsTest, SlotTransferTogglesOncePerEdit)
{
    mHost.mPart1 = true;
    mHost.mPart2 = true;
    mRows.MarkSlotTransfer(mHost.Id("Cutoff"), 0.3f);
    EXPECT_FLOAT_EQ(mHost.Value("SlotTransfer1_Cutoff"), 1.f);
    EXPECT_FLOAT_EQ(mHost.Value("SlotTransfer2_Cutoff"), 1.f);
    // Both parts are reported in one message. The display gets a line break after the name, and
    // the announcement gets the same words without it.
    EXPECT_TRUE(mHost.mLog.Has("ShowMessage(Cutoff Freq:\nPart 1 & 2 : On)"));
    EXPECT_TRUE(mHost.mLog.Has("Announce(Cutoff FreqPart 1 & 2 : On)"));
    mHost.mLog.mCalls.clear();
    mRows.MarkSlotTransfer(mHost.Id("Cutoff"), 0.4f);
    EXPECT_TRUE(mHost.mLog.mCalls.empty());
    EXPECT_FLOAT_EQ(mHost.Value("SlotTransfer1_Cutoff"), 1.f);

    // A three-state mark at 0.5 afterwards reads "Off"; part 2 has no mark for it.
    mHost.mPart2 = false;
    // A different parameter id, so its first change passes TakeSlotTransferToggle even though
    // "Cutoff" has used up its own.
    mHost.Set("SlotTransfer1_Shape", 0.5f);
    mRows.MarkSlotTransfer(mHost.Id("Shape"), 1.f);
    EXPECT_TRUE(mHost.mLog.Has("ShowMessage(Shape:\nPart 1 Off)"));
}

// The return value says whether the parameter belongs to this row, not whether something was done:
// the press returns true and leaves the work to the release.
TEST_F(HardwareButtonRowsTest, SoftConnectRelocksOnRelease)
{
    const uint32_t id = mHost.Id("HardwareReceiveSoftConnect");
    EXPECT_TRUE(mRows.HandleSoftConnectRow(id, ParamValue(1.f), ChangeSource::kMidiLearned));
    EXPECT_FALSE(mHost.mLog.Has("OnSoftConnect"));
    // Lock state 1 makes the release try to lock the port again. The lock is set to fail, so the
    // lock mode falls back to 0, and the soft connection is still reported.
    mHost.mLockState = 1;
    mHost.mLockSucceeds = false;
    EXPECT_TRUE(mRows.HandleSoftConnectRow(id, ParamValue(0.f), ChangeSource::kMidiLearned));
    EXPECT_TRUE(mHost.mLog.Has("SetControllerLockMode(0)"));
    EXPECT_TRUE(mHost.mLog.Has("OnSoftConnect"));
    mHost.mLog.mCalls.clear();
    // The lock would still fail here, so the missing "SetControllerLockMode(0)" shows that state 2
    // leads to no new lock attempt.
    mHost.mLockState = 2;
    mRows.HandleSoftConnectRow(id, ParamValue(0.f), ChangeSource::kMidiLearned);
    EXPECT_EQ(mHost.mLog.mCalls, std::vector<std::string>{"OnSoftConnect"});
    EXPECT_FALSE(mRows.HandleSoftConnectRow(mHost.Id("Cutoff"), ParamValue(0.f),
                                            ChangeSource::kMidiLearned));
}

// Called directly, without a button. The device shows the like, and only if it cannot does the
// browser select the preset.
TEST_F(HardwareButtonRowsTest, LikeBrowsedPreset)
{
    mRows.LikeBrowsedPreset();
    EXPECT_TRUE(mHost.mLog.Has("ShowLiked(1,Selected)"));
    EXPECT_FALSE(mHost.mLog.Has("Select(Selected)"));
    mHost.mDevice.mShowsLiked = false;
    mRows.LikeBrowsedPreset();
    // The second call flips the fake's state back, hence the 0.
    EXPECT_TRUE(mHost.mLog.Has("ShowLiked(0,Selected)"));
    EXPECT_TRUE(mHost.mLog.Has("Select(Selected)"));
    mHost.mPresetManager = false;
    // Unlike BrowsePresets and ValidatePreset, which do nothing without a preset manager, this
    // call reports the lack as an error.
    EXPECT_THROW(mRows.LikeBrowsedPreset(), std::runtime_error);
}
// The long presses on the message loop's own timers, with time scaled down a hundredfold: a
// 1000 ms press fires after 10 ms of the loop.
class LoopRowsHost : public RowsHost, private juce::MultiTimer
{
public:
    LoopRowsHost() { juce::MessageManager::getInstance(); }
    // Stops both timers while mFires and mRows still exist, so no callback can reach a
    // half-destroyed host.
    ~LoopRowsHost() override
    {
        stopTimer(HardwareButtonRows::kTimerValidateLongPress);
        stopTimer(HardwareButtonRows::kTimerMapTabLongPress);
    }
    void StartTimer(int32_t inId, int32_t inMs) override
    {
        // The base class still records the unscaled time, so the log reads the same as with the
        // plain host.
        RowsHost::StartTimer(inId, inMs);
        // 1000 / 100 gives 10 ms. The lower bound of 1 keeps a request under 100 ms from becoming
        // an interval of 0.
        startTimer(inId, std::max(1, inMs / 100));
    }
    void StopTimer(int32_t inId) override
    {
        RowsHost::StopTimer(inId);
        stopTimer(inId);
    }
    // Set by the test after construction, because the rows need the host first. It must be set
    // before a timer can fire, as the callback does not check it.
    HardwareButtonRows* mRows = nullptr;
    std::map<int32_t, int> mFires;

private:
    // Counts before forwarding, so mFires also includes firings that the rows ignore. A JUCE timer
    // repeats until stopped, which makes a count of 1 proof that the long press method stopped it.
    void timerCallback(int inId) override
    {
        ++mFires[inId];
        if (inId == HardwareButtonRows::kTimerValidateLongPress)
            mRows->OnValidateLongPress();
        else if (inId == HardwareButtonRows::kTimerMapTabLongPress)
            mRows->OnMapTabLongPress();
    }
};

TEST(HardwareButtonRowsLoopTest, LongPressesFireOnTheMessageLoop)
{
    // The toolkit for this case only: its timer thread is stopped and the message manager
    // deleted before the process ends, not left running into the static destructors.
    const juce::ScopedJuceInitialiser_GUI toolkit;
    LoopRowsHost host;
    HardwareButtonRows rows(host);
    // Closes the circle between the two objects: the rows use the host, and its timer callback
    // calls the rows.
    host.mRows = &rows;
    const auto change = [&](const char* inName, float inValue)
    { rows.HandleRow(host.Id(inName), ParamValue(inValue), ChangeSource::kMidiLearned); };

    // A short press: released before the timer fires, it loads and nothing fires later.
    change("Validate Preset", 1.f);
    change("Validate Preset", 0.f);
    ::Talvesk::Test::PumpMessages(40);
    // The loop ran after the release, so a timer left running would have been counted here.
    EXPECT_EQ(host.mFires[1], 0);
    EXPECT_TRUE(host.mLog.Has("LoadSelected"));

    // Held: the like fires once, the timer stops, the release loads nothing.
    host.mLog.mCalls.clear();
    change("Validate Preset", 1.f);
    ASSERT_TRUE(::Talvesk::Test::PumpUntil([&] { return rows.IsValidateLongPressDone(); }));
    ::Talvesk::Test::PumpMessages(40);
    EXPECT_EQ(host.mFires[1], 1);
    EXPECT_EQ(host.mLog.Count("ToggleLiked(1)"), 1u);
    change("Validate Preset", 0.f);
    EXPECT_FALSE(host.mLog.Has("LoadSelected"));

    // The map tab's timer runs until the release; the split point setting starts once.
    host.mDevice.mZQE3 = true;
    host.FullMulti();
    change("MapControllerTab", 1.f);
    // Waits for three firings so that the single split point entry below is tested against real
    // repeats.
    ASSERT_TRUE(::Talvesk::Test::PumpUntil([&] { return host.mFires[3] >= 3; }));
    EXPECT_EQ(host.mLog.Count("EnterSplitPointSetting"), 1u);
    change("MapControllerTab", 0.f);
    // Read after the release, then compared after more of the loop has run; an equal count proves
    // that the release stopped the timer.
    const int fired = host.mFires[3];
    ::Talvesk::Test::PumpMessages(40);
    EXPECT_EQ(host.mFires[3], fired);
    EXPECT_TRUE(host.mLog.Has("LeaveSplitPointSetting"));
}
// The manager tells the editor what it shows of a parameter moved from hardware, and clears
// it when the display ends.
class InfoTextHost : public IHardwareHost
{
public:
    InfoTextHost()
    {
        ParameterDescriptor descriptor;
        descriptor.mName = "Cutoff";
        descriptor.mDisplayName = "Cutoff";
        descriptor.mDefaultValue = ParamValue(0.f);
        // Two items, so the value 1 reads "High" and the default 0 reads "Low".
        descriptor.AttachNewItemList(mItemOwner).mNames = {"Low", "High"};
        mParams.AddParam(kCutoff, descriptor);
    }
    IParamManager& GetParamManager() override { return mParams; }
    std::optional<uint32_t> FindParamId(const std::string&) const override { return std::nullopt; }
    // The display parameter exists for the manager only after AddDisplay, so the text test runs
    // without a hardware display.
    std::optional<uint32_t> GetDisplayParamId() const override
    {
        return mDisplay ? std::optional<uint32_t>(kDisplay) : std::nullopt;
    }
    const OutputMidiController* GetCurrentController() const override
    {
        // An empty name stands for no controller chosen.
        return mController.mName.empty() ? nullptr : &mController;
    }
    IMidiOutputPort* GetOutputPort() override { return nullptr; }
    IUndoSystem* GetUndoSystem() override { return nullptr; }
    bool IsStandaloneHost() const override { return false; }
    const JuceTalveskLib::PresetData* GetCurrentPreset() const override { return mCurrent; }
    bool IsPresetModified() const override { return false; }
    bool CanSaveCurrentPreset() const override { return false; }
    bool HasPendingSaveChanges() const override { return false; }
    int32_t GetControlledPart() const override { return 0; }
    std::optional<MappedControl> GetMappedControl(uint32_t) const override { return std::nullopt; }
    const JuceTalveskLib::PresetData* mCurrent = nullptr;
    // Keeps every text in order, including the empty one that clears the display.
    void SetHardwareInfoText(const std::string& inText) override { mTexts.push_back(inText); }

    void AddDisplay()
    {
        ParameterDescriptor descriptor;
        descriptor.mName = "Hardware Display";
        // The default is a data block of 256 bytes, because screens are sent through this
        // parameter as raw bytes rather than as a number.
        descriptor.mDefaultValue = ParamValue::FromData(std::string(256, '\0').data(), 256);
        mParams.AddParam(kDisplay, descriptor);
        mDisplay = true;
    }
    // The payloads written into "Hardware Display", in order.
    std::vector<std::string> Payloads() const
    {
        // Built with an explicit size, since the messages contain zero bytes that would otherwise
        // cut the string short. Writes to other parameters are skipped.
        std::vector<std::string> payloads;
        for (const auto& call : mParams.GetCalls("SetParamValue"))
            if (call.mParamId == kDisplay && call.mValue.IsData())
                payloads.emplace_back(reinterpret_cast<const char*>(call.mValue.GetBytes()),
                                      call.mValue.GetSize());
        return payloads;
    }

    static constexpr uint32_t kCutoff = kInternal | 7;
    static constexpr uint32_t kDisplay = kInternal | 8;
    bool mDisplay = false;
    OutputMidiController mController;
    ::Talvesk::Test::FakeParamManager mParams;
    InstrumentParamDesc mItemOwner;
    std::vector<std::string> mTexts;
};

// Timers that only remember whether they run. A test fires one by calling the manager's
// timerCallback with its id, which keeps these tests free of waiting.
class ManualTimers : public IHardwareTimers
{
public:
    void Start(int32_t inId, int32_t) override { mRunning[inId] = true; }
    void Stop(int32_t inId) override { mRunning[inId] = false; }
    bool IsRunning(int32_t inId) const override
    {
        const auto it = mRunning.find(inId);
        // An id that was never started counts as not running.
        return it != mRunning.end() && it->second;
    }
    std::map<int32_t, bool> mRunning;
};

TEST(HardwareButtonRowsInfoTest, ParameterDisplayReachesTheEditorText)
{
    auto host = std::make_unique<InfoTextHost>();
    // Taken before the host is moved into the manager. Moving the unique_ptr leaves the object
    // where it is, so the reference stays usable while the manager holds it.
    InfoTextHost& seen = *host;
    OutputHWManager manager(std::move(host), std::make_unique<ManualTimers>());
    // The parameter itself still holds 0, so the "High" below comes from the value passed here.
    manager.ShowParamChange(InfoTextHost::kCutoff, 1.f, 20, false, true);
    // Fires the refresh by hand, since ManualTimers never does.
    manager.timerCallback(OutputHWManager::kTimerParamRefresh);
    ASSERT_FALSE(seen.mTexts.empty());
    EXPECT_EQ(seen.mTexts.back(), "Cutoff High");
    manager.timerCallback(OutputHWManager::kTimerParamDisplayEnd);
    EXPECT_EQ(seen.mTexts.back(), "");
}

TEST(HardwareButtonRowsInfoTest, ZQE3PresetScreenAndLEDThrottle)
{
    auto host = std::make_unique<InfoTextHost>();
    InfoTextHost& seen = *host;
    seen.mController.mName = "Meltrix Essential mk3";
    seen.AddDisplay();
    auto timers = std::make_unique<ManualTimers>();
    ManualTimers& running = *timers;
    OutputHWManager manager(std::move(host), std::move(timers));

    // A loaded preset: the LEDs refresh and their timer runs; the screen goes out at once.
    JuceTalveskLib::PresetData nameless;
    nameless.mId.mType = "Keys";
    manager.ShowPreset(nameless, false, true);
    EXPECT_TRUE(running.IsRunning(OutputHWManager::kTimerLEDs));
    const std::vector<std::string> sent = seen.Payloads();
    ASSERT_FALSE(sent.empty());
    // Screen message first: type 31 (not the manager's current preset), field 1 the name shown.
    const std::string& screen = sent.front();
    ASSERT_GE(screen.size(), 2u);
    EXPECT_EQ(static_cast<uint8_t>(screen[0]), 31);
    EXPECT_EQ(static_cast<uint8_t>(screen[1]), 1);
    // The text starts after the two leading bytes and ends at the next zero byte. For these 14
    // characters that zero is at position 16, and 16 - 2 is the length to cut out.
    EXPECT_EQ(screen.substr(2, screen.find('\0', 2) - 2), "Browse to load");

    // A browsed preset other than the loaded one leaves the LED timer alone.
    JuceTalveskLib::PresetData loaded;
    loaded.mId.mName = "Loaded";
    seen.mCurrent = &loaded;
    // The timer is still marked as running from the first preset, so it is stopped by hand to make
    // a new start visible.
    running.Stop(OutputHWManager::kTimerLEDs);
    JuceTalveskLib::PresetData browsed;
    browsed.mId.mName = "Other";
    manager.ShowPreset(browsed, false, false);
    EXPECT_FALSE(running.IsRunning(OutputHWManager::kTimerLEDs));
}
} // namespace hardware_rows_test
} // namespace Talvesk::WrapperLib

// The rows inside a real controller core: the reactions reach them, the hardware manager's
// part edits come back to them, and their changes land in the parameters.
namespace Talvesk::WrapperLib::Test
{
namespace hardware_rows_test
{
// Extends the rig's description with an octave list of 5 items and a channel list of 17 for part
// 1. The text goes in front of the closing internal tag; if that marker were not found, insert
// would throw std::out_of_range. Both parameters start at 0, their first item.
std::string HardwareRowsDescription()
{
    std::string text = BaseControllerTestRig::kDescription;
    std::string octaves;
    for (const char* item : {"-2", "-1", "0", "+1", "+2"})
        octaves += std::string("<item text=\"") + item + "\"/>";
    std::string channels = "<item text=\"Omni\"/>";
    for (int i = 1; i <= 16; ++i)
        channels += "<item text=\"" + std::to_string(i) + "\"/>";
    const std::string plain = "transmittedtoprocessor=\"false\" savedinstate=\"false\" "
                              "savedinpreset=\"false\" defaultvalnorm=\"0\"";
    text.insert(text.find("\t</internal>"),
                "\t\t<param name=\"Slot1_TransposeOctave\" " + plain + ">" + octaves +
                    "</param>\n"
                    "\t\t<param name=\"Slot1_MidiChannel\" " + plain + ">" + channels +
                    "</param>\n");
    return text;
}

} // namespace hardware_rows_test

using hardware_rows_test::HardwareRowsDescription;

TEST(BaseControllerHardwareRowsTest, ManagerPartEditsStepTheParameters)
{
    // Kept in a variable declared before the rig, so the pointer passed on the next line stays
    // valid for the rig's whole life.
    const std::string description = HardwareRowsDescription();
    BaseControllerTestRig rig(true, description.c_str());
    BaseController& controller = rig.Initialize();
    OutputHWManager* hardware = controller.GetHardwareManager();
    ASSERT_NE(hardware, nullptr);

    // Two channel items up from "Omni", then past the last item.
    hardware->GetHost().ChangePartMidiChannel(1, 2);
    // Channels are spread over the 16 gaps between 17 items, so item 2 is 2/16 = 0.125. The next
    // edit overshoots and must stop at 1.
    EXPECT_FLOAT_EQ(controller.GetParamFloatValue(rig.Id("Slot1_MidiChannel")), 2.f / 16.f);
    hardware->GetHost().ChangePartMidiChannel(1, 40);
    EXPECT_FLOAT_EQ(controller.GetParamFloatValue(rig.Id("Slot1_MidiChannel")), 1.f);
    // A part the instrument does not have is left alone.
    hardware->GetHost().ChangePartMidiChannel(3, 1);

    // One octave item up from the lowest, through the decoder side's relative step.
    hardware->GetHost().ChangePartOctave(1, 1);
    // Five items of width 0.2 each: any value from 0.2 up to just below 0.4 gives 1 here.
    EXPECT_EQ(static_cast<int>(5.f * controller.GetParamFloatValue(rig.Id("Slot1_TransposeOctave"))),
              1);
}

// The part the keyboard controls is read from the part selection in thirds: none, part 1,
// part 2, the last third ending at 1.
TEST(BaseControllerHardwareRowsTest, ControlledPartIsTheThirdOfThePartSelection)
{
    std::string description = HardwareRowsDescription();
    description.insert(description.find("\t</internal>"),
                       "\t\t<param name=\"MapControllerTab\" transmittedtoprocessor=\"false\" "
                       "savedinstate=\"false\" savedinpreset=\"false\" defaultvalnorm=\"0\"/>\n");
    BaseControllerTestRig rig(true, description.c_str());
    BaseController& controller = rig.Initialize();
    OutputHWManager* hardware = controller.GetHardwareManager();
    ASSERT_NE(hardware, nullptr);
    ASSERT_NE(controller.GetPresetManagerObject(), nullptr);
    // Values on either side of the borders at 1/3 and 2/3. The value 1 needs care, since 3 * 1
    // would give 3, yet it still belongs to part 2.
    const std::pair<float, int32_t> cases[] = {
        {0.f, 0}, {0.3f, 0}, {0.4f, 1}, {0.6f, 1}, {0.7f, 2}, {1.f, 2},
    };
    for (const auto& [selection, part] : cases)
    {
        controller.GetPresetManagerObject()->SetMapControllerTab(selection);
        // Makes sure the selection was really stored, so a wrong part below cannot be blamed on
        // the setter.
        ASSERT_FLOAT_EQ(controller.GetPresetManagerObject()->GetMapControllerTab(), selection);
        EXPECT_EQ(hardware->GetHost().GetControlledPart(), part) << selection;
    }
}

TEST(BaseControllerHardwareRowsTest, ButtonRowsRunFromTheReactions)
{
    const std::string description = HardwareRowsDescription();
    BaseControllerTestRig rig(true, description.c_str());
    BaseController& controller = rig.Initialize();

    // An undoable edit, then the undo button: pressed does nothing, the release undoes.
    controller.SetParamValue(ChangeSource::kHostAutomation, rig.Id("Cutoff"), ParamValue(0.25f));
    controller.BeginEdit(ChangeSource::kUndoable, rig.Id("Cutoff"));
    controller.SetParamValue(ChangeSource::kUndoable, rig.Id("Cutoff"), ParamValue(0.75f));
    controller.EndEdit(ChangeSource::kUndoable, rig.Id("Cutoff"));
    // Read back as the reference for the checks below, which only ask whether the value is still
    // the edited one.
    const float edited = controller.GetParamFloatValue(rig.Id("Cutoff"));

    controller.SetParamValue(ChangeSource::kMidiLearned, rig.Id("HardwareUndoControl"),
                             ParamValue(1.f));
    EXPECT_FLOAT_EQ(controller.GetParamFloatValue(rig.Id("Cutoff")), edited);
    // Not from the hardware: the LED follows, nothing is undone.
    controller.SetParamValue(ChangeSource::kProgram, rig.Id("HardwareUndoControl"),
                             ParamValue(0.f));
    EXPECT_FLOAT_EQ(controller.GetParamFloatValue(rig.Id("Cutoff")), edited);
    controller.SetParamValue(ChangeSource::kMidiLearned, rig.Id("HardwareUndoControl"),
                             ParamValue(1.f));
    // The same release as the one from the program above, now from the hardware, and this time it
    // undoes the edit.
    controller.SetParamValue(ChangeSource::kMidiLearned, rig.Id("HardwareUndoControl"),
                             ParamValue(0.f));
    ASSERT_GT(controller.GetUndo().GetHistorySize(), 0);
    EXPECT_NE(controller.GetParamFloatValue(rig.Id("Cutoff")), edited);

    // "Oct Minus" with no part targeted changes no octave.
    controller.SetParamValue(ChangeSource::kMidiLearned, rig.Id("Oct Minus"), ParamValue(1.f));
    EXPECT_FLOAT_EQ(controller.GetParamFloatValue(rig.Id("Slot1_TransposeOctave")), 0.f);
}

// The hardware manager follows the editing history from its creation on: the undo LED lights
// with an undoable edit and goes out when it is undone, the redo LED the other way round; a
// manager made again takes the first one's place as the history's listener.
TEST(BaseControllerHardwareRowsTest, UndoAndRedoLEDsFollowTheHistory)
{
    std::string description = HardwareRowsDescription();
    const std::string plain = "transmittedtoprocessor=\"false\" savedinstate=\"false\" "
                              "savedinpreset=\"false\" defaultvalnorm=\"0\"";
    // Three states sit at 0, 0.5 and 1, so the 0.5 expected below means "On".
    const std::string states = "<item text=\"Off\"/><item text=\"On\"/><item text=\"Pressed\"/>";
    description.insert(description.find("\t</internal>"),
                       "\t\t<param name=\"HardwareUndoLEDControl\" " + plain + ">" + states +
                           "</param>\n\t\t<param name=\"HardwareRedoLEDControl\" " + plain +
                           ">" + states + "</param>\n");
    BaseControllerTestRig rig(true, description.c_str());
    BaseController& controller = rig.Initialize();
    const uint32_t undo = rig.Id("HardwareUndoLEDControl");
    const uint32_t redo = rig.Id("HardwareRedoLEDControl");
    ASSERT_FALSE(controller.GetUndo().CanUndo());
    EXPECT_FLOAT_EQ(controller.GetParamFloatValue(undo), 0.f);

    controller.BeginEdit(ChangeSource::kUndoable, rig.Id("Cutoff"));
    controller.SetParamValue(ChangeSource::kUndoable, rig.Id("Cutoff"), ParamValue(0.75f));
    controller.EndEdit(ChangeSource::kUndoable, rig.Id("Cutoff"));
    ASSERT_TRUE(controller.GetUndo().CanUndo());
    EXPECT_FLOAT_EQ(controller.GetParamFloatValue(undo), 0.5f);
    EXPECT_FLOAT_EQ(controller.GetParamFloatValue(redo), 0.f);

    controller.GetUndo().Undo();
    EXPECT_FLOAT_EQ(controller.GetParamFloatValue(undo), 0.f);
    EXPECT_FLOAT_EQ(controller.GetParamFloatValue(redo), 0.5f);

    // The replaced manager no longer listens, and the new one stops when it goes.
    std::unique_ptr<OutputHWManager> replacement = controller.CreateOutputHWManager();
    ASSERT_NE(replacement, nullptr);
    // The new manager had become the listener and is destroyed at once, so nobody follows the
    // history any more.
    replacement.reset();
    controller.GetUndo().Redo();
    ASSERT_TRUE(controller.GetUndo().CanUndo());
    // The redo makes an undo possible again, which would light the LED if a manager were still
    // listening. It stays at 0, which shows that the first manager was detached and the second one
    // left cleanly.
    EXPECT_FLOAT_EQ(controller.GetParamFloatValue(undo), 0.f);
}
} // namespace Talvesk::WrapperLib::Test

namespace Talvesk::WrapperLib::Test
{
TEST(BaseControllerHardwareRowsTest, ChoosingAMidiControllerSwitchesEverySide)
{
    std::string description = BaseControllerTestRig::kDescription;
    description.insert(description.find("\t</internal>"),
                       "\t\t<param name=\"MIDI Controller Lock\" transmittedtoprocessor=\"false\" "
                       "savedinstate=\"false\" savedinpreset=\"false\" defaultvalnorm=\"0\"/>\n");
    BaseControllerTestRig rig(true, description.c_str());
    // Written before Initialize, so the controller finds these two entries when it starts; the
    // current name is checked right after.
    rig.WriteResource(
        "controllers/controllers.prefmidi.xml",
        R"(<rootnode><defaultcontroller name="Meltrix"/><controller name="Meltrix" midiname="M"/><controller name="Wistral" midiname="W"><flags can_select_filtering_mode="true"/></controller></rootnode>)");
    BaseController& controller = rig.Initialize();
    OutputMidiManager* output = controller.GetOutputMidiManager();
    ASSERT_NE(output, nullptr);
    ASSERT_EQ(output->GetCurrentControllerName(), "Meltrix");

    // Items: the default controller, then every controller; the last is "Wistral".
    const uint32_t choice = rig.Id("MIDI Controller");
    const size_t items = controller.GetDescriptor(choice).GetItemList().GetItemCount();
    ASSERT_GE(items, 2u);
    // The value 1 picks the last item, whatever the length of the list.
    controller.SetParamValue(ChangeSource::kMidiLearned, choice, ParamValue(1.f));
    EXPECT_EQ(output->GetCurrentControllerName(), "Wistral");

    const ParamValue stored = controller.GetInternalParamData(rig.Id("MidiControllerName"));
    ASSERT_TRUE(stored.IsData());
    const std::string name(reinterpret_cast<const char*>(stored.GetBytes()), stored.GetSize());
    // The stored data may be longer than the name, so it is cut at the first zero byte. Without
    // one, substr would simply take everything.
    EXPECT_EQ(name.substr(0, name.find('\0')), "Wistral");

    // Back to the first item.
    controller.SetParamValue(ChangeSource::kMidiLearned, choice, ParamValue(0.f));
    EXPECT_EQ(output->GetCurrentControllerName(), "Meltrix");

    // The standalone application is asked to open the chosen controller's port (key 1); a host
    // automating the choice opens nothing.
    struct PortHost : IStandaloneHost
    {
        // Collects only code 1 and ignores other notifications. A null payload is recorded as an
        // empty name.
        void Notify(int32_t inCode, const void* inPayload) override
        {
            if (inCode == 1)
                mPorts.emplace_back(inPayload ? static_cast<const char*>(inPayload) : "");
        }
        std::vector<std::string> mPorts;
    } standalone;
    ASSERT_NE(controller.GetStandaloneLink(), nullptr);
    controller.GetStandaloneLink()->SetHost(&standalone);
    // Drops whatever was sent on attaching, so only the choices made below are compared.
    standalone.mPorts.clear();
    controller.SetParamValue(ChangeSource::kMidiLearned, choice, ParamValue(1.f));
    EXPECT_EQ(standalone.mPorts, std::vector<std::string>{"W"});
    controller.SetParamValue(ChangeSource::kHostAutomation, choice, ParamValue(0.f));
    // The list still holds the single "W" from the choice before, so the automated change asked
    // for no port.
    EXPECT_EQ(standalone.mPorts, std::vector<std::string>{"W"});
    // The host object is a local declared after the rig and is destroyed first, so the link must
    // let go of it before the test ends.
    controller.GetStandaloneLink()->ClearHost();

    // The lock takes the output manager's controller as the choice; without a port to lock the
    // lock mode is 0 and the lock parameter drops back.
    controller.SetParamValue(ChangeSource::kMidiLearned, choice, ParamValue(1.f));
    ASSERT_EQ(output->GetCurrentControllerName(), "Wistral");
    const uint32_t lock = rig.Id("MIDI Controller Lock");
    controller.SetParamValue(ChangeSource::kMidiLearned, lock, ParamValue(1.f));
    EXPECT_EQ(output->GetCurrentControllerName(), "Wistral");
    // The failed lock must not disturb the choice; only the lock parameter itself returns to 0.
    EXPECT_FLOAT_EQ(controller.GetParamFloatValue(choice), 1.f);
    EXPECT_FLOAT_EQ(controller.GetParamFloatValue(lock), 0.f);
}
} // namespace Talvesk::WrapperLib::Test
