#pragma once
// What the processor adapter needs of the engine it wraps: a module (the per-block protocol and
// the parameter routing of the module base) plus the frame's few extra operations. The engine
// object is held by value inside the adapter, so everything here is resolved at compile time.
#include "processorsdk/tools/dsp/Module.h"
#include "processorsdk/tools/processor/IProcessor.h"

#include <concepts>
#include <cstdint>

namespace Talvesk::Processor
{
// A parameter's data block as the engine exposes it; size 0 for a plain parameter.
struct ParamDataBlock
{
    uint64_t size = 0;
    const void* data = nullptr;
};

template <typename TEngine>
concept ProcessorEngine = std::derived_from<TEngine, dsp::Module> &&
    requires(TEngine& ioEngine, uint32_t inId, const void* inData, char* outText,
             ParameterPacket** outParams, MessagePacket** outMessages, uint32_t* outCount)
{
    // Engine parameter ids run from 0 to kParameterCount - 1.
    {
        TEngine::kParameterCount
        } -> std::convertible_to<uint32_t>;
    // True only when the engine keeps the data.
    {
        ioEngine.AcceptParamData(inId, inData, inId)
        } -> std::same_as<bool>;
    // Writes a zero-terminated text of at most capacity bytes (nothing for capacity 0).
    ioEngine.GetTooltipText(inId, inId, outText);
    {
        ioEngine.GetLatency()
        } -> std::convertible_to<uint32_t>;
    {
        ioEngine.GetParamDataBlock(inId)
        } -> std::same_as<ParamDataBlock>;
    // The engine's output packet queues (an OutputPacketManager).
    {
        ioEngine.GetOutputPackets().PopParams(outParams, outCount)
        } -> std::same_as<bool>;
    {
        ioEngine.GetOutputPackets().PopMessages(outMessages, outCount)
        } -> std::same_as<bool>;
    ioEngine.GetOutputPackets().ReportDrops();
};
} // namespace Talvesk::Processor
