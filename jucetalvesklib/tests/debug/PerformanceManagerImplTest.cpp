/*
 * Drives the recorder from the outside: records pushed by a test pass through a ring, the shared
 * worker thread drains them into live windows and into a running recording, and reports turn
 * either source into JSON. Draining is asynchronous, so a test pushes, polls with Eventually until
 * the window shows the effect, and then asserts. The worker is shared by the recorders and runs
 * only while one exists, so a recorder that outlived its test would upset the first check of the
 * thread test. The ring is also tested alone, where no worker can empty it.
 */
#include "jucetalvesklib/src/debug/PerformanceManagerImpl.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "constants/DeveloperToolStatics.h"
#include "jucetalvesklib/src/debug/PerformanceManagersThread.h"
#include "testsupport/src/AllocationGuard.h"

namespace
{
using namespace Talvesk::JuceTalveskLib::Performance;
using nlohmann::json;

// Waits (generously) for a condition the worker thread brings about; liveness, not speed.
template <typename Condition> bool Eventually(Condition inCondition)
{
    // The steady clock cannot be set back or forward, so a change of the system time neither
    // shortens nor stretches the limit.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!inCondition())
    {
        if (std::chrono::steady_clock::now() > deadline)
        {
            // ADD_FAILURE records the failure but does not return, so false tells the caller's
            // ASSERT_TRUE to end the test.
            ADD_FAILURE() << "hang guard: the worker thread did not get there in 60 s";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Gives the three slots distinct multiples of inMain, so a mix-up of slots shows in the values:
// 0.25 yields 0.25, 0.5 and 0.75.
AudioProcessingStats Block(float inTotal, uint16_t inSamples, float inRate, float inMain = 0.0f)
{
    AudioProcessingStats stats;
    stats.mTotalMs = inTotal;
    stats.mSlotTimes[0] = inMain;
    stats.mSlotTimes[1] = inMain * 2;
    stats.mSlotTimes[2] = inMain * 3;
    stats.mNumSamples = inSamples;
    stats.mSampleRate = inRate;
    return stats;
}

// Fields 0 to 5 count up from inBase, so Frame(1, 0) holds 6 in field 5. The GPU time is separate
// because zero or non-zero there decides about the first paint.
RenderFrameStats Frame(float inBase, float inGpu)
{
    RenderFrameStats stats;
    for (int i = 0; i < 6; ++i)
        stats.mFields[i] = inBase + static_cast<float>(i);
    stats.mFields[6] = inGpu;
    return stats;
}

// With a null target and a count of 0 nothing is copied; the return value is the size of the whole
// window, not the number of records copied.
size_t AudioWindowSize(const PerformanceManagerImpl& inRecorder)
{
    return inRecorder.CopyLatestAudioProcessingStats(nullptr, 0);
}

// Pushes and waits until the worker thread has moved the records into the window.
void PushBlocks(PerformanceManagerImpl& ioRecorder, const std::vector<AudioProcessingStats>& inBlocks,
                size_t inExpectedWindowSize)
{
    // A failed ASSERT returns from this helper only, and the calling test goes on.
    // inExpectedWindowSize is the total after the push, not the number added, and if the window
    // already has that size the wait ends before the drain.
    for (const AudioProcessingStats& block : inBlocks)
        ASSERT_TRUE(ioRecorder.PushAudioProcessingStats(block));
    ASSERT_TRUE(Eventually([&] { return AudioWindowSize(ioRecorder) == inExpectedWindowSize; }));
}

// Reads the first test of the first suite. A missing key makes at() throw, which fails the test,
// and the points are returned by value because the parsed report ends with this function.
json DataPoints(const std::string& inReport)
{
    const json report = json::parse(inReport);
    return report.at("testSuites").at(0).at("tests").at(0).at("dataPoints");
}

// The pointer refers into inPoints, so it is valid only as long as that array; a temporary array
// lasts to the end of the full expression. The first match wins, and null means no such point.
const json* FindPoint(const json& inPoints, const std::string& inName)
{
    for (const json& point : inPoints)
        if (point.at("name") == inName)
            return &point;
    return nullptr;
}

// The first four flags stand for audio points, render points, named points with the memory, and
// live windows only. With the fourth off, a stopped recording comes before the windows.
ReportOptions AllOptions()
{
    return ReportOptions{true, true, true, false, true};
}

TEST(PerformanceManagerImplTest, TheWorkerThreadRunsWhileAnyRecorderExists)
{
    PerformanceManagersThread& thread = GetPerformanceManagersThread();
    // Holds only if no recorder is alive on entry, including any left by tests that ran earlier in
    // the process.
    EXPECT_FALSE(thread.IsRunning());
    auto first = std::make_unique<PerformanceManagerImpl>();
    auto second = std::make_unique<PerformanceManagerImpl>();
    // The thread starts asynchronously, so its running state is polled and not checked right after
    // construction.
    ASSERT_TRUE(Eventually([&] { return first->IsThreadRunning(); }));
    EXPECT_TRUE(first->IsActive());

    first.reset();
    EXPECT_TRUE(second->IsActive());
    // The remaining recorder is still drained.
    ASSERT_TRUE(second->PushAudioProcessingStats(Block(1.0f, 512, 48000.0f)));
    ASSERT_TRUE(Eventually([&] { return AudioWindowSize(*second) == 1; }));
    second.reset();
    // Checked without waiting: destroying the last recorder has to stop the thread before the
    // destructor returns.
    EXPECT_FALSE(thread.IsRunning());

    // A stopped thread must be able to start again. This recorder ends with the test, so the
    // thread is stopped for the next one.
    PerformanceManagerImpl third;
    EXPECT_TRUE(Eventually([&] { return third.IsActive(); }));
}

TEST(PerformanceManagerImplTest, TheRingRefusesWhenFullAndAcceptsAfterADrainWithoutAllocating)
{
    // If atomics of this size needed a lock on some platform, the build would fail here instead of
    // an audio thread waiting at run time.
    static_assert(std::atomic<size_t>::is_always_lock_free);
    // No recorder owns this queue, so no worker drains it and the counts are exact. It is created
    // before the allocation check begins, which keeps its own memory out of the count.
    auto queue = std::make_unique<RecordQueue<AudioProcessingStats>>();
    size_t accepted = 0;
    {
        Talvesk::Test::ScopedAllocationCheck allocations;
        // The loop index travels as the total time, so the drained values reveal both order and
        // loss.
        for (int i = 0; i < 5000; ++i)
            accepted += queue->Push(Block(static_cast<float>(i), 64, 48000.0f)) ? 1 : 0;
        EXPECT_EQ(allocations.Count(), 0u);
    }
    // 4097 slots, one kept free: the 4097th record is refused, and each refusal is counted.
    EXPECT_EQ(accepted, 4096u);
    // 5000 pushes less 4096 accepted leaves 904 refusals.
    EXPECT_EQ(queue->RefusedCount(), 5000u - 4096u);
    std::vector<float> drained;
    // Drain hands over the records oldest first and returns how many there were. The refused ones
    // are the newest, so the values run from 0 to 4095.
    EXPECT_EQ(queue->Drain([&](const AudioProcessingStats& inStats) { drained.push_back(inStats.mTotalMs); }),
              4096u);
    ASSERT_EQ(drained.size(), 4096u);
    EXPECT_EQ(drained.front(), 0.0f);
    EXPECT_EQ(drained.back(), 4095.0f);
    // After 4096 records in 4097 slots, this one takes the last slot and the next one goes to the
    // first.
    EXPECT_TRUE(queue->Push(Block(7.0f, 64, 48000.0f)));
    // Across the wrap the order holds.
    EXPECT_TRUE(queue->Push(Block(8.0f, 64, 48000.0f)));
    drained.clear();
    queue->Drain([&](const AudioProcessingStats& inStats) { drained.push_back(inStats.mTotalMs); });
    EXPECT_EQ(drained, (std::vector<float>{7.0f, 8.0f}));
    // The refusal count is cumulative: neither a drain nor an accepted push resets it.
    EXPECT_EQ(queue->RefusedCount(), 5000u - 4096u);
}

TEST(PerformanceManagerImplTest, AudioAndRenderThreadsPushWithoutAllocatingAndTheWorkerDrainsBoth)
{
    PerformanceManagerImpl recorder;
    recorder.StartRecording("threads");
    // Below the 4096 records that the ring test accepts without any drain.
    constexpr int kBlocks = 3000;
    // Starting at 1 makes the test fail if a thread never gets as far as storing its real count.
    size_t audioAllocations = 1;
    size_t renderAllocations = 1;
    int audioAccepted = 0;
    int renderAccepted = 0;
    std::thread audio(
        [&]
        {
            // Created inside the thread function, so the allocations made to launch the thread
            // fall outside the counted span.
            Talvesk::Test::ScopedAllocationCheck allocations;
            for (int i = 0; i < kBlocks; ++i)
                audioAccepted += recorder.PushAudioProcessingStats(Block(1.0f, 64, 44100.0f)) ? 1 : 0;
            audioAllocations = allocations.Count();
        });
    std::thread render(
        [&]
        {
            // GPU 0: no first-paint data point, so nothing but the ring is touched.
            Talvesk::Test::ScopedAllocationCheck allocations;
            for (int i = 0; i < kBlocks; ++i)
                renderAccepted += recorder.PushRenderFrameStats(Frame(1.0f, 0.0f)) ? 1 : 0;
            renderAllocations = allocations.Count();
        });
    // The counters are plain variables written by the two threads; joining both first is what
    // makes reading them here free of a data race.
    audio.join();
    render.join();
    EXPECT_EQ(audioAllocations, 0u);
    EXPECT_EQ(renderAllocations, 0u);
    // The worker drains while they push, so none is refused at this count.
    EXPECT_EQ(audioAccepted, kBlocks);
    EXPECT_EQ(renderAccepted, kBlocks);
    // The render window stops at 100 records, so reaching that size does not show that all 3000
    // have been drained.
    ASSERT_TRUE(Eventually([&] { return recorder.CopyRenderFrameStats(nullptr) == 100; }));
    // The capacity follows the block rate after the drain that brought the records.
    ASSERT_TRUE(Eventually([&] { return recorder.GetAudioWindowCapacity() == 689; }));
    // The waits above do not prove that the rings are empty, so the 3000 values expected below
    // depend on records still queued at this point reaching the recording.
    recorder.StopRecording();
    // The recording holds every record of both threads.
    const json points = DataPoints(recorder.BuildReport(AllOptions()));
    ASSERT_NE(FindPoint(points, "AudioProcessing:total time"), nullptr);
    // kBlocks is a constant expression, so the braces accept the conversion to size_t without a
    // narrowing error.
    EXPECT_EQ(FindPoint(points, "AudioProcessing:total time")->at("values").size(), size_t{kBlocks});
    EXPECT_EQ(FindPoint(points, "GPU")->at("values").size(), size_t{kBlocks});
}

TEST(PerformanceManagerImplTest, TheAudioWindowHoldsAboutOneSecondOfBlocks)
{
    struct Case
    {
        float mRate;
        uint16_t mSamples;
        // Whole blocks per second, for example 44100 / 64 = 689.06, giving 689. A case that says
        // nothing about the rate repeats the capacity before it.
        size_t mCapacity;
        // Size of the window after this record, counting those kept from the earlier cases.
        size_t mSize;
    };
    // One record each. 0 samples, or a rate below one block, say nothing about the block rate;
    // a smaller capacity keeps the newest record.
    const Case cases[] = {{48000.0f, 480, 100, 1}, {44100.0f, 64, 689, 2}, {48000.0f, 0, 689, 3},
                          {0.0f, 0, 689, 4},       {100.0f, 512, 689, 5}, {512.0f, 512, 1, 1},
                          {48000.0f, 64, 750, 1}};
    // One recorder runs through the whole table, so the order of the cases matters. At 512 / 512
    // the capacity falls to 1 and the older records go. The next record replaces the one left
    // before the capacity grows to 750, so the size is still 1.
    PerformanceManagerImpl recorder;
    // The capacity before any block has told the rate.
    EXPECT_EQ(recorder.GetAudioWindowCapacity(), 100u);
    float total = 0.0f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.mRate) + " Hz, " + std::to_string(c.mSamples));
        total += 1.0f;
        PushBlocks(recorder, {Block(total, c.mSamples, c.mRate)}, c.mSize);
        // Size and capacity do not change at the same moment, so each is awaited. In the last case
        // the size is 1 before and after, and only the step from 1 to 750 shows that the record
        // has arrived.
        ASSERT_TRUE(Eventually([&] { return recorder.GetAudioWindowCapacity() == c.mCapacity; }));
    }
    AudioProcessingStats newest;
    recorder.CopyLatestAudioProcessingStats(&newest, 1);
    // Each case pushed its own ordinal as total time, and there are seven cases.
    EXPECT_EQ(newest.mTotalMs, 7.0f);

    // In one drain, a block without samples after others leaves the rate of the others.
    PerformanceManagerImpl mixed;
    PushBlocks(mixed, {Block(1.0f, 480, 48000.0f), Block(2.0f, 0, 48000.0f)}, 2);
    // Needs no wait: 100 is both the starting capacity and 48000 / 480.
    EXPECT_EQ(mixed.GetAudioWindowCapacity(), 100u);
    // The last block has neither samples nor a rate, yet the capacity must come from the block
    // before it, 44100 / 64.
    PushBlocks(mixed, {Block(3.0f, 64, 44100.0f), Block(4.0f, 0, 0.0f)}, 4);
    ASSERT_TRUE(Eventually([&] { return mixed.GetAudioWindowCapacity() == 689; }));
    // A full window keeps the newest records, oldest first.
    PerformanceManagerImpl filled;
    std::vector<AudioProcessingStats> blocks;
    for (int i = 0; i < 130; ++i)
        blocks.push_back(Block(static_cast<float>(i), 480, 48000.0f));
    // 130 blocks into a window of 100 leave those numbered 30 to 129.
    PushBlocks(filled, blocks, 100);
    // The window is full before the worker has drained the last of the pushes.
    ASSERT_TRUE(Eventually(
        [&]
        {
            AudioProcessingStats last;
            filled.CopyLatestAudioProcessingStats(&last, 1);
            return last.mTotalMs == 129.0f;
        }));
    AudioProcessingStats latest[3];
    // The return value is the window size of 100 although three records are asked for; those are
    // 127, 128 and 129.
    EXPECT_EQ(filled.CopyLatestAudioProcessingStats(latest, 3), 100u);
    EXPECT_EQ(latest[0].mTotalMs, 127.0f);
    EXPECT_EQ(latest[2].mTotalMs, 129.0f);
}

TEST(PerformanceManagerImplTest, NamedDataPointsCountUpToTheirLimitAndKeepTwoUnitLetters)
{
    PerformanceManagerImpl recorder;
    // More calls than a 16-bit count can hold: it has to stop at 65535, where wrapping around
    // would give 70000 - 65536 = 4464. The value is still updated, so the last one, 69999, is
    // returned.
    for (int i = 0; i < 70000; ++i)
        recorder.AddNamedDataPoint("load", "abc", static_cast<float>(i));
    std::string unit = "untouched";
    float value = -1.0f;
    EXPECT_EQ(recorder.GetNamedDataPoint("load", unit, value), 65535);
    EXPECT_EQ(unit, "ab");
    EXPECT_EQ(value, 69999.0f);

    // For an unknown name the lookup returns 0 and leaves both outputs alone, which these preset
    // values make visible.
    unit = "untouched";
    value = -1.0f;
    EXPECT_EQ(recorder.GetNamedDataPoint("unknown", unit, value), 0);
    EXPECT_EQ(unit, "untouched");
    EXPECT_EQ(value, -1.0f);

    // The ScopedTimer's face records the same way.
    Talvesk::Performance::IMeasureRecorder& measures = recorder;
    // The measure arrives as a double and is stored as a float. Its count starts at 1, independent
    // of the calls made for the other name.
    measures.ReportMeasure("timer", "ms", 12.0);
    EXPECT_EQ(recorder.GetNamedDataPoint("timer", unit, value), 1);
    EXPECT_EQ(value, 12.0f);
    recorder.ClearNamedDataPoints();
    EXPECT_EQ(recorder.GetNamedDataPoint("timer", unit, value), 0);
}

TEST(PerformanceManagerImplTest, TheFirstRenderWithGpuTimeRecordsTheFirstPaintOnce)
{
    using namespace Talvesk::DeveloperToolStatics;
    PerformanceManagerImpl recorder;
    // The time is passed in, so the result does not depend on how long the process has run. A
    // frame without GPU time must not use up the first paint, even though it comes first.
    recorder.PushRenderFrameStatsAt(Frame(1.0f, 0.0f), kModuleLoadTimeNs + 5'000'000'000);
    EXPECT_TRUE(recorder.GetNamedDataPoints().empty());
    recorder.PushRenderFrameStatsAt(Frame(1.0f, 3.0f), kModuleLoadTimeNs + 2'500'000'000);
    // Recording this frame too would change the value to 9 or the count to 2.
    recorder.PushRenderFrameStatsAt(Frame(1.0f, 3.0f), kModuleLoadTimeNs + 9'000'000'000);
    const auto points = recorder.GetNamedDataPoints();
    ASSERT_EQ(points.count("First onscreen paint"), 1u);
    EXPECT_FLOAT_EQ(points.at("First onscreen paint").mValue, 2.5f);
    EXPECT_EQ(points.at("First onscreen paint").mUnit, "s");
    EXPECT_EQ(points.at("First onscreen paint").mCount, 1);
}

TEST(PerformanceManagerImplTest, AnEmptyReportHoldsMemoryAndSixEmptyRenderPoints)
{
    PerformanceManagerImpl recorder("Kelvane V");
    const std::string text = recorder.BuildReport(AllOptions());
    // parse throws on malformed text, so this line also checks that the hand-laid-out report is
    // valid JSON.
    const json report = json::parse(text);
    const json& suite = report.at("testSuites").at(0);
    EXPECT_EQ(suite.at("name"), "Kelvane V");
    // The date changes from run to run, so only its length is fixed.
    EXPECT_EQ(suite.at("date").get<std::string>().size(), 15u);
    EXPECT_EQ(suite.at("tests").at(0).at("name"), "Unnamed");
    const json& points = suite.at("tests").at(0).at("dataPoints");
    std::vector<std::string> names;
    for (const json& point : points)
        names.push_back(point.at("name"));
    // The comparison covers order as well as names. Without blocks the audio points are left out,
    // while the render points appear with empty values.
    EXPECT_EQ(names, (std::vector<std::string>{"Peak memory", "RenderFrame",
                                               "RenderFrame::MessageManagerLock",
                                               "RenderFrame::Repaint", "RenderFrame::RenderOpenGL",
                                               "RenderFrame::SwapBuffers", "GPU"}));
    EXPECT_EQ(points.at(0).at("unit"), "MB");
    EXPECT_GT(points.at(0).at("values").at(0).get<double>(), 0.0);
    EXPECT_TRUE(points.at(1).at("values").empty());
    // The fixed layout: the second point starts its line with the comma.
    EXPECT_NE(text.find("\n,            {\n              \"name\": \"RenderFrame\",\n"), std::string::npos)
        << text;
    // Parsing ignores white space, so the layout is compared on the raw text.
    EXPECT_EQ(text.substr(0, 20), "{\n  \"testSuites\": [\n");

    MemoryUsage usage;
    ASSERT_TRUE(recorder.GetMemoryUsage(usage));
    // Exact figures depend on the process; what must hold is that the peak is not below the
    // current use.
    EXPECT_GE(usage.mPeakBytes, usage.mCurrentBytes);
    EXPECT_GT(usage.mCurrentBytes, 0u);
}

TEST(PerformanceManagerImplTest, NamesWithQuotesAndControlCharactersStayValidJson)
{
    PerformanceManagerImpl recorder("Kelvane \"V\"");
    // The \x01 stands last because a hex escape takes in any hex digits that follow it. The unit
    // is two characters long, so it passes the two-letter limit uncut.
    recorder.AddNamedDataPoint("Load \"Mucho Bello\" \\ done\n\t\x01", "m\"", 1.5f);
    // JSON has no number for NaN, so the report must write null in its place.
    recorder.AddNamedDataPoint("nan", "ms", std::numeric_limits<float>::quiet_NaN());
    // A recording without records still gives the report its name once it has been stopped.
    recorder.StartRecording("peer \"name\"");
    recorder.StopRecording();
    const json report = json::parse(recorder.BuildReport(AllOptions()));
    const json& suite = report.at("testSuites").at(0);
    EXPECT_EQ(suite.at("name"), "Kelvane \"V\"");
    EXPECT_EQ(suite.at("tests").at(0).at("name"), "peer \"name\"");
    const json& points = suite.at("tests").at(0).at("dataPoints");
    const json* quoted = FindPoint(points, "Load \"Mucho Bello\" \\ done\n\t\x01");
    ASSERT_NE(quoted, nullptr);
    EXPECT_EQ(quoted->at("unit"), "m\"");
    EXPECT_EQ(quoted->at("values").at(0), 1.5);
    EXPECT_TRUE(FindPoint(points, "nan")->at("values").at(0).is_null());
}

TEST(PerformanceManagerImplTest, ReportsTakeTheRecordingThenFallBackToTheLiveWindows)
{
    PerformanceManagerImpl recorder;
    // Live records before the recording.
    PushBlocks(recorder, {Block(9.0f, 256, 48000.0f, 0.5f), Block(9.0f, 128, 48000.0f, 0.5f)}, 2);
    recorder.StartRecording("first");
    PushBlocks(recorder, {Block(1.0f, 512, 48000.0f, 0.25f), Block(2.0f, 512, 48000.0f, 0.25f)}, 4);
    ASSERT_TRUE(recorder.PushRenderFrameStats(Frame(10.0f, 0.0f)));
    ASSERT_TRUE(Eventually([&] { return recorder.CopyRenderFrameStats(nullptr) == 1; }));

    // A start without a stop names the report after the previous stopped recording.
    // Peak memory, five audio points from the recording, six render points.
    EXPECT_EQ(DataPoints(recorder.BuildReport(AllOptions())).size(), 12u);
    EXPECT_EQ(json::parse(recorder.BuildReport(AllOptions()))
                  .at("testSuites").at(0).at("tests").at(0).at("name"),
              "Unnamed");
    // A new start discards the first recording.
    recorder.StartRecording("second");
    // Two live blocks, two from the first recording and these two make six: a new recording does
    // not clear the window.
    PushBlocks(recorder, {Block(3.0f, 512, 48000.0f, 0.25f), Block(4.0f, 512, 48000.0f, 0.25f)}, 6);
    recorder.StopRecording();

    // The third flag is off, which drops the peak memory together with the named points.
    const ReportOptions noNamed{true, true, false, false, true};
    json report = json::parse(recorder.BuildReport(noNamed));
    EXPECT_EQ(report.at("testSuites").at(0).at("tests").at(0).at("name"), "second");
    json points = report.at("testSuites").at(0).at("tests").at(0).at("dataPoints");
    EXPECT_EQ(FindPoint(points, "Peak memory"), nullptr);
    EXPECT_EQ(FindPoint(points, "AudioProcessing:total time")->at("values"), json::parse("[3,4]"));
    // Every block 512 samples: the number once.
    EXPECT_EQ(FindPoint(points, "AudioProcessing:NumSamples")->at("values"), json::parse("[512]"));
    EXPECT_EQ(FindPoint(points, "AudioProcessing:NumSamples")->at("unit"), "count");
    // Block stores 0.25 * 2 in the second slot, which is the one reported under this name.
    EXPECT_EQ(FindPoint(points, "AudioProcessing:SlotA")->at("values"), json::parse("[0.5,0.5]"));
    EXPECT_EQ(FindPoint(points, "AudioProcessing:SlotB")->at("unit"), "us/sample");
    // The render frame came before the second start: that recording holds none.
    EXPECT_TRUE(FindPoint(points, "RenderFrame")->at("values").empty());

    // Live windows only: every block, sizes differing, one value each.
    const ReportOptions live{true, false, false, true, false};
    points = DataPoints(recorder.BuildReport(live));
    EXPECT_EQ(FindPoint(points, "AudioProcessing:NumSamples")->at("values"),
              json::parse("[256,128,512,512,512,512]"));
    EXPECT_EQ(FindPoint(points, "RenderFrame"), nullptr);

    // Written with clearing, the next report falls back to the live windows.
    const auto folder = std::filesystem::temp_directory_path() /
                        ("kv_perf_" + std::to_string(::getpid()));
    // The process id in the folder name keeps test runs going on at the same time apart.
    std::filesystem::create_directories(folder);
    const std::string file = (folder / "report.json").string();
    ASSERT_TRUE(recorder.WriteReport(file, noNamed));
    std::ifstream in(file);
    std::stringstream written;
    written << in.rdbuf();
    EXPECT_EQ(FindPoint(DataPoints(written.str()), "AudioProcessing:total time")->at("values"),
              json::parse("[3,4]"));
    // Nothing but the report is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
    // With the recording gone, the six totals are those of the window: 9, 9, 1, 2, 3 and 4.
    report = json::parse(recorder.BuildReport(noNamed));
    EXPECT_EQ(report.at("testSuites").at(0).at("tests").at(0).at("name"), "Unnamed");
    EXPECT_EQ(FindPoint(report.at("testSuites").at(0).at("tests").at(0).at("dataPoints"),
                        "AudioProcessing:total time")
                  ->at("values")
                  .size(),
              6u);

    // A file that cannot be written: false, and the recording is kept for another try.
    recorder.StartRecording("third");
    PushBlocks(recorder, {Block(5.0f, 512, 48000.0f)}, 7);
    recorder.StopRecording();
    // The parent folder does not exist, and the write does not create it.
    EXPECT_FALSE(recorder.WriteReport((folder / "missing" / "report.json").string(), noNamed));
    EXPECT_EQ(json::parse(recorder.BuildReport(noNamed))
                  .at("testSuites").at(0).at("tests").at(0).at("name"),
              "third");
    // An empty name logs the report instead.
    EXPECT_TRUE(recorder.WriteReport("", noNamed));
    std::filesystem::remove_all(folder);
}

TEST(PerformanceManagerImplTest, SummariesGiveMinimumMaximumAndMeanOfTheLiveWindows)
{
    PerformanceManagerImpl recorder;
    // The totals 1, 2 and 6 and the main times 4, 2 and 3 are unsorted, so taking the first or
    // last record for an extreme would show.
    PushBlocks(recorder, {Block(1.0f, 480, 48000.0f, 4.0f), Block(2.0f, 480, 48000.0f, 2.0f),
                          Block(6.0f, 480, 48000.0f, 3.0f)},
               3);
    // Off at first: nothing computed.
    recorder.ComputeSummaries();
    EXPECT_EQ(recorder.GetAudioProcessingSummary().mMax[0], 0.0f);
    recorder.SetSummariesEnabled(1);
    // Called directly, so the result can be read at once without waiting for the worker.
    recorder.ComputeSummaries();
    const StatsSummary summary = recorder.GetAudioProcessingSummary();
    EXPECT_EQ(summary.mMin[0], 1.0f);
    EXPECT_EQ(summary.mMax[0], 6.0f);
    // Index 0 is the total time, (1 + 2 + 6) / 3 = 3, and indexes 1 to 3 are the slots. The third
    // slot holds three times the main time: (12 + 6 + 9) / 3 = 9.
    EXPECT_FLOAT_EQ(summary.mMean[0], 3.0f);
    EXPECT_EQ(summary.mMin[1], 2.0f);
    EXPECT_EQ(summary.mMax[1], 4.0f);
    EXPECT_FLOAT_EQ(summary.mMean[3], 9.0f);
    // Fields past the slot times stay as they were.
    EXPECT_EQ(summary.mMax[5], 0.0f);
    // No render frame: its summary stays.
    EXPECT_EQ(recorder.GetRenderFrameSummary().mMax[6], 0.0f);
    ASSERT_TRUE(recorder.PushRenderFrameStats(Frame(1.0f, 0.0f)));
    // Nothing here calls ComputeSummaries: once enabled, the worker keeps the summaries up to date
    // itself. Field 5 of this frame is 1 + 5 = 6.
    ASSERT_TRUE(Eventually([&] { return recorder.GetRenderFrameSummary().mMax[5] == 6.0f; }));
}
} // namespace
