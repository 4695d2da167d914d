/*
 * Moves values between preset records and live parameters, built on hooks of a derived wrapper
 * that list parameter ids and store or apply one value. Capturing a state copies the manager's
 * current preset and stores the listed values over it. Applying normally runs preparation, extras,
 * version stamps and values, in that order, on a working copy. Copying a child joins both
 * directions: capture, convert, then apply to the destination's parameters.
 */
#include "jucetalvesklib/src/Preset/IPresetParamWrapper.h"

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"

namespace Talvesk::JuceTalveskLib
{
// A single preset of a multi-capable instrument takes the id list of part 0, yet the values are
// still applied with the caller's inPart.
bool IPresetParamWrapper::ApplyPreset(const PresetData& inPreset, uint32_t inPart, bool inFlag)
{
    const bool single =
        IsMultiCapableInstrument(inPreset.mId.mInstrumentId) && inPreset.mId.mMode == kModeSingle;
    std::vector<uint32_t> ids;
    GetPresetParamIds(ids, single ? 0 : inPart, inFlag);
    return ApplyPresetParams(ids, inPreset, inPart, inFlag);
}

std::string IPresetParamWrapper::GetInstrumentVersion(uint32_t inInstrumentId) const
{
    if (inInstrumentId == static_cast<uint32_t>(GetProductInstrumentId()))
        return "1.3.5.6366";
    if (inInstrumentId < static_cast<uint32_t>(kInstrumentCount))
    {
        const InstrumentCatalogueRow* row = GetCatalogueRow(static_cast<int32_t>(inInstrumentId));
        return std::to_string(row ? row->mGeneration : 0);
    }
    return "0";
}

PresetData IPresetParamWrapper::GetCurrentState(uint32_t inPart)
{
    PresetData record = mPresetManager.GetCurrentPreset();
    InitStateRecord(record, inPart, false);
    std::vector<uint32_t> ids;
    GetPresetParamIds(ids, inPart, false);
    for (const uint32_t id : ids)
        StoreParamInPreset(record, id, nullptr);
    return record;
}

bool IPresetParamWrapper::ApplyPresetParams(const std::vector<uint32_t>& inIds,
                                            const PresetData& inPreset, uint32_t inPart,
                                            bool inFlag)
{
    // Parts count from 1, so part 2 looks at mPartIds[1]. Part 0 or a number beyond the list skips
    // this test and takes the full path below.
    if (inPart >= 1 && inPart <= inPreset.mPartIds.size())
    {
        const PresetDataId& part = inPreset.mPartIds[inPart - 1];
        if (part.mName.empty() || part.mPack.empty())
        {
            for (const uint32_t id : inIds)
                ApplyParamFromPreset(inPreset, id, inFlag);
            return true;
        }
    }
    // Conversions and stamps go on a copy: the caller's record is what it read from its file.
    PresetData working = inPreset;
    for (const uint32_t id : inIds)
        BeforeApplyParam(working, id, inFlag);
    ApplyPresetExtras(working, inPart, inFlag);
    // Stamping follows the preparation, so BeforeApplyParam still sees the versions stored in the
    // record. The values come last because the preparation may have converted them.
    StampInstrumentVersions(working);
    for (const uint32_t id : inIds)
        ApplyParamFromPreset(working, id, inFlag);
    return true;
}

std::vector<uint32_t> IPresetParamWrapper::GetParamIdsOfChild(int32_t inChild,
                                                              uint32_t inPart) const
{
    std::vector<uint32_t> all;
    GetPresetParamIds(all, inPart, false);
    std::vector<uint32_t> ids;
    for (const uint32_t id : all)
        if (GetParamPart(id) == inChild)
            ids.push_back(id);
    return ids;
}

PresetData IPresetParamWrapper::GetChildState(int32_t inChild, uint32_t inPart)
{
    PresetData record;
    for (const uint32_t id : GetParamIdsOfChild(inChild, inPart))
        StoreParamInPreset(record, id, nullptr);
    return record;
}

// The record starts with just the source child's values. For a part they are first brought into
// the single layout; the child conversion then works on that layout, and the slot conversion comes
// after it.
bool IPresetParamWrapper::CopyChildState(int32_t inSource, int32_t inDestination, uint32_t inPart)
{
    PresetData record = GetChildState(inSource, inPart);
    if (inPart != 0)
    {
        record.mId.mInstrumentId = static_cast<uint32_t>(GetProductInstrumentId());
        record.mPartIds.clear();
        record.mPartChildIds.clear();
        record.ConvertSolvarraSlotToPluginSingle(inPart, false);
    }
    record.mId = mPresetManager.GetEditedIdentity();
    record.ConvertPresetChildXToChildY(static_cast<uint32_t>(inSource),
                                       static_cast<uint32_t>(inDestination));
    record.ConvertPresetToSolvarraSlot(inPart, 2);
    return ApplyPresetParams(GetParamIdsOfChild(inDestination, inPart), record, inPart, false);
}

void IPresetParamWrapper::StampInstrumentVersions(PresetData& ioPreset) const
{
    ioPreset.mId.mInstrumentVersion = GetInstrumentVersion(ioPreset.mId.mInstrumentId);
    for (size_t i = 0; i < ioPreset.mPartIds.size(); ++i)
    {
        PresetDataId& part = ioPreset.mPartIds[i];
        part.mInstrumentVersion = GetInstrumentVersion(part.mInstrumentId);
        // The versions of the first two parts are repeated in the preset's own identity, so both
        // places have to be stamped together.
        if (i == 0)
            ioPreset.mId.mInstVersionPart1 = part.mInstrumentVersion;
        else if (i == 1)
            ioPreset.mId.mInstVersionPart2 = part.mInstrumentVersion;
    }
    for (std::vector<PresetDataId>& children : ioPreset.mPartChildIds)
        for (PresetDataId& child : children)
            child.mInstrumentVersion = GetInstrumentVersion(child.mInstrumentId);
}
} // namespace Talvesk::JuceTalveskLib
