// The feedback tracer's OpenGL pass in a real context (Mesa on the virtual X server): the
// "common/FeedbackTracer" shader of the resources builds, takes the uniforms the tracer sets and
// draws the trace from its start to the right edge at the height of its value.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "basictools/resources/Resources.h"
#include "jucetalvesklib/src/graphics/Drawables/RenderContext.h"
#include "jucetalvesklib/src/widgets/FeedbackTracer.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/widgets/FakeParameterController.h"
#include "testsupport/widgets/GLFixture.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
using namespace juce::gl;
using ::Talvesk::Test::GLFixture;
// With a history of 100 samples this width gives 2 pixels per sample. The height less a line
// thickness of 3 at top and bottom leaves the 94 pixels used in the expected values.
constexpr int kWidth = 200;
constexpr int kHeight = 100;

class FeedbackTracerGLTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mGL.IsReady());
        // The resources folder is shared by the whole process, so the earlier one is kept here and
        // put back in TearDown for the tests that follow.
        mPreviousResources = Resources::GetInstance()->GetResourcesFolder();
        Resources::GetInstance()->SetResourcesFolder((::Talvesk::Test::SourceDir() / "kelvane/resources").string());
        // The hook has to be in place before the tracer is made, so that the controllers the
        // generator creates for it already have their data size.
        mGenerator.mOnCreate = [](::Talvesk::Test::FakeParameterController& ioController) {
            ioController.mDataSize = 200;
        };
        FeedbackTracer::Settings settings;
        settings.mHistorySize = 100;
        // A thickness in pixels, not relative to the size, keeps the line at 3 whatever the bounds
        // are.
        settings.mThicknessRelative = false;
        settings.mLineThickness = 3.f;
        settings.mFeedbackColour = juce::Colour(0xffff0000u);
        settings.mPretty = false;
        mTracer = std::make_unique<FeedbackTracer>("T", &mGenerator, 4, settings);
        mTracer->SetRenderContext(&mContext);
        mTracer->setSize(kWidth, kHeight);
        mTracer->UpdateAfterChildrenLoading();
    }
    void TearDown() override
    {
        // OpenGL objects have to be deleted on the thread that has their context, and while that
        // context still exists, so this comes before the members are destroyed.
        EXPECT_TRUE(mGL.RunOnGLThread([this] { mContext.ReleaseOpenGLResources(); }));
        mTracer.reset();
        if (!mPreviousResources.empty())
            Resources::GetInstance()->SetResourcesFolder(mPreviousResources);
    }
    void Feed(const std::vector<float>& inSamples)
    {
        // The tracer takes raw bytes, so the length is passed as samples times four, not as a
        // count of floats.
        mTracer->PushBlock(reinterpret_cast<const uint8_t*>(inSamples.data()), inSamples.size() * sizeof(float));
    }
    juce::Image Render()
    {
        // A failed render is recorded without ending the test, so a caller that reads pixels first
        // checks that the image is valid.
        juce::Image frame;
        EXPECT_TRUE(mGL.RenderFrame([this] { mTracer->RenderOpenGL(); }, frame, GLFixture::Blend::kPlain));
        return frame;
    }
    // The brightest red in a column and the row (from the top) where it is.
    static std::pair<int, int> StrongestRed(const juce::Image& inFrame, int inX)
    {
        // A column without red gives {0, -1}. The strict comparison keeps the topmost row when
        // several are equally bright.
        int best = 0;
        int row = -1;
        for (int y = 0; y < kHeight; ++y)
            if (const int red = inFrame.getPixelAt(inX, y).getRed(); red > best)
            {
                best = red;
                row = y;
            }
        return {best, row};
    }

    // Declared first and so destroyed last, after the render context and the tracer that use it.
    GLFixture mGL{kWidth, kHeight};
    ::Talvesk::Test::FakeControllerGenerator mGenerator;
    RenderContext mContext;
    std::unique_ptr<FeedbackTracer> mTracer;
    std::string mPreviousResources;
};

TEST_F(FeedbackTracerGLTest, TheTraceRunsFromItsStartToTheRightEdgeAtItsValue)
{
    ::Talvesk::Test::LogCapture log;
    // Half the history at 0.75: unipolar, y = 3 + (0.75 - 0.5) x 2 x 94 = 50 from the bottom.
    Feed(std::vector<float>(50, 0.75f));
    const juce::Image frame = Render();
    ASSERT_TRUE(frame.isValid());
    // Each log line that mentions a shader becomes a failure carrying its own text, which tells a
    // build error apart from a trace drawn in the wrong place.
    for (const std::string& line : log.Matching("Shader"))
        ADD_FAILURE() << line;
    // Fifty of 100 samples fill the right half, so the trace starts at x 100 and these columns lie
    // on it. Rows count from the top: a height of 50 from the bottom is row 100 - 1 - 50 = 49, and
    // the tolerance of 2 allows for the thickness of the line.
    for (const int x : {120, 150, 190})
    {
        const auto [red, row] = StrongestRed(frame, x);
        EXPECT_GT(red, 200) << x;
        EXPECT_NEAR(row, kHeight - 1 - 50, 2) << x;
    }
    // Before the start of the trace (x 100) nothing is drawn.
    EXPECT_LT(StrongestRed(frame, 40).first, 10);
    ::Talvesk::Test::WritePicture(frame, "feedback_tracer_gl.png");
}

TEST_F(FeedbackTracerGLTest, TheShaderTakesTheTracerUniforms)
{
    // A frame is drawn first because uniform values are stored in the program: the thickness read
    // back below is the one the tracer set while drawing.
    Feed(std::vector<float>(10, 0.5f));
    Render();
    std::map<std::string, GLint> locations;
    // Queries need the context's thread. An ASSERT inside the lambda leaves only the lambda,
    // though the failure is still recorded.
    ASSERT_TRUE(mGL.RunOnGLThread([&] {
        mContext.SetShader("common/FeedbackTracer");
        GLint program = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        ASSERT_NE(program, 0) << "the shader of the resources builds";
        for (const char* name : {"time", "thickness", "glow_size", "white_right", "curve_gradient_opacity",
                                 "fill_with_alpha", "fill_gradient_opacity", "pulse", "bipolar", "color"})
            locations[name] = glGetUniformLocation(static_cast<GLuint>(program), name);
        GLfloat thickness = 0.f;
        glGetUniformfv(static_cast<GLuint>(program), locations["thickness"], &thickness);
        // max(0.8 x 3, 1)
        EXPECT_FLOAT_EQ(thickness, 2.4f);
        // Leaves the context on the default shader instead of the tracer's.
        mContext.SetShader("common/Default");
    }));
    // OpenGL gives -1 for a name that is not an active uniform, which includes one that is
    // declared but does not affect the output.
    for (const auto& [name, location] : locations)
        EXPECT_GE(location, 0) << name << " is used by the shader";
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
