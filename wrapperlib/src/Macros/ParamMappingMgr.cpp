#include "wrapperlib/src/Macros/ParamMappingMgr.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "wrapperlib/src/Macros/IMacroPanel.h"
#include "wrapperlib/src/Macros/IParamSelectorView.h"
#include "wrapperlib/src/Macros/MacroEvaluationSnapshot.h"
#include "wrapperlib/src/Macros/MappingText.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/InstrumentParamDescProxy.h"
#include "wrapperlib/src/Params/InstrumentParamFunctions.h"
#include "wrapperlib/src/Params/ParamInterface.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"
#include "wrapperlib/src/Params/ParamsLog.h"

namespace Talvesk::WrapperLib
{
const std::array<const char*, 17> ParamMappingMgr::kKeyNames = {
    "block",
    "nbblock",
    "param",
    "instrument",
    "slot",
    "defaultmappingmacro",
    "dest_slot",
    "prefix_slot",
    "current",
    "any",
    "default_mapping",
    "id",
    "dest",
    "param_mapping",
    "mapped_to",
    "name",
    "selectable",
};

namespace
{
// Reserved parameters the manager listens to from Init on.
constexpr const char* kInitListened[] = {
    "MIDI Assign",          "MidiControllerName",   "MapAssignModeOn",
    "MapControllerTab",     "Macro Edited",         "CurrentMapAssignTargetParamId",
    "ControllerTabSelect1", "ControllerTabSelect2", "ControllerTabSelect3",
};

} // namespace

ParamMappingMgr::ParamMappingMgr(IParamManager& inController,
                                 IMidiAssignmentQuery* inMidiAssignment,
                                 const InstrumentParamDescProxy& inDescProxy,
                                 uint32_t inOwnInstrumentId)
    : mController(inController), mOwnInstrumentId(inOwnInstrumentId),
      mMidiAssignment(inMidiAssignment), mDescProxy(inDescProxy),
      mDefaultMacros(std::make_unique<DefaultMacroArray>()),
      mInstrumentData(std::make_unique<InstrumentDataArray>()),
      mSnapshot(std::make_unique<MacroEvaluationSnapshot>())
{
    mBaseValues.reserve(100);
}

ParamMappingMgr::~ParamMappingMgr() = default;

// --- Parameter access --------------------------------------------------------------------------

const ParameterDescriptor& ParamMappingMgr::Descriptor(int32_t inId) const
{
    return mController.GetDescriptor(static_cast<uint32_t>(inId));
}

float ParamMappingMgr::Value(int32_t inId) const
{
    return mController.GetParamFloatValue(static_cast<uint32_t>(inId));
}

int32_t ParamMappingMgr::StoredNumber(int32_t inId) const
{
    if (inId == -1)
        return -1;
    try
    {
        const ParamValue& value =
            mController.GetParamInterface(static_cast<uint32_t>(inId)).GetValue();
        const void* data = nullptr;
        uint32_t size = 0;
        value.GetData(data, size);
        if (data == nullptr || size < 4)
            return -1;
        int32_t number = -1;
        std::memcpy(&number, data, 4);
        return number;
    }
    catch (const std::exception&)
    {
        return -1;
    }
}

void ParamMappingMgr::Write(uint32_t inOrigin, int32_t inId, float inValue)
{
    if (inId != -1)
        mController.SetParamValue(inOrigin, static_cast<uint32_t>(inId), ParamValue(inValue));
}

void ParamMappingMgr::WriteIfChanged(uint32_t inOrigin, int32_t inId, float inValue)
{
    if (inId != -1)
        mController.SetParamValueFromAnyThread(inOrigin, static_cast<uint32_t>(inId),
                                               ParamValue(inValue));
}

void ParamMappingMgr::WriteData(uint32_t inOrigin, int32_t inId, const std::string& inBytes)
{
    if (inId != -1)
        mController.SetParamValue(inOrigin, static_cast<uint32_t>(inId),
                                  ParamValue::FromData(inBytes.data(), inBytes.size()));
}

std::optional<int32_t> ParamMappingMgr::ResolveName(std::string_view inName, int32_t inSlot) const
{
    if (inSlot < 0 || inSlot >= static_cast<int32_t>(kSlotCount))
        return std::nullopt;
    const auto [id, found] =
        GetGlobalParamIdFromName(mController.GetInstrumentOfSlot(static_cast<uint32_t>(inSlot)),
                                 static_cast<uint32_t>(inSlot), inName);
    if (!found)
        return std::nullopt;
    return static_cast<int32_t>(id);
}

std::optional<int32_t> ParamMappingMgr::Reserved(const char* inName) const
{
    const uint32_t instrument = mController.GetInstrumentOfSlot(0);
    if (instrument != mReservedInstrument)
    {
        mReservedInstrument = instrument;
        mReservedFound.clear();
        ++mReservedGeneration;
    }
    const std::string_view name(inName);
    for (const auto& [known, id] : mReservedFound)
        if (known == name)
            return id;
    const std::optional<int32_t> id = ResolveName(name, 0);
    mReservedFound.emplace_back(name, id);
    return id;
}

uint32_t ParamMappingMgr::MacroEditedSteps() const
{
    const auto id = Reserved("Macro Edited");
    return id ? static_cast<uint32_t>(Descriptor(*id).GetItemList().GetItemCount()) : 0;
}

std::optional<uint32_t> ParamMappingMgr::SlotOf(int32_t inId) const
{
    if (inId == -1)
        return std::nullopt;
    const uint32_t slot = SlotOfParamId(static_cast<uint32_t>(inId));
    if (slot >= kSlotCount)
        return std::nullopt;
    return slot;
}

bool ParamMappingMgr::IsMappable(int32_t inId) const
{
    return inId != -1 && (Descriptor(inId).mMappingFlags & kMappingMappable) != 0;
}

uint64_t ParamMappingMgr::NbMapping(int32_t inId) const
{
    return inId == -1 ? 0 : Descriptor(inId).mNbMapping;
}

bool ParamMappingMgr::IsTwoState(int32_t inId) const
{
    return inId != -1 && Descriptor(inId).GetItemList().GetItemCount() == 2;
}

const MappableParamInfo* ParamMappingMgr::FindMappable(int32_t inId) const
{
    const auto slot = SlotOf(inId);
    if (!slot)
        return nullptr;
    const auto& mappables = mSlotMappings[*slot].mMappables;
    const auto it = mappables.find(inId);
    return it == mappables.end() ? nullptr : &it->second;
}

const MappingFamilyDefinition* ParamMappingMgr::FindDefinition(const std::string& inName) const
{
    for (const MappingFamilyDefinition& definition : mFamilyDefinitions)
        if (definition.mName == inName)
            return &definition;
    return nullptr;
}

// --- Lifecycle ---------------------------------------------------------------------------------

bool ParamMappingMgr::Init(IMappingPresetContext* inPresetContext, uint32_t inInstrumentId)
{
    if (mPresetManager != nullptr)
        return true;
    mPresetManager = inPresetContext;
    mInstrumentId = inInstrumentId;
    mReservedFound.clear();
    ++mReservedGeneration;
    mSlotMappings[0].mInstrument = inInstrumentId;
    mStagingSlotMappings[0].mInstrument = inInstrumentId;
    for (uint32_t slot = 0; slot < kSlotCount; ++slot)
    {
        mSlotMappings[slot].mSlot = static_cast<int32_t>(slot);
        mStagingSlotMappings[slot].mSlot = static_cast<int32_t>(slot);
    }
    InitMacroParameters(mStagingSlotMappings[0], 0, inInstrumentId, MacroEditedSteps());
    const bool result = LoadConfig();
    InitMappableParameters(mStagingSlotMappings[0], 0, inInstrumentId, mFamilyDefinitions);
    for (const char* name : kInitListened)
        if (const auto id = Reserved(name))
        {
            try
            {
                mController.RegisterController(static_cast<uint32_t>(*id), *this);
                mInitListenedIds.push_back(*id);
            }
            catch (const std::exception& e)
            {
                PARAMS_LOG_AT("parameters", eLogError,
                              "Cannot listen to " << name << ": " << e.what());
            }
        }
    return result;
}

void ParamMappingMgr::Shutdown()
{
    for (uint32_t slot = 0; slot < kSlotCount; ++slot)
        ClearSlot(slot, false);
    for (int32_t id : mInitListenedIds)
        mController.RemoveParamListenerById(static_cast<uint32_t>(id), *this);
    mInitListenedIds.clear();
    mPresetManager = nullptr;
    PublishEngineSnapshot();
}

void ParamMappingMgr::ResetForPresetLoad()
{
    mBaseValues.clear();
    mMappingChanged.store(true);
    for (auto& [name, family] : mSlotMappings[0].mFamilies)
        std::fill(family.mTargets.begin(), family.mTargets.end(), -1);
    PublishEngineSnapshot();
}

void ParamMappingMgr::SwapStagingSlot(uint32_t inSlot)
{
    if (inSlot >= kSlotCount)
        return;
    std::swap(mSlotMappings[inSlot], mStagingSlotMappings[inSlot]);
    PublishEngineSnapshot();
}

bool ParamMappingMgr::InitMacroParameters(SlotMappings& ioRecord, uint32_t inSlot,
                                          uint32_t inInstrumentId, uint32_t inExpectedMacroCount)
{
    ioRecord.mMacroIds.clear();
    ioRecord.mMacroNameIds.clear();
    ioRecord.mMacroNames.clear();
    const InstrumentParamDesc* table = FindInstrumentParamDesc(inInstrumentId);
    if (table != nullptr)
    {
        for (const auto& [localId, descriptor] : table->GetMappableParams())
            if ((descriptor->mMappingFlags & kMappingMappable) != 0 && descriptor->mNbMapping > 1)
                ioRecord.mMacroIds.push_back(static_cast<int32_t>(GlobalParamId(inSlot, localId)));
        for (const auto& [localId, descriptor] : table->GetMappableParams())
            if ((descriptor->mMappingFlags & kMappingIsMacroNameParam) != 0)
                ioRecord.mMacroNameIds.push_back(
                    static_cast<int32_t>(GlobalParamId(inSlot, localId)));
    }
    const size_t macroCount = ioRecord.mMacroIds.size();
    bool result = true;
    if (ioRecord.mMacroNameIds.empty())
        ioRecord.mMacroNameIds.assign(macroCount, -1);
    else if (ioRecord.mMacroNameIds.size() != macroCount)
    {
        PARAMS_LOG_AT("parameters", eLogError,
                      "There is " << macroCount << " macro parameters, but there is "
                                  << ioRecord.mMacroNameIds.size()
                                  << " parameters to give the name of these macros. These numbers "
                                     "should be equal.");
        ioRecord.mMacroNameIds.resize(macroCount, -1);
        result = false;
    }
    ioRecord.mMacroNames.resize(macroCount);
    if (inExpectedMacroCount != macroCount)
    {
        PARAMS_LOG_AT("parameters", eLogError,
                      "The parameter "
                          << "Macro Edited"
                          << " has " << inExpectedMacroCount << " macros, but there are actually "
                          << macroCount << " macro parameters defined in the XML.\n"
                          << "[LOG] ## (A macro is a param with mappable=\"1\" and "
                             "nb_mapping=\"X\" with X > 1)");
        return false;
    }
    return result;
}

void ParamMappingMgr::InitMappableParameters(
    SlotMappings& ioRecord, uint32_t inSlot, uint32_t inInstrumentId,
    const std::deque<MappingFamilyDefinition>& inDefinitions)
{
    ioRecord.mMappables.clear();
    ioRecord.mMappableOrder.clear();
    ioRecord.mSelectors.clear();
    if (const InstrumentParamDesc* table = FindInstrumentParamDesc(inInstrumentId))
        for (const auto& [localId, descriptor] : table->GetMappableParams())
        {
            if ((descriptor->mMappingFlags & kMappingMappable) == 0)
                continue;
            const std::string familyName =
                MappingText::WithoutTrailingDigits(descriptor->mMappingParam);
            const MappingFamilyDefinition* definition = nullptr;
            for (const MappingFamilyDefinition& candidate : inDefinitions)
                if (candidate.mName == familyName)
                {
                    definition = &candidate;
                    break;
                }
            if (definition == nullptr)
            {
                PARAMS_LOG_AT("parameters", eLogError,
                              "Couldn't find parameter "
                                  << familyName
                                  << " in the list of mapped parameters for instrument "
                                  << GetCatalogueName(static_cast<int32_t>(inInstrumentId)) << ".");
                continue;
            }
            const auto id = static_cast<int32_t>(GlobalParamId(inSlot, localId));
            const int32_t slot =
                inSlot != 0 ? static_cast<int32_t>(inSlot) : descriptor->mMappedSlot;
            ioRecord.mMappables[id] = {definition, descriptor->mName, descriptor->mMappingParam,
                                       descriptor->mNbMapping, slot};
            ioRecord.mMappableOrder.push_back(id);
            ioRecord.mSelectors.try_emplace(id);
        }
    const InstrumentCatalogueRow* row = GetCatalogueRow(static_cast<int32_t>(inInstrumentId));
    if (ioRecord.mMappables.empty() && (row == nullptr || row->mKind != kEffectInstrumentKind))
        PARAMS_LOG_AT("parameters", eLogError,
                      "InitMappableParameters : Couldn't find any mappable parameters.");
}

void ParamMappingMgr::RemoveBaseValue(int32_t inId)
{
    const auto it =
        std::find_if(mBaseValues.begin(), mBaseValues.end(),
                     [&](const MacroBaseValue& inEntry) { return inEntry.mParamId == inId; });
    if (it == mBaseValues.end())
        return;
    LockEngine();
    mBaseValues.erase(it);
    UnlockEngine();
}

bool ParamMappingMgr::ClearSlot(uint32_t inSlot, bool inResyncMacros)
{
    if (inSlot >= kSlotCount)
        return true;
    if (mMacroPanel != nullptr)
        mMacroPanel->OnSlotCleared(inSlot);
    SlotMappings& record = mSlotMappings[inSlot];
    for (auto& [id, selectors] : record.mSelectors)
        for (IParamSelectorView* selector : selectors)
            selector->SetSelectorText("");
    for (int32_t id : record.mListenedIds)
    {
        mController.RemoveParamListenerById(static_cast<uint32_t>(id), *this);
        RemoveBaseValue(id);
    }
    for (const auto& [id, info] : record.mMappingParams)
        mController.RemoveParamListenerById(static_cast<uint32_t>(id), *this);
    record.mMappingParams.clear();
    record.mListenedIds.clear();
    record.mFamilies.clear();
    record.mMacroIds.clear();
    record.mMacroNameIds.clear();
    record.mMacroNames.clear();

    for (uint32_t r = 0; r < kSlotCount; ++r)
        for (auto& [name, family] : mSlotMappings[r].mFamilies)
            for (size_t k = 0; k < family.mMappingParamIds.size(); ++k)
            {
                const int32_t target = StoredNumber(family.mMappingParamIds[k]);
                const int32_t owner = k < family.mOwnerIds.size() ? family.mOwnerIds[k] : -1;
                const bool resync =
                    inResyncMacros && r == 0 && IsMappable(owner) && NbMapping(owner) > 1;
                if (target == -1)
                    continue;
                uint32_t targetSlot = 0;
                if (!mDescProxy.GetSlotIdFromParamId(static_cast<uint32_t>(target), targetSlot))
                    continue;
                if (targetSlot == inSlot || resync)
                {
                    WriteMappingParam(family.mMappingParamIds[k], -2, -1, family,
                                      static_cast<uint32_t>(k));
                    if (resync)
                        SetDestinationTotalValue(ChangeSource::kProgram, target, Value(target));
                }
            }
    for (uint32_t r = 0; r < kSlotCount; ++r)
    {
        std::set<int32_t>& listened = mSlotMappings[r].mListenedIds;
        for (auto it = listened.begin(); it != listened.end();)
        {
            const auto slot = SlotOf(*it);
            if (slot && *slot == inSlot)
            {
                mController.RemoveParamListenerById(static_cast<uint32_t>(*it), *this);
                RemoveBaseValue(*it);
                it = listened.erase(it);
            }
            else
                ++it;
        }
    }
    PublishEngineSnapshot();
    return true;
}

std::vector<IParamSelectorView*>* ParamMappingMgr::SelectorsOf(const std::string& inParamName)
{
    const auto id = ResolveName(inParamName, 0);
    if (!id)
    {
        PARAMS_LOG_AT("parameters", eLogError,
                      "ParamMappingMgr::RecordParamSelector : No ParamId found for parameter: "
                          << inParamName);
        return nullptr;
    }
    auto& selectors = mSlotMappings[0].mSelectors;
    const auto it = selectors.find(*id);
    return it == selectors.end() ? nullptr : &it->second;
}

void ParamMappingMgr::RecordParamSelector(const std::string& inParamName,
                                          IParamSelectorView* inSelector)
{
    if (auto* selectors = SelectorsOf(inParamName))
        selectors->push_back(inSelector);
}

void ParamMappingMgr::UnrecordParamSelector(const std::string& inParamName,
                                            IParamSelectorView* inSelector)
{
    if (auto* selectors = SelectorsOf(inParamName))
        selectors->erase(std::remove(selectors->begin(), selectors->end(), inSelector),
                         selectors->end());
}

int32_t ParamMappingMgr::GetMappedTarget(int32_t inMappingParamId, int32_t inTargetSlot) const
{
    const int32_t number = StoredNumber(inMappingParamId);
    if (number == -1 || inTargetSlot == kTargetSlotAny)
        return number;
    return number + inTargetSlot * static_cast<int32_t>(kSlotParamIdStride);
}

void ParamMappingMgr::WriteMappingParam(int32_t inMappingParamId, int32_t inSlot,
                                        int32_t inTargetId, MappingFamily& ioFamily,
                                        std::optional<uint32_t> inIndex)
{
    mMappingChanged = true;
    int32_t stored = inTargetId;
    if (inTargetId != -1 && inSlot != kTargetSlotAny && inSlot != 0)
    {
        const auto slot = SlotOf(inTargetId);
        if (!slot || (static_cast<int32_t>(*slot) != inSlot && *slot != 0))
        {
            PARAMS_LOG_AT("parameters", eLogError,
                          "Can't set mapping: paramid " << inTargetId << " doesn't belong to slot "
                                                        << inSlot);
            return;
        }
        stored = inTargetId - static_cast<int32_t>(*slot * kSlotParamIdStride);
    }
    std::optional<size_t> index = inIndex;
    if (!index)
    {
        const auto it = std::find(ioFamily.mMappingParamIds.begin(),
                                  ioFamily.mMappingParamIds.end(), inMappingParamId);
        if (it != ioFamily.mMappingParamIds.end())
            index = static_cast<size_t>(it - ioFamily.mMappingParamIds.begin());
    }
    if (index)
    {
        if (ioFamily.mTargets.size() <= *index)
            ioFamily.mTargets.resize(*index + 1, -1);
        ioFamily.mTargets[*index] = inTargetId;
    }
    WriteData(ChangeSource::kProgram, inMappingParamId,
              std::string(reinterpret_cast<const char*>(&stored), 4));
    PublishEngineSnapshot();
}

MappingFamily* ParamMappingMgr::FindMacroFamily(SlotMappings& inRecord, uint32_t inMacroIndex)
{
    const auto it = inRecord.mFamilies.find("Macro" + std::to_string(inMacroIndex + 1) + "_Mapped");
    return it == inRecord.mFamilies.end() ? nullptr : &it->second;
}

bool ParamMappingMgr::IsMacroMapped(uint32_t inMacroIndex)
{
    if (mSelectedSlot < 0 || mSelectedSlot >= static_cast<int32_t>(kSlotCount))
        return false;
    SlotMappings& record = mSlotMappings[static_cast<size_t>(mSelectedSlot)];
    if (inMacroIndex >= record.mMacroIds.size())
        return false;
    const MappingFamily* family = FindMacroFamily(record, inMacroIndex);
    if (family == nullptr)
        return false;
    return std::any_of(family->mMappingParamIds.begin(), family->mMappingParamIds.end(),
                       [&](int32_t inId) { return StoredNumber(inId) != -1; });
}

bool ParamMappingMgr::HasMacroOnInternalParameter()
{
    if (mSelectedSlot < 0 || mSelectedSlot >= static_cast<int32_t>(kSlotCount))
        return false;
    SlotMappings& record = mSlotMappings[static_cast<size_t>(mSelectedSlot)];
    const uint32_t steps = MacroEditedSteps();
    for (uint32_t k = 0; k < steps; ++k)
    {
        if (k >= record.mMacroIds.size())
            continue;
        if (const MappingFamily* family = FindMacroFamily(record, k))
            for (int32_t id : family->mMappingParamIds)
            {
                const int32_t number = StoredNumber(id);
                if (number < 0 && number != -1)
                    return true;
            }
    }
    return false;
}
} // namespace Talvesk::WrapperLib
