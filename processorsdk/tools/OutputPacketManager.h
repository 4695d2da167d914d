#pragma once
// The engine's output packets towards the plug-in: parameter values and data messages, each in a
// fixed queue inside the engine object. The engine pushes during a block on the audio thread;
// the adapter hands the queues out and empties them. A full queue drops the packet and counts
// it; the count is logged later from the message side (ReportDrops), never on the audio thread.
#include "processorsdk/tools/processor/IProcessor.h"

#include <atomic>
#include <cstdint>

namespace Talvesk::Processor
{
template <typename TPacket, uint32_t Capacity> struct OutputPacketQueue
{
    static_assert(Capacity > 0);
    static constexpr uint32_t kCapacity = Capacity;

    uint64_t count = 0;
    TPacket entries[Capacity];

    // False when the queue is full: the packet is not stored.
    bool Push(const TPacket& inPacket) noexcept
    {
        if (count >= Capacity)
            return false;
        entries[count++] = inPacket;
        return true;
    }

    // Hands out the entries in push order (null when empty) and empties the queue; the entries
    // stay valid until the next push. Answers whether there was anything.
    bool Pop(TPacket** outPackets, uint32_t* outCount) noexcept
    {
        const uint32_t n = static_cast<uint32_t>(count < Capacity ? count : Capacity);
        if (outPackets)
            *outPackets = n > 0 ? entries : nullptr;
        if (outCount)
            *outCount = n;
        count = 0;
        return n > 0;
    }
};

// Logs packets dropped by full output queues. Message side only.
void ReportDroppedOutputPackets(uint64_t inDroppedParams, uint64_t inDroppedMessages);

template <uint32_t ParamCapacity = 64, uint32_t MessageCapacity = 10> class OutputPacketManager
{
public:
    static constexpr uint32_t kParamCapacity = ParamCapacity;
    static constexpr uint32_t kMessageCapacity = MessageCapacity;

    // Audio thread. False when the queue is full; the drop is counted.
    bool PushParam(uint32_t inId, float inValue) noexcept
    {
        ParameterPacket packet;
        packet.id = inId;
        packet.offset = 0;
        packet.value = inValue;
        if (mParams.Push(packet))
            return true;
        mDroppedParams.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    bool PushMessage(const MessagePacket& inPacket) noexcept
    {
        if (mMessages.Push(inPacket))
            return true;
        mDroppedMessages.fetch_add(1, std::memory_order_relaxed);
        return false;
    }

    bool PopParams(ParameterPacket** outPackets, uint32_t* outCount) noexcept
    {
        return mParams.Pop(outPackets, outCount);
    }
    bool PopMessages(MessagePacket** outPackets, uint32_t* outCount) noexcept
    {
        return mMessages.Pop(outPackets, outCount);
    }

    uint64_t PendingParams() const noexcept { return mParams.count; }
    uint64_t PendingMessages() const noexcept { return mMessages.count; }

    // Drops since the last call; resets the counts.
    uint64_t TakeDroppedParams() noexcept { return mDroppedParams.exchange(0); }
    uint64_t TakeDroppedMessages() noexcept { return mDroppedMessages.exchange(0); }

    // Message side: logs the drops counted since the last report.
    void ReportDrops()
    {
        const uint64_t params = TakeDroppedParams();
        const uint64_t messages = TakeDroppedMessages();
        if (params != 0 || messages != 0)
            ReportDroppedOutputPackets(params, messages);
    }

private:
    OutputPacketQueue<ParameterPacket, ParamCapacity> mParams;
    OutputPacketQueue<MessagePacket, MessageCapacity> mMessages;
    std::atomic<uint64_t> mDroppedParams{0};
    std::atomic<uint64_t> mDroppedMessages{0};
};
} // namespace Talvesk::Processor
