#pragma once
// The root of a built GUI: the component that owns the whole tree, the GUI's drag-and-drop
// container and the OpenGL renderer of the one context every GL-drawn widget shares. It lives
// as long as the controller and is shown by a new BaseView at each opening of the editor.
//
// The render thread walks the tree only while it holds the message-manager lock: the context
// takes that lock for the frames it asks (component painting is on), and a frame that arrives
// without it is skipped, so the message thread's changes to the tree never race the walk.
// A frame is asked only when something changed: an area the toolkit repaints, or a GL-drawn
// widget asking to be drawn again. It composes only those areas of the kept scene (in order:
// the "opengl-bg" background, the view's software-painted layer, the GL-drawn widgets, which are
// left out where a shown pop-up lies over them) and puts the scene on screen; the toolkit's own
// component image stays transparent over the view.
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Components/Flex.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/DeclarativeUI/GlContextDriver.h"
#include "jucetalvesklib/src/DeclarativeUI/ViewFrameImage.h"
#include "jucetalvesklib/src/graphics/Drawables/RenderContext.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
class BaseView;

// The component the description's "opengl-bg" names.
class IOpenGLBackground
{
public:
    virtual ~IOpenGLBackground() = default;
    virtual void DrawOpenGLBackground() = 0;
};

// The GUI's "MessagePopup", when the description has one: it shows a build error with an
// "Ok" and a "Reinstall" button.
class IGuiErrorPopup
{
public:
    virtual ~IGuiErrorPopup() = default;
    virtual void ShowGuiLoadingError(const std::string& inMessage,
                                     std::function<void()> inReinstall) = 0;
};

// The window frame around a root view inside a parent: 0 here (the host draws its own frame).
struct WindowFrameMetrics
{
    int32_t mPaddedBorder = 0;
    int32_t mCaptionHeight = 0;
};

class ViewComp : public SmartComponent,
                 public juce::DragAndDropContainer,
                 public GlRenderer,
                 public IFlexRootView
{
public:
    // Opens the toolkit's message box: title, message, action of its "Reinstall" button.
    using ErrorBoxOpener = std::function<void(const std::string&, const std::string&,
                                              std::function<void()>)>;

    static constexpr juce::uint32 kBackgroundColour = 0xEE2A2A2Au;

    explicit ViewComp(const std::string& inName);
    ~ViewComp() override;

    // Shows the view in inHost (null only forgets the host) and reports a build error.
    void AttachToHost(BaseView* inHost);
    BaseView* GetHost() const { return mHost; }
    // Creates and attaches a fresh OpenGL context for the current host.
    void SetupRenderContext() override;
    // The view renders without OpenGL afterwards. Nothing without a context.
    void DetachOpenGLContext();
    bool HasOpenGLContext() const { return mDriver != nullptr && mDriver->IsAttached(); }
    // Tells inSubtree that the context closes (its GL widgets free what they hold in it) with
    // the context current: on the render thread when it is not current here, never made current
    // on a second thread. Nothing without a context or while the view is not showing.
    void CloseOpenGLContextFor(SmartComponent& inSubtree);
    GlContextDriver* GetGlDriver() const { return mDriver.get(); }

    void SetSize(int32_t inWidth, int32_t inHeight) override;
    void LayoutChildren() override;
    // Paints the view again, unless it was last painted whole at this display's scale with the
    // images now selected (a refresh as a context attaches finds the first layer up to date).
    virtual void DisplayScaleChanged();
    virtual int32_t GetMaxHeight() const;
    virtual void ResizeHost();
    void DrawOverChildren(juce::Graphics& ioGraphics) override;

    // GlRenderer, on the render thread.
    void newOpenGLContextCreated() override;
    void renderOpenGL() override;
    void openGLContextClosing() override;
    bool ShouldRenderOpenGL() override;
    void PresentLastFrame() override;

    // Message thread. An area of the view (its coordinates) to draw again in the next frame;
    // nullopt: all of it. Asks the frame.
    void AddDamage(std::optional<juce::Rectangle<int>> inArea);
    // Whether the view can be seen (its window mapped and not covered); while not, no frame is
    // asked, and the first one after it shows again is drawn at once.
    void SetViewShown(bool inShown);
    // The window lost what it showed (another window lay over it): the next frame puts the
    // composed picture on screen again.
    void ShowAgain();
    // Message thread, before the window shows: the view's painted layer at inScale pixels per
    // logical pixel, painted now for a picture to show before the first frame, and kept for
    // the first frame of the context set up next, which then paints only what changed since.
    // Null without an area.
    juce::Image PaintFirstLayer(float inScale);
    // Drops a layer painted ahead that no frame took.
    void ForgetFirstLayer();
    // Attached, and its render loop gets no frame request: hidden or without an area.
    bool IsRenderLoopAsleep() const;
    // Render thread counters since construction: frames composed, areas composed in them and
    // their pixels.
    uint64_t GetComposedFrames() const { return mComposedFrames.load(); }
    uint64_t GetPaintedRegions() const { return mPaintedRegions.load(); }
    uint64_t GetComposedPixels() const { return mComposedPixels.load(); }

    void SetMultisampling(bool inOn);
    bool GetMultisampling() const { return mMultisampling; }
    void SetFrameRate(int32_t inFramesPerSecond);
    int32_t GetFrameRate() const { return mFrameRate; }
    bool GetDrawFrames() const { return mDrawFrames.load(); }
    bool GetFrameDrawn() const { return mFrameDrawn.load(); }
    void SetShowRepaints(bool inOn) { mShowRepaints = inOn; }
    void SetOpenGLBackground(IOpenGLBackground* inBackground) { mBackground = inBackground; }
    int32_t GetRequestedHeight() const { return mRequestedHeight; }
    bool IsInResize() const { return mInResize; }
    RenderContext& GetOwnRenderContext() { return mRenderContext; }

    // Seams: the window frame, the error message box, the driver's frame scheduler and version
    // query (applied to each new context), the frame statistics receiver.
    void SetWindowFrameMetrics(WindowFrameMetrics inMetrics) { mFrameMetrics = inMetrics; }
    void SetErrorBoxOpener(ErrorBoxOpener inOpener) { mErrorBoxOpener = std::move(inOpener); }
    void SetDriverFactory(std::function<std::unique_ptr<GlContextDriver>(GlRenderer&)> inFactory)
    {
        mDriverFactory = std::move(inFactory);
    }
    void SetFrameStatisticsSink(GlContextDriver::StatisticsCallback inSink)
    {
        mStatisticsSink = std::move(inSink);
    }

    Signal<void()>& GetGuiWillRebuildSignal() { return mGuiWillRebuild; }

    // Set by the builder while it switches the editor's resolution: flexes then resize at once.
    bool IsChangingResolution() const override { return mChangingResolution; }
    void SetChangingResolution(bool inChanging) { mChangingResolution = inChanging; }

protected:
    const WindowFrameMetrics& GetWindowFrameMetrics() const { return mFrameMetrics; }
    void OpenReinstallPage();

private:
    void InstallPaintTracker();
    void RemovePaintTracker();
    // The scale of the display the view lies on; 0 without one.
    float DisplayScaleHere() const;
    // Render thread, message-manager lock held: composes the damaged areas into the scene.
    void ComposeScene(juce::Rectangle<int> inContextArea);
    // inWithWidgets false: the painted layer only (the area lies under a pop-up).
    void ComposeArea(juce::OpenGLContext& inContext, juce::Rectangle<int> inPixels,
                     juce::Rectangle<int> inContextArea, float inScale, bool inWithWidgets);
    void Present(juce::OpenGLContext& inContext, const juce::RectangleList<int>& inComposed,
                 juce::Rectangle<int> inContextArea);
    // Where frames are composed: in the window's back buffer when it keeps the last frame
    // between swaps (Mesa's software rasteriser), else in the scene, copied to the window after.
    bool ComposesInBackBuffer() const;
    // Binds that target; outFresh when it holds no composed frame of this size.
    bool BindTarget(juce::OpenGLContext& inContext, juce::Rectangle<int> inContextArea,
                    bool& outFresh);

    std::unique_ptr<GlContextDriver> mDriver;
    // Set on the view while a context is attached; owned by the component.
    ViewPaintTracker* mPaintTracker = nullptr;
    ViewFrameLayer mFrameLayer; // render thread
    ViewScene mScene;           // render thread
    // Render thread: the areas composed in the last frames, newest first, and the back buffer's
    // area when it last received the whole scene (empty: it holds no known frame).
    static constexpr size_t kPresentHistory = 4;
    std::vector<juce::RectangleList<int>> mComposedHistory;
    juce::Rectangle<int> mPresentedArea;
    // The context's area in the last frame (empty: none drawn by this context yet).
    juce::Rectangle<int> mLastFrameArea;
    // Written on the message thread, taken by the render thread under the message-manager lock.
    juce::RectangleList<int> mDamage;
    bool mAllDamaged = true;
    // The layer painted ahead by PaintFirstLayer, taken by the next frame, and the tracker it
    // was painted under (each tracker installed has a number of its own).
    juce::Image mFirstLayer;
    uint64_t mFirstLayerTracker = 0;
    uint64_t mTrackerGeneration = 0;
    // The display scale and image size the view was last painted whole at (0: not known).
    float mPaintedDisplayScale = 0.0f;
    std::string mPaintedImageSize;
    bool mViewShown = true;
    std::atomic<uint64_t> mComposedFrames{0};
    std::atomic<uint64_t> mPaintedRegions{0};
    std::atomic<uint64_t> mComposedPixels{0};
    std::atomic<bool> mDrawFrames{true};
    bool mMultisampling = false;
    int32_t mFrameRate = GlContextDriver::kDefaultFrameRate;
    std::atomic<bool> mFrameDrawn{false};
    IOpenGLBackground* mBackground = nullptr;
    BaseView* mHost = nullptr;
    bool mInResize = false;
    bool mChangingResolution = false;
    int32_t mRequestedHeight = 0;
    std::atomic<bool> mShowRepaints{false};
    IGuiErrorPopup* mMessagePopup = nullptr;
    Signal<void()> mGuiWillRebuild;
    RenderContext mRenderContext;
    // Render thread only, but for the restart request of SetSize.
    std::atomic<bool> mRestartFrameClock{true};
    std::atomic<bool> mContextCreatedPending{false};
    double mLastFrameTime = 0.0;
    float mSeconds = 0.0f;
    WindowFrameMetrics mFrameMetrics;
    ErrorBoxOpener mErrorBoxOpener;
    std::function<std::unique_ptr<GlContextDriver>(GlRenderer&)> mDriverFactory;
    GlContextDriver::StatisticsCallback mStatisticsSink;
    std::minstd_rand mHueRandom{std::random_device{}()};
    std::uniform_real_distribution<float> mHue{0.0f, 1.0f};
};
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
