/*
 * Keeps MIDI configurations in a main and a fallback list and works on a separate copy of the
 * selected entry of each. Edits go to a working copy, and StoreCurrentMidiConfigIfModified writes
 * a modified copy back to its list. Controls are resolved against the two working copies, the
 * current one first. ApplyMidiTakeover then decides whether an incoming value may move a
 * parameter, with per-control state in two rows of mapped memory that is accessed through atomic
 * words. Selecting a configuration of another name resets that state, and listeners are called
 * from a snapshot of their list.
 */
#include "jucetalvesklib/src/Midi/MidiConfigManager.h"

#include "basictools/log/CLog.h"
#include "jucetalvesklib/src/Preset/PresetData.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <new>
#include <ostream>

#include <sys/mman.h>

namespace Talvesk::WrapperLib
{
// The position in this table is also the index into mControllerDefaults, so the array size and
// that one's must agree. The first entry doubles as the answer for an unknown name.
const std::array<const char*, 16> kMidiControllerNames = {
    "Generic MIDI Controller",
    "Generic 9 Knobs",
    "Generic 9 Knobs + 9 Faders",
    "Meltrix",
    "Meltrix mkII",
    "Brisklet",
    "Brisklet mkII",
    "Brisklet 3",
    "Wistral",
    "Wistral 25",
    "Wistral 49",
    "Wistral 61",
    "Kelvane V Keys",
    "Meltrix Mini",
    "Brisklet Mini",
    "Wistral Mini",
};
// These are names of factory configurations: the factory file may contain no others, and
// SelectMidiConfigForController selects them by name. The first entry is the layout for
// controllers that match none.
const std::array<const char*, 3> kMidiControllerLayouts = {"Generic", "Brisklet 3", "Meltrix"};
const MidiConfigId kEmptyMidiConfigId = {"Empty", true};
// Its name has to be one of the layouts above, because the factory loader renames "Default" to it
// just before checking against them.
const MidiConfigId kDefaultFactoryMidiConfigId = {"Generic", true};

// The position in the table is cast straight to the enum, so the order here must follow the enum's
// values: "hook" at position 1 becomes the mode with value 1. The match is exact, including case.
std::optional<TakeoverMode> TakeoverModeFromName(const std::string& inName)
{
    static const std::array<const char*, 6> kNames = {"none", "hook",  "scale", "legacy_relative",
                                                      "knob", "global"};
    for (size_t i = 0; i < kNames.size(); ++i)
        if (inName == kNames[i])
            return static_cast<TakeoverMode>(i);
    return std::nullopt;
}

namespace
{
// Two rows, one entry per assignable control, three words per entry. Mapping and unmapping both
// use this size, so it must be the same in both places.
constexpr size_t kTakeoverRowsBytes =
    2 * static_cast<size_t>(MidiAssignmentConfig::kNbAssignableControllers) * 3 * sizeof(uint32_t);
// Values are stored XORed with the bits of -1.0f, so a zero word reads as -1.0f, meaning "no value
// yet". That lets untouched zero pages serve as reset states without being written.
constexpr uint32_t kNoValueBits = std::bit_cast<uint32_t>(-1.0f);

// Relaxed access keeps a single word from being read half-written. It gives no order between
// words, so the three fields of a state aren't a consistent group to another thread.
uint32_t LoadWord(uint32_t& inWord)
{
    return std::atomic_ref<uint32_t>(inWord).load(std::memory_order_relaxed);
}
void StoreWord(uint32_t& ioWord, uint32_t inBits)
{
    std::atomic_ref<uint32_t>(ioWord).store(inBits, std::memory_order_relaxed);
}
float LoadValue(uint32_t& inWord)
{
    return std::bit_cast<float>(LoadWord(inWord) ^ kNoValueBits);
}
// The counterpart of LoadValue: 0.5f, bits 0x3F000000, is stored as 0x80800000, and the same XOR
// turns it back. Storing -1.0f gives the zero word.
void StoreValue(uint32_t& ioWord, float inValue)
{
    StoreWord(ioWord, std::bit_cast<uint32_t>(inValue) ^ kNoValueBits);
}
// Written only where not reset already: a reset keeps the pages of unused states out of memory.
void ClearWord(uint32_t& ioWord)
{
    if (LoadWord(ioWord) != 0)
        StoreWord(ioWord, 0);
}
} // namespace

MidiConfigManager::MidiConfigManager()
{
    // Fresh pages read zero, the reset state, until a state is written.
    void* pages = ::mmap(nullptr, kTakeoverRowsBytes, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // mmap reports failure by MAP_FAILED, which isn't a null pointer, so a null test would miss
    // it.
    if (pages == MAP_FAILED)
        throw std::bad_alloc();
    // The size above counts three words per state. Another field in TakeoverState would make the
    // rows longer than the mapping, and this stops the build first.
    static_assert(sizeof(TakeoverState) == 3 * sizeof(uint32_t));
    mTakeoverRows.reset(static_cast<TakeoverState*>(pages));
}

void MidiConfigManager::TakeoverRowsRelease::operator()(TakeoverState* inRows) const noexcept
{
    ::munmap(inRows, kTakeoverRowsBytes);
}

// Afterwards both values read as -1.0f and the control isn't caught, the same as in a fresh page.
void MidiConfigManager::ResetTakeover(TakeoverState& ioState)
{
    ClearWord(ioState.mLastIncoming);
    ClearWord(ioState.mLastValue);
    ClearWord(ioState.mCaught);
}

// Name and factory flag must both match, so a user and a factory configuration may share a name.
// The first match counts, and -1 means none.
int32_t MidiConfigManager::FindMidiConfigIndex(const MidiConfigId& inId, const ConfigList& inList)
{
    for (size_t i = 0; i < inList.size(); ++i)
        if (inList[i].GetName() == inId.mName && inList[i].mFactory == inId.mFactory)
            return static_cast<int32_t>(i);
    return -1;
}

// If the removed name is the one shown, "Empty" is selected instead. The controller defaults are
// handled apart from the list, even when the id wasn't found, and just for user ids, because a
// default is selected as a user configuration.
void MidiConfigManager::RemoveMidiConfig(const MidiConfigId& inId)
{
    const int32_t index = FindMidiConfigIndex(inId, mUserList);
    if (index >= 0)
    {
        mUserList.erase(mUserList.begin() + index);
        if (inId.mName == mCurrentName)
            SetCurrentMidiConfigName(kEmptyMidiConfigId);
    }
    if (!inId.mFactory)
        for (std::string& entry : mControllerDefaults)
            if (entry == inId.mName)
            {
                entry.clear();
                break;
            }
}

// Takes the configuration by value so that the modified mark is cleared on the copy alone. An
// existing entry is replaced in its place, which keeps the order of the list, and a new one goes
// to the end.
void MidiConfigManager::StoreMidiConfigInList(const MidiConfigId& inId,
                                              MidiAssignmentConfig inConfig, ConfigList& ioList)
{
    inConfig.mModified = false;
    const int32_t index = FindMidiConfigIndex(inId, ioList);
    if (index >= 0)
        ioList[static_cast<size_t>(index)] = std::move(inConfig);
    else
        ioList.push_back(std::move(inConfig));
}

// Changes the list and not the working copy. To work with the stored version it has to be selected
// afterwards, as SaveMidiConfigToFile does.
void MidiConfigManager::StoreMidiConfig(const MidiConfigId& inId,
                                        const MidiAssignmentConfig& inConfig, bool inFallback)
{
    StoreMidiConfigInList(inId, inConfig, inFallback ? mFallbackList : mUserList);
}

// Works on an entry that is already stored; an unknown id is ignored and adds nothing.
void MidiConfigManager::UpdateEditableAssignments(const MidiConfigId& inId,
                                                  const MidiAssignmentConfig& inConfig,
                                                  bool inFallback)
{
    ConfigList& list = inFallback ? mFallbackList : mUserList;
    const int32_t index = FindMidiConfigIndex(inId, list);
    if (index >= 0)
        list[static_cast<size_t>(index)].UpdateEditableFrom(inConfig);
}

bool MidiConfigManager::MidiConfigExists(const MidiConfigId& inId) const
{
    return FindMidiConfigIndex(inId, mUserList) >= 0;
}

// Fallback entries are looked up as factory ones, matching the flag the loader forces on them.
bool MidiConfigManager::FallbackMidiConfigExists(const std::string& inName) const
{
    return FindMidiConfigIndex({inName, true}, mFallbackList) >= 0;
}

// Returns a reference into the list, or to the shared empty configuration for an unknown id.
// Adding or removing entries can invalidate it, so it shouldn't be kept across such calls.
const MidiAssignmentConfig& MidiConfigManager::GetMidiConfig(const MidiConfigId& inId) const
{
    const int32_t index = FindMidiConfigIndex(inId, mUserList);
    return index >= 0 ? mUserList[static_cast<size_t>(index)] : mEmptyConfig;
}

std::vector<std::string> MidiConfigManager::GetMidiConfigNames(bool inFactory) const
{
    std::vector<std::string> names;
    for (const MidiAssignmentConfig& config : mUserList)
        if (config.mFactory == inFactory)
            names.push_back(config.GetName());
    return names;
}

MidiAssignmentConfig& MidiConfigManager::GetCurrentMidiConfig(bool inFallback)
{
    return inFallback ? mCurrentFallback : mCurrent;
}

const MidiAssignmentConfig& MidiConfigManager::GetCurrentMidiConfig(bool inFallback) const
{
    return inFallback ? mCurrentFallback : mCurrent;
}

// Replaces the working copy with the stored entry, so changes that should be kept must be stored
// before. An unknown id still becomes the shown name, while the working copy comes from the first
// list entry, if there is one. Listeners aren't called here; callers that need it use
// NotifyMidiConfigChanged.
void MidiConfigManager::SetCurrentMidiConfigName(const MidiConfigId& inId)
{
    if (inId.mName != mCurrentName)
        ResetAllTakeoverStates();
    mCurrentName = inId.mName;
    TLOG("midi", eLogNotice, "SetCurrentMidiConfigName " << inId.mName);
    const int32_t index = FindMidiConfigIndex(inId, mUserList);
    if (index >= 0)
        mCurrent = mUserList[static_cast<size_t>(index)];
    else if (!mUserList.empty())
        mCurrent = mUserList.front();
    OnActiveConfigurationsChanged();
}

// Unlike its counterpart for the main list, this saves the outgoing working copy into the list
// when the name changes. Selecting the current name again saves nothing and reloads the copy from
// the list. An unknown name ends with no fallback: empty name and empty configuration.
void MidiConfigManager::SetCurrentFallbackMidiConfigName(const std::string& inName)
{
    const bool changed = inName != mCurrentFallbackName;
    if (changed)
    {
        ResetAllTakeoverStates();
        const int32_t old = FindMidiConfigIndex({mCurrentFallbackName, true}, mFallbackList);
        if (old >= 0)
            mFallbackList[static_cast<size_t>(old)] = mCurrentFallback;
    }
    TLOG("midi", eLogNotice, "SetCurrentFallbackMidiConfigName " << inName);
    const int32_t index = FindMidiConfigIndex({inName, true}, mFallbackList);
    if (index < 0)
    {
        mCurrentFallbackName.clear();
        mCurrentFallback = mEmptyConfig;
    }
    else
    {
        mCurrentFallbackName = inName;
        mCurrentFallback = mFallbackList[static_cast<size_t>(index)];
    }
    OnActiveConfigurationsChanged();
    // The loop runs over a copy of the list, so a listener may add or remove listeners while being
    // called without invalidating the iteration. One removed during the round is still called in
    // it.
    if (changed)
        for (IListener* listener : std::vector<IListener*>(mListeners))
            listener->OnFallbackMidiConfigChanged();
}

// The first change to a factory configuration turns the working copy into a user one, so the
// factory entry in the list stays as it is. A fallback copy keeps its name and flag and just gets
// the mark.
void MidiConfigManager::MarkCurrentMidiConfigModified(bool inFallback)
{
    if (inFallback)
    {
        mCurrentFallback.mModified = true;
        return;
    }
    if (mCurrent.mFactory && !mCurrent.mModified)
    {
        // The copy never takes the name of a stored user configuration, which it would
        // overwrite when stored.
        mCurrent.SetName(mCurrentName);
        // Editing the factory "Generic" gives a user configuration "Generic" if that name is free,
        // otherwise "Generic_1". The shown name must follow, because the copy is later stored
        // under mCurrentName.
        if (MidiConfigExists({mCurrent.GetName(), false}))
            mCurrent.SetName(FreeUserMidiConfigName(mCurrentName));
        mCurrentName = mCurrent.GetName();
        mCurrent.mFactory = false;
    }
    mCurrent.mModified = true;
}

// Tries 1, 2, 3 and so on: with "Lead_1" stored, "Lead" gives "Lead_2". The base is cut by the
// suffix length to stay within the name limit, and the search ends because the list is finite.
std::string MidiConfigManager::FreeUserMidiConfigName(const std::string& inBase) const
{
    for (size_t n = 1;; ++n)
    {
        const std::string suffix = "_" + std::to_string(n);
        const std::string candidate =
            JuceTalveskLib::TruncateUtf8(inBase, MidiAssignmentConfig::kMaxNameLength -
                                                     suffix.size()) +
            suffix;
        if (!MidiConfigExists({candidate, false}))
            return candidate;
    }
}

// The factory flag of the id equals inFallback: main changes are stored as user configurations,
// fallback ones as factory. An unmodified copy returns at once, so this can be called freely
// before a save.
void MidiConfigManager::StoreCurrentMidiConfigIfModified(bool inFallback)
{
    MidiAssignmentConfig& config = inFallback ? mCurrentFallback : mCurrent;
    if (!config.mModified)
        return;
    const MidiConfigId id{inFallback ? mCurrentFallbackName : mCurrentName, inFallback};
    // Cleared before the copy is made, so that neither the list entry nor the working copy counts
    // as modified afterwards.
    config.mModified = false;
    ConfigList& list = inFallback ? mFallbackList : mUserList;
    const int32_t index = FindMidiConfigIndex(id, list);
    if (index >= 0)
        list[static_cast<size_t>(index)] = config;
    else
    {
        list.push_back(config);
        TLOG("midi", eLogWarning,
             "Cannot find current midi config in list. A new one will be created.");
    }
}

// Needs the exact name. Anything else gives 0, so the result can index mControllerDefaults
// directly. An empty name is accepted without a log entry.
int32_t MidiConfigManager::GetMidiControllerIndex(const std::string& inName)
{
    for (size_t i = 0; i < kMidiControllerNames.size(); ++i)
        if (inName == kMidiControllerNames[i])
            return static_cast<int32_t>(i);
    if (!inName.empty())
        TLOG("midi", eLogError, "Unknown midi controller name required " << inName);
    return 0;
}

// Searches for the layout name inside the controller name: "Meltrix mkII" contains "Meltrix" and
// gives 2, while "Brisklet mkII" contains none of them and gives 0, the generic layout.
int32_t MidiConfigManager::GetMidiControllerLayoutIndex(const std::string& inName)
{
    for (size_t i = 0; i < kMidiControllerLayouts.size(); ++i)
        if (inName.find(kMidiControllerLayouts[i]) != std::string::npos)
            return static_cast<int32_t>(i);
    return 0;
}

void MidiConfigManager::SelectMidiConfigForController(const std::string& inControllerName)
{
    const int32_t layout = GetMidiControllerLayoutIndex(inControllerName);
    const int32_t index = GetMidiControllerIndex(inControllerName);
    // A default set for this controller takes precedence and is looked up as a user configuration.
    // Without one, the factory configuration of the matching layout is selected.
    if (!mControllerDefaults[static_cast<size_t>(index)].empty())
        SetCurrentMidiConfigName({mControllerDefaults[static_cast<size_t>(index)], false});
    else
        SetCurrentMidiConfigName({kMidiControllerLayouts[static_cast<size_t>(layout)], true});
    NotifyMidiConfigChanged();
}

// The static string gives an index out of range something lasting to refer to, as the result is a
// reference.
const std::string& MidiConfigManager::GetControllerDefault(size_t inIndex) const
{
    static const std::string kNone;
    return inIndex < mControllerDefaults.size() ? mControllerDefaults[inIndex] : kNone;
}

void MidiConfigManager::SetControllerDefault(size_t inIndex, const std::string& inName)
{
    if (inIndex < mControllerDefaults.size())
        mControllerDefaults[inIndex] = inName;
}

void MidiConfigManager::SetLoaded(bool inLoaded)
{
    mLoaded = inLoaded;
    OnActiveConfigurationsChanged();
}

// Edits the working copy; the list sees the change when the copy is stored. A factory
// configuration may become a user one, with another name, through the mark.
void MidiConfigManager::SetMIDICCRelative(bool inValue, int32_t inController, int32_t inChannel,
                                          bool inFallback)
{
    MarkCurrentMidiConfigModified(inFallback);
    GetCurrentMidiConfig(inFallback).SetMidiCCRelative(inController, inChannel, inValue ? 1 : 0);
    OnActiveConfigurationsChanged();
    for (IListener* listener : std::vector<IListener*>(mListeners))
        listener->OnMidiRelativeChanged(inController, inFallback);
}

void MidiConfigManager::SetMIDICCRange(float inMin, float inMax, int32_t inController,
                                       int32_t inChannel, bool inFallback)
{
    MarkCurrentMidiConfigModified(inFallback);
    GetCurrentMidiConfig(inFallback).SetMidiCCRange(inController, inChannel, inMin, inMax);
    OnActiveConfigurationsChanged();
    for (IListener* listener : std::vector<IListener*>(mListeners))
        listener->OnMidiRangeChanged(inController, inChannel, inMin, inMax, inFallback);
}

// Sets the flag on the working copy without marking it modified here or calling listeners, unlike
// the range and relative setters.
void MidiConfigManager::SetMIDICCEditable(bool inValue, int32_t inController, int32_t inChannel,
                                          bool inFallback)
{
    GetCurrentMidiConfig(inFallback).SetMidiCCEditable(inController, inChannel, inValue);
}

void MidiConfigManager::SetMIDICCNonExclusive(bool inValue, int32_t inController, int32_t inChannel,
                                              bool inFallback)
{
    GetCurrentMidiConfig(inFallback).SetMidiCCNonExclusive(inController, inChannel, inValue);
}

void MidiConfigManager::SetMIDIRPNEditable(bool inValue, int32_t inNumber, int32_t inChannel,
                                           bool inNrpn, bool inFallback)
{
    GetCurrentMidiConfig(inFallback)
        .SetMidiRPNEditable(inNumber, inChannel, inValue,
                            inNrpn ? MidiAssignmentConfig::kNrpnRow : MidiAssignmentConfig::kRpnRow);
}

void MidiConfigManager::SetMIDIRPNNonExclusive(bool inValue, int32_t inNumber, int32_t inChannel,
                                               bool inNrpn, bool inFallback)
{
    GetCurrentMidiConfig(inFallback)
        .SetMidiRPNNonExclusive(inNumber, inChannel, inValue,
                                inNrpn ? MidiAssignmentConfig::kNrpnRow
                                       : MidiAssignmentConfig::kRpnRow);
}

// With inController -1 this removes the parameter's bindings, otherwise it binds one control to
// it. Returns whether something was changed, so false also covers a parameter without removable
// bindings.
bool MidiConfigManager::SetMIDICCAssigned(int32_t inParamId, int32_t inController,
                                          int32_t inChannel, bool inFallback)
{
    TLOG("midi", eLogInfo,
         "MidiConfigManager::SetMIDICCAssigned [CC " << inController << ",Ch" << inChannel << "]");
    MidiAssignmentConfig& config = GetCurrentMidiConfig(inFallback);
    if (inController == -1)
    {
        const auto all = GetControllersAssignedToParam(inParamId, inFallback, false);
        if (all.empty())
            return false;
        // Non-exclusive bindings survive the removal. Both lists are fetched before the loop,
        // since unassigning changes the table they are read from.
        const auto kept = GetControllersAssignedToParam(inParamId, inFallback, true);
        bool changed = false;
        for (const auto& [controller, channel] : all)
        {
            if (std::find(kept.begin(), kept.end(), std::make_pair(controller, channel)) !=
                kept.end())
                continue;
            GetCurrentMidiConfig(inFallback).UnassignMidiCC(controller, channel);
            MarkCurrentMidiConfigModified(inFallback);
            ResetMidiTakeoverState(controller, channel);
            changed = true;
            OnActiveConfigurationsChanged();
            NotifyMidiAssignmentChanged(-1, controller, channel, 0.0f, 0.0f, inFallback);
        }
        // Only non-exclusive bindings: nothing was removed.
        return changed;
    }
    // Checked before the copy is marked modified, so a bad number leaves everything as it was. A
    // channel of -1, which the file reader lets pass, isn't accepted here.
    if (inController < 0 || inController >= MidiAssignmentConfig::kNbControllersPerChannel ||
        inChannel < 0 || inChannel >= MidiAssignmentConfig::kNbChannels)
    {
        CLog::AssertFailed("false", __LINE__, __FILE__);
        return false;
    }
    MarkCurrentMidiConfigModified(inFallback);
    config.AssignMidiCC(inController, inChannel, inParamId, false, false);
    // A new binding starts with the full range instead of one left from an earlier binding of the
    // control. Its takeover state is dropped too, as it refers to the value of the former
    // parameter.
    config.SetMidiCCRange(inController, inChannel, 0.0f, 1.0f);
    ResetMidiTakeoverState(inController, inChannel);
    OnActiveConfigurationsChanged();
    NotifyMidiAssignmentChanged(inParamId, inController, inChannel, 0.0f, 1.0f, inFallback);
    return true;
}

std::vector<std::pair<int32_t, int32_t>>
MidiConfigManager::GetControllersAssignedToParam(int32_t inParamId, bool inFallback,
                                                 bool inOnlyNonExclusive) const
{
    return GetCurrentMidiConfig(inFallback).GetControllersOfParam(inParamId, inOnlyNonExclusive);
}

MidiControllerAssignment MidiConfigManager::GetControllerAssignment(int32_t inController,
                                                                    int32_t inChannel,
                                                                    bool inUseFallback) const
{
    return ResolveControllerKey(MidiAssignmentConfig::CCKey(inController, inChannel), true,
                                inUseFallback, inUseFallback);
}

// Looks for a bound entry in the current configuration first, then in the fallback, then returns
// what the current one has, bound or not. The two presence flags spare the table lookup: false
// makes that side read as not found, which suits a caller that has the sets from
// MarkControllerKeys.
MidiControllerAssignment MidiConfigManager::ResolveControllerKey(int32_t inKey, bool inInCurrent,
                                                                 bool inInFallback,
                                                                 bool inUseFallback) const
{
    const auto entryOf = [inKey](const MidiAssignmentConfig& inConfig, bool inPresent)
    {
        MidiControllerAssignment a;
        if (!inPresent)
            return a;
        const auto found = inConfig.GetCCTable().find(inKey);
        if (found != inConfig.GetCCTable().end())
            a = MidiAssignmentConfig::AssignmentOf(found->second);
        return a;
    };
    // An entry without a mode of its own takes the global takeover mode. This applies to the
    // current configuration only; a fallback entry is returned with the mode it has.
    const auto fromCurrent = [&]
    {
        MidiControllerAssignment a = entryOf(mCurrent, inInCurrent);
        if (a.mTakeover == static_cast<int32_t>(TakeoverMode::kNone))
            a.mTakeover = mGlobalTakeover;
        return a;
    };
    // Until SetLoaded(true), a bound entry of the current configuration doesn't win here, and the
    // fallback is asked first.
    if (mLoaded && inInCurrent && entryOf(mCurrent, true).mParamId != -1)
        return fromCurrent();
    if (inUseFallback)
    {
        MidiControllerAssignment f = entryOf(mCurrentFallback, inInFallback);
        const std::string& fallbackName = mCurrentFallback.GetName();
        if (f.mFound)
        {
            if (!fallbackName.empty())
            {
                // A specific fallback layout answers for its controls. A generic one gives way to
                // a named current configuration, unless the fallback is read-only, and then its
                // answer stands, even when it is "not found".
                const bool generic =
                    fallbackName == "Default" || fallbackName == "Generic 9 Knobs + 9 Faders";
                if (!generic || mCurrent.GetName().empty())
                {
                    // An ignored control is reported as not found and the search ends here, so the
                    // current configuration isn't asked for it.
                    if (f.mIgnore)
                        f.mFound = false;
                    return f;
                }
                if (mCurrentFallback.mReadOnly)
                    return f;
            }
        }
        else if (!fallbackName.empty() && mCurrentFallback.mReadOnly)
            return f;
    }
    return fromCurrent();
}

// Bits are added and none are cleared, so the sets should come in empty. Keys outside the table
// are skipped, and the fallback set stays untouched without inUseFallback.
void MidiConfigManager::MarkControllerKeys(bool inUseFallback, ControllerKeys& outInCurrent,
                                           ControllerKeys& outInFallback) const
{
    const auto mark = [](const MidiAssignmentConfig& inConfig, ControllerKeys& outKeys)
    {
        for (const auto& entry : inConfig.GetCCTable())
            if (entry.first >= 0 && entry.first < kControllerAssignmentCount)
                outKeys.set(static_cast<size_t>(entry.first));
    };
    mark(mCurrent, outInCurrent);
    if (inUseFallback)
        mark(mCurrentFallback, outInFallback);
}

// RPN and NRPN bindings are taken from the fallback configuration alone. An empty name means no
// fallback is selected, and a parameter id of -1 counts as unbound.
std::optional<int32_t> MidiConfigManager::GetRpnAssignment(int32_t inNumber, int32_t inChannel,
                                                           bool inNrpn) const
{
    if (mCurrentFallback.GetName().empty())
        return std::nullopt;
    int32_t param = -1;
    const bool found = inNrpn ? mCurrentFallback.GetMidiNRPNParamId(inNumber, inChannel, param)
                              : mCurrentFallback.GetMidiRPNParamId(inNumber, inChannel, param);
    if (!found || param == -1)
        return std::nullopt;
    return param;
}

// Controller and channel are checked apart from the result, because a controller that is too large
// can still give a valid index: number kNbControllersPerChannel on channel 0 would be controller 0
// of channel 1.
int32_t MidiConfigManager::GetMidiAssignmentIndex(int32_t inController, int32_t inChannel)
{
    const int32_t result =
        inController + inChannel * MidiAssignmentConfig::kNbControllersPerChannel;
    if (!(inController < MidiAssignmentConfig::kNbControllersPerChannel))
        CLog::AssertFailedWith("inMidiCC < MidiAssignmentConfig::kNbControllersPerChannel",
                               __LINE__, __FILE__,
                               [](std::ostream& outStream) { outStream << "out of range CC"; });
    if (!(inChannel < MidiAssignmentConfig::kNbChannels))
        CLog::AssertFailedWith("channel < MidiAssignmentConfig::kNbChannels", __LINE__, __FILE__,
                               [](std::ostream& outStream)
                               { outStream << "out of range channel"; });
    if (!(result >= 0 && result < MidiAssignmentConfig::kNbAssignableControllers))
        CLog::AssertFailedWith(
            "result >= 0 && result<MidiAssignmentConfig::kNbAssignableControllers", __LINE__,
            __FILE__,
            [](std::ostream& outStream) { outStream << "out of range controller index"; });
    return result;
}

// ioParamValue brings in the parameter's present value and takes out the value to set. On false
// the control hasn't caught the parameter yet and the value is left unchanged. inRow chooses which
// of the two state rows is used.
bool MidiConfigManager::ApplyMidiTakeover(int inRow, int32_t inController, int32_t inChannel,
                                          int32_t inMode, float inIncoming, float& ioParamValue)
{
    if (inMode == static_cast<int32_t>(TakeoverMode::kGlobal))
        inMode = mGlobalTakeover;
    if (inMode == static_cast<int32_t>(TakeoverMode::kLegacyRelative))
    {
        // Reads the input as a step around 64: 1 gives 65/127, about 0.512, and 127 gives 1/127,
        // about 0.008, while 64 gives the centre. The result doesn't depend on the present value,
        // and no takeover state is read or written.
        const int32_t m = std::clamp(static_cast<int32_t>(inIncoming * 128.0f), 0, 127);
        if (m < 64)
            ioParamValue = static_cast<float>(m + 64) / 127.0f;
        else if (m > 64)
            ioParamValue = static_cast<float>(128 - m) / 127.0f;
        else
            ioParamValue = 0.503937f;
        return true;
    }
    const int32_t index = inController + inChannel * MidiAssignmentConfig::kNbControllersPerChannel;
    if (inRow < 0 || inRow > 1 || inController < 0 ||
        inController >= MidiAssignmentConfig::kNbControllersPerChannel || inChannel < 0 ||
        inChannel >= MidiAssignmentConfig::kNbChannels)
    {
        // Not a control of the table: the value passes unfiltered.
        ioParamValue = inIncoming;
        return true;
    }
    TakeoverState& s = Takeover(static_cast<size_t>(inRow), static_cast<size_t>(index));
    const float r0 = ioParamValue;
    // A caught control is released when the parameter no longer has the value last set through it,
    // meaning something else moved it. The comparison is exact, so the caller has to hand back the
    // value as it was given.
    if (LoadWord(s.mCaught) == 1 && LoadValue(s.mLastValue) != ioParamValue)
        ResetTakeover(s);
    bool applied = false;
    const float r = ioParamValue;
    const float lastIncoming = LoadValue(s.mLastIncoming);
    if (inMode == static_cast<int32_t>(TakeoverMode::kNone) ||
        inMode == static_cast<int32_t>(TakeoverMode::kKnob) || LoadWord(s.mCaught) == 1)
    {
        ioParamValue = inIncoming;
        applied = true;
    }
    else
    {
        const float d = inIncoming - r;
        // Within 1/128 of the parameter the control catches it in every mode that gets this far:
        // with the parameter at 0.5, an input of 0.505 takes over at once.
        if (std::fabs(d) <= 0.0078125f)
        {
            StoreWord(s.mCaught, 1);
            ioParamValue = inIncoming;
            applied = true;
        }
        else if (inIncoming == lastIncoming)
            applied = false;
        else if (inMode == static_cast<int32_t>(TakeoverMode::kHook))
        {
            // The control catches when it passes the parameter: from 0.4 to 0.6 with the parameter
            // at 0.5, the product is -0.1 * 0.1, so not positive. The first test excludes the
            // -1.0f of a fresh state, which would look like a position below the parameter.
            if (lastIncoming >= 0.0f && (lastIncoming - r) * d <= 0.0f)
            {
                StoreWord(s.mCaught, 1);
                ioParamValue = inIncoming;
                applied = true;
            }
        }
        else if (inMode == static_cast<int32_t>(TakeoverMode::kScale))
        {
            if (lastIncoming >= 0.0f)
            {
                // k is the move of the control, c the room the parameter has left in that
                // direction and dd the room the control has left. Parameter 0.8 and a move from
                // 0.2 to 0.4 give k 0.2, c 0.2 and dd 0.6, so the step is 0.2 / 3 * 0.8, about
                // 0.053. k isn't 0 here, as an unchanged input was handled above.
                const float k = inIncoming - lastIncoming;
                const float c = k > 0.0f ? 1.0f - r : r;
                const float dd = k > 0.0f ? 1.0f - inIncoming : inIncoming;
                float e = 0.0f;
                // At the end of its travel the control has no room left. The step stays 0, which
                // also avoids the division by zero.
                if (dd != 0.0f)
                {
                    if (c > dd)
                        e = (k >= 0.0f ? 1.0f : -1.0f) *
                            std::max(std::fabs(k) * c / dd, 1.0f / 64.0f);
                    else
                        e = k * (c / dd) * 0.8f;
                }
                const float n = std::clamp(r + e, 0.0f, 1.0f);
                ioParamValue = n;
                applied = true;
                // True when the control has met or passed the new value, seen from the side it was
                // on before. From then on the parameter follows it directly.
                if ((inIncoming - n) * d <= 0.0f)
                {
                    StoreWord(s.mCaught, 1);
                    ioParamValue = inIncoming;
                }
            }
        }
    }
    // Stored even when nothing was applied: the next call needs this input to tell direction and
    // crossing, and an unchanged parameter to compare with.
    StoreValue(s.mLastValue, applied ? ioParamValue : r);
    StoreValue(s.mLastIncoming, inIncoming);
    // Set after the state words, so that a reset which sees the flag also goes through the row
    // they are in.
    mTakeoverRowWritten[static_cast<size_t>(inRow)].store(true, std::memory_order_release);
    if (!applied)
        ioParamValue = r0;
    return applied;
}

// Clears the control in both rows. Numbers out of range are ignored, since they have no state.
void MidiConfigManager::ResetMidiTakeoverState(int32_t inController, int32_t inChannel)
{
    if (inController < 0 || inController >= MidiAssignmentConfig::kNbControllersPerChannel ||
        inChannel < 0 || inChannel >= MidiAssignmentConfig::kNbChannels)
        return;
    const size_t index = static_cast<size_t>(MidiAssignmentConfig::CCKey(inController, inChannel));
    for (size_t row = 0; row < 2; ++row)
        ResetTakeover(Takeover(row, index));
}

void MidiConfigManager::ResetAllTakeoverStates()
{
    ResetTakeoverStates(0);
    ResetTakeoverStates(1);
}

void MidiConfigManager::ResetTakeoverStates(int inRow)
{
    if (inRow < 0 || inRow > 1)
        return;
    const auto row = static_cast<size_t>(inRow);
    // A row nothing wrote since its last reset reads reset already.
    if (!mTakeoverRowWritten[row].exchange(false, std::memory_order_acq_rel))
        return;
    // The flag was cleared before this loop starts. A value written meanwhile sets it again, so
    // the next reset goes through the row once more instead of skipping it.
    for (size_t i = 0; i < static_cast<size_t>(MidiAssignmentConfig::kNbAssignableControllers); ++i)
        ResetTakeover(Takeover(row, i));
}

// Acts on the change from stopped to running and resets row 1 alone; repeated calls with true do
// nothing more.
void MidiConfigManager::SetTransportRunning(bool inRunning)
{
    if (inRunning && !mTransportRunning.load(std::memory_order_relaxed))
        ResetTakeoverStates(1);
    mTransportRunning.store(inRunning, std::memory_order_relaxed);
}

// OnActiveConfigurationsChanged runs first, so listeners are called after it has dealt with the
// change.
void MidiConfigManager::NotifyMidiConfigChanged()
{
    OnActiveConfigurationsChanged();
    for (IListener* listener : std::vector<IListener*>(mListeners))
        listener->OnMidiConfigChanged();
}

void MidiConfigManager::NotifyMidiAssignmentChanged(int32_t inParamId, int32_t inController,
                                                    int32_t inChannel, float inMin, float inMax,
                                                    bool inFallback)
{
    for (IListener* listener : std::vector<IListener*>(mListeners))
        listener->OnMidiAssignmentChanged(inParamId, inController, inChannel, inMin, inMax,
                                          inFallback);
}

// Null and already registered listeners are ignored, so a listener added twice is called once per
// event. The list holds plain pointers and doesn't own them: a listener must be removed before it
// is destroyed.
void MidiConfigManager::AddListener(IListener* inListener)
{
    if (inListener != nullptr &&
        std::find(mListeners.begin(), mListeners.end(), inListener) == mListeners.end())
        mListeners.push_back(inListener);
}

void MidiConfigManager::RemoveListener(IListener* inListener)
{
    mListeners.erase(std::remove(mListeners.begin(), mListeners.end(), inListener),
                     mListeners.end());
}
} // namespace Talvesk::WrapperLib
