/*
 * Checks a closed curve drawn through bands arranged in a circle, first as pure geometry and then
 * as a widget built from markup. The geometry tests feed band values and angles to the curve
 * builder and compare radii, tangent handles, flattened points and the overall level with
 * hand-computed numbers. The widget tests put parameter values into a fake model, announce a
 * change and then rebuild. That order matters, because a changed value stays unseen until
 * something marks the curve as out of date.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/widgets/bands/CircularBandsViewer.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
constexpr double kPi = 3.141592653589793;

float Distance(juce::Point<float> inA, juce::Point<float> inB)
{
    return inA.getDistanceFrom(inB);
}

TEST(CircularBandsCurveTest, FourBandsSitAtTheDiagonalsAtTheirRadius)
{
    // The first band sits half a step from the bottom and the rest follow at full steps. With four
    // bands the step is 90 degrees, so they start at 45.
    const std::vector<float> angles = CircularBandAngles(4);
    ASSERT_EQ(angles.size(), 4u);
    // 45, 135, 225 and 315 degrees from the bottom.
    for (size_t j = 0; j < 4; ++j)
        EXPECT_NEAR(angles[j], kPi / 4.0 + kPi / 2.0 * static_cast<double>(j), 1e-6) << j;

    struct Case
    {
        float mValue;
        float mRadiusOfMin; // radius / min(W, H)
        float mLevel;
    };
    // The radius runs from 0.035 to 0.46 of the shorter side, which is 7 to 92 px here, and a
    // value of 0.5 gives 0.2475 x 200 = 49.5 px. The level is (mean - 1)^3 + 1, so 0.5 gives 1 -
    // 0.125 = 0.875.
    const Case cases[] = {
        {0.f, 0.035f, 0.f},
        {1.f, 0.46f, 1.f},
        {0.5f, 0.035f + 0.5f * (0.46f - 0.035f), 0.875f},
    };
    // W 300, H 200: min 200, centre (150, 100).
    for (const Case& c : cases)
    {
        // All four bands get the same value, so their mean, which drives the level, is that value
        // itself.
        const CircularBandsCurve curve = BuildCircularBandsCurve(std::vector<float>(4, c.mValue), angles, 300.f, 200.f);
        ASSERT_EQ(curve.mBandPoints.size(), 4u);
        EXPECT_NEAR(curve.mLevel, c.mLevel, 1e-6f) << c.mValue;
        for (size_t j = 0; j < 4; ++j)
            EXPECT_NEAR(Distance(curve.mBandPoints[j], {150.f, 100.f}), c.mRadiusOfMin * 200.f, 1e-3f)
                << c.mValue << " band " << j;
        // Band 0 lies right of the centre and below it (y upwards), the others follow
        // counterclockwise on screen: right-up, left-up, left-down.
        const float r = c.mRadiusOfMin * 200.f / std::sqrt(2.f);
        EXPECT_NEAR(curve.mBandPoints[0].x, 150.f + r, 1e-3f);
        EXPECT_NEAR(curve.mBandPoints[0].y, 100.f - r, 1e-3f);
        EXPECT_NEAR(curve.mBandPoints[1].x, 150.f + r, 1e-3f);
        EXPECT_NEAR(curve.mBandPoints[1].y, 100.f + r, 1e-3f);
        EXPECT_NEAR(curve.mBandPoints[2].x, 150.f - r, 1e-3f);
        EXPECT_NEAR(curve.mBandPoints[3].y, 100.f - r, 1e-3f);
    }
}

TEST(CircularBandsCurveTest, SegmentsJoinTheBandsWithTangentHandlesAndAreFlattened)
{
    // Unequal neighbours make the two handles of a segment differ in length, so a handle scaled by
    // the wrong band's radius would show.
    const std::vector<float> values{0.2f, 0.9f, 0.4f, 0.7f, 0.1f};
    const std::vector<float> angles = CircularBandAngles(values.size());
    const CircularBandsCurve curve = BuildCircularBandsCurve(values, angles, 200.f, 200.f);
    ASSERT_EQ(curve.mSegments.size(), 5u);
    const juce::Point<float> centre{100.f, 100.f};
    // This is the usual cubic Bezier approximation of an arc, 4/3 x tan(step / 4). Five bands have
    // a step of 72 degrees, so the angle is 18 degrees and k is about 0.433.
    const float k = static_cast<float>(std::tan(kPi / 10.0) * 4.0 / 3.0);
    for (size_t j = 0; j < 5; ++j)
    {
        // The modulo closes the curve: the segment after band 4 ends at band 0.
        const size_t next = (j + 1) % 5;
        const CubicSegment& s = curve.mSegments[j];
        // The comparison is exact, so segment ends must be the very band points and not recomputed
        // ones, which could leave tiny gaps.
        EXPECT_EQ(s.mStart, curve.mBandPoints[j]);
        EXPECT_EQ(s.mEnd, curve.mBandPoints[next]);
        // Handle length u x k, at right angles to the radius.
        const float u = Distance(s.mStart, centre);
        EXPECT_NEAR(Distance(s.mControl1, s.mStart), u * k, 1e-3f) << j;
        const juce::Point<float> radial = s.mStart - centre;
        const juce::Point<float> handle = s.mControl1 - s.mStart;
        // A zero dot product means a right angle. The tolerance is wider than for the lengths
        // because this is a product of two pixel distances.
        EXPECT_NEAR(radial.x * handle.x + radial.y * handle.y, 0.f, 1e-2f) << j;
        const float uNext = Distance(s.mEnd, centre);
        EXPECT_NEAR(Distance(s.mControl2, s.mEnd), uNext * k, 1e-3f) << j;
        // The first handle turns counterclockwise (y upwards), towards the next band; the
        // second points back from the next band.
        const float turn = radial.x * handle.y - radial.y * handle.x;
        EXPECT_GT(turn, 0.f) << j;
        const juce::Point<float> chord = s.mEnd - s.mStart;
        EXPECT_GT(handle.x * chord.x + handle.y * chord.y, 0.f) << j;
        const juce::Point<float> back = s.mControl2 - s.mEnd;
        EXPECT_LT(back.x * chord.x + back.y * chord.y, 0.f) << j;
    }
    // 20 points a segment and the closing end point; the curve passes through every band.
    ASSERT_EQ(curve.mPoints.size(), 5u * 20u + 1u);
    // A segment contributes its start but not its end, which the next one supplies, so band j is
    // found at index 20 x j.
    for (size_t j = 0; j < 5; ++j)
        EXPECT_NEAR(Distance(curve.mPoints[20 * j], curve.mBandPoints[j]), 0.f, 1e-4f) << j;
    EXPECT_NEAR(Distance(curve.mPoints.back(), curve.mBandPoints[0]), 0.f, 1e-4f);
    // The mean 0.46: level (0.46 - 1)^3 + 1.
    EXPECT_NEAR(curve.mLevel, 1.f + std::pow(0.46f - 1.f, 3.f), 1e-5f);
}

TEST(CircularBandsCurveTest, EasingAndAlphaConversion)
{
    struct Ease
    {
        float mX;
        float mEased;
    };
    // Below one half the easing is 4x^3, so 0.25 gives 0.0625. Above it is 1 - (2 - 2x)^3 / 2, so
    // 0.875 gives 1 - 0.015625 / 2 = 0.9921875.
    const Ease eases[] = {{0.f, 0.f}, {0.25f, 0.0625f}, {0.5f, 0.5f}, {0.875f, 0.9921875f}, {1.f, 1.f}};
    for (const Ease& e : eases)
        EXPECT_NEAR(EaseInOutCubic(e.mX), e.mEased, 1e-6f) << e.mX;
    struct Alpha
    {
        float mFraction;
        int mAlpha;
    };
    // The fraction is scaled by 255 and rounded: 0.1 gives 25.5 and becomes 26, 0.5 gives 127.5
    // and becomes 128. Values outside 0 to 1 are clamped, and NaN counts as 0.
    const Alpha alphas[] = {{-0.5f, 0}, {0.f, 0}, {0.1f, 26}, {0.8f, 204}, {0.5f, 128}, {1.f, 255}, {1.5f, 255},
                            {std::nanf(""), 0}};
    for (const Alpha& a : alphas)
        EXPECT_EQ(FractionToAlpha(a.mFraction), a.mAlpha) << a.mFraction;
}

// Builds "circular-bands-view" elements through the real builder over band parameters 1..n.
class CircularBandsViewerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterCircularBandsViewerWidget();
        NewRig();
    }
    // A builder builds one description.
    void NewRig()
    {
        // Replacing the rig destroys the previous one, so a viewer pointer from an earlier build
        // must not be used afterwards.
        mRigHolder = std::make_unique<DeclarativeUI::UIBuilderRig>();
        // Six parameters are more than the largest element here refers to, so a refused case fails
        // for its band or title and not for an unknown parameter.
        for (int32_t id = 1; id <= 6; ++id)
            mRigHolder->mGenerator.mParams[id] = {"B" + std::to_string(id), {}, 0, 0.f};
    }
    static std::string Element(const std::string& inTitle, int inBands, int inParams, const std::string& inMore = "")
    {
        return Element(inTitle, std::to_string(inBands), inParams, inMore);
    }
    // The band count is passed as text so that a test can write a fraction such as 4.9 into the
    // attribute.
    static std::string Element(const std::string& inTitle, const std::string& inBands, int inParams,
                               const std::string& inMore)
    {
        std::string text = "<circular-bands-view title=\"" + inTitle +
                           "\" x=\"0\" y=\"0\" w=\"300\" h=\"200\" nb-bands=\"" + inBands + "\" " + inMore + ">";
        // Parameter names count from 1 and role titles from 0, so B1 feeds Band0. Asking for more
        // parameters than bands creates a title without a role.
        for (int i = 0; i < inParams; ++i)
            text += "<multiple_params param=\"B" + std::to_string(i + 1) + "\" title=\"Band" + std::to_string(i) + "\"/>";
        return text + "</circular-bands-view>";
    }
    // Returns null when the builder refuses the description or when no viewer is titled "C". The
    // failed rig is kept until the next call, so its error message can still be read.
    CircularBandsViewer* Build(const std::string& inComponents, const std::string& inHead = "")
    {
        NewRig();
        auto& rig = *mRigHolder;
        if (!rig.BuildText(DeclarativeUI::Description(inHead + DeclarativeUI::Components(inComponents))))
            return nullptr;
        return dynamic_cast<CircularBandsViewer*>(rig.Find("C"));
    }
    // This changes the model alone. The view is not told, so a test has to announce the change
    // itself.
    void SetBands(float inValue)
    {
        for (int32_t id = 1; id <= 6; ++id)
            mRigHolder->mGenerator.mParams[id].mNormalized = inValue;
    }

    DeclarativeUI::UIBuilderRig& Rig() { return *mRigHolder; }

    // Members are destroyed in reverse order, so the rig and its components go before the JUCE
    // initialiser declared here.
    juce::ScopedJuceInitialiser_GUI mGui;
    std::unique_ptr<DeclarativeUI::UIBuilderRig> mRigHolder;
};

TEST_F(CircularBandsViewerTest, FewerThanFourBandsAndAMismatchedParameterListAreRefused)
{
    struct Case
    {
        int mBands;
        int mParams;
        const char* mText;
    };
    // Zero and negative counts must meet the same refusal as 3, without a negative one turning
    // into a huge unsigned number. In the last row the bands are Band0 to Band3, so the fifth
    // title matches nothing.
    const Case cases[] = {
        {3, 3, "C: You must have at least 4 bands"},
        {0, 0, "C: You must have at least 4 bands"},
        {-5, 0, "C: You must have at least 4 bands"},
        // A title that names no role.
        {4, 5, "unsupported parameter Band4"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Build(Element("C", c.mBands, c.mParams)), nullptr) << c.mBands;
        EXPECT_THAT(Rig().ErrorMessage(), ::testing::HasSubstr(c.mText)) << c.mBands;
    }
    // 4.9 truncates to 4.
    CircularBandsViewer* view = Build(Element("C", "4.9", 4, ""));
    ASSERT_NE(view, nullptr) << Rig().mBuilder->GetLastError();
    EXPECT_EQ(view->GetBandCount(), 4u);
    EXPECT_TRUE(view->NeedsOpenGLRendering());
}

TEST_F(CircularBandsViewerTest, TheCurveColourComesFromTheNodeItselfNotItsStyle)
{
    // The style sets both a colour and a band count that differ from the node's, so taking either
    // from it would show as blue or as 5 bands.
    const std::string styles = "<predefined-styles><predefined-style title=\"blue\" curve-color=\"FF0000FF\" "
                               "nb-bands=\"5\"/></predefined-styles>";
    struct Case
    {
        const char* mMore;
        juce::uint32 mColour;
        size_t mBands;
    };
    const Case cases[] = {
        {"", 0xFFFF0000u, 4},
        {"predefined-style=\"blue\"", 0xFFFF0000u, 4},
        {"curve-color=\"FF00FF00\"", 0xFF00FF00u, 4},
    };
    for (const Case& c : cases)
    {
        CircularBandsViewer* view = Build(Element("C", 4, 4, c.mMore), styles);
        ASSERT_NE(view, nullptr) << Rig().mBuilder->GetLastError();
        EXPECT_EQ(view->GetCurveColour().getARGB(), c.mColour) << c.mMore;
        EXPECT_EQ(view->GetBandCount(), c.mBands) << c.mMore;
    }
}

TEST_F(CircularBandsViewerTest, ChangesOnlyMarkTheCurveAndTheFrameReadsTheCurrentValues)
{
    CircularBandsViewer* view = Build(Element("C", 4, 4));
    ASSERT_NE(view, nullptr) << Rig().mBuilder->GetLastError();
    view->setSize(300, 200);
    view->LayoutChildren();
    EXPECT_TRUE(view->IsDirty());
    view->RebuildIfDirty();
    EXPECT_FALSE(view->IsDirty());

    struct Case
    {
        float mValue;
        float mLevel;
        int mLine;
        int mRim;
        int mCentre;
    };
    // Alpha from level for the curve, from the eased level for the glow.
    const Case cases[] = {
        {0.f, 0.f, 0, 0, 0},
        {1.f, 1.f, 255, 204, 26},
        {0.5f, 0.875f, 223, 202, 25},
    };
    for (const Case& c : cases)
    {
        SetBands(c.mValue);
        // Not read before a change is announced.
        view->RebuildIfDirty();
        // One parameter id is announced although all of them changed. The expected level needs the
        // mean of all four bands, so the rebuild has to read every band and not just the announced
        // one.
        view->UpdateViewFromModel(1);
        EXPECT_TRUE(view->IsDirty());
        view->RebuildIfDirty();
        EXPECT_NEAR(view->GetLevel(), c.mLevel, 1e-6f) << c.mValue;
        EXPECT_EQ(view->GetLineColour().getAlpha(), c.mLine) << c.mValue;
        EXPECT_EQ(view->GetGlowRimColour().getAlpha(), c.mRim) << c.mValue;
        EXPECT_EQ(view->GetGlowCentreColour().getAlpha(), c.mCentre) << c.mValue;
        // Forcing full alpha compares the hue alone, which must survive even in the row where the
        // line is fully transparent.
        EXPECT_EQ(view->GetLineColour().withAlpha(juce::uint8(255)).getARGB(), 0xFFFF0000u);
        EXPECT_FALSE(view->GetVertices().empty());
    }
    // A value changed without an update is not seen until the next one.
    SetBands(0.f);
    view->RebuildIfDirty();
    EXPECT_NEAR(view->GetLevel(), 0.875f, 1e-6f);
    // A layout also marks the curve as out of date, so the pending zero is picked up without a
    // parameter update.
    view->LayoutChildren();
    view->RebuildIfDirty();
    EXPECT_NEAR(view->GetLevel(), 0.f, 1e-6f);
    // Every band point at 0.035 x min(W, H) from the centre.
    for (const auto& point : view->GetCurve().mBandPoints)
        EXPECT_NEAR(point.getDistanceFrom({150.f, 100.f}), 7.f, 1e-3f);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
