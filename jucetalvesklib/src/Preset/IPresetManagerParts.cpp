// Single and multi-part editing of the current preset and the state queries through the
// parameter wrapper.
#include "basictools/catalogue/InstrumentCatalogue.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/Preset/PresetLog.h"
#include "wrapperlib/src/Params/IUndoSystem.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
// Part numbers count from 1, and 0 stands for the preset as a whole. With two entries in mPartIds,
// 1 and 2 answer true, 0 and 3 false. The test for at least 1 comes before the cast, so a negative
// number never wraps into a large index, and callers may use inPart - 1 as an index without
// checking again.
bool EditsAPart(const PresetData& inPreset, int32_t inPart)
{
    return IsMultiCapableInstrument(inPreset.mId.mInstrumentId) && inPart >= 1 &&
           static_cast<size_t>(inPart) <= inPreset.mPartIds.size();
}
} // namespace

const PresetDataId& IPresetManager::GetEditedIdentity() const
{
    if (EditsAPart(mCurrentPreset, mCurrentPart))
        return mCurrentPreset.mPartIds[static_cast<size_t>(mCurrentPart) - 1];
    return mCurrentPreset.mId;
}

// Callers write through this reference, for example to switch mMode, so it must pick the same
// target as the const overload. It points into mCurrentPreset: replacing the preset or resizing
// mPartIds can leave it dangling, so fetch it again after such a change.
PresetDataId& IPresetManager::GetEditedIdentity()
{
    if (EditsAPart(mCurrentPreset, mCurrentPart))
        return mCurrentPreset.mPartIds[static_cast<size_t>(mCurrentPart) - 1];
    return mCurrentPreset.mId;
}

// While a part is edited this is that part's child list, otherwise the preset's own part list.
// Part 2 uses mPartChildIds[1].
std::vector<PresetDataId>& IPresetManager::GetCurrentPartList()
{
    if (EditsAPart(mCurrentPreset, mCurrentPart))
    {
        const size_t index = static_cast<size_t>(mCurrentPart) - 1;
        // Child lists are created on demand: a part without one gets an empty list here, so a mere
        // query can lengthen mPartChildIds.
        if (mCurrentPreset.mPartChildIds.size() <= index)
            mCurrentPreset.mPartChildIds.resize(index + 1);
        return mCurrentPreset.mPartChildIds[index];
    }
    return mCurrentPreset.mPartIds;
}

// Changes the identity of the whole preset, whichever part is being edited; the part list and the
// parameters are left alone.
bool IPresetManager::ConvertToMulti()
{
    TLOG("preset", eLogNotice,
         "Convert Single On Slot 1 To Multi " << mCurrentPreset.mId.ToString());
    AddStatsEvent("Multi", "Convert To Multi", 1);
    PresetDataId& id = mCurrentPreset.mId;
    id.mMode = kModeMulti;
    id.mIsHiddenInBrowser = true;
    if ((id.mInstrumentId == kLegacySolvarraId1 || id.mInstrumentId == kSolvarraInstrumentId) &&
        id.mInstrumentPart1 != 0 && id.mInstrumentPart2 != 0 && !id.mRuntimeFlag)
        id.mRuntimeFlag = true;
    mIsModified = true;
    // Comes after the changes because on the message thread the listeners run before this returns
    // and would otherwise read the old mode.
    NotifyListeners(kEventCurrentPresetChanged);
    return true;
}

bool IPresetManager::ConvertToSingle(int32_t inRemovedPart)
{
    TLOG("preset", eLogNotice, "Turn Multi to Single By removing slot " << inRemovedPart);
    mCurrentPreset.mId.mMode = kModeSingle;
    // With exactly two parts the preset takes the name of the one that stays: removing 2 keeps the
    // name at index 0, any other value the name at index 1. With another number of parts the name
    // is unchanged.
    if (mCurrentPreset.mPartIds.size() == 2)
        mCurrentPreset.mId.mName = mCurrentPreset.mPartIds[inRemovedPart == 2 ? 0 : 1].mName;
    NotifyListeners(kEventCurrentPresetChanged);
    return true;
}

// Fills the edited identity's list with one copy of that identity per slot, then switches the
// identity to multi. An identity that is already multi is left untouched, so its list is not
// overwritten.
void IPresetManager::ConvertCurrentEditedPresetFromSingleToMulti(int32_t inFillChildren)
{
    TLOG("preset", eLogNotice, "Convert Single To Multi " << GetEditedIdentity().ToString());
    if (GetEditedIdentity().mMode == kModeMulti)
        return;
    WrapperLib::IUndoSystem* undo = GetUndoSystem();
    // When a transaction is already open, the conversion becomes part of it and leaves closing it
    // to whoever opened it.
    const bool transaction = undo != nullptr && !undo->IsTransactionOpen();
    if (transaction)
    {
        BeginPresetUndoCapture(0);
        undo->BeginTransaction("Convert to Multi", true);
    }
    const PresetDataId edited = GetEditedIdentity();
    std::vector<PresetDataId>& parts = GetCurrentPartList();
    const int32_t count = GetSlotCount(static_cast<int32_t>(edited.mInstrumentId));
    // Runs before the mode switch below, so the entries keep the mode the identity had before. A
    // slot count of 3 gives three equal entries; zero or less gives an empty list instead of a
    // huge unsigned size.
    parts.assign(static_cast<size_t>(count > 0 ? count : 0), edited);
    if (mCurrentPreset.mPartIds.size() != mCurrentPreset.mPartChildIds.size())
        mCurrentPreset.mPartChildIds.assign(mCurrentPreset.mPartIds.size(), {});
    GetEditedIdentity().mMode = kModeMulti;
    if (inFillChildren != 0)
    {
        RequirePresetParamWrapper().PrepareStateApply();
        const size_t size = GetCurrentPartList().size();
        // Child 0 is the source, so copying starts at 1: three entries mean 0 to 1 and 0 to 2.
        for (size_t i = 1; i < size; ++i)
            CopyPartState(0, static_cast<int32_t>(i));
    }
    OnCurrentPartModeChanged(static_cast<uint32_t>(mCurrentPart));
    NotifyListeners(kEventCurrentPresetChanged);
    if (transaction)
    {
        EndPresetUndoCapture();
        undo->EndTransaction(true);
    }
}

// Only the mode changes; the list of parts or children stays as it was. Unlike the opposite
// conversion, this opens no undo transaction.
void IPresetManager::ConvertCurrentEditedPresetFromMultiToSingle()
{
    TLOG("preset", eLogNotice, "Convert Multi To Single " << GetEditedIdentity().ToString());
    GetEditedIdentity().mMode = kModeSingle;
    OnCurrentPartModeChanged(static_cast<uint32_t>(mCurrentPart));
    NotifyListeners(kEventCurrentPresetChanged);
}

// Both indexes are children of the current part. The part number is read once, so the loading flag
// is lowered for the same part it was raised for.
bool IPresetManager::CopyPartState(int32_t inSource, int32_t inDestination)
{
    const uint32_t part = static_cast<uint32_t>(mCurrentPart);
    SetPresetLoading(true, part);
    bool result = false;
    try
    {
        IPresetParamWrapper& wrapper = RequirePresetParamWrapper();
        wrapper.PrepareStateApply();
        result = wrapper.CopyChildState(inSource, inDestination, part);
    }
    catch (...)
    {
        // A missing wrapper or a failing copy throws; without this the part would stay marked as
        // loading.
        SetPresetLoading(false, part);
        throw;
    }
    SetPresetLoading(false, part);
    return result;
}

// Reads a stored preset, moves its source child to the destination child, fits it to the current
// part and applies only the parameters of that child. Answers false when the preset can't be read
// or the wrapper doesn't apply it.
bool IPresetManager::LoadPresetIntoPart(const PresetDataId& inId, int32_t inSource,
                                        int32_t inDestination)
{
    const uint32_t part = static_cast<uint32_t>(mCurrentPart);
    // The undo text counts from 1: destination 0 reads "Single 1 Load : " and the preset name.
    const std::string name =
        "Single " + std::to_string(inDestination + 1) + " Load : " + inId.mName;
    WrapperLib::IUndoSystem* undo = GetUndoSystem();
    const bool transaction = undo != nullptr && !undo->IsTransactionOpen();
    if (transaction)
        undo->BeginTransaction(name, true);
    SetPresetLoading(true, part);
    bool applied = false;
    try
    {
        IPresetParamWrapper& wrapper = RequirePresetParamWrapper();
        wrapper.PrepareStateApply();
        if (std::optional<PresetData> preset = ReadPresetFromDatabase(inId))
        {
            // A negative source means child 0.
            preset->ConvertPresetChildXToChildY(inSource < 0 ? 0u : static_cast<uint32_t>(inSource),
                                                static_cast<uint32_t>(inDestination));
            preset->ConvertPresetToSolvarraSlot(part, 2);
            applied = wrapper.ApplyPresetParams(wrapper.GetParamIdsOfChild(inDestination, part),
                                                *preset, part, false);
            std::vector<PresetDataId>& list = GetCurrentPartList();
            // The list takes the new identity only once the parameters were applied, so it doesn't
            // name a preset that failed to load. A destination beyond the list is not recorded,
            // yet the result is still true.
            if (applied && inDestination >= 0 && static_cast<size_t>(inDestination) < list.size())
                list[static_cast<size_t>(inDestination)] = inId;
        }
    }
    catch (...)
    {
        SetPresetLoading(false, part);
        if (transaction)
            undo->EndTransaction(false);
        throw;
    }
    SetPresetLoading(false, part);
    if (transaction)
        undo->EndTransaction(false);
    return applied;
}

PresetData IPresetManager::GetCurrentState(uint32_t inPart)
{
    IPresetParamWrapper& wrapper = RequirePresetParamWrapper();
    // The wrapper is given a copy, so nothing it does to the record reaches the current preset.
    // The answer comes from the wrapper, not from this record.
    PresetData record = mCurrentPreset;
    wrapper.PrepareStateCapture(record, inPart, false);
    return wrapper.GetCurrentState(inPart);
}

std::vector<uint32_t> IPresetManager::GetParamIdsOfPart(uint32_t inPart)
{
    std::vector<uint32_t> ids;
    RequirePresetParamWrapper().GetPresetParamIds(ids, inPart, false);
    return ids;
}

// Differs from GetParamIdsOfPart in the selection step, which has to come before the ids are read.
// The flag has no effect here.
std::vector<uint32_t> IPresetManager::GetParamIdsOfPartPrepared(uint32_t inPart, bool /*inFlag*/)
{
    IPresetParamWrapper& wrapper = RequirePresetParamWrapper();
    wrapper.SelectMidiAssignableParams();
    std::vector<uint32_t> ids;
    wrapper.GetPresetParamIds(ids, inPart, false);
    return ids;
}
} // namespace Talvesk::JuceTalveskLib
