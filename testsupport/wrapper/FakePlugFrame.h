/*
 * Plays the host side of a plug-in view: resizeView goes through a list of sizes, a callback and a
 * preset answer, while queryInterface decides whether the view can find a run loop. Handler
 * registrations are guarded by a mutex; the resize members are not, so they belong to one thread.
 */
#pragma once
// A host's plug frame: answers resizeView as told (after what mOnResize does) and records the
// sizes asked; optionally offers a run loop (registrations counted, never run).
#include <pluginterfaces/gui/iplugview.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

namespace Talvesk::Test
{
class FakePlugFrame : public Steinberg::IPlugFrame, public Steinberg::Linux::IRunLoop
{
public:
    explicit FakePlugFrame(bool inOffersRunLoop) : mOffersRunLoop(inOffersRunLoop) {}

    Steinberg::tresult PLUGIN_API resizeView(Steinberg::IPlugView* inView,
                                             Steinberg::ViewRect* inNewSize) override
    {
        // Recorded before the callback, so if that leads to another resizeView the outer request
        // still comes first in the list. A null size skips both steps and still gets the answer.
        if (inNewSize != nullptr)
            mResizes.push_back(*inNewSize);
        if (mOnResize && inNewSize != nullptr)
            mOnResize(inView, *inNewSize);
        return mResizeAnswer;
    }

    Steinberg::tresult PLUGIN_API registerEventHandler(Steinberg::Linux::IEventHandler* inHandler,
                                                       Steinberg::Linux::FileDescriptor) override
    {
        const std::lock_guard lock(mMutex);
        // Duplicates are kept: a handler registered twice counts as 2, and a single unregister
        // brings it to 0.
        mHandlers.push_back(inHandler);
        return Steinberg::kResultOk;
    }
    // One call ends every registration of the handler.
    Steinberg::tresult PLUGIN_API unregisterEventHandler(Steinberg::Linux::IEventHandler* inHandler) override
    {
        const std::lock_guard lock(mMutex);
        // Removing a handler that was never registered also reports success.
        std::erase(mHandlers, inHandler);
        return Steinberg::kResultOk;
    }
    size_t HandlerCount() const
    {
        const std::lock_guard lock(mMutex);
        return mHandlers.size();
    }
    Steinberg::tresult PLUGIN_API registerTimer(Steinberg::Linux::ITimerHandler*,
                                                Steinberg::Linux::TimerInterval) override
    {
        // Timers are accepted and forgotten; HandlerCount does not include them.
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API unregisterTimer(Steinberg::Linux::ITimerHandler*) override
    {
        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID inIid, void** outObj) override
    {
        // Both bases derive from FUnknown, so that request is always answered through IPlugFrame,
        // which gives callers one stable identity pointer.
        if (Steinberg::FUnknownPrivate::iidEqual(inIid, Steinberg::IPlugFrame::iid) ||
            Steinberg::FUnknownPrivate::iidEqual(inIid, Steinberg::FUnknown::iid))
        {
            // The caller receives a reference of its own and has to release it.
            addRef();
            *outObj = static_cast<Steinberg::IPlugFrame*>(this);
            return Steinberg::kResultOk;
        }
        // Without the offer the query fails like one for an unknown interface; AsRunLoop works in
        // both cases.
        if (mOffersRunLoop && Steinberg::FUnknownPrivate::iidEqual(inIid, Steinberg::Linux::IRunLoop::iid))
        {
            addRef();
            *outObj = static_cast<Steinberg::Linux::IRunLoop*>(this);
            return Steinberg::kResultOk;
        }
        *outObj = nullptr;
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return ++mRefs; }
    // Reaching zero deletes nothing, because the test owns the object. The count starts at 1, so
    // it is back at 1 once every reference handed out has been released.
    Steinberg::uint32 PLUGIN_API release() override { return --mRefs; }

    Steinberg::IPlugFrame* AsFrame() { return this; }
    Steinberg::Linux::IRunLoop* AsRunLoop() { return this; }

    Steinberg::tresult mResizeAnswer = Steinberg::kResultTrue;
    // What the host does with a request before answering it (its own onSize, say).
    std::function<void(Steinberg::IPlugView*, const Steinberg::ViewRect&)> mOnResize;
    std::vector<Steinberg::ViewRect> mResizes;
    std::atomic<Steinberg::uint32> mRefs{1};

private:
    bool mOffersRunLoop;
    mutable std::mutex mMutex;
    std::vector<Steinberg::Linux::IEventHandler*> mHandlers;
};
} // namespace Talvesk::Test
