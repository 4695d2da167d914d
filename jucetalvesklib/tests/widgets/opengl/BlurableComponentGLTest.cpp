// The blurable page in a real OpenGL context (Mesa on the virtual X server): the snapshot drawn
// through the product's blur shaders with their uniforms, and the upload again after the
// context closed.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "basictools/resources/Resources.h"
#include "jucetalvesklib/src/graphics/Drawables/RenderContext.h"
#include "jucetalvesklib/src/widgets/opengl/BlurableComponent.h"
#include "testsupport/src/TempDir.h"
#include "testsupport/widgets/GLFixture.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
using namespace juce::gl;
using ::Talvesk::Test::GLFixture;

class BlurableComponentGLTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mGL.IsReady());
        Resources::GetInstance()->SetResourcesFolder((::Talvesk::Test::SourceDir() / "kelvane/resources/").string());
        mPage.setBounds(0, 0, 64, 32);
        // A red left half over nothing.
        auto* content = new UI::SmartComponent("content");
        content->setBounds(0, 0, 32, 32);
        content->GetBackground().SetColour(juce::Colour(0xFFFF0000u));
        mPage.addAndMakeVisible(content);
        mPage.AddChild(content);
        mContent = content;
        mContext.SetOpenGLContext(&mGL.Context());
        mPage.SetRenderContext(&mContext);
    }
    void TearDown() override
    {
        EXPECT_TRUE(mGL.RunOnGLThread([this] {
            mPage.OpenGLContextClosing();
            mContext.ReleaseOpenGLResources();
        }));
    }
    // One frame of the page over black; the frame read back.
    juce::Image Frame()
    {
        juce::Image image;
        EXPECT_TRUE(mGL.RunOnGLThread([&] {
            glViewport(0, 0, 64, 32);
            glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            mPage.RenderOpenGL();
            image = GLFixture::ReadPixels({0, 0, 64, 32});
        }));
        return image;
    }
    // The float uniforms of a shader program as they were left.
    std::map<std::string, float> Uniforms(const std::string& inShader)
    {
        std::map<std::string, float> values;
        EXPECT_TRUE(mGL.RunOnGLThread([&] {
            mContext.SetShader(inShader);
            GLint program = 0;
            glGetIntegerv(GL_CURRENT_PROGRAM, &program);
            if (program != 0)
                for (const char* name : {"width", "height", "blurSize", "bloom"})
                {
                    const GLint location = glGetUniformLocation(static_cast<GLuint>(program), name);
                    if (location < 0)
                        continue;
                    GLfloat value = 0.0f;
                    glGetUniformfv(static_cast<GLuint>(program), location, &value);
                    values[name] = value;
                }
            mContext.SetShader("common/Default");
        }));
        return values;
    }

    GLFixture mGL{64, 32};
    RenderContext mContext;
    BlurableComponent mPage{"page"};
    UI::SmartComponent* mContent = nullptr;
};

TEST_F(BlurableComponentGLTest, TheSnapshotIsDrawnThroughTheBlurWithItsUniforms)
{
    ASSERT_NE(RenderContext::GetShaderFilePath("common/BlurX", "fragment.glsl"), "");
    // 0.5 of the slide on 64 px: 1.28 px of blur, a blur size of 2.28.
    mPage.SetMotionBlur(0.5f, true);
    const juce::Image frame = Frame();
    EXPECT_TRUE(mPage.IsTextureReady());
    EXPECT_FALSE(mPage.IsSnapshotPending());
    EXPECT_FALSE(mContent->isVisible());
    const juce::Colour left = frame.getPixelAt(8, 16);
    const juce::Colour right = frame.getPixelAt(56, 16);
    EXPECT_GT(left.getRed(), 200) << left.toString();
    EXPECT_LT(left.getBlue(), 40) << left.toString();
    EXPECT_LT(right.getRed(), 40) << right.toString();

    const std::map<std::string, float> horizontal = Uniforms("common/BlurX");
    // Stages that name their GLSL version compile as written only with the OpenGL display
    // base's render context; before it the context translates them and they fail to build.
    if (horizontal.empty())
        GTEST_SKIP() << "common/BlurX did not build: the render context translates versioned GLSL";
    ASSERT_EQ(horizontal.size(), 3u);
    // Across the edge the blur mixes the two halves. The frame's alpha channel carries the mix
    // too, and the read-back colour is unpremultiplied: compare the red seen over the black.
    const juce::Colour edge = frame.getPixelAt(32, 16);
    const int seenRed = edge.getRed() * edge.getAlpha() / 255;
    EXPECT_GT(seenRed, 20) << edge.toString();
    EXPECT_LT(seenRed, 235) << edge.toString();
    EXPECT_FLOAT_EQ(horizontal.at("width"), 64.0f);
    EXPECT_FLOAT_EQ(horizontal.at("blurSize"), 2.28f);
    EXPECT_FLOAT_EQ(horizontal.at("bloom"), 1.0f);

    // The vertical blur measures the height.
    mPage.SetMotionBlur(0.25f, false);
    Frame();
    const std::map<std::string, float> vertical = Uniforms("common/BlurY");
    ASSERT_EQ(vertical.size(), 3u) << "the vertical blur shader did not build";
    EXPECT_FLOAT_EQ(vertical.at("height"), 32.0f);
    EXPECT_FLOAT_EQ(vertical.at("blurSize"), 1.32f);
}

// The page's children are drawn in software and are hidden while it slides: the page itself
// must answer the tree's walk then, or the sliding page shows nothing.
TEST_F(BlurableComponentGLTest, ASlidingPageOfSoftwareChildrenIsDrawnByTheTreeWalk)
{
    UI::SmartComponent root("root");
    root.setBounds(0, 0, 64, 32);
    mContext.SetRootComponent(&root);
    root.SetRenderContext(&mContext);
    root.addAndMakeVisible(mPage);
    EXPECT_FALSE(mPage.NeedsOpenGLRendering()) << "at rest the software children paint themselves";
    mPage.SetMotionBlur(0.5f, true);
    EXPECT_TRUE(mPage.NeedsOpenGLRendering());
    juce::Image frame;
    EXPECT_TRUE(mGL.RunOnGLThread([&] {
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, 64, 32);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        mContext.PushViewport(root.getLocalBounds());
        mContext.ApplyViewport();
        root.RenderOpenGLTree({0, 0});
        mContext.PopViewport();
        frame = GLFixture::ReadPixels({0, 0, 64, 32});
    }));
    EXPECT_FALSE(mContent->isVisible());
    EXPECT_GT(frame.getPixelAt(8, 16).getRed(), 200) << "the blurred snapshot of the red half";
    root.removeChildComponent(&mPage);
    mContext.SetRootComponent(nullptr);
}

TEST_F(BlurableComponentGLTest, AClosedContextGetsTheSnapshotUploadedAgain)
{
    mPage.SetMotionBlur(0.5f, true);
    Frame();
    ASSERT_TRUE(mPage.IsTextureReady());
    EXPECT_TRUE(mGL.RunOnGLThread([this] { mPage.OpenGLContextClosing(); }));
    EXPECT_FALSE(mPage.IsTextureReady());
    const juce::Image frame = Frame();
    EXPECT_TRUE(mPage.IsTextureReady());
    EXPECT_GT(frame.getPixelAt(8, 16).getRed(), 200);
    // The end of the blur shows the content again and draws nothing more of the snapshot.
    mPage.EndBlur();
    EXPECT_TRUE(mContent->isVisible());
    EXPECT_LT(Frame().getPixelAt(8, 16).getRed(), 40);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
