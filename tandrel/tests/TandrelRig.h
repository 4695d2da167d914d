#pragma once
// What the AAX plug-in's tests share: the built module loaded and described by our AAX host, a
// home whose ~/.vst3 holds the bundle an instance is to find, the module's own log read back, and
// the recording of the fake hosted plug-in.
#include "tandrel/tests/fakes/FakeHostedPlugin.h"
#include "testsupport/BuildPaths.h"
#include "testsupport/src/TempDir.h"
#include "tools/aaxhost/AAXHost.h"

#include "basictools/platform/Platform.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace Talvesk::Tandrel::Test
{
namespace fs = std::filesystem;

inline std::string FakeBundle(const std::string& inVariant)
{
    return std::string(BuildPaths::kBuildDir) + "/tandrel/fakes/" + inVariant +
           "/kelvane_vst3.vst3";
}

inline std::string FakeBinary(const std::string& inVariant)
{
    return FakeBundle(inVariant) + "/Contents/x86_64-linux/kelvane_vst3.so";
}

inline std::string Vst2FormModule()
{
    return std::string(BuildPaths::kBuildDir) + "/tandrel/tandrel_vst2.so";
}

// The fake's recording, from the same loaded copy the module under test hosts.
class FakeRecording
{
public:
    explicit FakeRecording(const std::string& inVariant)
    {
        std::string error;
        mHandle = Platform::OpenLibrary(FakeBinary(inVariant), error);
        auto proc = reinterpret_cast<Fake::RecordingProc>(
            mHandle ? Platform::FindSymbol(mHandle, "KvFakeRecording", error) : nullptr);
        mRecording = proc ? proc() : nullptr;
        mRestart = reinterpret_cast<Fake::RestartProc>(
            mHandle ? Platform::FindSymbol(mHandle, "KvFakeRestart", error) : nullptr);
        mEdit = reinterpret_cast<Fake::EditProc>(
            mHandle ? Platform::FindSymbol(mHandle, "KvFakeEdit", error) : nullptr);
    }
    ~FakeRecording() { Platform::CloseLibrary(mHandle); }
    FakeRecording(const FakeRecording&) = delete;
    FakeRecording& operator=(const FakeRecording&) = delete;
    Fake::Recording* operator->() const { return mRecording; }
    Fake::Recording& operator*() const { return *mRecording; }
    explicit operator bool() const { return mRecording != nullptr; }
    int32_t Restart(int32_t inFlags) const { return mRestart(inFlags); }
    void Edit(uint32_t inId, double inValue) const { mEdit(inId, inValue); }
    // Back to no blocks, events, points, controller values or state calls (the set-up and bus
    // arrangement stay).
    void ClearBlocks() const
    {
        mRecording->mBlocks = mRecording->mLargestBlock = 0;
        mRecording->mEventCount = mRecording->mPointCount = 0;
        mRecording->mControllerSets = 0;
        mRecording->mSetStateCalls = 0;
        mRecording->mStateSize = 16;
        mRecording->mStateGrowth = 0;
        mRecording->mLastStateSize = -1;
    }
    // The controller values set since the last ClearBlocks, in order.
    std::vector<std::pair<uint32_t, double>> ControllerSets() const
    {
        std::vector<std::pair<uint32_t, double>> sets;
        const int32_t count =
            std::min(mRecording->mControllerSets.load(), Fake::Recording::kCapacity);
        for (int32_t i = 0; i < count; ++i)
            sets.emplace_back(mRecording->mControllerSetIds[i],
                              mRecording->mControllerSetValues[i]);
        return sets;
    }

private:
    void* mHandle = nullptr;
    Fake::Recording* mRecording = nullptr;
    Fake::RestartProc mRestart = nullptr;
    Fake::EditProc mEdit = nullptr;
};

// HOME for the lifetime of the object: a fresh folder whose ~/.vst3 links to inBundle (or holds
// nothing).
class ScopedHome
{
public:
    explicit ScopedHome(const std::string& inBundle = {})
        : mDir("kv-tandrel-home"), mHome("HOME", mDir.Path().string())
    {
        fs::create_directories(mDir.Path() / ".vst3");
        if (!inBundle.empty())
            fs::create_directory_symlink(inBundle, mDir.Path() / ".vst3" / "kelvane_vst3.vst3");
    }
    const fs::path& Path() const { return mDir.Path(); }

private:
    Talvesk::Test::TempDir mDir;
    Platform::ScopedEnvironmentVariable mHome;
};

// The module's own logger, switched on through the "log.conf" of its data folder (it reads the
// file at each description and instance), and its file read back. The folder is one per module
// name for every process: an exclusive lock on a file beside it keeps the suites that run at
// once from writing, reading or removing each other's configuration.
class ModuleLog
{
public:
    explicit ModuleLog(const std::string& inModuleName = "tandrel",
                       const std::string& inLevels = "fakehost debug\nparameters debug\n"
                                                     "bundle info\nprocess debug\nmidi debug\n"
                                                     "gui debug\ndescription info\n")
    {
        const char* root = std::getenv("TALVESK_PROGRAMDATA");
        mFolder = fs::path(root ? root : "/tmp") / "Talvesk" / inModuleName;
        fs::create_directories(mFolder);
        const fs::path lock = mFolder.parent_path() / (inModuleName + ".log.lock");
        mLock = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        EXPECT_GE(mLock, 0) << "cannot open " << lock;
        while (mLock >= 0 && ::flock(mLock, LOCK_EX) != 0)
        {
        }
        mFile = mFolder / "tandrel.log";
        std::error_code ignored;
        fs::remove(mFile, ignored);
        std::ofstream(mFolder / "log.conf")
            << "ExtendedFilename 0\nOutputFile " << mFile.string() << "\n"
            << inLevels;
    }
    ~ModuleLog()
    {
        std::error_code error;
        fs::remove(mFolder / "log.conf", error);
        if (mLock >= 0)
            ::close(mLock);
    }
    ModuleLog(const ModuleLog&) = delete;
    ModuleLog& operator=(const ModuleLog&) = delete;
    std::vector<std::string> Lines() const
    {
        std::ifstream in(mFile);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    // The messages (text after the fifth field separator) of the lines holding inText.
    std::vector<std::string> Matching(const std::string& inText) const
    {
        std::vector<std::string> found;
        for (const std::string& line : Lines())
            if (line.find(inText) != std::string::npos)
                found.push_back(Message(line));
        return found;
    }
    static std::string Message(const std::string& inLine)
    {
        size_t at = 0;
        for (int i = 0; i < 4 && at != std::string::npos; ++i)
            at = inLine.find(" | ", at + 1);
        return at == std::string::npos ? inLine : inLine.substr(at + 3);
    }

private:
    fs::path mFolder;
    fs::path mFile;
    int mLock = -1;
};

// A module loaded by our AAX host and described.
struct DescribedModule
{
    explicit DescribedModule(const std::string& inPath = BuildPaths::kTandrelModule)
    {
        std::string error;
        mModule = AAXHost::CModule::Load(inPath, error);
        if (!mModule)
        {
            ADD_FAILURE() << error;
            return;
        }
        mResult = mModule->Describe(mCollection);
    }
    AAXHost::CEffectDescriptor* Effect() const
    {
        return mCollection.mEffects.empty() ? nullptr : mCollection.mEffects.begin()->second;
    }
    // An instance of the effect; null with a test failure when none can be made.
    std::unique_ptr<AAXHost::CInstance> NewInstance(const AAXHost::InstanceOptions& inOptions = {})
    {
        if (!Effect())
        {
            ADD_FAILURE() << "no effect described";
            return nullptr;
        }
        std::string error;
        auto instance = AAXHost::CInstance::Create(*Effect(), inOptions, error);
        if (!instance)
            ADD_FAILURE() << error;
        return instance;
    }

    std::unique_ptr<AAXHost::CModule> mModule;
    AAXHost::CCollection mCollection;
    AAX_Result mResult = AAX_ERROR_NULL_OBJECT;
};

// An instance of the built module hosting a fake plug-in found in ~/.vst3.
struct HostedFake
{
    explicit HostedFake(const std::string& inVariant = "talvesk",
                        const AAXHost::InstanceOptions& inOptions = {},
                        const std::string& inModule = BuildPaths::kTandrelModule)
        : mHome(FakeBundle(inVariant)), mModule(inModule), mRecording(inVariant)
    {
        mInstance = mModule.NewInstance(inOptions);
        if (mRecording)
            mRecording.ClearBlocks();
    }
    AAXHost::CInstance& operator*() const { return *mInstance; }
    AAXHost::CInstance* operator->() const { return mInstance.get(); }

    ScopedHome mHome;
    DescribedModule mModule;
    std::unique_ptr<AAXHost::CInstance> mInstance;
    FakeRecording mRecording;
};

// The product sends itself all-notes-off on its own thread when an AAX host activates it: a
// state call (which runs on that thread, after what was posted before) and one block let it land
// before a test plays.
inline void SettleActivation(AAXHost::CInstance& ioInstance)
{
    uint32_t size = 0;
    ioInstance.Effect().GetChunkSize(AAX_FourCharCode("KLVN"), &size);
    ioInstance.Render(256);
}

// Whether the instance hosts a plug-in: its effect has more than the master bypass.
inline bool HostsPlugIn(AAXHost::CInstance& inInstance)
{
    return inInstance.Effect().GetNumberOfParameters() > 1;
}
} // namespace Talvesk::Tandrel::Test
