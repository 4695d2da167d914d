#include "jucetalvesklib/src/DeclarativeUI/ViewComp.h"

#include "basictools/log/CLog.h"
#include "jucetalvesklib/src/DeclarativeUI/BaseView.h"

#include <algorithm>
#include <chrono>
#include <limits>

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
namespace
{
double NowSeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void OpenToolkitErrorBox(const std::string& inTitle, const std::string& inMessage,
                         std::function<void()> inReinstall)
{
    const auto options = juce::MessageBoxOptions()
                             .withIconType(juce::MessageBoxIconType::InfoIcon)
                             .withTitle(inTitle)
                             .withMessage(inMessage)
                             .withButton("Reinstall")
                             .withButton("Cancel");
    juce::AlertWindow::showAsync(options, [inReinstall](int inResult)
                                 {
                                     if (inResult == 1 && inReinstall)
                                         inReinstall();
                                 });
}
} // namespace

ViewComp::ViewComp(const std::string& inName)
    : SmartComponent(inName), mErrorBoxOpener(OpenToolkitErrorBox)
{
    RegisterSignal<void()>("GuiWillRebuild", &mGuiWillRebuild);
    RegisterSlot<void(int)>("SetOpenGLRendering",
                            [this](int inValue) { mDrawFrames = inValue == 0; });
    SetRenderContext(&mRenderContext);
    GetHoverDrawable().SetRenderContext(&mRenderContext);
    GetDisabledDrawable().SetRenderContext(&mRenderContext);
    SetBackgroundColour(juce::Colour(kBackgroundColour));
    setOpaque(true);
}

ViewComp::~ViewComp()
{
    DetachOpenGLContext();
}

void ViewComp::AttachToHost(BaseView* inHost)
{
    mHost = inHost;
    if (mHost == nullptr)
        return;
    setVisible(true);
    mHost->addAndMakeVisible(this);
    setBounds(0, 0, getWidth(), getHeight());

    IViewBuilder* builder = mHost->GetBuilder();
    const std::string error = builder != nullptr ? builder->GetLastError() : std::string();
    if (error.empty())
    {
        mHost->SetGuiLoaded(true);
        return;
    }
    mMessagePopup = dynamic_cast<IGuiErrorPopup*>(GetChild("MessagePopup", true));
    if (mMessagePopup != nullptr)
    {
        mMessagePopup->ShowGuiLoadingError("Error on GUI loading: " + error,
                                           [this] { OpenReinstallPage(); });
        mHost->SetGuiLoaded(true);
        return;
    }
    juce::Component::SafePointer<ViewComp> self(this);
    mErrorBoxOpener("Error while loading the plugin interface",
                    "Something went wrong, we strongly recommend you to reinstall the product.",
                    [self]
                    {
                        if (self != nullptr)
                            self->OpenReinstallPage();
                    });
    mHost->SetGuiLoaded(false);
}

void ViewComp::OpenReinstallPage()
{
    if (mHost == nullptr || mHost->GetBuilder() == nullptr)
        return;
    const std::string url = mHost->GetBuilder()->GetReinstallUrl();
    if (!url.empty() && IsOpenableUrl(url))
        juce::URL(url).launchInDefaultBrowser();
}

void ViewComp::SetupRenderContext()
{
    if (mHost == nullptr)
        return;
    DetachOpenGLContext();
    mDriver = mDriverFactory ? mDriverFactory(*this) : std::make_unique<GlContextDriver>(*this);
    if (mStatisticsSink)
        mDriver->SetStatisticsCallback(mStatisticsSink);
    juce::Component::SafePointer<ViewComp> self(this);
    mDriver->SetSoftwareFallback(
        [self]
        {
            if (self == nullptr)
                return;
            TLOG("gui", eLogNotice, "OpenGL unusable: " << self->getName() << " renders in software");
            self->RemovePaintTracker();
        });
    mDriver->SetMultisampling(mMultisampling);
    mDriver->SetFrameRate(mFrameRate);
    mDriver->SetHasBackground(mBackground != nullptr);
    mDriver->AttachTo(*mHost);
    InstallPaintTracker();
}

void ViewComp::InstallPaintTracker()
{
    if (mPaintTracker != nullptr)
        return;
    juce::Component::SafePointer<ViewComp> self(this);
    auto tracker = std::make_unique<ViewPaintTracker>(
        [self]
        {
            if (self != nullptr && self->mDriver != nullptr && self->mDriver->IsAttached())
                self->mDriver->GetContext().triggerRepaint();
        });
    mPaintTracker = tracker.get();
    setCachedComponentImage(tracker.release());
}

void ViewComp::RemovePaintTracker()
{
    if (mPaintTracker == nullptr)
        return;
    mPaintTracker = nullptr;
    setCachedComponentImage(nullptr);
    // The toolkit paints the view itself again.
    repaint();
}

void ViewComp::DetachOpenGLContext()
{
    if (mDriver == nullptr)
        return;
    mDriver->Detach();
    mRenderContext.SetOpenGLContext(nullptr);
    mRenderContext.SetRootComponent(nullptr);
    mDriver.reset();
    RemovePaintTracker();
    mFrameDrawn = false;
}

void ViewComp::SetMultisampling(bool inOn)
{
    mMultisampling = inOn;
    if (mDriver != nullptr)
        mDriver->SetMultisampling(inOn);
}

void ViewComp::SetFrameRate(int32_t inFramesPerSecond)
{
    mFrameRate = std::max(1, inFramesPerSecond);
    if (mDriver != nullptr)
        mDriver->SetFrameRate(mFrameRate);
}

void ViewComp::SetSize(int32_t inWidth, int32_t inHeight)
{
    mRequestedHeight = inHeight;
    const int32_t maxHeight = GetMaxHeight();
    const bool outermost = !mInResize;
    mInResize = true;
    setBounds(getX(), getY(), inWidth, std::min(maxHeight, inHeight));
    if (outermost)
    {
        ResizeHost();
        mInResize = false;
        mRestartFrameClock = true;
    }
}

void ViewComp::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    if (!mInResize)
        ResizeHost();
}

void ViewComp::DisplayScaleChanged()
{
    // The drawables read the scale when they paint next.
    repaint();
}

int32_t ViewComp::GetMaxHeight() const
{
    const juce::Displays::Display* display =
        juce::Desktop::getInstance().getDisplays().getDisplayForPoint(getScreenPosition());
    if (display == nullptr)
        return std::numeric_limits<int32_t>::max();
    int32_t height = display->userArea.getHeight() - getY();
    if (getParentComponent() != nullptr)
        height -= 2 * mFrameMetrics.mPaddedBorder + mFrameMetrics.mCaptionHeight;
    return height;
}

void ViewComp::ResizeHost()
{
    if (mHost != nullptr)
        mHost->setBounds(0, 0, getWidth(), getHeight());
}

void ViewComp::DrawOverChildren(juce::Graphics& ioGraphics)
{
    SmartComponent::DrawOverChildren(ioGraphics);
    if (!mShowRepaints)
        return;
    ioGraphics.setColour(juce::Colour::fromHSV(mHue(mHueRandom), 0.7f, 0.7f, 64.0f / 255.0f));
    ioGraphics.fillRect(ioGraphics.getClipBounds());
}

void ViewComp::newOpenGLContextCreated()
{
    // The tree is told on the first frame, under the lock.
    mContextCreatedPending = true;
}

void ViewComp::renderOpenGL()
{
    // The context holds the message-manager lock for the frames it asks with component
    // painting on; without it the message thread may be changing the tree: skip the frame.
    if (!juce::MessageManager::getInstance()->currentThreadHasLockedMessageManager())
        return;
    if (!isVisible())
        return;
    // The painted layer is drawn with frames off too: the GUI stays on screen, only the
    // GL-drawn widgets stand still.
    DrawPaintedLayer();
    if (!mDrawFrames)
        return;
    if (mContextCreatedPending.exchange(false))
    {
        // From the context's first frame on, the tree's GL-drawn widgets place their viewports
        // by the root's height and ask frames and frame buffers of this context.
        mRenderContext.SetComponent(this);
        mRenderContext.SetRootComponent(this);
        mRenderContext.SetOpenGLContext(&mDriver->GetContext());
        OpenGLContextCreated();
    }

    const double now = NowSeconds();
    if (mRestartFrameClock.exchange(false))
        mLastFrameTime = now;
    mSeconds += static_cast<float>(now - mLastFrameTime);
    mLastFrameTime = now;

    float largest = 1.0f;
    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
        largest = std::max(largest, static_cast<float>(display.scale));
    if (largest > 0.0f && largest != mRenderContext.mLargestDisplayScale)
        mRenderContext.mLargestDisplayScale = largest;

    // Every widget draws within the view's bounds and its ancestors' scissor boxes (only with a
    // context current: a walk without one sets no GL state).
    const bool current = juce::OpenGLContext::getCurrentContext() != nullptr;
    if (current)
    {
        mRenderContext.PushViewport({0, 0, getWidth(), getHeight()});
        mRenderContext.ApplyViewport();
    }
    RenderOpenGLTree(juce::Point<int>());
    // The widgets clip with the scissor: left on, it would keep the rest of the window at an
    // old frame wherever the toolkit draws the components' image without clearing.
    if (current)
    {
        mRenderContext.ApplyViewport();
        mRenderContext.PopViewport();
        juce::gl::glDisable(juce::gl::GL_SCISSOR_TEST);
    }
    mFrameDrawn = true;
}

void ViewComp::DrawPaintedLayer()
{
    if (mPaintTracker == nullptr || mDriver == nullptr ||
        juce::OpenGLContext::getCurrentContext() == nullptr)
        return;
    // The toolkit sets the viewport to its whole area before it calls the renderer.
    GLint viewport[4] = {};
    juce::gl::glGetIntegerv(juce::gl::GL_VIEWPORT, viewport);
    mFrameLayer.Render(mDriver->GetContext(), *this, *mPaintTracker,
                       {viewport[0], viewport[1], viewport[2], viewport[3]});
}

void ViewComp::openGLContextClosing()
{
    // The context closes while the message thread waits for it: the tree stands still.
    if (!mContextCreatedPending.exchange(false))
        OpenGLContextClosing();
    mRenderContext.ReleaseOpenGLResources();
    mRenderContext.SetOpenGLContext(nullptr);
    mRenderContext.SetRootComponent(nullptr);
    mFrameLayer.Release();
    mFrameDrawn = false;
}

void ViewComp::CloseOpenGLContextFor(SmartComponent& inSubtree)
{
    if (!HasOpenGLContext() || !isShowing())
        return;
    juce::OpenGLContext& context = mDriver->GetContext();
    if (context.isActive())
    {
        inSubtree.OpenGLContextClosing();
        return;
    }
    context.executeOnGLThread([&inSubtree](juce::OpenGLContext&) { inSubtree.OpenGLContextClosing(); },
                              true);
}

void ViewComp::RenderOpenGLBackground()
{
    if (mBackground != nullptr &&
        juce::MessageManager::getInstance()->currentThreadHasLockedMessageManager())
        mBackground->DrawOpenGLBackground();
}

bool ViewComp::ShouldRenderOpenGL()
{
    return mHost == nullptr || mHost->ShouldRenderOpenGL();
}
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
