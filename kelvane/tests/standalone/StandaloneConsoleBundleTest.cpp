// The console through the built bundle, as the standalone application runs it: this process
// loads the bundle as "Standalone Talvesk", attaches its listener and sends event 2; the
// console client (kv-console, another process) talks to the console's socket in a temporary
// runtime folder, and this host reads each effect back.
#include "basictools/platform/Platform.h"
#include "kelvane/tests/factory/InstalledDatabase.h"
#include "testsupport/BuildPaths.h"
#include "testsupport/src/DescriptionHostIds.h"
#include "testsupport/src/TempDir.h"
#include "testsupport/src/WindowlessDisplay.h"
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
#include <nlohmann/json.hpp>
#include <pluginterfaces/gui/iplugview.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <algorithm>
#include <future>
#include <memory>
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

// The reply kv-console printed for its single line (line breaks as "\n"), or "<no reply>"
// with what it printed instead.
std::string ReplyTo(const std::string& inLine)
{
    const std::string output = RunConsoleClient({inLine});
    const std::string marker = "reply: ";
    const size_t at = output.find(marker);
    if (at == std::string::npos)
        return "<no reply> " + output;
    std::string reply = output.substr(at + marker.size());
    if (!reply.empty() && reply.back() == '\n')
        reply.pop_back();
    return reply;
}

// The bundle as the standalone application hosts it: an instance initialised under the name
// "Standalone Talvesk" with its standalone link and this test's listener attached.
struct HostedStandalone
{
    std::unique_ptr<Vst3Host::CHostModule> mModule;
    IPtr<StandaloneHostContext> mContext = owned(new StandaloneHostContext());
    IPtr<Vst::IComponent> mComponent;
    FUnknownPtr<Vst::IEditController> mController;
    IPtr<IStandaloneLink> mLink;
    FakeStandaloneListener mListener;

    void Open()
    {
        std::string error;
        mModule = Vst3Host::CHostModule::Load(BuildPaths::kKelvaneBundle, error);
        ASSERT_TRUE(mModule) << error;
        Vst3Host::FactoryDescription description;
        std::string cidHex, name;
        ASSERT_TRUE(Vst3Host::DescribeFactory(mModule->Factory(), description, error)) << error;
        ASSERT_TRUE(Vst3Host::FindAudioModuleClass(description, cidHex, name));
        TUID cid{};
        ASSERT_TRUE(Vst3Host::CidFromHex(cidHex, cid)) << cidHex;
        Vst::IComponent* rawComponent = nullptr;
        ASSERT_EQ(mModule->Factory()->createInstance(cid, Vst::IComponent::iid,
                                                     reinterpret_cast<void**>(&rawComponent)),
                  kResultOk);
        mComponent = owned(rawComponent);
        ASSERT_EQ(mComponent->initialize(mContext->unknownCast()), kResultOk);
        mController = FUnknownPtr<Vst::IEditController>(mComponent);
        ASSERT_TRUE(mController);
        IStandaloneLink* rawLink = nullptr;
        ASSERT_EQ(mComponent->queryInterface(WrapperLib::IStandaloneLink_iid,
                                             reinterpret_cast<void**>(&rawLink)),
                  kResultOk);
        mLink = owned(rawLink);
        ASSERT_EQ(mLink->attachStandaloneHost(&mListener), kResultOk);
    }

    void Close()
    {
        if (mLink)
        {
            EXPECT_EQ(mLink->attachStandaloneHost(nullptr), kResultOk);
        }
        mLink.reset();
        mController = nullptr;
        if (mComponent)
        {
            EXPECT_EQ(mComponent->terminate(), kResultOk);
        }
        mComponent.reset();
    }
    ~HostedStandalone() { Close(); }
};

TEST(StandaloneConsoleBundleTest, ClientCommandsReachTheBundleThroughTheStandaloneLink)
{
    ::Talvesk::Test::TempDir data("kv-standalone-data");
    ::Talvesk::Test::TempDir runtime("kv-standalone-run");
    Platform::ScopedEnvironmentVariable programData("TALVESK_PROGRAMDATA", data.Path().string());
    Platform::ScopedEnvironmentVariable xdg("XDG_RUNTIME_DIR", runtime.Path().string());

    HostedStandalone hosted;
    ASSERT_NO_FATAL_FAILURE(hosted.Open());
    auto& listener = hosted.mListener;
    auto& controller = hosted.mController;
    auto& link = hosted.mLink;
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
    // No factory library on this data root: the load is refused, as an error.
    EXPECT_NE(output.find("reply: Error: preset not found."), std::string::npos) << output;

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

    hosted.Close();
}

// A factory preset loaded by name through the console of the hosted bundle, with the factory
// library installed on the data root as scripts/install lays it out: the console answers
// without an error, names the preset it loaded, and the host reads the preset's values.
TEST(StandaloneConsoleBundleTest, ConsoleLoadsAFactoryPresetByName)
{
    ::Talvesk::Test::TempDir data("kv-standalone-data");
    ::Talvesk::Test::TempDir runtime("kv-standalone-run");
    Platform::ScopedEnvironmentVariable programData("TALVESK_PROGRAMDATA", data.Path().string());
    Platform::ScopedEnvironmentVariable xdg("XDG_RUNTIME_DIR", runtime.Path().string());
    const std::filesystem::path presets = data.Path() / "Talvesk" / "Presets";
    std::filesystem::create_directories(presets);
    std::filesystem::copy(BuildPaths::kKelvanePresets, presets,
                          std::filesystem::copy_options::recursive);

    HostedStandalone hosted;
    ASSERT_NO_FATAL_FAILURE(hosted.Open());
    // The instance fills the preset database on a worker; the console finds presets through it.
    ASSERT_TRUE(FactoryTest::WaitForPopulation(presets / "db.db3"));
    ASSERT_EQ(hosted.mLink->notifyStandaloneEvent(WrapperLib::kStandaloneCreateConsole, nullptr, 0),
              kResultOk);

    const auto ids = ::Talvesk::Test::HostIdsByDescriptionName(BuildPaths::kKelvaneBundle);
    // Values of the preset sources: "Basses/Acid Squelch" and "Stereo/Init" (which leaves
    // resonance, glide and legato at their defaults, 0).
    struct Expected
    {
        const char* mName;
        double mAcid;
        double mInit;
    };
    const std::vector<Expected> values = {{"KelvaneVCF_Freq", 0.25, 0.85},
                                          {"KelvaneVCF_Res", 0.35, 0.0},
                                          {"Glider_Time", 0.3, 0.0},
                                          {"LegatoSwitch", 1.0, 0.0}};
    for (const Expected& value : values)
    {
        ASSERT_NE(ids.find(value.mName), ids.end()) << value.mName;
        EXPECT_GT(
            std::abs(hosted.mController->getParamNormalized(ids.at(value.mName)) - value.mAcid),
            0.1)
            << value.mName << ": the start-up sound already has the preset's value";
    }
    const Vst::ParamID cutoff = ids.at("KelvaneVCF_Freq");

    // Waits until the console names inNameAndBank as the current preset, reports no load running
    // and the host reads inCutoff; false at the bound.
    const auto waitLoaded = [&](const std::string& inNameAndBank, double inCutoff)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (std::chrono::steady_clock::now() < deadline)
            if (ReplyTo("get_preset") == inNameAndBank && ReplyTo("is_loading_preset") == "false" &&
                std::abs(hosted.mController->getParamNormalized(cutoff) - inCutoff) < 1e-6)
                return true;
        return false;
    };

    const std::string loaded = ReplyTo("load \"Acid Squelch\" Basses");
    EXPECT_EQ(loaded.find("Error"), std::string::npos) << loaded;
    EXPECT_EQ(loaded.find("<no reply>"), std::string::npos) << loaded;
    EXPECT_TRUE(waitLoaded("Acid Squelch\\nBasses", 0.25)) << ReplyTo("get_preset");
    for (const Expected& value : values)
        EXPECT_NEAR(hosted.mController->getParamNormalized(ids.at(value.mName)), value.mAcid, 1e-6)
            << value.mName;

    // A name the library lacks is an error, and the preset stays.
    const std::string missing = ReplyTo("load \"No Such Preset\"");
    EXPECT_NE(missing.find("Error: preset not found"), std::string::npos) << missing;
    EXPECT_EQ(ReplyTo("get_preset"), "Acid Squelch\\nBasses");
    EXPECT_NEAR(hosted.mController->getParamNormalized(cutoff), 0.25, 1e-6);

    // A name alone, unique in the library, loads too, and replaces every value of the last.
    const std::string init = ReplyTo("load Init");
    EXPECT_EQ(init.find("Error"), std::string::npos) << init;
    EXPECT_TRUE(waitLoaded("Init\\nStereo", 0.85)) << ReplyTo("get_preset");
    for (const Expected& value : values)
        EXPECT_NEAR(hosted.mController->getParamNormalized(ids.at(value.mName)), value.mInit, 1e-6)
            << value.mName;
    hosted.Close();
}

// The instance's performance recorder through the bundle: the engines' creation (at
// initialize), the message thread's first task and the first editor are recorded, and the
// console's report says so.
TEST(StandaloneConsoleBundleTest, TheInstanceRecorderHoldsStartupTimings)
{
    ::Talvesk::Test::TempDir data("kv-standalone-data");
    ::Talvesk::Test::TempDir runtime("kv-standalone-run");
    Platform::ScopedEnvironmentVariable programData("TALVESK_PROGRAMDATA", data.Path().string());
    Platform::ScopedEnvironmentVariable xdg("XDG_RUNTIME_DIR", runtime.Path().string());
    const ::Talvesk::Test::ScopedWindowlessDisplay display;

    HostedStandalone hosted;
    ASSERT_NO_FATAL_FAILURE(hosted.Open());
    IPlugView* view = hosted.mController->createView(Vst::ViewType::kEditor);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(hosted.mLink->notifyStandaloneEvent(WrapperLib::kStandaloneCreateConsole, nullptr, 0),
              kResultOk);

    const auto number = [](const std::string& inReply)
    {
        char* end = nullptr;
        const double value = std::strtod(inReply.c_str(), &end);
        return end != inReply.c_str() && *end == '\0' ? value : -1.0;
    };
    const std::string engines = ReplyTo("perf get_named_dp_value \"Audio Engine Creation\"");
    EXPECT_GE(number(engines), 0.0) << engines;
    const std::string firstView = ReplyTo("perf get_named_dp_value \"First CreateView finished\"");
    EXPECT_GT(number(firstView), 0.0) << firstView;
    const std::string firstMessage = ReplyTo("perf get_named_dp_value \"Boot first message\"");
    EXPECT_GT(number(firstMessage), 0.0) << firstMessage;

    const std::filesystem::path report = data.Path() / "report.json";
    const std::string dumped = ReplyTo("perf dump " + report.string());
    EXPECT_EQ(dumped, "Dumped performance statistics to file '" + report.string() + "'.");
    std::ifstream in(report);
    std::stringstream text;
    text << in.rdbuf();
    const nlohmann::json parsed = nlohmann::json::parse(text.str(), nullptr, false);
    ASSERT_FALSE(parsed.is_discarded()) << text.str();
    const nlohmann::json& suite = parsed.at("testSuites").at(0);
    EXPECT_EQ(suite.at("name"), "Kelvane V");
    std::vector<std::string> names;
    for (const nlohmann::json& point : suite.at("tests").at(0).at("dataPoints"))
        names.push_back(point.at("name"));
    for (const char* expected : {"Audio Engine Creation", "First CreateView finished",
                                 "Boot first message", "Peak memory"})
        EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
    view->release();
    hosted.Close();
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
