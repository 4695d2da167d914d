#pragma once
// A client of a local message server that sends requests as fast as the socket takes them and
// never reads: it stops when all are written or the server drops it (a failed write).
#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "basictools/platform/LocalSocket.h"
#include "wrapperlib/src/Remote/IPC/IPCMessage.h"

namespace Talvesk::Test
{
struct FloodResult
{
    size_t mWritten = 0;   // whole requests written
    bool mDropped = false; // a write failed: the server closed the connection
};

// inGuardMs only stops a hang; it is far beyond any scheduling delay.
inline FloodResult FloodWithRequests(Platform::LocalSocket& ioSocket, const std::string& inLine,
                                     size_t inCount, int inGuardMs = 60000)
{
    const std::string frame = IPC::FrameMessage(IPC::BuildClientMessage("flood", true, inLine));
    // Requests go out in batches of one socket write each.
    constexpr size_t kBatch = 256;
    std::string batch;
    for (size_t i = 0; i < kBatch; ++i)
        batch += frame;
    FloodResult result;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(inGuardMs);
    size_t bytes = 0;
    const size_t total = frame.size() * inCount;
    while (bytes < total && std::chrono::steady_clock::now() < giveUp)
    {
        const size_t offset = bytes % batch.size();
        const size_t size = std::min(batch.size() - offset, total - bytes);
        const int64_t count = ioSocket.Write(batch.data() + offset, size);
        if (count == Platform::LocalSocket::kFailed || count == 0)
        {
            result.mDropped = true;
            break;
        }
        if (count == Platform::LocalSocket::kWouldBlock)
        {
            std::vector<Platform::PollEntry> entries{{ioSocket.Fd(), false, true}};
            Platform::PollLocal(entries, 100);
            continue;
        }
        bytes += static_cast<size_t>(count);
    }
    result.mWritten = bytes / frame.size();
    return result;
}
} // namespace Talvesk::Test
