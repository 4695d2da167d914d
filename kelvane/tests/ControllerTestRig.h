#pragma once
// A product controller in this process, reading a fresh copy of the built bundle's resources
// (each rig a new folder, so the process-wide once-per-file description load reads it again),
// with the data root in a temporary folder and the log captured.
#include "basictools/platform/Platform.h"
#include "basictools/resources/Resources.h"
#include "kelvane/src/controller/KelvaneController.h"
#include "testsupport/BuildPaths.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/src/TempDir.h"
#include "testsupport/src/WindowlessDisplay.h"
#include "testsupport/wrapper/StreamDoubles.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/TalveskProcessor/ProcessorDescriptors.h"
#include "wrapperlib/tests/VST3/BaseControllerTestHost.h"

#include <public.sdk/source/common/memorystream.h>
#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/vst/ivsthostapplication.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace Talvesk::Kelvane
{
using WrapperLib::Test::RecordingStream;

class ControllerTestRig
{
public:
    ControllerTestRig()
        : mData("kv-controller-data"), mFiles("kv-controller-res"),
          mEnvironment("TALVESK_PROGRAMDATA", mData.Path().string())
    {
        std::filesystem::create_directories(mFiles.Path() / "Resources");
        std::filesystem::copy(std::string(BuildPaths::kKelvaneBundle) + "/Contents/Resources",
                              mFiles.Path() / "Resources",
                              std::filesystem::copy_options::recursive);
        // The capture keeps the log; the bundle's configuration would replace it.
        std::filesystem::remove(mFiles.Path() / "Resources" / "log.conf");
        // The engine library as the maker's shared folder would hold it.
        const auto shared = mData.Path() / "Talvesk" / "Shared" / "x64";
        std::filesystem::create_directories(shared);
        std::filesystem::create_symlink(
            std::filesystem::canonical(std::string(BuildPaths::kKelvaneBundle) +
                                       "/../../processorsdk/libkelvaneProcessor.so"),
            shared / "libkelvaneProcessor.so");
        ResetProcessTables();
        Resources::GetInstance()->SetResourcesFolder(ResourcesFolder());
        mHost.addRef(); // a member: never deleted by a release
    }
    ~ControllerTestRig() { ResetProcessTables(); }
    ControllerTestRig(const ControllerTestRig&) = delete;
    ControllerTestRig& operator=(const ControllerTestRig&) = delete;

    // With a trailing "/".
    std::string ResourcesFolder() const { return (mFiles.Path() / "Resources").string() + "/"; }
    const std::filesystem::path& DataRoot() const { return mData.Path(); }
    std::string ProductName() const { return Resources::GetInstance()->GetProductName(); }
    void WriteResource(const std::string& inRelative, const std::string& inText) const
    {
        mFiles.WriteFile("Resources/" + inRelative, inText);
    }
    Test::LogCapture& Log() { return mLog; }
    Steinberg::FUnknown* HostContext() { return mHost.unknownCast(); }
    WrapperLib::Test::TestHostContext& Host() { return mHost; }

    // Constructed in this test binary, the controller finds no description of its own module
    // name; tests locate the bundle's files by name.
    Steinberg::IPtr<KelvaneController> MakeController()
    {
        return Steinberg::owned(new KelvaneController());
    }
    Steinberg::IPtr<KelvaneController> MakeInitializedController()
    {
        auto controller = MakeController();
        controller->LocateDescriptionFiles("kelvane_vst3");
        EXPECT_EQ(controller->initialize(HostContext()), Steinberg::kResultOk);
        return controller;
    }

private:
    static void ResetProcessTables()
    {
        Resources::Kill();
        WrapperLib::InstrumentParamDescArray::Kill();
        WrapperLib::ProcessorDescriptors::Kill();
    }

    Test::TempDir mData;
    Test::TempDir mFiles;
    Platform::ScopedEnvironmentVariable mEnvironment;
    // The editor cases look at the editor's components, on the toolkit without a window system.
    Test::ScopedWindowlessDisplay mDisplay;
    Test::LogCapture mLog;
    WrapperLib::Test::TestHostContext mHost{true};
};
// Gives the controller a saved state as a host does. The calling thread is the message thread,
// so the state is applied before the call returns.
inline void ApplyStateChunk(KelvaneController& ioController, const std::string& inChunk)
{
    Steinberg::IPtr<Steinberg::MemoryStream> stream = Steinberg::owned(new Steinberg::MemoryStream());
    Steinberg::int32 written = 0;
    stream->write(const_cast<char*>(inChunk.data()), static_cast<Steinberg::int32>(inChunk.size()),
                  &written);
    stream->seek(0, Steinberg::IBStream::kIBSeekSet, nullptr);
    ASSERT_EQ(ioController.setState(stream), Steinberg::kResultOk);
}
} // namespace Talvesk::Kelvane
