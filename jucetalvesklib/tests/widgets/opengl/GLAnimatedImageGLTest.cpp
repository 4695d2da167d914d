// The animated GL image in a real context: each distinct frame is uploaded once and drawn from
// the cache after, a layout or a changed content drops the cache, closing the context empties
// it, and the frame shows the image upright.
#include <gtest/gtest.h>

#include "jucetalvesklib/src/graphics/Drawables/RenderContext.h"
#include "jucetalvesklib/src/widgets/opengl/GLAnimatedImage.h"
#include "testsupport/widgets/GLFixture.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
using namespace juce::gl;
using ::Talvesk::Test::GLFixture;

juce::Image TwoTone(juce::Colour inTop, juce::Colour inBottom)
{
    juce::Image image(juce::Image::ARGB, 20, 10, true);
    juce::Graphics g(image);
    g.setColour(inTop);
    g.fillRect(0, 0, 20, 5);
    g.setColour(inBottom);
    g.fillRect(0, 5, 20, 5);
    return image;
}

class GLAnimatedImageGLTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mGL.IsReady());
        mGL.Window().addAndMakeVisible(mImage);
        mImage.setBounds(0, 0, 20, 10);
    }
    void TearDown() override
    {
        EXPECT_TRUE(mGL.RunOnGLThread([this] { mImage.OpenGLContextClosing(); }));
    }
    // One frame of the component over the whole window, read back top row first.
    juce::Image Render()
    {
        juce::Image frame;
        EXPECT_TRUE(mGL.RunOnGLThread([&] {
            glDisable(GL_SCISSOR_TEST);
            glDisable(GL_BLEND);
            glViewport(0, 0, 20, 10);
            glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            mImage.RenderOpenGL();
            glLoadIdentity();
            frame = GLFixture::ReadPixels({0, 0, 20, 10});
        }));
        return frame;
    }

    GLFixture mGL{20, 10};
    GLAnimatedImage mImage{"animated"};
    const juce::Image mRedBlue = TwoTone(juce::Colours::red, juce::Colours::blue);
    const juce::Image mGreenWhite = TwoTone(juce::Colours::lime, juce::Colours::white);
};

TEST_F(GLAnimatedImageGLTest, EachFrameIsUploadedOnceAndShownUpright)
{
    // Nothing to draw yet.
    EXPECT_EQ(Render().getPixelAt(2, 2).getAlpha(), 0);
    EXPECT_EQ(mImage.GetUploadCount(), 0);

    mImage.SetOverrideImage(mRedBlue);
    juce::Image frame = Render();
    EXPECT_EQ(frame.getPixelAt(2, 1).getARGB(), 0xFFFF0000u);
    EXPECT_EQ(frame.getPixelAt(2, 8).getARGB(), 0xFF0000FFu);
    mImage.SetOverrideImage(mGreenWhite);
    frame = Render();
    EXPECT_EQ(frame.getPixelAt(2, 1).getARGB(), 0xFF00FF00u);
    EXPECT_EQ(mImage.GetUploadCount(), 2);
    // Frames seen before come from the cache.
    for (int loop = 0; loop < 3; ++loop)
    {
        mImage.SetOverrideImage(mRedBlue);
        EXPECT_EQ(Render().getPixelAt(2, 1).getARGB(), 0xFFFF0000u);
        mImage.SetOverrideImage(mGreenWhite);
        EXPECT_EQ(Render().getPixelAt(2, 8).getARGB(), 0xFFFFFFFFu);
    }
    EXPECT_EQ(mImage.GetUploadCount(), 2);
    EXPECT_EQ(mImage.GetCachedTextureCount(), 2u);
    // A copy of the same image is the same object.
    mImage.SetImageObject(juce::Image(mRedBlue), false);
    Render();
    EXPECT_EQ(mImage.GetUploadCount(), 2);
}

TEST_F(GLAnimatedImageGLTest, ResizingChangedContentAndClosingDropTheCache)
{
    mImage.SetOverrideImage(mRedBlue);
    Render();
    mImage.SetOverrideImage(mGreenWhite);
    Render();
    ASSERT_EQ(mImage.GetCachedTextureCount(), 2u);

    mImage.setSize(20, 9);
    mImage.setSize(20, 10);
    Render();
    EXPECT_EQ(mImage.GetCachedTextureCount(), 1u);
    EXPECT_EQ(mImage.GetUploadCount(), 3);

    // The same object flagged as changed: uploaded again.
    mImage.SetImageObject(mGreenWhite, true);
    Render();
    EXPECT_EQ(mImage.GetCachedTextureCount(), 1u);
    EXPECT_EQ(mImage.GetUploadCount(), 4);

    ASSERT_TRUE(mGL.RunOnGLThread([this] { mImage.OpenGLContextClosing(); }));
    EXPECT_EQ(mImage.GetCachedTextureCount(), 0u);
    // Without a current context nothing is drawn or uploaded.
    mImage.RenderOpenGL();
    EXPECT_EQ(mImage.GetUploadCount(), 4);
    EXPECT_EQ(Render().getPixelAt(2, 1).getARGB(), 0xFF00FF00u);
    EXPECT_EQ(mImage.GetUploadCount(), 5);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
