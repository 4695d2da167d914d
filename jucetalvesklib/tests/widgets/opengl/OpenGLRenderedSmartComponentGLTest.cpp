// The cached OpenGL component in a real context (Mesa on the virtual X server): which areas a
// frame repaints into the frame buffer, read back pixel by pixel; the frame buffer's size at a
// render scale; closing and re-creating the context; and the textured quad as the frame shows
// it.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "basictools/resources/Resources.h"
#include "jucetalvesklib/src/graphics/Drawables/RenderContext.h"
#include "jucetalvesklib/src/widgets/opengl/GLRoutines.h"
#include "jucetalvesklib/src/widgets/opengl/OpenGLRenderedSmartComponent.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/src/TempDir.h"
#include "testsupport/widgets/GLFixture.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
using namespace juce::gl;
using ::Talvesk::Test::GLFixture;
using CachedTexture = OpenGLRenderedSmartComponent::CachedTexture;

// Counts its paints, remembers each paint's clip and fills it with its colour; a red square
// marks its top-left corner.
class OpenGLRenderedSmartComponentGLProbe : public OpenGLRenderedSmartComponent
{
public:
    using OpenGLRenderedSmartComponent::OpenGLRenderedSmartComponent;
    void Draw(juce::Graphics& ioGraphics) override
    {
        ++mPaints;
        mClips.push_back(ioGraphics.getClipBounds());
        ioGraphics.fillAll(mColour);
        if (mMarker)
        {
            ioGraphics.setColour(juce::Colours::red);
            ioGraphics.fillRect(0, 0, 10, 10);
        }
    }
    void RenderOpenGLBeforeTexture() override { RecordHook(mBefore); }
    void RenderOpenGLAfterTexture() override { RecordHook(mAfter); }

    int mPaints = 0;
    std::vector<juce::Rectangle<int>> mClips;
    juce::Colour mColour{0x8000FF00u};
    bool mMarker = false;
    int mBefore = 0;
    int mAfter = 0;
    bool mHooksSawIdentity = true;

private:
    void RecordHook(int& ioCount)
    {
        ++ioCount;
        GLfloat matrix[16] = {};
        glGetFloatv(GL_PROJECTION_MATRIX, matrix);
        for (int i = 0; i < 16; ++i)
            mHooksSawIdentity = mHooksSawIdentity && matrix[i] == (i % 5 == 0 ? 1.0f : 0.0f);
    }
};

class CachedTextureGLTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mGL.IsReady());
        Resources::GetInstance()->SetResourcesFolder(
            (::Talvesk::Test::SourceDir() / "kelvane" / "resources").string());
        mGL.Window().addAndMakeVisible(mRoot);
        mRoot.setBounds(0, 0, 100, 60);
        mContext.SetComponent(&mRoot);
        mContext.SetRootComponent(&mRoot);
        mContext.SetOpenGLContext(&mGL.Context());
        mRoot.SetRenderContext(&mContext);
        mProbe = &Add<OpenGLRenderedSmartComponentGLProbe>({10, 10, 40, 30}, "probe");
        ASSERT_TRUE(mGL.RunOnGLThread([this] { mRoot.OpenGLContextCreated(); }));
        ASSERT_NE(mProbe->GetCachedTexture(), nullptr);
        // The window's own painting may have reached the probe before its texture existed.
        ResetCounts(*mProbe);
    }
    static void ResetCounts(OpenGLRenderedSmartComponentGLProbe& ioProbe)
    {
        ioProbe.mPaints = 0;
        ioProbe.mClips.clear();
    }
    void TearDown() override
    {
        EXPECT_TRUE(mGL.RunOnGLThread([this] {
            mRoot.OpenGLContextClosing();
            mContext.ReleaseOpenGLResources();
        }));
        mRoot.ClearChildren();
    }

    template <typename T> T& Add(juce::Rectangle<int> inBounds, const std::string& inName)
    {
        auto* child = new T(inName);
        mRoot.addAndMakeVisible(child);
        child->setBounds(inBounds);
        mRoot.AddChild(child);
        child->SetupRenderContext();
        return *child;
    }

    // One frame's update of the probe's texture; the texture id it returned.
    int Update(float inScale, OpenGLRenderedSmartComponentGLProbe* inProbe = nullptr)
    {
        OpenGLRenderedSmartComponentGLProbe& probe = inProbe != nullptr ? *inProbe : *mProbe;
        int id = -2;
        EXPECT_TRUE(mGL.RunOnGLThread([&] { id = probe.GetCachedTexture()->UpdateTexture(inScale); }));
        return id;
    }
    // The probe's frame buffer, top row first.
    juce::Image FramePixels()
    {
        juce::Image image;
        EXPECT_TRUE(mGL.RunOnGLThread([&] {
            const juce::OpenGLFrameBuffer* frame = mProbe->GetCachedTexture()->GetFrameBuffer();
            glBindFramebuffer(GL_FRAMEBUFFER, frame->getFrameBufferID());
            image = GLFixture::ReadPixels({0, 0, frame->getWidth(), frame->getHeight()});
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
        }));
        return image;
    }

    GLFixture mGL{100, 60};
    RenderContext mContext;
    UI::SmartComponent mRoot{"root"};
    OpenGLRenderedSmartComponentGLProbe* mProbe = nullptr;
};

TEST_F(CachedTextureGLTest, AFrameRepaintsOnlyTheInvalidAreaAndOverlapsOnce)
{
    const int id = Update(1.0f);
    ASSERT_GT(id, 0);
    // A new frame buffer holds nothing: painted whole, once.
    ASSERT_EQ(mProbe->mPaints, 1);
    EXPECT_EQ(mProbe->mClips[0], juce::Rectangle<int>(0, 0, 40, 30));
    EXPECT_EQ(mProbe->GetCachedTexture()->GetFrameBuffer()->getWidth(), 40);
    EXPECT_EQ(mProbe->GetCachedTexture()->GetFrameBuffer()->getHeight(), 30);
    // Unchanged: no paint, the same texture.
    EXPECT_EQ(Update(1.0f), id);
    EXPECT_EQ(mProbe->mPaints, 1);

    mProbe->mColour = juce::Colour(0x800000FFu);
    mProbe->repaint(0, 0, 20, 20);
    mProbe->repaint(10, 10, 20, 20);
    EXPECT_EQ(Update(1.0f), id);
    ASSERT_EQ(mProbe->mPaints, 2);
    EXPECT_EQ(mProbe->mClips[1], juce::Rectangle<int>(0, 0, 30, 30));
    EXPECT_TRUE(mProbe->GetCachedTexture()->GetInvalidArea().isEmpty());

    const juce::Image pixels = FramePixels();
    ASSERT_TRUE(::Talvesk::Test::WritePicture(pixels, "cachedtexture-repaint.png"));
    // Inside either rectangle (the shared part too): the new colour at its own alpha, painted
    // once over a cleared area. Outside: the first paint, untouched.
    for (const juce::Point<int> inside : {juce::Point<int>(2, 2), {15, 15}, {28, 28}, {25, 12}})
    {
        const juce::PixelARGB p = pixels.getPixelAt(inside.x, inside.y).getPixelARGB();
        EXPECT_NEAR(p.getAlpha(), 128, 1) << inside.toString();
        EXPECT_GT(p.getBlue(), 100) << inside.toString();
        EXPECT_EQ(p.getGreen(), 0) << inside.toString();
    }
    for (const juce::Point<int> outside : {juce::Point<int>(35, 5), {25, 2}, {2, 25}, {35, 28}})
    {
        const juce::PixelARGB p = pixels.getPixelAt(outside.x, outside.y).getPixelARGB();
        EXPECT_NEAR(p.getAlpha(), 128, 1) << outside.toString();
        EXPECT_GT(p.getGreen(), 100) << outside.toString();
        EXPECT_EQ(p.getBlue(), 0) << outside.toString();
    }
}

TEST_F(CachedTextureGLTest, AChildsRepaintIsRepaintedInTheOwnersCoordinates)
{
    auto* child = new UI::SmartComponent("child");
    mProbe->addAndMakeVisible(child);
    child->setBounds(20, 5, 10, 10);
    mProbe->AddChild(child);
    ASSERT_GT(Update(1.0f), 0);
    const int paints = mProbe->mPaints;
    child->repaint(1, 2, 3, 4);
    ASSERT_EQ(mProbe->GetCachedTexture()->GetInvalidArea().getNumRectangles(), 1);
    EXPECT_EQ(mProbe->GetCachedTexture()->GetInvalidArea().getRectangle(0),
              juce::Rectangle<int>(21, 7, 3, 4));
    ASSERT_GT(Update(1.0f), 0);
    ASSERT_EQ(mProbe->mPaints, paints + 1);
    EXPECT_EQ(mProbe->mClips.back(), juce::Rectangle<int>(21, 7, 3, 4));
}

TEST_F(CachedTextureGLTest, ANewRenderScaleMakesANewFrameBufferAndWidensEdgesOutwards)
{
    ASSERT_GT(Update(1.0f), 0);
    ASSERT_GT(Update(1.5f), 0);
    // 1.0 to 1.5: a frame buffer of the new pixel size, painted whole once.
    ASSERT_EQ(mProbe->mPaints, 2);
    EXPECT_EQ(mProbe->mClips[1], juce::Rectangle<int>(0, 0, 40, 30));
    EXPECT_EQ(mProbe->GetCachedTexture()->GetFrameBuffer()->getWidth(), 60);
    EXPECT_EQ(mProbe->GetCachedTexture()->GetFrameBuffer()->getHeight(), 45);
    ASSERT_GT(Update(1.5f), 0);
    EXPECT_EQ(mProbe->mPaints, 2);

    // x = 3 at scale 1.5 is pixel 4.5: the pixel rectangle runs from 4 to 6.
    mProbe->mColour = juce::Colour(0xFF0000FFu);
    mProbe->repaint(3, 3, 1, 1);
    ASSERT_GT(Update(1.5f), 0);
    EXPECT_EQ(mProbe->mPaints, 3);
    const juce::Image pixels = FramePixels();
    for (const juce::Point<int> repainted : {juce::Point<int>(4, 4), {5, 5}, {4, 5}})
        EXPECT_EQ(pixels.getPixelAt(repainted.x, repainted.y).getPixelARGB().getBlue(), 255)
            << repainted.toString();
    for (const juce::Point<int> kept : {juce::Point<int>(3, 3), {6, 6}, {3, 5}, {6, 4}})
        EXPECT_EQ(pixels.getPixelAt(kept.x, kept.y).getPixelARGB().getBlue(), 0) << kept.toString();
}

TEST_F(CachedTextureGLTest, AComponentWithoutSizePaintsNothing)
{
    OpenGLRenderedSmartComponentGLProbe& empty = Add<OpenGLRenderedSmartComponentGLProbe>({60, 10, 0, 0}, "empty");
    ASSERT_TRUE(mGL.RunOnGLThread([&] { empty.OpenGLContextCreated(); }));
    ResetCounts(empty);
    ASSERT_NE(empty.GetCachedTexture(), nullptr);
    EXPECT_TRUE(empty.GetCachedTexture()->GetInvalidArea().isEmpty());
    EXPECT_EQ(Update(1.0f, &empty), -1);
    EXPECT_EQ(empty.mPaints, 0);
    EXPECT_EQ(empty.GetCachedTexture()->GetFrameBuffer(), nullptr);
}

TEST_F(CachedTextureGLTest, ClosingAndReopeningTheContextRepaintsEverythingOnTheFirstFrame)
{
    ASSERT_GT(Update(1.0f), 0);
    ASSERT_TRUE(mGL.RunOnGLThread([this] { mRoot.OpenGLContextClosing(); }));
    EXPECT_EQ(mProbe->GetCachedTexture(), nullptr);
    EXPECT_EQ(mProbe->getCachedComponentImage(), nullptr);
    // Without a cached texture the component draws nothing, the hooks neither.
    ASSERT_TRUE(mGL.RunOnGLThread([this] { mProbe->RenderOpenGL(); }));
    EXPECT_EQ(mProbe->mBefore, 0);

    ASSERT_TRUE(mGL.RunOnGLThread([this] { mRoot.OpenGLContextCreated(); }));
    ASSERT_NE(mProbe->GetCachedTexture(), nullptr);
    // While no texture was installed, the window's own painting may have drawn the probe
    // directly: count from the new texture on.
    ResetCounts(*mProbe);
    ASSERT_GT(Update(1.0f), 0);
    ASSERT_EQ(mProbe->mPaints, 1);
    EXPECT_EQ(mProbe->mClips[0], juce::Rectangle<int>(0, 0, 40, 30));
}

TEST_F(CachedTextureGLTest, WithoutTheMessageLockTheFrameIsSkippedAndTheAreaWaits)
{
    mProbe->repaint();
    int id = -2;
    auto done = std::make_shared<std::atomic<bool>>(false);
    // On the render thread, but without the message-manager lock.
    mGL.Context().executeOnGLThread(
        [&, done](juce::OpenGLContext&) {
            id = mProbe->GetCachedTexture()->UpdateTexture(1.0f);
            *done = true;
        },
        false);
    ASSERT_TRUE(GLFixture::PumpUntil([&] { return done->load(); }));
    EXPECT_EQ(id, -1);
    EXPECT_EQ(mProbe->mPaints, 0);
    EXPECT_FALSE(mProbe->GetCachedTexture()->GetInvalidArea().isEmpty());
    EXPECT_GT(Update(1.0f), 0);
    EXPECT_EQ(mProbe->mPaints, 1);
}

TEST_F(CachedTextureGLTest, TheFrameShowsTheTextureUprightAndHalfATurnTurnsIt)
{
    ::Talvesk::Test::LogCapture log;
    CLog::Get().SetCategoryLevel("gui", eLogDebug);
    mProbe->mColour = juce::Colours::blue;
    mProbe->mMarker = true;
    juce::Image frame;
    juce::Image turned;
    ASSERT_TRUE(mGL.RunOnGLThread([&] {
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glDisable(GL_SCISSOR_TEST);
        glClear(GL_COLOR_BUFFER_BIT);
        mContext.PushViewport(mRoot.getLocalBounds());
        mContext.ApplyViewport();
        mRoot.RenderOpenGLTree({0, 0});
        mContext.PopViewport();
        KV_CHECK_GL_ERROR();
        frame = GLFixture::ReadPixels({0, 0, 100, 60});

        // The same texture half a turn round, over the whole window.
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, 40, 30);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glDisable(GL_BLEND);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        const auto texture =
            static_cast<GLuint>(mProbe->GetCachedTexture()->GetFrameBuffer()->getTextureID());
        DrawTextureQuad(texture, {0, 0, 40, 30}, true, false);
        turned = GLFixture::ReadPixels({0, 0, 40, 30});
        glLoadIdentity();
        KV_CHECK_GL_ERROR();
    }));
    ASSERT_TRUE(::Talvesk::Test::WritePicture(frame, "cachedtexture-frame.png"));
    // The probe sits at (10, 10): its red corner top left, blue elsewhere, nothing outside.
    EXPECT_EQ(frame.getPixelAt(12, 12).getARGB(), 0xFFFF0000u);
    EXPECT_EQ(frame.getPixelAt(19, 19).getARGB(), 0xFFFF0000u);
    EXPECT_EQ(frame.getPixelAt(21, 21).getARGB(), 0xFF0000FFu);
    EXPECT_EQ(frame.getPixelAt(48, 38).getARGB(), 0xFF0000FFu);
    EXPECT_EQ(frame.getPixelAt(5, 5).getAlpha(), 0);
    EXPECT_EQ(frame.getPixelAt(52, 20).getAlpha(), 0);
    // Turned: the corner is at the bottom right.
    EXPECT_EQ(turned.getPixelAt(38, 28).getARGB(), 0xFFFF0000u);
    EXPECT_EQ(turned.getPixelAt(2, 2).getARGB(), 0xFF0000FFu);
    // Both hooks ran once, each under an identity projection.
    EXPECT_EQ(mProbe->mBefore, 1);
    EXPECT_EQ(mProbe->mAfter, 1);
    EXPECT_TRUE(mProbe->mHooksSawIdentity);
    EXPECT_TRUE(log.Matching("[OpenGL Error]").empty());
    EXPECT_TRUE(log.Matching("Shader").empty());
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
