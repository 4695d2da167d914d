#include "jucetalvesklib/src/DeclarativeUI/ViewComp.h"

#include "jucetalvesklib/src/DeclarativeUI/BaseView.h"
#include "testsupport/widgets/FakeViewBuilder.h"
#include "testsupport/widgets/ManualFrameScheduler.h"
#include "testsupport/widgets/WidgetHarness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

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
    EXPECT_EQ(clock->Interval(), 20);
    mView.GetGlDriver()->newOpenGLContextCreated();
    T::PumpMessages(50);
    EXPECT_FALSE(mView.HasOpenGLContext());
    EXPECT_EQ(mView.GetGlDriver()->GetMajorVersion(), 1);
    EXPECT_TRUE(host.ShouldPaintSoftware());
}
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
