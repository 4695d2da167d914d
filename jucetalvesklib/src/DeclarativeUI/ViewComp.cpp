#include "jucetalvesklib/src/DeclarativeUI/ViewComp.h"

#include "basictools/log/CLog.h"
#include "jucetalvesklib/src/DeclarativeUI/BaseView.h"
#include "jucetalvesklib/src/graphics/TalveskImageManager.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <utility>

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

// Whether a GL-drawn widget shows in inComponent's subtree (itself included).
bool HoldsGlWidget(const juce::Component& inComponent)
{
    if (const auto* smart = dynamic_cast<const SmartComponent*>(&inComponent);
        smart != nullptr && smart->NeedsOpenGLRendering())
        return true;
    for (const juce::Component* child : inComponent.getChildren())
        if (child->isVisible() && HoldsGlWidget(*child))
            return true;
    return false;
}

// What lies above the rest of the view and hides what is under it: showing components kept on
// top (a pop-up panel, the search proposals) that fill their box opaquely and hold no GL-drawn
// widget. The GL-drawn widgets are composed over the painted layer, so without this a live
// display under an open pop-up would draw over it. In the view's coordinates.
void CollectCovers(const juce::Component& inView, const juce::Component& inParent,
                   juce::RectangleList<int>& ioCovers)
{
    for (const juce::Component* child : inParent.getChildren())
    {
        if (!child->isVisible())
            continue;
        const auto* smart = dynamic_cast<const SmartComponent*>(child);
        if (child->isAlwaysOnTop() && smart != nullptr &&
            std::as_const(*smart).GetBackground().GetColour().isOpaque() && !HoldsGlWidget(*child))
            ioCovers.add(inView.getLocalArea(child, child->getLocalBounds()));
        else
            CollectCovers(inView, *child, ioCovers);
    }
}
} // namespace

ViewComp::ViewComp(const std::string& inName)
    : SmartComponent(inName), mErrorBoxOpener(OpenToolkitErrorBox)
{
    RegisterSignal<void()>("GuiWillRebuild", &mGuiWillRebuild);
    RegisterSlot<void(int)>("SetOpenGLRendering",
                            [this](int inValue) { mDrawFrames = inValue == 0; });
    SetRenderContext(&mRenderContext);
    // The widget's area, rounded on its way up, with the pixels at its edges.
    mRenderContext.SetFrameRequester([this](juce::Rectangle<int> inArea) { AddDamage(inArea.expanded(1)); });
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
    juce::Image firstLayer = std::move(mFirstLayer);
    mFirstLayer = juce::Image();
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
    mDriver->SetShown(mViewShown);
    // A new context holds nothing: its first frame composes the whole view.
    mAllDamaged = true;
    mDamage.clear();
    InstallPaintTracker();
    // A layer painted ahead under the tracker still in place: the first frame starts from it
    // and paints what the tracker heard since.
    if (firstLayer.isValid() && mFirstLayerTracker == mTrackerGeneration)
        mFirstLayer = std::move(firstLayer);
    mDriver->AttachTo(*mHost);
}

void ViewComp::InstallPaintTracker()
{
    if (mPaintTracker != nullptr)
        return;
    juce::Component::SafePointer<ViewComp> self(this);
    auto tracker = std::make_unique<ViewPaintTracker>(
        [self](std::optional<juce::Rectangle<int>> inArea)
        {
            if (self != nullptr)
                self->AddDamage(inArea);
        });
    mPaintTracker = tracker.get();
    ++mTrackerGeneration;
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
    mAllDamaged = true;
    mDamage.clear();
    mFirstLayer = juce::Image();
}

juce::Image ViewComp::PaintFirstLayer(float inScale)
{
    mFirstLayer = juce::Image();
    juce::Image layer = ViewFrameLayer::PaintWhole(*this, inScale);
    if (!layer.isValid())
        return layer;
    // What changes from now on is painted again by the first frame: the tracker hears it, and
    // only a layer painted under the tracker of that frame is taken.
    InstallPaintTracker();
    mPaintTracker->TakeInvalid(getLocalBounds());
    mPaintedDisplayScale = DisplayScaleHere();
    mPaintedImageSize = TalveskImageManager::GetInstance()->GetCurrentSize();
    mFirstLayer = layer;
    mFirstLayerTracker = mTrackerGeneration;
    return layer;
}

void ViewComp::ForgetFirstLayer()
{
    mFirstLayer = juce::Image();
    // Installed for a context that never came: the toolkit paints the view again.
    if (mDriver == nullptr)
        RemovePaintTracker();
}

void ViewComp::AddDamage(std::optional<juce::Rectangle<int>> inArea)
{
    if (!inArea)
    {
        mAllDamaged = true;
        mDamage.clear();
    }
    else if (!mAllDamaged)
        mDamage.add(*inArea);
    // A view without an area draws nothing: the damage waits for a size.
    if (mDriver == nullptr || getWidth() <= 0 || getHeight() <= 0)
        return;
    mDriver->RequestFrame();
}

void ViewComp::SetViewShown(bool inShown)
{
    mViewShown = inShown;
    if (mDriver != nullptr)
        mDriver->SetShown(inShown);
}

void ViewComp::ShowAgain()
{
    if (mDriver != nullptr && getWidth() > 0 && getHeight() > 0)
        mDriver->RequestFrame();
}

bool ViewComp::IsRenderLoopAsleep() const
{
    return HasOpenGLContext() &&
           (mDriver->IsAsleep() || getWidth() <= 0 || getHeight() <= 0 || !isShowing());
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

float ViewComp::DisplayScaleHere() const
{
    const juce::Displays::Display* display =
        juce::Desktop::getInstance().getDisplays().getDisplayForRect(getScreenBounds());
    return display != nullptr ? static_cast<float>(display->scale) : 0.0f;
}

void ViewComp::DisplayScaleChanged()
{
    const float scale = DisplayScaleHere();
    const std::string& images = TalveskImageManager::GetInstance()->GetCurrentSize();
    if (scale > 0.0f && scale == mPaintedDisplayScale && images == mPaintedImageSize)
        return;
    mPaintedDisplayScale = scale;
    mPaintedImageSize = images;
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
    // The host's overlay is drawn by the toolkit only while the view paints in software.
    if (mHost != nullptr && HasOpenGLContext())
    {
        const juce::Graphics::ScopedSaveState state(ioGraphics);
        ioGraphics.addTransform(juce::AffineTransform::translation(-getPosition().toFloat()));
        mHost->DrawLoadingError(ioGraphics);
    }
    if (!mShowRepaints)
        return;
    ioGraphics.setColour(juce::Colour::fromHSV(mHue(mHueRandom), 0.7f, 0.7f, 64.0f / 255.0f));
    ioGraphics.fillRect(ioGraphics.getClipBounds());
}

void ViewComp::newOpenGLContextCreated()
{
    // The tree is told on the first frame, under the lock.
    mContextCreatedPending = true;
    // A new context's back buffer holds none of the frames composed before: all is drawn anew.
    mPresentedArea = {};
    mLastFrameArea = {};
}

void ViewComp::renderOpenGL()
{
    // The context holds the message-manager lock for the frames it asks with component
    // painting on; without it the message thread may be changing the tree: skip the frame.
    if (!juce::MessageManager::getInstance()->currentThreadHasLockedMessageManager())
        return;
    if (!isVisible())
        return;
    if (mDrawFrames && mContextCreatedPending.exchange(false))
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

    if (mDriver == nullptr || juce::OpenGLContext::getCurrentContext() == nullptr)
    {
        // Nothing to compose into: the walk sets no GL state.
        if (mDrawFrames)
            RenderOpenGLTree(juce::Point<int>());
        mFrameDrawn = true;
        return;
    }
    // The toolkit sets the viewport to its whole area before it calls the renderer.
    GLint viewport[4] = {};
    juce::gl::glGetIntegerv(juce::gl::GL_VIEWPORT, viewport);
    ComposeScene({viewport[0], viewport[1], viewport[2], viewport[3]});
    mFrameDrawn = true;
}

void ViewComp::ComposeScene(juce::Rectangle<int> inContextArea)
{
    using namespace juce::gl;
    juce::OpenGLContext& context = mDriver->GetContext();
    const float scale = static_cast<float>(context.getRenderingScale());
    if (mFirstLayer.isValid())
    {
        mFrameLayer.Adopt(std::move(mFirstLayer));
        mFirstLayer = juce::Image();
    }
    const juce::RectangleList<int> painted = mPaintTracker != nullptr
                                                 ? mFrameLayer.Update(*this, *mPaintTracker, scale)
                                                 : juce::RectangleList<int>();
    bool fresh = false;
    if (!BindTarget(context, inContextArea, fresh))
        return;

    juce::RectangleList<int> damage;
    if (fresh || mAllDamaged)
        damage.add(getLocalBounds());
    else
    {
        damage = mDamage;
        damage.add(painted);
    }
    mDamage.clear();
    mAllDamaged = false;
    damage.clipTo(getLocalBounds());

    // The damaged areas in pixels of the context's area (top row 0).
    const auto toPixels = juce::AffineTransform::translation(getPosition().toFloat()).scaled(scale);
    juce::RectangleList<int> pixels;
    for (const juce::Rectangle<int>& area : damage)
        pixels.add(area.toFloat().transformedBy(toPixels).getSmallestIntegerContainer());
    pixels.clipTo(inContextArea.withZeroOrigin());
    // Many small areas cost more walks of the tree than one that holds them.
    constexpr int kMostAreas = 8;
    if (pixels.getNumRectangles() > kMostAreas)
        pixels = juce::RectangleList<int>(pixels.getBounds());
    if (!pixels.isEmpty())
    {
        juce::RectangleList<int> coverPixels;
        if (mDrawFrames)
        {
            juce::RectangleList<int> covers;
            CollectCovers(*this, *this, covers);
            for (const juce::Rectangle<int>& cover : covers)
                coverPixels.add(cover.toFloat().transformedBy(toPixels).getSmallestIntegerContainer());
        }
        for (const juce::Rectangle<int>& area : pixels)
        {
            // The covered parts of the area get the painted layer only.
            juce::RectangleList<int> open(area);
            open.subtract(coverPixels);
            juce::RectangleList<int> covered(area);
            covered.clipTo(coverPixels);
            for (const juce::Rectangle<int>& part : open)
                ComposeArea(context, part, inContextArea, scale, true);
            for (const juce::Rectangle<int>& part : covered)
                ComposeArea(context, part, inContextArea, scale, false);
            mComposedPixels += static_cast<uint64_t>(area.getWidth()) * static_cast<uint64_t>(area.getHeight());
        }
        ++mComposedFrames;
        mPaintedRegions += static_cast<uint64_t>(pixels.getNumRectangles());
    }
    glDisable(GL_SCISSOR_TEST);
    Present(context, pixels, inContextArea);
}

bool ViewComp::ComposesInBackBuffer() const
{
    return mDriver != nullptr && mDriver->KeepsBackBuffer();
}

bool ViewComp::BindTarget(juce::OpenGLContext& inContext, juce::Rectangle<int> inContextArea,
                          bool& outFresh)
{
    if (!ComposesInBackBuffer())
        return mScene.BindForDrawing(inContextArea.getWidth(), inContextArea.getHeight(), outFresh);
    juce::gl::glBindFramebuffer(juce::gl::GL_FRAMEBUFFER, inContext.getFrameBufferID());
    // The back buffer holds a composed frame of this size once one was drawn into it.
    outFresh = mPresentedArea != inContextArea.withZeroOrigin();
    return true;
}

void ViewComp::Present(juce::OpenGLContext& inContext, const juce::RectangleList<int>& inComposed,
                       juce::Rectangle<int> inContextArea)
{
    const juce::Rectangle<int> area = inContextArea.withZeroOrigin();
    // The window's new size can reach the server after the frame took its buffer: the first
    // frame of a new size may land in the old buffer and be lost. The buffer is trusted once a
    // second frame has the same size, and that frame is asked.
    const bool settled = mLastFrameArea.isEmpty() || mLastFrameArea == area;
    mLastFrameArea = area;
    if (!settled && mDriver != nullptr)
        mDriver->RequestFrameLater();
    if (ComposesInBackBuffer())
    {
        // Composed in place: the window shows it with the swap.
        mPresentedArea = settled ? area : juce::Rectangle<int>();
        return;
    }
    // The back buffer still holds an earlier frame (age n: the one n swaps ago): only what was
    // composed since is copied into it; otherwise the whole scene is.
    mComposedHistory.insert(mComposedHistory.begin(), inComposed);
    if (mComposedHistory.size() > kPresentHistory)
        mComposedHistory.pop_back();
    const int age = mDriver->GetBackBufferAge();
    const bool sameBuffer = mPresentedArea == area;
    if (!sameBuffer || age < 1 || static_cast<size_t>(age) > mComposedHistory.size())
    {
        mScene.Present(inContext);
        mPresentedArea = settled ? area : juce::Rectangle<int>();
        return;
    }
    juce::RectangleList<int> areas;
    for (size_t i = 0; i < static_cast<size_t>(age); ++i)
        areas.add(mComposedHistory[i]);
    mScene.Present(inContext, &areas);
}

void ViewComp::ComposeArea(juce::OpenGLContext& inContext, juce::Rectangle<int> inPixels,
                           juce::Rectangle<int> inContextArea, float inScale, bool inWithWidgets)
{
    using namespace juce::gl;
    const int height = inContextArea.getHeight();
    const juce::Rectangle<int> clip(inPixels.getX(), height - inPixels.getBottom(),
                                    inPixels.getWidth(), inPixels.getHeight());
    bool fresh = false;
    BindTarget(inContext, inContextArea, fresh);
    glViewport(0, 0, inContextArea.getWidth(), height);
    glEnable(GL_SCISSOR_TEST);
    glScissor(clip.getX(), clip.getY(), clip.getWidth(), clip.getHeight());
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    if (mBackground != nullptr && mDriver->HasBackground())
        mBackground->DrawOpenGLBackground();
    const juce::Point<int> at(juce::roundToInt(static_cast<float>(getX()) * inScale),
                              juce::roundToInt(static_cast<float>(getY()) * inScale));
    mFrameLayer.Draw(inContext, inPixels, at, inContextArea.withZeroOrigin());
    if (!mDrawFrames || !inWithWidgets)
        return;
    // Every widget draws within the view's bounds, its ancestors' scissor boxes and this area.
    mRenderContext.PushViewport({0, 0, getWidth(), getHeight()});
    mRenderContext.PushClip(clip);
    mRenderContext.ApplyViewport();
    RenderOpenGLTree(juce::Point<int>());
    mRenderContext.PopViewport();
    mRenderContext.PopViewport();
}

void ViewComp::PresentLastFrame()
{
    if (mDriver == nullptr || juce::OpenGLContext::getCurrentContext() == nullptr)
        return;
    // Nothing composed yet: with the message thread held the editor itself is drawn (better
    // shown than an empty buffer); without it, only the last frame can be shown.
    const bool composed = ComposesInBackBuffer() ? !mPresentedArea.isEmpty() : mScene.IsValid();
    if (!composed && juce::MessageManager::getInstance()->currentThreadHasLockedMessageManager())
    {
        renderOpenGL();
        return;
    }
    // A back buffer that keeps its frame shows it again as it is.
    if (ComposesInBackBuffer())
        return;
    mScene.Present(mDriver->GetContext());
    mPresentedArea = {};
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
    mScene.Release();
    mComposedHistory.clear();
    mPresentedArea = {};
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
    mDriver->RunOnRenderThread([&inSubtree] { inSubtree.OpenGLContextClosing(); });
}

bool ViewComp::ShouldRenderOpenGL()
{
    return mHost == nullptr || mHost->ShouldRenderOpenGL();
}
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
