// The envelope editor's OpenGL pass in a real context (Mesa on the virtual X server): the
// background and grid read back from the frame, the curve drawn by the curve shader of the
// resources, and the uniforms the editor hands that shader read back from the program.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>

#include "basictools/resources/Resources.h"
#include "jucetalvesklib/src/graphics/Drawables/RenderContext.h"
#include "jucetalvesklib/src/widgets/curves/ADSREnvelope.h"
#include "jucetalvesklib/tests/widgets/FunctionTracerUniformReadback.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/src/TempDir.h"
#include "testsupport/widgets/FakeParameterController.h"
#include "testsupport/widgets/GLFixture.h"
#include "testsupport/widgets/ManualClock.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
using namespace juce::gl;
using Env = ADSREnvelope;
using ::Talvesk::Test::GLFixture;

constexpr int kWidth = 200;
constexpr int kHeight = 100;

class ADSREnvelopeGLTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mGL.IsReady());
        mPreviousResources = Resources::GetInstance()->GetResourcesFolder();
        Resources::GetInstance()->SetResourcesFolder(
            (::Talvesk::Test::SourceDir() / "kelvane/resources").string());
        const std::map<int, float> values = {{Env::kAttack, 0.2f}, {Env::kDecay, 0.2f},
                                             {Env::kSustain, 0.2f}, {Env::kRelease, 0.2f}};
        mGenerator.mOnCreate = [values](::Talvesk::Test::FakeParameterController& ioController)
        { ioController.mValue = values.at(ioController.mParamId - 100); };
        UI::ParamRoleDescription roles;
        roles.mRoleNames = Env::RoleNames();
        for (const auto& [role, value] : values)
        {
            roles.mIds.push_back(100 + role);
            roles.mTitles.push_back(Env::RoleNames()[static_cast<size_t>(role)]);
        }
        roles.mGenerator = &mGenerator;
        mEnv = std::make_unique<Env>("Env", std::move(roles), false, mClock);
        mEnv->SetFeedbackType("hard-scanner");
        mEnv->SetFeedbackLook(juce::Colour(0xffff8000), -1.0f, 8.0f, 10.0f);
        mEnv->GetBackground().SetColour(juce::Colour(0xff102030));
        mEnv->GetForeground().SetColour(juce::Colour(0xff00ff00));
        mEnv->SetGrid(juce::Colour(0xffffffff), 4, 2);
        mEnv->SetRenderContext(&mContext);
        mEnv->setSize(kWidth, kHeight);
        mEnv->UpdateAfterChildrenLoading();
        mClock.Step(2500.0);
    }
    void TearDown() override
    {
        EXPECT_TRUE(mGL.RunOnGLThread([this] { mContext.ReleaseOpenGLResources(); }));
        mEnv.reset();
        if (!mPreviousResources.empty())
            Resources::GetInstance()->SetResourcesFolder(mPreviousResources);
    }
    // One frame of the editor over the whole window, read back top row first.
    juce::Image Render()
    {
        juce::Image frame;
        EXPECT_TRUE(mGL.RenderFrame([this] { mEnv->RenderOpenGL(); }, frame));
        return frame;
    }

    GLFixture mGL{kWidth, kHeight};
    ::Talvesk::Test::ManualClock mClock;
    ::Talvesk::Test::FakeControllerGenerator mGenerator;
    RenderContext mContext;
    std::unique_ptr<Env> mEnv;
    std::string mPreviousResources;
};

TEST_F(ADSREnvelopeGLTest, BackgroundGridAndCurveAreDrawn)
{
    const juce::Image frame = Render();
    ASSERT_TRUE(frame.isValid());
    // Rows from the top: GL y = 100 - 1 - row.
    EXPECT_EQ(frame.getPixelAt(170, 20).getARGB(), 0xff102030u) << "background";
    EXPECT_EQ(frame.getPixelAt(150, 20).getARGB(), 0xffffffffu) << "vertical line 3 at x 150";
    EXPECT_EQ(frame.getPixelAt(151, 20).getARGB(), 0xffffffffu);
    EXPECT_EQ(frame.getPixelAt(152, 20).getARGB(), 0xff102030u);
    // The horizontal line (GL y 50..52) at alpha 89 over the background.
    const juce::Colour row = frame.getPixelAt(170, kHeight - 1 - 50);
    EXPECT_NEAR(row.getRed(), 16 + (255 - 16) * 89 / 255, 2);
    EXPECT_NEAR(row.getBlue(), 48 + (255 - 48) * 89 / 255, 2);
    // The release runs from point 3 (16, GL y 19) down to point 4 (91, 0): its stroke is in
    // the curve colour somewhere in column 50 below the middle.
    int strongestGreen = 0;
    for (int y = kHeight / 2; y < kHeight; ++y)
        strongestGreen = std::max(strongestGreen, static_cast<int>(frame.getPixelAt(50, y).getGreen()));
    EXPECT_GT(strongestGreen, 200);
    EXPECT_FALSE(mEnv->IsGeometryDirty());
    ::Talvesk::Test::WritePicture(frame, "adsr_envelope_gl.png");
}

TEST_F(ADSREnvelopeGLTest, TheCurveShaderReceivesItsSeventeenUniforms)
{
    ::Talvesk::Test::LogCapture log;
    Render();
    for (const std::string& line : log.Matching("Shader"))
        ADD_FAILURE() << line;
    FunctionTracerUniformValues read;
    ASSERT_TRUE(mGL.RunOnGLThread([&] { read = ReadFunctionTracerUniforms(mContext); }));
    ASSERT_NE(read.mProgram, 0u) << "the shader of the resources builds";
    for (const std::string& name : read.mMissing)
        ADD_FAILURE() << "no location for " << name;
    std::map<std::string, float>& floats = read.mFloats;
    std::map<std::string, int>& ints = read.mInts;
    std::map<std::string, std::array<float, 4>>& colours = read.mColours;
    // The first frame adds the whole counter: 2.5 s.
    EXPECT_NEAR(floats["time"], 2.5f, 1e-4f);
    EXPECT_FLOAT_EQ(floats["thickness"], 4.0f);
    EXPECT_FLOAT_EQ(floats["glow_size"], 6.0f);
    EXPECT_FLOAT_EQ(floats["feedback_width"], kWidth * 0.25f);
    EXPECT_FLOAT_EQ(floats["feedback_x0"], mEnv->GetFeedbackPosition().x);
    EXPECT_FLOAT_EQ(floats["feedback_x1"], mEnv->GetFeedbackPosition().x);
    EXPECT_FLOAT_EQ(floats["margin_bottom"], 1.0f);
    const std::map<std::string, int> expectedInts = {{"looped", 0},         {"fill_under_curve", 1},
                                                     {"alpha_fill", 1},     {"bipolar", 0},
                                                     {"curve_feedback", 1}, {"fill_feedback", 1},
                                                     {"feedback_type", 1},  {"stereo", 0}};
    EXPECT_EQ(ints, expectedInts);
    EXPECT_EQ(colours["color"], (std::array<float, 4>{0.0f, 1.0f, 0.0f, 1.0f}));
    EXPECT_NEAR(colours["feedback_color"][1], 128.0f / 255.0f, 1e-6f);
    EXPECT_EQ(colours["feedback_color"][0], 1.0f);
    // A second frame 0.5 s later adds only the step.
    mClock.Step(500.0);
    Render();
    EXPECT_NEAR(mEnv->GetElapsedRenderTime(), 3.0f, 1e-4f);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
