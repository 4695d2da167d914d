// The OpenGL scope and the envelope follower visualiser in a real context (Mesa on the virtual X
// server): a silent scope glows along its middle row; the threshold bar sits at its level.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "jucetalvesklib/src/graphics/Drawables/RenderContext.h"
#include "jucetalvesklib/src/widgets/scopes/EnvFollowerVisualizer.h"
#include "jucetalvesklib/src/widgets/scopes/OpenGLOscilloscope.h"
#include "testsupport/widgets/FakeParameterController.h"
#include "testsupport/widgets/GLFixture.h"
#include "testsupport/widgets/ScopeViewSupport.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
using namespace juce::gl;
using ::Talvesk::Test::GLFixture;
constexpr int kScopeViewsGLWidth = 200;
constexpr int kScopeViewsGLHeight = 100;

juce::Image Render(GLFixture& ioGl, DeclarativeUI::SmartComponent& ioView)
{
    juce::Image frame;
    EXPECT_TRUE(ioGl.RunOnGLThread([&] {
        glViewport(0, 0, kScopeViewsGLWidth, kScopeViewsGLHeight);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glEnable(GL_BLEND);
        // The frame stays opaque, so the read-back colours are the blended ones.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        ioView.RenderOpenGL();
        glFinish();
        frame = GLFixture::ReadPixels({0, 0, kScopeViewsGLWidth, kScopeViewsGLHeight});
    }));
    return frame;
}

// The rows (from the top) of column inX whose channel is above inLevel.
std::vector<int> BrightRows(const juce::Image& inFrame, int inX, int inLevel, bool inGreen)
{
    std::vector<int> rows;
    for (int y = 0; y < inFrame.getHeight(); ++y)
    {
        const juce::Colour pixel = inFrame.getPixelAt(inX, y);
        if ((inGreen ? pixel.getGreen() : pixel.getBlue()) > inLevel)
            rows.push_back(y);
    }
    return rows;
}

TEST(ScopeViewsGLTest, ASilentOpenGLScopeGlowsAlongItsMiddleRow)
{
    GLFixture gl{kScopeViewsGLWidth, kScopeViewsGLHeight};
    ASSERT_TRUE(gl.IsReady());
    ::Talvesk::Test::FakeControllerGenerator generator;
    generator.mOnCreate = [](::Talvesk::Test::FakeParameterController& ioController) {
        ioController.mDataSize = ioController.mParamId == 2 ? 16 : 8;
        ioController.mData.assign(static_cast<size_t>(ioController.mDataSize), 0);
    };
    RenderContext context;
    OpenGLOscilloscope scope("G", &generator, {1, 2});
    scope.SetRenderContext(&context);
    scope.setSize(kScopeViewsGLWidth, kScopeViewsGLHeight);
    scope.LayoutChildren();
    const juce::Image frame = Render(gl, scope);
    ASSERT_TRUE(frame.isValid());
    ::Talvesk::Test::WritePicture(frame, "opengl_oscilloscope_gl.png");
    for (int x : {20, 100, 180})
    {
        // The trace at y = 50 from the bottom, a few rows of glow around it.
        const std::vector<int> rows = BrightRows(frame, x, 150, true);
        ASSERT_FALSE(rows.empty()) << x;
        EXPECT_LE(rows.front(), 50) << x;
        EXPECT_GE(rows.back(), 49) << x;
        EXPECT_LE(rows.back() - rows.front(), 10) << x;
        // The envelope's faint band reaches 0.3 h = 15 rows out; nothing beyond it.
        EXPECT_GT(frame.getPixelAt(x, 50 - 12).getGreen(), 0) << x;
        EXPECT_EQ(frame.getPixelAt(x, 50 - 20).getGreen(), 0) << x;
        EXPECT_EQ(frame.getPixelAt(x, 50 + 20).getGreen(), 0) << x;
    }
    EXPECT_TRUE(gl.RunOnGLThread([&] { context.ReleaseOpenGLResources(); }));
}

using ShownVisualizer = ::Talvesk::Test::ShownView<EnvFollowerVisualizer>;

TEST(ScopeViewsGLTest, TheThresholdBarIsDrawnAtItsLevelAndHiddenBySlot)
{
    GLFixture gl{kScopeViewsGLWidth, kScopeViewsGLHeight};
    ASSERT_TRUE(gl.IsReady());
    ::Talvesk::Test::FakeControllerGenerator generator;
    generator.mOnCreate = [](::Talvesk::Test::FakeParameterController& ioController) {
        if (ioController.mParamId == 3)
        {
            ioController.mMapping = MappingTools::ValueMapping(-60.0f, 0.0f, 1, 1.0f);
            ioController.mValue = ioController.mMapping.ToNormalized(-6.f);
            return;
        }
        ioController.mDataSize = 8;
        ioController.mData.assign(8, 0);
    };
    RenderContext context;
    ShownVisualizer view("E", &generator, 1, 2, 3);
    view.SetRenderContext(&context);
    view.setSize(kScopeViewsGLWidth, kScopeViewsGLHeight);
    view.LayoutChildren();
    view.UpdateAfterChildrenLoading();
    view.GetLook(0).mColour = juce::Colours::transparentBlack;
    const juce::Image shown = Render(gl, view);
    ASSERT_TRUE(shown.isValid());
    ::Talvesk::Test::WritePicture(shown, "env_follower_visualizer_gl.png");
    // -6 dB: the bar's lower edge at 0.501 x (100 - 2) = 49.1 from the bottom, 2 rows high.
    const std::vector<int> rows = BrightRows(shown, 100, 200, false);
    ASSERT_FALSE(rows.empty());
    EXPECT_NEAR(100 - rows.back() - 1, 49.1, 1.5);
    EXPECT_LE(rows.size(), 3u);
    EXPECT_EQ(BrightRows(shown, 5, 200, false), rows) << "the bar spans the width";
    view.ShowThreshold(0);
    const juce::Image hidden = Render(gl, view);
    EXPECT_TRUE(BrightRows(hidden, 100, 200, false).empty());
    EXPECT_TRUE(gl.RunOnGLThread([&] { context.ReleaseOpenGLResources(); }));
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
