/*
 * Builds a scrolling trace widget from its XML node, then feeds, paints and renders it. Create
 * turns attributes into Settings, and the constructor sizes the history from them.
 * UpdateViewFromModel fetches a data block from the bound controller, PushBlock decodes it into
 * mSamples and appends it to mHistory, and a changed picture triggers an OpenGL repaint.
 * RenderOpenGL turns the history into mVertices and draws the curve, while Draw paints the grid
 * and level lines with the same value mapping. The slots change mSettings or mShown, and also ask
 * for a normal repaint when the painted lines depend on the change.
 */
#include "jucetalvesklib/src/widgets/FeedbackTracer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include <juce_opengl/juce_opengl.h>

#include "basictools/exception/CException.h"
#include "basictools/xml/XMLUtils.h"
#include "constants/MultiBandEqVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/Utils/XMLUtils.h"
#include "jucetalvesklib/src/graphics/AColour.h"
#include "jucetalvesklib/src/graphics/Drawables/DrawableXml.h"
#include "jucetalvesklib/src/graphics/Drawables/RenderContext.h"
#include "jucetalvesklib/src/widgets/UiGuard.h"
#include "jucetalvesklib/src/widgets/opengl/GLRoutines.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
// The steady clock never runs backwards, so the time between two frames in RenderOpenGL can't come
// out negative.
int64_t NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Scales the colour's own alpha instead of replacing it: alpha 200 with factor 0.35 gives 70, and
// a transparent colour stays transparent. The clamp comes before the cast because converting an
// out-of-range float to an 8-bit integer is undefined.
juce::Colour AlphaTimes(juce::Colour inColour, float inFactor)
{
    const float alpha = std::round(static_cast<float>(inColour.getAlpha()) * inFactor);
    return inColour.withAlpha(static_cast<juce::uint8>(std::clamp(alpha, 0.f, 255.f)));
}
} // namespace

// mPhase is a random offset from 0 to 0.99 seconds that SetUniforms adds to the shader time, so
// several tracers created together don't have to animate in step.
FeedbackTracer::FeedbackTracer(const std::string& inName, DeclarativeUI::IParameterControllerGenerator* inGenerator,
                               int32_t inParamId, const Settings& inSettings)
    : SmartComponent(inName), IViewControlled(inGenerator, inParamId, this), mSettings(inSettings),
      mLastFrameNs(NowNs()), mPhase(static_cast<float>(juce::Random::getSystemRandom().nextInt(100)) * 0.01f)
{
    // Zero means the description gave no size, so the controller's default data size is used if it
    // has one. If the size is still 0, the history never keeps a point and RenderOpenGL returns
    // early.
    if (mSettings.mHistorySize == 0)
        if (const DeclarativeUI::IParameterController* controller = FindParamController(-1))
            if (controller->HoldsData() && controller->GetDefaultDataSize() > 0)
                mSettings.mHistorySize = static_cast<uint64_t>(controller->GetDefaultDataSize());
    mHistory.SetSize(mSettings.mHistorySize);
}

FeedbackTracer::~FeedbackTracer() = default;

std::unique_ptr<DeclarativeUI::SmartComponent> FeedbackTracer::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    DeclarativeUI::SShared& shared = ioRequest.mBuilder.GetShared();
    const auto& node = ioRequest.mNode;
    const auto* style = shared.GetStyleNode(&node);
    const ExpressionVariables variables(shared.mDoubleConstants);
    Settings settings;
    const DrawableXml::Reader read(&node, style, shared);
    settings.mFeedbackColour = read.Colour(MultiBandEqVocabulary::kFeedbackColorAttributeName)
                                   .value_or(settings.mFeedbackColour);
    // Stays unset when the attribute is missing, which lets Draw fall back on the graduation
    // colour.
    if (const auto* centre = read.Find(MultiBandEqVocabulary::kCenterColorAttributeName))
        settings.mCentreColour = AColour::GetColourFromAttribute(centre, shared);
    settings.mGraduationColour = read.Colour(MultiBandEqVocabulary::kGraduationColorAttributeName)
                                     .value_or(settings.mGraduationColour);
    // Falls back on the graduation colour, not on the default grid colour, so the graduation
    // colour has to be read first.
    settings.mGridColour = read.Colour(MultiBandEqVocabulary::kFeedbackTracerGridColorAttributeName)
                               .value_or(settings.mGraduationColour);
    settings.mGlowSize = read.Float(MultiBandEqVocabulary::kGlowSizeAttributeName).value_or(0.f);
    settings.mLineThickness =
        read.Float(MultiBandEqVocabulary::kFeedbackTracerLineThicknessAttributeName).value_or(1.f);
    settings.mThicknessRelative =
        read.Bool(MultiBandEqVocabulary::kLineThicknessRelativeToWidthAttributeName).value_or(true);
    settings.mPretty = read.Bool(MultiBandEqVocabulary::kPrettyAttributeName).value_or(true);
    settings.mPrettyDoubleGradient =
        read.Bool(MultiBandEqVocabulary::kPrettyDoubleGradientAttributeName).value_or(false);
    settings.mBipolar = read.Bool(MultiBandEqVocabulary::kBipolarAttributeName).value_or(false);
    settings.mWithAlpha = read.Bool(MultiBandEqVocabulary::kWithAlphaAttributeName).value_or(false);
    settings.mWithAlphaDoubleGradient =
        read.Bool(MultiBandEqVocabulary::kWithAlphaDoubleGradientAttributeName).value_or(false);
    settings.mGraduationGradient =
        read.Bool(MultiBandEqVocabulary::kGraduationGradientAttributeName).value_or(false);
    settings.mPulse = read.Bool(MultiBandEqVocabulary::kPulseAttributeName).value_or(false);
    // Both grid counts are cast to uint32_t below, so the limit passed along is the largest value
    // of that type.
    constexpr uint64_t kMaxDivisions = std::numeric_limits<uint32_t>::max();
    settings.mGridX = static_cast<uint32_t>(
        XMLUtils::GetOptionalSizeAttribute(MultiBandEqVocabulary::kHorizontalGridAttributeName,
                                           &node, style, 1, variables, kMaxDivisions));
    settings.mGridY = static_cast<uint32_t>(
        XMLUtils::GetOptionalSizeAttribute(MultiBandEqVocabulary::kVerticalGridAttributeName, &node,
                                           style, 1, variables, kMaxDivisions));
    // A missing attribute keeps the float default, as does the first name; an unknown name aborts
    // the creation of the widget.
    if (const auto* type = read.Find(MultiBandEqVocabulary::kFeedbackDataTypeAttributeName))
    {
        const std::string text(type->value(), type->value_size());
        if (text == MultiBandEqVocabulary::kFeedbackDataTypeNames[1])
            settings.mDataType = DataType::kByte;
        else if (text != MultiBandEqVocabulary::kFeedbackDataTypeNames[0])
            THROW_EXCEPTION(ioRequest.mTitle << ": feedback-data-type unknown: " << text);
    }
    // A history beyond what a display can hold is a description error, not a huge allocation.
    settings.mHistorySize =
        XMLUtils::GetOptionalSizeAttribute(MultiBandEqVocabulary::kFeedbackHistorySizeAttributeName,
                                           &node, style, 0, variables, uint64_t{1} << 24);
    DeclarativeUI::ParametersAttributes params =
        DeclarativeUI::GetParametersAttributes(&node, ioRequest.mTitle, shared, "param");
    return std::make_unique<FeedbackTracer>(ioRequest.mTitle, &ioRequest.mBuilder, params.mId, settings);
}

void FeedbackTracer::UpdateAfterChildrenLoading()
{
    // Turns a thickness in pixels into a fraction of the width at load time, which LineThickness
    // multiplies by the current width. A thickness of 2 at width 200 is stored as 0.01 and gives 4
    // pixels once the widget is 400 wide. A width of 0 is skipped to avoid dividing by zero.
    if (mSettings.mThicknessRelative && getWidth() > 0)
        mSettings.mLineThickness /= static_cast<float>(getWidth());
}

float FeedbackTracer::LineThickness() const
{
    // A relative thickness follows the widget's width; an absolute one follows the scale factor
    // instead.
    const float scale = mSettings.mThicknessRelative ? static_cast<float>(getWidth()) : GetScaleFactor();
    return scale * mSettings.mLineThickness;
}

// Refreshes just the OpenGL curve. A change that affects what Draw paints needs repaint() as well.
void FeedbackTracer::RequestRepaint()
{
    ++mRepaintRequests;
    TriggerOpenGLRepaint();
}

bool FeedbackTracer::PushBlock(const uint8_t* inData, size_t inSize)
{
    // Either decoder resizes mSamples to fit the block, so nothing is left from the previous one.
    // A float block shorter than one float decodes to no samples, and Append then returns false.
    if (inData == nullptr || inSize == 0)
        return false;
    if (mSettings.mDataType == DataType::kByte)
        FeedbackTracerHistory::DecodeBytes(inData, inSize, mSamples);
    else
        FeedbackTracerHistory::DecodeFloats(inData, inSize, mSamples);
    return mHistory.Append(mSamples.data(), mSamples.size());
}

void FeedbackTracer::UpdateViewFromModel(int32_t)
{
    GuardUi("FeedbackTracer update", [&] {
        // Blocks that arrive while the trace is hidden are dropped, so after ShowFeedback(true)
        // the trace starts again from an empty history.
        if (!mShown)
            return;
        const DeclarativeUI::IParameterController* controller = FindParamController(-1);
        if (controller == nullptr)
            return;
        const DeclarativeUI::ParamDataBlock block = controller->GetData();
        if (PushBlock(block.first, block.second))
            RequestRepaint();
    });
}

void FeedbackTracer::OnParamIdChanged(int32_t inIndex, int32_t)
{
    // Samples of the previous parameter must not run on into those of the new one. Other indices
    // don't touch the history, and an empty history has no curve to remove.
    if (inIndex != 0 || mHistory.IsEmpty())
        return;
    mHistory.Clear();
    RequestRepaint();
}

bool FeedbackTracer::CreateSlot(const std::string& inName)
{
    if (inName == MultiBandEqVocabulary::kSetFeedbackColorSlotName)
    {
        RegisterSlot<void(const std::string&)>(inName, [this](const std::string& inHex) {
            GuardUi("FeedbackTracer SetFeedbackColor", [&] { SetFeedbackColour(inHex); });
        });
        return true;
    }
    if (inName == MultiBandEqVocabulary::kSetBipolarSlotName ||
        inName == MultiBandEqVocabulary::kSetUnipolarSlotName)
    {
        // Both slot names share one handler. A nonzero value to the bipolar slot gives true ==
        // true, so bipolar; the same value to the unipolar slot gives true == false, so unipolar.
        // Zero selects the opposite mode in each case.
        const bool bipolarWhenSet = inName == MultiBandEqVocabulary::kSetBipolarSlotName;
        RegisterSlot<void(int)>(inName, [this, bipolarWhenSet](int inValue) {
            GuardUi("FeedbackTracer SetBipolar", [&] { SetBipolar((inValue != 0) == bipolarWhenSet); });
        });
        return true;
    }
    if (inName == MultiBandEqVocabulary::kShowFeedbackSlotName)
    {
        RegisterSlot<void(int)>(inName, [this](int inValue) {
            GuardUi("FeedbackTracer ShowFeedback", [&] { ShowFeedback(inValue != 0); });
        });
        return true;
    }
    // Names not handled here go to the base class, which decides whether the slot exists.
    return SmartComponent::CreateSlot(inName);
}

// Draw doesn't use the feedback colour, so the OpenGL repaint is enough here.
void FeedbackTracer::SetFeedbackColour(const std::string& inHex)
{
    mSettings.mFeedbackColour = ParseHexColour(inHex);
    RequestRepaint();
}

// The mode moves both the curve and the painted level lines, hence the two repaints.
void FeedbackTracer::SetBipolar(bool inOn)
{
    mSettings.mBipolar = inOn;
    RequestRepaint();
    repaint();
}

void FeedbackTracer::ShowFeedback(bool inOn)
{
    // Repeating the current state must not clear the history or cause a repaint.
    if (inOn == mShown)
        return;
    mShown = inOn;
    if (!mShown)
        mHistory.Clear();
    RequestRepaint();
    repaint();
}

// Makes every third, fourth or eighth line stand out, depending on the division count; below 12
// divisions all lines are equally strong. The exact counts 12, 16 and 32 must be tested before the
// general case at the end.
float FeedbackTracer::GridEmphasis(uint32_t inDivisions, uint32_t inIndex)
{
    if (inDivisions < 12)
        return 1.f;
    if (inDivisions == 12)
        return inIndex % 3 == 0 ? 1.f : 0.35f;
    if (inDivisions == 16)
        return inIndex % 4 == 0 ? 1.f : 0.35f;
    if (inDivisions == 32)
        return inIndex % 8 == 0 ? 1.f : (inIndex % 4 == 0 ? 0.675f : 0.35f);
    return inIndex % 8 == 0 ? 1.f : 0.35f;
}

void FeedbackTracer::Draw(juce::Graphics& ioGraphics)
{
    SmartComponent::Draw(ioGraphics);
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    // At least one division, so the division by gridX below is defined and both side edges are
    // drawn.
    const uint32_t gridX = std::max<uint32_t>(mSettings.mGridX, 1);
    for (uint32_t i = 0; i <= gridX; ++i)
    {
        // The loop includes i == gridX, so there is one line more than there are divisions. With a
        // width of 202 and 4 divisions the lines start at x = 1, 51, 101, 151 and 201.
        ioGraphics.setColour(AlphaTimes(mSettings.mGridColour, GridEmphasis(gridX, i)));
        ioGraphics.drawRect(juce::Rectangle<float>(1.f + static_cast<float>(i) * (w - 2.f) / static_cast<float>(gridX),
                                                   1.f, 2.f, h - 2.f),
                            1.f);
    }
    // The top and bottom edges use the colour set for the last vertical line, so they have to come
    // after the loop.
    ioGraphics.drawRect(juce::Rectangle<float>(1.f, 1.f, w - 2.f, 2.f), 1.f);
    ioGraphics.drawRect(juce::Rectangle<float>(1.f, h - 1.f, w - 2.f, 2.f), 1.f);
    // Draws just the inner horizontal lines, since the top and bottom edges are already there.
    if (mSettings.mGridY > 1)
    {
        ioGraphics.setColour(AlphaTimes(mSettings.mGridColour, 0.35f));
        for (uint32_t j = 1; j < mSettings.mGridY; ++j)
            ioGraphics.drawRect(
                juce::Rectangle<float>(1.f, 1.f + static_cast<float>(j) * (h - 2.f) / static_cast<float>(mSettings.mGridY),
                                       w - 2.f, 2.f),
                1.f);
    }
    const float u = LineThickness();
    // Paints one level line, inset by the line thickness on both sides. With the gradient option
    // it fades from transparent at both ends to the full colour in the middle.
    const auto fillLine = [&](juce::Colour inColour, float inY) {
        if (mSettings.mGraduationGradient)
        {
            juce::ColourGradient gradient(inColour.withAlpha(static_cast<juce::uint8>(0)), u, 0.f,
                                          inColour.withAlpha(static_cast<juce::uint8>(0)), w - u, 0.f, false);
            gradient.addColour(0.5, inColour);
            ioGraphics.setGradientFill(gradient);
        }
        else
            ioGraphics.setColour(inColour);
        ioGraphics.fillRect(juce::Rectangle<float>(u, std::round(inY), w - 2.f * u, std::ceil(u / 2.f)));
    };
    // A fully transparent graduation colour, which is the default, skips the four level lines. The
    // centre line below is still painted because it may have its own colour.
    if (mSettings.mGraduationColour.getAlpha() != 0)
    {
        const juce::Colour colour = AlphaTimes(mSettings.mGraduationColour, mShown ? 1.f : 0.1f);
        const float bipolarFractions[] = {0.f, 0.25f, 0.75f, 1.f};
        // These are parameter values, not screen positions. Unipolar mode spreads 0.5 to 1 over
        // the full height, so its four lines lie at a quarter, half, three quarters and the whole
        // of the span.
        const float unipolarFractions[] = {0.625f, 0.75f, 0.875f, 1.f};
        const float* fractions = mSettings.mBipolar ? bipolarFractions : unipolarFractions;
        for (int k = 0; k < 4; ++k)
        {
            const float j = fractions[k];
            const float span = h - 2.f * u;
            // The same mapping as in FeedbackTracerHistory::BuildVertices, but turned over because
            // y grows downwards here. With h = 108 and u = 4 the span is 100, so the unipolar
            // value 0.75 has offset 50. Change both places together, or the curve no longer meets
            // its lines.
            const float offset = mSettings.mBipolar ? (1.f - j) * span : (2.f - 2.f * j) * span;
            // The line is about u / 2 high, so moving it up by u / 4 centres it on its level.
            fillLine(colour, u + offset - u / 4.f);
        }
    }
    const juce::Colour centre =
        AlphaTimes(mSettings.mCentreColour.value_or(mSettings.mGraduationColour), mShown ? 1.f : 0.5f);
    // The centre line marks the value 0.5, which is the middle of the span in bipolar mode and its
    // bottom in unipolar mode.
    fillLine(centre, u + (mSettings.mBipolar ? (h - 2.f * u) / 2.f : h - 2.f * u) - u / 4.f);
}

// The glUniform calls write to the program currently in use, so inProgram must be bound when this
// runs. A name the shader doesn't have gives location -1, which OpenGL silently ignores.
void FeedbackTracer::SetUniforms(uint32_t inProgram) const
{
    using namespace juce::gl;
    const auto location = [inProgram](const char* inName) {
        return glGetUniformLocation(static_cast<GLuint>(inProgram), inName);
    };
    const float u = LineThickness();
    const float glow = 0.6f * GetScaleFactor() * mSettings.mGlowSize;
    glUniform1f(location("time"), mElapsed + mPhase);
    // Never below one pixel, so a thin line on a small widget doesn't vanish.
    glUniform1f(location("thickness"), std::max(0.8f * u, 1.f));
    glUniform1f(location("glow_size"), glow);
    glUniform1i(location("white_right"), mSettings.mPretty ? 1 : 0);
    glUniform1i(location("curve_gradient_opacity"), mSettings.mPrettyDoubleGradient ? 1 : 0);
    glUniform1i(location("fill_with_alpha"), mSettings.mWithAlpha ? 1 : 0);
    glUniform1i(location("fill_gradient_opacity"), mSettings.mWithAlphaDoubleGradient ? 1 : 0);
    glUniform1i(location("pulse"), mSettings.mPulse ? 1 : 0);
    glUniform1i(location("bipolar"), mSettings.mBipolar ? 1 : 0);
    const juce::Colour c = mSettings.mFeedbackColour;
    glUniform4f(location("color"), c.getFloatRed(), c.getFloatGreen(), c.getFloatBlue(), c.getFloatAlpha());
}

void FeedbackTracer::RenderOpenGL()
{
    using namespace juce::gl;
    if (mHistory.IsEmpty())
        return;
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Puts the origin at the bottom left with y growing upwards, as BuildVertices expects: larger
    // values give larger y.
    glOrtho(0.0, static_cast<double>(w), 0.0, static_cast<double>(h), -static_cast<double>(w), static_cast<double>(w));
    const int64_t now = NowNs();
    // Whole microseconds since the last frame, converted to seconds: 16,700,000 ns adds 0.0167.
    // Frames with an empty history return before this point, so the next drawn frame adds the
    // entire gap.
    mElapsed += static_cast<float>(static_cast<double>((now - mLastFrameNs) / 1000) * 1e-6);
    mLastFrameNs = now;
    const float u = LineThickness();
    const size_t points = mHistory.BuildVertices(w, h, u, mSettings.mBipolar, mVertices);
    if (points == 0)
        return;
    RenderContext* context = GetRenderContext();
    // The shader has to be selected before GL_CURRENT_PROGRAM is queried, because the query is how
    // the drawing call learns which program to use. Without a context, the program already bound
    // is used.
    if (context != nullptr)
        context->SetShader("common/FeedbackTracer");
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    // The same formula as in SetUniforms; the two must stay equal, so that the size passed to the
    // drawing call fits the glow the shader is given.
    const float glow = 0.6f * GetScaleFactor() * mSettings.mGlowSize;
    DrawCurveWithShader(mVertices.data(), static_cast<int32_t>(points), static_cast<int32_t>(std::max(u, glow)),
                        juce::Rectangle<float>(0.f, 0.f, w, h),
                        [this](GLProgram inProgram) { SetUniforms(inProgram); }, static_cast<GLProgram>(program));
    // Puts the default shader back so that later drawing through this context doesn't use the
    // tracer's.
    if (context != nullptr)
        context->SetShader("common/Default");
}

bool RegisterFeedbackTracerWidget()
{
    // Binds the element name to Create; the result tells whether the batch was accepted.
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"feedbacktracer", {}, 0, &FeedbackTracer::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::Widgets
