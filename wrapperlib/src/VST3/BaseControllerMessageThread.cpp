// The message thread the controller claims, and the listener its posted work goes to.
#include "wrapperlib/src/VST3/BaseController.h"

#include <functional>

#include <juce_events/juce_events.h>

#include "wrapperlib/src/LogCategories.h"
#include "wrapperlib/src/VST3/BaseControllerHostAdapters.h"

namespace Talvesk::WrapperLib
{
using namespace Steinberg;
namespace
{
using LogCategories::kInternalCategory;

// The pinned answer of this thread, for one controller at a time (one thread-local object:
// each costs a look-up in the library's thread storage).
struct PinnedAnswer
{
    const BaseController* mController = nullptr;
    bool mOnMessageThread = false;
};
thread_local PinnedAnswer tPinned;

bool AskMessageThread()
{
    if (ControllerMessageThread::GetMode() != ControllerMessageThread::Mode::None)
        return ControllerMessageThread::IsOnMessageThread();
    auto* manager = juce::MessageManager::getInstanceWithoutCreating();
    return !manager || manager->isThisTheMessageThread();
}
} // namespace

BaseController::PinnedThreadAnswer::PinnedThreadAnswer(const BaseController& inController)
    : mPreviousController(tPinned.mController), mPreviousAnswer(tPinned.mOnMessageThread)
{
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return;
    tPinned = {&inController, AskMessageThread()};
}

BaseController::PinnedThreadAnswer::~PinnedThreadAnswer()
{
    tPinned = {mPreviousController, mPreviousAnswer};
}

void BaseController::AcquireMessageThreadHook(FUnknown* inContext)
{
    if (!mHosts->mMessageThread)
        mHosts->mMessageThread =
            ControllerMessageThread::Acquire(inContext, mIdentity.mMessageThreadName);
    // No claim (the toolkit was not up): calls run on the caller's thread; the next initialize
    // tries again.
    if (!mHosts->mMessageThread)
        TLOG(kInternalCategory, eLogError, "message thread not claimed: the GUI toolkit is not initialised");
}

void BaseController::ReleaseMessageThreadHook()
{
    if (mHosts)
        mHosts->mMessageThread.reset();
}

bool BaseController::RunOnMessageThreadHook(const std::function<void()>& inWork,
                                            int32_t inTimeoutMs)
{
    if (!ControllerMessageThread::MustHop())
    {
        inWork();
        return true;
    }
    return ControllerMessageThread::CallOnMessageThread(inWork, inTimeoutMs);
}

void BaseController::OnInitializeBegin()
{
    if (mHosts->mListener)
        mHosts->mListener->Detach();
    mHosts->mListener = std::make_unique<BaseControllerMessageListener>(mHosts.get());
    mHosts->mListener->postMessage(new juce::Message());
}

bool BaseController::IsMessageThreadHook() const
{
    const PinnedAnswer& pinned = tPinned;
    if (pinned.mController == this)
        return pinned.mOnMessageThread;
    return AskMessageThread();
}

bool BaseController::PostToListenerHook(const ControllerMessage& inMessage)
{
    if (!mHosts || !mHosts->mListener || !mHosts->mListener->IsAttached())
        return false;
    mHosts->mListener->PostOrRun(inMessage);
    return true;
}
} // namespace Talvesk::WrapperLib
