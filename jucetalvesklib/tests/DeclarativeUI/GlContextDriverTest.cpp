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
    void RenderOpenGLBackground() override { mCalls.push_back("background"); }
    bool ShouldRenderOpenGL() override { return mShouldRender; }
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

TEST_F(GlContextDriverTest, AsksAFrameEveryThousandOverFpsMillisecondsWhileAttached)
{
    mClock->Advance(100);
    EXPECT_TRUE(mRequests.empty()); // nothing before the context is attached
    mDriver->AttachTo(mComponent);
    EXPECT_EQ(mDriver->GetFrameRate(), 50);
    mClock->Advance(100);
    EXPECT_EQ(mRequests, (std::vector<int>{120, 140, 160, 180, 200}));

    mRequests.clear();
    mDriver->SetFrameRate(25);
    mClock->Advance(120);
    EXPECT_EQ(mRequests, (std::vector<int>{240, 280, 320}));

    mRequests.clear();
    mDriver->SetFrameRate(0); // at least one frame a second
    EXPECT_EQ(mClock->Interval(), 1000);

    mDriver->Detach();
    mClock->Advance(5000);
    EXPECT_TRUE(mRequests.empty());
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
    // A new pixel format reattaches: the frame timer keeps running.
    mDriver->SetMultisampling(true);
    EXPECT_TRUE(mDriver->IsAttached());
    EXPECT_TRUE(mClock->IsRunning());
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

TEST_F(GlContextDriverTest, FramesHonourShouldRenderAndBackgroundAndReportStatistics)
{
    double now = 1000.0;
    mDriver->SetClock([&] { return now += 2.0; }); // each frame takes 2 ms
    std::vector<GlFrameStatistics> frames;
    mDriver->SetStatisticsCallback([&](const GlFrameStatistics& inFrame) { frames.push_back(inFrame); });

    mRenderer.mShouldRender = false;
    mDriver->renderOpenGL();
    EXPECT_TRUE(mRenderer.mCalls.empty());
    EXPECT_TRUE(frames.empty());

    mRenderer.mShouldRender = true;
    mDriver->renderOpenGL();
    mDriver->SetHasBackground(true);
    mDriver->renderOpenGL();
    EXPECT_EQ(mRenderer.mCalls, (std::vector<std::string>{"render", "background", "render"}));
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].mFrameIndex, 1u);
    EXPECT_DOUBLE_EQ(frames[0].mRenderMs, 2.0);
    EXPECT_DOUBLE_EQ(frames[0].mIntervalMs, 0.0);
    EXPECT_EQ(frames[1].mFrameIndex, 2u);
    EXPECT_DOUBLE_EQ(frames[1].mIntervalMs, 4.0);
}
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
