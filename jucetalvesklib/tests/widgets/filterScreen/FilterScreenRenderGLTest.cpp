// A filter screen relaid out and re-parameterised on the message thread while the render
// thread keeps drawing it in a real context, each frame under the message-manager lock as the
// editor's render pass takes it: run under ThreadSanitizer, any unguarded access between the
// two is a report.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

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

    // Frames are asked from the render thread at its own pace; each waits for the lock.
    std::atomic<bool> stop{false};
    std::atomic<int> frames{0};
    std::atomic<int> asked{0};
    std::thread asker([&] {
        while (!stop.load())
        {
            if (asked.load() > frames.load())
            {
                std::this_thread::yield();
                continue;
            }
            asked.fetch_add(1);
            gl.Context().executeOnGLThread(
                [&](juce::OpenGLContext&) {
                    const juce::MessageManagerLock lock;
                    if (lock.lockWasGained())
                        screen.RenderOpenGL();
                    frames.fetch_add(1);
                },
                false);
        }
    });
    auto& cutoff = *generator.mMade.at(0);
    auto& mode = *generator.mMade.at(2);
    for (int i = 0; i < 200; ++i)
    {
        screen.setSize(200 + (i % 7) * 15, 60 + (i % 3) * 20);
        screen.LayoutChildren();
        cutoff.mValue = static_cast<float>(i % 50) / 50.0f;
        screen.UpdateViewFromModel(1);
        mode.mValue = static_cast<float>(i % 7) / 7.0f;
        screen.UpdateViewFromModel(3);
        const int seen = frames.load();
        ASSERT_TRUE(GLFixture::PumpUntil([&] { return frames.load() > seen; })) << "frame " << i;
    }
    stop.store(true);
    std::atomic<bool> joined{false};
    std::thread joiner([&] {
        asker.join();
        joined.store(true);
    });
    EXPECT_TRUE(GLFixture::PumpUntil([&] { return joined.load() && frames.load() >= asked.load(); }));
    joiner.join();
    gl.Window().removeChildComponent(&screen);
    EXPECT_EQ(screen.GetFrequencies().size(), 2u * static_cast<size_t>(screen.getWidth()));
    EXPECT_FALSE(screen.GetCurveStrip().empty());
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
