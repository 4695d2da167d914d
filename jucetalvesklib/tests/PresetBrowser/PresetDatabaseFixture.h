#pragma once
// A presets root in a fresh temporary folder with "db.db3" in it, a browser controller on it
// through the system's SQLite, and small readers of the database for the checks.
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>

#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserController.h"
#include "jucetalvesklib/src/PresetBrowser/PresetPaths.h"
#include "testsupport/db/PresetLibraryGenerator.h"
#include "testsupport/db/SystemSqlite.h"
#include "testsupport/src/TempDir.h"

extern char** environ;

namespace Talvesk::JuceTalveskLib::DatabaseTest
{
namespace fs = std::filesystem;

// The preset manager listens for the toolkit's messages: the toolkit comes first and goes last.
struct WithMessageManager
{
    juce::ScopedJuceInitialiser_GUI mJuce;
};

class NullPresetManager : private WithMessageManager, public IPresetManager
{
};

// The controller with its status timer recorded instead of run, and a clock of the test's.
class TestBrowserController : public PresetBrowserController
{
public:
    TestBrowserController(const std::string& inDatabasePath, IPresetManager& inManager,
                          const std::vector<std::string>& inInstruments = {"Kelvane V"})
        : PresetBrowserController(inDatabasePath, inInstruments, inManager,
                                  ::Talvesk::Test::SystemSqliteApi())
    {
    }
    // A population still running must not call into a half-destroyed object.
    ~TestBrowserController() override { StopPopulationAndWait(); }

    void UpdateSmartFilledControllers(bool inFlag) override { mColumnUpdates.push_back(inFlag); }

    std::vector<int32_t> mTimerIntervals;
    int32_t mTimerStops = 0;
    std::vector<bool> mColumnUpdates;

protected:
    void StartStatusTimer(int32_t inIntervalMs) override
    {
        mTimerIntervals.push_back(inIntervalMs);
    }
    void StopStatusTimer() override { ++mTimerStops; }
};

using Rows = std::vector<std::vector<std::string>>;

inline Rows QueryRows(Database& ioDatabase, const std::string& inSql)
{
    Rows rows;
    ioDatabase.execute(inSql,
                       [&](int inColumns, char** inValues, char**)
                       {
                           auto& row = rows.emplace_back();
                           for (int i = 0; i < inColumns; ++i)
                               row.emplace_back(inValues[i] ? inValues[i] : "<null>");
                           return 0;
                       });
    return rows;
}

// The second process (kv_presetdb_child), started with the test process's environment.
inline pid_t SpawnProcess(const std::vector<std::string>& inArguments)
{
    std::vector<char*> argv;
    for (const std::string& argument : inArguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    EXPECT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ), 0);
    return pid;
}

inline int WaitExit(pid_t inPid)
{
    int status = 0;
    waitpid(inPid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class PresetDatabaseFixture : public ::testing::Test
{
protected:
    fs::path Root() const { return mFolder.Path() / "Presets"; }
    std::string DatabasePath() const { return (Root() / "db.db3").string(); }
    fs::path Product() const { return Root() / "Kelvane V"; }

    std::unique_ptr<TestBrowserController> MakeController()
    {
        fs::create_directories(Root());
        return std::make_unique<TestBrowserController>(DatabasePath(), mManager);
    }
    ::Talvesk::Test::GeneratedLibrary Generate(size_t inCount, uint32_t inSeed = 1)
    {
        ::Talvesk::Test::PresetLibraryOptions options;
        options.mCount = inCount;
        options.mSeed = inSeed;
        return ::Talvesk::Test::GeneratePresetLibrary(Root(), options);
    }
    static int64_t Count(PresetBrowserController& ioController, const std::string& inTable)
    {
        return ioController.GetModel().GetDatabase().queryInt("SELECT COUNT(*) FROM " + inTable);
    }
    static std::string Status(PresetBrowserController& ioController, const std::string& inName)
    {
        std::string value;
        uint64_t timestamp = 0;
        ioController.GetModel().GetStatus(inName, value, timestamp);
        return value;
    }

    ::Talvesk::Test::TempDir mFolder{"kv-presetdb"};
    NullPresetManager mManager;
};
} // namespace Talvesk::JuceTalveskLib::DatabaseTest
