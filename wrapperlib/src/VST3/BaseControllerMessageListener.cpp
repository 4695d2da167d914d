/*
 * Carries controller work to the message thread and hands it to the target held in a shared,
 * locked Token. Queued messages come in through handleMessage, numbered timers through
 * timerCallback, and delayed calls through a list served by one extra timer; each path takes the
 * token's lock, checks the target and runs the work inside RunGuarded. Detach clears the target
 * first, then stops the timers and empties the list, so work that arrives late finds null. Where
 * both locks are held at once, the token's comes before mDelayedMutex, as when a handler asks for
 * another delayed call.
 */
#include "wrapperlib/src/VST3/BaseControllerMessageListener.h"

#include "basictools/log/CLog.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <exception>
#include <iterator>
#include <utility>

namespace Talvesk::WrapperLib
{
namespace
{
constexpr const char* kCategory = "message";

// Ends exceptions here so that none reaches the caller, such as the JUCE message loop. The text
// and number name the failed work in the log, as in "message kind 3 failed"; the second catch
// covers thrown objects that are not std::exception.
template <typename Work>
void RunGuarded(const char* inWhat, int32_t inNumber, Work&& inWork)
{
    try
    {
        inWork();
    }
    catch (const std::exception& e)
    {
        TLOG(kCategory, eLogError, inWhat << " " << inNumber << " failed: " << e.what());
    }
    catch (...)
    {
        TLOG(kCategory, eLogError, inWhat << " " << inNumber << " failed");
    }
}
} // namespace

// The target behind a lock: a handler running on the message thread keeps Detach (on another
// thread) waiting until it is done, and once cleared no handler or delayed call reaches it.
struct BaseControllerMessageListener::Token
{
    // Recursive because a handler runs with it held and may itself call Detach, IsAttached or
    // PostOrRun on the same thread, which lock it again.
    std::recursive_mutex mMutex;
    IControllerMessageTarget* mTarget = nullptr;
};

BaseControllerMessageListener::BaseControllerMessageListener(IControllerMessageTarget* inTarget)
    : mToken(std::make_shared<Token>())
{
    mToken->mTarget = inTarget;
}

BaseControllerMessageListener::~BaseControllerMessageListener()
{
    Detach();
}

void BaseControllerMessageListener::Detach()
{
    {
        const std::lock_guard lock(mToken->mMutex);
        mToken->mTarget = nullptr;
    }
    for (int32_t timer = 0; timer < kControllerTimerCount; ++timer)
        stopTimer(timer);
    // Declared outside the locked block, so the work objects are destroyed after mDelayedMutex is
    // released and a capture's destructor cannot deadlock on it.
    std::vector<DelayedCall> dropped;
    {
        const std::lock_guard lock(mDelayedMutex);
        dropped.swap(mDelayed);
        // The loop above covers timers 0 to 4; this is number 5. It stops under the lock that
        // ScheduleDelayedCallsLocked needs, so no other thread can restart it between the swap and
        // the stop.
        stopTimer(kTimerDelayedCalls);
    }
}

// The answer can be outdated as soon as the lock is released, which is why Dispatch and the timer
// paths check the target again under their own lock.
bool BaseControllerMessageListener::IsAttached() const
{
    const std::lock_guard lock(mToken->mMutex);
    return mToken->mTarget != nullptr;
}

void BaseControllerMessageListener::Post(const ControllerMessage& inMessage)
{
    postMessage(new PostMessageToMessageQueue(inMessage));
}

void BaseControllerMessageListener::PostOrRun(const ControllerMessage& inMessage)
{
    // A message handled at once overtakes those still queued, because Dispatch does not go through
    // the queue.
    if (juce::MessageManager::existsAndIsCurrentThread())
        Dispatch(inMessage);
    else
        Post(inMessage);
}

void BaseControllerMessageListener::CallAfterDelay(
    int32_t inMilliseconds, std::function<void(IControllerMessageTarget&)> inWork)
{
    if (!IsAttached())
        return;
    const auto due =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(inMilliseconds, 0));
    const std::lock_guard lock(mDelayedMutex);
    mDelayed.push_back({due, std::move(inWork)});
    ScheduleDelayedCallsLocked();
}

void BaseControllerMessageListener::ScheduleDelayedCallsLocked()
{
    if (mDelayed.empty())
    {
        stopTimer(kTimerDelayedCalls);
        return;
    }
    auto earliest = mDelayed.front().mDue;
    for (const DelayedCall& call : mDelayed)
        earliest = std::min(earliest, call.mDue);
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(
        earliest - std::chrono::steady_clock::now());
    // The cast drops fractions: 250.7 ms left gives 250, and 0.4 ms or an overdue call gives 1.
    // Firing slightly early does no harm, since RunDueDelayedCalls then finds nothing due and sets
    // the timer again.
    startTimer(kTimerDelayedCalls, static_cast<int>(std::max<int64_t>(wait.count(), 1)));
}

void BaseControllerMessageListener::RunDueDelayedCalls()
{
    std::vector<DelayedCall> due;
    {
        const std::lock_guard lock(mDelayedMutex);
        const auto now = std::chrono::steady_clock::now();
        // In the order they were asked for, among those due.
        const auto firstLater = std::stable_partition(
            mDelayed.begin(), mDelayed.end(),
            [now](const DelayedCall& inCall) { return inCall.mDue <= now; });
        // The due calls move to a local list so they run without mDelayedMutex; a call that asks
        // for another delay locks that mutex, which is not recursive.
        std::move(mDelayed.begin(), firstLater, std::back_inserter(due));
        mDelayed.erase(mDelayed.begin(), firstLater);
        ScheduleDelayedCallsLocked();
    }
    // The local copy keeps the mutex alive until the lock is released, even if a call deletes the
    // listener. From here on no member of the listener is used.
    const std::shared_ptr<Token> token = mToken;
    const std::lock_guard lock(token->mMutex);
    for (DelayedCall& call : due)
    {
        // Checked before each call, because the one before may have detached the listener; the
        // remaining calls are then dropped.
        if (token->mTarget == nullptr)
            return;
        RunGuarded("delayed call after", 0, [&] { call.mWork(*token->mTarget); });
    }
}

void BaseControllerMessageListener::handleMessage(const juce::Message& inMessage)
{
    const auto* message = dynamic_cast<const PostMessageToMessageQueue*>(&inMessage);
    // Other message types are ignored, among them the plain juce::Message that OnInitializeBegin
    // posts.
    if (message == nullptr)
        return;
    Dispatch(message->mMessage);
}

void BaseControllerMessageListener::Dispatch(const ControllerMessage& inMessage)
{
    const std::shared_ptr<Token> token = mToken;
    const std::lock_guard lock(token->mMutex);
    IControllerMessageTarget* target = token->mTarget;
    if (target == nullptr)
        return;
    RunGuarded("message kind", inMessage.mKind,
               [&]
               {
                   switch (inMessage.mKind)
                   {
                   case kMessageSetParamValue:
                       target->HandleSetParamValue(inMessage.mChangeSource, inMessage.mParamId,
                                                   inMessage.mValue);
                       break;
                   case kMessageSetParamValueIfChanged:
                       target->HandleSetParamValueIfChanged(inMessage.mChangeSource,
                                                            inMessage.mParamId, inMessage.mValue);
                       break;
                   case kMessageApplyReceivedState:
                       target->HandleApplyReceivedState();
                       break;
                   case kMessageNotifySlotParameters:
                       target->HandleNotifySlotParameters(inMessage.mSlot,
                                                          inMessage.mBroadcastKind);
                       break;
                   case kMessageShowUnsupportedSampleRate:
                       target->HandleShowUnsupportedSampleRate();
                       break;
                   case kMessageLoadMonoStereoDefaultPreset:
                       target->HandleLoadMonoStereoDefaultPreset(inMessage.mValue);
                       break;
                   default:
                       break;
                   }
               });
}

void BaseControllerMessageListener::timerCallback(int inTimerId)
{
    if (inTimerId == kTimerDelayedCalls)
    {
        RunDueDelayedCalls();
        return;
    }
    const std::shared_ptr<Token> token = mToken;
    const std::lock_guard lock(token->mMutex);
    IControllerMessageTarget* target = token->mTarget;
    if (target == nullptr)
        return;
    RunGuarded("timer", inTimerId, [&] {
        switch (inTimerId)
        {
        case kTimerReleaseSwappedEngines:
            target->HandleReleaseSwappedEngines();
            break;
        case kTimerValidateLongPress:
            target->HandleValidateLongPress();
            break;
        case kTimerKeyboardFocus:
            FocusRequested(*target);
            break;
        case kTimerMapTabLongPress:
            target->HandleMapTabLongPress();
            break;
        case kTimerAudioPreviewPoll:
            target->HandleAudioPreviewPoll();
            break;
        default:
            break;
        }
    });
}

void BaseControllerMessageListener::FocusRequested(IControllerMessageTarget& inTarget)
{
    juce::Component* wanted = inTarget.GetFocusRequestComponent();
    // The timer keeps running here, so the question is put again at the next tick.
    if (wanted == nullptr)
        return;
    juce::Component* focused = juce::Component::getCurrentlyFocusedComponent();
    // Focus inside a child of the wanted component counts as reached; grabbing it again would take
    // it from that child.
    if (focused == wanted || (focused != nullptr && wanted->isParentOf(focused)))
    {
        stopTimer(kTimerKeyboardFocus);
        return;
    }
    wanted->grabKeyboardFocus();
    // Asked again because the grab may not succeed. The timer stops only once the focus has
    // arrived, otherwise the next tick tries again.
    focused = juce::Component::getCurrentlyFocusedComponent();
    if (focused == wanted || (focused != nullptr && wanted->isParentOf(focused)))
        stopTimer(kTimerKeyboardFocus);
}
} // namespace Talvesk::WrapperLib
