/*
 * Checks the point lists that BuildScopeGlowGeometry derives from one value per pixel column, then
 * checks that markup yields a configured OpenGLOscilloscope. A column value v becomes y = h + v x
 * zoom x h, with h half the height, and the trace, band, glow and envelope are all placed relative
 * to that y. The geometry tests need neither JUCE set-up nor a GL context, as they pass plain
 * numbers and read the lists back. The last test goes through the UI builder, so the widget has to
 * be registered before the text is built.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/widgets/scopes/OpenGLOscilloscope.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
// Both checks are non-fatal, so a wrong x does not hide a wrong y; inWhat names the point in the
// report.
void ExpectPoint(const juce::Point<float>& inPoint, float inX, float inY, const char* inWhat)
{
    EXPECT_NEAR(inPoint.x, inX, 1e-4f) << inWhat;
    EXPECT_NEAR(inPoint.y, inY, 1e-4f) << inWhat;
}

TEST(ScopeGlowGeometryTest, FlatColumnsGiveStraightBandsAroundTheMiddle)
{
    struct Case
    {
        float mGlowZoom;
        float mGlow; // max(3.4 x zoom, 1.5)
    };
    // The last two cases sit under the floor: 3.4 x 0.44 = 1.496 still yields 1.5, so the floor
    // takes over just below a zoom of 0.4412.
    const Case cases[] = {{1.f, 3.4f}, {2.f, 6.8f}, {0.2f, 1.5f}, {0.44f, 1.5f}};
    for (const Case& c : cases)
    {
        // W 31, H 101: h = 50 (integer division), groups of 31 / 15 = 2 columns.
        ScopeGlowGeometry g;
        BuildScopeGlowGeometry(std::vector<float>(31, 0.f), 31, 101, 1.f, c.mGlowZoom, g);
        ASSERT_EQ(g.mTrace.size(), 30u) << "the start and columns 1 .. 29";
        EXPECT_EQ(g.mBandTop.size(), 30u);
        EXPECT_EQ(g.mGlowBottom.size(), 30u);
        // The start, one point per group ending at an odd column (1, 3, .., 29), the close.
        ASSERT_EQ(g.mEnvelopeTop.size(), 17u);
        EXPECT_EQ(g.mEnvelopeMiddle.size(), 17u);
        ExpectPoint(g.mEnvelopeTop.front(), 0.f, 65.f, "envelope top start");
        ExpectPoint(g.mEnvelopeBottom.front(), 0.f, 35.f, "envelope bottom start");
        ExpectPoint(g.mBandTop.front(), 0.f, 55.f, "band top start");
        ExpectPoint(g.mGlowTop.front(), 0.f, 50.f + c.mGlow, "glow top start");
        ExpectPoint(g.mGlowBottom.front(), 0.f, 50.f - c.mGlow, "glow bottom start");
        ExpectPoint(g.mTrace[7], 7.f, 50.f, "trace");
        ExpectPoint(g.mGlowTop[7], 7.f, 50.f + c.mGlow, "glow top");
        ExpectPoint(g.mBandBottom[7], 7.f, 45.f, "band bottom");
        ExpectPoint(g.mEnvelopeTop.back(), 30.f, 65.f, "envelope close");
        ExpectPoint(g.mEnvelopeMiddle.back(), 30.f, 50.f, "middle close");
    }
}

TEST(ScopeGlowGeometryTest, ARampTiltsTheGlowAndTheEnvelopeFollowsEachGroup)
{
    // Column j holds 0.01 j: y = 50 + 0.5 j at zoom 1, 50 + j at zoom 2.
    std::vector<float> columns(31);
    for (size_t j = 0; j < columns.size(); ++j)
        columns[j] = 0.01f * static_cast<float>(j);
    ScopeGlowGeometry g;
    BuildScopeGlowGeometry(columns, 31, 100, 1.f, 1.f, g);
    // q scales the normal (-n, 1) to unit length. With n = 0.5 it is 0.894, so the glow moves by
    // (-1.52, 3.04), a distance of 3.4: the glow keeps its thickness on a slope.
    const float q = 1.f / std::sqrt(0.25f + 1.f);
    const float f = 3.4f;
    // Column 4: y = 52, slope n = 0.5.
    ExpectPoint(g.mTrace[4], 4.f, 52.f, "trace");
    // The band is shifted straight up by 5 and keeps x = 4, unlike the glow, which follows the
    // normal.
    ExpectPoint(g.mBandTop[4], 4.f, 57.f, "band top");
    ExpectPoint(g.mGlowTop[4], 4.f - 0.5f * q * f, 52.f + q * f, "glow top");
    ExpectPoint(g.mGlowBottom[4], 4.f + 0.5f * q * f, 52.f - q * f, "glow bottom");
    // The first group (column 1) starts from h: max 50.5, min 50, at x = 1 - 1 = 0.
    ExpectPoint(g.mEnvelopeTop[1], 0.f, 50.5f + 15.f, "first group top");
    ExpectPoint(g.mEnvelopeBottom[1], 0.f, 50.f - 15.f, "first group bottom");
    ExpectPoint(g.mEnvelopeMiddle[1], 0.f, 50.f, "first group middle (column 0)");
    // Then groups restart at the last y: columns 1 .. 3 span 50.5 .. 51.5, drawn at x = 2.
    ExpectPoint(g.mEnvelopeTop[2], 2.f, 51.5f + 15.f, "second group top");
    // The minimum 50.5 belongs to column 1, which also ended the first group; sharing that column
    // leaves no gap between neighbouring groups.
    ExpectPoint(g.mEnvelopeBottom[2], 2.f, 50.5f - 15.f, "second group bottom");
    ExpectPoint(g.mEnvelopeMiddle[2], 2.f, 51.f, "second group middle (column 2)");
    // Closed at x = 30 from the last group, which restarted at column 29.
    ExpectPoint(g.mEnvelopeTop.back(), 30.f, 64.5f + 15.f, "close top");
    // 64.5 is column 29 (50 + 0.5 x 29). Column 30 would give 65 and does not enter the close.
    ExpectPoint(g.mEnvelopeMiddle.back(), 30.f, 64.5f, "close middle");
    // The zoom scales the column values.
    BuildScopeGlowGeometry(columns, 31, 100, 2.f, 1.f, g);
    // The same g is filled again: had the call appended instead of replacing, index 4 would still
    // hold 52.
    ExpectPoint(g.mTrace[4], 4.f, 54.f, "zoomed trace");
}

TEST(ScopeGlowGeometryTest, NarrowScopesKeepOnlyTheirEnds)
{
    struct Case
    {
        int mWidth;
        size_t mTrace;
        size_t mEnvelope;
    };
    // Below 15 columns a group is one column.
    const Case cases[] = {{0, 1u, 2u}, {1, 1u, 2u}, {2, 1u, 2u}, {3, 2u, 3u}, {14, 13u, 14u}};
    for (const Case& c : cases)
    {
        ScopeGlowGeometry g;
        BuildScopeGlowGeometry(std::vector<float>(static_cast<size_t>(c.mWidth), 0.5f), c.mWidth, 40, 1.f, 1.f, g);
        EXPECT_EQ(g.mTrace.size(), c.mTrace) << c.mWidth;
        EXPECT_EQ(g.mEnvelopeTop.size(), c.mEnvelope) << c.mWidth;
        EXPECT_EQ(g.mEnvelopeBottom.size(), g.mEnvelopeMiddle.size()) << c.mWidth;
    }
}

TEST(OpenGLOscilloscopeTest, TheElementBuildsAnOpenGLScopeWithItsZoom)
{
    // Has to outlive the rig and its components, so it is declared first and destroyed last.
    juce::ScopedJuceInitialiser_GUI gui;
    RegisterOpenGLScopeWidget();
    DeclarativeUI::UIBuilderRig rig;
    rig.mGenerator.mParams[1] = {"Stream", {}, 0, 0.f, std::vector<uint8_t>(8, 0)};
    rig.mGenerator.mParams[2] = {"Notes", {}, 0, 0.f, std::vector<uint8_t>(64, 0)};
    ASSERT_TRUE(rig.BuildText(DeclarativeUI::Description(DeclarativeUI::Components(
        "<opengl_oscilloscope title=\"G\" x=\"0\" y=\"0\" w=\"200\" h=\"80\" zoom=\"2.5\">"
        "<multiple_params param=\"Stream\"/><multiple_params param=\"Notes\"/></opengl_oscilloscope>"))))
        << rig.mBuilder->GetLastError();
    // The cast gives null both for a missing "G" and for a widget of another type, so the one
    // assertion below covers both.
    auto* scope = dynamic_cast<OpenGLOscilloscope*>(rig.Find("G"));
    ASSERT_NE(scope, nullptr);
    EXPECT_TRUE(scope->NeedsOpenGLRendering());
    EXPECT_FLOAT_EQ(scope->GetZoom(), 2.5f);
    EXPECT_EQ(scope->GetColumns().size(), 200u);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
