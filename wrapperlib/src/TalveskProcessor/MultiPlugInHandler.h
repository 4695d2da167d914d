#pragma once
// The slot handler used when the processor library also has a pre-processor. Ids below the
// slot processor's parameter count belong to the slot's own engine, ids from there on to the
// shared pre-processor. Exactly one multi handler at a time is active: it drives the
// pre-processor. The others hold changes meant for it (values, and copies of data blocks)
// until they become active, except for shared parameters, which always go through.
#include "wrapperlib/src/TalveskProcessor/PrePlugInHandler.h"

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Talvesk::WrapperLib
{
class MultiPlugInHandler : public PlugInHandler
{
public:
    using PlugInHandler::PlugInHandler;

    void ResetRebufferizer() override;
    bool Initialize(bool inForceVersion1) override;
    const ParameterInfoMap& GetParameterInfoMap(int32_t inTarget) const override;
    bool ProcessPreProcessor(Processor::TalveskProcessData& ioData) override;
    bool SetUpProcessing(const ProcessingSetup& inSetup) override;
    bool SetFixedHostBlockSize(std::optional<uint32_t> inSize) override;
    bool Terminate() override;
    bool SetParameterValue(const ParameterDescriptor& inDescriptor, float inValue) override;
    bool GetParameterValue(uint32_t inId, float& outValue) override;
    bool SetParameterData(uint32_t inId, const void* inData, int32_t& ioSize) override;
    bool GetParameterData(uint32_t inId, void* outBuffer, uint32_t& ioSize) override;
    bool IsPreProcessorParameterId(uint32_t inId) const override;
    bool SendParameterPacket(const Processor::ParameterPacket& inPacket) override;
    std::optional<uint32_t> FindPreProcessorParameterId(const std::string& inName) const override;
    void SetLinkedParameterId(uint32_t inPreProcessorId, uint32_t inProcessorId) override;
    bool IsPreProcessorActive() const override;
    uint32_t GetProcessorValueCount(uint32_t inId) const override;
    void SetPreProcessorHandler(PrePlugInHandler* inHandler) override;
    // Activation replays the held changes into the pre-processor, framed by its
    // "PresetLoading" parameter at 1.0 and back at 0.0.
    void SetPreProcessorActive(bool inActive) override;
    void RegisterSharedParameter(uint32_t inId) override;
    void RegisterWatchedParameter(uint32_t inId) override;
    const LinkedIdMap& GetLinkedParameterIds() const override;

    PrePlugInHandler* GetPreProcessorHandler() const { return mPreProcessor; }
    const std::unordered_map<uint32_t, float>& GetPendingValues() const { return mPendingValues; }
    const std::unordered_map<uint32_t, std::vector<uint8_t>>& GetPendingData() const
    {
        return mPendingData;
    }

private:
    uint32_t OwnCount() const { return static_cast<uint32_t>(Parameters().size()); }
    bool IsShared(uint32_t inId) const { return mShared.count(inId) != 0; }
    bool SetPreProcessorData(uint32_t inId, const void* inData, int32_t& ioSize);

    PrePlugInHandler* mPreProcessor = nullptr;
    std::unordered_map<uint32_t, float> mPendingValues;
    // Copies: the caller's block may be gone by the time the handler becomes active.
    std::unordered_map<uint32_t, std::vector<uint8_t>> mPendingData;
    bool mActive = false;
    ParameterInfoMap mEmptyParameters;
    std::unordered_set<uint32_t> mShared;
};
} // namespace Talvesk::WrapperLib
