// A filter screen relaid out and re-parameterised on the message thread while the render
// thread keeps drawing it in a real context, each frame under the message-manager lock as the
// editor's render pass takes it: run under ThreadSanitizer, any unguarded access between the
// two is a report.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <vector>

#include "jucetalvesklib/src/graphics/Drawables/RenderContext.h"
#include "jucetalvesklib/src/widgets/filterScreen/FilterScreens.h"
#include "testsupport/widgets/FakeParameterController.h"
#include "testsupport/widgets/GLFixture.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
using ::Talvesk::Test::GLFixture;

TEST(FilterScreenRenderGLTest, RelayoutAndParametersWhileRenderingDoNotRace)
{
    // The software rasteriser's own worker threads are not instrumented: keep it on the render
    // thread, so that what the race detector sees is the screen's traffic alone.
    setenv("LP_NUM_THREADS", "0", 1);
    juce::OpenGLPixelFormat format;
    format.stencilBufferBits = 8;
    GLFixture gl(320, 120, format);
    ASSERT_TRUE(gl.IsReady());
    ::Talvesk::Test::FakeControllerGenerator generator;
    generator.mOnCreate = [](::Talvesk::Test::FakeParameterController& ioController)
    {
        if (ioController.mParamId == 1)
            ioController.mMapping = MappingTools::ValueMapping(20.0f, 20000.0f, 1, 1.0f);
        if (ioController.mParamId == 3)
            ioController.mItems = {"a", "b", "c", "d", "e", "f", "g"};
    };
    UI::ParamRoleDescription roles;
    roles.mRoleNames = IFilterScreen::WithBaseRoles(ClusterFilterScreen::OwnRoles());
    roles.mIds = {1, 2, 3, 4};
    roles.mTitles = {"Cutoff", "Resonance", "Mode", "Spread"};
    roles.mGenerator = &generator;
    ClusterFilterScreen screen("S", std::move(roles));
    RenderContext context;
    context.SetComponent(&screen);
    context.SetRootComponent(&screen);
    context.SetOpenGLContext(&gl.Context());
    screen.SetRenderContext(&context);
    gl.Window().addAndMakeVisible(screen);
    screen.setBounds(0, 0, 300, 100);
    screen.LayoutChildren();

    // What each frame saw, written on the render thread under the lock, read after the frame.
    struct Seen
    {
        int mWidth = 0;
        int mHeight = 0;
        size_t mFrequencies = 0;
        size_t mLevels = 0;
    };
    constexpr int kSteps = 200;
    std::vector<Seen> seen(kSteps);
    std::atomic<int> frames{0};
    // One lock for every frame, kept as the editor's render pass keeps its own: the message
    // thread may still be signalling a frame's lock when that frame ends.
    juce::MessageManager::Lock frameLock;
    auto& cutoff = *generator.mMade.at(0);
    auto& mode = *generator.mMade.at(2);
    for (int i = 0; i < kSteps; ++i)
    {
        // Each frame is asked from this thread before the step's changes, as the editor asks
        // its frames: the render thread takes it up and waits for the lock while this thread
        // relays out. A frame asked again the moment the last one ended would retake the lock
        // before this thread is back from the hand-over, and the toolkit drains its queue to
        // empty in one dispatch: this thread could stay in there for minutes.
        gl.Context().executeOnGLThread(
            [&, i](juce::OpenGLContext&) {
                {
                    const juce::MessageManager::Lock::ScopedLockType lock(frameLock);
                    screen.RenderOpenGL();
                    Seen& frame = seen[static_cast<size_t>(i)];
                    frame.mWidth = screen.getWidth();
                    frame.mHeight = screen.getHeight();
                    frame.mFrequencies = screen.GetFrequencies().size();
                    frame.mLevels = screen.GetLevels().size();
                }
                // Counted once the lock is let go: the last frame's release of the kept lock
                // must end before this thread's wait can end and the lock be destroyed.
                frames.fetch_add(1);
            },
            false);
        screen.setSize(200 + (i % 7) * 15, 60 + (i % 3) * 20);
        screen.LayoutChildren();
        cutoff.mValue = static_cast<float>(i % 50) / 50.0f;
        screen.UpdateViewFromModel(1);
        mode.mValue = static_cast<float>(i % 7) / 7.0f;
        screen.UpdateViewFromModel(3);
        ASSERT_TRUE(GLFixture::PumpUntil([&] { return frames.load() > i; })) << "frame " << i;
    }
    // Each frame drew the whole step it followed: the size, and a curve built again for it.
    for (int i = 0; i < kSteps; ++i)
    {
        const Seen& frame = seen[static_cast<size_t>(i)];
        const int width = 200 + (i % 7) * 15;
        EXPECT_EQ(frame.mWidth, width) << "frame " << i;
        EXPECT_EQ(frame.mHeight, 60 + (i % 3) * 20) << "frame " << i;
        EXPECT_EQ(frame.mFrequencies, 2u * static_cast<size_t>(width)) << "frame " << i;
        EXPECT_EQ(frame.mLevels, 2u * static_cast<size_t>(width)) << "frame " << i;
    }
    gl.Window().removeChildComponent(&screen);
    EXPECT_EQ(screen.GetFrequencies().size(), 2u * static_cast<size_t>(screen.getWidth()));
    EXPECT_FALSE(screen.GetCurveStrip().empty());
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
