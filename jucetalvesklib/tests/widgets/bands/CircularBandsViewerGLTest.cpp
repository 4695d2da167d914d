// The circular bands viewer's OpenGL pass in a real context (Mesa on the virtual X server): full
// bands draw an opaque ring at 0.46 of the size with a glow fading towards the centre; empty
// bands draw nothing.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/GlContextDriver.h"
#include "jucetalvesklib/src/graphics/Drawables/RenderContext.h"
#include "jucetalvesklib/src/widgets/bands/CircularBandsViewer.h"
#include "testsupport/widgets/FakeParameterController.h"
#include "testsupport/widgets/GLFixture.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
using namespace juce::gl;
using ::Talvesk::Test::GLFixture;
constexpr int kSize = 200;

TEST(CircularBandsViewerGLTest, FullBandsGlowInsideAnOpaqueRingAndEmptyBandsDrawNothing)
{
    // The editor's pixel format: the glow is clipped through the stencil buffer.
    GLFixture gl{kSize, kSize, DeclarativeUI::GlContextDriver::MakePixelFormat(false)};
    ASSERT_TRUE(gl.IsReady());
    float value = 1.f;
    ::Talvesk::Test::FakeControllerGenerator generator;
    generator.mOnCreate = [&value](::Talvesk::Test::FakeParameterController& ioController) {
        ioController.mValue = value;
    };
    DeclarativeUI::ParamRoleDescription roles;
    roles.mRoleNames = CircularBandsViewer::RoleNames(6);
    roles.mTitles = roles.mRoleNames;
    roles.mIds = {1, 2, 3, 4, 5, 6};
    roles.mGenerator = &generator;
    RenderContext context;
    CircularBandsViewer view("C", std::move(roles), 6, juce::Colour(0xffff0000u));
    view.SetRenderContext(&context);
    view.setSize(kSize, kSize);
    view.LayoutChildren();
    const auto render = [&] {
        juce::Image frame;
        EXPECT_TRUE(gl.RunOnGLThread([&] {
            glViewport(0, 0, kSize, kSize);
            glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            glEnable(GL_BLEND);
            // The frame stays opaque, so the read-back colours are the blended ones.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
            view.RenderOpenGL();
            glFinish();
            frame = GLFixture::ReadPixels({0, 0, kSize, kSize});
        }));
        return frame;
    };
    const juce::Image full = render();
    ASSERT_TRUE(full.isValid());
    ::Talvesk::Test::WritePicture(full, "circular_bands_viewer_gl.png");
    // The ring, 92 px from the centre (100, 100), straight below it (screen rows from the top).
    EXPECT_GT(full.getPixelAt(100, 100 + 92).getRed(), 200);
    EXPECT_GT(full.getPixelAt(100 - 92, 100).getRed(), 200);
    // The glow: alpha 26 at the centre, about 0.8 of the way to 204 at 80 px out.
    EXPECT_NEAR(full.getPixelAt(100, 100).getRed(), 26, 8);
    EXPECT_NEAR(full.getPixelAt(100 + 80, 100).getRed(), 26 + 0.8 * (204 - 26), 15);
    // Outside the curve: nothing.
    EXPECT_EQ(full.getPixelAt(3, 3).getRed(), 0);
    EXPECT_EQ(full.getPixelAt(100, 2).getRed(), 0);
    EXPECT_EQ(full.getPixelAt(100, 100).getGreen(), 0);

    // Empty bands: level 0, curve and glow transparent.
    value = 0.f;
    for (auto* controller : generator.mMade)
        controller->mValue = 0.f;
    view.UpdateViewFromModel(1);
    const juce::Image empty = render();
    ASSERT_TRUE(empty.isValid());
    int brightest = 0;
    for (int y = 0; y < kSize; y += 2)
        for (int x = 0; x < kSize; x += 2)
            brightest = std::max(brightest, static_cast<int>(empty.getPixelAt(x, y).getRed()));
    EXPECT_EQ(brightest, 0);
    EXPECT_TRUE(gl.RunOnGLThread([&] { context.ReleaseOpenGLResources(); }));
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
