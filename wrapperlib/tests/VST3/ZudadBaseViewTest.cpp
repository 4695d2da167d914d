#include "wrapperlib/src/VST3/ZudadBaseView.h"

#include "jucetalvesklib/src/DeclarativeUI/ViewComp.h"

#include "testsupport/src/LogCapture.h"
#include "testsupport/wrapper/FakeEditorContent.h"
#include "testsupport/wrapper/FakePlugFrame.h"
#include "wrapperlib/src/VST3/ControllerMessageThread.h"
#include "wrapperlib/src/VST3/EditorViewLinux.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

namespace Talvesk::WrapperLib
{
namespace
{
namespace T = ::Talvesk::Test;
using Steinberg::kResultFalse;
using Steinberg::kResultOk;
using Steinberg::kResultTrue;
using Steinberg::ViewRect;

std::string Text(const ViewRect& inRect)
{
    return std::to_string(inRect.left) + "," + std::to_string(inRect.top) + "," +
           std::to_string(inRect.right) + "," + std::to_string(inRect.bottom);
}

// This program embeds windows: Xlib in threaded mode, and a harmless X error (a window gone
// between two queries) must not end it.
const bool kXlibReady = []
{
    XInitThreads();
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    return true;
}();

// The host's window: a real X window on the test's server.
class HostWindow
{
public:
    HostWindow()
    {
        mDisplay = XOpenDisplay(nullptr);
        if (mDisplay == nullptr)
            return;
        mWindow =
            XCreateSimpleWindow(mDisplay, DefaultRootWindow(mDisplay), 0, 0, 900, 700, 0, 0, 0);
        XMapWindow(mDisplay, mWindow);
        XSync(mDisplay, False);
    }
    ~HostWindow()
    {
        if (mDisplay == nullptr)
            return;
        XDestroyWindow(mDisplay, mWindow);
        XCloseDisplay(mDisplay);
    }
    void* Parent() const { return reinterpret_cast<void*>(static_cast<uintptr_t>(mWindow)); }
    uintptr_t Id() const { return mWindow; }
    void Unmap()
    {
        XUnmapWindow(mDisplay, mWindow);
        XSync(mDisplay, False);
    }
    void Map()
    {
        XMapWindow(mDisplay, mWindow);
        XSync(mDisplay, False);
    }
    // What a window manager sets on a minimised top-level window.
    void MarkHidden()
    {
        const Atom state = XInternAtom(mDisplay, "_NET_WM_STATE", False);
        const Atom hidden = XInternAtom(mDisplay, "_NET_WM_STATE_HIDDEN", False);
        XChangeProperty(mDisplay, mWindow, state, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&hidden), 1);
        XSync(mDisplay, False);
    }

    Display* mDisplay = nullptr;
    Window mWindow = 0;
};

class ZudadBaseViewTest : public T::ProcessLogFixture
{
protected:
    ZudadBaseViewTest()
        : mFactory([this](ZudadBaseView&)
                   { return std::make_unique<T::PlainEditorContent>(mWithRoot); })
    {
    }
    // The host holds the view's reference; the test is that host.
    Steinberg::IPtr<ZudadBaseView> MakeView()
    {
        auto view = Steinberg::owned(new ZudadBaseView(nullptr, mFactory));
        view->SetRunLoopRegistry(
            [this](Steinberg::Linux::IRunLoop* inLoop, bool inAdd)
            {
                mRegistry.push_back((inAdd ? "add " : "remove ") +
                                    std::to_string(inLoop == mFrame.AsRunLoop()));
            });
        return view;
    }

    juce::ScopedJuceInitialiser_GUI mJuce;
    bool mWithRoot = true;
    T::ContentFactory<T::PlainEditorContent> mFactory;
    T::FakePlugFrame mFrame{true};
    std::vector<std::string> mRegistry;
};
// An editor whose root is a root view of one opaque colour, without an OpenGL context: nothing
// but the window's own background can draw it.
class ColourRootContent : public WrapperLib::IEditorContent
{
public:
    static constexpr juce::uint32 kColour = 0xFF3080C0u;
    ColourRootContent()
    {
        mView.setSize(300, 200);
        mRoot.SetBackgroundColour(juce::Colour(kColour));
        mRoot.setBounds(0, 0, 300, 200);
        mView.addAndMakeVisible(mRoot);
    }
    ~ColourRootContent() override { mView.removeChildComponent(&mRoot); }
    juce::Component& GetViewComponent() override { return mView; }
    juce::Component* GetRoot() override { return &mRoot; }

    juce::Component mView{"view"};
    JuceTalveskLib::DeclarativeUI::ViewComp mRoot{"root"};
};

// The screen's pixel at a point of the root window, as 0xRRGGBB.
uint32_t ScreenPixel(Display* inDisplay, int inX, int inY)
{
    XImage* image =
        XGetImage(inDisplay, DefaultRootWindow(inDisplay), inX, inY, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr)
        return 0xFFFFFFFFu;
    const auto pixel = static_cast<uint32_t>(XGetPixel(image, 0, 0)) & 0xFFFFFFu;
    XDestroyImage(image);
    return pixel;
}
} // namespace

// The host maps its window after attached returns: the editor shows at once, before the
// message thread has drawn or painted anything.
TEST_F(ZudadBaseViewTest, TheEditorShowsTheMomentTheHostMapsItsWindow)
{
    HostWindow host;
    ASSERT_NE(host.mDisplay, nullptr);
    host.Unmap();
    T::ContentFactory<ColourRootContent> factory([](ZudadBaseView&)
                                                 { return std::make_unique<ColourRootContent>(); });
    auto view = Steinberg::owned(new ZudadBaseView(nullptr, factory));
    view->SetRunLoopRegistry([](Steinberg::Linux::IRunLoop*, bool) {});
    ASSERT_EQ(view->attached(host.Parent(), kPlatformTypeX11EmbedWindowID), kResultOk);
    host.Map();
    // Where the root lies, and at its far corner.
    EXPECT_EQ(ScreenPixel(host.mDisplay, 10, 10), ColourRootContent::kColour & 0xFFFFFFu);
    EXPECT_EQ(ScreenPixel(host.mDisplay, 299, 199), ColourRootContent::kColour & 0xFFFFFFu);
    // Beyond the editor the host's own (black) window shows.
    EXPECT_EQ(ScreenPixel(host.mDisplay, 310, 210), 0u);
    EXPECT_EQ(view->removed(), kResultOk);
    // Opened again, it shows again.
    host.Unmap();
    ASSERT_EQ(view->attached(host.Parent(), kPlatformTypeX11EmbedWindowID), kResultOk);
    host.Map();
    EXPECT_EQ(ScreenPixel(host.mDisplay, 10, 10), ColourRootContent::kColour & 0xFFFFFFu);
    view->removed();
}

TEST_F(ZudadBaseViewTest, OnlyTheExactX11PlatformTypeIsSupported)
{
    auto view = MakeView();
    struct Case
    {
        const char* mType;
        bool mSupported;
    };
    for (const Case& c :
         {Case{"X11EmbedWindowID", true}, Case{"HWND", false}, Case{"x11embedwindowid", false},
          Case{"X11EmbedWindowID ", false}, Case{"X11EmbedWindow", false}, Case{"NSView", false},
          Case{nullptr, false}})
    {
        SCOPED_TRACE(c.mType != nullptr ? c.mType : "null");
        EXPECT_EQ(view->isPlatformTypeSupported(c.mType),
                  c.mSupported ? kResultTrue : kResultFalse);
    }
}

TEST_F(ZudadBaseViewTest, AttachedEmbedsTheContentInTheHostWindowAndLogs)
{
    Configure("gui notice\n");
    HostWindow host;
    ASSERT_NE(host.mDisplay, nullptr);
    auto view = MakeView();
    EXPECT_EQ(view->attached(nullptr, kPlatformTypeX11EmbedWindowID), kResultFalse);
    EXPECT_EQ(view->attached(host.Parent(), "HWND"), kResultFalse);
    EXPECT_FALSE(mFactory.mLast->mView.isOnDesktop());
    EXPECT_EQ(view->attached(host.Parent(), kPlatformTypeX11EmbedWindowID), kResultOk);
    const std::vector<std::string> expected = {
        "ZudadBaseView::attached called with a null parent.",
        "ZudadBaseView::attached called with unsupported type HWND",
        "In : ZudadBaseView::attached",
        "Out : ZudadBaseView::attached",
    };
    EXPECT_EQ(Messages(), expected);

    juce::Component& component = mFactory.mLast->mView;
    ASSERT_TRUE(component.isOnDesktop());
    ASSERT_NE(component.getPeer(), nullptr);
    const auto embedded = reinterpret_cast<uintptr_t>(component.getPeer()->getNativeHandle());
    EXPECT_EQ(GetX11ParentWindow(embedded), host.Id());
    EXPECT_EQ(view->GetPlatformType(), "X11EmbedWindowID");
    EXPECT_EQ(mFactory.mLast->mAttaches, 1);
    EXPECT_TRUE(view->isAttached());

    EXPECT_EQ(view->removed(), kResultOk);
    EXPECT_FALSE(component.isOnDesktop());
    EXPECT_FALSE(view->isAttached());
    EXPECT_EQ(mFactory.mLast->mRemovals, 1);
    // The same content goes back in on the next opening.
    EXPECT_EQ(view->attached(host.Parent(), kPlatformTypeX11EmbedWindowID), kResultOk);
    EXPECT_TRUE(component.isOnDesktop());
    EXPECT_EQ(mFactory.mLast->mAttaches, 2);
    view->removed();
}

TEST_F(ZudadBaseViewTest, SizeCallsFollowTheRoot)
{
    {
        mWithRoot = false;
        auto view = MakeView();
        ViewRect rect(0, 0, 10, 10);
        EXPECT_EQ(view->getSize(&rect), kResultFalse);
        EXPECT_EQ(view->checkSizeConstraint(&rect), kResultFalse);
    }
    mWithRoot = true;
    auto view = MakeView();
    EXPECT_EQ(view->getSize(nullptr), kResultFalse);
    EXPECT_EQ(view->checkSizeConstraint(nullptr), kResultFalse);
    ViewRect size;
    EXPECT_EQ(view->getSize(&size), kResultOk);
    EXPECT_EQ(Text(size), Text(ViewRect(0, 0, 600, 400)));
    ViewRect proposal(10, 20, 999, 999);
    EXPECT_EQ(view->checkSizeConstraint(&proposal), kResultOk);
    EXPECT_EQ(Text(proposal), Text(ViewRect(10, 20, 610, 420)));
    EXPECT_EQ(view->canResize(), kResultFalse);

    EXPECT_EQ(view->onSize(nullptr), kResultOk);
    ViewRect hostSize(0, 0, 300, 200);
    EXPECT_EQ(view->onSize(&hostSize), kResultOk);
    EXPECT_EQ(Text(view->getRect()), Text(hostSize));
    EXPECT_EQ(mFactory.mLast->mView.getBounds(), juce::Rectangle<int>(0, 0, 300, 200));
    // A size from the host side: the root fills the view.
    EXPECT_EQ(mFactory.mLast->mRoot->getBounds(), juce::Rectangle<int>(0, 0, 300, 200));
}

// A host's size is taken within the editor's declared limits, each side on its own; outside
// them the view takes the nearest allowed size and answers kResultFalse. The root's own size
// is always allowed (a host answers the editor's resize request with onSize); without
// declared limits a side may reach 4,096 pixels.
TEST_F(ZudadBaseViewTest, HostSizesAreKeptWithinTheEditorsLimits)
{
    struct Case
    {
        int mWidth;
        int mHeight;
        int mTakenWidth;
        int mTakenHeight;
    };
    // Declared: 500 x 300 to 800 x 600 around the root's 600 x 400.
    const Case declared[] = {
        {0, 0, 500, 300},      {-1, -1, 500, 300},
        {1, 1, 500, 300},      {499, 299, 500, 300},
        {500, 300, 500, 300},  {501, 301, 501, 301},
        {799, 599, 799, 599},  {800, 600, 800, 600},
        {801, 601, 800, 600},  {20000, 20000, 800, 600},
        {-5, 20000, 500, 600}, {700, 250, 700, 300},
        {600, 400, 600, 400},  {INT32_MIN, INT32_MAX, 500, 600},
    };
    const Case undeclared[] = {
        {0, 0, 1, 1},
        {4096, 4096, 4096, 4096},
        {4097, 20000, 4096, 4096},
        {300, 200, 300, 200},
    };
    for (const bool withLimits : {true, false})
    {
        SCOPED_TRACE(withLimits ? "declared limits" : "no declared limits");
        auto view = MakeView();
        if (withLimits)
            view->SetSizeLimits({500, 300, 800, 600});
        for (const Case& c :
             withLimits ? std::span<const Case>(declared) : std::span<const Case>(undeclared))
        {
            SCOPED_TRACE(std::to_string(c.mWidth) + " x " + std::to_string(c.mHeight));
            // The rectangle starts off the origin, except where a side is too large to add to.
            const auto origin = [](int inSide, int inAt)
            { return std::abs(inSide) < (1 << 20) ? inAt : 0; };
            const int left = origin(c.mWidth, 10);
            const int top = origin(c.mHeight, 20);
            ViewRect asked(left, top, left + c.mWidth, top + c.mHeight);
            const bool allowed = c.mWidth == c.mTakenWidth && c.mHeight == c.mTakenHeight;
            EXPECT_EQ(view->onSize(&asked), allowed ? kResultOk : kResultFalse);
            const juce::Rectangle<int> taken(0, 0, c.mTakenWidth, c.mTakenHeight);
            EXPECT_EQ(mFactory.mLast->mView.getLocalBounds(), taken);
            EXPECT_EQ(mFactory.mLast->mRoot->getBounds(), taken);
            EXPECT_EQ(Text(view->getRect()),
                      Text(ViewRect(left, top, left + c.mTakenWidth, top + c.mTakenHeight)));
        }
    }

    // Limits that leave out the root's own size still take it.
    auto view = MakeView();
    view->SetSizeLimits({700, 500, 900, 700});
    ViewRect own(0, 0, 600, 400);
    EXPECT_EQ(view->onSize(&own), kResultOk);
    ViewRect small(0, 0, 550, 350);
    EXPECT_EQ(view->onSize(&small), kResultFalse);
    EXPECT_EQ(mFactory.mLast->mView.getLocalBounds(), juce::Rectangle<int>(0, 0, 600, 400));
}

TEST_F(ZudadBaseViewTest, RootSizeIsClampedAndAskedOfARefusingFrame)
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE(display, nullptr);
    const int userHeight = display->userArea.getHeight();
    struct Case
    {
        const char* mName;
        int mHostType;
        bool mVst2Wrapper;
        bool mOnSize;
    };
    for (const Case& c :
         {Case{"plain host", 0, false, false}, Case{"cubase 5 wrapper", 23, true, true},
          Case{"cubase without wrapper", 26, false, false}, Case{"wavelab 7", 34, false, false}})
    {
        SCOPED_TRACE(c.mName);
        ZudadViewComp root;
        root.setSize(640, 480);
        T::ContentFactory<T::RootViewEditorContent> factory(
            [&](ZudadBaseView& inView)
            { return std::make_unique<T::RootViewEditorContent>(inView, root); });
        auto view = Steinberg::owned(new ZudadBaseView(nullptr, factory));
        view->SetRunLoopRegistry([](Steinberg::Linux::IRunLoop*, bool) {});
        view->SetHostType(c.mHostType, c.mVst2Wrapper);
        T::FakePlugFrame frame(false);
        frame.mResizeAnswer = kResultFalse;
        view->setFrame(&frame);
        const ViewRect before = view->getRect();

        root.SetSize(800, userHeight + 500);
        ASSERT_FALSE(frame.mResizes.empty());
        EXPECT_EQ(Text(frame.mResizes.back()), Text(ViewRect(0, 0, 800, userHeight)));
        EXPECT_EQ(factory.mLast->mHost.getBounds(), juce::Rectangle<int>(0, 0, 800, userHeight));
        EXPECT_FALSE(view->IsResizingHost());
        const ViewRect wanted(0, 0, 800, userHeight);
        EXPECT_EQ(Text(view->getRect()), Text(c.mOnSize ? wanted : before));
        ViewRect size;
        EXPECT_EQ(view->getSize(&size), kResultOk);
        EXPECT_EQ(Text(size), Text(ViewRect(0, 0, 800, userHeight)));
        view->setFrame(nullptr);
    }
}

TEST_F(ZudadBaseViewTest, FrameRunLoopIsHandedBackAtRemovedAndInTheDestructor)
{
    HostWindow host;
    {
        auto view = MakeView();
        EXPECT_EQ(view->setFrame(&mFrame), kResultOk);
        EXPECT_EQ(view->attached(host.Parent(), kPlatformTypeX11EmbedWindowID), kResultOk);
        EXPECT_EQ(view->removed(), kResultOk);
        EXPECT_EQ(view->attached(host.Parent(), kPlatformTypeX11EmbedWindowID), kResultOk);
        // Released while attached: the destructor hands the loop back.
    }
    EXPECT_EQ(mRegistry, (std::vector<std::string>{"add 1", "remove 1", "add 1", "remove 1"}));
    EXPECT_EQ(mFrame.mRefs.load(), 1u);

    mRegistry.clear();
    {
        T::FakePlugFrame noLoop(false);
        auto view = MakeView();
        view->setFrame(&noLoop);
        view->attached(host.Parent(), kPlatformTypeX11EmbedWindowID);
    }
    EXPECT_TRUE(mRegistry.empty());
}

TEST_F(ZudadBaseViewTest, DestroyedViewLeavesNoHandlerOnTheFrameLoop)
{
    T::FakePlugFrame context(true);
    auto claim = ControllerMessageThread::AcquireWithRunLoop(context.AsRunLoop(), "Test Messages");
    ASSERT_NE(claim, nullptr);
    {
        auto view = Steinberg::owned(new ZudadBaseView(nullptr, mFactory));
        view->setFrame(&mFrame);
        ControllerMessageThread::RemoveFrameRunLoop(context.AsRunLoop()); // the context's loop goes
        EXPECT_GT(mFrame.HandlerCount(), 0u);
    }
    EXPECT_EQ(mFrame.HandlerCount(), 0u);
    claim.reset();
}

TEST_F(ZudadBaseViewTest, KeyConsumedByTheEditorAnswersTheHostOnce)
{
    auto view = MakeView();
    EXPECT_EQ(view->onKeyDown(u'a', 0, 0), kResultFalse);
    view->MarkKeyConsumed();
    EXPECT_EQ(view->onKeyDown(u'a', 0, 0), kResultTrue);
    EXPECT_EQ(view->onKeyDown(u'a', 0, 0), kResultFalse);
    EXPECT_EQ(view->onKeyUp(u'a', 0, 0), kResultFalse);
}

TEST_F(ZudadBaseViewTest, HostWindowShownMeansMappedAndNotHidden)
{
    HostWindow host;
    auto view = MakeView();
    EXPECT_TRUE(view->IsHostWindowShown());
    view->WatchHostWindow(); // no parent yet
    EXPECT_FALSE(view->IsHostWindowShown());
    view->attached(host.Parent(), kPlatformTypeX11EmbedWindowID);
    view->WatchHostWindow();
    EXPECT_TRUE(view->IsHostWindowShown());
    host.Unmap();
    view->WatchHostWindow();
    EXPECT_FALSE(view->IsHostWindowShown());
    host.Map();
    view->WatchHostWindow();
    EXPECT_TRUE(view->IsHostWindowShown());
    host.MarkHidden();
    view->WatchHostWindow();
    EXPECT_FALSE(view->IsHostWindowShown());
    EXPECT_EQ(mFactory.mLast->mShownChanges, (std::vector<bool>{false, true, false, true, false}));
    view->removed();
}

} // namespace Talvesk::WrapperLib
