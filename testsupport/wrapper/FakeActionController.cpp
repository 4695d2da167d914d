/*
 * Builds parameters for tests and records what is asked of the controller. The Add methods fill a
 * descriptor and pass it to AddParam, while the setters append an entry to mControllerCalls
 * instead of changing the parameter. Mappings are also kept by parameter id, so a test can fetch
 * the one last set.
 */
#include "testsupport/wrapper/FakeActionController.h"

namespace Talvesk::Test
{
using WrapperLib::ParameterDescriptor;

FakeActionController::FakeActionController(bool inWithPresetManager)
    : mWithPresetManager(inWithPresetManager)
{
    // Runs in the body, when mPresetManager is already constructed; without a manager, null is set
    // explicitly.
    SetPresetManager(inWithPresetManager ? &mPresetManager : nullptr);
}

WrapperLib::BaseParameter&
FakeActionController::AddFloatParam(uint32_t inParamId, float inDefault,
                                    const std::vector<std::string>& inItems,
                                    const std::string& inName)
{
    ParameterDescriptor descriptor;
    // An empty name falls back to the id, so parameter 12 becomes "P12".
    descriptor.mName = inName.empty() ? "P" + std::to_string(inParamId) : inName;
    descriptor.mDisplayName = descriptor.mName;
    descriptor.mDefaultValue = ParamValue(inDefault);
    // Items make the parameter discrete; an empty list leaves the descriptor's own setting.
    if (!inItems.empty())
    {
        descriptor.mIsDiscrete = true;
        descriptor.AttachNewItemList(mItemOwner).mNames = inItems;
    }
    return AddParam(inParamId, descriptor);
}

WrapperLib::BaseParameter& FakeActionController::AddDataParam(uint32_t inParamId, uint64_t inSize,
                                                              const std::string& inName)
{
    ParameterDescriptor descriptor;
    descriptor.mName = inName.empty() ? "D" + std::to_string(inParamId) : inName;
    // Passes a size without any bytes, so the default has a length but no source data.
    descriptor.mDefaultValue = ParamValue::FromData(nullptr, inSize);
    return AddParam(inParamId, descriptor);
}

std::vector<FakeParamManager::Call> FakeActionController::GetWrites(uint32_t inParamId) const
{
    std::vector<Call> writes;
    // Keeps the order of the calls and drops other operations and other parameters; empty when
    // nothing was written.
    for (const auto& call : GetCalls())
        if (call.mOperation == "SetParamValue" && call.mParamId == inParamId)
            writes.push_back(call);
    return writes;
}

void FakeActionController::SetParamName(uint32_t inParamId, const std::string& inName)
{
    mControllerCalls.push_back({"SetParamName", 0, inParamId, ParamValue(), false, inName});
}

void FakeActionController::SetParamDefaultValue(uint32_t inParamId, float inNormalized)
{
    mControllerCalls.push_back(
        {"SetParamDefaultValue", 0, inParamId, ParamValue(inNormalized), false, {}});
}

void FakeActionController::SetParamMapping(uint32_t inParamId,
                                           const MappingTools::ValueMapping& inMapping)
{
    // A second mapping for the same id replaces the first. The recorded call does not carry the
    // mapping, so read it with GetInstalledMapping.
    mMappings.insert_or_assign(inParamId, inMapping);
    mControllerCalls.push_back({"SetParamMapping", 0, inParamId, ParamValue(), false, {}});
}

void FakeActionController::SetParamUnit(uint32_t inParamId, const std::string& inUnit)
{
    mControllerCalls.push_back({"SetParamUnit", 0, inParamId, ParamValue(), false, inUnit});
}

void FakeActionController::SetReverseLinkMaster(uint32_t inParamId, uint32_t inMasterId)
{
    // The master's id takes the second field, where the other setters put 0; the third stays the
    // parameter being linked.
    mControllerCalls.push_back(
        {"SetReverseLinkMaster", inMasterId, inParamId, ParamValue(), false, {}});
}

const MappingTools::ValueMapping*
FakeActionController::GetInstalledMapping(uint32_t inParamId) const
{
    const auto it = mMappings.find(inParamId);
    // Null means no mapping was set for this id. Otherwise the pointer leads to the stored entry,
    // not to a copy.
    return it == mMappings.end() ? nullptr : &it->second;
}
} // namespace Talvesk::Test
