// The console's perf command on the instance's real recorder: reports written into the log
// folder and read back as JSON, named data points from the controller's faces.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "basictools/platform/Platform.h"
#include "testsupport/src/TempDir.h"
#include "wrapperlib/src/Remote/RemoteController.h"
#include "wrapperlib/src/VST3/ControllerPerformance.h"

namespace Talvesk::WrapperLib
{
namespace
{
using nlohmann::json;

// Both getters read the members at the time of the call, so a test can point the host at another
// log folder after the console has been built.
struct PerfHost : IRemoteConsoleHost
{
    bool HasStandaloneListener() const override { return false; }
    void NotifyStandalone(int32_t, const void*, size_t) override {}
    IConsolePerfRecorder* GetPerfRecorder() override { return mRecorder; }
    std::string GetLogFolder() override { return mLogFolder; }
    IConsolePerfRecorder* mRecorder = nullptr;
    std::string mLogFolder;
};

// Members are built in declaration order: the runtime folder and its environment variable come
// before the console, and the recorder before the host that points to it. On the way down the
// console goes first, while the recorder still exists.
class ConsolePerf : public ::testing::Test
{
protected:
    ConsolePerf()
    {
        auto host = std::make_unique<PerfHost>();
        host->mRecorder = &mPerformance;
        host->mLogFolder = mLogs.Path().string();
        // The raw pointer is taken before the move, because the console owns the host from then
        // on; it stays valid as long as mConsole does.
        mHost = host.get();
        mConsole = std::make_unique<RemoteController>(std::move(host), "Kelvane V.control");
    }

    // A missing or empty report makes json::parse throw, so a dump that wrote nothing fails the
    // test instead of passing as an empty result.
    json ReadReport(const std::string& inName)
    {
        std::ifstream in(mLogs.Path() / inName);
        std::stringstream text;
        text << in.rdbuf();
        return json::parse(text.str());
    }
    // Looks into the first test of the first suite and returns a pointer into inReport, which must
    // therefore outlive it; null means no point has that name.
    static const json* Find(const json& inReport, const std::string& inName)
    {
        for (const json& point : inReport.at("testSuites").at(0).at("tests").at(0).at("dataPoints"))
            if (point.at("name") == inName)
                return &point;
        return nullptr;
    }

    ::Talvesk::Test::TempDir mRuntime{"kv-console-perf"};
    Platform::ScopedEnvironmentVariable mXdg{"XDG_RUNTIME_DIR", mRuntime.Path().string()};
    ::Talvesk::Test::TempDir mLogs{"kv-perf-logs"};
    ControllerPerformance mPerformance{"Kelvane V"};
    PerfHost* mHost = nullptr;
    std::unique_ptr<RemoteController> mConsole;
};

TEST_F(ConsolePerf, RecordsFromTheMixerAndDumpsIntoTheLogFolder)
{
    // The processor hosting's and the ScopedTimer's faces name the same points.
    IPerformanceManager& hosting = mPerformance;
    // Set before any recording runs, and still found in the dump below: named points do not depend
    // on "perf start".
    hosting.SetMeasure("Audio Engine Creation", "ms", 42.0f);
    EXPECT_EQ(mConsole->ProcessCommandLine("perf get_named_dp_value \"Audio Engine Creation\""),
              "42.000000");

    // The command line itself holds backslash-escaped quotes inside a quoted token; the report
    // must name the test with the quotes and without the backslashes.
    EXPECT_EQ(mConsole->ProcessCommandLine("perf start \"Mucho \\\"Bello\\\"\""),
              "Started recording performance statistics.");
    IMixerStatisticsSink& mixer = mPerformance;
    // One deadline of 60 seconds serves both polling loops, so a recorder that stalls ends in a
    // failed check instead of a hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!mixer.IsRecording() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(mixer.IsRecording());
    MixerStatistics block;
    // These fractions are exact in binary, so the report can be compared with literal JSON. Cost 0
    // comes back as the MainSlot point, and the two costs add up to the process time: 0.5 + 0.75 =
    // 1.25.
    block.mProcessTimeMs = 1.25f;
    block.mRecordCosts[0] = 0.5f;
    block.mRecordCosts[1] = 0.75f;
    block.mBlockLength = 480;
    block.mSampleRate = 48000.0f;
    ASSERT_TRUE(mixer.PushMixerStatistics(block));
    ASSERT_TRUE(mixer.PushMixerStatistics(block));
    // Two editor frames: 1.5 ms waiting for the message thread, 4 ms drawing.
    ASSERT_TRUE(mPerformance.PushRenderFrame(1.5, 4.0));
    ASSERT_TRUE(mPerformance.PushRenderFrame(1.5, 4.0));
    // Called without a buffer, for the returned count alone. Both blocks must have reached the
    // recorder before "perf stop", or the value lists below could come out short.
    while (mPerformance.GetRecorder().CopyLatestAudioProcessingStats(nullptr, 0) < 2 &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(mConsole->ProcessCommandLine("perf stop"), "Stopped recording performance statistics.");

    EXPECT_EQ(mConsole->ProcessCommandLine("perf dump"),
              "Dumped performance statistics to file 'perflog.json'.");
    const json report = ReadReport("perflog.json");
    const json& test = report.at("testSuites").at(0).at("tests").at(0);
    EXPECT_EQ(test.at("name"), "Mucho \"Bello\"");
    ASSERT_NE(Find(report, "Audio Engine Creation"), nullptr);
    EXPECT_EQ(Find(report, "Audio Engine Creation")->at("unit"), "ms");
    EXPECT_EQ(Find(report, "AudioProcessing:total time")->at("values"), json::parse("[1.25,1.25]"));
    EXPECT_EQ(Find(report, "AudioProcessing:MainSlot")->at("values"), json::parse("[0.5,0.5]"));
    // The block length appears once although two blocks were pushed, while the timings have one
    // value per block.
    EXPECT_EQ(Find(report, "AudioProcessing:NumSamples")->at("values"), json::parse("[480]"));
    // The frame total is the sum of the two parts pushed: 1.5 + 4 = 5.5. No swap time is passed
    // in, so SwapBuffers reads 0 for both frames.
    EXPECT_EQ(Find(report, "RenderFrame")->at("values"), json::parse("[5.5,5.5]"));
    EXPECT_EQ(Find(report, "RenderFrame::MessageManagerLock")->at("values"),
              json::parse("[1.5,1.5]"));
    EXPECT_EQ(Find(report, "RenderFrame::RenderOpenGL")->at("values"), json::parse("[4,4]"));
    EXPECT_EQ(Find(report, "RenderFrame::SwapBuffers")->at("values"), json::parse("[0,0]"));
    // Only the report is left: the temporary file was renamed over it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(mLogs.Path()), {}), 1);

    // only_named_dps: no audio or render points; the recording was cleared by the first dump.
    EXPECT_EQ(mConsole->ProcessCommandLine("perf dump named.json only_named_dps"),
              "Dumped performance statistics to file 'named.json'.");
    const json named = ReadReport("named.json");
    // The first dump dropped the recording together with its name, but the named point survives
    // until clean_named_dps removes it; after that its value reads "null".
    EXPECT_EQ(named.at("testSuites").at(0).at("tests").at(0).at("name"), "Unnamed");
    EXPECT_NE(Find(named, "Audio Engine Creation"), nullptr);
    EXPECT_EQ(Find(named, "GPU"), nullptr);
    EXPECT_EQ(Find(named, "AudioProcessing:total time"), nullptr);

    mConsole->ProcessCommandLine("perf clean_named_dps");
    EXPECT_EQ(mConsole->ProcessCommandLine("perf get_named_dp_value \"Audio Engine Creation\""),
              "null");
}

TEST_F(ConsolePerf, TheLogFolderIsMadeOnFirstUseAndAnUnwritableReportIsAnError)
{
    // Neither of the two folder levels exists yet, and the console was built with another folder:
    // the path is asked for when the command runs.
    mHost->mLogFolder = (mLogs.Path() / "Talvesk" / "Logs").string();
    EXPECT_EQ(mConsole->ProcessCommandLine("perf dump"),
              "Dumped performance statistics to file 'perflog.json'.");
    EXPECT_TRUE(std::filesystem::is_regular_file(mLogs.Path() / "Talvesk" / "Logs" / "perflog.json"));

    // A path given by the caller is treated differently from the log folder: its missing parent is
    // not created, and the reply is an error.
    const std::string reply =
        mConsole->ProcessCommandLine("perf dump " + (mLogs.Path() / "gone" / "r.json").string());
    EXPECT_EQ(reply.rfind("Error: ", 0), 0u) << reply;
    EXPECT_FALSE(std::filesystem::exists(mLogs.Path() / "gone"));
}
} // namespace
} // namespace Talvesk::WrapperLib
