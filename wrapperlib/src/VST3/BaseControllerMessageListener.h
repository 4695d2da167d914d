#pragma once
// The controller's message listener: work posted to the message thread (messages of kinds 0 to
// 5) and the controller's numbered timers (0 to 4) arrive here and go to the controller through
// IControllerMessageTarget. initialize creates it; terminate detaches it first, so nothing
// posted or timed earlier can reach a controller that is going away: messages still queued find
// no target, timers are stopped, and delayed calls not yet due are dropped.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include <juce_events/juce_events.h>

#include "wrapperlib/src/Params/ParamValue.h"
#include "wrapperlib/src/VST3/ControllerMessage.h"

namespace juce
{
class Component;
}

namespace Talvesk::WrapperLib
{
// Timer numbers.
enum ControllerTimerId : int32_t
{
    kTimerReleaseSwappedEngines = 0,
    kTimerValidateLongPress = 1,
    kTimerKeyboardFocus = 2,
    kTimerMapTabLongPress = 3,
    kTimerAudioPreviewPoll = 4,
};
constexpr int32_t kControllerTimerCount = 5;

// What the listener calls; BaseController implements it.
class IControllerMessageTarget
{
public:
    virtual ~IControllerMessageTarget() = default;

    // Kinds 0 and 1: SetParamValue / SetParamValueIfChanged.
    virtual void HandleSetParamValue(uint32_t inChangeSource, uint32_t inParamId,
                                     const ParamValue& inValue) = 0;
    virtual void HandleSetParamValueIfChanged(uint32_t inChangeSource, uint32_t inParamId,
                                              const ParamValue& inValue) = 0;
    // Kind 2.
    virtual void HandleApplyReceivedState() = 0;
    // Kind 3: NotifySlotParameters (slot, broadcast kind), no callback.
    virtual void HandleNotifySlotParameters(int32_t inSlot, int32_t inBroadcastKind) = 0;
    // Kind 4.
    virtual void HandleShowUnsupportedSampleRate() = 0;
    // Kind 5: the mono (1.0), mono-to-stereo (0.5) or stereo (0.0) default preset.
    virtual void HandleLoadMonoStereoDefaultPreset(const ParamValue& inValue) = 0;

    // Timer 0: frees the engines that left their slots; stops timer 0 itself when idle.
    virtual void HandleReleaseSwappedEngines() = 0;
    // Timers 1 and 3: long presses of the validate and map-tab buttons.
    virtual void HandleValidateLongPress() = 0;
    virtual void HandleMapTabLongPress() = 0;
    // Timer 2: the component that wants the keyboard focus, or null.
    virtual juce::Component* GetFocusRequestComponent() = 0;
    // Timer 4.
    virtual void HandleAudioPreviewPoll() = 0;
};

// The message posted to the listener.
class PostMessageToMessageQueue : public juce::Message
{
public:
    explicit PostMessageToMessageQueue(const ControllerMessage& inMessage) : mMessage(inMessage) {}

    const ControllerMessage mMessage;
};

class BaseControllerMessageListener : public juce::MessageListener, public juce::MultiTimer
{
public:
    explicit BaseControllerMessageListener(IControllerMessageTarget* inTarget);
    // Detaches; delete on the message thread.
    ~BaseControllerMessageListener() override;

    // Clears the target and stops every timer; waits for a handler that is running on another
    // thread. Nothing reaches the old target afterwards.
    void Detach();
    bool IsAttached() const;

    // Queues a message (any thread, never the audio thread).
    void Post(const ControllerMessage& inMessage);
    // On the message thread handles it at once, otherwise queues it.
    void PostOrRun(const ControllerMessage& inMessage);

    // Runs inWork on the message thread after inMilliseconds, unless the listener was detached
    // or deleted in the meantime (any thread). The listener holds the calls itself: one the loop
    // never reached goes with it instead of outliving the module in the toolkit's timer list.
    void CallAfterDelay(int32_t inMilliseconds,
                        std::function<void(IControllerMessageTarget&)> inWork);

    // Dispatch; tests call them directly.
    void handleMessage(const juce::Message& inMessage) override;
    void timerCallback(int inTimerId) override;

private:
    struct Token;
    struct DelayedCall
    {
        std::chrono::steady_clock::time_point mDue;
        std::function<void(IControllerMessageTarget&)> mWork;
    };
    // The timer that runs the delayed calls, after the controller's own.
    static constexpr int kTimerDelayedCalls = kControllerTimerCount;

    void Dispatch(const ControllerMessage& inMessage);
    void FocusRequested(IControllerMessageTarget& inTarget);
    void RunDueDelayedCalls();
    // With mDelayedMutex held: the timer set to the earliest due call, or stopped.
    void ScheduleDelayedCallsLocked();

    std::mutex mDelayedMutex;
    std::vector<DelayedCall> mDelayed;

    // The target behind its lock; Detach clears it.
    std::shared_ptr<Token> mToken;
};
} // namespace Talvesk::WrapperLib
