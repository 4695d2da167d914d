#pragma once
// The queues between the threads of the VST3 host. Both are sized once and never allocate
// afterwards; a full queue drops the new entry and counts it.
//
// ParameterTransfer carries parameter changes (id, value, sample offset) to one reader from any
// number of writers on any threads: the AAX host's parameter updates, the hosted editor's edits
// and the program changes that MIDI brings on the render thread all feed the same processing
// queue. Each cell carries a sequence number (a bounded multi-producer queue): a writer claims a
// cell with one compare-and-exchange and publishes it with its sequence, so writers never wait on
// each other or on the reader.
//
// SpscRing is the one-writer, one-reader ring of the MIDI-driven parameter values, written on the
// render thread and read on the UI side.
#include <pluginterfaces/vst/vsttypes.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace Talvesk::Tandrel
{
class ParameterTransfer
{
public:
    ParameterTransfer() = default;
    ParameterTransfer(const ParameterTransfer&) = delete;
    ParameterTransfer& operator=(const ParameterTransfer&) = delete;

    // Room for at least inCount entries (0: no storage, every add is refused). Not while any
    // other thread uses the queue.
    void SetMaxChanges(int32_t inCount);
    bool HasStorage() const { return mCapacity != 0; }

    // Any thread. False (and counted) when the queue is full or has no storage.
    bool AddChange(Steinberg::Vst::ParamID inId, double inValue, int32_t inSampleOffset);
    // The reader's thread only: the oldest entry, false when there is none.
    bool GetNextChange(Steinberg::Vst::ParamID& outId, double& outValue, int32_t& outSampleOffset);
    // The reader's thread only: drops every entry.
    void RemoveChanges();
    // Entries dropped since the last call.
    uint64_t TakeDropped() { return mDropped.exchange(0, std::memory_order_relaxed); }

private:
    struct Cell
    {
        std::atomic<size_t> mSequence{0};
        Steinberg::Vst::ParamID mId = 0;
        double mValue = 0.0;
        int32_t mSampleOffset = 0;
    };

    std::unique_ptr<Cell[]> mCells;
    size_t mCapacity = 0; // a power of two, or 0
    alignas(64) std::atomic<size_t> mWrite{0};
    alignas(64) std::atomic<size_t> mRead{0};
    alignas(64) std::atomic<uint64_t> mDropped{0};
};

template <typename T, size_t kUsable> class SpscRing
{
public:
    // The writer's thread only. False (and counted) when the ring is full.
    bool Push(const T& inItem)
    {
        const size_t write = mWrite.load(std::memory_order_relaxed);
        const size_t next = write + 1 == kSlots ? 0 : write + 1;
        if (next == mRead.load(std::memory_order_acquire))
        {
            mDropped.fetch_add(1, std::memory_order_relaxed);
            return false;
        }
        mItems[write] = inItem;
        mWrite.store(next, std::memory_order_release);
        return true;
    }
    // The reader's thread only.
    bool Pop(T& outItem)
    {
        const size_t read = mRead.load(std::memory_order_relaxed);
        if (read == mWrite.load(std::memory_order_acquire))
            return false;
        outItem = mItems[read];
        mRead.store(read + 1 == kSlots ? 0 : read + 1, std::memory_order_release);
        return true;
    }
    uint64_t TakeDropped() { return mDropped.exchange(0, std::memory_order_relaxed); }

private:
    static constexpr size_t kSlots = kUsable + 1; // one slot always stays free
    T mItems[kSlots] = {};
    alignas(64) std::atomic<size_t> mWrite{0};
    alignas(64) std::atomic<size_t> mRead{0};
    alignas(64) std::atomic<uint64_t> mDropped{0};
};
} // namespace Talvesk::Tandrel
