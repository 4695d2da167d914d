// The VST2 face of the controller's editor: effEditGetRect, effEditOpen, effEditIdle and
// effEditClose over the same view a VST3 host embeds. The view's frame offers a run loop that
// effEditIdle drives, so the editor runs on the host's editor thread as with a VST3 host's frame.
#include "wrapperlib/src/VST3/Vst2AdapterInstance.h"

#include "basictools/log/CLog.h"

#include <algorithm>
#include <climits>

namespace Talvesk::WrapperLib::Vst2AdapterDetail
{
namespace
{
constexpr const char* kX11Platform = "X11EmbedWindowID";

int16_t ToShort(int32 inValue)
{
    return static_cast<int16_t>(std::clamp<int32>(inValue, SHRT_MIN, SHRT_MAX));
}
} // namespace

tresult PLUGIN_API CEditorFrame::resizeView(IPlugView* inView, ViewRect* inNewSize)
{
    if (inView == nullptr || inNewSize == nullptr)
        return kInvalidArgument;
    return mAdapter.OnResizeRequest(inView, *inNewSize);
}

bool CVst2Adapter::EnsureView()
{
    if (mView)
        return true;
    if (!mHasEditor || !mController)
        return false;
    IPlugView* view = mController->createView(ViewType::kEditor);
    if (view == nullptr)
    {
        TLOG(kLogCategory, eLogError, "VST2 adapter: the plug-in gave no editor");
        return false;
    }
    mView = owned(view);
    if (mView->isPlatformTypeSupported(kX11Platform) != kResultTrue)
    {
        TLOG(kLogCategory, eLogError, "VST2 adapter: the editor cannot embed in an X window");
        mView = nullptr;
        return false;
    }
    if (!mEditorFrame)
        mEditorFrame = std::make_unique<CEditorFrame>(*this);
    return true;
}

VstIntPtr CVst2Adapter::EditGetRect(void* outRect)
{
    if (outRect == nullptr || !EnsureView())
        return 0;
    ViewRect size;
    if (mView->getSize(&size) != kResultOk)
        return 0;
    mEditorRect = {0, 0, ToShort(size.getHeight()), ToShort(size.getWidth())};
    *static_cast<Vst2::ERect**>(outRect) = &mEditorRect;
    return 1;
}

VstIntPtr CVst2Adapter::EditOpen(void* inWindow)
{
    if (inWindow == nullptr)
        return 0;
    if (mEditorOpen)
        EditClose();
    if (!EnsureView())
        return 0;
    // The frame first: its run loop makes this, the host's editor thread, the message thread.
    mView->setFrame(mEditorFrame.get());
    if (mView->attached(inWindow, kX11Platform) != kResultOk)
    {
        TLOG(kLogCategory, eLogError, "VST2 adapter: the editor did not open in the host window");
        mView->setFrame(nullptr);
        mView = nullptr;
        return 0;
    }
    mEditorOpen = true;
    return 1;
}

void CVst2Adapter::EditClose()
{
    if (!mView)
        return;
    if (mEditorOpen)
        mView->removed();
    mEditorOpen = false;
    mView->setFrame(nullptr);
    mView = nullptr;
}

void CVst2Adapter::EditIdle()
{
    if (mEditorOpen && mEditorFrame)
        mEditorFrame->Idle();
}

tresult CVst2Adapter::OnResizeRequest(IPlugView* inView, ViewRect& inNewSize)
{
    const bool taken = CallHost(Vst2::audioMasterSizeWindow, inNewSize.getWidth(),
                                inNewSize.getHeight(), nullptr, 0.0f) != 0;
    mEditorRect = {0, 0, ToShort(inNewSize.getHeight()), ToShort(inNewSize.getWidth())};
    // A VST2 host sizes its window only: the view takes the size itself.
    inView->onSize(&inNewSize);
    return taken ? kResultTrue : kResultFalse;
}
} // namespace Talvesk::WrapperLib::Vst2AdapterDetail
