// Edits through the controller core: change sources against what is stored, who is told and
// whether the host hears of it; gestures; listener chains and their bound; posting from other
// threads.
#include "testsupport/MessagePump.h"
#include "wrapperlib/tests/VST3/BaseControllerTestRig.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <algorithm>
#include <chrono>
#include <string_view>
#include <thread>

namespace Talvesk::WrapperLib::Test
{
namespace
{
using namespace Steinberg;

int32_t TotalUndoChanges(UndoSystem& inUndo)
{
    int32_t total = 0;
    for (int32_t i = 1; i <= inUndo.GetHistorySize(); ++i)
        total += inUndo.GetChangeCount(i);
    return total;
}
} // namespace

TEST(BaseControllerEditsTest, ChangeSourcesDecideStoringListenersHostAndUndo)
{
    struct Case
    {
        uint32_t mCode;
        bool mResult;
        bool mStored;
        bool mNotified;
        const char* mHost;
        bool mUndo;
    };
    // A host-visible parameter saved in the preset (the description's default flags).
    const Case cases[] = {
        {0, true, true, true, "", false},     {1, true, true, false, "", false},
        {2, true, true, true, "p", false},    {3, true, true, true, "", true},
        {4, true, true, false, "", false},    {5, true, true, true, "", true},
        {6, false, false, true, "", false},   {8, true, true, true, "", false},
        {9, true, true, true, "p", true},     {10, true, true, true, "bpe", true},
        {11, true, true, true, "p", true},    {12, true, true, true, "p", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mCode);
        BaseControllerTestRig rig;
        BaseController& controller = rig.Initialize();
        const uint32_t cutoff = rig.Id("Cutoff");
        ScriptedListener listener;
        controller.RegisterController(cutoff, listener);
        rig.Handler().mCalls.clear();
        const int32_t undoBefore = TotalUndoChanges(controller.GetUndo());

        EXPECT_EQ(controller.SetParamValue(c.mCode, cutoff, ParamValue(0.75f)), c.mResult);
        EXPECT_EQ(controller.GetParamFloatValue(cutoff) == 0.75f, c.mStored);
        EXPECT_EQ(!listener.mHeard.empty(), c.mNotified);
        if (!listener.mHeard.empty())
        {
            EXPECT_EQ(listener.mHeard.back().mSource, c.mCode);
        }
        EXPECT_EQ(rig.Handler().Kinds(), c.mHost);
        EXPECT_EQ(TotalUndoChanges(controller.GetUndo()) > undoBefore, c.mUndo);
        if (!rig.Handler().mCalls.empty())
        {
            EXPECT_EQ(rig.Handler().mCalls.front().mId, cutoff);
        }
        // The host hears the new value, not the one the parameter started with.
        for (const RecordingComponentHandler::Call& call : rig.Handler().mCalls)
        {
            if (call.mKind == 'p')
            {
                EXPECT_DOUBLE_EQ(call.mValue, 0.75);
            }
        }
    }
}

TEST(BaseControllerEditsTest, DescriptorBitsOverrideTheChangeSource)
{
    BaseControllerTestRig rig;
    BaseController& controller = rig.Initialize();
    // historyignorefromUI: editor codes (above 10) leave no undo step, the host still hears.
    const uint32_t noHistory = rig.Id("NoHistory");
    const int32_t before = TotalUndoChanges(controller.GetUndo());
    ASSERT_TRUE(controller.SetParamValue(11, noHistory, ParamValue(1.f)));
    EXPECT_EQ(TotalUndoChanges(controller.GetUndo()), before);
    EXPECT_EQ(rig.Handler().Kinds(), "p");

    // A value of the wrong kind, or a data value longer than the descriptor's, is refused.
    const uint32_t blob = rig.Id("Blob");
    const uint8_t bytes[12] = {};
    EXPECT_FALSE(controller.SetParamValue(2, blob, ParamValue(1.f)));
    EXPECT_FALSE(controller.SetParamValue(2, blob, ParamValue::FromData(bytes, 12)));
    EXPECT_FALSE(rig.Log().Matching("is bigger than the param data descriptor size").empty());
    EXPECT_TRUE(controller.SetParamValue(2, blob, ParamValue::FromData(bytes, 8)));
    EXPECT_FALSE(controller.SetParamValue(2, rig.Id("Cutoff"), ParamValue::FromData(bytes, 4)));
    EXPECT_FALSE(rig.Log().Matching("Invalid parameter type").empty());

    // Reported internal values go to the engine's queue, not to the host.
    rig.Handler().mCalls.clear();
    EXPECT_TRUE(controller.SetParamValue(2, rig.Id("Mode"), ParamValue(1.f)));
    EXPECT_TRUE(rig.Log().Matching("PluginManager or ProcessDataMgr not initialized").empty());
    EXPECT_EQ(rig.Handler().Kinds(), "");

    // Unknown identifiers and slots give false; NaN never reaches a parameter.
    EXPECT_FALSE(controller.SetParamValue(2, 0xFFFFFFFFu, ParamValue(1.f)));
    EXPECT_FALSE(controller.SetParamValue(2, 3000000u, ParamValue(1.f)));
    EXPECT_FALSE(controller.SetParamValue(2, rig.Id("Cutoff"), ParamValue(std::nanf(""))));
    EXPECT_EQ(controller.setParamNormalized(rig.Id("Cutoff"), std::nan("")), kResultFalse);
}

TEST(BaseControllerEditsTest, HostAutomationIsNotReportedButAListenersEditIs)
{
    BaseControllerTestRig rig;
    BaseController& controller = rig.Initialize();
    const uint32_t cutoff = rig.Id("Cutoff");
    const uint32_t resonance = rig.Id("Resonance");
    ScriptedListener listener;
    int32_t automatedDuringChain = -2;
    listener.mReaction = [&](uint32_t inId, const ParamValue& inValue, uint32_t)
    {
        if (inId != cutoff)
            return;
        automatedDuringChain = controller.GetAutomatedParamId();
        controller.SetParamValue(2, resonance, inValue);
    };
    controller.RegisterController(cutoff, listener);

    EXPECT_EQ(controller.setParamNormalized(cutoff, 0.6), kResultOk);
    EXPECT_NEAR(controller.getParamNormalized(cutoff), 0.6, 1e-6);
    EXPECT_NEAR(controller.getParamNormalized(resonance), 0.6, 1e-6);
    EXPECT_EQ(automatedDuringChain, static_cast<int32_t>(cutoff));
    EXPECT_EQ(controller.GetAutomatedParamId(), -1);
    // Only the listener's parameter is reported back.
    ASSERT_EQ(rig.Handler().mCalls.size(), 1u);
    EXPECT_EQ(rig.Handler().mCalls[0].mKind, 'p');
    EXPECT_EQ(rig.Handler().mCalls[0].mId, resonance);
    // Out-of-range host values are clamped.
    EXPECT_EQ(controller.setParamNormalized(cutoff, 7.0), kResultOk);
    EXPECT_NEAR(controller.getParamNormalized(cutoff), 1.0, 1e-6);
}

TEST(BaseControllerEditsTest, OneHostFamilyHearsBackThePitchBendAndModWheelItMoves)
{
    std::string description = BaseControllerTestRig::kDescription;
    const std::string controllers =
        R"(<param name="VST3_PitchBend" midicc="1" processor_paramname="VST3_PitchBend"/>
		<param name="VST3_CtrlModWheel" midicc="1" processor_paramname="VST3_CtrlModWheel"/>
		<param name="VST3_AfterTouch" midicc="1" processor_paramname="VST3_AfterTouch"/>
	</vst>)";
    description.replace(description.find("</vst>"), 6, controllers);
    struct Case
    {
        int32_t mHostKind;
        const char* mParam;
        bool mReported;
    };
    // Host kind 15 is the one of that family; kind 0 an unknown host.
    const Case cases[] = {
        {15, "VST3_PitchBend", true}, {15, "VST3_CtrlModWheel", true},
        {15, "VST3_AfterTouch", false}, {15, "Cutoff", false},
        {0, "VST3_PitchBend", false},   {0, "VST3_CtrlModWheel", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.mParam) + " under host kind " + std::to_string(c.mHostKind));
        BaseControllerTestRig rig(true, description.c_str());
        rig.mBeforeInitialize = [&](BaseController& inController)
        { inController.OverrideHostKind(c.mHostKind); };
        BaseController& controller = rig.Initialize();
        ASSERT_EQ(controller.GetHostKind(), c.mHostKind);
        rig.Handler().mCalls.clear();
        EXPECT_EQ(controller.setParamNormalized(rig.Id(c.mParam), 0.75), kResultOk);
        const bool reported = std::any_of(rig.Handler().mCalls.begin(), rig.Handler().mCalls.end(),
                                          [](const auto& inCall) { return inCall.mKind == 'p'; });
        EXPECT_EQ(reported, c.mReported);
    }
}

TEST(BaseControllerEditsTest, ListenersThatSetEachOtherAreBounded)
{
    BaseControllerTestRig rig;
    BaseController& controller = rig.Initialize();
    const uint32_t cutoff = rig.Id("Cutoff");
    const uint32_t resonance = rig.Id("Resonance");
    // Each answers the other with a new value: without a bound this never ends.
    ScriptedListener first;
    ScriptedListener second;
    float next = 0.f;
    first.mReaction = [&](uint32_t, const ParamValue&, uint32_t)
    {
        next = next > 0.5f ? 0.f : next + 0.001f;
        controller.SetParamValue(2, resonance, ParamValue(next));
    };
    second.mReaction = [&](uint32_t, const ParamValue&, uint32_t)
    {
        next = next > 0.5f ? 0.f : next + 0.001f;
        controller.SetParamValue(2, cutoff, ParamValue(next));
    };
    controller.RegisterController(cutoff, first);
    controller.RegisterController(resonance, second);

    EXPECT_TRUE(controller.SetParamValue(2, cutoff, ParamValue(0.9f)));
    EXPECT_GT(controller.GetRefusedDeepEdits(), 0u);
    EXPECT_LE(first.mHeard.size() + second.mHeard.size(),
              static_cast<size_t>(BaseController::kMaxEditDepth));
    EXPECT_FALSE(rig.Log().Matching("parameter listeners set each other without end").empty());

    // The next chain starts afresh.
    first.mReaction = nullptr;
    second.mReaction = nullptr;
    EXPECT_TRUE(controller.SetParamValue(2, cutoff, ParamValue(0.1f)));
    EXPECT_FLOAT_EQ(controller.GetParamFloatValue(cutoff), 0.1f);
}

TEST(BaseControllerEditsTest, GesturesFrameTheHostEdit)
{
    BaseControllerTestRig rig;
    BaseController& controller = rig.Initialize();
    const uint32_t cutoff = rig.Id("Cutoff");
    const uint32_t resonance = rig.Id("Resonance");
    controller.BeginEdit(11, cutoff);
    controller.BeginEdit(11, cutoff); // the same gesture: nothing more
    EXPECT_EQ(controller.GetEditedParamId(), static_cast<int32_t>(cutoff));
    controller.EndEdit(11, resonance);
    EXPECT_FALSE(rig.Log().Matching("[EndEdit] Trying to end parameter").empty());
    EXPECT_EQ(controller.GetEditedParamId(), -1);
    ASSERT_EQ(rig.Handler().Kinds(), "be");
    EXPECT_EQ(rig.Handler().mCalls[1].mId, resonance);
    // Internal parameters have no host gesture.
    controller.BeginEdit(11, rig.Id("Mode"));
    EXPECT_EQ(rig.Handler().Kinds(), "be");
}

// Changes closer together than this join one undo step.
constexpr auto kPastUndoGrouping = std::chrono::milliseconds(200);

TEST(BaseControllerEditsTest, AnUndoableChangeStartsFromTheValueLastSetForThePresetParameter)
{
    struct Case
    {
        uint32_t mBetween; // the change source of a write between two recorded edits
        float mUndoneTo;
    };
    // The mapping manager's writes (8) leave the remembered value; loads, states and host
    // automation set it.
    const Case cases[] = {{8, 0.5f}, {4, 0.9f}, {1, 0.9f}, {0, 0.9f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mBetween);
        BaseControllerTestRig rig;
        BaseController& controller = rig.Initialize();
        const uint32_t cutoff = rig.Id("Cutoff");
        ASSERT_TRUE(controller.SetParamValue(5, cutoff, ParamValue(0.5f)));
        std::this_thread::sleep_for(kPastUndoGrouping);
        ASSERT_TRUE(controller.SetParamValue(c.mBetween, cutoff, ParamValue(0.9f)));
        ASSERT_TRUE(controller.SetParamValue(5, cutoff, ParamValue(0.6f)));
        ASSERT_EQ(controller.GetUndo().GetHistorySize(), 2);
        controller.GetUndo().Undo();
        EXPECT_FLOAT_EQ(controller.GetParamFloatValue(cutoff), c.mUndoneTo);
    }
}

TEST(BaseControllerEditsTest, AGestureKeepsItsChangesInOneUndoStep)
{
    BaseControllerTestRig rig;
    BaseController& controller = rig.Initialize();
    const uint32_t cutoff = rig.Id("Cutoff");
    EXPECT_TRUE(controller.BeginEdit(5, cutoff));
    ASSERT_TRUE(controller.SetParamValue(5, cutoff, ParamValue(0.4f)));
    std::this_thread::sleep_for(kPastUndoGrouping);
    ASSERT_TRUE(controller.SetParamValue(5, cutoff, ParamValue(0.6f)));
    controller.EndEdit(5, cutoff);
    ASSERT_EQ(controller.GetUndo().GetHistorySize(), 1);
    controller.GetUndo().Undo();
    EXPECT_FLOAT_EQ(controller.GetParamFloatValue(cutoff), 0.25f);

    // Without a gesture the same two changes are two steps.
    std::this_thread::sleep_for(kPastUndoGrouping);
    ASSERT_TRUE(controller.SetParamValue(5, cutoff, ParamValue(0.4f)));
    std::this_thread::sleep_for(kPastUndoGrouping);
    ASSERT_TRUE(controller.SetParamValue(5, cutoff, ParamValue(0.6f)));
    EXPECT_EQ(controller.GetUndo().GetHistorySize(), 2);
}

TEST(BaseControllerEditsTest, AnEditFromAnotherThreadIsPostedToTheMessageThread)
{
    BaseControllerTestRig rig;
    BaseController& controller = rig.Initialize();
    const uint32_t cutoff = rig.Id("Cutoff");
    bool result = false;
    std::thread worker([&] { result = controller.SetParamValue(2, cutoff, ParamValue(0.8f)); });
    worker.join();
    EXPECT_TRUE(result);
    EXPECT_FLOAT_EQ(controller.GetParamFloatValue(cutoff), 0.25f);
    // The post runs when the loop gets to it; the deadline only guards against a hang.
    ::Talvesk::Test::PumpUntil([&] { return controller.GetParamFloatValue(cutoff) == 0.8f; });
    EXPECT_FLOAT_EQ(controller.GetParamFloatValue(cutoff), 0.8f);
}

// During initialize the thread's answer is asked once for the whole of it: edits made there are
// applied at once, while another thread's edits are still posted and the answer for that thread
// stays its own, before and after.
TEST(BaseControllerEditsTest, EditsDuringInitializeTellTheThreadsApart)
{
    struct Seen
    {
        float mOwnEdit = -1.f;
        float mAfterWorker = -1.f;
        bool mWorkerResult = false;
    };
    class EditingController : public BaseController
    {
    public:
        EditingController(const BaseControllerTestRig& inRig, Seen& outSeen)
            : BaseController(::Talvesk::Test::TestProductIdentity()), mRig(inRig), mSeen(outSeen)
        {
        }
        void OnInitializeStep(const char* inStep) override
        {
            if (std::string_view(inStep) != "midi")
                return;
            mCutoff = mRig.Id("Cutoff");
            SetParamValue(2, mCutoff, ParamValue(0.6f));
            mSeen.mOwnEdit = GetParamFloatValue(mCutoff);
            std::thread worker(
                [this] { mSeen.mWorkerResult = SetParamValue(2, mCutoff, ParamValue(0.8f)); });
            worker.join();
            mSeen.mAfterWorker = GetParamFloatValue(mCutoff);
        }

    private:
        const BaseControllerTestRig& mRig;
        uint32_t mCutoff = 0;
        Seen& mSeen;
    };

    BaseControllerTestRig rig;
    Seen seen;
    rig.mMakeController = [&rig, &seen] { return new EditingController(rig, seen); };
    BaseController& controller = rig.Initialize();
    const uint32_t cutoff = rig.Id("Cutoff");
    EXPECT_FLOAT_EQ(seen.mOwnEdit, 0.6f);
    EXPECT_TRUE(seen.mWorkerResult);
    EXPECT_FLOAT_EQ(seen.mAfterWorker, 0.6f);
    // The deadline only guards against a hang.
    ::Talvesk::Test::PumpUntil([&] { return controller.GetParamFloatValue(cutoff) == 0.8f; });
    EXPECT_FLOAT_EQ(controller.GetParamFloatValue(cutoff), 0.8f);

    // Once initialize is over an edit on this thread is applied at once and another's posted.
    ASSERT_TRUE(controller.SetParamValue(2, cutoff, ParamValue(0.3f)));
    EXPECT_FLOAT_EQ(controller.GetParamFloatValue(cutoff), 0.3f);
    std::thread worker([&] { controller.SetParamValue(2, cutoff, ParamValue(0.7f)); });
    worker.join();
    EXPECT_FLOAT_EQ(controller.GetParamFloatValue(cutoff), 0.3f);
    ::Talvesk::Test::PumpUntil([&] { return controller.GetParamFloatValue(cutoff) == 0.7f; });
    EXPECT_FLOAT_EQ(controller.GetParamFloatValue(cutoff), 0.7f);
}

// A refresh of every slot marks all three for the broadcast first, so a slot with nothing
// pending is broadcast too; from another thread it runs when the message thread gets to it.
TEST(BaseControllerEditsTest, AKindThreeControllerMessageRefreshesEverySlot)
{
    for (const bool fromWorker : {false, true})
    {
        SCOPED_TRACE(fromWorker ? "posted from another thread" : "on the message thread");
        BaseControllerTestRig rig;
        BaseController& controller = rig.Initialize();
        const uint32_t cutoff = rig.Id("Cutoff");
        ScriptedListener listener;
        controller.RegisterController(cutoff, listener);
        for (uint32_t slot = 0; slot < 3; ++slot)
            controller.GetSlotRecord(slot, false).mBroadcastPending = false;

        const ControllerMessage refresh = ControllerMessage::NotifySlotParameters(0, 2);
        if (fromWorker)
        {
            std::thread worker([&] { controller.PostControllerMessage(refresh); });
            worker.join();
        }
        else
        {
            controller.PostControllerMessage(refresh);
        }
        // The deadline only guards against a hang.
        ::Talvesk::Test::PumpUntil([&] { return !listener.mHeard.empty(); });
        ASSERT_EQ(listener.mHeard.size(), 1u);
        EXPECT_EQ(listener.mHeard[0].mId, cutoff);
        EXPECT_EQ(listener.mHeard[0].mSource, 2u);
        EXPECT_FLOAT_EQ(listener.mHeard[0].mValue.GetFloat(), 0.25f);
        EXPECT_FALSE(controller.GetSlotRecord(0, false).mBroadcastPending);
        // The empty part slots stay marked for the instrument they get next.
        EXPECT_TRUE(controller.GetSlotRecord(1, false).mBroadcastPending);
        EXPECT_TRUE(controller.GetSlotRecord(2, false).mBroadcastPending);
    }
}

TEST(BaseControllerEditsTest, OtherControllerMessagesArePostedAsTheyAre)
{
    BaseControllerTestRig rig;
    BaseController& controller = rig.Initialize();
    const uint32_t cutoff = rig.Id("Cutoff");
    for (uint32_t slot = 0; slot < 3; ++slot)
        controller.GetSlotRecord(slot, false).mBroadcastPending = false;
    controller.PostControllerMessage(ControllerMessage::SetParamValue(2, cutoff, ParamValue(0.7f)));
    ::Talvesk::Test::PumpUntil([&] { return controller.GetParamFloatValue(cutoff) == 0.7f; });
    EXPECT_FLOAT_EQ(controller.GetParamFloatValue(cutoff), 0.7f);
    // Nothing was marked for a broadcast.
    for (uint32_t slot = 0; slot < 3; ++slot)
        EXPECT_FALSE(controller.GetSlotRecord(slot, false).mBroadcastPending) << slot;
}

TEST(BaseControllerEditsTest, PreferenceParametersAreSavedBelowTheDataRoot)
{
    BaseControllerTestRig rig;
    BaseController& controller = rig.Initialize();
    ASSERT_TRUE(controller.SetParamValue(11, rig.Id("Kept"), ParamValue(0.9f)));
    const std::string file = controller.GetSlotRecord(0, false).mPreferences.GetFilePath();
    EXPECT_EQ(file.rfind(rig.DataRoot().string(), 0), 0u) << file;
    EXPECT_TRUE(std::filesystem::exists(file)) << file;
}
} // namespace Talvesk::WrapperLib::Test

namespace Talvesk::WrapperLib::Test
{
// A host without a run loop: the controller's own message thread runs the lifecycle and the
// edits, and host calls wait for it.
TEST(BaseControllerEditsTest, WithoutAHostRunLoopTheOwnMessageThreadRunsTheEdits)
{
    BaseControllerTestRig rig(false);
    BaseController& controller = rig.Initialize();
    ASSERT_TRUE(controller.IsControllerInitialized());
    const uint32_t cutoff = rig.Id("Cutoff");
    EXPECT_EQ(controller.setParamNormalized(cutoff, 0.4), kResultOk);
    // The host's thread waited for the edit.
    EXPECT_NEAR(controller.getParamNormalized(cutoff), 0.4, 1e-6);
    EXPECT_EQ(controller.terminate(), kResultOk);
    EXPECT_FALSE(controller.IsControllerInitialized());
}
} // namespace Talvesk::WrapperLib::Test
