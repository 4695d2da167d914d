// The function editor's OpenGL frame in a real context (Mesa on the virtual X server): the
// curve drawn by the curve program of the resources through its points, the rubber band over
// it, and the uniforms of the frame, recorded by the editor's hook and read back from the
// program.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "basictools/resources/Resources.h"
#include "jucetalvesklib/src/graphics/Drawables/RenderContext.h"
#include "jucetalvesklib/src/widgets/function/ParamDataFunctionEditor.h"
#include "jucetalvesklib/tests/actions/ActionTestSupport.h"
#include "jucetalvesklib/tests/widgets/FunctionTracerUniformReadback.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/src/TempDir.h"
#include "testsupport/widgets/GLFixture.h"
#include "testsupport/widgets/MouseSynth.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
using namespace juce::gl;
using ::Talvesk::Test::GLFixture;

constexpr int kWidth = 340;
constexpr int kHeight = 240;
constexpr int32_t kData = 1;
constexpr int32_t kPhase = 2;
constexpr int32_t kSegment = 3;
constexpr int32_t kSecondPhase = 4;
constexpr int32_t kSecondSegment = 5;

std::vector<uint8_t> FunctionGLBlock(const std::vector<std::array<float, 3>>& inRecords)
{
    std::vector<uint8_t> block(868, 0);
    const auto count = static_cast<uint32_t>(inRecords.size());
    std::memcpy(block.data(), &count, 4);
    for (size_t i = 0; i < inRecords.size(); ++i)
        std::memcpy(block.data() + 4 + 12 * i, inRecords[i].data(), 12);
    return block;
}

class FunctionEditorGLTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mGL.IsReady());
        mPreviousResources = Resources::GetInstance()->GetResourcesFolder();
        Resources::GetInstance()->SetResourcesFolder((::Talvesk::Test::SourceDir() / "kelvane/resources").string());
        auto& generator = mContext.mGenerator;
        generator.mDataSizes[kData] = 868;
        // Usable 300 x 200 from (20, 20): the points at (20, 180), (170, 60), (320, 180).
        generator.mData[kData] = FunctionGLBlock({{0.0f, 0.2f, 0.5f}, {0.5f, 0.8f, 0.5f}, {1.0f, 0.2f, 0.5f}});
        std::vector<std::string> items;
        for (int i = 0; i < 33; ++i)
            items.push_back(std::to_string(i));
        generator.mItems[kSegment] = items;
        generator.mValues[kPhase] = 0.5f;
        generator.mValues[kSegment] = 0.04f; // item 1: the first segment
        generator.mItems[kSecondSegment] = items;
        generator.mValues[kSecondPhase] = 0.25f;
        generator.mValues[kSecondSegment] = 0.07f; // item 2: the second segment
        Build("feedback-color=\"FF0080FF\"", {});
    }
    void Build(const std::string& inAttributes, const std::vector<std::pair<std::string, int32_t>>& inMoreRoles)
    {
        const auto& node = mContext.Node("<paramdata-functioneditor title=\"F\" edge-continuity=\"false\" " +
                                         inAttributes + "/>");
        DeclarativeUI::ParamRoleDescription roles;
        roles.mRoleNames = FunctionEditor::RoleNames();
        roles.mTitles = {"function-data", "feedback-phase", "feedback-next-segment-index"};
        roles.mIds = {kData, kPhase, kSegment};
        for (const auto& [title, id] : inMoreRoles)
        {
            roles.mTitles.push_back(title);
            roles.mIds.push_back(id);
        }
        roles.mGenerator = &mContext.mGenerator;
        mEditor = std::make_unique<ParamDataFunctionEditor>("F", &node, mContext.mShared, std::move(roles), "");
        mEditor->SetRenderContext(&mRender);
        mEditor->setBounds(0, 0, kWidth, kHeight);
        mEditor->UpdateAfterChildrenLoading();
        mEditor->LayoutChildren();
        mEditor->UpdateViewFromModel(-1);
        mEditor->SetNanosecondClock([this] { return mNow; });
        mEditor->SetUniformRecorder([this](const FunctionTracerUniforms& inUniforms) { mRecorded = inUniforms; });
        mNow = 2500000000;
    }
    void TearDown() override
    {
        EXPECT_TRUE(mGL.RunOnGLThread([this] { mRender.ReleaseOpenGLResources(); }));
        mEditor.reset();
        if (!mPreviousResources.empty())
            Resources::GetInstance()->SetResourcesFolder(mPreviousResources);
    }
    // One frame of the editor, read back top row first (row = the editor's y).
    juce::Image Render()
    {
        juce::Image frame;
        EXPECT_TRUE(mGL.RenderFrame([this] { mEditor->RenderOpenGL(); }, frame));
        return frame;
    }
    // The strongest red in column inX between rows inFrom and inTo.
    static int RedInColumn(const juce::Image& inFrame, int inX, int inFrom, int inTo)
    {
        int red = 0;
        for (int y = inFrom; y < inTo; ++y)
            red = std::max(red, static_cast<int>(inFrame.getPixelAt(inX, y).getRed()));
        return red;
    }

    GLFixture mGL{kWidth, kHeight};
    juce::ScopedJuceInitialiser_GUI mJuce;
    ActionTest::Context mContext;
    RenderContext mRender;
    std::unique_ptr<ParamDataFunctionEditor> mEditor;
    std::string mPreviousResources;
    int64_t mNow = 0;
    std::optional<FunctionTracerUniforms> mRecorded;
};

TEST_F(FunctionEditorGLTest, TheCurveProgramDrawsTheCurveThroughItsPoints)
{
    ::Talvesk::Test::LogCapture log;
    const juce::Image frame = Render();
    ASSERT_TRUE(frame.isValid());
    ::Talvesk::Test::WritePicture(frame, "function_editor_gl.png");
    for (const std::string& line : log.Matching("Shader"))
        ADD_FAILURE() << line;
    for (const std::string& line : log.Matching("OpenGL Error"))
        ADD_FAILURE() << line;
    EXPECT_FALSE(mEditor->IsCurveDirty());
    // The peak at (170, 60) and the two halves: at x 95 the line is at y 120, at x 245 too.
    EXPECT_GT(RedInColumn(frame, 170, 55, 66), 200);
    EXPECT_GT(RedInColumn(frame, 95, 115, 126), 200);
    EXPECT_GT(RedInColumn(frame, 245, 115, 126), 200);
    // Well above the curve nothing is drawn.
    EXPECT_LT(RedInColumn(frame, 170, 0, 35), 40);
    EXPECT_LT(RedInColumn(frame, 245, 60, 95), 40);
}

TEST_F(FunctionEditorGLTest, TheUniformsOfTheFrameReachTheProgram)
{
    Render();
    ASSERT_TRUE(mRecorded.has_value());
    const FunctionTracerUniforms& u = *mRecorded;
    EXPECT_NEAR(u.mTime, 2.5f, 1e-4f);
    EXPECT_FLOAT_EQ(u.mThickness, 2.4f);
    EXPECT_FLOAT_EQ(u.mGlowSize, 6.0f);
    EXPECT_FLOAT_EQ(u.mFeedbackWidth, 34.0f) << "a tenth of the width";
    // The playhead halfway along the first segment, from x 20 to x 170.
    EXPECT_FLOAT_EQ(u.mFeedbackX0, 95.0f);
    EXPECT_FLOAT_EQ(u.mFeedbackX1, 0.0f);
    EXPECT_FLOAT_EQ(u.mMarginBottom, 17.2f);
    EXPECT_EQ(u.mColour, (std::array<float, 4>{1.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(u.mCurveFeedback, 1);

    FunctionTracerUniformValues read;
    ASSERT_TRUE(mGL.RunOnGLThread([&] { read = ReadFunctionTracerUniforms(mRender); }));
    ASSERT_NE(read.mProgram, 0u);
    std::map<std::string, float>& floats = read.mFloats;
    std::map<std::string, int>& ints = read.mInts;
    std::map<std::string, std::array<float, 4>>& colours = read.mColours;
    EXPECT_NEAR(floats["time"], 2.5f, 1e-4f);
    EXPECT_FLOAT_EQ(floats["feedback_x0"], 95.0f);
    EXPECT_FLOAT_EQ(floats["feedback_width"], 34.0f);
    EXPECT_FLOAT_EQ(floats["margin_bottom"], 17.2f);
    const std::map<std::string, int> expectedInts = {{"looped", 0},         {"fill_under_curve", 1},
                                                     {"alpha_fill", 1},     {"bipolar", 0},
                                                     {"curve_feedback", 1}, {"fill_feedback", 1},
                                                     {"feedback_type", 0},  {"stereo", 0}};
    EXPECT_EQ(ints, expectedInts);
    EXPECT_EQ(colours["color"], (std::array<float, 4>{1.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_NEAR(colours["feedback_color"][1], 128.0f / 255.0f, 1e-6f);

    // The next frame 0.5 s later adds only the step; no playhead segment sends x 0.
    mNow += 500000000;
    mContext.mGenerator.Latest(kSegment).mValue = 0.0f;
    mEditor->UpdateViewFromModel(kSegment);
    Render();
    EXPECT_NEAR(mRecorded->mTime, 3.0f, 1e-4f);
    EXPECT_FLOAT_EQ(mRecorded->mFeedbackX0, 0.0f);
    EXPECT_EQ(mRecorded->mCurveFeedback, 0);
}

TEST_F(FunctionEditorGLTest, APointPlayheadIsADiscAndAStereoOneSendsItsSecondX)
{
    Build("feedback-type=\"point\" feedback-point-size=\"20\" stereo-feedback=\"true\"",
          {{"feedback-phase-additional", kSecondPhase}, {"feedback-next-segment-index-additional", kSecondSegment}});
    const juce::Image frame = Render();
    ::Talvesk::Test::WritePicture(frame, "function_editor_gl_point.png");
    ASSERT_TRUE(mRecorded.has_value());
    EXPECT_EQ(mRecorded->mFeedbackType, 0) << "the point is drawn by the editor, not the program";
    EXPECT_EQ(mRecorded->mStereo, 1);
    // The second playhead a quarter along the second segment, from x 170 to x 320.
    EXPECT_FLOAT_EQ(mRecorded->mFeedbackX1, 207.0f);
    // The main playhead's disc (radius 10) at (95, 120), in the curve colour.
    const juce::Colour centre = frame.getPixelAt(95, 126);
    EXPECT_GT(centre.getRed(), 200);
    EXPECT_LT(centre.getGreen(), 40);
    // The second disc at (207.5, 90).
    EXPECT_GT(frame.getPixelAt(207, 97).getRed(), 200);
}

TEST_F(FunctionEditorGLTest, TheRubberBandIsDrawnOverTheCurve)
{
    ::Talvesk::Test::MouseSynth mouse(*mEditor);
    const int ctrl = ::Talvesk::Test::MouseSynth::kLeft | juce::ModifierKeys::commandModifier;
    mouse.Down({200.0f, 10.0f}, ctrl);
    mouse.Drag({300.0f, 50.0f}, ctrl);
    const juce::Image frame = Render();
    ::Talvesk::Test::WritePicture(frame, "function_editor_gl_band.png");
    // White at alpha 0.5 over black, inside the band only.
    EXPECT_NEAR(frame.getPixelAt(250, 30).getGreen(), 128, 3);
    EXPECT_LT(frame.getPixelAt(250, 55).getGreen(), 20);
    mouse.Up({300.0f, 50.0f}, ctrl);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
