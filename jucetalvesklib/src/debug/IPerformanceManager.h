#pragma once
// The per-instance performance recorder as producers and readers see it: audio-block and
// render-frame records pushed from real-time threads, named single measurements, live windows
// with their summaries, and the process memory figures.
#include <cstddef>
#include <cstdint>
#include <string>

namespace Talvesk::JuceTalveskLib::Performance
{
// One audio block, as the part mixer measures it (28 bytes).
struct AudioProcessingStats
{
    float mTotalMs = 0.0f;
    // Main slot, slot A, slot B and a fourth slot.
    float mSlotTimes[4] = {};
    uint16_t mNumSamples = 0;
    int16_t mSecondCount = 0;
    float mSampleRate = 0.0f;
};
static_assert(sizeof(AudioProcessingStats) == 28);

// One rendered editor frame: field 0, then RenderFrame, MessageManagerLock, Repaint,
// RenderOpenGL, SwapBuffers and GPU, in milliseconds.
struct RenderFrameStats
{
    static constexpr size_t kGpuField = 6;
    float mFields[7] = {};
};
static_assert(sizeof(RenderFrameStats) == 28);

// Minimum, maximum and mean of each record field.
struct StatsSummary
{
    float mMin[7] = {};
    float mMax[7] = {};
    float mMean[7] = {};
};
static_assert(sizeof(StatsSummary) == 84);

struct ReportOptions
{
    bool mAudioDataPoints = true;
    bool mRenderDataPoints = true;
    bool mNamedDataPoints = true;
    bool mLiveWindowsOnly = false;
    bool mClearAfterWrite = true;
};

struct MemoryUsage
{
    uint64_t mCurrentBytes = 0;
    uint64_t mPeakBytes = 0;
};

class IPerformanceManager
{
public:
    virtual ~IPerformanceManager() = default;
    virtual void SetSummariesEnabled(int inEnabled) = 0;
    // True while the worker thread runs.
    virtual bool IsActive() const = 0;
    // Audio thread: no lock, no allocation; false (record dropped) when the queue is full.
    virtual bool PushAudioProcessingStats(const AudioProcessingStats& inStats) = 0;
    virtual StatsSummary GetAudioProcessingSummary() const = 0;
    virtual size_t GetAudioWindowCapacity() const = 0;
    // The newest min(inMaxCount, size) records, oldest first; returns the window size.
    virtual size_t CopyLatestAudioProcessingStats(AudioProcessingStats* outStats,
                                                  size_t inMaxCount) const = 0;
    virtual bool IsThreadRunning() const = 0;
    // Render thread: no allocation; false (record dropped) when the queue is full.
    virtual bool PushRenderFrameStats(const RenderFrameStats& inStats) = 0;
    virtual StatsSummary GetRenderFrameSummary() const = 0;
    // The whole render window, oldest first (room for its capacity); returns its size.
    virtual size_t CopyRenderFrameStats(RenderFrameStats* outStats) const = 0;
    virtual void AddNamedDataPoint(const std::string& inName, const std::string& inUnit,
                                   float inValue) = 0;
    // The use count (0 for an unknown name, outputs untouched).
    virtual uint16_t GetNamedDataPoint(const std::string& inName, std::string& outUnit,
                                       float& outValue) const = 0;
    virtual void ClearNamedDataPoints() = 0;
    virtual bool GetMemoryUsage(MemoryUsage& outUsage) const = 0;
    virtual void StartRecording(const std::string& inName) = 0;
    virtual void StopRecording() = 0;
};
} // namespace Talvesk::JuceTalveskLib::Performance
