/*
 * Keeps the one process-wide registry pointer and turns a parameter's data value into a stream
 * reader, using whichever registry is installed at the time of the call.
 */
#include "jucetalvesklib/src/widgets/streams/IFeedbackStreamRegistry.h"

#include <atomic>
#include <cstring>

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
// A plain pointer without ownership: replacing it deletes nothing, so the installer keeps the
// registry alive while it is installed.
std::atomic<IFeedbackStreamRegistry*> gRegistry{nullptr};
}

FeedbackStreamHandle FeedbackStreamHandle::FromData(const void* inData, size_t inSize)
{
    if (inData == nullptr || inSize < kBytes)
        return {};
    uint64_t bits = 0;
    // Copied because inData need not be aligned for a 64-bit read.
    std::memcpy(&bits, inData, kBytes);
    return FromBits(bits);
}

IFeedbackStreamRegistry* GetFeedbackStreamRegistry()
{
    return gRegistry.load(std::memory_order_acquire);
}

IFeedbackStreamRegistry* SetFeedbackStreamRegistry(IFeedbackStreamRegistry* inRegistry)
{
    return gRegistry.exchange(inRegistry, std::memory_order_acq_rel);
}

std::shared_ptr<IFeedbackStreamReader> OpenFeedbackStream(const void* inData, size_t inSize)
{
    const FeedbackStreamHandle handle = FeedbackStreamHandle::FromData(inData, inSize);
    if (handle.IsNull())
        return nullptr;
    IFeedbackStreamRegistry* registry = GetFeedbackStreamRegistry();
    return registry ? registry->Open(handle) : nullptr;
}
} // namespace Talvesk::JuceTalveskLib::Widgets
