#pragma once
// The handler of a pre-processor: an engine that every processor slot shares, placed in front
// of the slots' own engines. Its parameter ids continue those of a slot's processor: the
// active MultiPlugInHandler sets the first id to its own parameter count.
#include "wrapperlib/src/TalveskProcessor/PlugInHandler.h"

namespace Talvesk::WrapperLib
{
class PrePlugInHandler : public PlugInHandler
{
public:
    using PlugInHandler::PlugInHandler;

    bool Initialize(bool inForceVersion1) override;
    bool ProcessPreProcessor(Processor::TalveskProcessData& ioData) override;
    bool SetParameterValue(const ParameterDescriptor& inDescriptor, float inValue) override;
    bool GetParameterValue(uint32_t inId, float& outValue) override;
    bool SetParameterData(uint32_t inId, const void* inData, int32_t& ioSize) override;
    bool GetParameterData(uint32_t inId, void* outBuffer, uint32_t& ioSize) override;
    bool IsPreProcessorParameterId(uint32_t inId) const override;
    bool SendParameterPacket(const Processor::ParameterPacket& inPacket) override;
    std::optional<uint32_t> FindPreProcessorParameterId(const std::string& inName) const override;
    uint32_t GetProcessorValueCount(uint32_t inId) const override;

    // Initialises with inFirstId as the offset of every id; looks "PresetLoading" up again.
    bool InitializeWithFirstId(uint32_t inFirstId, bool inForceVersion1);
    uint32_t GetFirstId() const { return mFirstId; }
    uint32_t GetParameterCount() const { return static_cast<uint32_t>(Parameters().size()); }
    // The handler's id of the pre-processor's "PresetLoading" parameter, when it has one.
    const std::optional<uint32_t>& GetPresetLoadingParameter() const { return mPresetLoading; }

private:
    // Ids of this handler that designate one of its engine's parameters.
    bool IsOwnEngineId(uint32_t inId) const;

    std::optional<uint32_t> mPresetLoading;
};
} // namespace Talvesk::WrapperLib
