// The ways a host process ends after showing the plug-in's editor, each in a host process of its
// own (kv_vst3host_exit_host) over a copy of the bundle with a small editor of text and a knob:
// exit(1) with the editor open, from the host's UI thread and from an X error handler; exit(1)
// after closing it; the end of main without ModuleExit; an unload after the instance was
// released without terminate; and, without an editor, exit(1) after a render and while an audio
// thread still renders, those two also many times side by side with every core busy. Each ends
// with the host's own status and no crash, sanitizer report or heap corruption (the sanitizers'
// own failure status is moved away from the host's).
#include "tools/vst3host/tests/editor/BundleWithGui.h"

#include "testsupport/BuildPaths.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace
{
namespace fs = std::filesystem;

// A hang guard only: far beyond a host's run under the sanitizers on a loaded machine.
constexpr auto kHostBound = std::chrono::seconds(300);
// A sanitizer's report ends the process with this status, not the host's 1.
constexpr int kSanitizerStatus = 86;

const char* const kSmallGui = R"(<rootnode syntax_version="2">
  <resolutions><resolution name="100%" w="300" h="200"/></resolutions>
  <components x="0" y="0" w="300" h="200" bg-color="FF20242A">
    <label title="Exit Label" text="Kelvane V" text-color="FFE0E0E0" fontsize="22"
           text-justify="c" x="20" y="20" w="260" h="40"/>
    <softknob title="Cutoff Knob" x="110" y="80" w="80" h="80" param="KelvaneVCF_Freq"
              fg-color="FFE0A040" bg-color="FF505860" unbounded-drag="0"/>
  </components>
</rootnode>)";

struct HostEnd
{
    std::string mMode;
    std::string mName; // of its data folder and output, unique among the hosts side by side
    pid_t mChild = 0;
    fs::path mOutputPath;
    bool mExited = false;
    int mStatus = -1;
    int mSignal = 0;
    std::string mOutput;
};

std::vector<std::string> ChildEnvironment(const fs::path& inData)
{
    std::vector<std::string> environment;
    for (char** variable = environ; *variable != nullptr; ++variable)
    {
        const std::string text(*variable);
        if (text.rfind("ASAN_OPTIONS=", 0) != 0 && text.rfind("UBSAN_OPTIONS=", 0) != 0 &&
            text.rfind("TALVESK_PROGRAMDATA=", 0) != 0)
            environment.push_back(text);
    }
    const auto inherited = [](const char* inName)
    {
        const char* value = std::getenv(inName);
        return value != nullptr ? std::string(value) + ":" : std::string();
    };
    const std::string status = std::to_string(kSanitizerStatus);
    // The editor's OpenGL context leaves the driver's allocations to the end of the process.
    environment.push_back("ASAN_OPTIONS=" + inherited("ASAN_OPTIONS") +
                          "detect_leaks=0:halt_on_error=1:exitcode=" + status);
    environment.push_back("UBSAN_OPTIONS=" + inherited("UBSAN_OPTIONS") +
                          "halt_on_error=1:print_stacktrace=1:exitcode=" + status);
    environment.push_back("TALVESK_PROGRAMDATA=" + inData.string());
    return environment;
}

// Starts the host on the bundle copy; its window at (inX, inY).
void Start(HostEnd& ioEnd, const std::string& inBundle, const fs::path& inFolder, int inX, int inY)
{
    const fs::path data = inFolder / ioEnd.mName;
    fs::create_directories(data);
    ioEnd.mOutputPath = inFolder / (ioEnd.mName + ".out");
    std::vector<std::string> environment = ChildEnvironment(data);
    std::vector<char*> envp;
    for (std::string& variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::string program = BuildPaths::kExitHost;
    std::string bundle = inBundle;
    std::string x = std::to_string(inX);
    std::string y = std::to_string(inY);
    char* argv[] = {program.data(), bundle.data(), ioEnd.mMode.data(), x.data(), y.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, ioEnd.mOutputPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    // A process group of its own: whatever the host forked ends with it.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    if (posix_spawn(&ioEnd.mChild, program.c_str(), &actions, &attributes, argv, envp.data()) != 0)
        ioEnd.mChild = 0;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
}

void Wait(HostEnd& ioEnd, std::chrono::steady_clock::time_point inDeadline)
{
    if (ioEnd.mChild == 0)
    {
        ioEnd.mOutput = "the host could not be started";
        return;
    }
    int status = 0;
    while (waitpid(ioEnd.mChild, &status, WNOHANG) != ioEnd.mChild)
    {
        if (std::chrono::steady_clock::now() > inDeadline)
        {
            kill(ioEnd.mChild, SIGKILL);
            waitpid(ioEnd.mChild, &status, 0);
            ioEnd.mOutput = "hang: the host did not end\n";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(-ioEnd.mChild, SIGKILL);
    ioEnd.mExited = WIFEXITED(status);
    ioEnd.mStatus = ioEnd.mExited ? WEXITSTATUS(status) : -1;
    ioEnd.mSignal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    std::ifstream stream(ioEnd.mOutputPath, std::ios::binary);
    ioEnd.mOutput += std::string(std::istreambuf_iterator<char>(stream), {});
}

struct Case
{
    const char* mMode;
    int mStatus;
    const char* mReached; // what the host printed before it ended
};

void ExpectEnds(const std::vector<Case>& inCases, const std::vector<HostEnd>& inEnds)
{
    for (size_t i = 0; i < inEnds.size(); ++i)
    {
        const HostEnd& end = inEnds[i];
        SCOPED_TRACE(end.mName);
        EXPECT_TRUE(end.mExited) << "signal " << end.mSignal << "\n" << end.mOutput;
        EXPECT_EQ(end.mStatus, inCases[i].mStatus) << end.mOutput;
        const size_t reached = end.mOutput.find(std::string(inCases[i].mReached) + "\n");
        const size_t ending = end.mOutput.find("ending " + end.mMode + "\n");
        EXPECT_TRUE(reached != std::string::npos && ending != std::string::npos && reached < ending)
            << end.mOutput;
        for (const char* report : {"ERROR: AddressSanitizer", "runtime error:", "double free",
                                   "corrupted", "Segmentation fault"})
            EXPECT_EQ(end.mOutput.find(report), std::string::npos) << report << "\n" << end.mOutput;
    }
}

// Runs a host for each case at once, side by side on the screen, each over the same copy of the
// bundle with a data folder of its own, inRounds times, and checks how each ended.
void ExpectEachEndsWithItsStatus(const std::vector<Case>& inCases, int inRounds = 1)
{
    const Talvesk::Vst3Host::BundleWithGui bundle("kv-host-exit", kSmallGui);
    for (int round = 0; round < inRounds; ++round)
    {
        SCOPED_TRACE("round " + std::to_string(round + 1));
        std::vector<HostEnd> ends;
        for (const Case& c : inCases)
            ends.push_back(HostEnd{c.mMode, std::string(c.mMode) + "-" + std::to_string(round) +
                                                "-" + std::to_string(ends.size())});
        for (size_t i = 0; i < ends.size(); ++i)
            Start(ends[i], bundle.Path(), bundle.Folder(), static_cast<int>(i % 4) * 310,
                  static_cast<int>(i / 4) * 210);
        const auto deadline = std::chrono::steady_clock::now() + kHostBound;
        for (HostEnd& end : ends)
            Wait(end, deadline);
        ExpectEnds(inCases, ends);
        if (::testing::Test::HasFailure())
            return;
        for (const HostEnd& end : ends)
            fs::remove_all(bundle.Folder() / end.mName);
    }
}

TEST(HostExitTest, EveryWayAHostEndsEndsWithItsOwnStatus)
{
    ExpectEachEndsWithItsStatus({
        {"editor-open", 1, "drawn"},
        {"editor-open-x-error", 1, "drawn"},
        {"editor-closed", 1, "drawn"},
        {"no-module-exit", 0, "drawn"},
        {"unload-without-terminate", 0, "drawn"},
        {"headless", 1, "rendered"},
    });
}

// The processor library keeps its shared parameter parts past its statics while an engine
// lives: the host's audio thread may still render with it as the process ends.
TEST(HostExitTest, AnExitWhileTheAudioThreadRendersEndsWithTheHostsStatus)
{
    ExpectEachEndsWithItsStatus({{"headless-rendering", 1, "rendered"}});
}

// Keeps every core busy while it lives.
class BusyCores
{
public:
    BusyCores()
    {
        for (unsigned i = 0; i < std::max(1u, std::thread::hardware_concurrency()); ++i)
            mThreads.emplace_back(
                [this]
                {
                    while (!mStop.load(std::memory_order_relaxed))
                    {
                    }
                });
    }
    ~BusyCores()
    {
        mStop = true;
        for (std::thread& thread : mThreads)
            thread.join();
    }

private:
    std::atomic<bool> mStop{false};
    std::vector<std::thread> mThreads;
};

// Exits right after a headless render, six side by side with every core busy: the toolkit's
// threads and the preset database's population then start and run late, as the exit handlers
// run. KV_HOST_EXIT_ROUNDS sets how many rounds (10; a soak by hand takes 200).
TEST(HostExitTest, HeadlessEndsOnABusyMachineEndWithTheHostsStatusEveryTime)
{
    const char* rounds = std::getenv("KV_HOST_EXIT_ROUNDS");
    const BusyCores busy;
    ExpectEachEndsWithItsStatus({{"headless", 1, "rendered"},
                                 {"headless-rendering", 1, "rendered"},
                                 {"headless", 1, "rendered"},
                                 {"headless-rendering", 1, "rendered"},
                                 {"headless", 1, "rendered"},
                                 {"headless-rendering", 1, "rendered"}},
                                rounds != nullptr ? std::max(1, std::atoi(rounds)) : 10);
}
} // namespace
