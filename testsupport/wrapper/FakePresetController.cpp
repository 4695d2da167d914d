/*
 * Plays the controller's part in a preset load: the steps it is asked for are mostly written to a
 * log as text, and simple answers are returned. The parameters are real, though. AddInstrument
 * stores a table, CreateObjects builds an active and a loading object for its parameters in a
 * slot, and MovePreparedValues copies values from the loading set to the active one. Parameter
 * writes pass through the nested manager, which logs them under names from the table of the slot's
 * active instrument. AddInstrument and SetSlotInstrument may come in either order; a slot has
 * objects once both have run.
 */
#include "testsupport/wrapper/FakePresetController.h"

#include <charconv>
#include <stdexcept>

#include "wrapperlib/src/Params/InternalParam.h"
#include "wrapperlib/src/Params/ParamValue.h"
#include "wrapperlib/src/Presets/PresetParamWrapper.h"

namespace Talvesk::Test
{
using namespace WrapperLib;

namespace
{
// A data value of size 12 reads "data12", whatever its content. Floats take the shortest text that
// parses back to the same number: 1.0f gives "1", 0.5f gives "0.5".
std::string ValueText(const ParamValue& inValue)
{
    if (inValue.IsData())
        return "data" + std::to_string(inValue.GetSize());
    char text[32];
    // to_chars writes no terminating zero, so the string is built from the begin and end pointers.
    // The shortest form of a float fits well within 32 characters.
    const auto end = std::to_chars(text, text + sizeof(text), inValue.GetFloat()).ptr;
    return std::string(text, end);
}
} // namespace

// The recording parameter manager, with the loading set answered here and every write logged
// in the controller's step log too.
class FakePresetController::Params : public FakeParamManager
{
public:
    explicit Params(FakePresetController& inOwner) : mOwner(inOwner) {}

    bool SetParamValue(uint32_t inOrigin, uint32_t inParamId, const ParamValue& inValue) override
    {
        // Logged before the write, so entries that the write itself causes come after this one.
        mOwner.Log("SetParamValue(" + mOwner.NameOf(inParamId) + "," + ValueText(inValue) + ")");
        return FakeParamManager::SetParamValue(inOrigin, inParamId, inValue);
    }
    BaseParameter* FindParamObject(uint32_t inParamId, bool inLoadingSet) override
    {
        // Loading objects live in the owner's map. An id missing there gives null, with no
        // fallback to the active object.
        if (inLoadingSet)
            return mOwner.FindLoadingParam(inParamId);
        return FakeParamManager::FindParamObject(inParamId, false);
    }

private:
    FakePresetController& mOwner;
};

// The manager receives a controller whose later members are not built yet, so its constructor may
// do no more than store the reference.
FakePresetController::FakePresetController() : mParams(std::make_unique<Params>(*this)) {}

FakePresetController::~FakePresetController() = default;

FakeParamManager& FakePresetController::GetFakeParams()
{
    return *mParams;
}

IParamManager& FakePresetController::GetParams()
{
    return *mParams;
}

// Local ids follow list position: the third host descriptor gets 2, the third internal one
// kInternalParamBit | 2. Adding an instrument id again replaces its table, which ends the life of
// the one returned before.
InstrumentParamDesc& FakePresetController::AddInstrument(
    uint32_t inInstrumentId, const std::vector<ParameterDescriptor>& inHost,
    const std::vector<ParameterDescriptor>& inInternal, const std::string& inVersion)
{
    auto table = std::make_unique<InstrumentParamDesc>();
    table->Reserve(inHost.size(), inInternal.size());
    for (size_t i = 0; i < inHost.size(); ++i)
        table->AddDescriptor(inHost[i], static_cast<uint32_t>(i));
    for (size_t i = 0; i < inInternal.size(); ++i)
        table->AddDescriptor(inInternal[i], kInternalParamBit | static_cast<uint32_t>(i));
    table->SetInstrumentVersionGenerated(inVersion);
    // Taken before the move. The table keeps its heap address when the map takes ownership, so the
    // reference remains good.
    InstrumentParamDesc& result = *table;
    mTables[inInstrumentId] = std::move(table);
    // Covers slots that were given this instrument before its table existed. Only the active
    // record is looked at here.
    for (uint32_t slot = 0; slot < 3; ++slot)
        if (mActiveInstruments[slot].load() == inInstrumentId)
            CreateObjects(slot, inInstrumentId);
    return result;
}

void FakePresetController::CreateObjects(uint32_t inSlot, uint32_t inInstrumentId)
{
    const auto table = mTables.find(inInstrumentId);
    // The order of the two tests matters: without a table the pair is not inserted, so a later
    // AddInstrument can still create the objects. A pair that is already present means they were
    // made before.
    if (table == mTables.end() || !mObjectsMade.insert({inSlot, inInstrumentId}).second)
        return;
    auto add = [&](const std::vector<ParameterDescriptor>& inList, uint32_t inBit)
    {
        for (size_t i = 0; i < inList.size(); ++i)
        {
            // The id is made from slot and index, not from the instrument, so the next instrument
            // in a slot overwrites loading entries of equal index.
            const uint32_t id = GlobalParamId(inSlot, inBit | static_cast<uint32_t>(i));
            const ParameterDescriptor& descriptor = inList[i];
            mParams->AddParam(id, descriptor, false);
            auto loading = std::make_unique<InternalParam>(
                id, descriptor.mName, descriptor.mIsDiscrete, descriptor.GetItemList().mNames,
                descriptor.mUnit,
                descriptor.mDefaultValue.IsFloat() ? descriptor.mDefaultValue.GetFloat() : 0.f,
                mParams->GetNotifier());
            // The constructor takes a float, and a data default went in as 0; this sets the real
            // default of either kind. kNeverNotify keeps the set-up from being reported as a
            // change.
            loading->SetValue(descriptor.mDefaultValue, 0, BaseParameter::kNeverNotify);
            mLoadingParams[id] = std::move(loading);
        }
    };
    add(table->second->GetVstParamDescriptors(), 0);
    add(table->second->GetInternalParamDescriptors(), kInternalParamBit);
}

// Puts the instrument in both records, as after a finished load, so MovePreparedValues will copy
// this slot's values. Slots above 2 are ignored.
void FakePresetController::SetSlotInstrument(uint32_t inSlot, uint32_t inInstrumentId)
{
    if (inSlot >= 3)
        return;
    mActiveInstruments[inSlot].store(inInstrumentId);
    mLoadingInstruments[inSlot].store(inInstrumentId);
    mParams->SetInstrumentOfSlot(inSlot, inInstrumentId);
    CreateObjects(inSlot, inInstrumentId);
}

// Lets the two records differ, as during a load of another instrument. Until they agree again,
// MovePreparedValues skips the slot. No objects are created.
void FakePresetController::SetLoadingSlotInstrument(uint32_t inSlot, uint32_t inInstrumentId)
{
    if (inSlot < 3)
        mLoadingInstruments[inSlot].store(inInstrumentId);
}

BaseParameter* FakePresetController::FindLoadingParam(uint32_t inParamId)
{
    const auto it = mLoadingParams.find(inParamId);
    return it == mLoadingParams.end() ? nullptr : it->second.get();
}

uint32_t FakePresetController::GetSlotInstrument(uint32_t inSlot, bool inLoadingRecord) const
{
    if (inSlot >= 3)
        return 0;
    return inLoadingRecord ? mLoadingInstruments[inSlot].load() : mActiveInstruments[inSlot].load();
}

const InstrumentParamDesc* FakePresetController::GetInstrumentTable(uint32_t inInstrumentId) const
{
    const auto it = mTables.find(inInstrumentId);
    return it == mTables.end() ? nullptr : it->second.get();
}

// Uses the active record even while a different instrument is loading. Falls back to the decimal
// id if the slot has no table or the index lies beyond it.
std::string FakePresetController::NameOf(uint32_t inParamId) const
{
    const InstrumentParamDesc* table =
        GetInstrumentTable(GetSlotInstrument(SlotOfParamId(inParamId), false));
    if (!table)
        return std::to_string(inParamId);
    const uint32_t local = LocalParamId(inParamId);
    // Without the bit, host and internal parameters both count from 0, so the index is compared
    // with the count of its own kind. With two host parameters, local id 2 fails 2 < 2 and is
    // logged as a number, and GetDescriptor is not asked for an entry that isn't there.
    const size_t index = local & ~kInternalParamBit;
    const size_t count =
        IsInternalParamId(local) ? table->GetInternalParamCount() : table->GetVstParamCount();
    return index < count ? table->GetDescriptor(local).mName : std::to_string(inParamId);
}

// Returns a copy made under the lock, so a test can walk it while another thread still logs.
std::vector<std::string> FakePresetController::GetLog() const
{
    std::lock_guard<std::mutex> lock(mLogMutex);
    return mLog;
}

void FakePresetController::ClearLog()
{
    std::lock_guard<std::mutex> lock(mLogMutex);
    mLog.clear();
}

// The mutex is not recursive: never call this while holding mLogMutex.
void FakePresetController::Log(const std::string& inEntry)
{
    std::lock_guard<std::mutex> lock(mLogMutex);
    mLog.push_back(inEntry);
}

// int64_t holds int32_t and uint32_t parts unchanged, so part -1 is logged as "(-1)".
void FakePresetController::LogPart(const char* inOperation, int64_t inPart)
{
    Log(std::string(inOperation) + "(" + std::to_string(inPart) + ")");
}

// Takes effect in an operation that calls MaybeThrow with the same name, as SendStateToEngines
// does. Names are kept in a set, so arming one twice before the call still gives one throw.
void FakePresetController::ThrowOnce(const std::string& inOperation)
{
    std::lock_guard<std::mutex> lock(mLogMutex);
    mThrowOnce.insert(inOperation);
}

// Disarms the name before throwing, so the call after the failed one goes through.
void FakePresetController::MaybeThrow(const std::string& inOperation)
{
    bool fire = false;
    {
        std::lock_guard<std::mutex> lock(mLogMutex);
        fire = mThrowOnce.erase(inOperation) > 0;
    }
    if (fire)
        throw std::runtime_error(inOperation + " failed");
}

void FakePresetController::SetPresetLoadingFlag(bool inOn)
{
    mPresetLoading.store(inOn);
    Log(std::string("SetPresetLoadingFlag(") + (inOn ? "1" : "0") + ")");
}

void FakePresetController::FadeOutSlot(uint32_t inSlot)
{
    LogPart("FadeOutSlot", inSlot);
}

void FakePresetController::ClearFadeMark(uint32_t inSlot)
{
    LogPart("ClearFadeMark", inSlot);
}

// Log only: the slot's instrument records stay as they are, and a test that wants the swap to show
// must call SetSlotInstrument. The flag prints as 0 or 1, as in "SwapSlotEngine(1,7,1)".
void FakePresetController::SwapSlotEngine(uint32_t inSlot, uint32_t inInstrumentId, bool inAsync)
{
    Log("SwapSlotEngine(" + std::to_string(inSlot) + "," + std::to_string(inInstrumentId) + "," +
        std::to_string(inAsync) + ")");
}

void FakePresetController::SwapAllEngines(const std::array<uint32_t, 3>& inInstruments,
                                          bool inAsync)
{
    Log("SwapAllEngines(" + std::to_string(inInstruments[0]) + "," +
        std::to_string(inInstruments[1]) + "," + std::to_string(inInstruments[2]) + "," +
        std::to_string(inAsync) + ")");
}

void FakePresetController::PrepareSlotForInstrument(uint32_t inSlot, uint32_t inInstrumentId)
{
    Log("PrepareSlotForInstrument(" + std::to_string(inSlot) + "," +
        std::to_string(inInstrumentId) + ")");
}

void FakePresetController::LockSlot(uint32_t inSlot, bool inLock)
{
    Log("LockSlot(" + std::to_string(inSlot) + "," + (inLock ? "lock" : "unlock") + ")");
}

// Part 0 means every slot, another part just the slot of that number: with 2, ids of slot 1 are
// passed over. Slots whose two records differ are left alone, since the same id may then stand for
// different parameters.
void FakePresetController::MovePreparedValues(uint32_t inPart)
{
    LogPart("MovePreparedValues", inPart);
    for (const auto& [id, loading] : mLoadingParams)
    {
        const uint32_t slot = SlotOfParamId(id);
        if ((inPart != 0 && slot != inPart) ||
            mActiveInstruments[slot].load() != mLoadingInstruments[slot].load())
            continue;
        // Writes to the object itself rather than through SetParamValue, so the copy adds no
        // SetParamValue entry of its own to the log.
        if (BaseParameter* active = mParams->FakeParamManager::FindParamObject(id, false))
            active->SetValue(loading->GetValue(), 1, BaseParameter::kNotifyIfChanged);
    }
}

void FakePresetController::PrepareValueExchange(uint32_t inPart, bool inAsync)
{
    Log("PrepareValueExchange(" + std::to_string(inPart) + "," + std::to_string(inAsync) + ")");
}

bool FakePresetController::RunParamForcers(uint32_t inPart)
{
    LogPart("RunParamForcers", inPart);
    return mForcerChangesValue.load();
}

void FakePresetController::RefreshParamActions(uint32_t inPart)
{
    LogPart("RefreshParamActions", inPart);
}

void FakePresetController::ReloadSamples(uint32_t inPart)
{
    LogPart("ReloadSamples", inPart);
}

// Logged before the throw, so a failed attempt is in the log too. An armed throw takes precedence
// over mSendStateResult.
bool FakePresetController::SendStateToEngines(uint32_t inPart)
{
    LogPart("SendStateToEngines", inPart);
    MaybeThrow("SendStateToEngines");
    return mSendStateResult.load();
}

void FakePresetController::ReloadMappingsForPart(uint32_t inPart)
{
    LogPart("ReloadMappingsForPart", inPart);
}

void FakePresetController::SendPresetParams(uint32_t inPart)
{
    LogPart("SendPresetParams", inPart);
}

void FakePresetController::BeginPresetUndoStep(uint32_t inPart)
{
    LogPart("BeginPresetUndoStep", inPart);
    mUndoStepOpen = true;
}

// Logged either way, but counted only if a step is open. Begin, Record, Record gives a count of 1;
// Begin, Abandon, Record gives 0.
void FakePresetController::RecordPresetUndoStep()
{
    Log("RecordPresetUndoStep");
    if (mUndoStepOpen)
        ++mUndoStepsRecorded;
    mUndoStepOpen = false;
}

void FakePresetController::AbandonPresetUndoStep()
{
    Log("AbandonPresetUndoStep");
    mUndoStepOpen = false;
}

void FakePresetController::PreparePartEditor(int32_t inPart)
{
    LogPart("PreparePartEditor", inPart);
}

bool FakePresetController::GenerateMacros(int32_t inMode, std::optional<uint32_t> /*inMacro*/)
{
    Log("GenerateMacros(" + std::to_string(inMode) + ")");
    return true;
}

void FakePresetController::LoadMacroPage(uint32_t inPart, std::optional<uint32_t> /*inMacro*/)
{
    LogPart("LoadMacroPage", inPart);
}

bool FakePresetController::FixMacro(uint32_t inSlot, uint32_t inMacro)
{
    Log("FixMacro(" + std::to_string(inSlot) + "," + std::to_string(inMacro) + ")");
    return false;
}

void FakePresetController::SetMappingCurrentPart(int32_t inPart)
{
    LogPart("SetMappingCurrentPart", inPart);
}

void FakePresetController::SetMappingModeParam(bool inOn)
{
    Log(std::string("SetMappingModeParam(") + (inOn ? "1" : "0") + ")");
}

bool FakePresetController::ApplyStatePreset(const JuceTalveskLib::PresetData& inPreset,
                                            int32_t inValue)
{
    Log("ApplyStatePreset(" + inPreset.mId.mName + "," + std::to_string(inValue) + ")");
    return true;
}

bool FakePresetController::CheckInstrumentDescription(uint32_t inInstrumentId)
{
    return mTables.count(inInstrumentId) > 0;
}

namespace
{
// Entries are keyed by slot, colon and key, such as "1:Page". The slot is a number, so the first
// colon ends it and keys with colons of their own cannot clash. On a miss outValue keeps what the
// caller put in.
template <typename Value>
bool ReadGuiEntry(const std::map<std::string, Value>& inMap, const std::string& inKey,
                  int32_t inSlot, Value& outValue)
{
    const auto it = inMap.find(std::to_string(inSlot) + ":" + inKey);
    if (it == inMap.end())
        return false;
    outValue = it->second;
    return true;
}
} // namespace

bool FakePresetController::GetSlotGuiText(const std::string& inKey, std::string& outText,
                                          int32_t inSlot)
{
    return ReadGuiEntry(mGuiTexts, inKey, inSlot, outText);
}

bool FakePresetController::GetSlotGuiValue(const std::string& inKey, float& outValue,
                                           int32_t inSlot)
{
    return ReadGuiEntry(mGuiValues, inKey, inSlot, outValue);
}

// The text is kept in memory, and saving is no more than a log entry. Without inSave nothing is
// logged.
void FakePresetController::SetSlotGuiText(const std::string& inKey, const std::string& inText,
                                          bool inSave, int32_t inSlot)
{
    mGuiTexts[std::to_string(inSlot) + ":" + inKey] = inText;
    if (inSave)
        LogPart("SavePreferenceFile", inSlot);
}

void FakePresetController::SetSlotGuiValue(const std::string& inKey, float inValue, bool inSave,
                                           int32_t inSlot)
{
    mGuiValues[std::to_string(inSlot) + ":" + inKey] = inValue;
    if (inSave)
        LogPart("SavePreferenceFile", inSlot);
}

void FakePresetController::SetHardwareDisplayText(const std::string& inText)
{
    Log("SetHardwareDisplayText(" + inText + ")");
}

void FakePresetController::SelectMidiControllerByName(const std::string& inName)
{
    Log("SelectMidiControllerByName(" + inName + ")");
}

void FakePresetController::ConvertPresetWithActions(
    JuceTalveskLib::PresetData& ioPreset, std::vector<JuceTalveskLib::FileToExport>* /*ioFiles*/,
    JuceTalveskLib::PresetData* /*ioPart*/, bool /*inFlag*/)
{
    Log("ConvertPresetWithActions(" + ioPreset.mId.mName + ")");
}

void FakePresetController::SetAudioStreamerUrl(const std::string& inUrl)
{
    Log("SetAudioStreamerUrl(" + inUrl + ")");
}

bool FakePresetController::ConvertVersionedPreset(PresetPartContext& ioContext,
                                                  uint32_t inInstrumentId)
{
    Log("ConvertVersionedPreset(" + std::to_string(ioContext.mPart) + "," +
        std::to_string(inInstrumentId) + ")");
    return false;
}

bool FakePresetController::HasSysexConverter(const std::string& /*inFile*/)
{
    return false;
}

// The last write for a key wins. While suspended, a write is refused and the earlier value stays.
bool FakePresetController::WriteValueMirror(uint32_t inSlot, bool inInternal, uint32_t inIndex,
                                            float inValue)
{
    if (mMirrorSuspended)
        return false;
    mMirror[{inSlot, inInternal, inIndex}] = inValue;
    return true;
}
} // namespace Talvesk::Test
