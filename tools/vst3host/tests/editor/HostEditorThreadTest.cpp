// The threads of the plug-in's calls to a VST3 host, through the built bundle in our own host
// on the virtual X server. The host's component handler records where each call comes and, as
// JUCE-based hosts do, asks the parameter's text in its change callback. With a run loop on the
// editor's frame every call (the restart after a refused sample rate before the editor opens,
// gestures and edits of a drag on a knob, the restarts after the host switches MPE on and off
// with the editor open and after it closed) arrives on the host's UI thread, this test's. A host with no run loop still gets every edit, each text answered, and without an
// editor its restart arrives with its own next call.
#include "tools/vst3host/HostEditor.h"
#include "tools/vst3host/HostSession.h"
#include "tools/vst3host/tests/editor/BundleWithGui.h"

#include "testsupport/BuildPaths.h"
#include "testsupport/src/DescriptionHostIds.h"
#include "testsupport/src/GlDriverPin.h"

#include <base/source/fobject.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Talvesk::Vst3Host
{
namespace
{
namespace KvTest = ::Talvesk::Test;

constexpr const char* kInstrumentCidHex = "64626E47584F54454B4C563350726F63";
// Hang guards only: far beyond any delay of a loaded machine. A deadlock never ends.
constexpr int kHangGuardMs = 120000;
constexpr int kDragWaitMs = 5000;
constexpr int kDragAttempts = 8;

// A copy of the bundle whose editor is one cutoff knob at a known place, 400 x 200.
const char* const kKnobGui = R"(<rootnode syntax_version="2">
  <resolutions><resolution name="100%" w="400" h="200"/></resolutions>
  <components x="0" y="0" w="400" h="200" bg-color="FF20242A">
    <softknob title="Cutoff Knob" x="150" y="50" w="100" h="100" param="KelvaneVCF_Freq"
              fg-color="FFE0A040" bg-color="FF505860" unbounded-drag="0"/>
  </components>
</rootnode>)";
constexpr int kKnobX = 200;
constexpr int kKnobY = 100;

// The host's component handler.
class ThreadRecordingHandler : public Steinberg::FObject, public Steinberg::Vst::IComponentHandler
{
public:
    struct Call
    {
        char mKind; // 'b' begin, 'p' perform, 'e' end, 'r' restart
        std::thread::id mThread;
    };
    explicit ThreadRecordingHandler(Steinberg::Vst::IEditController& inController)
        : mController(inController)
    {
    }

    Steinberg::tresult PLUGIN_API beginEdit(Steinberg::Vst::ParamID) override
    {
        return Record('b');
    }
    Steinberg::tresult PLUGIN_API performEdit(Steinberg::Vst::ParamID inId,
                                              Steinberg::Vst::ParamValue inValue) override
    {
        // The host shows the new value: the plug-in's own text for it, asked at once.
        Steinberg::Vst::String128 text{};
        if (mController.getParamStringByValue(inId, inValue, text) != Steinberg::kResultOk ||
            text[0] == 0)
            ++mUnanswered;
        return Record('p');
    }
    Steinberg::tresult PLUGIN_API endEdit(Steinberg::Vst::ParamID) override { return Record('e'); }
    Steinberg::tresult PLUGIN_API restartComponent(Steinberg::int32) override
    {
        return Record('r');
    }

    size_t Count(char inKind) const
    {
        const std::lock_guard lock(mMutex);
        size_t count = 0;
        for (const Call& call : mCalls)
            count += call.mKind == inKind ? 1 : 0;
        return count;
    }
    // The calls that came on another thread than inThread, from the inFrom'th on.
    size_t OffThread(std::thread::id inThread, size_t inFrom = 0) const
    {
        const std::lock_guard lock(mMutex);
        size_t count = 0;
        for (size_t i = inFrom; i < mCalls.size(); ++i)
            count += mCalls[i].mThread != inThread ? 1 : 0;
        return count;
    }
    size_t Size() const
    {
        const std::lock_guard lock(mMutex);
        return mCalls.size();
    }
    int Unanswered() const { return mUnanswered.load(); }

    OBJ_METHODS(ThreadRecordingHandler, FObject)
    DEFINE_INTERFACES
    DEF_INTERFACE(Steinberg::Vst::IComponentHandler)
    END_DEFINE_INTERFACES(FObject)
    REFCOUNT_METHODS(FObject)

private:
    Steinberg::tresult Record(char inKind)
    {
        const std::lock_guard lock(mMutex);
        mCalls.push_back({inKind, std::this_thread::get_id()});
        return Steinberg::kResultOk;
    }

    Steinberg::Vst::IEditController& mController;
    mutable std::mutex mMutex;
    std::vector<Call> mCalls;
    std::atomic<int> mUnanswered{0};
};

// The first setup a host gives, at a rate the engines refuse; no editor was ever built (its
// message would show there).
void RefuseARate(Steinberg::Vst::IEditController& inController)
{
    Steinberg::FUnknownPtr<Steinberg::Vst::IAudioProcessor> processor(&inController);
    ASSERT_TRUE(processor);
    Steinberg::Vst::ProcessSetup refused{Steinberg::Vst::kRealtime, Steinberg::Vst::kSample32, 512,
                                         1000.0};
    EXPECT_NE(processor->setupProcessing(refused), Steinberg::kResultOk);
}

class HostEditorThreadTest : public ::testing::TestWithParam<bool>
{
};

TEST_P(HostEditorThreadTest, CallsToTheHostComeOnItsUIThread)
{
    ASSERT_TRUE(CHostWindow::PrepareServer());
    const bool runLoop = GetParam();
    const std::thread::id hostThread = std::this_thread::get_id();
    // One copy for both cases: the module is loaded again from the same place.
    static const BundleWithGui bundle("kv-host-knob-bundle", kKnobGui);
    std::string error;
    auto module = CHostModule::Load(bundle.Path(), error);
    ASSERT_TRUE(module) << error;
    auto session = CHostSession::Create(*module, kInstrumentCidHex, error);
    ASSERT_TRUE(session) << error;
    Steinberg::Vst::IEditController& controller = *session->Controller();
    const Steinberg::Vst::ParamID mpe =
        KvTest::HostIdsByDescriptionName(BuildPaths::kKelvaneBundle).at("MPE_Enabled");
    auto* handler = new ThreadRecordingHandler(controller);
    ASSERT_EQ(controller.setComponentHandler(handler), Steinberg::kResultTrue);

    // No editor yet: a sample rate the engines refuse is reported through a posted message, and
    // the restart our thread then has for the host comes with the host's next call.
    RefuseARate(controller);
    Steinberg::Vst::String128 text{};
    const auto restarted = [&]
    {
        controller.getParamStringByValue(mpe, 0.5, text);
        return handler->Count('r') > 0;
    };
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHangGuardMs);
    while (!restarted() && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(handler->Count('r'), 1u);
    EXPECT_EQ(handler->OffThread(hostThread), 0u);

    {
        auto editor = CHostEditor::Open(controller, runLoop, 0, 0, error);
        ASSERT_TRUE(editor) << error;
        CHostWindow& window = editor->Window();
        ASSERT_TRUE(editor->ServeUntil(
            [&] { return window.Capture(400, 200).LuminanceDeviation() > 1.0; }, kHangGuardMs))
            << "the editor never drew";
        editor->Serve(300);

        // Downwards lowers the knob; a drag that lands before the knob takes input is repeated.
        const auto edited = [&] { return handler->Count('p') > 0 && handler->Count('e') > 0; };
        bool seen = false;
        for (int attempt = 0; attempt < kDragAttempts && !seen; ++attempt)
        {
            ASSERT_TRUE(window.Drag(kKnobX, kKnobY, kKnobX, kKnobY + 80,
                                    [&] { editor->Serve(15); }));
            seen = editor->ServeUntil(edited, kDragWaitMs);
        }
        ASSERT_TRUE(seen || editor->ServeUntil(edited, kHangGuardMs)) << "the drag made no edit";
        EXPECT_GE(handler->Count('b'), 1u);

        // MPE switched on by the host: the controller assignments change, and the plug-in
        // tells the host.
        const size_t restarts = handler->Count('r');
        EXPECT_EQ(controller.setParamNormalized(mpe, 1.0), Steinberg::kResultOk);
        EXPECT_TRUE(editor->ServeUntil([&] { return handler->Count('r') > restarts; },
                                       kHangGuardMs));
        if (runLoop)
        {
            EXPECT_EQ(handler->OffThread(hostThread), 0u);
            EXPECT_GT(editor->Frame().HandlerCount(), 0u) << "the plug-in served by the loop";
        }
    }

    // The editor gone: a restart the host's own call causes comes before that call returns.
    const size_t closed = handler->Size();
    const size_t switched = handler->Count('r');
    EXPECT_EQ(controller.setParamNormalized(mpe, 0.0), Steinberg::kResultOk);
    EXPECT_EQ(handler->Count('r'), switched + 1);
    EXPECT_EQ(handler->OffThread(hostThread, closed), 0u);

    EXPECT_EQ(handler->Unanswered(), 0);
    RecordProperty("Calls", std::to_string(handler->Size()));
    RecordProperty("OffThread", std::to_string(handler->OffThread(hostThread)));
    std::printf("%s: %zu calls to the host, %zu off its UI thread\n",
                runLoop ? "run loop" : "no run loop", handler->Size(),
                handler->OffThread(hostThread));
    controller.setComponentHandler(nullptr);
    session.reset();
    handler->release();
}

INSTANTIATE_TEST_SUITE_P(Frames, HostEditorThreadTest, ::testing::Values(true, false),
                         [](const auto& inInfo)
                         { return inInfo.param ? "WithRunLoop" : "WithoutRunLoop"; });
} // namespace
} // namespace Talvesk::Vst3Host
