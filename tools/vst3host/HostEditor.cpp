/*
 * Plays the host's side of a plug-in editor: it creates the controller's view, embeds it in an X
 * window and keeps it served until it is taken down. OpenInWindow does the setup in a fixed order
 * of view, window, frame and attachment, and the destructor undoes whatever part of it was
 * reached. Once attached, the view sends its resize requests to CHostFrame, which acts on the same
 * window. Callers drive everything else through Serve and ServeUntil.
 */
#include "tools/vst3host/HostEditor.h"

#include <chrono>
#include <thread>

namespace Talvesk::Vst3Host
{
using namespace Steinberg;

tresult PLUGIN_API CHostFrame::resizeView(IPlugView* inView, ViewRect* inNewSize)
{
    if (inView == nullptr || inNewSize == nullptr)
        return kInvalidArgument;
    // The request is recorded before the decision, so Resizes() also holds the ones a size-keeping
    // host refuses.
    mResizes.push_back(*inNewSize);
    if (mKeepsSize)
        return kResultFalse;
    mWindow.Resize(inNewSize->getWidth(), inNewSize->getHeight());
    inView->onSize(inNewSize);
    return kResultTrue;
}

std::unique_ptr<CHostEditor> CHostEditor::Open(Vst::IEditController& inController,
                                               bool inOffersRunLoop, int inX, int inY,
                                               std::string& outError)
{
    return OpenInWindow(inController, inOffersRunLoop, inX, inY, 0, 0, outError);
}

std::unique_ptr<CHostEditor> CHostEditor::OpenInWindow(Vst::IEditController& inController,
                                                       bool inOffersRunLoop, int inX, int inY,
                                                       int inWidth, int inHeight,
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
    // Both sides must be positive for the caller's size to count; Open passes 0 x 0 and so gets
    // the view's own size.
    const bool ownSize = inWidth > 0 && inHeight > 0;
    editor->mWindow = CHostWindow::Open(inX, inY, ownSize ? inWidth : size.getWidth(),
                                        ownSize ? inHeight : size.getHeight(), outError);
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
    // Set only after attached() succeeds: an editor dropped on an earlier return then skips
    // removed() in its destructor.
    editor->mAttached = true;
    return editor;
}

CHostEditor::~CHostEditor()
{
    if (mView == nullptr)
        return;
    if (mAttached)
        mView->removed();
    // The view lets go of the frame while it still exists. The members go after this body, the
    // frame before the window it refers to.
    mView->setFrame(nullptr);
    mView->release();
}

void CHostEditor::Serve(int inMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(inMs);
    // At least one round runs, even for 0 ms.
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
    // The condition is tested before the deadline, so one that already holds succeeds without
    // serving.
    while (!inDone())
    {
        if (std::chrono::steady_clock::now() >= giveUp)
            return false;
        Serve(5);
    }
    return true;
}
} // namespace Talvesk::Vst3Host
