#include "wrapperlib/src/VST3/ZudadBaseView.h"

#include "jucetalvesklib/src/DeclarativeUI/ViewComp.h"

#include "testsupport/MessagePump.h"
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
    explicit HostWindow(unsigned inWidth = 900, unsigned inHeight = 700)
    {
        mDisplay = XOpenDisplay(nullptr);
        if (mDisplay == nullptr)
            return;
        mWindow = XCreateSimpleWindow(mDisplay, DefaultRootWindow(mDisplay), 0, 0, inWidth,
                                      inHeight, 0, 0, 0);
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

TEST_F(ZudadBaseViewTest, SizeCallsAnswerTheRootsSize)
{
    {
        mWithRoot = false;
        auto view = MakeView();
        ViewRect rect(0, 0, 10, 10);
        EXPECT_EQ(view->getSize(&rect), kResultFalse);
        EXPECT_EQ(view->checkSizeConstraint(&rect), kResultFalse);
        // Without a root nothing is laid out: the size is taken, within 4,096 pixels a side.
        ViewRect hostSize(0, 0, 300, 200);
        EXPECT_EQ(view->onSize(&hostSize), kResultOk);
        EXPECT_EQ(mFactory.mLast->mView.getBounds(), juce::Rectangle<int>(0, 0, 300, 200));
        ViewRect huge(0, 0, 20000, 0);
        EXPECT_EQ(view->onSize(&huge), kResultFalse);
        EXPECT_EQ(mFactory.mLast->mView.getBounds(), juce::Rectangle<int>(0, 0, 4096, 1));
    }
    mWithRoot = true;
    auto view = MakeView();
    EXPECT_EQ(view->getSize(nullptr), kResultFalse);
    EXPECT_EQ(view->checkSizeConstraint(nullptr), kResultFalse);
    ViewRect size;
    EXPECT_EQ(view->getSize(&size), kResultOk);
    EXPECT_EQ(Text(size), Text(ViewRect(0, 0, 600, 400)));
    EXPECT_EQ(view->canResize(), kResultFalse);
    // Whatever the host proposes, the root's size at the proposal's corner.
    const struct
    {
        ViewRect mProposed;
        ViewRect mAnswered;
    } proposals[] = {
        {{10, 20, 999, 999}, {10, 20, 610, 420}},
        {{0, 0, 419, 994}, {0, 0, 600, 400}},
        {{0, 0, 0, 0}, {0, 0, 600, 400}},
        {{5, 5, 4, 4}, {5, 5, 605, 405}},
        {{0, 0, 599, 400}, {0, 0, 600, 400}},
        {{-30, -40, 20000, 20000}, {-30, -40, 570, 360}},
        {{INT32_MAX - 10, INT32_MIN, INT32_MAX, 0},
         {INT32_MAX - 10, INT32_MIN, INT32_MAX, INT32_MIN + 400}},
    };
    for (const auto& p : proposals)
    {
        ViewRect rect = p.mProposed;
        EXPECT_EQ(view->checkSizeConstraint(&rect), kResultOk) << Text(p.mProposed);
        EXPECT_EQ(Text(rect), Text(p.mAnswered)) << Text(p.mProposed);
    }
}

// A host's size other than the root's is never taken: the view and the root keep the root's
// size, the host's frame is asked for it once for each size the host gives, and onSize answers
// kResultFalse. The root's own size is taken as it comes.
TEST_F(ZudadBaseViewTest, OnSizeKeepsTheRootsSizeAndAsksTheFrameForIt)
{
    auto view = MakeView();
    T::FakePlugFrame frame(false);
    view->setFrame(&frame);
    juce::Component& component = mFactory.mLast->mView;
    juce::Component& root = *mFactory.mLast->mRoot;
    const juce::Rectangle<int> kept(0, 0, 600, 400);
    const struct
    {
        ViewRect mHost;
        bool mTaken;
    } cases[] = {
        {{0, 0, 600, 400}, true},
        {{10, 20, 610, 420}, true},
        {{0, 0, 419, 994}, false},
        {{0, 0, 300, 200}, false},
        {{0, 0, 599, 400}, false},
        {{0, 0, 600, 401}, false},
        {{0, 0, 0, 0}, false},
        {{0, 0, -1, -1}, false},
        {{0, 0, 20000, 20000}, false},
        {{0, 0, 1200, 800}, false}, // twice the size: still not a size the root was laid out at
        {{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(Text(c.mHost));
        frame.mResizes.clear();
        ViewRect host = c.mHost;
        EXPECT_EQ(view->onSize(&host), c.mTaken ? kResultOk : kResultFalse);
        EXPECT_EQ(component.getBounds(), kept);
        EXPECT_EQ(root.getBounds(), kept);
        ViewRect answered;
        ASSERT_EQ(view->getSize(&answered), kResultOk);
        EXPECT_EQ(Text(answered), Text(ViewRect(0, 0, 600, 400)));
        EXPECT_EQ(
            Text(view->getRect()),
            Text(ViewRect(c.mHost.left, c.mHost.top, static_cast<int>(int64_t{c.mHost.left} + 600),
                          static_cast<int>(int64_t{c.mHost.top} + 400))));
        if (c.mTaken)
            EXPECT_TRUE(frame.mResizes.empty());
        else
        {
            ASSERT_EQ(frame.mResizes.size(), 1u);
            EXPECT_EQ(Text(frame.mResizes[0]), Text(ViewRect(0, 0, 600, 400)));
        }
    }

    // A host that answers the request with its own size again, at once and later: asked once.
    frame.mResizes.clear();
    frame.mOnResize = [&](Steinberg::IPlugView* inView, const ViewRect&)
    {
        ViewRect insisted(0, 0, 421, 990);
        EXPECT_EQ(inView->onSize(&insisted), kResultFalse);
    };
    for (int i = 0; i < 3; ++i)
    {
        ViewRect squeezed(0, 0, 421, 990);
        EXPECT_EQ(view->onSize(&squeezed), kResultFalse);
    }
    EXPECT_EQ(frame.mResizes.size(), 1u);
    EXPECT_EQ(component.getBounds(), kept);
    EXPECT_EQ(root.getBounds(), kept);
    // A size already answered once is not asked about again either.
    frame.mResizes.clear();
    ViewRect again(0, 0, 419, 994);
    EXPECT_EQ(view->onSize(&again), kResultFalse);
    EXPECT_TRUE(frame.mResizes.empty());
    view->setFrame(nullptr);
}

// A host whose embedding resizes our window to its own (an XEmbed socket sized by a window that
// held the host's generic controls): the editor's window goes back to the root's size, the root
// is not laid out again, the frame is asked for the root's size, and the screen shows the root
// where it was drawn and the host's window beyond it.
TEST_F(ZudadBaseViewTest, AHostResizingTheEmbeddedWindowGetsTheRootsSizeBack)
{
    HostWindow host(419, 994);
    ASSERT_NE(host.mDisplay, nullptr);
    T::ContentFactory<ColourRootContent> factory([](ZudadBaseView&)
                                                 { return std::make_unique<ColourRootContent>(); });
    auto view = Steinberg::owned(new ZudadBaseView(nullptr, factory));
    view->SetRunLoopRegistry([](Steinberg::Linux::IRunLoop*, bool) {});
    T::FakePlugFrame frame(false);
    view->setFrame(&frame);
    ASSERT_EQ(view->attached(host.Parent(), kPlatformTypeX11EmbedWindowID), kResultOk);
    juce::Component& component = factory.mLast->mView;
    ASSERT_NE(component.getPeer(), nullptr);
    const auto embedded =
        static_cast<Window>(reinterpret_cast<uintptr_t>(component.getPeer()->getNativeHandle()));
    ViewRect size;
    ASSERT_EQ(view->getSize(&size), kResultOk);
    EXPECT_EQ(Text(size), Text(ViewRect(0, 0, 300, 200)));

    XResizeWindow(host.mDisplay, embedded, 419, 994);
    XSync(host.mDisplay, False);
    ASSERT_TRUE(
        T::PumpUntil([&] { return !frame.mResizes.empty() || component.getWidth() != 300; }, 30000))
        << "the host's size never reached the view";
    T::PumpMessages(100);
    for (const ViewRect& asked : frame.mResizes)
        EXPECT_EQ(Text(asked), Text(ViewRect(0, 0, 300, 200)));
    EXPECT_EQ(component.getBounds(), juce::Rectangle<int>(0, 0, 300, 200));
    EXPECT_EQ(factory.mLast->mRoot.getBounds(), juce::Rectangle<int>(0, 0, 300, 200));
    ASSERT_EQ(view->getSize(&size), kResultOk);
    EXPECT_EQ(Text(size), Text(ViewRect(0, 0, 300, 200)));
    XWindowAttributes attributes{};
    ASSERT_NE(XGetWindowAttributes(host.mDisplay, embedded, &attributes), 0);
    EXPECT_EQ(attributes.width, 300);
    EXPECT_EQ(attributes.height, 200);
    // The root where it was drawn, the host's own (black) window below and beside it.
    T::PumpMessages(100);
    EXPECT_EQ(ScreenPixel(host.mDisplay, 10, 10), ColourRootContent::kColour & 0xFFFFFFu);
    EXPECT_EQ(ScreenPixel(host.mDisplay, 299, 199), ColourRootContent::kColour & 0xFFFFFFu);
    EXPECT_EQ(ScreenPixel(host.mDisplay, 150, 600), 0u);
    EXPECT_EQ(ScreenPixel(host.mDisplay, 350, 100), 0u);
    view->removed();
    view->setFrame(nullptr);
}

// A host window of another size than the editor's (one a reloaded session kept from the host's
// generic controls) is asked for the editor's size as the view attaches, once, whatever the host's
// embedding does with our window; a window of the editor's size is asked nothing.
TEST_F(ZudadBaseViewTest, AttachingToAWindowOfAnotherSizeAsksTheFrameOnce)
{
    const struct
    {
        unsigned mWidth;
        unsigned mHeight;
        size_t mAsked;
    } cases[] = {{419, 994, 1}, {600, 400, 0}, {601, 400, 1}, {600, 399, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.mWidth) + " x " + std::to_string(c.mHeight));
        HostWindow host(c.mWidth, c.mHeight);
        ASSERT_NE(host.mDisplay, nullptr);
        auto view = MakeView();
        T::FakePlugFrame frame(false);
        view->setFrame(&frame);
        ASSERT_EQ(view->attached(host.Parent(), kPlatformTypeX11EmbedWindowID), kResultOk);
        ASSERT_EQ(frame.mResizes.size(), c.mAsked);
        for (const ViewRect& asked : frame.mResizes)
            EXPECT_EQ(Text(asked), Text(ViewRect(0, 0, 600, 400)));
        // Asked again only after another opening.
        view->removed();
        ASSERT_EQ(view->attached(host.Parent(), kPlatformTypeX11EmbedWindowID), kResultOk);
        EXPECT_EQ(frame.mResizes.size(), 2 * c.mAsked);
        view->removed();
        view->setFrame(nullptr);
    }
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
