// The drawing routines in a real context (Mesa on the virtual X server), read back pixel by
// pixel: the editor's context profile, the even-odd stencil clip, the inner edge shadow, rings,
// the chunked curve shader, the glow, drawing into frame buffers, and the OpenGL error check.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <string>

#include "basictools/resources/Resources.h"
#include "jucetalvesklib/src/DeclarativeUI/GlContextDriver.h"
#include "jucetalvesklib/src/graphics/Drawables/RenderContext.h"
#include "jucetalvesklib/src/widgets/opengl/GLRoutines.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/src/TempDir.h"
#include "testsupport/widgets/GLFixture.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
using namespace juce::gl;
using ::Talvesk::Test::GLFixture;
constexpr int kSize = 100;
constexpr float kPi = 3.14159265358979f;

class GLRoutinesGLTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mGL.IsReady());
        Resources::GetInstance()->SetResourcesFolder(
            (::Talvesk::Test::SourceDir() / "kelvane" / "resources").string());
        mContext.SetOpenGLContext(&mGL.Context());
    }
    void TearDown() override
    {
        EXPECT_TRUE(mGL.RunOnGLThread([this] { mContext.ReleaseOpenGLResources(); }));
    }

    // A cleared frame, y up over (0, 0, 100, 100), blended as the editor's tree blends; inDraw
    // runs in it. The frame is read back top row first.
    juce::Image Frame(const std::function<void()>& inDraw)
    {
        juce::Image frame;
        EXPECT_TRUE(mGL.RunOnGLThread([&] {
            glDisable(GL_SCISSOR_TEST);
            glViewport(0, 0, kSize, kSize);
            glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            glOrtho(0.0, kSize, 0.0, kSize, -1.0, 1.0);
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_ONE);
            inDraw();
            frame = GLFixture::ReadPixels({0, 0, kSize, kSize});
            glLoadIdentity();
        }));
        return frame;
    }
    // The pixel at (x, y) counted from the bottom, as the drawing counts.
    static juce::PixelARGB At(const juce::Image& inFrame, int inX, int inY)
    {
        return inFrame.getPixelAt(inX, kSize - 1 - inY).getPixelARGB();
    }

    GLFixture mGL{kSize, kSize, DeclarativeUI::GlContextDriver::MakePixelFormat(false)};
    RenderContext mContext;
};

TEST_F(GLRoutinesGLTest, TheEditorsContextIsACompatibilityProfileWithAStencilBit)
{
    // This window's context is made as the editor's driver makes its own: the toolkit's default
    // version and the driver's pixel format.
    std::string version;
    GLint stencilBits = 0;
    GLenum immediateError = 1;
    ASSERT_TRUE(mGL.RunOnGLThread([&] {
        version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
        // Immediate mode exists only in a compatibility profile.
        glGetError();
        glBegin(GL_TRIANGLES);
        glEnd();
        immediateError = glGetError();
    }));
    EXPECT_NE(version.find("Compatibility Profile"), std::string::npos) << version;
    EXPECT_GE(stencilBits, 1);
    EXPECT_EQ(immediateError, static_cast<GLenum>(GL_NO_ERROR));
    const juce::OpenGLPixelFormat format = DeclarativeUI::GlContextDriver::MakePixelFormat(false);
    EXPECT_EQ(format.stencilBufferBits, 1);
}

TEST_F(GLRoutinesGLTest, ClipFollowsTheEvenOddRuleAndEachPixelBlendsOnce)
{
    // A five-pointed star drawn in one stroke: its arms are covered once, its middle twice.
    VertexArray star;
    for (int k = 0; k < 5; ++k)
    {
        const float angle = kPi / 2.0f + static_cast<float>(k) * 4.0f * kPi / 5.0f;
        star.push_back(50.0f + 45.0f * std::cos(angle));
        star.push_back(50.0f + 45.0f * std::sin(angle));
    }
    int calls = 0;
    GLboolean stencilAfter = GL_TRUE;
    const juce::Image frame = Frame([&] {
        DrawClippedToPolygon(star, [&] {
            ++calls;
            // Two translucent triangles that both cover the whole frame.
            glColor4f(1.0f, 0.0f, 0.0f, 0.5f);
            glBegin(GL_TRIANGLES);
            glVertex2f(-10.0f, -10.0f);
            glVertex2f(250.0f, -10.0f);
            glVertex2f(-10.0f, 250.0f);
            glVertex2f(110.0f, 110.0f);
            glVertex2f(-150.0f, 110.0f);
            glVertex2f(110.0f, -150.0f);
            glEnd();
        });
        stencilAfter = glIsEnabled(GL_STENCIL_TEST);
    });
    ASSERT_TRUE(::Talvesk::Test::WritePicture(frame, "glroutines-evenodd.png"));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(stencilAfter, GL_FALSE);
    // The top arm: red at half alpha, blended once (twice would give 191).
    for (const juce::Point<int> arm : {juce::Point<int>(50, 85), {50, 75}, {20, 62}})
    {
        EXPECT_NEAR(At(frame, arm.x, arm.y).getRed(), 128, 2) << arm.toString();
        EXPECT_NEAR(At(frame, arm.x, arm.y).getAlpha(), 128, 2) << arm.toString();
    }
    // The middle (covered twice) and the outside are not drawn.
    for (const juce::Point<int> none : {juce::Point<int>(50, 50), {52, 47}, {5, 5}, {95, 95}})
        EXPECT_EQ(At(frame, none.x, none.y).getAlpha(), 0) << none.toString();
    // Empty input runs nothing.
    DrawClippedToPolygon({}, [&] { ++calls; });
    EXPECT_EQ(calls, 1);
}

TEST_F(GLRoutinesGLTest, InnerShadowFadesFromAlpha153AtTheEdges)
{
    const juce::Image frame =
        Frame([] { DrawInnerEdgeShadow(static_cast<float>(kSize), static_cast<float>(kSize), 20.0f, 10.0f); });
    ASSERT_TRUE(::Talvesk::Test::WritePicture(frame, "glroutines-innershadow.png"));
    // Pixel centres lie half a pixel in: the edge value is found from the first two pixels of
    // each band (alpha falls linearly across a band).
    const auto edge = [](int inFirst, int inSecond) {
        return static_cast<float>(inFirst) + 0.5f * static_cast<float>(inFirst - inSecond);
    };
    const int mid = kSize / 2;
    const struct
    {
        const char* mName;
        juce::Point<int> mFirst;
        juce::Point<int> mSecond;
        juce::Point<int> mInside;
    } bands[] = {
        {"left", {0, mid}, {1, mid}, {20, mid}},
        {"right", {kSize - 1, mid}, {kSize - 2, mid}, {kSize - 21, mid}},
        {"bottom", {mid, 0}, {mid, 1}, {mid, 10}},
        {"top", {mid, kSize - 1}, {mid, kSize - 2}, {mid, kSize - 11}},
    };
    for (const auto& band : bands)
    {
        const juce::PixelARGB first = At(frame, band.mFirst.x, band.mFirst.y);
        const juce::PixelARGB second = At(frame, band.mSecond.x, band.mSecond.y);
        EXPECT_NEAR(edge(first.getAlpha(), second.getAlpha()), 153.0f, 1.5f) << band.mName;
        EXPECT_EQ(first.getRed(), 0) << band.mName;
        EXPECT_EQ(At(frame, band.mInside.x, band.mInside.y).getAlpha(), 0) << band.mName;
    }
    // Halfway across the left band: 153 x (1 - 10.5 / 20).
    EXPECT_NEAR(At(frame, 10, mid).getAlpha(), 72.7f, 1.5f);
}

TEST_F(GLRoutinesGLTest, RingsEllipsesAndRectanglesFillWhereTheirGeometrySays)
{
    const juce::Image frame = Frame([] {
        // Half a ring over the top, from radius 20 to 40.
        DrawGradientRing(40, {50.0f, 50.0f}, 20.0f, juce::Colour(0xFFFF0000u), 40.0f,
                         juce::Colour(0xFFFF0000u), 0.0f, kPi);
        FillEllipse({10.0f, 10.0f}, 6.0f, 4.0f, juce::Colour(0xFF00FF00u));
        FillRectangleGL({80.0f, 0.0f, 20.0f, 10.0f}, juce::Colour(0xFF0000FFu));
        DrawEllipseRing({85.0f, 85.0f}, 10.0f, 10.0f, juce::Colour(0xFFFFFFFFu), 2.0f);
    });
    ASSERT_TRUE(::Talvesk::Test::WritePicture(frame, "glroutines-shapes.png"));
    EXPECT_EQ(At(frame, 50, 80).getRed(), 255);
    EXPECT_EQ(At(frame, 21, 51).getRed(), 255);
    EXPECT_EQ(At(frame, 50, 50).getAlpha(), 0);
    EXPECT_EQ(At(frame, 50, 20).getAlpha(), 0);
    EXPECT_EQ(At(frame, 10, 10).getGreen(), 255);
    EXPECT_EQ(At(frame, 10, 15).getAlpha(), 0);
    EXPECT_EQ(At(frame, 15, 10).getGreen(), 255);
    EXPECT_EQ(At(frame, 90, 5).getBlue(), 255);
    EXPECT_EQ(At(frame, 95, 85).getNativeARGB(), 0xFFFFFFFFu);
    EXPECT_EQ(At(frame, 85, 85).getAlpha(), 0);
}

TEST_F(GLRoutinesGLTest, ACurveDrawnInChunksThroughTheCurveShaderHasNoGaps)
{
    ::Talvesk::Test::LogCapture log;
    CLog::Get().SetCategoryLevel("gui", eLogDebug);
    Polyline line;
    for (int i = 0; i < 200; ++i)
        line.emplace_back(static_cast<float>(i) * 0.5f, 50.0f + 10.0f * std::sin(static_cast<float>(i) * 0.02f));
    int chunks = 0;
    bool sameProgram = true;
    GLuint program = 0;
    const juce::Image frame = Frame([&] {
        mContext.SetShader("common/Curve");
        GLint current = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &current);
        program = static_cast<GLuint>(current);
        DrawCurveWithShader(line, static_cast<int32_t>(line.size()), 4, {0.0f, 0.0f, 100.0f, 100.0f},
                            [&](GLuint inProgram) {
                                ++chunks;
                                sameProgram = sameProgram && inProgram == program;
                                glUniform1f(glGetUniformLocation(inProgram, "thickness"), 3.0f);
                                glUniform4f(glGetUniformLocation(inProgram, "color"), 1.0f, 0.0f,
                                            0.0f, 1.0f);
                            },
                            program);
        mContext.SetShader("common/Default");
        KV_CHECK_GL_ERROR();
    });
    ASSERT_TRUE(::Talvesk::Test::WritePicture(frame, "glroutines-curve.png"));
    ASSERT_NE(program, 0u);
    VertexArray xy;
    PointsToFloatArray(line, xy);
    EXPECT_EQ(chunks, static_cast<int>(PlanCurveChunks(xy.data(), 200, 4).size()));
    EXPECT_GT(chunks, 3);
    EXPECT_TRUE(sameProgram);
    // Every column the curve crosses is lit on the curve and dark 8 pixels away.
    for (int x = 1; x < 99; ++x)
    {
        const float y = 50.0f + 10.0f * std::sin(static_cast<float>(x) * 2.0f * 0.02f);
        const int row = static_cast<int>(std::floor(y));
        const int lit = std::max({At(frame, x, row).getRed(), At(frame, x, row + 1).getRed(),
                                  At(frame, x, row - 1).getRed()});
        EXPECT_GT(lit, 200) << "x " << x;
        EXPECT_EQ(At(frame, x, row + 8).getAlpha(), 0) << "x " << x;
    }
    EXPECT_TRUE(log.Matching("[OpenGL Error]").empty());
    EXPECT_TRUE(log.Matching("Shader").empty());
}

TEST_F(GLRoutinesGLTest, AGlowSpreadsBeyondWhatWasDrawnAndKeepsItsBuffersForOneSize)
{
    GlowBuffers glow;
    // The drawing starts from an identity matrix: it projects itself.
    const auto square = [] {
        glOrtho(0.0, kSize, 0.0, kSize, -1.0, 1.0);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        glRectf(40.0f, 40.0f, 60.0f, 60.0f);
    };
    const juce::OpenGLFrameBuffer* first = nullptr;
    const juce::Image frame = Frame([&] {
        DrawWithGlow(glow, &mContext, {0.0f, 0.0f, 100.0f, 100.0f}, square);
        first = glow.mFirst.get();
    });
    ASSERT_TRUE(::Talvesk::Test::WritePicture(frame, "glroutines-glow.png"));
    EXPECT_GT(At(frame, 50, 50).getAlpha(), 100);
    // 5 pixels outside the square: the blur's halo; far away: nothing.
    EXPECT_GT(At(frame, 65, 50).getAlpha(), 10);
    EXPECT_GT(At(frame, 50, 35).getAlpha(), 10);
    EXPECT_LT(At(frame, 65, 50).getAlpha(), At(frame, 50, 50).getAlpha());
    EXPECT_EQ(At(frame, 97, 97).getAlpha(), 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(glow.mFirst->getWidth(), 100);

    Frame([&] { DrawWithGlow(glow, &mContext, {0.0f, 0.0f, 100.0f, 100.0f}, square); });
    EXPECT_EQ(glow.mFirst.get(), first);
    Frame([&] { DrawWithGlow(glow, &mContext, {10.0f, 10.0f, 50.0f, 40.0f}, square); });
    EXPECT_EQ(glow.mFirst->getWidth(), 50);
    EXPECT_EQ(glow.mSecond->getHeight(), 40);
    EXPECT_EQ(glow.mLastBounds, juce::Rectangle<float>(10.0f, 10.0f, 50.0f, 40.0f));

    // Without a render context nothing is drawn and the drawing is not run.
    int calls = 0;
    Frame([&] { DrawWithGlow(glow, nullptr, {0.0f, 0.0f, 100.0f, 100.0f}, [&] { ++calls; }); });
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(mGL.RunOnGLThread([&] { ReleaseGlowBuffers(glow); }));
    EXPECT_EQ(glow.mFirst, nullptr);
    EXPECT_EQ(glow.mSecond, nullptr);
}

TEST_F(GLRoutinesGLTest, DrawingIntoAFrameBufferPutsTheCallersTargetAndStateBack)
{
    GLint boundAfter = -1;
    GLint viewportAfter[4] = {};
    GLint blendAfter = 0;
    GLuint outerId = 0;
    juce::Image inner;
    int calls = 0;
    ASSERT_TRUE(mGL.RunOnGLThread([&] {
        juce::OpenGLFrameBuffer outer;
        juce::OpenGLFrameBuffer target;
        ASSERT_TRUE(outer.initialise(mGL.Context(), 30, 30));
        ASSERT_TRUE(target.initialise(mGL.Context(), 16, 8));
        outerId = outer.getFrameBufferID();
        glBindFramebuffer(GL_FRAMEBUFFER, outerId);
        glViewport(1, 2, 3, 4);
        glBlendFunc(GL_ONE, GL_ZERO);
        RenderIntoFrameBuffer(&target, [&] {
            ++calls;
            GLint box[4] = {};
            glGetIntegerv(GL_VIEWPORT, box);
            EXPECT_EQ(box[2], 16);
            EXPECT_EQ(box[3], 8);
        }, juce::Colour(0xFF00FF00u));
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &boundAfter);
        glGetIntegerv(GL_VIEWPORT, viewportAfter);
        glGetIntegerv(GL_BLEND_SRC_RGB, &blendAfter);
        glBindFramebuffer(GL_FRAMEBUFFER, target.getFrameBufferID());
        inner = GLFixture::ReadPixels({0, 0, 16, 8});
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        RenderIntoFrameBuffer(nullptr, [&] { ++calls; });
    }));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(boundAfter, static_cast<GLint>(outerId));
    EXPECT_EQ(viewportAfter[0], 1);
    EXPECT_EQ(viewportAfter[3], 4);
    EXPECT_EQ(blendAfter, GL_ONE);
    EXPECT_EQ(inner.getPixelAt(15, 7).getARGB(), 0xFF00FF00u);
}

TEST_F(GLRoutinesGLTest, TheErrorCheckLogsWhatTheContextReports)
{
    ::Talvesk::Test::LogCapture log;
    CLog::Get().SetCategoryLevel("gui", eLogDebug);
    int line = 0;
    ASSERT_TRUE(mGL.RunOnGLThread([&] {
        glEnable(0xFFFF);
        line = __LINE__ + 1;
        KV_CHECK_GL_ERROR();
        // Read: nothing is left for a second check.
        KV_CHECK_GL_ERROR();
    }));
    const auto lines = log.Matching("[OpenGL Error]");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("[OpenGL Error] 1280: GL_INVALID_ENUM at GLRoutinesGLTest.cpp: " +
                            std::to_string(line)),
              std::string::npos)
        << lines[0];
    // No context on this thread: nothing to read.
    CheckOpenGLError("GLRoutinesGLTest.cpp", 1);
    EXPECT_EQ(log.Matching("[OpenGL Error]").size(), 1u);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
