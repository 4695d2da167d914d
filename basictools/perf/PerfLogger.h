#pragma once
// Developer facility that measures recurring work (above all the audio work of the mixer) and
// prints statistics to the standard output every two seconds, optionally with a text histogram
// of one counter. Off unless "PERF_LOGGER" is "1" (environment first, then the "PERF_" lines of
// "log.conf").
//
// Measurements go without locks into one of two statistics buffers; the reporting thread
// ("PerfLogger") flips the buffer index under the logger's mutex, waits 1 ms so that
// measurements under way land in the old buffer, and prints the old buffer. Statistics fields
// are relaxed atomics: one measuring thread per group writes them, the reporter reads them.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "basictools/singleton/CSingleton.h"

namespace Talvesk
{
enum class EPerfCharset : int32_t
{
    FillBlock = 0,
    Shaded = 1,
    Ascii = 2,
};

enum class EPerfUnit : uint8_t
{
    Nanoseconds = 0,
    Microseconds = 1,
    Milliseconds = 2,
};

struct PerfHistogramSettings
{
    // Room for this many bar buckets; settings are bounded to it.
    static constexpr int32_t kMaxBars = 20;

    int32_t mBars = 10;
    int32_t mHeight = 4;
    int64_t mDurationMin = 0;
    int64_t mDurationMax = 1000000;
    float mRatioMin = 0.0f;
    float mRatioMax = 100.0f;
    EPerfCharset mCharset = EPerfCharset::FillBlock;
};

struct PerfSettings
{
    bool mEnabled = false;
    bool mColours = true;
    std::string mHistogramCounter;
    PerfHistogramSettings mHistogram;
};

// "PERF_" keys of a configuration file (later lines replace earlier ones).
std::map<std::string, std::string> ReadPerfConfigFile(std::istream& inStream);
// Settings from a key lookup (environment first, then file); errors are printed on outMessages.
PerfSettings ReadPerfSettings(
    const std::function<std::optional<std::string>(const std::string&)>& inLookup,
    std::ostream& outMessages);

// Settings with each key from the environment when set there, else from inFileValues.
PerfSettings ReadPerfSettingsFrom(const std::map<std::string, std::string>& inFileValues,
                                  std::ostream& outMessages);

// Text histogram of 22 counts (bars, then overflow at [20] and underflow at [21]).
void WritePerfHistogram(std::ostream& outStream, const std::string& inName,
                        const int32_t (&inCounts)[PerfHistogramSettings::kMaxBars + 2],
                        const PerfHistogramSettings& inSettings, bool inRatio, EPerfUnit inUnit);

class PerfLogger;

// A named list of counters fed by one measuring thread.
class PerfMeasureGroup
{
public:
    static constexpr int kBuckets = PerfHistogramSettings::kMaxBars + 2;
    static constexpr int kOverflowBucket = PerfHistogramSettings::kMaxBars;
    static constexpr int kUnderflowBucket = PerfHistogramSettings::kMaxBars + 1;

    // Leaves the logger's list (under its mutex) before its memory goes.
    ~PerfMeasureGroup();
    PerfMeasureGroup(const PerfMeasureGroup&) = delete;
    PerfMeasureGroup& operator=(const PerfMeasureGroup&) = delete;

    // A budget above 0 makes a ratio counter (values as fractions of the budget); at most 0 a
    // duration counter. Changing the kind resets the counter in the current buffer.
    void SetBudget(int inCounter, int64_t inBudgetNs);
    // Records one value; no allocation, lock or system call. Also clears the counter's start
    // tick and accumulated time.
    void AddMeasure(int inCounter, int64_t inValueNs);

    // Caller-side timing with the counter's start tick and accumulated time.
    void Start(int inCounter);
    // Adds the time since Start to the accumulated time.
    void Accumulate(int inCounter);
    // Records accumulated + time since Start when started, the accumulated time alone when not
    // started but non-zero, nothing otherwise.
    void Stop(int inCounter);

    void SetDisplayUnit(EPerfUnit inUnit) { mDisplayUnit.store(inUnit, std::memory_order_relaxed); }
    EPerfUnit GetDisplayUnit() const { return mDisplayUnit.load(std::memory_order_relaxed); }
    int GetCounterCount() const { return static_cast<int>(mNames.size()); }
    const std::string& GetCounterName(int inCounter) const { return mNames.at(static_cast<std::size_t>(inCounter)); }
    bool IsEnabled() const { return mEnabled; }
    bool IsHistogramOn() const { return mHistogramOn; }
    const PerfHistogramSettings& GetHistogramSettings() const { return mHistogram; }
    double GetMicrosecondsPerTick() const { return mMicrosecondsPerTick; }
    // Count of one histogram bucket in the buffer measurements currently go to.
    int32_t GetHistogramCount(int inBucket) const;

private:
    friend class PerfLogger;

    struct CounterStats
    {
        std::atomic<bool> mRatio{false};
        std::atomic<int64_t> mMinNs{INT64_MAX};
        std::atomic<int64_t> mMaxNs{0};
        std::atomic<int64_t> mSumNs{0};
        std::atomic<double> mMinRatio{0.0};
        std::atomic<double> mMaxRatio{0.0};
        std::atomic<double> mSumRatio{0.0};
        std::atomic<uint32_t> mAbove{0};
        std::atomic<uint32_t> mCount{0};
    };
    struct Counter
    {
        std::atomic<uint64_t> mStartTick{0};
        std::atomic<int64_t> mAccumulatedNs{0};
        std::atomic<int64_t> mBudgetNs{0};
    };

    PerfMeasureGroup(PerfLogger& inLogger, std::vector<std::string> inNames, bool inEnabled);
    void ResetStats(CounterStats& ioStats, bool inRatio);
    // Resets the buffer that is not current (reporting side).
    void ResetBuffer(int inBuffer);
    void EnableHistogram(int inCounter, const PerfHistogramSettings& inSettings);
    int BucketOf(int64_t inValueNs) const;
    int BucketOf(double inRatio) const;
    // Prints buffer inBuffer; returns whether any counter had values.
    bool WriteReport(std::ostream& outStream, int inBuffer, std::size_t inNameWidth,
                     bool inColours) const;

    // Keeps the process logger alive while the group exists (destroyed last).
    std::optional<CRefCountedSingleton<PerfLogger>::Ref> mLoggerRef;
    PerfLogger& mLogger;
    std::vector<std::string> mNames;
    std::atomic<EPerfUnit> mDisplayUnit{EPerfUnit::Microseconds};
    std::unique_ptr<CounterStats[]> mStats[2];
    std::unique_ptr<Counter[]> mCounters;
    std::atomic<int32_t> mHistogramCounts[2][kBuckets];
    mutable std::mutex mMutex;
    double mMicrosecondsPerTick = 0.0;
    bool mEnabled;
    bool mHistogramOn = false;
    int mHistogramCounter = -1;
    PerfHistogramSettings mHistogram;
};

class PerfLogger : public CRefCountedSingleton<PerfLogger>
{
public:
    static constexpr int32_t kReportPeriodMs = 2000;

    // The process logger: settings from the environment and "log.conf".
    PerfLogger();
    // A logger with given settings; inStartThread false leaves reporting to ReportOnce.
    explicit PerfLogger(const PerfSettings& inSettings, bool inStartThread = true);
    ~PerfLogger() override;

    // A new group over the given counter names; the first group starts the reporting thread
    // when the logger is enabled. The logger must outlive the group (a group of the process
    // logger holds a reference to it).
    std::unique_ptr<PerfMeasureGroup> CreateGroup(const std::vector<std::string>& inNames);

    const PerfSettings& GetSettings() const { return mSettings; }
    bool IsEnabled() const { return mSettings.mEnabled; }

    // One report: flips the buffers, waits 1 ms and prints the old buffer of every group.
    // Returns whether anything was printed.
    bool ReportOnce(std::ostream& outStream);

    // Where the process logger reads its "PERF_" keys; empty when no file was found.
    static std::string FindConfigFile();

private:
    friend class PerfMeasureGroup;
    void RemoveGroup(PerfMeasureGroup* inGroup);
    void RunReports();

    PerfSettings mSettings;
    bool mStartThread;
    std::thread mThread;
    std::atomic<bool> mStop{false};
    std::mutex mStopMutex;
    std::condition_variable mStopSignal;
    std::atomic<int32_t> mCurrentBuffer{0};
    std::mutex mMutex;
    std::vector<PerfMeasureGroup*> mGroups;
};
} // namespace Talvesk
