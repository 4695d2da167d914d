/*
 * Draws band values as a closed glowing curve in OpenGL. A value change or a layout only sets
 * mDirty and asks for a repaint; the next RenderOpenGL calls RebuildIfDirty, which reads the
 * controllers, places one point per band, joins the points with cubic segments and turns the
 * flattened line into a triangle strip. The rebuild also sets mLevel, from which the glow and line
 * colours take their alpha, so it has to run before the colours are read. The geometry is in
 * pixels with y upwards, as the projection set in RenderOpenGL is.
 */
#include "jucetalvesklib/src/widgets/bands/CircularBandsViewer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <juce_opengl/juce_opengl.h>

#include "basictools/exception/CException.h"
#include "basictools/math/expression/ArithmeticExpression.h"
#include "basictools/xml/XMLUtils.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/graphics/AColour.h"
#include "jucetalvesklib/src/widgets/UiGuard.h"
#include "jucetalvesklib/src/widgets/opengl/GLRoutines.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
constexpr float kTwoPi = 6.2831855f;
constexpr float kPi = 3.14159265f;
constexpr float kHalfPi = 1.5707964f;
constexpr int kGlowSegments = 40;

// Angle 0 gives (0, -1), which is straight down with y upwards, and a quarter turn gives (1, 0),
// to the right.
juce::Point<float> Direction(float inAngle)
{
    return {std::sin(inAngle), -std::cos(inAngle)};
}
} // namespace

std::vector<float> CircularBandAngles(size_t inCount)
{
    std::vector<float> angles(inCount);
    const float n = static_cast<float>(inCount);
    // Four bands get pi/4, 3pi/4, 5pi/4 and 7pi/4: the half step puts the first band beside the
    // axis, not on it. A count of 0 never reaches the division.
    for (size_t j = 0; j < inCount; ++j)
        angles[j] = (kTwoPi / n) * static_cast<float>(j) + kPi / n;
    return angles;
}

CircularBandsCurve BuildCircularBandsCurve(const std::vector<float>& inValues, const std::vector<float>& inAngles,
                                           float inWidth, float inHeight)
{
    CircularBandsCurve curve;
    // The shorter list decides, so an extra value or angle is ignored.
    const size_t n = std::min(inValues.size(), inAngles.size());
    if (n == 0)
        return curve;
    const float cx = inWidth / 2.f;
    const float cy = inHeight / 2.f;
    const float m = std::min(inWidth, inHeight);
    // In a 200 by 300 area m is 200, so a value of 0 sits 7 pixels from the centre and a value of
    // 1 sits 92, inside the half side of 100.
    const float rMin = 0.035f * m;
    const float rSpan = 0.46f * m - 0.035f * m;
    // This is the usual handle length, 4/3 tan(angle/4), for an arc of 2 pi / n, so equal values
    // give a near circle. For n = 4 it is about 0.552 of the radius.
    const auto k = static_cast<float>(std::tan(3.141592653589793 / (2.0 * static_cast<double>(n))) * 4.0 / 3.0);
    std::vector<float> handles(n);
    float sum = 0.f;
    for (size_t j = 0; j < n; ++j)
    {
        const float v = inValues[j];
        sum += v;
        const float u = v * rSpan + rMin;
        handles[j] = u * k;
        const float a = inAngles[j];
        curve.mBandPoints.push_back({cx + u * std::sin(a), cy - u * std::cos(a)});
    }
    // Each point's handles are tangent to the circle through it.
    for (size_t j = 0; j < n; ++j)
    {
        // The wrap joins the last point to the first, which closes the curve.
        const size_t next = (j + 1) % n;
        const juce::Point<float> start = curve.mBandPoints[j];
        const juce::Point<float> end = curve.mBandPoints[next];
        curve.mSegments.push_back({start, start + Direction(inAngles[j] + kHalfPi) * handles[j],
                                   end + Direction(inAngles[next] - kHalfPi) * handles[next], end});
    }
    // Eases the mean so that low values already show: all at 0 gives 0, all at 0.5 gives 0.875,
    // all at 1 gives 1.
    const float mean = sum / static_cast<float>(n) - 1.f;
    curve.mLevel = mean * mean * mean + 1.f;
    FlattenBezierPath(curve.mSegments, curve.mPoints);
    return curve;
}

float EaseInOutCubic(float inX)
{
    if (inX < 0.5f)
        return 4.f * inX * inX * inX;
    const float f = 2.f * inX - 2.f;
    return (inX - 1.f) * f * f + 1.f;
}

uint8_t FractionToAlpha(float inFraction)
{
    // Written as a negation so that NaN also ends here and never reaches the cast.
    if (!(inFraction > 0.f))
        return 0;
    if (inFraction >= 1.f)
        return 255;
    return static_cast<uint8_t>(std::lround(inFraction * 255.f));
}

std::vector<std::string> CircularBandsViewer::RoleNames(size_t inCount)
{
    std::vector<std::string> names;
    for (size_t j = 0; j < inCount; ++j)
        names.push_back("Band" + std::to_string(j));
    return names;
}

CircularBandsViewer::CircularBandsViewer(const std::string& inName, DeclarativeUI::ParamRoleDescription&& inParams,
                                         size_t inBands, juce::Colour inCurveColour)
    : SmartComponent(inName), IViewControlledWithParamList(inParams.mGenerator, this, std::move(inParams)),
      mAngles(CircularBandAngles(inBands)), mCurveColour(inCurveColour)
{
    if (inBands < kMinBands)
        THROW_EXCEPTION(inName << ": You must have at least 4 bands");
}

CircularBandsViewer::~CircularBandsViewer() = default;

std::unique_ptr<DeclarativeUI::SmartComponent> CircularBandsViewer::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    DeclarativeUI::SShared& shared = ioRequest.mBuilder.GetShared();
    const auto& node = ioRequest.mNode;
    DeclarativeUI::ParametersAttributes params =
        DeclarativeUI::GetParametersAttributes(&node, ioRequest.mTitle, shared, "param");
    const float count = XMLUtils::GetFloatAttributeWithVariables(
        "nb-bands", &node, shared.GetStyleNode(&node), 0.f, ExpressionVariables(shared.mDoubleConstants),
        std::numeric_limits<float>::max());
    // Truncated; a negative or NaN count is no count.
    const size_t bands = count >= 1.f ? static_cast<size_t>(std::min(count, 1.0e6f)) : 0;
    if (bands < kMinBands)
        THROW_EXCEPTION(ioRequest.mTitle << ": You must have at least 4 bands");
    // The node's own colour only, not its style's.
    const juce::Colour colour = GetColourAttribute("curve-color", &node, nullptr, juce::Colour(0xffff0000u), shared);
    DeclarativeUI::ParamRoleDescription roles;
    roles.mRoleNames = RoleNames(bands);
    roles.mIds = params.mIds;
    roles.mTitles = params.mTitles;
    roles.mGenerator = params.mGenerator;
    return std::make_unique<CircularBandsViewer>(ioRequest.mTitle, std::move(roles), bands, colour);
}

void CircularBandsViewer::UpdateViewFromModel(int32_t)
{
    mDirty = true;
    repaint();
}

void CircularBandsViewer::LayoutChildren()
{
    UpdateViewFromModel(-1);
}

std::vector<float> CircularBandsViewer::BandValues() const
{
    // A band without a controller stays at 0 and so sits at the smallest radius.
    std::vector<float> values(mAngles.size(), 0.f);
    for (size_t j = 0; j < values.size() && j < mIds.size(); ++j)
        if (const DeclarativeUI::IParameterController* controller = FindParamController(mIds[j]))
            values[j] = controller->GetNormalizedValue();
    return values;
}

void CircularBandsViewer::RebuildIfDirty()
{
    if (!mDirty)
        return;
    mDirty = false;
    mCurve = BuildCircularBandsCurve(BandValues(), mAngles, static_cast<float>(getWidth()),
                                     static_cast<float>(getHeight()));
    mLevel = mCurve.mLevel;
    BuildThickLineStrip(mCurve.mPoints, mVertices, 2.f * GetScaleFactor());
}

juce::Colour CircularBandsViewer::GetGlowRimColour() const
{
    // With all bands at 0.5 the level is 0.875 and eases to about 0.992, so the rim alpha is 202,
    // the centre 25 and the line, which skips the easing, 223.
    return mCurveColour.withAlpha(FractionToAlpha(0.8f * EaseInOutCubic(mLevel)));
}

juce::Colour CircularBandsViewer::GetGlowCentreColour() const
{
    return mCurveColour.withAlpha(FractionToAlpha(0.1f * EaseInOutCubic(mLevel)));
}

juce::Colour CircularBandsViewer::GetLineColour() const
{
    return mCurveColour.withAlpha(FractionToAlpha(mLevel));
}

bool CircularBandsViewer::CanDraw() const
{
    return GetRenderContext() != nullptr;
}

void CircularBandsViewer::RenderOpenGL()
{
    using namespace juce::gl;
    if (!CanDraw())
        return;
    GuardUi("CircularBandsViewer render", [&] {
        RebuildIfDirty();
        const auto w = static_cast<float>(getWidth());
        const auto h = static_cast<float>(getHeight());
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0.0, static_cast<double>(w), 0.0, static_cast<double>(h), -1.0, 1.0);
        const float r0 = std::min(w, h) / 2.f;
        const juce::Colour rim = GetGlowRimColour();
        const juce::Colour centre = GetGlowCentreColour();
        // The ring reaches half the shorter side, further than the curve does for values up to 1,
        // and the clip, made from the curve's own vertices, cuts it to shape; the line goes on
        // top.
        DrawClippedToPolygon(mVertices, [&] {
            DrawGradientRing(kGlowSegments, {w / 2.f, h / 2.f}, r0, rim, 0.f, centre, 0.f, kTwoPi);
        });
        DrawTriangleStrip(mVertices, GetLineColour());
    });
}

bool RegisterCircularBandsViewerWidget()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"circular-bands-view", {}, 0, &CircularBandsViewer::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::Widgets
