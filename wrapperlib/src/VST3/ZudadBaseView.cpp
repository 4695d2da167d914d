#include "wrapperlib/src/VST3/ZudadBaseView.h"

#include "basictools/log/CLog.h"
#include "jucetalvesklib/src/DeclarativeUI/ViewComp.h"
#include "wrapperlib/src/GUI/HostKeys.h"
#include "wrapperlib/src/GUI/ZudadViewComp.h"
#include "wrapperlib/src/VST3/ControllerMessageThread.h"
#include "wrapperlib/src/VST3/EditorViewLinux.h"
#include "wrapperlib/src/VST3/HostDetection.h"

#include <pluginterfaces/gui/iplugview.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace Talvesk::WrapperLib
{
using Steinberg::kResultFalse;
using Steinberg::kResultOk;
using Steinberg::kResultTrue;
using Steinberg::tresult;

namespace
{
constexpr int kFirstCubaseHost = 22;
constexpr int kLastCubaseHost = 27;
constexpr int kFirstWavelabHost = 32;
constexpr int kLastWavelabHost = 36;

int ClampedSide(int64_t inSide)
{
    return static_cast<int>(std::clamp<int64_t>(inSide, INT32_MIN, INT32_MAX));
}

// inWidth x inHeight at the rectangle's top left corner, sides kept within 32 bits.
Steinberg::ViewRect SizedAt(const Steinberg::ViewRect& inAt, int inWidth, int inHeight)
{
    return Steinberg::ViewRect(inAt.left, inAt.top, ClampedSide(int64_t{inAt.left} + inWidth),
                               ClampedSide(int64_t{inAt.top} + inHeight));
}
} // namespace

ZudadBaseView::ZudadBaseView(Steinberg::Vst::EditController* inController,
                             IEditorContentFactory& inFactory, Steinberg::ViewRect* inRect)
    : Steinberg::Vst::EditorView(inController, inRect),
      mHostType(GetHostType()),
      mRunLoopRegistry(
          [](Steinberg::Linux::IRunLoop* inLoop, bool inAdd)
          {
              if (inAdd)
                  ControllerMessageThread::AddFrameRunLoop(inLoop);
              else
                  ControllerMessageThread::RemoveFrameRunLoop(inLoop);
          }),
      mWindowShownQuery(IsX11HostWindowShown)
{
    mContent = inFactory.CreateContent(*this);
    mContent->GetViewComponent().addComponentListener(this);
    startTimer(kWatchPeriodMs);
}

Steinberg::uint32 PLUGIN_API ZudadBaseView::release()
{
    if (Steinberg::FUnknownPrivate::atomicAdd(refCount, -1) != 0)
        return static_cast<Steinberg::uint32>(refCount);
    // The host may release the view on its own thread while the message thread runs its timer
    // or a listener: those end there before the destructors change what they would call.
    OnMessageThread(
        [this]
        {
            StopMessageThreadCalls();
            return kResultOk;
        });
    refCount = -1000;
    delete this;
    return 0;
}

void ZudadBaseView::StopMessageThreadCalls()
{
    stopTimer();
    mContent->GetViewComponent().removeComponentListener(this);
}

ZudadBaseView::~ZudadBaseView()
{
    // The host may release the view on its own thread: the components go on the message thread.
    OnMessageThread(
        [this]
        {
            StopMessageThreadCalls();
            DropFirstPicture(true);
            juce::Component& component = mContent->GetViewComponent();
            if (component.isOnDesktop())
                component.removeFromDesktop();
            mContent.reset();
            return kResultOk;
        });
    // A host that releases the view without removing it first must not leave the frame's run
    // loop with the message thread.
    UnregisterFrameRunLoop();
    NoteAttached(false);
}

void ZudadBaseView::SetHost(IStandaloneHost* inHost)
{
    StandaloneHostNotifier::SetHost(inHost);
    if (inHost == nullptr)
        return;
    if (auto* root = dynamic_cast<ZudadViewComp*>(mContent->GetRoot()))
    {
        mStandaloneHostSet = true;
        root->EmitSetAudioSettingsEnabled(true);
    }
}

tresult ZudadBaseView::OnMessageThread(const std::function<tresult()>& inCall)
{
    if (!ControllerMessageThread::MustHop())
        return inCall();
    tresult result = kResultFalse;
    if (!ControllerMessageThread::CallOnMessageThread([&] { result = inCall(); }))
        return kResultFalse;
    return result;
}

tresult PLUGIN_API ZudadBaseView::isPlatformTypeSupported(Steinberg::FIDString inType)
{
    return inType != nullptr && std::strcmp(inType, kPlatformTypeX11EmbedWindowID) == 0
               ? kResultTrue
               : kResultFalse;
}

tresult PLUGIN_API ZudadBaseView::attached(void* inParent, Steinberg::FIDString inType)
{
    if (inParent == nullptr)
    {
        TLOG("gui", eLogError, "ZudadBaseView::attached called with a null parent.");
        return kResultFalse;
    }
    if (isPlatformTypeSupported(inType) != kResultTrue)
    {
        TLOG("gui", eLogError,
             "ZudadBaseView::attached called with unsupported type "
                 << (inType != nullptr ? inType : "(null)"));
        return kResultFalse;
    }
    // With the frame's run loop the caller becomes the message thread before the editor is
    // embedded.
    RegisterFrameRunLoop();
    int askWidth = 0;
    int askHeight = 0;
    const tresult result = OnMessageThread(
        [&]
        {
            TLOG("gui", eLogNotice, "In : ZudadBaseView::attached");
            juce::Component& component = mContent->GetViewComponent();
            if (component.isOnDesktop())
                component.removeFromDesktop();
            mOffersAnswered.clear();
            // A window the last host squeezed is not where the root's size comes from.
            if (juce::Component* root = mContent->GetRoot())
                component.setSize(root->getWidth(), root->getHeight());
            mPlatformType = inType;
            component.setOpaque(true);
            component.setVisible(false);
            mParentWindow = reinterpret_cast<uintptr_t>(inParent);
            component.addToDesktop(0, inParent);
            systemWindow = inParent;
            attachedToParent();
            ShowFirstPicture();
            component.setVisible(true);
            if (juce::Component* root = mContent->GetRoot())
            {
                mContent->RootAttached();
                root->setVisible(true);
                rect = Steinberg::ViewRect(0, 0, component.getWidth(), component.getHeight());
            }
            // The context's window now lies over the picture.
            if (mPicturePixmap != 0)
                ShareX11WindowBackground(mPictureWindow);
            // A host window of another size (one a session kept from the host's generic
            // controls) is asked to take the editor's, once an opening: its embedding may never
            // squeeze ours.
            int parentWidth = 0;
            int parentHeight = 0;
            if (juce::Component* root = mContent->GetRoot();
                root != nullptr && GetX11WindowSize(mParentWindow, parentWidth, parentHeight) &&
                (parentWidth != root->getWidth() || parentHeight != root->getHeight()))
            {
                askWidth = root->getWidth();
                askHeight = root->getHeight();
            }
            TLOG("gui", eLogNotice, "Out : ZudadBaseView::attached");
            return kResultOk;
        });
    if (result == kResultOk)
        NoteAttached(true);
    // On the host's own thread, as its other calls.
    if (result == kResultOk && askWidth > 0)
        AskFrameForSize(askWidth, askHeight);
    return result;
}

tresult PLUGIN_API ZudadBaseView::removed()
{
    const tresult result = OnMessageThread(
        [&]
        {
            juce::Component& component = mContent->GetViewComponent();
            if (juce::Component* root = mContent->GetRoot())
            {
                mContent->RootRemoved();
                root->setVisible(false);
            }
            DropFirstPicture(true);
            if (component.isOnDesktop())
                component.removeFromDesktop();
            component.setVisible(false);
            mParentWindow = 0;
            // Clears the system window and tells the controller.
            return CPluginView::removed();
        });
    // The editor is gone from the host's thread: our own thread may take over again.
    UnregisterFrameRunLoop();
    NoteAttached(false);
    return result;
}

tresult PLUGIN_API ZudadBaseView::onKeyDown(Steinberg::char16 inKey, Steinberg::int16 inKeyCode,
                                            Steinberg::int16 inModifiers)
{
    if (mKeyConsumed)
    {
        mKeyConsumed = false;
        return kResultTrue;
    }
    // A host that keeps the window system's focus offers its keys here: a text field being
    // typed into takes them.
    const juce::KeyPress key =
        MakeHostKeyPress(static_cast<char16_t>(inKey), inKeyCode, inModifiers);
    return OnMessageThread(
        [&] { return OfferHostKey(mContent->GetViewComponent(), key) ? kResultTrue : kResultFalse; });
}

tresult PLUGIN_API ZudadBaseView::onKeyUp(Steinberg::char16, Steinberg::int16, Steinberg::int16)
{
    // The release of a key that a text field took is the field's too.
    return OnMessageThread(
        [&] { return IsTypingInto(mContent->GetViewComponent()) ? kResultTrue : kResultFalse; });
}

tresult PLUGIN_API ZudadBaseView::getSize(Steinberg::ViewRect* outSize)
{
    return OnMessageThread(
        [&]
        {
            juce::Component* root = mContent->GetRoot();
            if (outSize == nullptr || root == nullptr)
                return kResultFalse;
            *outSize = Steinberg::ViewRect(0, 0, root->getWidth(), root->getHeight());
            return kResultOk;
        });
}

tresult PLUGIN_API ZudadBaseView::onSize(Steinberg::ViewRect* inNewSize)
{
    if (inNewSize == nullptr)
        return kResultOk;
    const Steinberg::ViewRect asked = *inNewSize;
    return OnMessageThread(
        [&]
        {
            const int64_t width = static_cast<int64_t>(asked.right) - asked.left;
            const int64_t height = static_cast<int64_t>(asked.bottom) - asked.top;
            const bool taken = KeepRootSize(ClampedSide(width), ClampedSide(height));
            juce::Component& component = mContent->GetViewComponent();
            rect = SizedAt(asked, component.getWidth(), component.getHeight());
            if (taken)
                return kResultOk;
            if (FirstOfferOf(ClampedSide(width), ClampedSide(height)))
            {
                TLOG("gui", eLogWarning,
                     "onSize " << width << " x " << height << " is not the editor's size: "
                               << component.getWidth() << " x " << component.getHeight());
                AskFrameForSize(component.getWidth(), component.getHeight());
            }
            return kResultFalse;
        });
}

bool ZudadBaseView::KeepRootSize(int inWidth, int inHeight)
{
    juce::Component& component = mContent->GetViewComponent();
    juce::Component* root = mContent->GetRoot();
    if (root == nullptr)
    {
        component.setSize(std::clamp(inWidth, 1, kMaxViewSide),
                          std::clamp(inHeight, 1, kMaxViewSide));
        return component.getWidth() == inWidth && component.getHeight() == inHeight;
    }
    // The embedded window follows the component's bounds; the root keeps its layout.
    if (component.getWidth() != root->getWidth() || component.getHeight() != root->getHeight())
        component.setSize(root->getWidth(), root->getHeight());
    return inWidth == root->getWidth() && inHeight == root->getHeight();
}

tresult ZudadBaseView::AskFrameForSize(int inWidth, int inHeight)
{
    if (plugFrame == nullptr || mAskingFrame)
        return kResultFalse;
    mAskingFrame = true;
    Steinberg::ViewRect wanted(0, 0, inWidth, inHeight);
    const tresult answer = plugFrame->resizeView(this, &wanted);
    mAskingFrame = false;
    return answer;
}

tresult PLUGIN_API ZudadBaseView::setFrame(Steinberg::IPlugFrame* inFrame)
{
    if (inFrame != plugFrame)
        UnregisterFrameRunLoop();
    const tresult result = OnMessageThread(
        [&]
        {
            plugFrame = inFrame;
            if (juce::Component* root = mContent->GetRoot())
            {
                mContent->GetViewComponent().setSize(root->getWidth(), root->getHeight());
                root->resized();
            }
            return kResultOk;
        });
    // On the host's thread: the frame's run loop makes it the message thread.
    RegisterFrameRunLoop();
    return result;
}

tresult PLUGIN_API ZudadBaseView::checkSizeConstraint(Steinberg::ViewRect* ioRect)
{
    return OnMessageThread(
        [&]
        {
            juce::Component* root = mContent->GetRoot();
            if (ioRect == nullptr || root == nullptr)
                return kResultFalse;
            *ioRect = SizedAt(*ioRect, root->getWidth(), root->getHeight());
            return kResultOk;
        });
}

void ZudadBaseView::RegisterFrameRunLoop()
{
    if (mFrameRunLoop != nullptr || plugFrame == nullptr)
        return;
    Steinberg::Linux::IRunLoop* loop = nullptr;
    if (plugFrame->queryInterface(Steinberg::Linux::IRunLoop::iid, reinterpret_cast<void**>(&loop)) !=
            kResultOk ||
        loop == nullptr)
        return;
    mFrameRunLoop = loop; // the reference is ours until unregistered
    mRunLoopRegistry(loop, true);
}

void ZudadBaseView::NoteAttached(bool inAttached)
{
    if (mAttachedToHost == inAttached)
        return;
    mAttachedToHost = inAttached;
    ControllerMessageThread::NoteEditorAttached(inAttached);
}

void ZudadBaseView::UnregisterFrameRunLoop()
{
    if (mFrameRunLoop == nullptr)
        return;
    Steinberg::Linux::IRunLoop* loop = mFrameRunLoop;
    mFrameRunLoop = nullptr;
    mRunLoopRegistry(loop, false);
    loop->release();
}

void ZudadBaseView::componentMovedOrResized(juce::Component& inComponent, bool, bool inResized)
{
    if (!inResized || &inComponent != &mContent->GetViewComponent())
        return;
    if (mResizingHost)
    {
        ResizeToContent(false);
        return;
    }
    // A size from the host side, such as a host's embedding resizing our window to its own.
    // The root keeps the size it was laid out at. The first time the host gives a size, the
    // window goes back to the root's size and the host is asked to follow. An embedding that
    // decides its child's size itself (GTK's, which intercepts our requests) gives that size
    // again: the window keeps it and shows what of the root fits, since asking again would
    // answer the host's every reply with another request, for ever.
    juce::Component* root = mContent->GetRoot();
    const int hostWidth = inComponent.getWidth();
    const int hostHeight = inComponent.getHeight();
    if (root == nullptr || (hostWidth == root->getWidth() && hostHeight == root->getHeight()))
        return;
    if (!FirstOfferOf(hostWidth, hostHeight))
    {
        TLOG("gui", eLogNotice,
             "the host keeps the editor's window at " << hostWidth << " x " << hostHeight
                                                      << ": shown at that size");
        return;
    }
    KeepRootSize(hostWidth, hostHeight);
    TLOG("gui", eLogNotice,
         "the host sized the editor's window " << hostWidth << " x " << hostHeight << ", asked for "
                                               << inComponent.getWidth() << " x "
                                               << inComponent.getHeight());
    AskFrameForSize(inComponent.getWidth(), inComponent.getHeight());
}

bool ZudadBaseView::FirstOfferOf(int inWidth, int inHeight)
{
    const std::pair<int, int> size(inWidth, inHeight);
    if (std::find(mOffersAnswered.begin(), mOffersAnswered.end(), size) != mOffersAnswered.end() ||
        mOffersAnswered.size() >= kMaxOffersAnswered)
        return false;
    mOffersAnswered.push_back(size);
    return true;
}

void ZudadBaseView::ResizeToContent(bool inForce)
{
    juce::Component* root = mContent->GetRoot();
    if ((!mResizingHost && !inForce) || root == nullptr)
        return;
    juce::Component& component = mContent->GetViewComponent();
    const juce::Rectangle<int> area = component.getLocalArea(root, root->getLocalBounds());
    const int w = area.getWidth();
    const int h = area.getHeight();
    // A new size of the root: every size the host gives is answered once again.
    mOffersAnswered.clear();
    component.setSize(w, h);
    if (plugFrame == nullptr)
        return;
    Steinberg::ViewRect wanted(0, 0, w, h);
    const tresult answer = AskFrameForSize(w, h);
    if (answer == kResultFalse && mHostType >= kFirstCubaseHost && mHostType <= kLastCubaseHost &&
        mUnderVst2Wrapper)
    {
        // The host's own window follows its embed window here: resizing the parent is not ours.
        onSize(&wanted);
    }
    if (mHostType >= kFirstWavelabHost && mHostType <= kLastWavelabHost)
        component.setBounds(0, 0, w, h);
}

void ZudadBaseView::WatchHostWindow()
{
    const bool shown = mParentWindow != 0 && mWindowShownQuery(mParentWindow);
    if (mHostWindowShown.exchange(shown) != shown)
        mContent->HostWindowShownChanged(shown);
    juce::Component& component = mContent->GetViewComponent();
    const bool focused = component.hasKeyboardFocus(true) ||
                         (component.getPeer() != nullptr && component.getPeer()->isFocused());
    if (mEditorFocused.exchange(focused) != focused && !focused)
        mContent->EditorFocusLost();
}

void ZudadBaseView::ShowFirstPicture()
{
    DropFirstPicture(true);
    juce::Component& component = mContent->GetViewComponent();
    auto* root = dynamic_cast<JuceTalveskLib::DeclarativeUI::ViewComp*>(mContent->GetRoot());
    juce::ComponentPeer* peer = component.getPeer();
    // The root fills the window: its layer is the window's picture.
    if (root == nullptr || peer == nullptr || root->getParentComponent() != &component ||
        root->getBounds() != component.getLocalBounds())
        return;
    // The scale the context renders at: the display's, times the editor's own.
    const juce::Displays::Display* display =
        juce::Desktop::getInstance().getDisplays().getDisplayForRect(component.getScreenBounds());
    const float scale = static_cast<float>((display != nullptr ? display->scale : 1.0) *
                                           static_cast<double>(component.getDesktopScaleFactor()));
    const juce::Image layer = root->PaintFirstLayer(scale);
    if (!layer.isValid())
        return;
    // Premultiplied, the layer's colours are those it shows over the black the frame clears to.
    const juce::Image::BitmapData data(layer, juce::Image::BitmapData::readOnly);
    const auto window = reinterpret_cast<uintptr_t>(peer->getNativeHandle());
    mPicturePixmap = SetX11WindowBackground(window, reinterpret_cast<const uint32_t*>(data.data),
                                            data.width, data.height, data.lineStride);
    mPictureWindow = mPicturePixmap != 0 ? window : 0;
}

void ZudadBaseView::DropFirstPicture(bool inAlways)
{
    auto* root = dynamic_cast<JuceTalveskLib::DeclarativeUI::ViewComp*>(mContent->GetRoot());
    // The first frame is still to come.
    if (!inAlways && root != nullptr && root->HasOpenGLContext() && !root->GetFrameDrawn())
        return;
    // A layer no frame took goes, and with no context to take it the toolkit paints the root.
    if (root != nullptr)
        root->ForgetFirstLayer();
    if (mPicturePixmap == 0)
        return;
    // A window the toolkit already destroyed takes no background: only the pixmap goes.
    juce::ComponentPeer* peer = mContent->GetViewComponent().getPeer();
    const bool sameWindow =
        peer != nullptr && reinterpret_cast<uintptr_t>(peer->getNativeHandle()) == mPictureWindow;
    ClearX11WindowBackground(sameWindow ? mPictureWindow : 0, mPicturePixmap);
    mPicturePixmap = 0;
    mPictureWindow = 0;
}
} // namespace Talvesk::WrapperLib
