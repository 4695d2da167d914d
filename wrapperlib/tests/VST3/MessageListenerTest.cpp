/*
 * Checks that BaseControllerMessageListener turns posted messages and timer ids into the matching
 * calls on its IControllerMessageTarget. RecordingTarget writes one text entry per handler call,
 * and the tests compare those entries. Some tests call handleMessage or timerCallback directly and
 * need no message loop; others post, delay or start timers and then pump JUCE's queue, since the
 * test's thread is the message thread and nothing queued runs until it is pumped. Detach cuts the
 * listener off from the target, and work already queued must then come to nothing.
 */
#include "wrapperlib/src/VST3/BaseControllerMessageListener.h"

#include "testsupport/MessagePump.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace Talvesk::WrapperLib
{
namespace
{
class RecordingTarget : public IControllerMessageTarget
{
public:
    void HandleSetParamValue(uint32_t inCode, uint32_t inParamId,
                             const ParamValue& inValue) override
    {
        Log("SetParamValue(" + std::to_string(inCode) + "," + std::to_string(inParamId) + "," +
            Text(inValue) + ")");
    }
    void HandleSetParamValueIfChanged(uint32_t inCode, uint32_t inParamId,
                                      const ParamValue& inValue) override
    {
        Log("SetParamValueIfChanged(" + std::to_string(inCode) + "," + std::to_string(inParamId) +
            "," + Text(inValue) + ")");
    }
    void HandleApplyReceivedState() override { Log("ApplyReceivedState"); }
    void HandleNotifySlotParameters(int32_t inSlot, int32_t inKind) override
    {
        Log("NotifySlotParameters(" + std::to_string(inSlot) + "," + std::to_string(inKind) + ")");
    }
    void HandleShowUnsupportedSampleRate() override { Log("ShowUnsupportedSampleRate"); }
    void HandleLoadMonoStereoDefaultPreset(const ParamValue& inValue) override
    {
        Log("LoadMonoStereoDefault(" + Text(inValue) + ")");
    }
    void HandleReleaseSwappedEngines() override { Log("ReleaseSwappedEngines"); }
    void HandleValidateLongPress() override { Log("ValidateLongPress"); }
    void HandleMapTabLongPress() override { Log("MapTabLongPress"); }
    // A null component means that nothing can take the focus yet; the listener then leaves the
    // focus timer running.
    juce::Component* GetFocusRequestComponent() override
    {
        Log("FocusRequest");
        return nullptr;
    }
    void HandleAudioPreviewPoll() override { Log("AudioPreviewPoll"); }

    // The entry is stored before the throw, so a handler that fails still counts as called.
    void Log(const std::string& inEntry)
    {
        mLog.push_back(inEntry);
        if (mThrow)
            throw std::runtime_error("handler failed");
    }
    // Keeps the first four characters of the six-decimal text: 0.25f gives "0.250000" and then
    // "0.25", 0.5f gives "0.50". A value that is not a float becomes "data".
    static std::string Text(const ParamValue& inValue)
    {
        return inValue.IsFloat() ? std::to_string(inValue.GetFloat()).substr(0, 4) : "data";
    }

    std::vector<std::string> mLog;
    bool mThrow = false;
};

class MessageListenerTest : public ::testing::Test
{
protected:
    // First member, so JUCE is up before the target exists and goes down after it; a listener
    // local to a test body is gone before either.
    juce::ScopedJuceInitialiser_GUI mJuce;
    RecordingTarget mTarget;
};
} // namespace

TEST_F(MessageListenerTest, MessageKindDispatchTable)
{
    struct Case
    {
        ControllerMessage mMessage;
        const char* mExpected; // empty: nothing called
    };
    // The last two rows use kinds that have no handler, 6 and -1: they must be ignored without any
    // call.
    const Case cases[] = {
        {ControllerMessage::SetParamValue(10, 2000017, ParamValue(0.25f)),
         "SetParamValue(10,2000017,0.25)"},
        {ControllerMessage::SetParamValueIfChanged(2, 17, ParamValue(0.75f)),
         "SetParamValueIfChanged(2,17,0.75)"},
        {ControllerMessage::Of(kMessageApplyReceivedState, 2, ParamValue(0.0f)),
         "ApplyReceivedState"},
        {ControllerMessage::NotifySlotParameters(0, 4), "NotifySlotParameters(0,4)"},
        {ControllerMessage::Of(kMessageShowUnsupportedSampleRate, 3, ParamValue(0.0f)),
         "ShowUnsupportedSampleRate"},
        {ControllerMessage::Of(kMessageLoadMonoStereoDefaultPreset, -1, ParamValue(0.5f)),
         "LoadMonoStereoDefault(0.50)"},
        {ControllerMessage::Of(static_cast<ControllerMessageKind>(6), 0, ParamValue(0.0f)), ""},
        {ControllerMessage::Of(static_cast<ControllerMessageKind>(-1), 0, ParamValue(0.0f)), ""},
    };
    BaseControllerMessageListener listener(&mTarget);
    for (const Case& test : cases)
    {
        mTarget.mLog.clear();
        // Wraps the message by hand and delivers it directly, so the result can be compared
        // without pumping.
        listener.handleMessage(PostMessageToMessageQueue(test.mMessage));
        const std::vector<std::string> expected =
            *test.mExpected ? std::vector<std::string>{test.mExpected} : std::vector<std::string>{};
        EXPECT_EQ(mTarget.mLog, expected) << "kind " << test.mMessage.mKind;
    }
    // A message of another type is not ours.
    mTarget.mLog.clear();
    listener.handleMessage(juce::Message());
    EXPECT_TRUE(mTarget.mLog.empty());
}

TEST_F(MessageListenerTest, TimerDispatchTable)
{
    struct Case
    {
        int mTimer;
        const char* mExpected;
    };
    // Timer 5 is one past the last id with a handler and must do nothing.
    const Case cases[] = {
        {0, "ReleaseSwappedEngines"}, {1, "ValidateLongPress"}, {2, "FocusRequest"},
        {3, "MapTabLongPress"},       {4, "AudioPreviewPoll"},  {5, ""},
    };
    BaseControllerMessageListener listener(&mTarget);
    for (const Case& test : cases)
    {
        mTarget.mLog.clear();
        listener.timerCallback(test.mTimer);
        const std::vector<std::string> expected =
            *test.mExpected ? std::vector<std::string>{test.mExpected} : std::vector<std::string>{};
        EXPECT_EQ(mTarget.mLog, expected) << "timer " << test.mTimer;
    }
    // Without a component that wants the focus, the focus timer keeps waiting.
    listener.startTimer(kTimerKeyboardFocus, 1000);
    // Called by hand, without waiting for the 1000 ms; the timer must still be running afterwards
    // so that the focus can be tried again.
    listener.timerCallback(kTimerKeyboardFocus);
    EXPECT_TRUE(listener.isTimerRunning(kTimerKeyboardFocus));
}

TEST_F(MessageListenerTest, NothingReachesADetachedController)
{
    // On the heap, so that it can be destroyed while a delayed call is still pending.
    auto listener = std::make_unique<BaseControllerMessageListener>(&mTarget);
    // No timer or post can run before Detach, because the queue isn't pumped in between; any entry
    // in the log would come from after it.
    for (int timer = 0; timer < kControllerTimerCount; ++timer)
        listener->startTimer(timer, 5);
    // Work queued before terminate: a posted state apply, a delayed unlock, a retry.
    listener->Post(ControllerMessage::Of(kMessageApplyReceivedState, 2, ParamValue(0.0f)));
    // Falls due during the 80 ms pump, when the listener is detached but still alive.
    listener->CallAfterDelay(50, [](IControllerMessageTarget& inTarget) {
        inTarget.HandleValidateLongPress();
    });
    // Falls due during the 250 ms pump, after the listener has been destroyed, so the pending call
    // must not rely on the listener being there.
    listener->CallAfterDelay(200, [](IControllerMessageTarget& inTarget) {
        inTarget.HandleMapTabLongPress();
    });

    listener->Detach();
    EXPECT_FALSE(listener->IsAttached());
    for (int timer = 0; timer < kControllerTimerCount; ++timer)
        EXPECT_FALSE(listener->isTimerRunning(timer)) << timer;
    listener->handleMessage(
        PostMessageToMessageQueue(ControllerMessage::SetParamValue(1, 2, ParamValue(1.0f))));
    listener->timerCallback(kTimerReleaseSwappedEngines);
    ::Talvesk::Test::PumpMessages(80);
    // The listener itself goes away before the longest delay.
    listener.reset();
    ::Talvesk::Test::PumpMessages(250);
    // front() is evaluated only when the expectation fails, and the log then has an entry.
    EXPECT_TRUE(mTarget.mLog.empty()) << mTarget.mLog.front();
}

TEST_F(MessageListenerTest, PostsRunInOrderAndDelayedCallsWhileAttached)
{
    BaseControllerMessageListener listener(&mTarget);
    // On the message thread a post runs at once.
    listener.PostOrRun(
        ControllerMessage::Of(kMessageShowUnsupportedSampleRate, 3, ParamValue(0.0f)));
    // Nothing has been pumped yet, so the entry proves that PostOrRun called the handler before
    // returning.
    ASSERT_EQ(mTarget.mLog, std::vector<std::string>{"ShowUnsupportedSampleRate"});

    mTarget.mLog.clear();
    listener.Post(ControllerMessage::SetParamValue(1, 5, ParamValue(0.5f)));
    listener.Post(ControllerMessage::SetParamValueIfChanged(1, 5, ParamValue(0.25f)));
    listener.CallAfterDelay(10, [](IControllerMessageTarget& inTarget) {
        inTarget.HandleAudioPreviewPoll();
    });
    // Repeats every 10 ms and may log more than once before it is stopped, which is why the size
    // below is checked against a minimum.
    listener.startTimer(kTimerReleaseSwappedEngines, 10);
    // The delay and the timer fire when the loop gets to them; the deadline is a hang guard,
    // far beyond any scheduling delay of a loaded machine.
    const auto has = [this](const char* inEntry) {
        return std::find(mTarget.mLog.begin(), mTarget.mLog.end(), inEntry) != mTarget.mLog.end();
    };
    ::Talvesk::Test::PumpUntil(
        [&] { return has("AudioPreviewPoll") && has("ReleaseSwappedEngines"); });
    listener.stopTimer(kTimerReleaseSwappedEngines);
    ASSERT_GE(mTarget.mLog.size(), 4u) << "hang guard: the delayed call or the timer never ran";
    EXPECT_EQ(mTarget.mLog[0], "SetParamValue(1,5,0.50)");
    EXPECT_EQ(mTarget.mLog[1], "SetParamValueIfChanged(1,5,0.25)");
    // The delay and the timer are both 10 ms and either may come first, so these two are searched
    // for, while the posts have fixed places.
    EXPECT_NE(std::find(mTarget.mLog.begin(), mTarget.mLog.end(), "AudioPreviewPoll"),
              mTarget.mLog.end());
    EXPECT_NE(std::find(mTarget.mLog.begin(), mTarget.mLog.end(), "ReleaseSwappedEngines"),
              mTarget.mLog.end());
}

TEST_F(MessageListenerTest, AHandlerThatThrowsDoesNotStopTheListener)
{
    BaseControllerMessageListener listener(&mTarget);
    mTarget.mThrow = true;
    const ControllerMessage apply =
        ControllerMessage::Of(kMessageApplyReceivedState, 2, ParamValue(0.0f));
    EXPECT_NO_THROW(listener.handleMessage(PostMessageToMessageQueue(apply)));
    EXPECT_NO_THROW(listener.timerCallback(kTimerAudioPreviewPoll));
    mTarget.mThrow = false;
    listener.handleMessage(PostMessageToMessageQueue(apply));
    // Two calls that threw plus one that succeeded: apply, poll, apply. The third entry shows that
    // the listener still dispatches after an exception.
    EXPECT_EQ(mTarget.mLog.size(), 3u);
}
} // namespace Talvesk::WrapperLib
