#include "tools/vst3host/HostEditor.h"

#include <algorithm>
#include <thread>

#include <poll.h>

namespace Talvesk::Vst3Host
{
using namespace Steinberg;

CHostFrame::~CHostFrame()
{
    for (const Handler& handler : mHandlers)
        handler.mHandler->release();
    for (const Timer& timer : mTimers)
        timer.mHandler->release();
}

tresult PLUGIN_API CHostFrame::resizeView(IPlugView* inView, ViewRect* inNewSize)
{
    if (inView == nullptr || inNewSize == nullptr)
        return kInvalidArgument;
    mResizes.push_back(*inNewSize);
    // The host's window follows, then tells the view its new size.
    mWindow.Resize(inNewSize->getWidth(), inNewSize->getHeight());
    inView->onSize(inNewSize);
    return kResultTrue;
}

tresult PLUGIN_API CHostFrame::registerEventHandler(Linux::IEventHandler* inHandler,
                                                    Linux::FileDescriptor inFd)
{
    if (inHandler == nullptr)
        return kInvalidArgument;
    inHandler->addRef();
    mHandlers.push_back({inHandler, inFd});
    return kResultTrue;
}

tresult PLUGIN_API CHostFrame::unregisterEventHandler(Linux::IEventHandler* inHandler)
{
    const auto gone = std::remove_if(mHandlers.begin(), mHandlers.end(),
                                     [inHandler](const Handler& inEntry)
                                     { return inEntry.mHandler == inHandler; });
    std::for_each(gone, mHandlers.end(), [](const Handler& inEntry) { inEntry.mHandler->release(); });
    mHandlers.erase(gone, mHandlers.end());
    return kResultTrue;
}

tresult PLUGIN_API CHostFrame::registerTimer(Linux::ITimerHandler* inHandler, Linux::TimerInterval inMs)
{
    if (inHandler == nullptr || inMs == 0)
        return kInvalidArgument;
    inHandler->addRef();
    const std::chrono::milliseconds interval(inMs);
    mTimers.push_back({inHandler, interval, std::chrono::steady_clock::now() + interval});
    return kResultTrue;
}

tresult PLUGIN_API CHostFrame::unregisterTimer(Linux::ITimerHandler* inHandler)
{
    const auto gone = std::remove_if(mTimers.begin(), mTimers.end(),
                                     [inHandler](const Timer& inEntry)
                                     { return inEntry.mHandler == inHandler; });
    std::for_each(gone, mTimers.end(), [](const Timer& inEntry) { inEntry.mHandler->release(); });
    mTimers.erase(gone, mTimers.end());
    return kResultTrue;
}

tresult PLUGIN_API CHostFrame::queryInterface(const TUID inIid, void** outObj)
{
    if (outObj == nullptr)
        return kInvalidArgument;
    if (FUnknownPrivate::iidEqual(inIid, IPlugFrame::iid) ||
        FUnknownPrivate::iidEqual(inIid, FUnknown::iid))
    {
        addRef();
        *outObj = static_cast<IPlugFrame*>(this);
        return kResultOk;
    }
    if (mOffersRunLoop && FUnknownPrivate::iidEqual(inIid, Linux::IRunLoop::iid))
    {
        addRef();
        *outObj = static_cast<Linux::IRunLoop*>(this);
        return kResultOk;
    }
    *outObj = nullptr;
    return kNoInterface;
}

void CHostFrame::Serve(int inTimeoutMs)
{
    std::vector<pollfd> polled;
    for (const Handler& handler : mHandlers)
        polled.push_back({handler.mFd, POLLIN, 0});
    if (polled.empty())
        std::this_thread::sleep_for(std::chrono::milliseconds(inTimeoutMs));
    else if (::poll(polled.data(), static_cast<nfds_t>(polled.size()), inTimeoutMs) > 0)
        for (const pollfd& entry : polled)
        {
            // A handler may unregister itself or another one on the way.
            const auto handler = std::find_if(mHandlers.begin(), mHandlers.end(),
                                              [&entry](const Handler& inHandler)
                                              { return inHandler.mFd == entry.fd; });
            if (entry.revents != 0 && handler != mHandlers.end())
                handler->mHandler->onFDIsSet(entry.fd);
        }
    const auto now = std::chrono::steady_clock::now();
    std::vector<Linux::ITimerHandler*> due;
    for (Timer& timer : mTimers)
        if (now >= timer.mDue)
        {
            timer.mDue = now + timer.mInterval;
            due.push_back(timer.mHandler);
        }
    for (Linux::ITimerHandler* timer : due)
        timer->onTimer();
}

std::unique_ptr<CHostEditor> CHostEditor::Open(Vst::IEditController& inController,
                                               bool inOffersRunLoop, int inX, int inY,
                                               std::string& outError)
{
    std::unique_ptr<CHostEditor> editor(new CHostEditor());
    editor->mOffersRunLoop = inOffersRunLoop;
    editor->mView = inController.createView(Vst::ViewType::kEditor);
    if (editor->mView == nullptr)
    {
        outError = "the controller gave no editor";
        return nullptr;
    }
    if (editor->mView->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID) != kResultTrue)
    {
        outError = "the editor does not embed in an X window";
        return nullptr;
    }
    ViewRect size;
    if (editor->mView->getSize(&size) != kResultOk || size.getWidth() <= 0 ||
        size.getHeight() <= 0)
    {
        outError = "the editor has no size";
        return nullptr;
    }
    editor->mWindow = CHostWindow::Open(inX, inY, size.getWidth(), size.getHeight(), outError);
    if (!editor->mWindow)
        return nullptr;
    editor->mFrame = std::make_unique<CHostFrame>(*editor->mWindow, inOffersRunLoop);
    // As hosts do: the frame first, then the window.
    if (editor->mView->setFrame(editor->mFrame.get()) != kResultOk ||
        editor->mView->attached(editor->mWindow->Parent(), kPlatformTypeX11EmbedWindowID) !=
            kResultOk)
    {
        outError = "the editor did not attach";
        return nullptr;
    }
    editor->mAttached = true;
    return editor;
}

CHostEditor::~CHostEditor()
{
    if (mView == nullptr)
        return;
    if (mAttached)
        mView->removed();
    mView->setFrame(nullptr);
    mView->release();
}

void CHostEditor::Serve(int inMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(inMs);
    do
    {
        if (mOffersRunLoop)
            mFrame->Serve(5);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (std::chrono::steady_clock::now() < end);
}

bool CHostEditor::ServeUntil(const std::function<bool()>& inDone, int inHangGuardMs)
{
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(inHangGuardMs);
    while (!inDone())
    {
        if (std::chrono::steady_clock::now() >= giveUp)
            return false;
        Serve(5);
    }
    return true;
}
} // namespace Talvesk::Vst3Host
