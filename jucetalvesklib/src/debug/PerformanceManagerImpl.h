#pragma once
// A performance recorder: registered with the performance managers thread for its lifetime,
// it keeps named values (the start-up timings among them) while recording.
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace Talvesk::JuceTalveskLib
{
class PerformanceManagerImpl
{
public:
    struct NamedValue
    {
        float mValue = 0.0f;
        std::string mUnit;
    };

    PerformanceManagerImpl();
    ~PerformanceManagerImpl();
    PerformanceManagerImpl(const PerformanceManagerImpl&) = delete;
    PerformanceManagerImpl& operator=(const PerformanceManagerImpl&) = delete;

    void SetRecording(bool inRecording) { mRecording.store(inRecording); }
    // Recording and the thread running.
    bool IsLive() const;

    // Called by the performance managers thread, with its lock held.
    void ProcessPass() { mPassCount.fetch_add(1, std::memory_order_relaxed); }
    void PeriodicCall() { mPeriodicCallCount.fetch_add(1, std::memory_order_relaxed); }
    uint64_t GetPassCount() const { return mPassCount.load(std::memory_order_relaxed); }
    uint64_t GetPeriodicCallCount() const
    {
        return mPeriodicCallCount.load(std::memory_order_relaxed);
    }

    void RecordNamedValue(std::string_view inName, float inValue, std::string_view inUnit);
    std::map<std::string, NamedValue, std::less<>> GetNamedValues() const;

    // Render statistics of the OpenGL context: the first one with a non-zero time records
    // "First onscreen paint", in seconds since the module load.
    void OnRenderStatistics(int64_t inRenderTimeNs, int64_t inNowNs);

private:
    std::atomic<bool> mRecording{false};
    std::atomic<uint64_t> mPassCount{0};
    std::atomic<uint64_t> mPeriodicCallCount{0};
    std::atomic<bool> mFirstPaintRecorded{false};
    mutable std::mutex mValuesMutex;
    std::map<std::string, NamedValue, std::less<>> mNamedValues; // guarded by mValuesMutex
};
} // namespace Talvesk::JuceTalveskLib
