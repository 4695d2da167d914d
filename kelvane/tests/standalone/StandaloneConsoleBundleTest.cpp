// The console through the built bundle, as the standalone application runs it: this process
// loads the bundle as "Standalone Talvesk", attaches its listener and sends event 2; the
// console client (kv-console, another process) talks to the console's socket in a temporary
// runtime folder, and this host reads each effect back.
#include "basictools/platform/Platform.h"
#include "testsupport/BuildPaths.h"
#include "testsupport/src/DescriptionHostIds.h"
#include "testsupport/src/TempDir.h"
#include "tools/vst3host/HostModule.h"
#include "tools/vst3host/HostSession.h"
#include "wrapperlib/src/Remote/RemoteConsoleHost.h"
#include "wrapperlib/src/VST3/IStandaloneLink.h"
#include "wrapperlib/src/VST3/StandaloneHostLink.h"

#include <base/source/fobject.h>
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivsthostapplication.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Talvesk::Kelvane
{
namespace
{
using namespace Steinberg;
using WrapperLib::IStandaloneLink;

class StandaloneHostContext : public FObject, public Vst::IHostApplication
{
public:
    tresult PLUGIN_API getName(Vst::String128 outName) override
    {
        const char16_t name[] = u"Standalone Talvesk";
        std::memcpy(outName, name, sizeof(name));
        return kResultOk;
    }
    tresult PLUGIN_API createInstance(TUID, TUID, void** outObj) override
    {
        *outObj = nullptr;
        return kNotImplemented;
    }
    OBJ_METHODS(StandaloneHostContext, FObject)
    DEFINE_INTERFACES
    DEF_INTERFACE(Vst::IHostApplication)
    END_DEFINE_INTERFACES(FObject)
    REFCOUNT_METHODS(FObject)
};

// The application's receiver: keeps the MIDI messages the console sends and can hold the
// plug-in's message thread inside one of them.
class FakeStandaloneListener : public WrapperLib::IStandaloneHost
{
public:
    void Notify(int32_t inCode, const void* inPayload) override
    {
        std::unique_lock<std::mutex> lock(mMutex);
        if (inCode == WrapperLib::kStandaloneMidiMessage && inPayload != nullptr)
        {
            const auto* record = static_cast<const WrapperLib::StandaloneMidiRecord*>(inPayload);
            const auto* bytes = reinterpret_cast<const uint8_t*>(record->mBytes);
            mMidi.emplace_back(bytes, bytes + record->mByteCount);
            mChanged.notify_all();
            if (mHold)
            {
                mHeld = true;
                mChanged.notify_all();
                mChanged.wait(lock, [this] { return !mHold; });
                mHeld = false;
            }
        }
        else
        {
            mCodes.push_back(inCode);
        }
    }
    void Hold(bool inHold)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mHold = inHold;
        mChanged.notify_all();
    }
    bool WaitHeld()
    {
        std::unique_lock<std::mutex> lock(mMutex);
        return mChanged.wait_for(lock, std::chrono::seconds(60), [this] { return mHeld; });
    }
    std::vector<std::vector<uint8_t>> Midi()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mMidi;
    }
    std::vector<int32_t> Codes()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mCodes;
    }

private:
    std::mutex mMutex;
    std::condition_variable mChanged;
    std::vector<std::vector<uint8_t>> mMidi;
    std::vector<int32_t> mCodes;
    bool mHold = false;
    bool mHeld = false;
};

// Runs kv-console with the lines and returns what it printed (stdout and stderr).
std::string RunConsoleClient(const std::vector<std::string>& inLines)
{
    std::string command = std::string("'") + BuildPaths::kConsoleTool + "' 'Kelvane V.control'";
    for (const std::string& line : inLines)
        command += " '" + line + "'";
    command += " 2>&1";
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return "popen failed";
    char buffer[512];
    while (std::fgets(buffer, sizeof(buffer), pipe) != nullptr)
        output += buffer;
    ::pclose(pipe);
    return output;
}

TEST(StandaloneConsoleBundleTest, ClientCommandsReachTheBundleThroughTheStandaloneLink)
{
    ::Talvesk::Test::TempDir data("kv-standalone-data");
    ::Talvesk::Test::TempDir runtime("kv-standalone-run");
    Platform::ScopedEnvironmentVariable programData("TALVESK_PROGRAMDATA", data.Path().string());
    Platform::ScopedEnvironmentVariable xdg("XDG_RUNTIME_DIR", runtime.Path().string());

    std::string error;
    auto module = Vst3Host::CHostModule::Load(BuildPaths::kKelvaneBundle, error);
    ASSERT_TRUE(module) << error;
    Vst3Host::FactoryDescription description;
    std::string cidHex, name;
    ASSERT_TRUE(Vst3Host::DescribeFactory(module->Factory(), description, error)) << error;
    ASSERT_TRUE(Vst3Host::FindAudioModuleClass(description, cidHex, name));
    TUID cid{};
    for (int i = 0; i < 16; ++i)
        cid[i] =
            static_cast<char>(std::stoi(cidHex.substr(static_cast<size_t>(i) * 2, 2), nullptr, 16));

    IPtr<StandaloneHostContext> context = owned(new StandaloneHostContext());
    Vst::IComponent* rawComponent = nullptr;
    ASSERT_EQ(module->Factory()->createInstance(cid, Vst::IComponent::iid,
                                                reinterpret_cast<void**>(&rawComponent)),
              kResultOk);
    IPtr<Vst::IComponent> component = owned(rawComponent);
    ASSERT_EQ(component->initialize(context->unknownCast()), kResultOk);
    FUnknownPtr<Vst::IEditController> controller(component);
    ASSERT_TRUE(controller);

    IStandaloneLink* rawLink = nullptr;
    ASSERT_EQ(component->queryInterface(WrapperLib::IStandaloneLink_iid,
                                        reinterpret_cast<void**>(&rawLink)),
              kResultOk);
    IPtr<IStandaloneLink> link = owned(rawLink);

    FakeStandaloneListener listener;
    ASSERT_EQ(link->attachStandaloneHost(&listener), kResultOk);
    // The supported rates were parked since start-up and arrive at attach, lowest first.
    const std::vector<int32_t> codes = listener.Codes();
    ASSERT_GE(codes.size(), 2u);
    EXPECT_EQ(codes[0], 17);
    EXPECT_EQ(codes[1], 18);

    // No console before event 2.
    EXPECT_NE(RunConsoleClient({"help"}).find("error:"), std::string::npos);
    ASSERT_EQ(link->notifyStandaloneEvent(WrapperLib::kStandaloneCreateConsole, nullptr, 0),
              kResultOk);

    const auto ids = ::Talvesk::Test::HostIdsByDescriptionName(BuildPaths::kKelvaneBundle);
    const auto pw = ids.find("KelvaneVCO_PW1");
    ASSERT_NE(pw, ids.end());
    const std::string output =
        RunConsoleClient({"set KelvaneVCO_PW1 0.25n", "note on 2 60 100", "load Init"});
    EXPECT_NE(output.find("sent: set KelvaneVCO_PW1 0.25n"), std::string::npos) << output;
    EXPECT_NEAR(controller->getParamNormalized(pw->second), 0.25, 1e-6) << output;
    const std::vector<std::vector<uint8_t>> midi = listener.Midi();
    ASSERT_EQ(midi.size(), 1u) << output;
    EXPECT_EQ(midi[0], (std::vector<uint8_t>{0x92, 60, 100})); // channels count from 0
    // Preset loading is not among this console's commands yet: it answers, and nothing loads.
    EXPECT_NE(output.find("sent: load Init"), std::string::npos) << output;

    // A command waiting while event 2 comes: the message thread is held inside a note of a
    // first client, a second client's line waits behind it, event 2 is queued, then released.
    listener.Hold(true);
    auto first =
        std::async(std::launch::async, [] { return RunConsoleClient({"note on 0 62 90"}); });
    ASSERT_TRUE(listener.WaitHeld());
    auto waiting =
        std::async(std::launch::async, [] { return RunConsoleClient({"get KelvaneVCO_PW1"}); });
    auto replaced = std::async(
        std::launch::async, [&]
        { return link->notifyStandaloneEvent(WrapperLib::kStandaloneCreateConsole, nullptr, 0); });
    listener.Hold(false);
    EXPECT_EQ(replaced.get(), kResultOk);
    const std::string firstOutput = first.get();
    EXPECT_NE(firstOutput.find("reply:"), std::string::npos) << firstOutput;
    // The waiting line ends either way: answered before the console went, or refused with it.
    const std::string waitingOutput = waiting.get();
    RecordProperty("waiting_client", waitingOutput);
    EXPECT_TRUE(waitingOutput.find("reply:") != std::string::npos ||
                waitingOutput.find("error:") != std::string::npos)
        << waitingOutput;
    // The new console serves.
    const std::string after = RunConsoleClient({"set KelvaneVCO_PW1 0.75n"});
    EXPECT_NE(after.find("reply:"), std::string::npos) << after;
    EXPECT_NEAR(controller->getParamNormalized(pw->second), 0.75, 1e-6) << after;

    EXPECT_EQ(link->attachStandaloneHost(nullptr), kResultOk);
    link.reset();
    controller = nullptr;
    EXPECT_EQ(component->terminate(), kResultOk);
}

TEST(StandaloneConsoleBundleTest, OtherHostsFindNoStandaloneLink)
{
    ::Talvesk::Test::TempDir data("kv-standalone-data");
    Platform::ScopedEnvironmentVariable programData("TALVESK_PROGRAMDATA", data.Path().string());
    std::string error;
    auto module = Vst3Host::CHostModule::Load(BuildPaths::kKelvaneBundle, error);
    ASSERT_TRUE(module) << error;
    Vst3Host::FactoryDescription description;
    std::string cidHex, name;
    ASSERT_TRUE(Vst3Host::DescribeFactory(module->Factory(), description, error)) << error;
    ASSERT_TRUE(Vst3Host::FindAudioModuleClass(description, cidHex, name));
    auto session = Vst3Host::CHostSession::Create(*module, cidHex, error);
    ASSERT_TRUE(session) << error;
    IStandaloneLink* link = nullptr;
    EXPECT_NE(session->Controller()->queryInterface(WrapperLib::IStandaloneLink_iid,
                                                    reinterpret_cast<void**>(&link)),
              kResultOk);
    EXPECT_EQ(link, nullptr);
}
} // namespace
} // namespace Talvesk::Kelvane
