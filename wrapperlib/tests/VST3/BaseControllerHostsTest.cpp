// The controller core's host-facing services: the refused sample rate, the process context it
// asks for, the host MIDI output per host kind, the mapping manager's start, and the NKS pages
// the preset manager's export shows.
#include "wrapperlib/tests/VST3/BaseControllerTestRig.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include "jucetalvesklib/src/Preset/PresetData.h"
#include "wrapperlib/src/Presets/AsyncPresetLoader.h"
#include "wrapperlib/src/Presets/PresetManager.h"
#include "wrapperlib/src/TalveskProcessor/ProcessDataManager.h"

#include <pluginterfaces/vst/ivstaudioprocessor.h>

#include <chrono>
#include <future>
#include <thread>
#include <utility>

namespace Talvesk::WrapperLib::Test
{
namespace
{
// Returns once everything posted to the message thread before the call has run.
void DrainMessageThread()
{
    std::promise<void> done;
    std::future<void> ran = done.get_future();
    juce::MessageManager::callAsync([&done] { done.set_value(); });
    ASSERT_EQ(ran.wait_for(std::chrono::seconds(20)), std::future_status::ready);
}

size_t CountRestarts(const RecordingComponentHandler& inHandler, uint32_t inFlags)
{
    size_t count = 0;
    for (const auto& call : inHandler.mCalls)
        if (call.mKind == 'r' && call.mId == inFlags)
            ++count;
    return count;
}
} // namespace

// The restart is made on the host's thread: our own message thread, with no editor open, leaves
// it to the host's next call.
TEST(BaseControllerHostsTest, RefusedRateRestartsTheComponentOnceWithoutAnEditor)
{
    BaseControllerTestRig rig(false);
    BaseController& controller = rig.Initialize();
    constexpr uint32_t kLatencyChanged = 8;

    Steinberg::Vst::ProcessSetup low{Steinberg::Vst::kRealtime, Steinberg::Vst::kSample32, 512,
                                     22050.0};
    EXPECT_NE(controller.setupProcessing(low), Steinberg::kResultOk);
    DrainMessageThread();
    EXPECT_EQ(CountRestarts(rig.Handler(), kLatencyChanged), 0u);

    // Still refused: reported once only, by this call of the host.
    EXPECT_NE(controller.setupProcessing(low), Steinberg::kResultOk);
    DrainMessageThread();
    EXPECT_EQ(CountRestarts(rig.Handler(), kLatencyChanged), 1u);
    for (const auto& call : rig.Handler().mCalls)
        EXPECT_EQ(call.mThread, std::this_thread::get_id()) << call.mKind;

    Steinberg::Vst::ProcessSetup good{Steinberg::Vst::kRealtime, Steinberg::Vst::kSample32, 512,
                                      44100.0};
    EXPECT_EQ(controller.setupProcessing(good), Steinberg::kResultOk);
    DrainMessageThread();
    EXPECT_EQ(controller.setupProcessing(good), Steinberg::kResultOk);
    EXPECT_EQ(CountRestarts(rig.Handler(), kLatencyChanged), 1u);
}

// One host kind ("DigitalPerformer", 14) gets no MIDI output; its neighbours in the table do.
TEST(BaseControllerHostsTest, TheHostMidiOutputIsOffForOneHostKindOnly)
{
    const struct
    {
        int32_t mHostKind;
        bool mEnabled;
    } cases[] = {{14, false}, {13, true}, {15, true}, {0, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mHostKind);
        BaseControllerTestRig rig;
        rig.mBeforeInitialize = [&](BaseController& inController)
        { inController.OverrideHostKind(c.mHostKind); };
        BaseController& controller = rig.Initialize();
        ASSERT_NE(controller.GetProcessDataManager(), nullptr);
        EXPECT_EQ(controller.GetProcessDataManager()->GetHostMidiOutput().mEnabled, c.mEnabled);
    }
}

TEST(BaseControllerHostsTest, AsksForTempoMusicalPositionAndTransportOnly)
{
    BaseControllerTestRig rig;
    BaseController& controller = rig.Initialize();
    Steinberg::Vst::IProcessContextRequirements* requirements = nullptr;
    ASSERT_EQ(controller.queryInterface(Steinberg::Vst::IProcessContextRequirements::iid,
                                        reinterpret_cast<void**>(&requirements)),
              Steinberg::kResultOk);
    ASSERT_NE(requirements, nullptr);
    // Project time in beats (bit 2), tempo (bit 6), transport state (bit 10).
    EXPECT_EQ(requirements->getProcessContextRequirements(), (1u << 2) | (1u << 6) | (1u << 10));
    requirements->release();
}

TEST(BaseControllerHostsTest, UnreadableMappingPreferencesFailInitialize)
{
    BaseControllerTestRig rig;
    rig.WriteResource("mapping.pref.xml", "<rootnode><mappedparams");
    auto controller = Steinberg::owned(new BaseController(::Talvesk::Test::TestProductIdentity()));
    controller->LocateDescriptionFiles("coresynth");
    EXPECT_NE(controller->initialize(rig.Host().unknownCast()), Steinberg::kResultOk);
    EXPECT_FALSE(rig.Log().Matching("parameter mapping not available").empty());
    controller->terminate();
}
namespace
{
// Loads a preset of Cutoff 0.75 and Resonance 0.5 (and inMore) through the loader thread and
// returns once the apply step ran: the loader thread writes the values into slot 0's loading
// record; the apply step on the message thread moves them into the parameters that the host
// and the engine see.
void LoadBrightAsynchronously(BaseControllerTestRig& ioRig, const std::map<std::string, float>& inMore = {})
{
    BaseController& controller = ioRig.Controller();
    JuceTalveskLib::PresetData preset;
    preset.mId = JuceTalveskLib::PresetDataId("Bright", "Bank");
    preset.mId.mInstrumentId = 68;
    preset.mId.mInstrumentVersion = "1.3.5";
    preset.mId.mType = "Keys";
    preset.mParamValues = {{"Cutoff", 0.75f}, {"Resonance", 0.5f}};
    preset.mParamValues.insert(inMore.begin(), inMore.end());
    const auto path = ioRig.DataRoot() / "files" / "Bank" / "Bright";
    std::filesystem::create_directories(path.parent_path());
    ASSERT_TRUE(JuceTalveskLib::PresetData::WritePresetFile(path.string(), preset));
    JuceTalveskLib::PresetLoadRequest request;
    request.mPath = path.string();
    request.mAsync = 1;
    controller.GetPresetManagerObject()->LoadPresetAsync(request);
    const uint32_t resonance = ioRig.Id("Resonance");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (controller.getParamNormalized(resonance) != 0.5 &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    DrainMessageThread();
    ASSERT_DOUBLE_EQ(controller.getParamNormalized(resonance), 0.5);
    ASSERT_DOUBLE_EQ(controller.getParamNormalized(ioRig.Id("Cutoff")), 0.75);
}
} // namespace

TEST(BaseControllerHostsTest, AnAsynchronousLoadReachesTheActiveParameters)
{
    BaseControllerTestRig rig(false);
    BaseController& controller = rig.Initialize();
    ASSERT_NO_FATAL_FAILURE(LoadBrightAsynchronously(rig, {{"Mode", 0.25f}}));
    EXPECT_DOUBLE_EQ(controller.getParamNormalized(rig.Id("Cutoff")), 0.75);
    EXPECT_DOUBLE_EQ(controller.getParamNormalized(rig.Id("Resonance")), 0.5);
    EXPECT_FLOAT_EQ(controller.GetParamFloatValue(rig.Id("Mode")), 0.25f);
}
} // namespace Talvesk::WrapperLib::Test

namespace Talvesk::WrapperLib::Test
{
namespace
{
// Runs a hook once on the loader thread while it prepares the loading set (it asks for the
// performance recorder there).
class LoaderHookController : public BaseController
{
public:
    LoaderHookController() : BaseController(::Talvesk::Test::TestProductIdentity()) {}
    Performance::IMeasureRecorder* GetPerformanceRecorder() override
    {
        if (mHook && IsPresetLoaderThread() && GetCurrentLoadMode() == 1)
            std::exchange(mHook, {})();
        return BaseController::GetPerformanceRecorder();
    }
    std::function<void()> mHook;
};
} // namespace

TEST(BaseControllerHostsTest, AnAsynchronousLoadKeepsWhatPresetsDoNotHold)
{
    BaseControllerTestRig rig(false);
    BaseController& controller = rig.Initialize();
    // Kept lives in the user's preferences, MIDI Channel in the session: no preset holds them.
    const uint32_t kept = rig.Id("Kept");
    const uint32_t channel = rig.Id("MIDI Channel");
    ASSERT_TRUE(controller.SetParamValue(11, kept, ParamValue(0.8f)));
    ASSERT_TRUE(controller.SetParamValue(11, channel, ParamValue(0.3f)));
    DrainMessageThread();
    ASSERT_FLOAT_EQ(controller.GetParamFloatValue(kept), 0.8f);
    ASSERT_FLOAT_EQ(controller.GetParamFloatValue(channel), 0.3f);

    LoadBrightAsynchronously(rig);
    EXPECT_FLOAT_EQ(controller.GetParamFloatValue(kept), 0.8f);
    EXPECT_FLOAT_EQ(controller.GetParamFloatValue(channel), 0.3f);
}

TEST(BaseControllerHostsTest, SlotZeroPreparedFromTheEngineCacheTakesTheUsersPreferences)
{
    BaseControllerTestRig rig(false);
    rig.WriteResource("coresynth_actions.xml",
                      R"(<rootnode><engine_cache max_count="2" transition_kind="play_both"/></rootnode>)");
    auto* hooked = new LoaderHookController();
    rig.mMakeController = [hooked] { return hooked; };
    BaseController& controller = rig.Initialize();
    ASSERT_TRUE(controller.IsEngineCacheInUse());
    const uint32_t kept = rig.Id("Kept");
    ASSERT_TRUE(controller.SetParamValue(11, kept, ParamValue(0.8f)));
    DrainMessageThread();

    std::promise<float> prepared;
    std::future<float> preparedValue = prepared.get_future();
    hooked->mHook = [&]
    {
        controller.LoadInstrumentInSlot(0, 68);
        const BaseParameter* loading = controller.FindParamObject(kept, true);
        prepared.set_value(loading ? loading->GetValue().GetFloat() : -1.f);
    };
    LoadBrightAsynchronously(rig);
    ASSERT_EQ(preparedValue.wait_for(std::chrono::seconds(20)), std::future_status::ready)
        << "the loader never prepared the set";
    EXPECT_FLOAT_EQ(preparedValue.get(), 0.8f);
    EXPECT_FLOAT_EQ(controller.GetParamFloatValue(kept), 0.8f);
}
} // namespace Talvesk::WrapperLib::Test

namespace Talvesk::WrapperLib::Test
{
TEST(BaseControllerHostsTest, TheMappingsValueMirrorReachesTheCachesTheEngineSideReads)
{
    BaseControllerTestRig rig;
    BaseController& controller = rig.Initialize();
    ProcessDataManager* engines = controller.GetProcessDataManager();
    ASSERT_NE(engines, nullptr);
    PresetManager& presets = *controller.GetPresetManagerObject();
    const uint32_t cutoff = rig.Id("Cutoff");
    const uint32_t mode = rig.Id("Mode");
    presets.SetValueMirror(cutoff, 0.6f);
    presets.SetValueMirror(mode, 0.3f);
    EXPECT_FLOAT_EQ(engines->GetCachedValue(cutoff), 0.6f);
    EXPECT_FLOAT_EQ(engines->GetCachedValue(mode), 0.3f);
    EXPECT_FLOAT_EQ(engines->GetCachedValue(rig.Id("Resonance")), 0.f) << "only the one entry";
    // Nothing is written past the caches.
    EXPECT_FALSE(controller.WriteValueMirror(0, false, 999999, 0.5f));
    EXPECT_FALSE(controller.WriteValueMirror(3, false, 0, 0.5f));
    EXPECT_TRUE(controller.WriteValueMirror(0, true, mode & ~kInternalParamBit, 0.7f));
    EXPECT_FLOAT_EQ(engines->GetCachedValue(mode), 0.7f);
}

TEST(BaseControllerHostsTest, AStatePresetIsAppliedAsTheHostsStateWouldBe)
{
    BaseControllerTestRig rig;
    BaseController& controller = rig.Initialize();
    JuceTalveskLib::PresetData preset;
    preset.mId = JuceTalveskLib::PresetDataId("Snapshot", "Bank");
    preset.mId.mInstrumentId = 68;
    preset.mId.mInstrumentVersion = "1.3.5";
    preset.mParamValues = {{"Cutoff", 0.65f}, {"Mode", 0.25f}};
    ASSERT_TRUE(controller.GetPresetManagerObject()->ApplyStatePreset(preset, 1));
    EXPECT_NEAR(controller.getParamNormalized(rig.Id("Cutoff")), 0.65, 1e-6);
    EXPECT_FLOAT_EQ(controller.GetParamFloatValue(rig.Id("Mode")), 0.25f);
    EXPECT_EQ(controller.GetPresetManagerObject()->GetCurrentPreset().mId.mName, "Snapshot");
}
} // namespace Talvesk::WrapperLib::Test

namespace Talvesk::WrapperLib::Test
{
namespace
{
// Counts the NKS pages it is asked to show instead of writing them to the Desktop.
class NksPagesController : public BaseController
{
public:
    NksPagesController() : BaseController(::Talvesk::Test::TestProductIdentity()) {}
    void ShowNKSPages() override { ++mShown; }
    int mShown = 0;
};
} // namespace

// The editor's developer entry asks the preset manager: the controller core shows its pages.
TEST(BaseControllerHostsTest, ThePresetManagersNksExportShowsTheControllersNksPages)
{
    BaseControllerTestRig rig;
    auto* counting = new NksPagesController();
    rig.mMakeController = [counting] { return counting; };
    BaseController& controller = rig.Initialize();
    ASSERT_EQ(counting->mShown, 0);
    controller.GetPresetManagerObject()->ExportNKSPerformanceFile();
    EXPECT_EQ(counting->mShown, 1);
    controller.GetPresetManagerObject()->ExportNKSPerformanceFile();
    EXPECT_EQ(counting->mShown, 2);
}
} // namespace Talvesk::WrapperLib::Test
