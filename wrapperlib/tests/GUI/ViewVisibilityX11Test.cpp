// The editor embedded in a host's X window, as a host shows it: whatever the X server does to the
// window (the host unmaps it, other windows cover all or part of it, a window over it goes), the
// root view's render loop sleeps exactly while nothing of the editor can be seen, and draws again
// when it can.
#include "wrapperlib/src/GUI/ViewVisibilityX11.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "testsupport/MessagePump.h"
#include "testsupport/wrapper/FakeEditorContent.h"
#include "testsupport/wrapper/FakeEditorContentHost.h"
#include "wrapperlib/src/GUI/ZudadEditorContent.h"
#include "wrapperlib/src/VST3/ZudadBaseView.h"

// Last: its macros (None, Bool) would clash with the headers above.
#include <X11/Xlib.h>

namespace Talvesk::WrapperLib
{
namespace
{
namespace T = ::Talvesk::Test;

const bool kXlibReady = []
{
    XInitThreads();
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    return true;
}();

// Waits are hang guards only, far beyond any scheduling delay.
constexpr int kHangGuardMs = 30000;

// The host's side on the test's X server: the window the editor is embedded in, and windows of
// other programs laid over it.
class HostScreen
{
public:
    HostScreen() : mDisplay(XOpenDisplay(nullptr))
    {
        if (mDisplay == nullptr)
            return;
        mWindow = XCreateSimpleWindow(mDisplay, DefaultRootWindow(mDisplay), 0, 0, 700, 420, 0, 0, 0);
        XMapWindow(mDisplay, mWindow);
        XSync(mDisplay, False);
    }
    ~HostScreen()
    {
        if (mDisplay == nullptr)
            return;
        Uncover();
        XDestroyWindow(mDisplay, mWindow);
        XCloseDisplay(mDisplay);
    }
    HostScreen(const HostScreen&) = delete;
    HostScreen& operator=(const HostScreen&) = delete;

    bool IsOpen() const { return mDisplay != nullptr; }
    void* Parent() const { return reinterpret_cast<void*>(static_cast<uintptr_t>(mWindow)); }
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
    // A window of another program over inArea of the screen (no window manager moves it).
    void Cover(int inX, int inY, int inWidth, int inHeight)
    {
        Uncover();
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        attributes.background_pixel = 0x808080;
        mCover = XCreateWindow(mDisplay, DefaultRootWindow(mDisplay), inX, inY,
                               static_cast<unsigned>(inWidth), static_cast<unsigned>(inHeight), 0,
                               CopyFromParent, InputOutput, CopyFromParent,
                               CWOverrideRedirect | CWBackPixel, &attributes);
        XMapRaised(mDisplay, mCover);
        XSync(mDisplay, False);
    }
    void Uncover()
    {
        if (mCover == 0)
            return;
        XDestroyWindow(mDisplay, mCover);
        mCover = 0;
        XSync(mDisplay, False);
    }

private:
    Display* mDisplay = nullptr;
    Window mWindow = 0;
    Window mCover = 0;
};

class ViewVisibilityX11Test : public ::testing::Test
{
public:
    void SetUp() override
    {
#if defined(__SANITIZE_THREAD__)
        GTEST_SKIP() << "real GL context under the thread checker";
#endif
#if defined(__SANITIZE_ADDRESS__)
        const char* options = std::getenv("ASAN_OPTIONS");
        if (options == nullptr || std::string(options).find("detect_leaks=0") == std::string::npos)
            GTEST_SKIP() << "real GL context: run with ASAN_OPTIONS=detect_leaks=0";
#endif
        if (!mHostScreen.IsOpen())
            GTEST_SKIP() << "no X display";
        // The height the root asks for: its size updater applies it once the view shows it.
        Root().SetSize(640, 360);
        mView = Steinberg::owned(new ZudadBaseView(nullptr, mFactory));
        ASSERT_EQ(mView->attached(mHostScreen.Parent(), Steinberg::kPlatformTypeX11EmbedWindowID), Steinberg::kResultOk);
        ASSERT_TRUE(Root().HasOpenGLContext());
        ASSERT_TRUE(T::PumpUntil([&] { return Root().GetComposedFrames() >= 1; }, kHangGuardMs))
            << "hang guard: no first frame";
    }
    void TearDown() override
    {
        if (mView)
            mView->removed();
        mView = nullptr;
        T::PumpMessages(50);
    }

    ZudadViewComp& Root() { return mHost.mRoot; }
    uint64_t FramesAsked() { return Root().GetGlDriver()->GetFramesAsked(); }
    bool Asleep() { return Root().IsRenderLoopAsleep(); }
    // Something of the editor changes: a frame is asked unless the loop sleeps.
    void Change() { Root().repaint(); }

    juce::ScopedJuceInitialiser_GUI mJuce;
    HostScreen mHostScreen;
    T::FakeEditorContentHost mHost;
    T::ContentFactory<ZudadEditorContent> mFactory{[this](ZudadBaseView& inView)
                                                   { return std::make_unique<ZudadEditorContent>(inView, mHost); }};
    Steinberg::IPtr<ZudadBaseView> mView;
};
} // namespace

TEST_F(ViewVisibilityX11Test, TheRenderLoopSleepsExactlyWhileNothingOfTheEditorCanBeSeen)
{
    struct Case
    {
        const char* mName;
        std::function<void(HostScreen&)> mHide;
        std::function<void(HostScreen&)> mShow;
    };
    const Case cases[] = {
        {"the host unmaps its window", [](HostScreen& s) { s.Unmap(); }, [](HostScreen& s) { s.Map(); }},
        {"another window covers all of it for more than a second",
         [](HostScreen& s) { s.Cover(0, 0, 800, 500); }, [](HostScreen& s) { s.Uncover(); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        ASSERT_FALSE(Asleep());
        c.mHide(mHostScreen);
        ASSERT_TRUE(T::PumpUntil([&] { return Asleep(); }, kHangGuardMs)) << "the loop never slept";
        const uint64_t asked = FramesAsked();
        Change();
        T::PumpMessages(300);
        EXPECT_EQ(FramesAsked(), asked) << "a frame asked while nothing can be seen";

        c.mShow(mHostScreen);
        ASSERT_TRUE(T::PumpUntil([&] { return !Asleep(); }, kHangGuardMs)) << "the loop never woke";
        // What changed meanwhile is drawn at the wake.
        EXPECT_TRUE(T::PumpUntil([&] { return FramesAsked() > asked; }, kHangGuardMs));
    }
}

TEST_F(ViewVisibilityX11Test, APartCoveredOrAWindowGoneKeepsTheEditorDrawing)
{
    // Half of it still shows: the loop goes on past the second a whole cover is allowed.
    mHostScreen.Cover(0, 0, 350, 420);
    T::PumpMessages(ViewVisibilityX11::kCoveredSleepMs + 500);
    EXPECT_FALSE(Asleep());
    const uint64_t asked = FramesAsked();
    Change();
    EXPECT_TRUE(T::PumpUntil([&] { return FramesAsked() > asked; }, kHangGuardMs));

    // The window over it goes: what it covered is put on screen again, nothing else changed.
    T::PumpMessages(300);
    const uint64_t before = FramesAsked();
    mHostScreen.Uncover();
    EXPECT_TRUE(T::PumpUntil([&] { return FramesAsked() > before; }, kHangGuardMs))
        << "no frame after the window over the editor went";
    EXPECT_FALSE(Asleep());
}
} // namespace Talvesk::WrapperLib
