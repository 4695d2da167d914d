#include "wrapperlib/src/TalveskProcessor/FeedbackStream.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace Talvesk::WrapperLib
{
FeedbackStream::FeedbackStream(uint32_t inCapacity)
    : mCapacity(std::max<uint32_t>(inCapacity, 1)), mSamples(new float[mCapacity]())
{
}

uint32_t FeedbackStream::Append(const float* inSamples, uint32_t inCount)
{
    uint32_t write = mWrite.load(std::memory_order_relaxed);
    const uint32_t read = mRead.load(std::memory_order_acquire);
    const uint32_t free = (read + mCapacity - write - 1) % mCapacity;
    const uint32_t count = std::min(free, inCount);
    for (uint32_t i = 0; i < count; ++i)
    {
        mSamples[write] = inSamples[i];
        write = write + 1 == mCapacity ? 0 : write + 1;
    }
    mWrite.store(write, std::memory_order_release);
    return count;
}

uint32_t FeedbackStream::Read(float* outSamples, uint32_t inCount)
{
    uint32_t read = mRead.load(std::memory_order_relaxed);
    const uint32_t write = mWrite.load(std::memory_order_acquire);
    uint32_t count = 0;
    while (count < inCount && read != write)
    {
        outSamples[count++] = mSamples[read];
        read = read + 1 == mCapacity ? 0 : read + 1;
    }
    mRead.store(read, std::memory_order_release);
    return count;
}

uint32_t FeedbackStream::Skip(uint32_t inCount)
{
    const uint32_t read = mRead.load(std::memory_order_relaxed);
    const uint32_t write = mWrite.load(std::memory_order_acquire);
    const uint32_t count = std::min(inCount, (write + mCapacity - read) % mCapacity);
    mRead.store((read + count) % mCapacity, std::memory_order_release);
    return count;
}

void FeedbackStream::Drain()
{
    mRead.store(mWrite.load(std::memory_order_acquire), std::memory_order_release);
}

uint32_t FeedbackStream::GetAvailable() const
{
    const uint32_t write = mWrite.load(std::memory_order_acquire);
    const uint32_t read = mRead.load(std::memory_order_acquire);
    return (write + mCapacity - read) % mCapacity;
}

FeedbackStreamSlot::FeedbackStreamSlot(FeedbackStreamRegistry& inRegistry)
    : mRegistry(inRegistry), mRecord(std::make_shared<FeedbackStreamRecord>()),
      mHandle(inRegistry.Register(mRecord))
{
}

FeedbackStreamSlot::~FeedbackStreamSlot()
{
    mRegistry.Retire(mHandle);
}

void FeedbackStreamSlot::SetSampleRate(float inSampleRate)
{
    if (inSampleRate == mSampleRate)
        return;
    mSampleRate = inSampleRate;
    while (mLock.exchange(1) != 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    auto fresh = std::make_shared<FeedbackStream>(
        static_cast<uint32_t>(std::max(0.0f, inSampleRate) * 0.2f) + 1);
    mRecord->SetStream(fresh, inSampleRate);
    // A reader may still hold the old ring: it is freed with its last reference.
    mStream = std::move(fresh);
    mLock.store(0);
}
} // namespace Talvesk::WrapperLib
