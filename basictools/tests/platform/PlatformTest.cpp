/*
 * Exercises the platform layer against the running Linux system: known folders, module paths,
 * library loading, thread names and timer slack, and the clocks. The folder tests steer the
 * lookups through ScopedEnv, which changes the environment of the whole process for a scope, so
 * nested blocks can present different settings within one test. Thread settings are made in a
 * worker and compared after the join, which makes the captured variables safe to read and leaves
 * the main thread as it was.
 */
#include "basictools/platform/Platform.h"
#include "testsupport/BuildPaths.h"
#include "testsupport/src/SpecialFiles.h"
#include "testsupport/src/TempDir.h"

#include <gtest/gtest.h>

#include <sys/prctl.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

namespace Talvesk::Platform
{
namespace
{
// Sets or clears an environment variable for the scope of a test; nullptr removes the variable for the scope.
class ScopedEnv : public ScopedEnvironmentVariable
{
public:
    // Building a std::string from a null pointer is undefined, so null is caught here and becomes
    // std::nullopt. An empty string is passed on as a value, which lets a test set a variable that
    // is present but empty.
    ScopedEnv(const char* inName, const char* inValue)
        : ScopedEnvironmentVariable(inName, inValue ? std::optional<std::string>(inValue)
                                                    : std::nullopt)
    {
    }
};

TEST(PlatformTest, CommonAppDataFollowsOverrideThenXdgThenHome)
{
    // HOME stays set through all the blocks, so a lookup that falls through too early shows up as
    // a path below /home/kv-user.
    ScopedEnv home("HOME", "/home/kv-user");
    {
        // The override wins over XDG_DATA_HOME, and all three trailing slashes are cut from the
        // result.
        ScopedEnv data("TALVESK_PROGRAMDATA", "/tmp/kv-data///");
        ScopedEnv xdg("XDG_DATA_HOME", "/xdg/share");
        EXPECT_EQ(GetKnownFolder(EKnownFolder::CommonAppData), "/tmp/kv-data");
    }
    {
        ScopedEnv data("TALVESK_PROGRAMDATA", nullptr);
        ScopedEnv xdg("XDG_DATA_HOME", "/xdg/share");
        EXPECT_EQ(GetKnownFolder(EKnownFolder::CommonAppData), "/xdg/share");
    }
    {
        // Relative values would resolve against the current directory: ignored.
        ScopedEnv data("TALVESK_PROGRAMDATA", "relative/data");
        // Present but empty counts as not set, so the lookup goes on to HOME with /.local/share
        // appended.
        ScopedEnv xdg("XDG_DATA_HOME", "");
        EXPECT_EQ(GetKnownFolder(EKnownFolder::CommonAppData), "/home/kv-user/.local/share");
    }
}

TEST(PlatformTest, UserFolders)
{
    ScopedEnv home("HOME", "/home/kv-user/");
    {
        // A desktop session may define these variables, and they would win over the folders below
        // HOME.
        ScopedEnv desktop("XDG_DESKTOP_DIR", nullptr);
        ScopedEnv downloads("XDG_DOWNLOAD_DIR", nullptr);
        EXPECT_EQ(GetKnownFolder(EKnownFolder::UserProfile), "/home/kv-user");
        EXPECT_EQ(GetKnownFolder(EKnownFolder::Desktop), "/home/kv-user/Desktop");
        EXPECT_EQ(GetKnownFolder(EKnownFolder::Downloads), "/home/kv-user/Downloads");
    }
    ScopedEnv desktop("XDG_DESKTOP_DIR", "/elsewhere/desk");
    ScopedEnv downloads("XDG_DOWNLOAD_DIR", "/elsewhere/dl");
    EXPECT_EQ(GetKnownFolder(EKnownFolder::Desktop), "/elsewhere/desk");
    EXPECT_EQ(GetKnownFolder(EKnownFolder::Downloads), "/elsewhere/dl");

    for (const std::string& folder : GetCommonProgramFilesFolders())
        EXPECT_TRUE(folder == "/usr/local/lib" || folder == "/usr/lib") << folder;
    // An empty answer is accepted as well. When it is not empty, the list must have a first entry,
    // since front() is evaluated only then.
    const std::string programFiles = GetKnownFolder(EKnownFolder::CommonProgramFiles);
    EXPECT_TRUE(programFiles.empty() || programFiles == GetCommonProgramFilesFolders().front());
}

TEST(PlatformTest, ModuleOfCodeInTheExecutableIsTheExecutable)
{
    // A static object lies inside the image of the binary that defines it; a local variable would
    // lie on the stack and belong to no module.
    static const int sAnchor = 0;
    const std::string executable = GetHostExecutablePath();
    ASSERT_FALSE(executable.empty());
    EXPECT_EQ(executable.front(), '/');
    EXPECT_EQ(GetModulePathOf(&sAnchor), executable);
    EXPECT_TRUE(GetModulePathOf(nullptr).empty());
}

TEST(PlatformTest, LibrariesLoadOnlyFromAbsolutePaths)
{
    std::string error;
    // dlopen would normally find libm.so.6 by its own search, so nullptr shows that the name was
    // refused and not merely missing.
    for (const char* relative : {"libm.so.6", "./libm.so.6", "lib/x.so", ""})
    {
        EXPECT_EQ(OpenLibrary(relative, error), nullptr) << relative;
        EXPECT_FALSE(error.empty()) << relative;
    }

    EXPECT_EQ(OpenLibrary("/nonexistent/kv/libnothing.so", error), nullptr);
    EXPECT_NE(error.find("/nonexistent/kv/libnothing.so"), std::string::npos) << error;
    // The loader would wait on a FIFO for a writer and read a device without end: refused at
    // once, as is a folder.
    const ::Talvesk::Test::TempDir dir("kv-libraries");
    using ::Talvesk::Test::FileKind;
    for (const FileKind kind : {FileKind::eFifo, FileKind::eLinkToZero, FileKind::eDirectory})
    {
        // The number of the kind goes into the name, so each file gets a path of its own in the
        // one folder.
        const std::string path = (dir.Path() / ("lib" + std::to_string(static_cast<int>(kind)) + ".so")).string();
        ::Talvesk::Test::MakeFileOfKind(path, kind, "");
        EXPECT_EQ(OpenLibrary(path, error), nullptr) << ::Talvesk::Test::FileKindName(kind);
        EXPECT_EQ(error, path + ": cannot be loaded, not a regular file");
    }

    void* library = OpenLibrary(BuildPaths::kFakeLibraryInstalled, error);
    ASSERT_NE(library, nullptr) << error;
    // error still held the last refusal from the loop, so an empty string proves that success
    // clears it.
    EXPECT_TRUE(error.empty());
    EXPECT_NE(FindSymbol(library, "KvFakeLibraryId", error), nullptr);
    EXPECT_EQ(FindSymbol(library, "NoSuchSymbol", error), nullptr);
    EXPECT_NE(error.find("NoSuchSymbol"), std::string::npos) << error;
    // On glibc a null handle given to dlsym means a search through the whole process; here null
    // has to be answered with null.
    EXPECT_EQ(FindSymbol(nullptr, "KvFakeLibraryId", error), nullptr);
    CloseLibrary(library);
    CloseLibrary(nullptr);
}

TEST(PlatformTest, ThreadNamesAreCutToWhatTheSystemKeeps)
{
    std::string shortName;
    std::string longName;
    std::string utf8Name;
    uint64_t workerId = 0;
    std::thread worker([&] {
        SetCurrentThreadName("PerfLogger");
        shortName = GetCurrentThreadName();
        // Linux keeps 15 bytes of a thread name, which leaves "OutputMidiMgrWi". In the third name
        // the two bytes of "é" are the 15th and 16th, so the cut moves back to 14.
        SetCurrentThreadName("OutputMidiMgrWithALongName");
        longName = GetCurrentThreadName();
        // "é" is two bytes: the cut must not split it.
        SetCurrentThreadName("abcdefghijklmn\xC3\xA9");
        utf8Name = GetCurrentThreadName();
        workerId = GetCurrentThreadNumber();
    });
    worker.join();
    EXPECT_EQ(shortName, "PerfLogger");
    EXPECT_EQ(longName, "OutputMidiMgrWi");
    EXPECT_EQ(utf8Name, "abcdefghijklmn");
    EXPECT_NE(workerId, 0u);
    // Both threads were alive when the worker took its number, so the system cannot have given the
    // same one to both.
    EXPECT_NE(workerId, GetCurrentThreadNumber());
}

// The slack is the calling thread's own: another thread keeps the system's default.
TEST(PlatformTest, TimerSlackIsTheCallingThreadsOwn)
{
    const int before = prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0);
    int worker = 0;
    std::thread thread([&] {
        // The slack is in nanoseconds, so this is one millisecond; prctl hands the current value
        // back as its result.
        SetCurrentThreadTimerSlack(1000000);
        worker = prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0);
    });
    thread.join();
    EXPECT_EQ(worker, 1000000);
    EXPECT_EQ(prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0), before);
}

TEST(PlatformTest, Clocks)
{
    const uint64_t before = MonotonicNanoseconds();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // sleep_for waits at least the time asked and may oversleep on a busy machine, so only the
    // lower bound of 2 ms is tested.
    EXPECT_GE(MonotonicNanoseconds() - before, 2000000u);

    const int64_t systemNow = std::chrono::duration_cast<std::chrono::seconds>(
                                  std::chrono::system_clock::now().time_since_epoch())
                                  .count();
    // Ten million units of 100 ns make a second. The two clocks are read one after the other and
    // both cut to whole seconds, hence the tolerance of 2.
    const int64_t wallSeconds = WallClock100ns() / 10000000;
    EXPECT_LE(std::llabs(wallSeconds - systemNow), 2);
}
} // namespace
} // namespace Talvesk::Platform
