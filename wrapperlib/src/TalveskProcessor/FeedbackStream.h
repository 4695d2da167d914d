#pragma once
// Samples of one engine feedback channel (an oscilloscope's input) on their way from the audio
// thread to the editor: a single-producer single-consumer ring of floats that drops what does
// not fit. FeedbackStreamSlot holds one stream per engine feedback channel and recreates it,
// sized for 200 ms, when the sample rate changes; displays reach it by the slot's registry
// handle, and a ring a display still reads outlives its replacement.
#include "wrapperlib/src/TalveskProcessor/FeedbackStreamRegistry.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace Talvesk::WrapperLib
{
class FeedbackStream
{
public:
    explicit FeedbackStream(uint32_t inCapacity);
    FeedbackStream(const FeedbackStream&) = delete;
    FeedbackStream& operator=(const FeedbackStream&) = delete;

    // Producer (audio thread): appends as many of the samples as there is room for; returns
    // how many were taken. Never allocates.
    uint32_t Append(const float* inSamples, uint32_t inCount);
    // Consumer: takes up to inCount samples, oldest first; returns how many.
    uint32_t Read(float* outSamples, uint32_t inCount);
    // Consumer: drops up to inCount of the oldest samples; returns how many.
    uint32_t Skip(uint32_t inCount);
    // Consumer: drops everything queued.
    void Drain();

    uint32_t GetCapacity() const { return mCapacity; }
    uint32_t GetAvailable() const;

private:
    std::atomic<uint32_t> mWrite{0};
    alignas(64) std::atomic<uint32_t> mRead{0};
    alignas(64) uint32_t mCapacity;
    std::unique_ptr<float[]> mSamples;
};

// One feedback channel of a slot's engine. The lock word serialises rate changes between
// message-thread callers; keeping the audio thread off the stream while it is replaced is the
// caller's business (it holds the slot's lock words). The slot registers itself for the
// displays at construction and retires its handle when destroyed.
struct FeedbackStreamSlot
{
    explicit FeedbackStreamSlot(FeedbackStreamRegistry& inRegistry = FeedbackStreamRegistry::Instance());
    ~FeedbackStreamSlot();
    FeedbackStreamSlot(const FeedbackStreamSlot&) = delete;
    FeedbackStreamSlot& operator=(const FeedbackStreamSlot&) = delete;

    // A rate that differs from the stored one replaces the stream by an empty one of
    // (rate * 0.2) + 1 samples; the same rate keeps the stream and its content. A display that
    // is reading the old ring keeps it until its read returns.
    void SetSampleRate(float inSampleRate);
    FeedbackStreamRegistry::Handle GetHandle() const { return mHandle; }

    std::atomic<uint32_t> mLock{0};
    // The audio thread's way to the ring (under the slot's lock words).
    std::shared_ptr<FeedbackStream> mStream;
    float mSampleRate = 0.0f;

private:
    FeedbackStreamRegistry& mRegistry;
    std::shared_ptr<FeedbackStreamRecord> mRecord;
    FeedbackStreamRegistry::Handle mHandle;
};
} // namespace Talvesk::WrapperLib
