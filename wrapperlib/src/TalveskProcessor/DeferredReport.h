#pragma once
// A problem seen on the audio thread, reported later from the message thread: the audio thread
// only counts it and keeps the last two numbers that the report line shows, without formatting,
// allocating or touching the log.
#include <atomic>
#include <cstdint>

namespace Talvesk::WrapperLib
{
class DeferredReport
{
public:
    // Audio thread.
    void Record(int64_t inFirst = 0, int64_t inSecond = 0) noexcept
    {
        mFirst.store(inFirst, std::memory_order_relaxed);
        mSecond.store(inSecond, std::memory_order_relaxed);
        mCount.fetch_add(1, std::memory_order_release);
    }

    // Message thread: occurrences since the last call (0 when none) and the last numbers.
    uint64_t Take(int64_t& outFirst, int64_t& outSecond) noexcept
    {
        const uint64_t count = mCount.exchange(0, std::memory_order_acquire);
        outFirst = mFirst.load(std::memory_order_relaxed);
        outSecond = mSecond.load(std::memory_order_relaxed);
        return count;
    }

    uint64_t Pending() const noexcept { return mCount.load(std::memory_order_acquire); }

private:
    std::atomic<uint64_t> mCount{0};
    std::atomic<int64_t> mFirst{0};
    std::atomic<int64_t> mSecond{0};
};
} // namespace Talvesk::WrapperLib
