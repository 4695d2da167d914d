#include "jucetalvesklib/src/DeclarativeUI/GlContextDriver.h"

#include "jucetalvesklib/src/graphics/TalveskImageManager.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/widgets/ManualFrameScheduler.h"
#include "testsupport/widgets/WidgetHarness.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
namespace
{
class RecordingRenderer : public GlRenderer
{
public:
    void newOpenGLContextCreated() override { mCalls.push_back("created"); }
    void renderOpenGL() override { mCalls.push_back("render"); }
    void openGLContextClosing() override { mCalls.push_back("closing"); }
    bool ShouldRenderOpenGL() override { return mShouldRender; }
    void PresentLastFrame() override { mCalls.push_back("present"); }
    std::vector<std::string> mCalls;
    bool mShouldRender = true;
};

class GlContextDriverTest : public ::testing::Test
{
protected:
    GlContextDriverTest()
    {
        auto scheduler = std::make_unique<::Talvesk::Test::ManualFrameScheduler>();
        mClock = scheduler.get();
        mDriver = std::make_unique<GlContextDriver>(mRenderer, std::move(scheduler));
        mDriver->SetRepaintTrigger([this] { mRequests.push_back(mClock->Now()); });
    }
    juce::ScopedJuceInitialiser_GUI mJuce;
    juce::Component mComponent; // outlives the driver, which detaches from it
    RecordingRenderer mRenderer;
    ::Talvesk::Test::ManualFrameScheduler* mClock = nullptr;
    std::unique_ptr<GlContextDriver> mDriver;
    std::vector<int> mRequests;
};
} // namespace

TEST_F(GlContextDriverTest, AsksFramesOnlyWhenRequestedAtMostOnceAFrameInterval)
{
    mDriver->RequestFrame();
    mClock->Advance(100);
    EXPECT_TRUE(mRequests.empty()); // nothing before the context is attached
    mDriver->AttachTo(mComponent);
    EXPECT_EQ(mDriver->GetFrameRate(), 50);
    EXPECT_EQ(mRequests, (std::vector<int>{100})); // the first frame at once
    mClock->Advance(1000);
    EXPECT_EQ(mRequests.size(), 1u); // nothing changed: no frame

    struct Step
    {
        int mAdvanceMs; // before the requests
        int mRequests;  // asked at that time
    };
    // 50 fps: frames 20 ms apart at the closest; requests in between join the next frame.
    const Step steps[] = {{0, 1}, {5, 3}, {10, 1}, {30, 0}, {19, 1}, {1, 1}, {40, 2}};
    for (const Step& step : steps)
    {
        mClock->Advance(step.mAdvanceMs);
        for (int i = 0; i < step.mRequests; ++i)
            mDriver->RequestFrame();
    }
    mClock->Advance(100);
    EXPECT_EQ(mRequests, (std::vector<int>{100, 1100, 1120, 1164, 1184, 1205, 1225}));
    EXPECT_EQ(mDriver->GetFramesAsked(), 7u);

    mRequests.clear();
    mDriver->SetFrameRate(25);
    mDriver->RequestFrame();
    mDriver->RequestFrame();
    mClock->Advance(10);
    mDriver->RequestFrame();
    mClock->Advance(100);
    EXPECT_EQ(mRequests, (std::vector<int>{1305, 1345}));

    mDriver->SetFrameRate(0); // at least one frame a second
    EXPECT_EQ(mDriver->GetFrameIntervalMs(), 1000);

    mRequests.clear();
    mDriver->RequestFrame();
    mDriver->Detach();
    mDriver->RequestFrame();
    mClock->Advance(5000);
    EXPECT_TRUE(mRequests.empty());
}

TEST_F(GlContextDriverTest, SleepsWhileHiddenAndDrawsAtOnceWhenShownAgain)
{
    mDriver->AttachTo(mComponent);
    mClock->Advance(5);
    mDriver->RequestFrame(); // waits for 20 ms after the first frame
    ASSERT_TRUE(mClock->IsWaiting());
    mRequests.clear();

    mDriver->SetShown(false);
    EXPECT_TRUE(mDriver->IsAsleep());
    EXPECT_FALSE(mClock->IsWaiting());
    for (int i = 0; i < 10; ++i)
    {
        mDriver->RequestFrame();
        mClock->Advance(100);
    }
    EXPECT_TRUE(mRequests.empty());

    mDriver->SetShown(true);
    EXPECT_FALSE(mDriver->IsAsleep());
    EXPECT_EQ(mRequests, (std::vector<int>{1005})); // what was asked, drawn at the wake
    mClock->Advance(1000);
    EXPECT_EQ(mRequests.size(), 1u);

    // Shown again with nothing asked meanwhile: one frame, the window may have lost its picture.
    mDriver->SetShown(false);
    mClock->Advance(100);
    mDriver->SetShown(true);
    EXPECT_EQ(mRequests, (std::vector<int>{1005, 2105}));
    // Hidden before attaching: the first frame waits for the view to show.
    mDriver->Detach();
    mRequests.clear();
    mDriver->SetShown(false);
    mDriver->AttachTo(mComponent);
    EXPECT_TRUE(mRequests.empty());
    mDriver->SetShown(true);
    EXPECT_EQ(mRequests.size(), 1u);
}

TEST_F(GlContextDriverTest, ConfiguresTheStockContext)
{
    mDriver->AttachTo(mComponent);
    EXPECT_EQ(mDriver->GetContext().getImageCacheSize(), size_t{0x4000000});
    for (const bool multisampling : {false, true})
    {
        const juce::OpenGLPixelFormat format = GlContextDriver::MakePixelFormat(multisampling);
        EXPECT_EQ(format.redBits, 8);
        EXPECT_EQ(format.greenBits, 8);
        EXPECT_EQ(format.blueBits, 8);
        EXPECT_EQ(format.alphaBits, 8);
        EXPECT_EQ(format.depthBufferBits, 16);
        EXPECT_EQ(format.stencilBufferBits, 1);
        EXPECT_EQ(format.accumulationBufferRedBits, 0);
        EXPECT_EQ(format.multisamplingLevel, multisampling ? 4 : 0);
    }
    // A new pixel format reattaches and draws the view again.
    mRequests.clear();
    mClock->Advance(100);
    mDriver->SetMultisampling(true);
    EXPECT_TRUE(mDriver->IsAttached());
    EXPECT_EQ(mRequests.size(), 1u);
}

TEST_F(GlContextDriverTest, VersionBelowTwoFallsBackToSoftware)
{
    struct Case
    {
        const char* mVersion;
        int mMajor;
        bool mUsable;
    };
    const Case cases[] = {
        {"1.4", 1, false},
        {"4.5 (Core Profile) Mesa 22.3.6", 4, true},
        {"2.1 Mesa", 2, true},
        {nullptr, -1, false},
        {"", -1, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mVersion != nullptr ? c.mVersion : "null");
        mRenderer.mCalls.clear();
        bool fellBack = false;
        mDriver->SetSoftwareFallback([&] { fellBack = true; });
        mDriver->SetVersionReader([&] { return c.mVersion; });
        mDriver->AttachTo(mComponent);
        mDriver->newOpenGLContextCreated(); // as the render thread does
        ::Talvesk::Test::PumpMessages(50);
        EXPECT_EQ(mDriver->GetMajorVersion(), c.mMajor);
        EXPECT_EQ(mDriver->IsUsable(), c.mUsable);
        EXPECT_EQ(fellBack, !c.mUsable);
        EXPECT_EQ(mDriver->IsAttached(), c.mUsable);
        mDriver->renderOpenGL();
        const std::vector<std::string> expected =
            c.mUsable ? std::vector<std::string>{"created", "render"} : std::vector<std::string>{};
        EXPECT_EQ(mRenderer.mCalls, expected);
    }
}

// With the version, the time the images took to decode before the context came, in whole
// milliseconds.
TEST_F(GlContextDriverTest, TheFirstFrameReportsTheVersionAndTheImageLoadingTime)
{
    ::Talvesk::Test::LogCapture log("gui notice\ntiming notice\n");
    TalveskImageManager::GetInstance()->Reset();
    mDriver->SetVersionReader([] { return "4.5 Mesa"; });
    mDriver->AttachTo(mComponent);
    mDriver->newOpenGLContextCreated();
    EXPECT_EQ(log.Matching("Found OpenGl version : 4").size(), 1u);
    EXPECT_EQ(log.Matching("[Images] Total Loading time : 0 ms.").size(), 1u);
}

TEST_F(GlContextDriverTest, FramesHonourShouldRenderAndReportStatistics)
{
    double now = 1000.0;
    // Each reading is 2 ms after the last: the lock is taken in 2 ms, the frame takes 2 ms.
    mDriver->SetClock([&] { return now += 2.0; });
    std::vector<GlFrameStatistics> frames;
    mDriver->SetStatisticsCallback([&](const GlFrameStatistics& inFrame) { frames.push_back(inFrame); });

    // Not drawn: the last frame is shown again rather than an undefined buffer.
    mRenderer.mShouldRender = false;
    mDriver->renderOpenGL();
    EXPECT_EQ(mRenderer.mCalls, (std::vector<std::string>{"present"}));
    EXPECT_TRUE(frames.empty());

    mRenderer.mCalls.clear();
    mRenderer.mShouldRender = true;
    mDriver->renderOpenGL();
    mDriver->SetHasBackground(true);
    EXPECT_TRUE(mDriver->HasBackground());
    mDriver->renderOpenGL();
    EXPECT_EQ(mRenderer.mCalls, (std::vector<std::string>{"render", "render"}));
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].mFrameIndex, 1u);
    EXPECT_DOUBLE_EQ(frames[0].mRenderMs, 2.0);
    EXPECT_DOUBLE_EQ(frames[0].mLockMs, 2.0);
    EXPECT_DOUBLE_EQ(frames[0].mIntervalMs, 0.0);
    EXPECT_EQ(frames[1].mFrameIndex, 2u);
    EXPECT_DOUBLE_EQ(frames[1].mIntervalMs, 6.0);
}
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
