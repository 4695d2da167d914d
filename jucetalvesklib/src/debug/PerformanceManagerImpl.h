#pragma once
// The performance recorder of one plug-in instance. Producers on real-time threads append to
// lock-free single-producer rings; the process-wide PerformanceManagersThread drains them into
// the live windows and the recording. Everything but the rings is guarded by one mutex.
#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "basictools/timing/ScopedTimer.h"
#include "jucetalvesklib/src/debug/IPerformanceManager.h"

namespace Talvesk::JuceTalveskLib::Performance
{
// Single producer, single consumer: only the producer writes the head, only the consumer the
// tail, each published after the slot it covers. One slot stays free to tell full from empty.
template <typename Record> class RecordQueue
{
public:
    static constexpr size_t kSlots = 4097;

    bool Push(const Record& inRecord)
    {
        const size_t head = mHead.load(std::memory_order_relaxed);
        const size_t next = head + 1 == kSlots ? 0 : head + 1;
        if (next == mTail.load(std::memory_order_acquire))
        {
            mRefused.fetch_add(1, std::memory_order_relaxed);
            return false;
        }
        mSlots[head].mRecord = inRecord;
        mHead.store(next, std::memory_order_release);
        return true;
    }
    // Consumer: calls inSink for every waiting record in order; returns how many.
    template <typename Sink> size_t Drain(Sink&& inSink)
    {
        size_t tail = mTail.load(std::memory_order_relaxed);
        const size_t head = mHead.load(std::memory_order_acquire);
        size_t count = 0;
        while (tail != head)
        {
            inSink(mSlots[tail].mRecord);
            tail = tail + 1 == kSlots ? 0 : tail + 1;
            ++count;
        }
        mTail.store(tail, std::memory_order_release);
        return count;
    }

    // Records refused because the ring was full, since construction.
    uint64_t RefusedCount() const { return mRefused.load(std::memory_order_relaxed); }

private:
    // Left unwritten (an instance starts without zeroing two rings it may never use): a slot is
    // assigned before it is published.
    union Slot
    {
        Slot() {}
        Record mRecord;
    };
    static_assert(std::is_trivially_copyable_v<Record>);
    std::array<Slot, kSlots> mSlots;
    alignas(64) std::atomic<size_t> mHead{0};
    alignas(64) std::atomic<size_t> mTail{0};
    std::atomic<uint64_t> mRefused{0};
};

// The newest records up to a capacity; a full window overwrites its oldest.
template <typename Record> class LiveWindow
{
public:
    explicit LiveWindow(size_t inCapacity) : mRecords(inCapacity) {}
    size_t Capacity() const { return mRecords.size(); }
    size_t Size() const { return mSize; }
    void Add(const Record& inRecord)
    {
        if (mRecords.empty())
            return;
        mRecords[(mStart + mSize) % mRecords.size()] = inRecord;
        if (mSize < mRecords.size())
            ++mSize;
        else
            mStart = (mStart + 1) % mRecords.size();
    }
    // inIndex 0 is the oldest.
    const Record& At(size_t inIndex) const { return mRecords[(mStart + inIndex) % mRecords.size()]; }
    // Keeps the newest records that fit.
    void SetCapacity(size_t inCapacity)
    {
        if (inCapacity == mRecords.size())
            return;
        const size_t keep = std::min(mSize, inCapacity);
        std::vector<Record> records(inCapacity);
        for (size_t i = 0; i < keep; ++i)
            records[i] = At(mSize - keep + i);
        mRecords = std::move(records);
        mStart = 0;
        mSize = keep;
    }

private:
    std::vector<Record> mRecords;
    size_t mStart = 0;
    size_t mSize = 0;
};

class PerformanceManagerImpl final : public IPerformanceManager,
                                     public ::Talvesk::Performance::IMeasureRecorder
{
public:
    static constexpr size_t kInitialWindowCapacity = 100;
    static constexpr size_t kRecordingReserve = 0x100000;

    struct NamedDataPoint
    {
        std::string mUnit;
        uint16_t mCount = 0;
        float mValue = 0.0f;
    };

    // inProductName heads the report.
    explicit PerformanceManagerImpl(std::string inProductName = "Kelvane V");
    ~PerformanceManagerImpl() override;
    PerformanceManagerImpl(const PerformanceManagerImpl&) = delete;
    PerformanceManagerImpl& operator=(const PerformanceManagerImpl&) = delete;

    // --- IPerformanceManager ---------------------------------------------------------------
    void SetSummariesEnabled(int inEnabled) override;
    bool IsActive() const override;
    bool PushAudioProcessingStats(const AudioProcessingStats& inStats) override;
    StatsSummary GetAudioProcessingSummary() const override;
    size_t GetAudioWindowCapacity() const override;
    size_t CopyLatestAudioProcessingStats(AudioProcessingStats* outStats,
                                          size_t inMaxCount) const override;
    bool IsThreadRunning() const override;
    bool PushRenderFrameStats(const RenderFrameStats& inStats) override;
    StatsSummary GetRenderFrameSummary() const override;
    size_t CopyRenderFrameStats(RenderFrameStats* outStats) const override;
    void AddNamedDataPoint(const std::string& inName, const std::string& inUnit,
                           float inValue) override;
    uint16_t GetNamedDataPoint(const std::string& inName, std::string& outUnit,
                               float& outValue) const override;
    void ClearNamedDataPoints() override;
    bool GetMemoryUsage(MemoryUsage& outUsage) const override;
    void StartRecording(const std::string& inName) override;
    void StopRecording() override;

    // --- IMeasureRecorder ------------------------------------------------------------------
    void ReportMeasure(const std::string& inName, const std::string& inUnit,
                       double inValue) override;

    // The JSON report, to inFileName (through a temporary file renamed over it) or, with an
    // empty name, to the log. False when the file could not be written.
    bool WriteReport(const std::string& inFileName, const ReportOptions& inOptions);
    // The report's text alone (no clearing).
    std::string BuildReport(const ReportOptions& inOptions) const;

    // The render push with the clock given, for the first-paint time.
    bool PushRenderFrameStatsAt(const RenderFrameStats& inStats, int64_t inNowNs);
    std::map<std::string, NamedDataPoint> GetNamedDataPoints() const;

    // Records the full rings refused since construction (audio, render).
    std::pair<uint64_t, uint64_t> GetRefusedRecordCounts() const
    {
        return {mAudioQueue.RefusedCount(), mRenderQueue.RefusedCount()};
    }

    // Worker thread; logs the records the rings refused since the last drain.
    void DrainQueues();
    void ComputeSummaries();

private:
    std::string BuildReportLocked(const ReportOptions& inOptions) const;
    void DrainQueuesLocked();

    const std::string mProductName;
    RecordQueue<AudioProcessingStats> mAudioQueue;
    RecordQueue<RenderFrameStats> mRenderQueue;
    // Refused records already logged, per ring.
    uint64_t mLoggedAudioRefused = 0; // guarded by mLock
    uint64_t mLoggedRenderRefused = 0; // guarded by mLock
    std::atomic<bool> mFirstPaint{true};

    mutable std::mutex mLock;
    bool mSummariesEnabled = false;                 // guarded by mLock
    std::string mCurrentName;                       // guarded by mLock
    std::string mLastName;                          // guarded by mLock
    LiveWindow<AudioProcessingStats> mAudioWindow{kInitialWindowCapacity};
    LiveWindow<RenderFrameStats> mRenderWindow{kInitialWindowCapacity};
    std::vector<AudioProcessingStats> mAudioRecording; // guarded by mLock
    std::vector<RenderFrameStats> mRenderRecording;     // guarded by mLock
    StatsSummary mAudioSummary;                     // guarded by mLock
    StatsSummary mRenderSummary;                    // guarded by mLock
    // Ordered, so that reports list them the same way each time.
    std::map<std::string, NamedDataPoint> mNamedDataPoints; // guarded by mLock
};

// A JSON string literal of inText (quotes included).
std::string JsonString(const std::string& inText);
} // namespace Talvesk::JuceTalveskLib::Performance
