/*
 * Draws a curve held as floats in a parameter's data block, with optional fading trails and a
 * highlight that follows a moving position. The constructor matches parameter ids to roles, and
 * UpdateAfterChildrenLoading derives the point count, trail length and age buffer from those
 * parameters, so it has to run before the first UpdateViewFromModel. A model update rebuilds the
 * cached state in order: step count, curve path, trails, then ages and gradient. Draw works from
 * that cached state. Curve and trail paths use one unit per curve point and are scaled to the
 * width before stroking, which keeps line widths unscaled.
 */
#include "jucetalvesklib/src/widgets/curves/CurveSmallView.h"

#include <algorithm>
#include <cmath>

#include "basictools/exception/CException.h"
#include "basictools/files/BoundedReader.h"
#include "basictools/log/CLog.h"
#include "constants/XYPadVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/widgets/editors/EditorParams.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
// Indexed by Role, so the order must follow the enum; a swapped pair would bind parameters to the
// wrong roles without an error.
const std::string_view kRoleNames[] = {
    XYPadVocabulary::kCurveName, XYPadVocabulary::kTrackingName, XYPadVocabulary::kRemanenceName,
    XYPadVocabulary::kQuantizationName, XYPadVocabulary::kActiveName};
}

CurveSmallView::CurveSmallView(const std::string& inName, const std::vector<int32_t>& inIds,
                               const std::vector<std::string>& inTitles, juce::Colour inColour,
                               UI::IParameterControllerGenerator* inGenerator)
    : SmartComponent(inName), IViewControlled(inGenerator, inIds, this), mColour(inColour),
      mTrailColour(TrailColour(inColour))
{
    for (size_t i = 0; i < inIds.size(); ++i)
    {
        // Ids and titles pair up by position, and a short title list is padded with empty strings.
        // If two titles name the same role, the later id wins.
        const std::string title = i < inTitles.size() ? inTitles[i] : std::string();
        bool matched = false;
        for (size_t role = 0; role < kRoleCount; ++role)
            if (title == kRoleNames[role])
            {
                mRoles[role] = inIds[i];
                matched = true;
            }
        if (!matched)
            TLOG_AT("parameters", eLogError, "Invalid param name for curve view");
    }
}

std::unique_ptr<UI::SmartComponent> CurveSmallView::Create(UI::WidgetRequest& ioRequest)
{
    UI::SShared& shared = ioRequest.mBuilder.GetShared();
    UI::ParametersAttributes params =
        UI::GetParametersAttributes(&ioRequest.mNode, ioRequest.mTitle, shared, "param");
    const EditorAttributes attributes(&ioRequest.mNode, shared);
    return std::make_unique<CurveSmallView>(ioRequest.mTitle, params.mIds, params.mTitles,
                                            attributes.Colour("color", juce::Colour(0xFFFFFFFF)),
                                            params.mGenerator);
}

juce::Colour CurveSmallView::TrailColour(juce::Colour inColour)
{
    // Scales the distance to white: 255 stays 255, while 0 becomes 255 - 182.14 = 72.86, cut to
    // 72.
    const auto lift = [](juce::uint8 inChannel)
    { return static_cast<juce::uint8>(255.0f - static_cast<float>(255 - inChannel) * 0.71428573f); };
    return juce::Colour(lift(inColour.getRed()), lift(inColour.getGreen()), lift(inColour.getBlue()),
                        inColour.getAlpha());
}

std::vector<int> CurveSmallView::TrailAlphas(int inCount)
{
    std::vector<int> alphas;
    int alpha = 255;
    for (int i = 0; i < inCount; ++i)
    {
        alphas.push_back(alpha);
        // Each value is rounded before the next is derived: 255, 204, 163, 130, 104, 83. Rounding
        // also ends the decay at 2, since 1.6 rounds back to 2, so the alpha does not reach 0
        // however long the trail.
        alpha = std::min(juce::roundToInt(static_cast<float>(alpha) * 0.8f), 255);
    }
    return alphas;
}

int CurveSmallView::StepCountOf(int inIndex)
{
    static const int kCounts[] = {0, 16, 12, 8, 6, 4, 3, 2};
    return inIndex >= 1 && inIndex <= 7 ? kCounts[inIndex] : 0;
}

UI::IParameterController* CurveSmallView::RoleController(Role inRole) const
{
    return mRoles[inRole] == -1 ? nullptr : FindParamController(mRoles[inRole]);
}

void CurveSmallView::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    const UI::IParameterController* curve = RoleController(kCurve);
    if (curve == nullptr)
        THROW_EXCEPTION("Not curve param id for curve-small-view " << getName());
    // Block sizes are in bytes: 192 bytes make 48 points and a half range of 23.5, the factor that
    // turns a position in -1..1 into an index in 0..47.
    mPointCount = static_cast<int>(curve->GetData().second / 4);
    mHalfRange = static_cast<float>(mPointCount - 1) * 0.5f;
    // The block holds kTrailCount trails of 4-byte floats, hence the divisor 128: 1280 bytes give
    // 10 entries per trail. It must change along with kTrailCount.
    if (const UI::IParameterController* remanence = RoleController(kRemanence))
        mTrailLength = static_cast<int>(static_cast<float>(remanence->GetData().second) * (1.0f / 128.0f));
    if (mRoles[kTracking] != -1)
    {
        mAges.assign(static_cast<size_t>(std::max(mPointCount, 0)), 0);
        mLastIndex = 0;
    }
    mReferenceHeight = getHeight();
}

bool CurveSmallView::IsCurveParamDataValid() const
{
    const UI::IParameterController* curve = RoleController(kCurve);
    if (curve == nullptr)
        return false;
    const UI::ParamDataBlock block = curve->GetData();
    if (block.first == nullptr)
    {
        TLOG_AT("parameters", eLogError, "Data not found for parameter");
        return false;
    }
    const auto count = static_cast<int>(block.second / 4);
    // The ages and index scale were derived from the count seen at load, so a block of another
    // size is rejected. Refusing 0 also protects the division by mPointCount in
    // UpdateViewFromModel.
    if (count == 0 || count != mPointCount)
    {
        TLOG_AT("parameters", eLogError, "Data number incorrect" << curve->GetName());
        return false;
    }
    return true;
}

void CurveSmallView::UpdateQuantization()
{
    if (const UI::IParameterController* quantization = RoleController(kQuantization))
        mStepCount = StepCountOf(quantization->GetCurrentItemIndex());
}

int CurveSmallView::QuantisedIndex(int inIndex) const
{
    // Steps are cut from 48 points. With 4 steps each spans 12, so index 30 gives 30 / 12 = 2,
    // then 2 * 12 = 24, the first point of its step. A step count of 0 makes s 1 and returns the
    // index unchanged.
    const float s = mStepCount != 0 ? 48.0f / static_cast<float>(mStepCount) : 1.0f;
    const int step = std::max(static_cast<int>(s), 1);
    return static_cast<int>(static_cast<float>(inIndex / step) * s);
}

int CurveSmallView::PixelY(float inValue) const
{
    const int height = getHeight();
    // Maps 1 to row 0 and -1 to the bottom: at height 40, 0.5 gives 10 and 0 gives 20. Values
    // beyond that range are held at the edges.
    return std::clamp(static_cast<int>((1.0f - inValue) * static_cast<float>(height) * 0.5f), 0, height);
}

std::vector<float> CurveSmallView::ReadCurve() const
{
    std::vector<float> curve;
    const UI::IParameterController* controller = RoleController(kCurve);
    if (controller == nullptr)
        return curve;
    const UI::ParamDataBlock block = controller->GetData();
    const Files::BoundedReader reader(block.first, block.second);
    const size_t count = Files::ClampCount(static_cast<uint64_t>(std::max(mPointCount, 0)),
                                           static_cast<size_t>(std::max(mPointCount, 0)), reader.RecordsThatFit(0, 4));
    curve.resize(count);
    for (size_t i = 0; i < count; ++i)
        curve[i] = reader.ReadFloat(4 * i).value_or(0.0f);
    return curve;
}

float CurveSmallView::CurveAt(const std::vector<float>& inCurve, int inIndex) const
{
    if (inCurve.empty())
        return 0.0f;
    // The clamp uses the number of values actually read, so a curve shorter than mPointCount
    // repeats its last value.
    const int index = std::clamp(QuantisedIndex(inIndex), 0, static_cast<int>(inCurve.size()) - 1);
    return inCurve[static_cast<size_t>(index)];
}

void CurveSmallView::UpdateRemanence()
{
    const UI::IParameterController* remanence = RoleController(kRemanence);
    if (remanence == nullptr)
        return;
    // Cleared ahead of the early returns below, so a missing block leaves no outdated trails.
    for (juce::Path& path : mTrailPaths)
        path.clear();
    mDotPath.clear();
    if (mTrailLength == 0)
        return;
    const UI::ParamDataBlock block = remanence->GetData();
    if (block.first == nullptr)
    {
        TLOG_AT("parameters", eLogError, "Data not found for parameter " << "CurveSmallView::UpdateRemanence");
        return;
    }
    const Files::BoundedReader reader(block.first, block.second);
    const std::vector<float> curve = ReadCurve();
    const float e = static_cast<float>(getWidth()) / static_cast<float>(std::max(mPointCount, 1));
    const float c = static_cast<float>(getHeight()) / static_cast<float>(std::max(mReferenceHeight, 1));
    const int height = getHeight();
    const auto y = [&](int inIndex) { return static_cast<float>(std::min(PixelY(CurveAt(curve, inIndex)), height)); };
    // Positions the engine reports outside the curve end a trail there.
    const auto entry = [&](size_t inTrail, size_t inEntry) -> std::optional<int>
    {
        // Trails lie one after another: with 10 entries per trail, entry 3 of trail 2 is float 23,
        // at byte 92.
        const std::optional<float> value =
            reader.ReadFloat(4 * (inTrail * static_cast<size_t>(mTrailLength) + inEntry));
        // This test must precede the cast, because converting NaN or infinity to int is undefined.
        if (!value || !std::isfinite(*value))
            return std::nullopt;
        const int index = static_cast<int>(*value);
        if (index < -1 || index >= mPointCount)
            return std::nullopt;
        return index;
    };
    // Paths are grouped by age, not by trail: path l collects segment l of every trail, so Draw
    // can stroke it with a single alpha. Entry 0 is the head, so path 0 stays empty.
    mTrailPaths.resize(static_cast<size_t>(mTrailLength));
    for (size_t j = 0; j < kTrailCount; ++j)
    {
        const std::optional<int> head = entry(j, 0);
        if (!head || *head == -1 || *head == 0)
            continue;
        int k = *head;
        // Placed in pixels straight away (k * e), because mDotPath is not part of the scaling at
        // the end.
        mDotPath.addEllipse(static_cast<float>(k) * e - 8.0f * c, y(k) - 8.0f * c, 16.0f * c, 16.0f * c);
        for (size_t l = 1; l < static_cast<size_t>(mTrailLength); ++l)
        {
            const std::optional<int> older = entry(j, l);
            if (!older || *older < 0)
                break;
            const int t = *older;
            juce::Path& path = mTrailPaths[l];
            // An older position to the right of the newer one means a jump back, so no line joins
            // them and the trail carries on from t.
            if (t > k)
                path.startNewSubPath(static_cast<float>(t), y(t));
            else
            {
                path.startNewSubPath(static_cast<float>(k), y(k));
                // Follows the curve point by point instead of cutting across: from 10 back to 7 it
                // visits 10, 9, 8 and 7.
                for (int x = k; x >= t; --x)
                    path.lineTo(static_cast<float>(x), y(x));
            }
            k = t;
        }
    }
    for (juce::Path& path : mTrailPaths)
        path.applyTransform(juce::AffineTransform::scale(e, 1.0f));
}

void CurveSmallView::UpdateTrackingAges()
{
    const UI::IParameterController* tracking = RoleController(kTracking);
    if (tracking == nullptr || mAges.empty())
        return;
    // Ages count calls, not time; 0 marks a point just passed and kMaxAge one that has faded out.
    for (int& age : mAges)
        age = std::min(age + 1, kMaxAge);
    float v = tracking->GetNormalizedValue();
    // The direction travels in the same number as the position, as an offset of 100 either way.
    // 100.5 means direction 1 at 0.5, which for 48 points is round(1.5 * 23.5) = 35.
    if (v > 50.0f)
    {
        mDirection = 1;
        v -= 100.0f;
    }
    else if (v < -50.0f)
    {
        mDirection = -1;
        v += 100.0f;
    }
    else
        mDirection = 0;
    const int n = static_cast<int>(mAges.size());
    // A decoded position outside the curve is held at its ends.
    const int p = std::clamp(static_cast<int>(std::roundf((v + 1.0f) * mHalfRange)), 0, n - 1);
    const int last = std::clamp(mLastIndex, 0, n - 1);
    const auto reset = [this](int inFrom, int inTo)
    {
        for (int i = inFrom; i <= inTo; ++i)
            mAges[static_cast<size_t>(i)] = 0;
    };
    // Resets the points passed since the last call. If p lies on the side of last opposite to the
    // direction, the position has wrapped around an end and two ranges are reset: with 48 points,
    // direction 1, last 45 and p 2, these are 45..47 and 0..1. Without a direction the whole curve
    // counts as fresh.
    if (mDirection == 0)
        reset(0, n - 1);
    else if (p == last)
        reset(last, last);
    else if (p > last && mDirection == 1)
        reset(last, p);
    else if (p > last)
    {
        reset(0, last - 1);
        reset(p, n - 1);
    }
    else if (mDirection == -1)
        reset(p, last);
    else
    {
        reset(last, n - 1);
        reset(0, p - 1);
    }
    mLastIndex = p;
}

void CurveSmallView::UpdateTrackingGradient()
{
    if (mRoles[kTracking] == -1)
        return;
    if (const UI::IParameterController* active = RoleController(kActive))
    {
        // While inactive, the ages and mLastIndex stand still, so the next active update measures
        // its range from the position held before the pause.
        mActive = active->GetNormalizedValue() > 0.0f;
        if (!mActive)
            return;
    }
    // Must come before the gradient, which is built from the ages. Calling this method just to
    // refresh colours would also speed up the fade.
    UpdateTrackingAges();
    if (mAges.empty())
        return;
    const auto alpha = [](int inAge) -> juce::uint8
    {
        const float a = static_cast<float>(inAge) * 0.01f;
        if (a >= 1.0f)
            return 0;
        if (a <= 0.0f)
            return 255;
        return static_cast<juce::uint8>(juce::roundToInt(255.0f - static_cast<float>(inAge) * 2.55f));
    };
    const float width = static_cast<float>(getWidth());
    const int n = static_cast<int>(mAges.size());
    const auto age = [this](int inIndex) { return mAges[static_cast<size_t>(inIndex)]; };
    if (mDirection == 0)
    {
        mTrackingGradient = juce::ColourGradient(mColour.withAlpha(static_cast<juce::uint8>(255)), 0.0f, 0.0f,
                                                 mColour.withAlpha(static_cast<juce::uint8>(255)), width, 0.0f, false);
        return;
    }
    mTrackingGradient = juce::ColourGradient(mColour.withAlpha(alpha(age(0))), 0.0f, 0.0f,
                                             mColour.withAlpha(alpha(age(n - 1))), width, 0.0f, false);
    const auto stop = [&](int inIndex, int inAge)
    {
        // index / n matches the curve's horizontal scale of width / n, so a stop lines up with its
        // point.
        mTrackingGradient.addColour(static_cast<double>(inIndex) / static_cast<double>(n),
                                    mColour.withAlpha(alpha(inAge)));
    };
    // Stops are added where the fade changes, not per point. flag says that a run of falling ages
    // has its opening stop; counter then keeps further stops at least 11 points apart. A rise in
    // age gets two neighbouring stops, which makes a sharp edge. Ages 3, 2, 1, 0, 9 give stops at
    // 0 (age 3), 3 (age 0) and 4 (age 9).
    bool flag = false;
    int counter = 0;
    if (mDirection == 1)
        for (int i = 0; i + 1 < n; ++i)
        {
            const int j = i + 1;
            if (!flag && age(j) < age(i))
            {
                stop(i, age(i));
                flag = true;
                counter = 0;
            }
            else if (counter > 10 && age(j) < age(i))
            {
                stop(i, age(j));
                counter = 0;
            }
            if (age(j) > age(i))
            {
                stop(i, age(i));
                stop(i + 1, age(j));
                flag = false;
                counter = 0;
            }
            ++counter;
        }
    else
        for (int m = n - 1; m >= 1; --m)
        {
            // Mirrors the loop above for leftward travel, where ages fall towards the left. JUCE
            // keeps gradient stops sorted by position, so adding them from right to left works.
            const int i = m - 1;
            if (!flag && age(i) < age(i + 1))
            {
                stop(m, age(i + 1));
                flag = true;
                counter = 0;
            }
            else if (counter > 10 && age(i) < age(i + 1))
            {
                stop(m, age(i));
                counter = 0;
            }
            if (age(i) > age(i + 1))
            {
                stop(m, age(i + 1));
                stop(m - 1, age(i));
                flag = false;
                counter = 0;
            }
            ++counter;
        }
}

void CurveSmallView::UpdateViewFromModel(int32_t)
{
    // The parameter id is ignored, so any notification rebuilds everything. The step count comes
    // first because the curve and the trails are both sampled through it.
    UpdateQuantization();
    mCurvePath.clear();
    if (!IsCurveParamDataValid())
        return;
    const std::vector<float> curve = ReadCurve();
    if (!curve.empty())
    {
        mCurvePath.startNewSubPath(0.0f, static_cast<float>(PixelY(curve[0])));
        for (int i = 0; i < mPointCount; ++i)
            mCurvePath.lineTo(static_cast<float>(i), static_cast<float>(PixelY(CurveAt(curve, i))));
        // Point i lands at i * width / n, so 48 points over 96 pixels end at 94.
        mCurvePath.applyTransform(
            juce::AffineTransform::scale(static_cast<float>(getWidth()) / static_cast<float>(mPointCount), 1.0f));
    }
    UpdateRemanence();
    UpdateTrackingGradient();
    RepaintPaintingBounds();
}

void CurveSmallView::Draw(juce::Graphics& ioGraphics)
{
    const juce::PathStrokeType thin(1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
    if (mRoles[kRemanence] != -1)
    {
        const juce::PathStrokeType trail(1.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
        const std::vector<int> alphas = TrailAlphas(static_cast<int>(mTrailPaths.size()));
        for (size_t i = 0; i < mTrailPaths.size(); ++i)
        {
            ioGraphics.setColour(mTrailColour.withAlpha(static_cast<juce::uint8>(alphas[i])));
            ioGraphics.strokePath(mTrailPaths[i], trail);
        }
    }
    // Without a tracking parameter the curve has a plain colour. With one, it is stroked just
    // while mActive holds.
    if (mRoles[kTracking] == -1)
    {
        ioGraphics.setColour(mColour);
        ioGraphics.strokePath(mCurvePath, thin);
    }
    else if (mActive)
    {
        ioGraphics.setGradientFill(mTrackingGradient);
        ioGraphics.strokePath(mCurvePath, thin);
    }
}

bool RegisterCurveSmallViewWidget()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"curve-small-view", {}, 0, &CurveSmallView::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::Widgets
