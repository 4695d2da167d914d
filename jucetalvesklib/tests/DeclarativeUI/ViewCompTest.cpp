#include "jucetalvesklib/src/DeclarativeUI/ViewComp.h"

#include "jucetalvesklib/src/DeclarativeUI/BaseView.h"
#include "testsupport/widgets/FakeViewBuilder.h"
#include "testsupport/widgets/ManualFrameScheduler.h"
#include "testsupport/widgets/WidgetHarness.h"

#include <gtest/gtest.h>
#include <juce_opengl/juce_opengl.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <thread>

// Last: its macros (None, KeyPress) would clash with the headers above.
#include <X11/Xlib.h>

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
namespace
{
namespace T = ::Talvesk::Test;

class CountingView : public ViewComp
{
public:
    CountingView() : ViewComp("ZUDAD_VIEW_COMP") {}
    void RenderOpenGLTree(juce::Point<int>) override { ++mTreeWalks; }
    std::atomic<int> mTreeWalks{0};
};

// The GL tests open windows: Xlib in threaded mode, and a harmless X error must not end the
// program.
const bool kXlibReady = []
{
    XInitThreads();
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    return true;
}();

// Clears the frame to a known colour in the tree walk and reads the result back, on the
// render thread.
class ClearingView : public ViewComp
{
public:
    ClearingView() : ViewComp("ZUDAD_VIEW_COMP") {}
    void RenderOpenGLTree(juce::Point<int>) override
    {
        using namespace juce::gl;
        glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        GLubyte pixel[4] = {};
        glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        mPixel = static_cast<juce::uint32>(pixel[0] << 24 | pixel[1] << 16 | pixel[2] << 8 | pixel[3]);
        // The walk sees a consistent tree: the children the message thread adds and removes.
        mChildCountSeen = static_cast<int>(GetChildCount());
        if (++mFrames == 5)
        {
            mFrame = juce::Image(juce::Image::ARGB, getWidth(), getHeight(), true);
            const juce::Image::BitmapData bitmap(mFrame, juce::Image::BitmapData::writeOnly);
            for (int y = 0; y < getHeight(); ++y)
                glReadPixels(0, getHeight() - 1 - y, getWidth(), 1, GL_BGRA, GL_UNSIGNED_BYTE,
                             bitmap.getLinePointer(y));
        }
    }
    juce::Image mFrame;
    // The software side paints plainly here: this test is about the render thread.
    void paint(juce::Graphics& ioGraphics) override { ioGraphics.fillAll(juce::Colours::darkgrey); }
    std::atomic<juce::uint32> mPixel{0};
    std::atomic<int> mFrames{0};
    std::atomic<int> mChildCountSeen{-1};
};

// Reads every child's text in the tree walk: exactly what races a rebuild without the lock.
class WalkingView : public ViewComp
{
public:
    WalkingView() : ViewComp("ZUDAD_VIEW_COMP") {}
    void RenderOpenGLTree(juce::Point<int>) override
    {
        size_t characters = 0;
        for (size_t i = 0; i < GetChildCount(); ++i)
            if (SmartComponent* child = GetChildAt(i))
                characters += child->GetText().size();
        mCharacters += characters;
        ++mWalks;
    }
    std::atomic<size_t> mCharacters{0};
    std::atomic<int> mWalks{0};
};

class PlainHost : public BaseView
{
public:
    using BaseView::BaseView;
    void paint(juce::Graphics&) override {}
};

class TextChild : public SmartComponent
{
public:
    using SmartComponent::SmartComponent;
    void paint(juce::Graphics& ioGraphics) override
    {
        ioGraphics.setColour(juce::Colours::white);
        ioGraphics.drawText(juce::String(GetText()), getLocalBounds(), juce::Justification::centred);
    }
};

class ErrorPopup : public SmartComponent, public IGuiErrorPopup
{
public:
    ErrorPopup() : SmartComponent("MessagePopup") {}
    void ShowGuiLoadingError(const std::string& inMessage, std::function<void()>) override
    {
        mShown = inMessage;
    }
    std::string mShown;
};

class ViewCompTest : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI mJuce;
    T::FakeViewBuilder mBuilder;
    CountingView mView;
};
} // namespace

TEST_F(ViewCompTest, SetOpenGLRenderingSlotAndRebuildSignal)
{
    SignalSlotEntry entry;
    ASSERT_TRUE(mView.GetSlot("SetOpenGLRendering", entry));
    auto slot = boost::any_cast<SlotFunction<void(int)>>(entry.mValue);
    EXPECT_TRUE(mView.GetDrawFrames());
    for (const auto& [value, drawing] : {std::pair{1, false}, std::pair{0, true},
                                         std::pair{7, false}, std::pair{0, true}})
    {
        slot(value);
        EXPECT_EQ(mView.GetDrawFrames(), drawing) << value;
    }
    T::SignalProbe probe;
    ASSERT_TRUE(probe.Watch<void()>(mView, "GuiWillRebuild"));
    BaseView host(&mBuilder, &mView, true);
    host.StartDeveloperReload();
    EXPECT_EQ(probe.Events(), (std::vector<std::string>{"GuiWillRebuild"}));
    EXPECT_TRUE(host.IsRebuildPending());
    EXPECT_EQ(host.GetRebuildDelayMs(), 200);
}

TEST_F(ViewCompTest, AttachShowsTheBuildErrorInThePopupOrTheMessageBox)
{
    std::vector<std::string> boxes;
    mView.SetErrorBoxOpener([&](const std::string& inTitle, const std::string& inMessage,
                                std::function<void()>) { boxes.push_back(inTitle + "|" + inMessage); });
    {
        BaseView host(&mBuilder, &mView, false);
        mView.AttachToHost(&host);
        EXPECT_TRUE(host.IsGuiLoaded()); // no error
        EXPECT_EQ(mView.getParentComponent(), &host);
    }
    mBuilder.mError = "line 3: bad";
    {
        BaseView host(&mBuilder, &mView, true);
        mView.AttachToHost(&host);
        EXPECT_FALSE(host.IsGuiLoaded()); // the host draws its overlay
        EXPECT_EQ(boxes, (std::vector<std::string>{
                             "Error while loading the plugin interface|Something went wrong, we "
                             "strongly recommend you to reinstall the product."}));
    }
    auto popup = std::make_unique<ErrorPopup>();
    ErrorPopup* raw = popup.get();
    mView.addChildComponent(raw);
    mView.AddChild(popup.release());
    {
        BaseView host(&mBuilder, &mView, false);
        mView.AttachToHost(&host);
        EXPECT_TRUE(host.IsGuiLoaded());
        EXPECT_EQ(raw->mShown, "Error on GUI loading: line 3: bad");
        EXPECT_EQ(boxes.size(), 1u);
    }
}

TEST_F(ViewCompTest, SetSizeClampsToTheDisplayAndTheHostFollows)
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE(display, nullptr);
    const int userHeight = display->userArea.getHeight();
    mView.SetSize(640, 300);
    EXPECT_EQ(mView.getHeight(), 300);

    BaseView host(&mBuilder, &mView, true);
    mView.AttachToHost(&host);
    mView.SetSize(800, userHeight + 500);
    EXPECT_EQ(mView.GetRequestedHeight(), userHeight + 500);
    // The view has a parent now: the window frame (injectable, none here) comes off as well.
    EXPECT_EQ(mView.getBounds(), juce::Rectangle<int>(0, 0, 800, userHeight));
    EXPECT_EQ(host.getBounds(), juce::Rectangle<int>(0, 0, 800, userHeight));
    EXPECT_FALSE(mView.IsInResize());

    mView.SetWindowFrameMetrics({5, 20});
    mView.SetSize(800, userHeight);
    EXPECT_EQ(mView.getHeight(), userHeight - 30);
    EXPECT_EQ(host.getHeight(), userHeight - 30);
}

TEST_F(ViewCompTest, RenderThreadWalksTheTreeOnlyUnderTheMessageManagerLock)
{
    mView.setVisible(true);
    std::thread unlocked([&] { mView.renderOpenGL(); });
    unlocked.join();
    EXPECT_EQ(mView.mTreeWalks.load(), 0);
    EXPECT_FALSE(mView.GetFrameDrawn());

    std::atomic<bool> done{false};
    std::thread locked(
        [&]
        {
            const juce::MessageManagerLock lock;
            mView.renderOpenGL();
            done = true;
        });
    for (int i = 0; i < 1000 && !done; ++i)
        T::PumpMessages(10);
    locked.join();
    EXPECT_EQ(mView.mTreeWalks.load(), 1);
    EXPECT_TRUE(mView.GetFrameDrawn());

    SignalSlotEntry entry;
    ASSERT_TRUE(mView.GetSlot("SetOpenGLRendering", entry));
    boost::any_cast<SlotFunction<void(int)>>(entry.mValue)(1);
    mView.renderOpenGL();
    EXPECT_EQ(mView.mTreeWalks.load(), 1); // frames off
}

TEST_F(ViewCompTest, ShowRepaintsTintsEachPaintWithAnotherHue)
{
    juce::Image image(juce::Image::ARGB, 20, 20, true);
    {
        juce::Graphics g(image);
        mView.DrawOverChildren(g);
    }
    EXPECT_EQ(image.getPixelAt(5, 5).getAlpha(), 0);

    mView.SetShowRepaints(true);
    std::set<juce::uint32> colours;
    for (int i = 0; i < 6; ++i)
    {
        image.clear(image.getBounds());
        juce::Graphics g(image);
        mView.DrawOverChildren(g);
        const juce::Colour pixel = image.getPixelAt(5, 5);
        EXPECT_EQ(pixel.getAlpha(), 64);
        EXPECT_NEAR(pixel.withAlpha(1.0f).getSaturation(), 0.7f, 0.05f);
        colours.insert(pixel.getARGB());
    }
    EXPECT_GE(colours.size(), 2u);
}

TEST_F(ViewCompTest, ContextOfVersionOneLeavesTheViewInSoftware)
{
    T::ManualFrameScheduler* clock = nullptr;
    mView.SetDriverFactory(
        [&](GlRenderer& inRenderer)
        {
            auto scheduler = std::make_unique<T::ManualFrameScheduler>();
            clock = scheduler.get();
            auto driver = std::make_unique<GlContextDriver>(inRenderer, std::move(scheduler));
            driver->SetVersionReader([] { return "1.4"; });
            return driver;
        });
    mView.SetupRenderContext();
    EXPECT_EQ(mView.GetGlDriver(), nullptr); // no host yet
    BaseView host(&mBuilder, &mView, true);
    mView.AttachToHost(&host);
    mView.SetupRenderContext();
    ASSERT_TRUE(mView.HasOpenGLContext());
    ASSERT_NE(clock, nullptr);
    EXPECT_EQ(mView.GetGlDriver()->GetFrameIntervalMs(), 20);
    mView.GetGlDriver()->newOpenGLContextCreated();
    T::PumpMessages(50);
    EXPECT_FALSE(mView.HasOpenGLContext());
    EXPECT_EQ(mView.GetGlDriver()->GetMajorVersion(), 1);
    EXPECT_TRUE(host.ShouldPaintSoftware());
}

TEST(ViewCompRenderThread, DrawsWhileTheMessageThreadChangesTextsAndRebuilds)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    WalkingView root;
    root.setVisible(true);
    std::atomic<bool> stop{false};
    std::atomic<bool> finished{false};
    // One lock for every frame, kept past the thread as the editor's driver keeps its own: the
    // message thread may still be signalling a frame's lock when that frame ends, so a lock
    // made and dropped per frame would be destroyed under it.
    juce::MessageManager::Lock frameLock;
    // As the context's render thread: frames with the lock, and frames that arrive without it.
    std::thread render(
        [&]
        {
            while (!stop)
            {
                root.renderOpenGL();
                const juce::MessageManager::Lock::ScopedLockType lock(frameLock);
                root.renderOpenGL();
            }
            finished = true;
        });
    for (int round = 0; round < 300 && root.mWalks < 50; ++round)
    {
        root.ClearChildren();
        for (int i = 0; i < 4; ++i)
        {
            auto child = std::make_unique<SmartComponent>("child " + std::to_string(i));
            root.AddChild(child.release());
            root.GetChildAt(root.GetChildCount() - 1)->SetText("round " + std::to_string(round));
        }
        T::PumpMessages(5);
    }
    stop = true;
    for (int i = 0; i < 6000 && !finished; ++i)
        T::PumpMessages(5); // the render thread may wait for the lock
    render.join();
    EXPECT_GE(root.mWalks.load(), 50) << "hang guard: 300 rounds";
    EXPECT_GT(root.mCharacters.load(), 0u);
}

TEST(ViewCompGl, RendersThroughARealContextWhileTheMessageThreadRebuildsTheTree)
{
#if defined(__SANITIZE_THREAD__)
    // Mesa's and Xlib's own locking is not instrumented: the thread checker reports inside them.
    // The render-thread test above covers our side under the thread checker.
    GTEST_SKIP() << "real GL context under the thread checker";
#endif
#if defined(__SANITIZE_ADDRESS__)
    // Mesa and the toolkit's context leave a small leak at exit: run with leak checks off.
    const std::string options = std::getenv("ASAN_OPTIONS") != nullptr ? std::getenv("ASAN_OPTIONS") : "";
    const size_t last = options.rfind("detect_leaks=");
    if (last == std::string::npos || options.compare(last, 14, "detect_leaks=0") != 0)
        GTEST_SKIP() << "real GL context: run with ASAN_OPTIONS=detect_leaks=0";
#endif
    juce::ScopedJuceInitialiser_GUI juceInit;
    T::FakeViewBuilder builder;
    ClearingView root;
    root.setSize(200, 150);
    PlainHost host(&builder, &root, true);
    root.AttachToHost(&host);
    host.setBounds(0, 0, 200, 150);
    host.addToDesktop(0);
    host.setVisible(true);
    std::atomic<int> statistics{0};
    std::atomic<double> intervals{0.0};
    root.SetFrameStatisticsSink(
        [&](const GlFrameStatistics& inFrame)
        {
            ++statistics;
            intervals = intervals + inFrame.mIntervalMs;
        });
    root.SetupRenderContext();
    ASSERT_TRUE(root.HasOpenGLContext());

    // The message thread changes texts and rebuilds children while frames are drawn.
    for (int round = 0; round < 400 && (root.mFrames < 20); ++round)
    {
        root.ClearChildren();
        for (int i = 0; i < 3; ++i)
        {
            auto child = std::make_unique<TextChild>("child " + std::to_string(i));
            child->setBounds(10, 10 + 30 * i, 180, 25);
            child->SetText("round " + std::to_string(round));
            root.addAndMakeVisible(child.get());
            root.AddChild(child.release());
        }
        root.SetText("round " + std::to_string(round));
        T::PumpMessages(20);
    }
    ASSERT_GE(root.mFrames.load(), 20) << "hang guard: 8 s of frames";
    EXPECT_EQ(root.mPixel.load(), 0x00FF00FFu);
    EXPECT_EQ(root.mChildCountSeen.load(), 3);
    EXPECT_GE(root.GetGlDriver()->GetMajorVersion(), 2);
    EXPECT_TRUE(root.GetFrameDrawn());
    EXPECT_FALSE(host.ShouldPaintSoftware());
    EXPECT_GE(statistics.load(), root.mFrames.load());
    // For the developer: the frame read back and the mean frame interval (50 fps asked).
    EXPECT_TRUE(T::WritePng(root.mFrame, std::filesystem::current_path() / "viewcomp-gl-frame.png"));
    ::testing::Test::RecordProperty("MeanFrameIntervalMs",
                                    std::to_string(intervals.load() / std::max(1, statistics.load() - 1)));
    root.DetachOpenGLContext();
    EXPECT_FALSE(root.GetFrameDrawn());
    EXPECT_TRUE(host.ShouldPaintSoftware());
}
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
