/*
 * Keeps a controller's screen and LEDs in step with presets, browsing, parts and parameter
 * changes. Output takes one of three routes: events and signals to a SysEx browser if one is
 * registered, message blocks composed from the ZQE3 states, or plain text lines for other
 * controllers. Screen text ends in SetHardwareDisplay and LED states in WriteLED, both of which
 * write parameters. Input goes the other way, through DispatchToBrowser or the current ZQE3 state.
 * One-shot timers, run by timerCallback, limit how often the screen and LEDs are written and bring
 * back the normal screen after a passing message.
 */
#include "wrapperlib/src/Midi/Controllers/OutputHWManager.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <set>

#include <juce_events/juce_events.h>

#include "basictools/log/CLog.h"
#include "constants/MidiNoteNames.h"
#include "basictools/catalogue/InstrumentCatalogue.h"
#include "basictools/resources/Resources.h"
#include "jucetalvesklib/src/Utils/Accessibility.h"
#include "wrapperlib/src/Midi/Controllers/MidiControllerBrowser.h"
#include "wrapperlib/src/Midi/Controllers/SysexGuard.h"
#include "wrapperlib/src/Midi/Controllers/SysexShared.h"
#include "wrapperlib/src/Midi/Controllers/SysexUIBuilder.h"
#include "wrapperlib/src/Midi/IMidiOutputPort.h"
#include "wrapperlib/src/Midi/OutputMidiController.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"
#include "wrapperlib/src/actions/ActionReading.h"

namespace Talvesk::WrapperLib
{
namespace
{
// The message loop's one-shot timers.
class LoopTimers final : public IHardwareTimers, private juce::MultiTimer
{
public:
    explicit LoopTimers(OutputHWManager& inOwner) : mOwner(inOwner) {}
    ~LoopTimers() override
    {
        // Stops ids 0 to 9, since a tick would call into the owner. A timer added with an id of 10
        // or more needs this bound raised.
        for (int32_t id = 0; id < 10; ++id)
            stopTimer(id);
    }
    void Start(int32_t inId, int32_t inPeriodMs) override { startTimer(inId, inPeriodMs); }
    void Stop(int32_t inId) override { stopTimer(inId); }
    bool IsRunning(int32_t inId) const override { return isTimerRunning(inId); }

private:
    // JUCE timers repeat until they are stopped; they become one-shot because the owner's
    // timerCallback stops the id before it does anything else.
    void timerCallback(int inId) override { mOwner.timerCallback(inId); }

    OutputHWManager& mOwner;
};

// Mapping chains longer than this are refused like cycles.
constexpr size_t kMaxMappingHops = 64;

// 0..127 of a normalised value; a value outside 0..1 (or not a number) is held to the range.
uint8_t MidiValue(float inValue)
{
    // Written as a negation so that NaN, which fails every comparison, also gives 0 and never
    // reaches the cast.
    if (!(inValue > 0.f))
        return 0;
    // The cast cuts the fraction: 0.5 gives 63.5 and so 63, while 1.0 and 1.5 both give 127.
    return static_cast<uint8_t>(std::min(inValue, 1.f) * 127.f);
}

// int(v * 128) held to 0..127.
uint8_t NoteOf(float inValue)
{
    if (!(inValue > 0.f))
        return 0;
    // The factor is 128 here, so 0.5 is note 64, unlike the 63 of MidiValue. The cap is needed at
    // the top, where 1.0 would give 128.
    return static_cast<uint8_t>(std::min(inValue * 128.f, 127.f));
}

std::string NoteName(int32_t inNote)
{
    return std::string(MidiNoteNames::GetMidiNoteName(inNote));
}

std::string UnitText(const std::string& inUnit)
{
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // "s-ms" becomes "s", "ms-s" becomes "ms" and a unit such as "Hz" passes unchanged.
    if (inUnit.rfind("s-ms", 0) == 0)
        return "s";
    if (inUnit.rfind("ms-s", 0) == 0)
        return "ms";
    return inUnit;
}

size_t ItemCount(const ParameterDescriptor& inDescriptor)
{
    // Zero for a parameter without an item list. The LED writers use the count to check or scale
    // the value they send.
    return inDescriptor.GetItemList().mNames.size();
}
} // namespace

// The ZQE3 states' calls, answered by the manager and its host.
class OutputHWManager::ZQE3Owner final : public IZQE3Owner
{
public:
    // Holds a plain reference to the manager, whose destructor removes the ZQE3 browser first and
    // this owner after it.
    explicit ZQE3Owner(OutputHWManager& inManager) : mManager(inManager) {}

    void SetHardwareScreenButtonLEDState(int32_t inIndex, int32_t inState) override
    {
        mManager.SetHardwareScreenButtonLEDState(inIndex, inState);
    }
    void ShowBrowserCurrentPreset() override { mManager.ShowBrowserCurrentPreset(); }
    void BrowsePresetRelative(int32_t inSteps, bool inLoad) override
    {
        mManager.BrowsePresetRelative(inSteps, inLoad);
    }
    void SetBrowsing(bool inBrowsing) override { mManager.SetBrowsing(inBrowsing); }
    void OnValidateFilterButton(bool inPressed) override
    {
        mManager.mHost->OnValidateFilterButton(inPressed);
    }
    void OnBrowseFilter(int32_t inSteps, float inAmount, int32_t inMode) override
    {
        mManager.mHost->OnBrowseFilter(inSteps, inAmount, inMode);
    }
    bool ResetFilterNavigation() override { return mManager.mHost->ResetFilterNavigation(); }
    void BrowseFilterEntry(int32_t inSteps) override { mManager.mHost->BrowseFilterEntry(inSteps); }
    void SelectMappingSlot(int32_t inSlot) override { mManager.mHost->SelectMappingSlot(inSlot); }
    void OnMappingSlotSelected() override
    {
        // The states' version selects slot 0, where the manager's own OnMappingSlotSelected resets
        // the slot selection; both then refresh the part LED.
        mManager.mHost->SelectMappingSlot(0);
        mManager.UpdatePartLEDState();
    }
    void ShowShownPresetAgain() override
    {
        mManager.mPresetModifiedCopy = mManager.mHost->IsPresetModified();
        // ShowPreset assigns its argument to mShownPreset, so a copy keeps source and target
        // apart. Passing false for the loaded flag makes it compare the preset with the loaded one
        // again.
        mManager.ShowPreset(JuceTalveskLib::PresetData(mManager.mShownPreset), false, false);
    }
    void UpdatePartDisplay() override { mManager.UpdatePartDisplay(); }
    void ShowPartOctave(int32_t inPart) override { mManager.ShowPartOctave(inPart); }
    void ShowPartMidiChannel(int32_t inPart) override { mManager.ShowPartMidiChannel(inPart); }
    void ShowRemovePart2Confirmation() override { mManager.ShowRemovePart2Confirmation(); }
    void RemoveSlotOnCurrentPreset(int32_t inSlot) override
    {
        mManager.mHost->RemoveSlotOnCurrentPreset(inSlot);
    }
    bool IsPartRangeEditing() const override { return mManager.mPartRangeEditing; }
    void SetPartRangeEditing(bool inEditing) override { mManager.mPartRangeEditing = inEditing; }
    int32_t GetPartRangeSelection() const override { return mManager.mPartRangeSelection; }
    void SetPartRangeSelection(int32_t inSelection) override
    {
        mManager.mPartRangeSelection = inSelection;
    }
    void LikeBrowsedPreset() override { mManager.mHost->LikeBrowsedPreset(); }
    void ChangePartNote(int32_t inItem, int32_t inSteps) override
    {
        mManager.mHost->ChangePartNote(inItem, inSteps);
    }
    void ChangePartOctave(int32_t inPart, int32_t inSteps) override
    {
        mManager.mHost->ChangePartOctave(inPart, inSteps);
    }
    void ChangePartMidiChannel(int32_t inPart, int32_t inSteps) override
    {
        mManager.mHost->ChangePartMidiChannel(inPart, inSteps);
    }
    int32_t QueryTargetPart() override { return mManager.mHost->QueryTargetPart(); }
    bool IsPlaylistActive() override { return mManager.mHost->IsPlaylistActive(); }
    bool IsBrowsedPresetLiked() override { return mManager.mHost->IsBrowsedPresetLiked(); }
    bool LoadedPresetHasBothParts() const override
    {
        const JuceTalveskLib::PresetData* current = mManager.mHost->GetCurrentPreset();
        // Judged by the two part instruments in the preset's id, and false when no preset is
        // loaded.
        return current != nullptr && current->mId.mInstrumentPart1 != 0 &&
               current->mId.mInstrumentPart2 != 0;
    }
    bool IsLoadedPresetTwoPartMulti() const override
    {
        const JuceTalveskLib::PresetData* current = mManager.mHost->GetCurrentPreset();
        return current != nullptr && current->mId.IsFullMulti();
    }
    int32_t GetControlledPart() const override
    {
        // Held to 0..2, so the states can rely on that range whatever the host reports.
        return std::clamp(mManager.mHost->GetControlledPart(), 0, 2);
    }

private:
    OutputHWManager& mManager;
};

OutputHWManager::OutputHWManager(std::unique_ptr<IHardwareHost> inHost,
                                 std::unique_ptr<IHardwareTimers> inTimers)
    : mHost(std::move(inHost)), mTimers(std::move(inTimers))
{
    // A caller may hand in its own timers; a null pointer selects the ones driven by the message
    // loop.
    if (!mTimers)
        mTimers = std::make_unique<LoopTimers>(*this);
    // The owner has to exist before the browser that is built with a reference to it.
    mZQE3Owner = std::make_unique<ZQE3Owner>(*this);
    mZQE3 = std::make_unique<ZQE3Browser>(*mZQE3Owner);
    // Starts with the loaded preset as the shown one. With none loaded, mShownPreset stays as
    // constructed until ShowPreset is called.
    if (const JuceTalveskLib::PresetData* current = mHost->GetCurrentPreset())
        mShownPreset = *current;
}

OutputHWManager::~OutputHWManager()
{
    // Whoever registered the manager with the undo system, it is not told after it went.
    try
    {
        if (IUndoSystem* undo = mHost->GetUndoSystem())
            undo->RemoveListener(this);
    }
    catch (const std::exception& inError)
    {
        TLOG("controllers", eLogError, "Hardware manager left the undo system: " << inError.what());
    }
    // The states call their owner until they go.
    mZQE3.reset();
    mZQE3Owner.reset();
    // Runs while the host and the other members still exist, because a MidiControllerBrowser calls
    // back into the manager from its destructor.
    DiscardSysexBrowser();
}

void IHardwareHost::Announce(const std::string& inText)
{
    JuceTalveskLib::PostAccessibilityAnnouncement(inText);
}

int64_t IHardwareHost::NowNanoseconds() const
{
    // The steady clock never runs backwards, so the difference of two readings cannot be negative.
    // A single reading says nothing about the time of day.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::optional<std::string> IHardwareHost::FindResourceFile(const std::string& inRelativePath)
{
    std::string folder;
    if (!Resources::GetInstance()->FindFile(inRelativePath, folder, false))
        return std::nullopt;
    // FindFile fills in the folder, and the two strings are joined as they are, with no separator
    // added.
    return folder + inRelativePath;
}

void OutputHWManager::DiscardSysexBrowser()
{
    // The pointer is cleared first, so nothing is dispatched to a browser that is being destroyed.
    // The component tree goes before the shared data it was built with.
    mControllerBrowser = nullptr;
    mBrowserHolder.reset();
    mSysexShared.reset();
}

bool OutputHWManager::BuildSysexBrowser(const std::string& inControllerName, bool inRebuild)
{
    try
    {
        // A rebuild takes the name from the present tree. It is a copy because DiscardSysexBrowser
        // destroys that tree before the name is used again.
        const std::string name =
            inRebuild && mBrowserHolder ? mBrowserHolder->GetName() : inControllerName;
        // Asking again for the browser that is already built costs nothing and keeps its state and
        // history.
        if (mBrowserHolder && mBrowserHolder->GetName() == name && !inRebuild)
            return true;
        mControllerBrowser = nullptr;
        const std::optional<std::string> path =
            mHost->FindResourceFile("controllers/browser/" + name + "-generated.xml");
        // A controller without a generated file is no error: the old tree goes, true is returned
        // and the manager uses its own text screens.
        if (!path)
        {
            DiscardSysexBrowser();
            return true;
        }
        DiscardSysexBrowser();
        mBrowserHolder = std::make_unique<SysexComponent>(name);
        mSysexShared = std::make_unique<SysexShared>(this, mBrowserHolder.get());
        const bool built = SysexUIBuilder::BuildSysexBrowserFromFile(*mSysexShared, *path);
        // The build sets mControllerBrowser indirectly, since the constructor of
        // MidiControllerBrowser registers itself with the manager. A file that builds without
        // creating such a browser is therefore logged and dropped.
        if (built && mControllerBrowser != nullptr)
        {
            mBrowserHolder->OnChildrenBuilt();
            return true;
        }
        if (built)
            TLOG("controllers", eLogError, ": Midi Controller Browser not created");
    }
    catch (const std::exception& inError)
    {
        TLOG("controllers", eLogError, "SysEx browser of " << inControllerName << ": "
                                                           << inError.what());
    }
    // Reached after a failed build or an exception, so a half-built tree never stays in use.
    DiscardSysexBrowser();
    return false;
}

void OutputHWManager::RebuildSysexBrowserForEditor()
{
    // The name can be empty because a rebuild reads it from the existing tree. The new tree starts
    // blank, so it is then treated like a fresh connection, which refreshes the hardware and shows
    // the loaded preset.
    if (BuildSysexBrowser({}, true))
        OnConnectionChanged(true);
}

bool OutputHWManager::DispatchToBrowser(const HardwareEvent& inEvent)
{
    if (mControllerBrowser == nullptr || !mBrowserHolder)
        return false;
    // Stays false if a handler throws, so the caller sees the event as not handled.
    bool handled = false;
    // An event is an entry point: what its handlers throw ends here, logged once.
    GuardedCall(mBrowserHolder->GetName(), "hardware event",
                [&] { handled = mControllerBrowser->DispatchEvent(inEvent); });
    return handled;
}

bool OutputHWManager::OnBrowseTurn(int32_t inSteps, float inAmount)
{
    HardwareEvent event = HardwareEvent::Of(HardwareEvent::kBrowseTurn, inSteps);
    event.mAmount = inAmount;
    return DispatchToBrowser(event);
}

bool OutputHWManager::OnBrowseClick(bool inPressed)
{
    HardwareEvent event = HardwareEvent::Of(HardwareEvent::kBrowseClick);
    event.mFlag = inPressed;
    return DispatchToBrowser(event);
}

bool OutputHWManager::OnBackButton(bool inPressed)
{
    HardwareEvent event = HardwareEvent::Of(HardwareEvent::kBackButton);
    event.mFlag = inPressed;
    return DispatchToBrowser(event);
}

namespace
{
bool PresetIdsDiffer(const JuceTalveskLib::PresetDataId& inA, const JuceTalveskLib::PresetDataId& inB)
{
    // Only name, pack and instrument decide. Two ids that differ in their favourite flag alone
    // count as the same preset, so liking one does not make it look like another.
    return !(inA.mName == inB.mName && inA.mPack == inB.mPack &&
             inA.mInstrumentId == inB.mInstrumentId);
}
} // namespace

void OutputHWManager::ShowPreset(const JuceTalveskLib::PresetData& inPreset, bool inResetBrowser,
                                 bool inIsLoadedPreset)
{
    // The browser may refuse. This comes before anything is stored, so a refused preset leaves
    // mShownPreset and the differs flag as they were.
    if (mControllerBrowser != nullptr &&
        !mControllerBrowser->CanShowPreset(inPreset, inResetBrowser, inIsLoadedPreset))
        return;
    mShownPreset = inPreset;
    const JuceTalveskLib::PresetData* current = mHost->GetCurrentPreset();
    // A preset announced as the loaded one cannot differ. If it is not, and nothing is loaded,
    // neither branch runs and the flag keeps its earlier value.
    if (inIsLoadedPreset)
        mShownPresetDiffers = false;
    else if (current != nullptr)
    {
        // Chooses what to compare with. A target part 2 uses the loaded preset's parts[1].
        // Otherwise whole presets are compared, except for a loaded instrument 60 preset that has
        // parts but is not a two-part multi: then the first parts of both are compared, or, if the
        // shown preset has no parts and the loaded one is not in multi mode, the shown id with the
        // loaded first part.
        const int32_t target = mHost->QueryTargetPart();
        const auto& parts = current->mPartIds;
        const JuceTalveskLib::PresetDataId* shown = &mShownPreset.mId;
        const JuceTalveskLib::PresetDataId* against = &current->mId;
        if (target > 0 && parts.size() >= static_cast<size_t>(target))
            against = &parts[static_cast<size_t>(target - 1)];
        else if (current->mId.mInstrumentId != 60 || IsTwoPartMulti(*current) || parts.empty())
            against = &current->mId;
        else if (!mShownPreset.mPartIds.empty())
        {
            shown = &mShownPreset.mPartIds.front();
            against = &parts.front();
        }
        else if (current->mId.mMode != JuceTalveskLib::kModeMulti)
            against = &parts.front();
        mShownPresetDiffers = PresetIdsDiffer(*shown, *against);
    }
    if (mControllerBrowser != nullptr)
    {
        // If both are the same, the browser gets the host's loaded preset and not the copy, so
        // details outside the comparison, such as the favourite flag, come from the host.
        mControllerBrowser->ShowPresetInfo(mShownPresetDiffers || current == nullptr ? mShownPreset
                                                                                     : *current);
        if (inResetBrowser)
            mControllerBrowser->NavigationHook1();
    }
    else if (IsZQE3())
    {
        // The LEDs follow the loaded preset, at most every 100 ms.
        if (!mShownPresetDiffers)
        {
            // The first call refreshes at once and opens the 100 ms window; later ones in it just
            // raise the flag. Presets shown at 0, 30 and 60 ms refresh the LEDs at 0 and about 100
            // ms.
            if (mTimers->IsRunning(kTimerLEDs))
                mLEDsPending = true;
            else
            {
                RefreshLEDs();
                mTimers->Start(kTimerLEDs, 100);
            }
        }
        ShowPresetZQE3Screen(mShownPreset, inResetBrowser);
    }
    else
        ShowPresetDefaultScreen(mShownPreset);
}

void OutputHWManager::RefreshCurrentPreset(bool inResetBrowser)
{
    if (const JuceTalveskLib::PresetData* current = mHost->GetCurrentPreset())
        ShowPreset(JuceTalveskLib::PresetData(*current), inResetBrowser, true);
}

void OutputHWManager::SetLikedMode(bool inOn)
{
    if (mControllerBrowser != nullptr)
        mControllerBrowser->mLikedModeChanged(inOn ? 1 : 0);
}

void OutputHWManager::RefreshBrowserFilters()
{
    if (mControllerBrowser != nullptr)
        mControllerBrowser->mRefreshFilters();
}

bool OutputHWManager::StartAddingOrReplacingPart(int32_t inPart)
{
    if (mControllerBrowser != nullptr && inPart <= 2)
        mControllerBrowser->mHotswappedSlotChanged(inPart);
    // Part 0 ends the operation: the loaded preset is shown again with a browser reset, and false
    // says that no part is being added or replaced.
    if (inPart == 0)
    {
        RefreshCurrentPreset(true);
        return false;
    }
    const int32_t target = mHost->QueryTargetPart();
    const JuceTalveskLib::PresetData* current = mHost->GetCurrentPreset();
    // The index is target - 1, so the size is checked first. Target 2 on a preset whose second
    // part has instrument 0 counts as adding, not replacing.
    const bool replacing = (target == 1 || target == 2) && current != nullptr &&
                           current->mPartIds.size() >= static_cast<size_t>(target) &&
                           current->mPartIds[static_cast<size_t>(target - 1)].mInstrumentId != 0;
    // Stored before any state is entered, because the ZQE3 preset screen uses this text as its
    // header while a part is targeted.
    mPartHeaderText = (replacing ? "Replacing Part " : "Adding Part ") + std::to_string(target);
    // Without a SysEx browser only the ZQE3 has states for this; other controllers get false.
    if (mControllerBrowser == nullptr)
        return IsZQE3() && mZQE3->GoToAddingOrReplacingPart();
    mControllerBrowser->mSetTextForAddOrReplaceSlot(mPartHeaderText);
    mControllerBrowser->UpdateAddPartButtonText();
    mControllerBrowser->NavigationHook2();
    return true;
}

void OutputHWManager::SetBrowsing(bool inBrowsing)
{
    if (inBrowsing == mBrowsing)
        return;
    // Recorded before the controller test, because the default preset screen reads it for other
    // controllers too.
    mBrowsing = inBrowsing;
    const bool zqe3 = IsZQE3();
    if (!zqe3 && !IsZQ3())
        return;
    if (inBrowsing)
    {
        // The ZQ3's own filter page shows the entries.
        if (mHost->IsPlaylistActive() || !zqe3)
            return;
        // The state has to be entered before the item is shown: ShowBrowserItemZQE3 drops items
        // unless the browser is in its filter state.
        mZQE3->GoToBrowsingFilters();
        if (const std::optional<BrowserItem> item = mHost->GetBrowsePositionItem())
            ShowBrowserItem(*item);
        return;
    }
    mHost->LeaveFilterBrowsing();
    // Decides where leaving the filters leads: back to adding or replacing while a part is
    // targeted, else to the presets.
    const bool targeted = mHost->QueryTargetPart() != 0;
    // A browser that leaves its filter state itself is on its way to its next state already:
    // moving it now would change its state in the middle of that change.
    if (zqe3 && mZQE3->GetState().GetId() == ZQE3Browser::kBrowsingFilters)
        targeted ? mZQE3->GoToAddingOrReplacingPart() : mZQE3->GoToBrowsingPresets();
    if (mControllerBrowser != nullptr && !mControllerBrowser->IsChangingState())
        targeted ? mControllerBrowser->NavigationHook2() : mControllerBrowser->NavigationHook1();
}

std::string ParamDisplayText(const ParameterDescriptor& inDescriptor, float inValue, bool inWithUnit)
{
    const auto& names = inDescriptor.GetItemList().mNames;
    if (!names.empty())
    {
        const auto n = static_cast<int32_t>(names.size());
        // With 4 items, 0.5 gives position 2 and so the third name, while 1.0 gives 4 and is held
        // to index 3. NaN counts as 0. The position is clamped as a float first, because casting a
        // float outside the integer range is undefined.
        const float position = std::isfinite(inValue) ? static_cast<float>(n) * inValue : 0.f;
        const int32_t index =
            std::clamp(static_cast<int32_t>(std::clamp(position, 0.f, static_cast<float>(n))), 0,
                       n - 1);
        return names[static_cast<size_t>(index)];
    }
    // Without items, the normalised value is mapped to the parameter's own range and written with
    // the mapping's precision; the unit follows only if it is asked for and set.
    std::string text = FormatParamValue(inDescriptor.mMapping.ToValue(inValue),
                                        inDescriptor.mMapping.GetPrecision());
    if (inWithUnit && !inDescriptor.mUnit.empty())
        text += " " + UnitText(inDescriptor.mUnit);
    return text;
}

std::string OutputHWManager::GetPresetDisplayName(const JuceTalveskLib::PresetData& inPreset) const
{
    const int32_t target = mHost->QueryTargetPart();
    const JuceTalveskLib::PresetData* current = mHost->GetCurrentPreset();
    std::string name;
    // With no part targeted this is the preset's own name. With a target, a browsed preset gives
    // its name unless the loaded preset has the same one, and the loaded preset gives the name of
    // its targeted part. Cases that yield nothing leave the name empty for the fallbacks below.
    if (target == 0)
        name = inPreset.mId.mName;
    else if (mShownPresetDiffers)
    {
        if (current == nullptr || mShownPreset.mId.mName != current->mId.mName)
            name = mShownPreset.mId.mName;
    }
    else if (current != nullptr && target >= 1 &&
             static_cast<size_t>(target) <= current->mPartIds.size())
        name = current->mPartIds[static_cast<size_t>(target - 1)].mName;
    if (!name.empty())
        return name;
    // An empty name during part selection falls back to the preset's own name on the ZQ3;
    // elsewhere the user is invited to browse.
    if (target != 0 && IsZQ3())
        return inPreset.mId.mName;
    return "Browse to load";
}

void OutputHWManager::SetFilterCategory(int32_t inCategory)
{
    // Also picks the entry that the two remembered-value methods work on, so the category has to
    // be set before they are called.
    mLastFilterCategory = inCategory;
    mHost->SetFilterCategory(inCategory);
}

std::string OutputHWManager::GetRememberedFilterValue() const
{
    // A category outside the table reads as empty text, and the setter below ignores it, so the
    // index is never out of bounds.
    if (mLastFilterCategory < 0 || mLastFilterCategory >= kFilterCategoryCount)
        return {};
    return mRememberedFilters[static_cast<size_t>(mLastFilterCategory)];
}

void OutputHWManager::SetRememberedFilterValue(const std::string& inValue)
{
    if (mLastFilterCategory >= 0 && mLastFilterCategory < kFilterCategoryCount)
        mRememberedFilters[static_cast<size_t>(mLastFilterCategory)] = inValue;
}

void OutputHWManager::SetActivePlaylist(size_t /*inIndex*/)
{
    TLOG("controllers", eLogWarning, "TODO: setting active playlist not implemented");
}

void OutputHWManager::OnMappingSlotSelected()
{
    mHost->ResetMappingSlotSelection();
    UpdatePartLEDState();
}

void OutputHWManager::SendText(const std::string& inText)
{
    // Not remembered, so the next return to the default text replaces it.
    SetHardwareDisplay(inText, false);
}

void OutputHWManager::RefreshBrowseState(bool /*inFull*/)
{
    // Without a SysEx browser there is nothing to redraw; the default text stays on the screen.
    if (!mDefaultText.empty())
        SetHardwareDisplay(mDefaultText, false);
}

bool OutputHWManager::IsAttached() const
{
    return mStarted && mHost->GetCurrentController() != nullptr;
}

void OutputHWManager::OnConnectionChanged(bool inConnected)
{
    GuardedCall("hardware", "connection change",
                [&]
                {
                    if (mControllerBrowser != nullptr)
                        mControllerBrowser->RefreshHardware(inConnected);
                    // Browsing is reset only while no part is targeted; a reconnection during
                    // adding or replacing leaves the browser on that step.
                    if (mHost->GetCurrentPreset() != nullptr)
                        RefreshCurrentPreset(mHost->QueryTargetPart() == 0);
                });
}

void OutputHWManager::OnControlledPartChanged()
{
    GuardedCall("hardware", "controlled part change",
                [&]
                {
                    const int32_t part = std::clamp(mHost->GetControlledPart(), 0, 2);
                    if (mControllerBrowser != nullptr)
                        mControllerBrowser->OnControlledPartChanged(part);
                    if (!IsZQE3())
                        return;
                    // Comes before ShowPreset because the ZQE3 screen derives its part number from
                    // mPartLEDState: controlled part 2 of a full multi stores 3, and the screen
                    // prints 3 - 1.
                    UpdatePartLEDState();
                    mPresetModifiedCopy = mHost->IsPresetModified();
                    const JuceTalveskLib::PresetData* current = mHost->GetCurrentPreset();
                    if (part != 0 && mHost->QueryTargetPart() == 0 && current != nullptr &&
                        IsTwoPartMulti(*current))
                    {
                        // The state is entered first, since ShowPresetZQE3Screen writes its
                        // "Controlling Part" line only in that state. The short message follows
                        // the screen so that it is not overwritten at once.
                        mZQE3->GoToControllingPart();
                        ShowPreset(mShownPreset, false, false);
                        SetHardwareDisplay(
                            MakeMessagePayload(23, {{1, "Controlling P" + std::to_string(part)},
                                                    {2, "Long press to edit"}}),
                            true);
                        return;
                    }
                    ShowPreset(mShownPreset, false, false);
                });
}

void OutputHWManager::ShowTextMessage(const std::string& inText)
{
    if (IsZQE3())
    {
        const size_t split = inText.find('\n');
        // "A\nB" becomes the two lines "A" and "B". With no line break, split is npos, the first
        // substr takes the whole text and the second line stays empty.
        ShowPopup(inText.substr(0, split),
                  split == std::string::npos ? std::string() : inText.substr(split + 1));
        return;
    }
    SetHardwareDisplay(inText, true);
}

bool OutputHWManager::IsController(const char* inName) const
{
    const OutputMidiController* controller = mHost->GetCurrentController();
    // Without a controller this is false for any name, so the IsZQE3, IsZQ3 and IsBrisklet3
    // branches are all skipped.
    return controller != nullptr && controller->mName == inName;
}

bool OutputHWManager::IsZQE3() const
{
    return IsController(kZQE3Name);
}

bool OutputHWManager::IsZQ3() const
{
    return IsController(kZQ3Name);
}

bool OutputHWManager::IsBrisklet3() const
{
    return IsController(kBrisklet3Name);
}

bool OutputHWManager::CanSelectFilteringMode() const
{
    const OutputMidiController* controller = mHost->GetCurrentController();
    return controller != nullptr && controller->HasFlag(kControllerCanSelectFilteringMode);
}

void OutputHWManager::SetHardwareDisplay(const std::string& inPayload, bool inRemember)
{
    const std::optional<uint32_t> id = mHost->GetDisplayParamId();
    // Without a display parameter nothing is sent, and the text is not remembered either.
    if (!id)
        return;
    // Callers also pass mDefaultText itself; the address test avoids assigning the string to
    // itself.
    if (inRemember && &inPayload != &mDefaultText)
        mDefaultText = inPayload;
    IParamManager& params = mHost->GetParamManager();
    // The size of the parameter's default value is the room there is. A payload of 120 bytes for a
    // parameter of 100 loses its last 20 without notice.
    const uint64_t size = params.GetDescriptor(*id).mDefaultValue.GetSize();
    const size_t kept = static_cast<size_t>(std::min<uint64_t>(size, inPayload.size()));
    params.SetParamValue(ChangeSource::kProgram, *id, ParamValue::FromData(inPayload.data(), kept));
}

void OutputHWManager::SetScreenBlocks(const ScreenBlocks& inBlocks)
{
    // Stored in any case, so the latest blocks win. Of three sets A, B and C within one window, A
    // goes out at once, C when the timer ends, and B is never sent.
    mScreenBlocks = inBlocks;
    if (mTimers->IsRunning(kTimerScreenThrottle))
    {
        mScreenBlocksPending = true;
        return;
    }
    SendScreenBlocks();
    mTimers->Start(kTimerScreenThrottle, mScreenThrottleMs);
}

void OutputHWManager::SendScreenBlocks()
{
    // Copies: a parameter listener may set new blocks while these are written.
    const ScreenBlocks blocks = mScreenBlocks;
    // Sent in the order screen, header, buttons. An empty block is left out, which lets a caller
    // update the buttons alone.
    for (const std::string* block : {&blocks.mScreen, &blocks.mHeader, &blocks.mButtons})
        if (!block->empty())
            SetHardwareDisplay(*block, false);
}

std::string OutputHWManager::MakeButtonBarMessage() const
{
    MessageFields fields;
    for (int32_t i = 0; i < 4; ++i)
    {
        // Each button owns a group of field numbers: button 0 uses 16 to 18 and button 3 uses 64
        // to 66.
        const int32_t b = 16 * (i + 1);
        const ZQE3Browser::Button& button = mZQE3->GetButtons()[static_cast<size_t>(i)];
        // Numbers are one byte each.
        fields[b] = ByteField(static_cast<uint8_t>(button.mSecond));
        fields[b + 1] = button.mLabel;
        fields[b + 2] = ByteField(static_cast<uint8_t>(button.mFirst));
    }
    return MakeMessagePayload(3, fields);
}

bool OutputHWManager::SetLiked(bool inLiked, const std::string& inPresetName)
{
    // A SysEx browser shows the like itself, so no message is composed and no timer started.
    if (mControllerBrowser != nullptr)
    {
        mControllerBrowser->mLikeChanged(inLiked ? 1 : 0);
        return true;
    }
    const OutputMidiController* controller = mHost->GetCurrentController();
    // False tells the caller that nothing was shown.
    if (controller == nullptr || controller->HasFlag(kControllerDontDisplayLikeAnimation))
        return false;
    const std::string text = std::string(inLiked ? "Liked" : "Unliked") + " " + inPresetName;
    SetHardwareDisplay(MakeLinePayload({{1, text}, {2, ""}, {3, text}}), true);
    // After two seconds RunTimer shows the preset again, which replaces this message.
    mTimers->Start(kTimerLikedMessage, 2000);
    return true;
}

void OutputHWManager::ShowBrowserItem(const BrowserItem& inItem)
{
    if (mControllerBrowser != nullptr)
    {
        mControllerBrowser->FilterDescription()({inItem.mName, inItem.mSecond});
        return;
    }
    if (IsZQE3())
    {
        ShowBrowserItemZQE3(inItem);
        return;
    }
    if (IsBrisklet3())
    {
        uint8_t info = 0;
        // 0 means no loaded preset and leaves the info line out further down. Otherwise it is 2
        // for an open filter list of kind 2 and 1 for other kinds.
        if (mHost->GetCurrentPreset() != nullptr)
            info = mHost->GetOpenFilterListKind() == 2 ? 2 : 1;
        ShowBrowserItemDefault(inItem.mName, inItem.mSecond, inItem.mThird, inItem.mLiked, false,
                               true, info);
        return;
    }
    // No arrows while a playlist is active but not being browsed; in the other three combinations
    // they are drawn.
    const bool arrows = !(mHost->IsPlaylistActive() && !mHost->IsPlaylistBrowsing());
    ShowBrowserItemDefault(inItem.mName, inItem.mSecond, inItem.mThird, inItem.mLiked, arrows,
                           false, 0);
}

void OutputHWManager::ShowBrowserItemZQE3(const BrowserItem& inItem)
{
    // An item that arrives after the browser has left its filter state would overwrite the preset
    // screen, so it is dropped, as is one with neither a name nor a second text.
    if (mZQE3->GetState().GetId() != ZQE3Browser::kBrowsingFilters ||
        (inItem.mName.empty() && inItem.mSecond.empty()))
        return;
    const std::string screen = MakeMessagePayload(
        27, {{1, inItem.mName},
             {3, ByteField(static_cast<uint8_t>(GetCategoryCode(inItem.mName, true)))}});
    const std::string header = MakeHeaderMessage(
        static_cast<uint8_t>(GetCategoryCode(inItem.mSecond, false)), inItem.mSecond);
    SetScreenBlocks({screen, header, RefreshedButtonBar()});
}

void OutputHWManager::ShowRemovePart2Confirmation()
{
    if (!IsZQE3())
        return;
    SetScreenBlocks({MakeMessagePayload(26, {{1, "Remove Part 2 ?"}, {3, ByteField(10)}}),
                     MakeHeaderMessage(0, ""), RefreshedButtonBar()});
}

std::string OutputHWManager::RefreshedButtonBar()
{
    // The state rewrites its buttons first; the message is then built from them, so the labels fit
    // the state that has just been entered.
    mZQE3->GetState().RefreshButtons();
    return MakeButtonBarMessage();
}

void OutputHWManager::ShowBrowserItemDefault(const std::string& inName,
                                             const std::string& inSecond,
                                             const std::string& inThird, bool inLiked,
                                             bool inArrows1, bool inArrows2, uint8_t inInfo)
{
    // Lines are 16 characters wide. With arrows the text gets 14 columns, which with "<" and ">"
    // makes 16 again.
    std::string line1 = inSecond.substr(0, 16);
    if (inArrows1)
        line1 = "<" + CentreText(line1, 14) + ">";
    // The star is added before the cut, so a liked name of 16 characters loses its last one.
    std::string line2 = ((inLiked ? "*" : "") + inName).substr(0, 16);
    if (inArrows2 && !line2.empty())
        line2 = "<" + CentreText(line2, 14) + ">";
    else
        line2 = CentreText(line2, 16);
    DisplayLines lines{{1, line1}, {2, line2}, {3, inThird.empty() ? line1 : inThird}};
    if (inInfo != 0)
        lines[4] = "i" + ByteField(inInfo);
    SetHardwareDisplay(MakeLinePayload(lines), true);
}

void OutputHWManager::BrowsePresetRelative(int32_t inSteps, bool inLoad)
{
    // If the host has no preset at that step, the screen stays as it is.
    if (const std::optional<JuceTalveskLib::PresetData> preset = mHost->BrowsePresetAt(inSteps))
        ShowPreset(*preset, false, false);
    // Starting a running timer begins its 300 ms again, so quick steps load only the preset they
    // stop on, and not each one passed.
    if (inLoad)
        mTimers->Start(kTimerLoadBrowsed, 300);
}

void OutputHWManager::ShowPresetZQE3Screen(const JuceTalveskLib::PresetData& inPreset,
                                           bool inResetBrowser)
{
    mShownPreset = inPreset;
    // The state is changed before the screen is composed, because both the fields and the button
    // bar below depend on it.
    if (inResetBrowser)
        mZQE3->GoToBrowsingPresets();
    const int32_t target = mHost->QueryTargetPart();
    const std::string header =
        target != 0 ? MakeHeaderMessage(42, mPartHeaderText) : MakeHeaderMessage(0, "");
    const std::string& type =
        inPreset.mId.mSubtype.empty() ? inPreset.mId.mType : inPreset.mId.mSubtype;
    MessageFields fields{{1, GetPresetDisplayName(inPreset)}};
    // Three cases for the second line, in order of precedence: the controlled part, the playlist
    // song, the preset's type. The part number is the stored LED state less one, so state 2 reads
    // "Controlling Part 1".
    if (target == 0 && mZQE3->GetState().GetId() == ZQE3Browser::kControllingPart)
    {
        fields[2] = "Controlling Part " + std::to_string(mPartLEDState - 1);
        fields[3] = "\t";
    }
    else if (mHost->IsPlaylistActive() || inPreset.mId.mPlaylistPreset != 0)
    {
        fields[2] = mHost->GetPlaylistSongText(mShownPresetDiffers);
        fields[3] = "";
    }
    else
    {
        fields[2] = type;
        fields[3] = ByteField(static_cast<uint8_t>(GetCategoryCode(inPreset.mId.mType, false)));
    }
    const JuceTalveskLib::PresetData* current = mHost->GetCurrentPreset();
    // Here the file path decides whether the preset is the loaded one, and with it the message
    // number, 28 or 31. This is a stricter test than the name, pack and instrument behind
    // mShownPresetDiffers.
    const bool loaded =
        current != nullptr && current->mId.GetRelativeFilePath() == inPreset.mId.GetRelativeFilePath();
    SetScreenBlocks({MakeMessagePayload(loaded ? 28 : 31, fields), header, RefreshedButtonBar()});
}

void OutputHWManager::ShowPresetDefaultScreen(const JuceTalveskLib::PresetData& inPreset)
{
    // Playlist text takes the place of the normal lines both when a playlist is active and when
    // the preset itself carries a playlist entry.
    if (mHost->IsPlaylistActive() || inPreset.mId.mPlaylistPreset != 0)
    {
        const std::string song = mHost->GetPlaylistSongText(mShownPresetDiffers);
        SetHardwareDisplay(
            MakeLinePayload(
                {{1, song}, {2, mHost->GetPlaylistEntryText(mShownPresetDiffers)}, {3, song}}),
            true);
        return;
    }
    const int32_t target = mHost->QueryTargetPart();
    const std::string instrument = GetInstrumentDisplayName(inPreset);
    // With no instrument name the line reads "Preset", or "Part2 Replace" when part 2 is targeted;
    // with one, the name stands alone or after "Part2 ".
    std::string line1 = instrument.empty() ? "Preset" : instrument;
    if (target != 0)
        line1 = "Part" + std::to_string(target) + " " + (instrument.empty() ? "Replace" : instrument);
    const JuceTalveskLib::PresetData* current = mHost->GetCurrentPreset();
    const std::string name = GetPresetDisplayName(inPreset);
    // The star marks the loaded preset. During filter browsing a preset with the loaded one's name
    // gets it too.
    const bool marked = !mShownPresetDiffers ||
                        (mBrowsing && current != nullptr && name == current->mId.mName);
    const std::string& type =
        inPreset.mId.mSubtype.empty() ? inPreset.mId.mType : inPreset.mId.mSubtype;
    SetHardwareDisplay(MakeLinePayload({{1, line1},
                                        {2, (marked ? "*" : " ") + name},
                                        {3, type},
                                        {4, target == 0 && inPreset.mId.mIsFavorite
                                                ? GetLikedPrefix()
                                                : std::string()}}),
                       true);
}

std::string OutputHWManager::GetInstrumentDisplayName(const JuceTalveskLib::PresetData& inPreset) const
{
    const int32_t target = mHost->QueryTargetPart();
    uint32_t instrument = 0;
    if (target >= 1)
    {
        // A targeted part that the preset does not have gives empty text; the test also guards the
        // index below.
        if (inPreset.mPartIds.size() < static_cast<size_t>(target))
            return {};
        instrument = inPreset.mPartIds[static_cast<size_t>(target - 1)].mInstrumentId;
    }
    else
        instrument = inPreset.GetPartInstrument().first;
    // Ids from 105 up are not looked up in the catalogue and give empty text.
    return instrument < 105 ? GetCatalogueName(static_cast<int32_t>(instrument)) : std::string();
}

std::optional<float> OutputHWManager::ReadParam(const std::string& inName) const
{
    const std::optional<uint32_t> id = mHost->FindParamId(inName);
    // A missing parameter gives no value, which callers can tell apart from a value of 0.
    if (!id)
        return std::nullopt;
    return mHost->GetParamManager().GetParamFloatValue(*id);
}

void OutputHWManager::ShowSplitPoint(uint8_t inNote, bool inOn)
{
    if (mControllerBrowser != nullptr)
    {
        HardwareEvent event = HardwareEvent::Of(HardwareEvent::kSplitPoint);
        event.mByte = inNote;
        event.mFlag = inOn;
        DispatchToBrowser(event);
        return;
    }
    const std::string shown = inOn ? NoteName(inNote) : "Off";
    if (IsZQE3())
        SetHardwareDisplay(
            MakeMessagePayload(23, {{1, "Split Point : " + shown}, {2, ""}, {3, ByteField(0)}}),
            true);
    else
        SetHardwareDisplay("Split Point:\n" + shown, true);
}

void OutputHWManager::ShowSplitPointSettingHint()
{
    if (!IsZQE3())
        return;
    SetHardwareDisplay(MakeMessagePayload(18, {{1, "Split point setting"},
                                               {2, "Press a key to set split\nOr release button "
                                                   "to edit"}}),
                       true);
}

void OutputHWManager::ShowPopup(const std::string& inFirst, const std::string& inSecond)
{
    if (!IsZQE3())
        return;
    SetHardwareDisplay(MakeMessagePayload(23, {{1, inFirst}, {2, inSecond}, {3, ByteField(0)}}),
                       true);
}

void OutputHWManager::ShowPartRanges(int32_t inSelection, bool inEditing)
{
    if (!IsZQE3())
        return;
    // Entering the state shows the screen of the stored selection first.
    mZQE3->GoToEditingParts();
    const std::optional<float> lowOne = ReadParam("Slot1_LowNote");
    const std::optional<float> highOne = ReadParam("Slot1_HighNote");
    const std::optional<float> lowTwo = ReadParam("Slot2_LowNote");
    const std::optional<float> highTwo = ReadParam("Slot2_HighNote");
    ScreenBlocks blocks;
    // All four notes are needed. If one parameter is missing, screen and header stay empty and
    // only the button bar is sent.
    if (lowOne && highOne && lowTwo && highTwo)
    {
        const int32_t a = NoteOf(*lowOne);
        const int32_t b = NoteOf(*highOne);
        const int32_t c = NoteOf(*lowTwo);
        const int32_t d = NoteOf(*highTwo);
        // Outside editing, the title names a split point if the ranges touch. Part 1 ending at 59
        // with part 2 starting at 60 names note 59; part 2 ending at 47 with part 1 starting at 48
        // names note 48. A gap or an overlap reads "Multi Part".
        std::string title;
        if (mPartRangeEditing)
        {
            switch (mPartRangeSelection)
            {
            case 0: title = "Part 1 Start: " + NoteName(a); break;
            case 1: title = "Part 1 Stop: " + NoteName(b); break;
            case 2: title = "Part 2 Start: " + NoteName(c); break;
            case 3: title = "Part 2 Stop: " + NoteName(d); break;
            default: break;
            }
        }
        else if (c == b + 1)
            title = "Split Point: " + NoteName(b);
        else if (a == d + 1)
            title = "Split Point: " + NoteName(a);
        else
            title = "Multi Part";
        blocks.mScreen = MakeMessagePayload(
            29, {{1, ByteField(static_cast<uint8_t>(a))},
                 {2, ByteField(static_cast<uint8_t>(b))},
                 {3, ByteField(static_cast<uint8_t>(c))},
                 {4, ByteField(static_cast<uint8_t>(d))},
                 {5, ByteField(static_cast<uint8_t>(inSelection))},
                 {6, ByteField(inEditing ? 1 : 0)}});
        blocks.mHeader = MakeHeaderMessage(0, title);
    }
    blocks.mButtons = RefreshedButtonBar();
    SetScreenBlocks(blocks);
    UpdatePartLEDState();
    mPartRangeSelection = inSelection;
    mPartRangeEditing = inEditing;
}

void OutputHWManager::SetPartScreen(const std::string& inHeader, const std::string& inScreen)
{
    SetScreenBlocks({inScreen, MakeHeaderMessage(0, inHeader), RefreshedButtonBar()});
}

void OutputHWManager::ShowPartOctave(int32_t inPart)
{
    if (!IsZQE3())
        return;
    std::optional<float> value;
    if (inPart == 1 || inPart == 2)
        value = ReadParam(inPart == 1 ? "Slot1_TransposeOctave" : "Slot2_TransposeOctave");
    // An unknown part, a missing parameter or a non-finite value shows octave 0.
    int32_t octave = 0;
    // Eight steps centred on 0: a value of 0 gives -4, 0.5 gives 4 - 4 = 0 and 1.0 gives 4.
    if (value && std::isfinite(*value))
        octave = static_cast<int32_t>(std::trunc(std::clamp(*value, 0.f, 1.f) * 8.f)) - 4;
    SetPartScreen("Editing part " + std::to_string(inPart),
                  MakeMessagePayload(30, {{1, "Octave"}, {2, std::to_string(octave)}}));
}

void OutputHWManager::ShowPartMidiChannel(int32_t inPart)
{
    if (!IsZQE3())
        return;
    // Stays "0" for a part other than 1 or 2, or when the parameter is missing.
    std::string text = "0";
    if (inPart == 1 || inPart == 2)
    {
        const std::string name = inPart == 1 ? "Slot1_MidiChannel" : "Slot2_MidiChannel";
        if (const std::optional<uint32_t> id = mHost->FindParamId(name))
        {
            IParamManager& params = mHost->GetParamManager();
            const float value = params.GetParamFloatValue(*id);
            // The factor 16 gives indices 0 to 16: 0.5 is 8 and 1.0 is 16.
            const int32_t index =
                std::isfinite(value)
                    ? static_cast<int32_t>(std::trunc(std::clamp(value, 0.f, 1.f) * 16.f))
                    : 0;
            const auto& names = params.GetDescriptor(*id).GetItemList().mNames;
            // The index is checked against the list, and one beyond its end is shown as a plain
            // number.
            text = static_cast<size_t>(index) < names.size() ? names[static_cast<size_t>(index)]
                                                            : std::to_string(index);
        }
    }
    ShowPartMidiChannelText(inPart, text);
}

void OutputHWManager::ShowPartMidiChannelText(int32_t inPart, const std::string& inText)
{
    if (!IsZQE3())
        return;
    SetPartScreen("Editing part " + std::to_string(inPart),
                  MakeMessagePayload(30, {{1, "Midi Ch."}, {2, inText}}));
}

void OutputHWManager::ShowPartTransposition(int32_t inPart, const std::string& inValueText,
                                            bool inTransposition, int32_t inValue)
{
    if (mControllerBrowser != nullptr)
    {
        HardwareEvent event = HardwareEvent::Of(HardwareEvent::kPartTransposition, inPart, inValue);
        event.mText = inValueText;
        event.mFlag = inTransposition;
        DispatchToBrowser(event);
        // The octave and transpose LEDs follow the same parameters, so they are refreshed along
        // with the screen.
        UpdateOctaveTransposeLEDs();
        return;
    }
    SetHardwareDisplay("Part " + std::to_string(inPart) + (inTransposition ? " Transp" : " Oct") +
                           ":\n" + inValueText,
                       true);
}

void OutputHWManager::OnScreenButton(int32_t inIndex, bool inPressed)
{
    if (mControllerBrowser != nullptr)
    {
        HardwareEvent event = HardwareEvent::Of(HardwareEvent::kScreenButton, inIndex);
        event.mFlag = inPressed;
        DispatchToBrowser(event);
        return;
    }
    if (!IsZQE3())
        return;
    try
    {
        // The state acts first, as the press may change its buttons; the LED state is read
        // afterwards and belongs to the new set. An index outside 0..3 still reaches the state but
        // has no LED.
        mZQE3->GetState().OnButton(inIndex, inPressed);
        if (inIndex < 0 || inIndex > 3)
            return;
        const int32_t state = mZQE3->GetButtons()[static_cast<size_t>(inIndex)].mLEDState;
        // A held button shows 2 if its LED is in use. An LED in state 0 stays 0 even while the
        // button is pressed.
        SetHardwareScreenButtonLEDState(inIndex, inPressed && state != 0 ? 2 : state);
    }
    catch (const std::exception& inError)
    {
        TLOG("controllers", eLogError, "Screen button " << inIndex << " failed: " << inError.what());
    }
}

void OutputHWManager::WriteLED(uint32_t inId, float inValue)
{
    mHost->GetParamManager().SetParamValue(ChangeSource::kProgram, inId, ParamValue(inValue));
}

void OutputHWManager::SetHardwareScreenButtonLEDState(int32_t inIndex, int32_t inState)
{
    if (inIndex < 0 || inIndex > 3)
        return;
    // Parameter names count from 1, so index 0 drives HardwareDisplayLEDControl1.
    const std::string name = "HardwareDisplayLEDControl" + std::to_string(inIndex + 1);
    const std::optional<uint32_t> id = mHost->FindParamId(name);
    if (!id)
        return;
    // The factor 0.25 below is right only for a list of four items; with another count the value
    // would select a wrong state, so it is logged and not written.
    if (ItemCount(mHost->GetParamManager().GetDescriptor(*id)) != 4)
    {
        TLOG("midi", eLogError,
             "OutputHWManager hardware screen button LED States don't match with parameter "
             "values items nb for "
                 << name);
        return;
    }
    // State 2 gives 0.5, which is position 2 in a list of four.
    WriteLED(*id, static_cast<float>(inState) * 0.25f);
}

void OutputHWManager::UpdatePartLEDState()
{
    if (!IsZQE3())
        return;
    const std::string name = "HardwarePartLEDControl";
    const std::optional<uint32_t> id = mHost->FindParamId(name);
    if (!id)
        return;
    // As with the screen buttons, the fixed factor below assumes the item count, here seven for
    // the states 0 to 6.
    if (ItemCount(mHost->GetParamManager().GetDescriptor(*id)) != 7)
    {
        TLOG("midi", eLogError,
             "OutputHWManager Part button LED States don't match with parameter values items nb "
             "for "
                 << name);
        return;
    }
    int32_t state = 0;
    const JuceTalveskLib::PresetData* current = mHost->GetCurrentPreset();
    // States that use the part edit LED take precedence: 4 for no target, 5 for part 1 and 6 for
    // part 2. Otherwise a loaded full multi gives 1 to 3 for controlled part 0 to 2, and anything
    // else gives 0.
    if (mZQE3->GetState().UsesPartEditLED())
    {
        const int32_t target = mHost->QueryTargetPart();
        state = target == 1 ? 5 : target == 2 ? 6 : 4;
    }
    else if (current != nullptr && current->mId.IsFullMulti())
        state = std::clamp(mHost->GetControlledPart(), 0, 2) + 1;
    // Kept because the ZQE3 preset screen reads the part number back from it.
    mPartLEDState = state;
    // The factor is one seventh, so state 3 becomes about 0.43.
    WriteLED(*id, static_cast<float>(state) * 0.14285715f);
}

void OutputHWManager::RefreshLEDs()
{
    if (!IsZQE3())
        return;
    UpdatePartLEDState();
    for (int32_t i = 0; i < 4; ++i)
        SetHardwareScreenButtonLEDState(i, mZQE3->GetButtons()[static_cast<size_t>(i)].mLEDState);
}

void OutputHWManager::UpdateSaveLED(bool inPressed)
{
    if (!IsZQ3())
        return;
    const std::optional<uint32_t> id = mHost->FindParamId("HardwareSaveLEDControl");
    if (!id)
        return;
    int32_t state = 0;
    // Lit only if the preset can be saved, the stored copy of the modified flag is set, and the
    // host still reports a modification or pending changes. Lit gives 1, or 2 while the button is
    // held.
    if (mHost->CanSaveCurrentPreset() && mPresetModifiedCopy &&
        (mHost->IsPresetModified() || mHost->HasPendingSaveChanges()))
        state = inPressed ? 2 : 1;
    // Maps the states 0, 1 and 2 to 0, 0.5 and 1.
    WriteLED(*id, static_cast<float>(state) * 0.5f);
}

void OutputHWManager::UpdateUndoRedoLED(bool inUndo, bool inPressed)
{
    IUndoSystem* undo = mHost->GetUndoSystem();
    const bool can = undo != nullptr && (inUndo ? undo->CanUndo() : undo->CanRedo());
    const std::optional<uint32_t> id =
        mHost->FindParamId(inUndo ? "HardwareUndoLEDControl" : "HardwareRedoLEDControl");
    // Leaves before the state is remembered, so a change is not lost if the parameter turns up
    // later.
    if (!id)
        return;
    const int32_t state = !can ? 0 : inPressed ? 2 : 1;
    int32_t& last = inUndo ? mUndoLED : mRedoLED;
    // Undo and redo each remember their last state, and an unchanged one is not written again.
    if (state == last)
        return;
    last = state;
    const size_t count = ItemCount(mHost->GetParamManager().GetDescriptor(*id));
    // States are spread over count - 1 steps: with three items they become 0, 0.5 and 1. A list of
    // one item or none gets 0, which avoids dividing by zero.
    WriteLED(*id, count > 1 ? static_cast<float>(state) / static_cast<float>(count - 1) : 0.f);
}

void OutputHWManager::OnUndoHistoryChanged()
{
    try
    {
        // Both LEDs are refreshed as not pressed. Errors are caught here so that they do not run
        // back into the undo system that sends the notification.
        UpdateUndoRedoLED(false, false);
        UpdateUndoRedoLED(true, false);
    }
    catch (const std::exception& inError)
    {
        TLOG("controllers", eLogError, "Undo and redo LEDs not refreshed: " << inError.what());
    }
}

bool OutputHWManager::IsValueBeyondZero(uint32_t inParamId, bool inPlus) const
{
    IParamManager& params = mHost->GetParamManager();
    const auto& names = params.GetDescriptor(inParamId).GetItemList().mNames;
    const auto zero = std::find(names.begin(), names.end(), "0");
    // Without an item named "0" there is no centre to compare with, so neither direction counts as
    // lit.
    if (zero == names.end())
        return false;
    const auto n = static_cast<int32_t>(names.size());
    const float value = params.GetParamFloatValue(inParamId);
    // A non-finite value is no position at all.
    if (!(value >= 0.f && value <= 1.f))
        return false;
    // For nine items from "-4" to "4", "0" has index 4. A value of 0.6 gives 5.4, so index 5,
    // which lies beyond zero on the plus side; 0.5 gives 4 and lies on neither side.
    const int32_t index = std::clamp(static_cast<int32_t>(static_cast<float>(n) * value), 0, n - 1);
    const auto z = static_cast<int32_t>(zero - names.begin());
    return inPlus ? index > z : index < z;
}

void OutputHWManager::SetOctaveTransposeLED(const std::string& inLED,
                                            const std::string& inFollowed, bool inPlus)
{
    const std::optional<uint32_t> led = mHost->FindParamId(inLED);
    const std::optional<uint32_t> followed = mHost->FindParamId(inFollowed);
    if (!led || !followed)
        return;
    const size_t count = ItemCount(mHost->GetParamManager().GetDescriptor(*led));
    if (count == 0)
        return;
    const bool lit = IsValueBeyondZero(*followed, inPlus);
    // Items come in pairs: the edited part chooses within the pair, and a lit LED moves on by two.
    // Edited part 1, lit, is index 3, which in a list of four is written as 0.75.
    const int32_t index = mEditedPart + (lit ? 2 : 0);
    WriteLED(*led, static_cast<float>(index) / static_cast<float>(count));
}

void OutputHWManager::UpdateOctaveTransposeLEDs()
{
    if (!IsZQ3())
        return;
    const std::optional<uint32_t> shortcuts = mHost->FindParamId("ControlPartShortcuts");
    // Leaves the LEDs untouched unless the shortcuts are on. The negated comparison also turns NaN
    // into off.
    if (!shortcuts || !(mHost->GetParamManager().GetParamFloatValue(*shortcuts) > 0.5f))
        return;
    // mEditedPart counts from 0, so 1 stands for the second slot.
    const std::string slot = mEditedPart == 1 ? "Slot2_" : "Slot1_";
    SetOctaveTransposeLED("HWOctaveMinusLEDColor", slot + "TransposeOctave", false);
    SetOctaveTransposeLED("HWOctavePlusLEDColor", slot + "TransposeOctave", true);
    SetOctaveTransposeLED("HWTransposeMinusLEDColor", slot + "Transpose", false);
    SetOctaveTransposeLED("HWTransposePlusLEDColor", slot + "Transpose", true);
}

void OutputHWManager::SendSoftConnect(bool inActive)
{
    TLOG("controllers", eLogDebug, "active=" << (inActive ? 1 : 0));
    mSoftConnect = inActive;
    const std::optional<uint32_t> id = mHost->FindParamId("HardwareSendSoftConnect");
    if (!id)
        return;
    mHost->GetParamManager().SetParamValue(ChangeSource::kProgram, *id,
                                           ParamValue(inActive ? 1.f : 0.f));
    // The explicit disconnect below is for releasing the controller from a host that is not
    // standalone.
    if (inActive || mHost->IsStandaloneHost())
        return;
    // Sent only through an existing port that reports it cannot speak.
    if (IMidiOutputPort* port = mHost->GetOutputPort(); port != nullptr && !port->CanSpeak())
        port->SendSoftDisconnect();
}

bool OutputHWManager::OnSoftConnect()
{
    TLOG("controllers", eLogDebug, "Received soft connect event");
    // The connection is confirmed before the browser hears of it, since the browser answers the
    // event by redrawing everything.
    SendSoftConnect(true);
    return DispatchToBrowser(HardwareEvent::Of(HardwareEvent::kSoftConnect));
}

void OutputHWManager::ShowParamChange(uint32_t inParamId, float inValue, int32_t inController,
                                      bool inKnobMode, bool inApplied)
{
    try
    {
        // What goes wrong while a value is shown ends in the log, so the parameter change itself
        // is not disturbed.
        ShowParamChangeUnguarded(inParamId, inValue, inController, inKnobMode, inApplied);
    }
    catch (const std::exception& inError)
    {
        TLOG("controllers", eLogError,
             "Parameter " << inParamId << " not shown on the controller: " << inError.what());
    }
}

void OutputHWManager::ShowParamChangeUnguarded(uint32_t inParamId, float inValue,
                                               int32_t inController, bool inKnobMode,
                                               bool inApplied)
{
    // The first parameter to change claims the display for mParamHoldMs, and changes of others are
    // ignored meanwhile. Its own changes do not extend the time, so once it has run out any
    // parameter can take over.
    if (!mTimers->IsRunning(kTimerParamHold))
        mTimers->Start(kTimerParamHold, mParamHoldMs);
    else if (inParamId != mShownParam)
        return;
    mParamController = inController;
    mParamKnobMode = inKnobMode;
    mShownParam = inParamId;
    if (!ResolveParam(inParamId, inValue))
        return;
    // A star after the value marks a change that has not been applied.
    if (!inApplied)
        mParamValueText += "*";
    ComposeParamDisplay(inValue);
    // The first change is sent at once. While either refresh timer runs, a change only updates the
    // composed text, which the next tick sends, so a fast knob does not flood the controller.
    if (!mTimers->IsRunning(kTimerParamRefresh) && !mTimers->IsRunning(kTimerParamRefreshAgain))
    {
        if (!IsPerformanceController())
            SendParamEventToBrowser();
        mTimers->Start(kTimerParamRefresh, mScreenThrottleMs);
    }
    // Started again by each change, so the normal screen returns two seconds after the last one.
    mTimers->Start(kTimerParamDisplayEnd, 2000);
}

bool OutputHWManager::ResolveParam(uint32_t inParamId, float inValue)
{
    IParamManager& params = mHost->GetParamManager();
    std::string candidate;
    std::set<uint32_t> visited;
    uint32_t id = inParamId;
    for (;;)
    {
        // Each id may be visited once. If 5 maps to 9 and 9 back to 5, the second visit to 5 ends
        // the search; the hop limit does the same for very long chains.
        if (!visited.insert(id).second || visited.size() > kMaxMappingHops)
        {
            TLOG("controllers", eLogError,
                 "Mapping of parameter " << inParamId << " loops back to " << id
                                         << ": not shown on the controller");
            return false;
        }
        if (const auto mapped = mHost->GetMappedControl(id))
        {
            // Each mapped control replaces the name found before it, so the last one in the chain
            // names the display.
            candidate = mapped->mName;
            if (!mapped->mTarget)
            {
                // A control without a target has no parameter to format, so the raw value is shown
                // on the 0..127 scale: 0.5 reads "63".
                mParamName = "Unassigned";
                mParamValueText = std::to_string(MidiValue(inValue));
                return true;
            }
            id = *mapped->mTarget;
            continue;
        }
        const ParameterDescriptor& descriptor = params.GetDescriptor(id);
        // A parameter is shown only if it belongs to an action slot or has the lowest flag bit
        // set.
        if (ActionReading::SlotOfParam(id) == 0 && (descriptor.mFlags & 1u) == 0)
            return false;
        if (candidate.empty())
            candidate = descriptor.mDisplayName;
        // Zero characters are removed before the comparison; otherwise they would make an
        // unchanged name look new and end up in the payload.
        candidate.erase(std::remove(candidate.begin(), candidate.end(), '\0'), candidate.end());
        if (candidate != mParamName)
        {
            mParamName = candidate;
            // RefreshParam reads this flag and announces the name before any value.
            mAnnounceNameNext = true;
        }
        const std::string text = ParamDisplayText(descriptor, inValue, true);
        if (!text.empty())
            mParamValueText = text;
        return true;
    }
}

void OutputHWManager::ComposeParamDisplay(float inValue)
{
    const uint8_t value = MidiValue(inValue);
    if (mControllerBrowser != nullptr)
    {
        // The event keeps views of the stored name and value text.
        mParamEvent = HardwareEvent::Of(HardwareEvent::kParamChange);
        mParamEvent.mFlag = !mParamKnobMode;
        mParamEvent.mByte = value;
        // SendParamEventToBrowser sends nothing until a first event has been stored here.
        mParamEventStored = true;
        return;
    }
    if (IsZQE3())
    {
        if (mParamValueText.empty())
            return;
        // With a width of 16, a name of 15 characters stays whole, and one of 16 becomes its first
        // 15 followed by "...".
        const std::string name = mParamName.size() < mDisplayNameWidth
                                     ? mParamName
                                     : mParamName.substr(0, mDisplayNameWidth - 1u) + "...";
        mPendingParamText = MakeMessagePayload(mParamKnobMode ? 20 : 21,
                                               {{1, name}, {2, mParamValueText}, {3, ByteField(value)}}) +
                            ByteField(1);
        return;
    }
    if (mParamValueText.empty())
        return;
    // The fourth line carries the controller number and the 0..127 value as single bytes between
    // "c" and ";".
    mPendingParamText = MakeLinePayload(
        {{1, mParamName},
         {2, mParamValueText},
         {3, ""},
         {4, "c" + ByteField(static_cast<uint8_t>(mParamController)) + ByteField(value) + ";"}});
}

bool OutputHWManager::IsPerformanceController() const
{
    // Changes from these controllers are not sent to the screen, neither at once nor by the
    // refresh timers. The host's info text and the announcements still follow them.
    switch (mParamController)
    {
    case 1:
    case 11:
    case 64:
    case 66:
    case 67:
    case 68:
    case 129:
        return true;
    default:
        return false;
    }
}

void OutputHWManager::SendParamEventToBrowser()
{
    if (mControllerBrowser != nullptr)
    {
        if (!mParamEventStored)
            return;
        // The stored event has no name or text of its own; they are filled into a copy just before
        // dispatch, so they refer to the strings as they are now.
        HardwareEvent event = mParamEvent;
        event.mName = mParamName;
        event.mText = mParamValueText;
        DispatchToBrowser(event);
        return;
    }
    // Not remembered, so mDefaultText still holds what was on the screen before, ready for the end
    // of the parameter display.
    SetHardwareDisplay(mPendingParamText, false);
}

void OutputHWManager::RefreshParam(int32_t inTimerId)
{
    if (!IsPerformanceController())
        SendParamEventToBrowser();
    mHost->SetHardwareInfoText(mParamName + " " + mParamValueText);
    if (mHost->GetCurrentPreset() != nullptr)
    {
        // The name when it is new or after a pause, else the value once it has settled a little.
        const int64_t now = mHost->NowNanoseconds();
        // Before the first refresh the pause counts as endless, so the name is announced.
        const int64_t sinceMs =
            mLastAnnouncementNs ? (now - *mLastAnnouncementNs) / 1000000 : INT64_MAX;
        // Updated by each refresh, even a silent one, so the pause is measured between refreshes
        // and not between announcements.
        mLastAnnouncementNs = now;
        // With an unchanged name, a pause of 2500 ms announces the name again, 400 ms announces
        // the value, and 100 ms says nothing.
        if (mAnnounceNameNext || sinceMs > 2000)
        {
            mHost->Announce(mParamName);
            mAnnounceNameNext = false;
        }
        else if (sinceMs > 300 && !mParamValueText.empty())
            mHost->Announce(mParamValueText);
    }
    // Only the first timer starts the second, so a single change gets two refreshes and then the
    // chain ends.
    if (inTimerId == kTimerParamRefresh)
        mTimers->Start(kTimerParamRefreshAgain, mScreenThrottleMs);
}

void OutputHWManager::timerCallback(int32_t inId)
{
    // Stopping comes first: the timers would otherwise repeat, and stopping afterwards would
    // cancel a timer that its own handler had started again. Timers such as kTimerParamHold need
    // nothing more than this.
    mTimers->Stop(inId);
    // A timer is an entry point: nothing it runs may throw into the message loop.
    try
    {
        RunTimer(inId);
    }
    catch (const std::exception& inError)
    {
        TLOG("controllers", eLogError, "Hardware timer " << inId << " failed: " << inError.what());
    }
}

void OutputHWManager::RunTimer(int32_t inId)
{
    switch (inId)
    {
    case kTimerParamRefresh:
    case kTimerParamRefreshAgain:
    case kTimerTooltipRefresh:
        RefreshParam(inId);
        break;
    case kTimerScreenThrottle:
        if (mScreenBlocksPending)
        {
            // The flag is lowered before sending, so blocks set by a listener during the send are
            // not forgotten.
            mScreenBlocksPending = false;
            SendScreenBlocks();
        }
        break;
    case kTimerLEDs:
        if (mLEDsPending)
        {
            mLEDsPending = false;
            RefreshLEDs();
        }
        break;
    case kTimerLikedMessage:
        // The modified flag is read again before the preset returns to the screen with a browser
        // reset, ending the like message.
        mPresetModifiedCopy = mHost->IsPresetModified();
        ShowPreset(JuceTalveskLib::PresetData(mShownPreset), true, false);
        break;
    case kTimerLoadBrowsed:
        // Runs once 300 ms have passed without another loading step from BrowsePresetRelative.
        mHost->LoadBrowsedPreset();
        break;
    case kTimerParamDisplayEnd:
        // Puts back what the parameter display covered: the SysEx tree is redrawn, the ZQE3 gets
        // its last blocks again, and others get the remembered text if there is one.
        if (mControllerBrowser != nullptr && mBrowserHolder)
            mBrowserHolder->Display(true);
        else if (IsZQE3())
            SendScreenBlocks();
        else if (!mDefaultText.empty())
            SetHardwareDisplay(mDefaultText, false);
        // An empty text clears the line that RefreshParam had set in the host.
        mHost->SetHardwareInfoText({});
        break;
    default:
        break;
    }
}
} // namespace Talvesk::WrapperLib
