#include "wrapperlib/src/Presets/PresetParamWrapper.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "jucetalvesklib/src/Preset/PresetLog.h"
#include "wrapperlib/src/Params/BaseParameter.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Presets/AsyncPresetLoader.h"
#include "wrapperlib/src/Presets/IPresetController.h"

namespace Talvesk::WrapperLib
{
namespace
{
const ParameterDescriptor& DefaultDescriptor()
{
    static const ParameterDescriptor descriptor;
    return descriptor;
}

bool VersionNotGreater(const VersionedParamInfo& inInfo, const VersionTriple& inVersion)
{
    return VersionTriple{inInfo.mMajor, inInfo.mMinor, inInfo.mBugfix} <= inVersion;
}

uint32_t InternalId(uint32_t inSlot, size_t inIndex)
{
    return GlobalParamId(inSlot, kInternalParamBit | static_cast<uint32_t>(inIndex));
}

uint32_t HostId(uint32_t inSlot, size_t inIndex)
{
    return GlobalParamId(inSlot, static_cast<uint32_t>(inIndex));
}
} // namespace

PresetParamWrapper::PresetParamWrapper(JuceTalveskLib::IPresetManager& inManager,
                                       IPresetController* inController)
    : IPresetParamWrapper(inManager), mController(inController)
{
}

PresetParamWrapper::Selection& PresetParamWrapper::CurrentSelection()
{
    return IsPresetLoaderThread() ? mLoaderSelection : mSelection;
}

const PresetParamWrapper::Selection& PresetParamWrapper::CurrentSelection() const
{
    return IsPresetLoaderThread() ? mLoaderSelection : mSelection;
}

void PresetParamWrapper::Select(uint32_t inMask, int32_t inOrigin)
{
    Selection& selection = CurrentSelection();
    selection.mMask.store(inMask);
    selection.mOrigin.store(inOrigin);
}

void PresetParamWrapper::SelectStateParams()
{
    Select(kParamSavedInState, 1);
}

void PresetParamWrapper::SelectPresetParams()
{
    Select(kParamSavedInPreset, 4);
}

void PresetParamWrapper::PrepareStateCapture(PresetData& /*ioPreset*/, uint32_t /*inPart*/,
                                             bool /*inFlag*/)
{
    SelectPresetParams();
}

void PresetParamWrapper::PrepareStateApply()
{
    Select(kParamSavedInPreset, 2);
}

void PresetParamWrapper::SelectMidiAssignableParams()
{
    Select(kParamMidiAssignable, 2);
}

std::string PresetParamWrapper::KeyOf(uint32_t inSlot, const std::string& inName)
{
    if (inSlot == 0)
        return inName;
    return GetSlotPrefixAndPartName(static_cast<int32_t>(inSlot),
                                    static_cast<int32_t>(JuceTalveskLib::kSolvarraInstrumentId))
               .first +
           inName;
}

const InstrumentParamDesc* PresetParamWrapper::TableOfSlot(uint32_t inSlot,
                                                           bool inLoadingRecord) const
{
    if (!mController || inSlot >= kSlotCount)
        return nullptr;
    const uint32_t instrument = mController->GetSlotInstrument(inSlot, inLoadingRecord);
    return instrument == 0 ? nullptr : mController->GetInstrumentTable(instrument);
}

const ParameterDescriptor& PresetParamWrapper::Descriptor(uint32_t inParamId,
                                                          bool inLoadingRecord) const
{
    const InstrumentParamDesc* table = TableOfSlot(SlotOfParamId(inParamId), inLoadingRecord);
    if (!table)
        return DefaultDescriptor();
    const uint32_t local = LocalParamId(inParamId);
    const size_t index = local & ~kInternalParamBit;
    const size_t count =
        IsInternalParamId(local) ? table->GetInternalParamCount() : table->GetVstParamCount();
    return index < count ? table->GetDescriptor(local) : DefaultDescriptor();
}

bool PresetParamWrapper::IsSelected(const ParameterDescriptor& inDescriptor, uint32_t inMask) const
{
    return inMask == 0 || (inDescriptor.mFlags & inMask) == inMask ||
           inDescriptor.HasFlag(kParamResetOnLoad);
}

std::vector<uint32_t> PresetParamWrapper::PartsOf(uint32_t inPart, bool inLoadingRecord) const
{
    if (inPart != 0)
        return {inPart};
    std::vector<uint32_t> parts;
    for (uint32_t slot = 0; slot < kSlotCount; ++slot)
        if (mController && mController->GetSlotInstrument(slot, inLoadingRecord) != 0)
            parts.push_back(slot);
    return parts;
}

template <typename Visit>
void PresetParamWrapper::ForEachSelectedId(const std::vector<uint32_t>& inParts, uint32_t inMask,
                                           bool inLoadingRecord, Visit&& inVisit) const
{
    for (const uint32_t slot : inParts)
    {
        const InstrumentParamDesc* table = TableOfSlot(slot, inLoadingRecord);
        if (!table)
            continue;
        const auto& internals = table->GetInternalParamDescriptors();
        for (size_t i = 0; i < internals.size(); ++i)
            if (IsSelected(internals[i], inMask))
                inVisit(InternalId(slot, i));
        const auto& hosts = table->GetVstParamDescriptors();
        for (size_t i = 0; i < hosts.size(); ++i)
            if (IsSelected(hosts[i], inMask))
                inVisit(HostId(slot, i));
    }
}

void PresetParamWrapper::GetPresetParamIds(std::vector<uint32_t>& outIds, uint32_t inPart,
                                           bool inAsync) const
{
    outIds.clear();
    const uint32_t mask = CurrentSelection().mMask.load();
    const std::vector<uint32_t> parts = PartsOf(inPart, inAsync);
    size_t capacity = 0;
    for (const uint32_t slot : parts)
        if (const InstrumentParamDesc* table = TableOfSlot(slot, inAsync))
            capacity += table->GetInternalParamCount() + table->GetVstParamCount();
    outIds.reserve(capacity);
    ForEachSelectedId(parts, mask, inAsync, [&](uint32_t inId) { outIds.push_back(inId); });
}

void PresetParamWrapper::InitStateRecord(PresetData& ioPreset, uint32_t inPart, bool inAsync)
{
    const uint32_t mask = CurrentSelection().mMask.load();
    const InstrumentParamDesc* table = TableOfSlot(inPart, inAsync);
    if (mask == 0 || !table)
        return;
    auto strip = [&](const std::vector<ParameterDescriptor>& inList)
    {
        for (const ParameterDescriptor& descriptor : inList)
        {
            if ((descriptor.mFlags & mask) == mask)
                continue;
            const std::string key = KeyOf(inPart, descriptor.mName);
            if (descriptor.mDefaultValue.IsFloat())
                ioPreset.mParamValues.erase(key);
            else
                ioPreset.mTextValues.erase(key);
        }
    };
    strip(table->GetInternalParamDescriptors());
    strip(table->GetVstParamDescriptors());
}

void PresetParamWrapper::StoreParamInPreset(PresetData& ioPreset, uint32_t inParamId,
                                            const void* /*inContext*/)
{
    if (!mController)
        return;
    const ParameterDescriptor& descriptor = Descriptor(inParamId, false);
    const std::string key = KeyOf(SlotOfParamId(inParamId), descriptor.mName);
    IParamManager& params = mController->GetParams();
    const bool internal = IsInternalParamId(inParamId);
    if (internal && descriptor.mDefaultValue.IsData())
    {
        const ParamValue bytes = params.GetInternalParamData(inParamId);
        if (descriptor.HasFlag(kParamOptimizeSave) && bytes == descriptor.mDefaultValue)
            ioPreset.mTextValues.erase(key);
        else if (descriptor.HasFlag(kParamResetOnLoad) ||
                 (descriptor.HasFlag(kParamSavedInPresetIfUserChangeMacro) &&
                  !mController->AreMacrosEdited()))
            ioPreset.mTextValues.erase(key);
        else
            ioPreset.mTextValues[key] =
                std::string(reinterpret_cast<const char*>(bytes.GetBytes()), bytes.GetSize());
        return;
    }
    float value = 0.f;
    if (internal)
    {
        const ParamValue current = params.GetInternalParamData(inParamId);
        value = current.IsFloat() ? current.GetFloat() : 0.f;
    }
    else
        value = params.GetParamFloatValue(inParamId);
    const bool isDefault =
        descriptor.mDefaultValue.IsFloat() && value == descriptor.mDefaultValue.GetFloat();
    if ((descriptor.HasFlag(kParamOptimizeSave) && isDefault) ||
        descriptor.HasFlag(kParamResetOnLoad))
        ioPreset.mParamValues.erase(key);
    else if (descriptor.HasFlag(kParamSavedInPresetIfUserChangeMacro))
    {
        if (mController->AreMacrosEdited())
            ioPreset.mParamValues[key] = value;
        else
            ioPreset.mParamValues.erase(key);
    }
    else
        ioPreset.mParamValues[key] = value;
}

void PresetParamWrapper::ApplyParamFromPreset(const PresetData& inPreset, uint32_t inParamId,
                                              bool inAsync)
{
    if (!mController)
        return;
    const ParameterDescriptor& descriptor = Descriptor(inParamId, inAsync);
    const std::string key = KeyOf(SlotOfParamId(inParamId), descriptor.mName);
    IParamManager& params = mController->GetParams();
    const auto origin = static_cast<uint32_t>(CurrentSelection().mOrigin.load());
    const bool direct = origin != ChangeSource::kProgram;
    BaseParameter* object = direct ? params.FindParamObject(inParamId, inAsync) : nullptr;
    if (direct && !object)
        return;

    ParamValue value;
    const bool isFloat = descriptor.mDefaultValue.IsFloat();
    if (isFloat)
    {
        const float fallback = descriptor.mDefaultValue.GetFloat();
        float stored = fallback;
        bool optimisable = !inAsync && descriptor.HasFlag(kParamOptimizeLoad);
        if (descriptor.HasFlag(kParamResetOnLoad))
        {
            stored = descriptor.mResetValue;
            optimisable = false;
        }
        else if (const auto it = inPreset.mParamValues.find(key); it != inPreset.mParamValues.end())
            stored = it->second;
        // A corrupt or hand-edited file must not put NaN or infinity into a parameter.
        if (!std::isfinite(stored))
            stored = std::isfinite(fallback) ? fallback : 0.f;
        if (!IsInternalParamId(inParamId))
            stored = std::clamp(stored, 0.f, 1.f);
        if (optimisable && object && object->GetValue().IsFloat() &&
            object->GetValue().GetFloat() == stored)
            return;
        value = ParamValue(stored);
    }
    else
    {
        const uint64_t size = descriptor.mDefaultValue.GetSize();
        const auto it = inPreset.mTextValues.find(key);
        if (descriptor.HasFlag(kParamResetOnLoad) || it == inPreset.mTextValues.end())
            value = descriptor.mDefaultValue;
        else if (it->second.empty())
            value = ParamValue::FromData(nullptr, size);
        else if (it->second.size() == size || descriptor.HasFlag(kParamVariableSize))
            value = ParamValue::FromData(it->second.data(), it->second.size());
        else
        {
            if (it->second.size() > size)
                PRESET_LOG(eLogError, "Data size too big for parameter "
                                          << key << " in preset: " << inPreset.mId.mName
                                          << ", in bank: " << inPreset.mId.mPack << ", expected:"
                                          << size << ", received: " << it->second.size());
            else
                PRESET_LOG(eLogWarning, "Unexpected data size for parameter "
                                            << key << " in preset: " << inPreset.mId.mName
                                            << ", in bank: " << inPreset.mId.mPack << ", expected:"
                                            << size << ", received: " << it->second.size());
            std::string bytes = it->second;
            bytes.resize(size, '\0');
            value = ParamValue::FromData(bytes.data(), bytes.size());
        }
    }

    if (!direct)
    {
        params.SetParamValue(ChangeSource::kProgram, inParamId, value);
        return;
    }
    if (object->GetValue().IsFloat() != value.IsFloat())
        return;
    if (value.IsData() && !descriptor.HasFlag(kParamVariableSize) &&
        value.GetSize() > descriptor.mDefaultValue.GetSize())
        return;
    // The loading set is stored silently: its objects reach the host only when the apply step
    // moves them in.
    object->SetValue(std::move(value), inAsync ? 1u : static_cast<uint32_t>(origin),
                     BaseParameter::kNeverNotify);
}

void PresetParamWrapper::BeforeApplyParam(PresetData& ioPreset, uint32_t inParamId, bool inAsync)
{
    const ParameterDescriptor& descriptor = Descriptor(inParamId, inAsync);
    if (descriptor.mVersionedInfos.empty())
        return;
    const uint32_t slot = SlotOfParamId(inParamId);
    ConvertVersionedValue(ioPreset, descriptor, KeyOf(slot, descriptor.mName), slot);
}

void PresetParamWrapper::ConvertVersionedValue(PresetData& ioPreset,
                                               const ParameterDescriptor& inDescriptor,
                                               const std::string& inKey, uint32_t inSlot) const
{
    const auto it = ioPreset.mParamValues.find(inKey);
    if (it == ioPreset.mParamValues.end())
        return;
    float& stored = it->second;
    if (inDescriptor.HasFlag(kParamResetOnLoad))
        stored = inDescriptor.mResetValue;
    const VersionTriple version = ioPreset.GetSlotVersion(inSlot);
    const std::vector<VersionedParamInfo>& infos = inDescriptor.mVersionedInfos;

    if (inDescriptor.mIsDiscrete)
    {
        std::string name;
        for (const VersionedParamInfo& info : infos)
        {
            if (!VersionNotGreater(info, version) || !info.mItemList)
                continue;
            const size_t count = info.mItemList->GetItemCount();
            if (count != 0)
                name = info.mItemList->mNames[DiscreteIndex(stored, count)];
        }
        const ParamItemList* newest = infos.back().mItemList;
        if (!name.empty() && newest)
        {
            const auto found = std::find(newest->mNames.begin(), newest->mNames.end(), name);
            if (found != newest->mNames.end())
            {
                const size_t m = inDescriptor.GetItemList().GetItemCount();
                const auto position = static_cast<float>(found - newest->mNames.begin());
                stored = m > 1 ? position / static_cast<float>(m - 1) : 0.f;
                return;
            }
        }
        PRESET_LOG(eLogError, "This preset [" << ioPreset.mId.mName << "] Had value [" << name
                                              << "] for parameter [" << inKey
                                              << "] which does not exist anymore.");
        stored = inDescriptor.mDefaultValue.GetFloat();
        return;
    }

    const VersionedParamInfo* last = nullptr;
    float real = 0.f;
    for (const VersionedParamInfo& info : infos)
        if (VersionNotGreater(info, version))
        {
            real = info.mMapping.ToValue(stored);
            last = &info;
        }
    if (!last)
    {
        PRESET_LOG(eLogError, "Preset [" << ioPreset.mId.mName << "] was saved with version '"
                                         << version.mMajor << "." << version.mMinor << "."
                                         << version.mPatch
                                         << "', which is not found in versionned descriptor "
                                            "for param "
                                         << inDescriptor.mName);
        return;
    }
    const MappingTools::ValueMapping& newest = infos.back().mMapping;
    const float low = std::min(newest.GetMin(), newest.GetMax());
    const float high = std::max(newest.GetMin(), newest.GetMax());
    stored = newest.ToNormalized(std::clamp(real, low, high));
}

bool PresetParamWrapper::ApplyPresetExtras(const PresetData& inPreset, uint32_t inPart,
                                           bool inAsync)
{
    if (!mController)
        return false;
    PresetData preset = inPreset;
    PresetPartContext context;
    context.mController = mController;
    context.mTable = TableOfSlot(inPart, inAsync);
    context.mPart = inPart;
    context.mPreset = &preset;
    if (inPart != 0)
    {
        context.mPrefix = KeyOf(inPart, "");
        context.mPartName = "Part " + std::to_string(inPart);
    }
    context.mPartId =
        inPart == 0 || inPart > preset.mPartIds.size() ? &preset.mId : &preset.mPartIds[inPart - 1];
    return mController->ConvertVersionedPreset(
        context, mController->GetSlotInstrument(inPart < kSlotCount ? inPart : 0, inAsync));
}

bool PresetParamWrapper::ApplyPreset(const PresetData& inPreset, uint32_t inPart, bool inAsync)
{
    uint32_t part = inPart;
    if (JuceTalveskLib::IsMultiCapableInstrument(inPreset.mId.mInstrumentId) &&
        inPreset.mId.mMode == JuceTalveskLib::kModeSingle)
        part = 0;
    const std::vector<uint32_t> parts = PartsOf(part, inAsync);
    PresetData working = inPreset;
    const bool fullLoad =
        part == 0 || part > working.mPartIds.size() ||
        (!working.mPartIds[part - 1].mName.empty() && !working.mPartIds[part - 1].mPack.empty());
    if (fullLoad)
    {
        for (const uint32_t slot : parts)
            if (const InstrumentParamDesc* table = TableOfSlot(slot, inAsync))
                for (const ParameterDescriptor* descriptor : table->GetVersionedParams())
                    ConvertVersionedValue(working, *descriptor, KeyOf(slot, descriptor->mName),
                                          slot);
        ApplyPresetExtras(working, part, inAsync);
        StampInstrumentVersions(working);
    }
    const uint32_t mask = CurrentSelection().mMask.load();
    if (mask == 0)
        return true;
    ForEachSelectedId(parts, mask, inAsync,
                      [&](uint32_t inId) { ApplyParamFromPreset(working, inId, inAsync); });
    return true;
}

std::string PresetParamWrapper::GetParamText(uint32_t inParamId) const
{
    return Descriptor(inParamId, false).mDisplayName;
}

std::string PresetParamWrapper::GetParamSecondText(uint32_t inParamId) const
{
    return Descriptor(inParamId, false).mName;
}

int32_t PresetParamWrapper::GetParamPart(uint32_t inParamId) const
{
    return Descriptor(inParamId, false).mSingleId;
}

std::string PresetParamWrapper::GetInstrumentVersion(uint32_t inInstrumentId) const
{
    if (inInstrumentId == static_cast<uint32_t>(GetProductInstrumentId()))
        return IPresetParamWrapper::GetInstrumentVersion(inInstrumentId);
    const InstrumentParamDesc* table =
        mController ? mController->GetInstrumentTable(inInstrumentId) : nullptr;
    return table ? table->GetInstrumentVersionGenerated() : std::string();
}
} // namespace Talvesk::WrapperLib
