// The render context's OpenGL operations in a real context (Mesa on the virtual X server):
// shader selection and its cache, the fallback to the fixed pipeline for shaders that do not
// build, and the read-back into the image.
#include <gtest/gtest.h>

#include "basictools/resources/Resources.h"
#include "jucetalvesklib/src/graphics/Drawables/RenderContext.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/src/TempDir.h"
#include "testsupport/widgets/GLFixture.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using namespace juce::gl;
using ::Talvesk::Test::GLFixture;

// Asks the OpenGL context current on the calling thread, so it has to run inside RunOnGLThread. 0
// means that no program is bound, which is the fixed pipeline; -1 is never a program name and
// would show that the query wrote nothing.
GLint CurrentProgram()
{
    GLint program = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    return program;
}

class RenderContextGLTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_TRUE(mGL.IsReady());
        Resources::GetInstance()->SetResourcesFolder(mDir.Path().string());
        // This file has CRLF line ends and the others have LF, so building Solid covers both.
        mDir.WriteFile("shaders/test/Solid/vertex.glsl",
                       "attribute vec4 position;\r\nvoid main() { gl_Position = position; }\r\n");
        mDir.WriteFile("shaders/test/Solid/fragment.glsl",
                       "void main() { gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0); }\n");
        // The vertex shader is valid and just the fragment shader fails to compile, which lets the
        // log check below name the failing stage.
        mDir.WriteFile("shaders/test/Broken/vertex.glsl",
                       "attribute vec4 position;\nvoid main() { gl_Position = position; }\n");
        mDir.WriteFile("shaders/test/Broken/fragment.glsl", "void main() { this is not glsl; }\n");
    }
    void TearDown() override
    {
        // OpenGL objects can be deleted only while their context is current, hence on the GL
        // thread and before mGL is destroyed.
        EXPECT_TRUE(mGL.RunOnGLThread([this] { mContext.ReleaseOpenGLResources(); }));
    }

    GLFixture mGL{64, 64};
    ::Talvesk::Test::TempDir mDir{"kv-shaders"};
    RenderContext mContext;
};

TEST_F(RenderContextGLTest, ProgramsAreBuiltOnceAndTheDefaultIsTheFixedPipeline)
{
    // Each start value would fail its check below, so a result that was never written cannot pass
    // for a correct one.
    GLint solid = 0;
    GLint afterDefault = -1;
    GLint defaultAgain = -1;
    GLint solidAgain = 0;
    ASSERT_TRUE(mGL.RunOnGLThread([&] {
        mContext.SetShader("test/Solid");
        solid = CurrentProgram();
        mContext.SetShader("common/Default");
        afterDefault = CurrentProgram();
        // Selecting the current shader again changes nothing.
        glUseProgram(static_cast<GLuint>(solid));
        // The direct glUseProgram call bound Solid without the render context knowing. It still
        // holds Default as current and leaves OpenGL alone, so the query gives Solid's program; a
        // real switch would have given 0.
        mContext.SetShader("common/Default");
        defaultAgain = CurrentProgram();
        mContext.SetShader("test/Solid");
        solidAgain = CurrentProgram();
        glUseProgram(0);
    }));
    EXPECT_NE(solid, 0);
    EXPECT_EQ(afterDefault, 0);
    EXPECT_EQ(defaultAgain, solid);
    // The first program still exists, so a second build would have received a different name.
    EXPECT_EQ(solidAgain, solid);
    EXPECT_EQ(mContext.GetCurrentShaderName(), "test/Solid");
    EXPECT_EQ(RenderContext::GetShaderFilePath("test/Solid", "vertex.glsl"),
              (mDir.Path() / "shaders/test/Solid/vertex.glsl").string());
    EXPECT_EQ(RenderContext::GetShaderFilePath("test/None", "vertex.glsl"), "");
}

TEST_F(RenderContextGLTest, ShadersThatDoNotBuildFallBackToTheFixedPipeline)
{
    ::Talvesk::Test::LogCapture log;
    // Set before any shader is selected, so that a stricter level cannot hide the messages counted
    // below.
    CLog::Get().SetCategoryLevel("gui", eLogDebug);
    GLint broken = -1;
    GLint brokenAgain = -1;
    GLint missing = -1;
    ASSERT_TRUE(mGL.RunOnGLThread([&] {
        mContext.SetShader("test/Solid");
        mContext.SetShader("test/Broken");
        broken = CurrentProgram();
        // Going back to Solid binds a non-zero program and makes Broken no longer current.
        // Selecting Broken again is then a real switch, which has to reach 0 from the remembered
        // failure.
        mContext.SetShader("test/Solid");
        mContext.SetShader("test/Broken");
        brokenAgain = CurrentProgram();
        mContext.SetShader("test/Missing");
        missing = CurrentProgram();
    }));
    EXPECT_EQ(broken, 0);
    EXPECT_EQ(brokenAgain, 0);
    EXPECT_EQ(missing, 0);
    // Reported once on "gui", not built again.
    const auto lines = log.Matching("Shader test/Broken: fragment shader failed");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(" | gui "), std::string::npos);
    EXPECT_NE(lines[0].find("error"), std::string::npos);
    EXPECT_EQ(log.Matching("Shader test/Missing: file vertex.glsl not found").size(), 1u);
    EXPECT_TRUE(log.Matching("Shader test/Solid").empty());
}

TEST_F(RenderContextGLTest, ReadBackIsClippedToTheFrameBufferWhateverThePackState)
{
    juce::Component component;
    component.setSize(40, 30);
    mContext.SetComponent(&component);
    mContext.SetOpenGLNeeded(true);
    // Creates the 40 x 30 image that ReadBackImage fills; it needs the component's size and the
    // OpenGL flag set beforehand.
    mContext.UpdateImageBuffer();
    GLint alignment = 0;
    GLint rowLength = 0;
    juce::Image full;
    ASSERT_TRUE(mGL.RunOnGLThread([&] {
        const auto fill = [&](int inWidth, int inHeight) {
            juce::OpenGLFrameBuffer frame;
            frame.initialise(mGL.Context(), inWidth, inHeight);
            frame.makeCurrentRenderingTarget();
            // glClear obeys the scissor, so one left enabled could keep part of the frame from
            // turning blue.
            glDisable(GL_SCISSOR_TEST);
            glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            // Awkward values on purpose: at 4 bytes a pixel, a row length of 7 steps 28 bytes,
            // rounded up to 32 by the alignment, while a row of 40 pixels needs 160. A read-back
            // that used them as they are would write rows over each other.
            glPixelStorei(GL_PACK_ALIGNMENT, 8);
            glPixelStorei(GL_PACK_ROW_LENGTH, 7);
            mContext.ReadBackImage();
            frame.releaseAsRenderingTarget();
        };
        fill(40, 30);
        // Copying a juce::Image shares its pixels, so without createCopy the second fill would
        // overwrite this result too.
        full = mContext.GetImage().createCopy();
        // A smaller frame buffer: what lies outside it is left transparent.
        fill(31, 20);
        glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
        glGetIntegerv(GL_PACK_ROW_LENGTH, &rowLength);
    }));
    // Opaque blue in ARGB order; swapped red and blue channels would give 0xFFFF0000.
    EXPECT_EQ(full.getPixelAt(39, 29).getARGB(), 0xFF0000FFu);
    const juce::Image& image = mContext.GetImage();
    ASSERT_TRUE(::Talvesk::Test::WritePicture(image, "rendercontext-readback.png"));
    EXPECT_EQ(image.getPixelAt(0, 0).getARGB(), 0xFF0000FFu);
    EXPECT_EQ(image.getPixelAt(30, 19).getARGB(), 0xFF0000FFu);
    // Columns 0 to 30 and rows 0 to 19 are covered, so column 31 and row 20 are the first outside.
    // They were blue after the first fill, so the read-back must have cleared them. OpenGL counts
    // rows from the bottom; a block placed at the image's bottom would fill rows 10 to 29 and miss
    // (0, 0).
    EXPECT_EQ(image.getPixelAt(31, 0).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(0, 20).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(39, 29).getAlpha(), 0);
    // The caller's pack state is left as it was.
    EXPECT_EQ(alignment, 8);
    EXPECT_EQ(rowLength, 7);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
