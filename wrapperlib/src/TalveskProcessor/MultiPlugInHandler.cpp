/*
 * Splits parameter traffic between the slot's own engine and a pre-processor shared with other
 * handlers. Ids below OwnCount() go to the base class and the rest to mPreProcessor, while
 * SetParameterValue goes by the descriptor's target. While mActive is false, writes for the
 * pre-processor are held, newest per id, unless they are shared; SetPreProcessorActive(true)
 * replays and empties both stores. For Initialize to number the pre-processor's ids as well, the
 * pre-processor must already be set and active.
 */
#include "wrapperlib/src/TalveskProcessor/MultiPlugInHandler.h"

#include "basictools/log/CLog.h"

#include <cstring>

namespace Talvesk::WrapperLib
{
using namespace Talvesk::Processor;

void MultiPlugInHandler::ResetRebufferizer()
{
    PlugInHandler::ResetRebufferizer();
    if (mActive && mPreProcessor)
        mPreProcessor->ResetRebufferizer();
}

bool MultiPlugInHandler::Initialize(bool inForceVersion1)
{
    if (mEngine == nullptr)
    {
        TLOG("process", eLogError, "Processor has not been initialized");
        return false;
    }
    bool result = Init(0, inForceVersion1);
    // The pre-processor's ids continue where the slot's own end, so OwnCount() is read after Init.
    // The call stands left of && so that it runs even when the slot's own Init failed.
    if (mActive && mPreProcessor)
        result = mPreProcessor->InitializeWithFirstId(OwnCount(), inForceVersion1) && result;
    if (mPreProcessor)
    {
        // Done for inactive handlers too: one held entry per pre-processor parameter then fits
        // without a rehash.
        mPendingValues.reserve(mPreProcessor->GetParameterCount());
        mPendingData.reserve(mPreProcessor->GetParameterCount());
    }
    return result;
}

const PlugInHandler::ParameterInfoMap&
MultiPlugInHandler::GetParameterInfoMap(int32_t inTarget) const
{
    // Does not depend on mActive. The empty map is a member because the method returns a
    // reference, which must outlive the call.
    if (inTarget == kTargetPreProcessor)
        return mPreProcessor ? mPreProcessor->GetParameterInfoMap(inTarget) : mEmptyParameters;
    return Parameters();
}

bool MultiPlugInHandler::ProcessPreProcessor(TalveskProcessData& ioData)
{
    return mActive && mPreProcessor && mPreProcessor->Process(ioData);
}

bool MultiPlugInHandler::SetUpProcessing(const ProcessingSetup& inSetup)
{
    if (mActive && mPreProcessor)
        mPreProcessor->SetUpProcessing(inSetup);
    return PlugInHandler::SetUpProcessing(inSetup);
}

bool MultiPlugInHandler::SetFixedHostBlockSize(std::optional<uint32_t> inSize)
{
    if (mActive && mPreProcessor)
        mPreProcessor->SetFixedHostBlockSize(inSize);
    return PlugInHandler::SetFixedHostBlockSize(inSize);
}

bool MultiPlugInHandler::Terminate()
{
    const bool own = PlugInHandler::Terminate();
    // True only when both sides terminated, so an inactive handler answers false even after its
    // own success. The shared pre-processor is left alone in that case.
    return own && mActive && mPreProcessor && mPreProcessor->Terminate();
}

// Serves the slot's engine, the pre-processor or both, depending on the target. A value that is
// merely held does not lower the result; for a pure pre-processor target it answers true.
bool MultiPlugInHandler::SetParameterValue(const ParameterDescriptor& inDescriptor, float inValue)
{
    const auto bound = static_cast<uint32_t>(inDescriptor.mEngineParamId);
    bool result = true;
    if (inDescriptor.mTarget != kTargetPreProcessor)
    {
        result = mInitialized && EngineSetValue(bound, inValue);
        if (inDescriptor.mTarget != kTargetSharedPreAndProcessor)
            return result;
    }
    // Held values are keyed by the pre-processor's id, which for a shared parameter is the second
    // id, since the bound one may belong to the slot's engine.
    const uint32_t key = inDescriptor.mSecondEngineParamId.value_or(bound);
    if (!mActive)
    {
        if (!mPreProcessor || !inDescriptor.mSendToPreproDuringTransition)
        {
            mPendingValues.insert_or_assign(key, inValue);
            return result;
        }
        // The value goes through now, so an older held one must go, or activation would put it
        // back over the newer value.
        mPendingValues.erase(key);
    }
    if (!mPreProcessor)
        return false;
    const uint32_t first = mPreProcessor->GetFirstId();
    uint32_t id = bound;
    // A bound id below the pre-processor's range belongs to the slot's engine, so the second id
    // has to supply the target. With first = 100, bound 7 and second id 103 the engine receives
    // index 3; without a second id the call fails.
    if (id < first)
    {
        if (!inDescriptor.mSecondEngineParamId || *inDescriptor.mSecondEngineParamId < first)
            return false;
        id = *inDescriptor.mSecondEngineParamId;
    }
    IProcessor* engine = mPreProcessor->GetEngine();
    mPreProcessor->SettleOwedBlocks();
    // The engine is written before result is considered, so a refusal by the slot's engine does
    // not keep the value from the pre-processor.
    return engine != nullptr && engine->SetParamValue(id - first, inValue) && result;
}

// Reads ignore mActive: an inactive handler reports what the shared pre-processor currently has,
// not the value it holds back itself.
bool MultiPlugInHandler::GetParameterValue(uint32_t inId, float& outValue)
{
    if (inId < OwnCount())
        return PlugInHandler::GetParameterValue(inId, outValue);
    return mPreProcessor && mPreProcessor->GetParameterValue(inId, outValue);
}

bool MultiPlugInHandler::GetParameterData(uint32_t inId, void* outBuffer, uint32_t& ioSize)
{
    if (inId < OwnCount())
        return PlugInHandler::GetParameterData(inId, outBuffer, ioSize);
    return mPreProcessor && mPreProcessor->GetParameterData(inId, outBuffer, ioSize);
}

bool MultiPlugInHandler::SetPreProcessorData(uint32_t inId, const void* inData, int32_t& ioSize)
{
    return mPreProcessor && mPreProcessor->SetParameterData(inId, inData, ioSize);
}

bool MultiPlugInHandler::SetParameterData(uint32_t inId, const void* inData, int32_t& ioSize)
{
    if (inId < OwnCount())
        return PlugInHandler::SetParameterData(inId, inData, ioSize);
    if (mActive)
        return SetPreProcessorData(inId, inData, ioSize);
    if (!mPreProcessor || !IsShared(inId))
    {
        const auto* bytes = static_cast<const uint8_t*>(inData);
        // A null block or a size of zero or less is held as an empty block. ioSize stays as the
        // caller set it, and holding counts as success.
        const size_t size = (bytes && ioSize > 0) ? static_cast<size_t>(ioSize) : 0;
        mPendingData.insert_or_assign(inId, std::vector<uint8_t>(bytes, bytes + size));
        return true;
    }
    mPendingData.erase(inId);
    return SetPreProcessorData(inId, inData, ioSize);
}

bool MultiPlugInHandler::IsPreProcessorParameterId(uint32_t inId) const
{
    return inId >= OwnCount();
}

bool MultiPlugInHandler::SendParameterPacket(const ParameterPacket& inPacket)
{
    if (inPacket.id < OwnCount())
        return PlugInHandler::SendParameterPacket(inPacket);
    if (!mActive)
    {
        // Here sharing is decided by the registered ids, whereas SetParameterValue reads a flag of
        // the descriptor. Holding answers false, and only the packet's id and value are kept.
        if (!mPreProcessor || !IsShared(inPacket.id))
        {
            mPendingValues.insert_or_assign(inPacket.id, inPacket.value);
            return false;
        }
        mPendingValues.erase(inPacket.id);
    }
    return mPreProcessor && mPreProcessor->SendParameterPacket(inPacket);
}

std::optional<uint32_t>
MultiPlugInHandler::FindPreProcessorParameterId(const std::string& inName) const
{
    if (mActive && mPreProcessor)
        return mPreProcessor->FindPreProcessorParameterId(inName);
    return std::nullopt;
}

// Uses the same test as GetLinkedParameterIds, so both address the same side. Activation does not
// move links from the base class to the pre-processor.
void MultiPlugInHandler::SetLinkedParameterId(uint32_t inPreProcessorId, uint32_t inProcessorId)
{
    if (mActive && mPreProcessor)
        mPreProcessor->SetLinkedParameterId(inPreProcessorId, inProcessorId);
    else
        PlugInHandler::SetLinkedParameterId(inPreProcessorId, inProcessorId);
}

bool MultiPlugInHandler::IsPreProcessorActive() const
{
    return mActive;
}

uint32_t MultiPlugInHandler::GetProcessorValueCount(uint32_t inId) const
{
    return mPreProcessor ? mPreProcessor->GetProcessorValueCount(inId) : 0;
}

void MultiPlugInHandler::SetPreProcessorHandler(PrePlugInHandler* inHandler)
{
    // Leaves mActive as it is. An active handler given null still reports itself active, which is
    // why the forwarding methods test the pointer as well.
    mPreProcessor = inHandler;
}

void MultiPlugInHandler::SetPreProcessorActive(bool inActive)
{
    if (!inActive || mPreProcessor == nullptr)
    {
        mActive = false;
        return;
    }
    mActive = true;
    const std::optional<uint32_t> presetLoading = mPreProcessor->GetPresetLoadingParameter();
    if (presetLoading)
        mPreProcessor->SendParameterPacket({*presetLoading, 0, 1.0f});
    // Replay calls the pre-processor directly, values first and then data blocks. The maps are
    // unordered, so the order in which changes arrived is lost and just the last one per id
    // counts. Held ids are already in the pre-processor's numbering, so they are passed on
    // unshifted.
    for (const auto& [key, value] : mPendingValues)
        mPreProcessor->SendParameterPacket({key, 0, value});
    mPendingValues.clear();
    for (auto& [key, bytes] : mPendingData)
    {
        int32_t size = static_cast<int32_t>(bytes.size());
        mPreProcessor->SetParameterData(key, bytes.data(), size);
    }
    mPendingData.clear();
    if (presetLoading)
        mPreProcessor->SendParameterPacket({*presetLoading, 0, 0.0f});
}

void MultiPlugInHandler::RegisterSharedParameter(uint32_t inId)
{
    mShared.insert(inId);
}

void MultiPlugInHandler::RegisterWatchedParameter(uint32_t inId)
{
    if (inId < OwnCount())
        PlugInHandler::RegisterWatchedParameter(inId);
    else if (mPreProcessor)
        mPreProcessor->RegisterWatchedParameter(inId);
}

const PlugInHandler::LinkedIdMap& MultiPlugInHandler::GetLinkedParameterIds() const
{
    if (mActive && mPreProcessor)
        return mPreProcessor->GetLinkedParameterIds();
    return PlugInHandler::GetLinkedParameterIds();
}
} // namespace Talvesk::WrapperLib
