/*
 * Collects audio-block and render-frame records, summarises the recent ones and writes them out as
 * a JSON report. A push puts the record into a queue; DrainQueues() later moves it into a live
 * window and, while a recording has a name, into that recording as well. Summaries come from the
 * windows, reports from the recording or else the windows, so both show what has been drained, not
 * what was just pushed. mLock guards the windows, recordings, names and summaries, and functions
 * ending in Locked expect the caller to hold it.
 */
#include "jucetalvesklib/src/debug/PerformanceManagerImpl.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <unistd.h>

#include "basictools/log/CLog.h"
#include "constants/DeveloperToolStatics.h"
#include "jucetalvesklib/src/debug/PerformanceManagersThread.h"

namespace Talvesk::JuceTalveskLib::Performance
{
namespace
{
constexpr const char* kCategory = "performance";
// Beyond this a window would hold more than a few seconds of one-sample blocks at any rate.
constexpr size_t kMaxWindowCapacity = size_t{1} << 20;

// The stream's default precision applies, six significant digits: 1234567 comes out as
// 1.23457e+06.
void WriteNumber(std::ostringstream& ioOut, double inValue)
{
    // JSON has no literal for these.
    if (!std::isfinite(inValue))
        ioOut << "null";
    else
        ioOut << inValue;
}

// Writes the elements of one JSON array. mFirst puts a comma before each element except the first,
// so a single writer has to serve the whole array.
class ReportWriter
{
public:
    explicit ReportWriter(std::ostringstream& inOut) : mOut(inOut) {}

    template <typename Values>
    void DataPoint(const std::string& inName, const std::string& inUnit, const Values& inValues)
    {
        if (!mFirst)
            mOut << ',';
        mFirst = false;
        const std::string pad12(12, ' ');
        const std::string pad14(14, ' ');
        mOut << pad12 << "{\n";
        mOut << pad14 << "\"name\": " << JsonString(inName) << ",\n";
        mOut << pad14 << "\"unit\": " << JsonString(inUnit) << ",\n";
        mOut << pad14 << "\"values\":[";
        bool firstValue = true;
        for (const double value : inValues)
        {
            if (!firstValue)
                mOut << ',';
            firstValue = false;
            WriteNumber(mOut, value);
        }
        mOut << "]\n";
        mOut << pad12 << "}\n";
    }

private:
    std::ostringstream& mOut;
    bool mFirst = true;
};

template <typename Record, typename Field>
std::vector<double> Column(const std::vector<const Record*>& inRecords, Field inField)
{
    std::vector<double> values;
    values.reserve(inRecords.size());
    for (const Record* record : inRecords)
        values.push_back(static_cast<double>(inField(*record)));
    return values;
}

// Gives the recording and the window one common form. The pointers refer into the chosen
// container, so they hold only while mLock keeps it unchanged.
template <typename Record>
std::vector<const Record*> Source(const std::vector<Record>& inRecording,
                                  const LiveWindow<Record>& inWindow, bool inUseRecording)
{
    std::vector<const Record*> records;
    if (inUseRecording)
    {
        records.reserve(inRecording.size());
        for (const Record& record : inRecording)
            records.push_back(&record);
    }
    else
    {
        records.reserve(inWindow.Size());
        for (size_t i = 0; i < inWindow.Size(); ++i)
            records.push_back(&inWindow.At(i));
    }
    return records;
}

// An empty window leaves ioSummary as it was, so the previous figures stay readable.
template <typename Record, typename Field>
void Summarise(const LiveWindow<Record>& inWindow, size_t inFieldCount, Field inField,
               StatsSummary& ioSummary)
{
    if (inWindow.Size() == 0)
        return;
    for (size_t field = 0; field < inFieldCount; ++field)
    {
        // Starting from the opposite extremes lets the first finite record set both bounds.
        float low = std::numeric_limits<float>::max();
        float high = std::numeric_limits<float>::lowest();
        float mean = 0.0f;
        for (size_t k = 0; k < inWindow.Size(); ++k)
        {
            const float x = inField(inWindow.At(k), field);
            low = std::min(low, x);
            high = std::max(high, x);
            // A running mean avoids one large sum: for 2, 4, 9 it goes 2, then (1 * 2 + 4) / 2 =
            // 3, then (2 * 3 + 9) / 3 = 5.
            mean = (static_cast<float>(k) * mean + x) / static_cast<float>(k + 1);
        }
        ioSummary.mMin[field] = low;
        ioSummary.mMax[field] = high;
        ioSummary.mMean[field] = mean;
    }
}

// Field 0 is the total and fields 1 to 4 are the slots, so inField must not exceed 4.
float AudioField(const AudioProcessingStats& inStats, size_t inField)
{
    return inField == 0 ? inStats.mTotalMs : inStats.mSlotTimes[inField - 1];
}

float RenderField(const RenderFrameStats& inStats, size_t inField)
{
    return inStats.mFields[inField];
}

template <typename Record> void Append(std::vector<Record>& ioRecording, const Record& inRecord)
{
    // The large reserve is paid for by the first record ever recorded, not by each manager.
    // clear() keeps a vector's capacity, so later recordings reuse the memory.
    if (ioRecording.capacity() == 0)
        ioRecording.reserve(PerformanceManagerImpl::kRecordingReserve);
    ioRecording.push_back(inRecord);
}

void WarnWhenPastReserve(size_t inSize)
{
    // Warns as soon as the reserve is exactly full, one record before push_back has to reallocate.
    // The callers repeat it on each drain that adds records beyond that point.
    if (inSize > PerformanceManagerImpl::kRecordingReserve - 1)
        TLOG(kCategory, eLogWarning,
             "Reserve size was reached for recording. Recording is too long and will cause a "
             "reallocation.");
}

// The "VmRSS:"/"VmHWM:" figure of the status text, in bytes.
bool StatusField(const std::string& inStatus, const char* inKey, uint64_t& outBytes)
{
    // Reads the number after the key, with sscanf skipping the blanks between them. The figure is
    // in units of 1024 bytes, so 2048 gives 2097152. outBytes is written only on success.
    const size_t at = inStatus.find(inKey);
    if (at == std::string::npos)
        return false;
    unsigned long long kibibytes = 0;
    if (std::sscanf(inStatus.c_str() + at + std::strlen(inKey), "%llu", &kibibytes) != 1)
        return false;
    outBytes = static_cast<uint64_t>(kibibytes) * 1024;
    return true;
}
} // namespace

std::string JsonString(const std::string& inText)
{
    std::string out;
    out.reserve(inText.size() + 2);
    out += '"';
    for (const char c : inText)
    {
        // Where char is signed, the bytes of UTF-8 text are negative and would pass the test for
        // control characters below; the unsigned copy lets them through unchanged.
        const auto byte = static_cast<unsigned char>(c);
        switch (c)
        {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (byte < 0x20)
            {
                char escaped[8];
                std::snprintf(escaped, sizeof(escaped), "\\u%04x", byte);
                out += escaped;
            }
            else
                out += c;
        }
    }
    out += '"';
    return out;
}

PerformanceManagerImpl::PerformanceManagerImpl(std::string inProductName)
    : mProductName(std::move(inProductName))
{
    // Registers in the body, when every member is already built, so the shared thread object is
    // given a complete manager.
    GetPerformanceManagersThread().Register(this);
}

PerformanceManagerImpl::~PerformanceManagerImpl()
{
    // Unregisters in the body, while the queues, the windows and mLock still exist.
    GetPerformanceManagersThread().Unregister(this);
}

void PerformanceManagerImpl::SetSummariesEnabled(int inEnabled)
{
    std::lock_guard<std::mutex> lock(mLock);
    mSummariesEnabled = inEnabled != 0;
}

bool PerformanceManagerImpl::IsActive() const
{
    // Tells the state of the shared thread, not of this manager; IsThreadRunning() gives the same
    // answer.
    return GetPerformanceManagersThread().IsRunning();
}

bool PerformanceManagerImpl::IsThreadRunning() const
{
    return GetPerformanceManagersThread().IsRunning();
}

bool PerformanceManagerImpl::PushAudioProcessingStats(const AudioProcessingStats& inStats)
{
    return mAudioQueue.Push(inStats);
}

bool PerformanceManagerImpl::PushRenderFrameStats(const RenderFrameStats& inStats)
{
    return PushRenderFrameStatsAt(inStats, DeveloperToolStatics::MonotonicNowNs());
}

bool PerformanceManagerImpl::PushRenderFrameStatsAt(const RenderFrameStats& inStats,
                                                    int64_t inNowNs)
{
    // Notes the time of the first frame with a non-zero GPU figure. The plain load keeps later
    // frames from doing the costlier exchange, and the exchange lets just one caller through if
    // two arrive together. This comes before the push, so the point is kept even if the queue
    // refuses the frame.
    if (inStats.mFields[RenderFrameStats::kGpuField] != 0.0f &&
        mFirstPaint.load(std::memory_order_relaxed) && mFirstPaint.exchange(false))
        AddNamedDataPoint(std::string(DeveloperToolStatics::kFirstOnscreenPaintName),
                          std::string(DeveloperToolStatics::kSecondsUnitName),
                          DeveloperToolStatics::SecondsSinceModuleLoad(inNowNs));
    return mRenderQueue.Push(inStats);
}

StatsSummary PerformanceManagerImpl::GetAudioProcessingSummary() const
{
    std::lock_guard<std::mutex> lock(mLock);
    return mAudioSummary;
}

StatsSummary PerformanceManagerImpl::GetRenderFrameSummary() const
{
    std::lock_guard<std::mutex> lock(mLock);
    return mRenderSummary;
}

size_t PerformanceManagerImpl::GetAudioWindowCapacity() const
{
    std::lock_guard<std::mutex> lock(mLock);
    return mAudioWindow.Capacity();
}

size_t PerformanceManagerImpl::CopyLatestAudioProcessingStats(AudioProcessingStats* outStats,
                                                              size_t inMaxCount) const
{
    std::lock_guard<std::mutex> lock(mLock);
    const size_t size = mAudioWindow.Size();
    const size_t count = std::min(inMaxCount, size);
    // Copies the newest records in age order: with 10 in the window and room for 4, it takes
    // indices 6 to 9. The result is the window size, not the number copied, and a null outStats
    // just asks for that size.
    for (size_t i = 0; i < count && outStats != nullptr; ++i)
        outStats[i] = mAudioWindow.At(size - count + i);
    return size;
}

size_t PerformanceManagerImpl::CopyRenderFrameStats(RenderFrameStats* outStats) const
{
    std::lock_guard<std::mutex> lock(mLock);
    for (size_t i = 0; i < mRenderWindow.Size() && outStats != nullptr; ++i)
        outStats[i] = mRenderWindow.At(i);
    return mRenderWindow.Size();
}

void PerformanceManagerImpl::AddNamedDataPoint(const std::string& inName,
                                               const std::string& inUnit, float inValue)
{
    std::lock_guard<std::mutex> lock(mLock);
    NamedDataPoint& point = mNamedDataPoints[inName];
    // Units are cut to two characters, so "count" is stored as "co". A repeated name overwrites
    // unit and value, and only the count tells of earlier uses.
    point.mUnit = inUnit.substr(0, 2);
    point.mValue = inValue;
    // The count stops at 65535; wrapping to 0 would make the point look like an unknown name to
    // GetNamedDataPoint().
    if (point.mCount != std::numeric_limits<uint16_t>::max())
        ++point.mCount;
}

void PerformanceManagerImpl::ReportMeasure(const std::string& inName, const std::string& inUnit,
                                           double inValue)
{
    AddNamedDataPoint(inName, inUnit, static_cast<float>(inValue));
}

uint16_t PerformanceManagerImpl::GetNamedDataPoint(const std::string& inName,
                                                   std::string& outUnit, float& outValue) const
{
    std::lock_guard<std::mutex> lock(mLock);
    const auto found = mNamedDataPoints.find(inName);
    if (found == mNamedDataPoints.end())
        return 0;
    outUnit = found->second.mUnit;
    outValue = found->second.mValue;
    return found->second.mCount;
}

std::map<std::string, PerformanceManagerImpl::NamedDataPoint>
PerformanceManagerImpl::GetNamedDataPoints() const
{
    // Returns a copy made under the lock, so the caller can walk it while other threads add
    // points.
    std::lock_guard<std::mutex> lock(mLock);
    return mNamedDataPoints;
}

void PerformanceManagerImpl::ClearNamedDataPoints()
{
    std::lock_guard<std::mutex> lock(mLock);
    mNamedDataPoints.clear();
}

bool PerformanceManagerImpl::GetMemoryUsage(MemoryUsage& outUsage) const
{
    outUsage = {};
    // The kernel's counters of this process (a file that reports no size).
    std::ifstream status("/proc/self/status");
    if (!status)
        return false;
    std::string line;
    std::string text;
    // Stops at the end of the file or once 65536 characters are gathered, whichever comes first.
    while (std::getline(status, line) && text.size() < (1 << 16))
        text += line + '\n';
    MemoryUsage usage;
    // Both figures must be found before outUsage is filled; otherwise it keeps the zeros set at
    // the top. This function takes no lock, which lets BuildReportLocked() call it with mLock
    // held.
    if (!StatusField(text, "VmRSS:", usage.mCurrentBytes) ||
        !StatusField(text, "VmHWM:", usage.mPeakBytes))
        return false;
    outUsage = usage;
    return true;
}

void PerformanceManagerImpl::StartRecording(const std::string& inName)
{
    std::lock_guard<std::mutex> lock(mLock);
    // A non-empty mCurrentName is the sign that a recording runs. An empty inName therefore
    // discards the old records but starts nothing.
    if (!mCurrentName.empty())
        TLOG(kCategory, eLogWarning,
             "Starting a new recording while another was active. Discarding previous with name:"
                 << mCurrentName);
    mAudioRecording.clear();
    mRenderRecording.clear();
    mLastName.clear();
    mCurrentName = inName;
}

void PerformanceManagerImpl::StopRecording()
{
    std::lock_guard<std::mutex> lock(mLock);
    if (mCurrentName.empty())
        TLOG(kCategory, eLogWarning, "Stopped recording, but no recording was started.");
    // Records pushed before the stop belong to the recording, drained or not.
    DrainQueuesLocked();
    // The name is cleared only after the drain, because DrainQueuesLocked() looks at it to decide
    // whether records go into the recording.
    mLastName = mCurrentName;
    mCurrentName.clear();
}

void PerformanceManagerImpl::DrainQueues()
{
    std::lock_guard<std::mutex> lock(mLock);
    // std::mutex is not recursive, so StopRecording(), which already holds mLock, calls the Locked
    // form directly.
    DrainQueuesLocked();
}

void PerformanceManagerImpl::DrainQueuesLocked()
{
    // The counters keep growing, so the log shows the difference since the last warning: with 5
    // logged before and 8 now, it reports 3. Unchanged counters log nothing.
    const uint64_t audioRefused = mAudioQueue.RefusedCount();
    const uint64_t renderRefused = mRenderQueue.RefusedCount();
    if (audioRefused != mLoggedAudioRefused || renderRefused != mLoggedRenderRefused)
    {
        TLOG(kCategory, eLogWarning,
             "Performance records dropped on full rings: "
                 << audioRefused - mLoggedAudioRefused << " audio, "
                 << renderRefused - mLoggedRenderRefused << " render");
        mLoggedAudioRefused = audioRefused;
        mLoggedRenderRefused = renderRefused;
    }
    const bool recording = !mCurrentName.empty();
    // Stays null unless this drain brings a block with samples, and then points to the local copy,
    // which outlives the callback.
    const AudioProcessingStats* newest = nullptr;
    AudioProcessingStats newestCopy;
    const size_t audio = mAudioQueue.Drain(
        [&](const AudioProcessingStats& inStats)
        {
            if (recording)
                Append(mAudioRecording, inStats);
            mAudioWindow.Add(inStats);
            // A block without samples says nothing about the block rate.
            if (inStats.mNumSamples > 0)
            {
                newestCopy = inStats;
                newest = &newestCopy;
            }
        });
    if (recording && audio > 0)
        WarnWhenPastReserve(mAudioRecording.size());
    // About one second of blocks, from the newest block with samples; a rate below one block
    // (or no number) leaves the capacity as it is.
    if (newest != nullptr && std::isfinite(newest->mSampleRate) &&
        newest->mSampleRate >= static_cast<float>(newest->mNumSamples))
    {
        // At 48000 samples per second and 512 per block this gives 48000 / 512 = 93.75, so 93
        // blocks. The condition above makes the quotient at least 1. The records of this drain
        // entered the window at its former capacity.
        const double blocks = std::floor(static_cast<double>(newest->mSampleRate) /
                                          static_cast<double>(newest->mNumSamples));
        mAudioWindow.SetCapacity(std::min(kMaxWindowCapacity, static_cast<size_t>(blocks)));
    }
    const size_t render = mRenderQueue.Drain(
        [&](const RenderFrameStats& inStats)
        {
            if (recording)
                Append(mRenderRecording, inStats);
            mRenderWindow.Add(inStats);
        });
    if (recording && render > 0)
        WarnWhenPastReserve(mRenderRecording.size());
}

void PerformanceManagerImpl::ComputeSummaries()
{
    std::lock_guard<std::mutex> lock(mLock);
    // Switching summaries off freezes the last figures rather than zeroing them.
    if (!mSummariesEnabled)
        return;
    // Audio has five fields, the total and four slots, so the last two entries of its seven-entry
    // summary are not written here.
    Summarise(mAudioWindow, 5, AudioField, mAudioSummary);
    Summarise(mRenderWindow, 7, RenderField, mRenderSummary);
}

std::string PerformanceManagerImpl::BuildReport(const ReportOptions& inOptions) const
{
    std::lock_guard<std::mutex> lock(mLock);
    return BuildReportLocked(inOptions);
}

std::string PerformanceManagerImpl::BuildReportLocked(const ReportOptions& inOptions) const
{
    std::ostringstream out;
    char date[32] = {};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // If the local time can't be had, the date stays an empty string and the report is still
    // written.
    if (localtime_r(&now, &local) != nullptr)
        std::strftime(date, sizeof(date), "%Y%m%d-%H%M%S", &local);

    out << "{\n";
    out << "  \"testSuites\": [\n";
    out << "    {\n";
    out << "      \"name\": " << JsonString(mProductName) << ",\n";
    out << "      \"date\": " << JsonString(date) << ",\n";
    out << "      \"tests\": [\n";
    out << "        {\n";
    out << "          \"name\": " << JsonString(mLastName.empty() ? "Unnamed" : mLastName)
        << ",\n";
    out << "          \"dataPoints\": [\n";

    ReportWriter writer(out);
    if (inOptions.mNamedDataPoints)
    {
        for (const auto& [name, point] : mNamedDataPoints)
            writer.DataPoint(name, point.mUnit, std::vector<double>{point.mValue});
        // The peak is read while the report is being built, so it covers the process up to now,
        // not just the recording. It is left out if the figures can't be read.
        MemoryUsage usage;
        if (GetMemoryUsage(usage))
            writer.DataPoint("Peak memory", "MB",
                             std::vector<double>{static_cast<double>(usage.mPeakBytes) / 1048576.0});
    }
    // One choice serves both kinds of record, so a report never mixes recorded and live data. If
    // only audio was recorded, the render lists come out empty instead of falling back to the
    // render window.
    const bool useRecording =
        !inOptions.mLiveWindowsOnly && (!mAudioRecording.empty() || !mRenderRecording.empty());
    if (inOptions.mAudioDataPoints)
    {
        const auto records = Source(mAudioRecording, mAudioWindow, useRecording);
        // Without records the audio points are left out altogether; the check also keeps
        // samples.front() below from reading an empty vector.
        if (!records.empty())
        {
            writer.DataPoint("AudioProcessing:total time", "ms",
                             Column(records, [](const AudioProcessingStats& s) { return s.mTotalMs; }));
            std::vector<double> samples = Column(
                records, [](const AudioProcessingStats& s)
                { return static_cast<int16_t>(s.mNumSamples); });
            // A constant block size is written once: 512, 512, 512 becomes the single value 512. A
            // list with any change keeps one entry per record.
            if (std::all_of(samples.begin(), samples.end(),
                            [&](double inValue) { return inValue == samples.front(); }))
                samples.resize(1);
            writer.DataPoint("AudioProcessing:NumSamples", "count", samples);
            const char* slots[] = {"AudioProcessing:MainSlot", "AudioProcessing:SlotA",
                                   "AudioProcessing:SlotB"};
            // The first three slot times are reported; the fourth is read by the summary alone.
            for (size_t i = 0; i < 3; ++i)
                writer.DataPoint(slots[i], "us/sample",
                                 Column(records, [i](const AudioProcessingStats& s)
                                        { return s.mSlotTimes[i]; }));
        }
    }
    if (inOptions.mRenderDataPoints)
    {
        const auto records = Source(mRenderRecording, mRenderWindow, useRecording);
        const char* names[] = {"RenderFrame",
                               "RenderFrame::MessageManagerLock",
                               "RenderFrame::Repaint",
                               "RenderFrame::RenderOpenGL",
                               "RenderFrame::SwapBuffers",
                               "GPU"};
        // Field 0 has no name here, hence i + 1: names[0] goes with field 1 and names[5], the GPU
        // time, with field 6.
        for (size_t i = 0; i < 6; ++i)
            writer.DataPoint(names[i], "ms",
                             Column(records, [i](const RenderFrameStats& s) { return s.mFields[i + 1]; }));
    }

    out << "          ]\n";
    out << "        }\n";
    out << "      ]\n";
    out << "    }\n";
    out << "  ]\n";
    out << "}\n";
    return out.str();
}

bool PerformanceManagerImpl::WriteReport(const std::string& inFileName,
                                         const ReportOptions& inOptions)
{
    // Held until the end, so no drain can slip in between building the text and clearing the
    // recording: what is cleared is what was written.
    std::lock_guard<std::mutex> lock(mLock);
    const std::string text = BuildReportLocked(inOptions);
    bool written = true;
    if (inFileName.empty())
        TLOG(kCategory, eLogNotice, "Stats dump:\n" << text);
    else
    {
        // A reader never sees half a report, and a failed write leaves the old one.
        std::ostringstream temporaryName;
        // The process id and this manager's address keep two writers of the same report off each
        // other's temporary file. It lies beside the target, so the rename stays within one
        // directory.
        temporaryName << inFileName << ".tmp" << ::getpid() << '-' << this;
        const std::string temporary = temporaryName.str();
        {
            std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
            if (file)
                file << text;
            // Closing before the test flushes the buffer, so an error that shows up only then,
            // such as a full disk, still counts as a failed write. A file that never opened fails
            // here too.
            file.close();
            written = static_cast<bool>(file);
        }
        std::error_code error;
        if (written)
            std::filesystem::rename(temporary, inFileName, error);
        if (!written || error)
        {
            // Removes what the failed attempt left behind. The early return skips the clearing
            // below, so the recording is kept for another try.
            std::filesystem::remove(temporary, error);
            TLOG(kCategory, eLogError, "Failed to open file for write:" << inFileName);
            return false;
        }
    }
    // Also applies to a dump into the log. Named points and live windows stay, and so does
    // mCurrentName, so a recording still running goes on from empty.
    if (inOptions.mClearAfterWrite)
    {
        mAudioRecording.clear();
        mRenderRecording.clear();
        mLastName.clear();
    }
    return written;
}
} // namespace Talvesk::JuceTalveskLib::Performance
