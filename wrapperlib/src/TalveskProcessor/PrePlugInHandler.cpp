/*
 * Shifts ids by mFirstId on the way to the shared engine, so that its parameters can follow those
 * of a slot's processor. Setters, getters and packets subtract the offset before they call the
 * engine and refuse or skip a smaller id, which would wrap around in unsigned arithmetic.
 */
#include "wrapperlib/src/TalveskProcessor/PrePlugInHandler.h"

#include "basictools/log/CLog.h"

namespace Talvesk::WrapperLib
{
using namespace Talvesk::Processor;

bool PrePlugInHandler::Initialize(bool inForceVersion1)
{
    return InitializeWithFirstId(mFirstId, inForceVersion1);
}

bool PrePlugInHandler::InitializeWithFirstId(uint32_t inFirstId, bool inForceVersion1)
{
    // Stored before the engine check, so the offset is kept on failure too and a later Initialize
    // uses it again.
    mFirstId = inFirstId;
    if (mEngine == nullptr)
    {
        TLOG("process", eLogError, "Processor has not been initialized");
        return false;
    }
    const bool result = Init(inFirstId, inForceVersion1);
    mPresetLoading = FindParameterId("PresetLoading");
    return result;
}

bool PrePlugInHandler::ProcessPreProcessor(TalveskProcessData& ioData)
{
    return PlugInHandler::Process(ioData);
}

bool PrePlugInHandler::IsOwnEngineId(uint32_t inId) const
{
    // Below the parameter count the id belongs to a slot's processor; below the first id it
    // would wrap onto another engine parameter.
    return inId >= GetParameterCount() && inId >= mFirstId;
}

bool PrePlugInHandler::SetParameterValue(const ParameterDescriptor& inDescriptor, float inValue)
{
    const auto bound = static_cast<uint32_t>(inDescriptor.mEngineParamId);
    if (bound < mFirstId)
    {
        // The second binding serves when the first lies below the offset: with mFirstId 100, a
        // descriptor bound to 20 and 103 sets engine parameter 3.
        if (!inDescriptor.mSecondEngineParamId || *inDescriptor.mSecondEngineParamId < mFirstId)
            return false;
        return EngineSetValue(*inDescriptor.mSecondEngineParamId - mFirstId, inValue);
    }
    return EngineSetValue(bound - mFirstId, inValue);
}

bool PrePlugInHandler::GetParameterValue(uint32_t inId, float& outValue)
{
    // A refused id ends here, before the engine call, and outValue keeps what the caller put in
    // it.
    return IsOwnEngineId(inId) && EngineGetValue(inId - mFirstId, outValue);
}

bool PrePlugInHandler::SetParameterData(uint32_t inId, const void* inData, int32_t& ioSize)
{
    return IsOwnEngineId(inId) && EngineSetData(inId - mFirstId, inData, ioSize);
}

bool PrePlugInHandler::GetParameterData(uint32_t inId, void* outBuffer, uint32_t& ioSize)
{
    return IsOwnEngineId(inId) && EngineGetData(inId - mFirstId, outBuffer, ioSize);
}

bool PrePlugInHandler::IsPreProcessorParameterId(uint32_t inId) const
{
    return inId >= mFirstId;
}

bool PrePlugInHandler::SendParameterPacket(const ParameterPacket& inPacket)
{
    if (inPacket.id >= mFirstId)
        EngineSetValue(inPacket.id - mFirstId, inPacket.value);
    // Tells whether the id is watched, not whether the engine took the value; ids below mFirstId
    // get this answer as well.
    return IsWatchedParameter(inPacket.id);
}

std::optional<uint32_t>
PrePlugInHandler::FindPreProcessorParameterId(const std::string& inName) const
{
    return FindParameterId(inName);
}

uint32_t PrePlugInHandler::GetProcessorValueCount(uint32_t inId) const
{
    if (HasNoProcessorValueCounts())
        return 0;
    const auto found = Parameters().find(inId);
    // The count is read from the entry's flags field; an unknown id counts 0.
    return found == Parameters().end() ? 0 : found->second.flags;
}
} // namespace Talvesk::WrapperLib
