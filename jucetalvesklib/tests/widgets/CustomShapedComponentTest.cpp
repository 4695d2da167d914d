// The custom-shaped component: paths from points with quarter-arc or generic corner rounding,
// scaling with the component, open polylines as strokes, the fill inside the shape and the
// build errors.
#include <gtest/gtest.h>

#include <string>

#include "jucetalvesklib/src/widgets/CustomShapedComponent.h"
#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
using DeclarativeUI::UIBuilderRig;

// The corners run clockwise from the top left, as y grows downwards. The order matters for the
// tests that look at single path elements.
const char* kSquare = "<point x=\"0\" y=\"0\"/><point x=\"40\" y=\"0\"/><point x=\"40\" y=\"40\"/>"
                      "<point x=\"0\" y=\"40\"/>";

// The height is fixed at 40, so with the default width the component is as large as the square and
// its points span it completely.
std::string Gui(const std::string& inAttributes, const std::string& inPoints, int inWidth = 40)
{
    return "<rootnode syntax_version=\"2\"><components x=\"0\" y=\"0\" w=\"200\" h=\"200\">"
           "<custom-shaped-component title=\"S\" x=\"0\" y=\"0\" w=\"" +
           std::to_string(inWidth) + "\" h=\"40\" " + inAttributes + ">" + inPoints +
           "</custom-shaped-component></components></rootnode>";
}

// Counts of path elements by kind. The start of a sub-path is not counted.
struct Segments
{
    int mLines = 0;
    int mQuadratics = 0;
    int mCubics = 0;
    int mCloses = 0;
};

Segments Count(const juce::Path& inPath)
{
    Segments segments;
    juce::Path::Iterator it(inPath);
    // The iterator stands before the first element until next() is called, and its fields are
    // valid only after next() has returned true.
    while (it.next())
    {
        if (it.elementType == juce::Path::Iterator::lineTo)
            ++segments.mLines;
        else if (it.elementType == juce::Path::Iterator::quadraticTo)
            ++segments.mQuadratics;
        else if (it.elementType == juce::Path::Iterator::cubicTo)
            ++segments.mCubics;
        else if (it.elementType == juce::Path::Iterator::closePath)
            ++segments.mCloses;
    }
    return segments;
}

class CustomShapedComponentTest : public ::testing::Test
{
protected:
    // A failed ASSERT leaves just this function, so the tests wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    void Build(const std::string& inAttributes, const std::string& inPoints, int inWidth = 40)
    {
        RegisterWidgets();
        ASSERT_TRUE(mRig.BuildText(Gui(inAttributes, inPoints, inWidth))) << mRig.mBuilder->GetLastError();
        mShape = dynamic_cast<CustomShapedComponent*>(mRig.Find("S"));
        ASSERT_NE(mShape, nullptr);
    }
    UIBuilderRig mRig;
    // Points at a component built by the rig, so it is used no longer than mRig lives.
    CustomShapedComponent* mShape = nullptr;
};

TEST_F(CustomShapedComponentTest, CubicCornersAreFourQuarterArcsThatScale)
{
    ASSERT_NO_FATAL_FAILURE(Build("rounded-corners-size=\"6\" cubic-rounded-corners=\"true\"", kSquare));
    // The normalised path has coordinates from 0 to 1, pixels divided by the component's size.
    // That is why the checks below divide by 40.
    const Segments segments = Count(mShape->GetNormalisedPath());
    EXPECT_EQ(segments.mCubics, 4);
    EXPECT_EQ(segments.mQuadratics, 0);
    EXPECT_EQ(segments.mCloses, 1);
    // The path starts 6 px below the first corner, towards the previous point.
    juce::Path::Iterator first(mShape->GetNormalisedPath());
    ASSERT_TRUE(first.next());
    EXPECT_FLOAT_EQ(first.x1, 0.0f);
    EXPECT_FLOAT_EQ(first.y1, 6.0f / 40.0f);
    // The first arc runs through controls at 0.45 x 6 from the corner to 6 px right of it.
    ASSERT_TRUE(first.next());
    ASSERT_EQ(first.elementType, juce::Path::Iterator::cubicTo);
    EXPECT_FLOAT_EQ(first.y1, 2.7f / 40.0f);
    EXPECT_FLOAT_EQ(first.x2, 2.7f / 40.0f);
    EXPECT_FLOAT_EQ(first.x3, 6.0f / 40.0f);
    EXPECT_FLOAT_EQ(first.y3, 0.0f);

    // The corners grow with the shape: 6 / 40 of the size is 12 px at 80.
    mShape->setSize(80, 80);
    mShape->LayoutChildren();
    const auto bounds = mShape->GetCurrentPath().getBounds();
    EXPECT_FLOAT_EQ(bounds.getWidth(), 80.0f);
    EXPECT_FLOAT_EQ(bounds.getHeight(), 80.0f);
    EXPECT_EQ(Count(mShape->GetCurrentPath()).mCubics, 4);
}

TEST_F(CustomShapedComponentTest, WithoutCubicCornersTheGenericRoundingIsApplied)
{
    ASSERT_NO_FATAL_FAILURE(Build("rounded-corners-size=\"6\"", kSquare));
    // Here the normalised path keeps its sharp corners. The rounding shows up in the current path,
    // as quadratic curves instead of cubic ones.
    EXPECT_EQ(Count(mShape->GetNormalisedPath()).mCubics, 0);
    EXPECT_EQ(Count(mShape->GetNormalisedPath()).mQuadratics, 0);
    EXPECT_GT(Count(mShape->GetCurrentPath()).mQuadratics, 0);
    // The rounded corner cuts the square's corner point off.
    EXPECT_FALSE(mShape->GetCurrentPath().contains(0.5f, 0.5f));
    // The centre is still inside, which shows that the path has not simply become empty.
    EXPECT_TRUE(mShape->GetCurrentPath().contains(20.0f, 20.0f));
}

TEST_F(CustomShapedComponentTest, AnOpenPolylineIsItsStrokeWithRoundEnds)
{
    ASSERT_NO_FATAL_FAILURE(Build("closed-shape=\"false\" end-cap-style=\"rounded\"",
                                  "<point x=\"5\" y=\"10\"/><point x=\"35\" y=\"10\"/>"));
    EXPECT_FALSE(mShape->IsClosed());
    // Without a border there is nothing to hit.
    EXPECT_TRUE(mShape->GetShape().IsEmpty());
    mShape->SetBorderOn(true);
    mShape->GetBorder().SetThickness(3.0f);
    // The shape is fetched again after the border is set, because it is made from the border's
    // stroke.
    const juce::Path shape = mShape->GetShape().mPath;
    // A 3 px stroke around y = 10 reaches from 8.5 to 11.5, so 11 is inside and 12 is not.
    EXPECT_TRUE(shape.contains(20.0f, 11.0f));
    EXPECT_FALSE(shape.contains(20.0f, 12.0f));
    // The round cap reaches 1.5 px beyond the end point.
    EXPECT_TRUE(shape.contains(3.8f, 10.0f));
    // The cap ends at 5 - 1.5 = 3.5, between the two tested points 3.8 and 3.2.
    EXPECT_FALSE(shape.contains(3.2f, 10.0f));
}

TEST_F(CustomShapedComponentTest, AClosedShapeFillsOnlyInsideWithItsBorderInside)
{
    ASSERT_NO_FATAL_FAILURE(Build("", "<point x=\"0\" y=\"40\"/><point x=\"20\" y=\"0\"/><point x=\"40\" y=\"40\"/>"));
    mShape->SetBackgroundColour(juce::Colour(0xFF0000FFu));
    mShape->SetBorderOn(true);
    mShape->GetBorder().SetThickness(2.0f);
    mShape->SetBorderColour(juce::Colour(0xFFFF0000u));
    // The image is cleared first, so a pixel that nothing draws on keeps alpha 0.
    juce::Image image(juce::Image::ARGB, 40, 40, true);
    {
        // The graphics context ends with this block, before the pixels are read.
        juce::Graphics graphics(image);
        mShape->Draw(graphics);
    }
    EXPECT_EQ(image.getPixelAt(20, 30).getARGB(), 0xFF0000FFu);
    // The bottom edge: a 2 px border inside the shape, nothing outside.
    EXPECT_EQ(image.getPixelAt(20, 39).getARGB(), 0xFFFF0000u);
    EXPECT_EQ(image.getPixelAt(20, 38).getARGB(), 0xFFFF0000u);
    // The border covers rows 38 and 39. Row 36 is clear of it and shows the fill, with one row
    // left out for smoothing at the edge.
    EXPECT_EQ(image.getPixelAt(20, 36).getARGB(), 0xFF0000FFu);
    // Inside the component but outside the triangle, which at y = 5 spans roughly x = 17.5 to
    // 22.5.
    EXPECT_EQ(image.getPixelAt(2, 5).getAlpha(), 0);
}

TEST(CustomShapedComponentPointsTest, LoopsAndTemplatesAmongThePointsExpand)
{
    // The same square as four literal points, written with a template and with a loop.
    const std::string templates =
        "<templates><template id=\"corner\"><attribute name=\"CX\" type=\"double\"/>"
        "<attribute name=\"CY\" type=\"double\"/><point x=\"CX\" y=\"CY\"/></template></templates>";
    // The loop includes its upper bound: i is 0 and then 1, which gives x = 0 and x = 40 for the
    // top two points.
    const std::string forms[] = {
        kSquare,
        "<template:corner CX=\"0\" CY=\"0\"/><template:corner CX=\"40\" CY=\"0\"/>"
        "<template:corner CX=\"40\" CY=\"40\"/><template:corner CX=\"0\" CY=\"40\"/>",
        "<for src=\"i\" from=\"0\" to=\"1\"><point x=\"i * 40\" y=\"0\"/></for>"
        "<point x=\"40\" y=\"40\"/><point x=\"0\" y=\"40\"/>",
    };
    juce::Path literal;
    for (const std::string& points : forms)
    {
        SCOPED_TRACE(points);
        RegisterWidgets();
        UIBuilderRig rig;
        std::string gui = Gui("", points);
        // The templates go in front of the components, also for the forms that do not use them, so
        // the forms differ in their points alone.
        gui.insert(gui.find("<components"), templates);
        ASSERT_TRUE(rig.BuildText(gui)) << rig.mBuilder->GetLastError();
        auto* shape = dynamic_cast<CustomShapedComponent*>(rig.Find("S"));
        ASSERT_NE(shape, nullptr);
        // Four points give three lines; the fourth side is the closing element.
        EXPECT_EQ(Count(shape->GetNormalisedPath()).mLines, 3);
        EXPECT_EQ(shape->GetNormalisedPath().getBounds(),
                  juce::Rectangle<float>(0.0f, 0.0f, 1.0f, 1.0f));
        // The first form, the literal points, becomes the reference for the others.
        if (literal.isEmpty())
            literal = shape->GetNormalisedPath();
        // The text form holds the elements in order, so a shape with the same outline but another
        // starting point would not match.
        EXPECT_EQ(shape->GetNormalisedPath().toString(), literal.toString());
    }
}

TEST(CustomShapedComponentSizeTest, AZeroWidthComponentBuildsNoPath)
{
    CustomShapedComponent shape("S");
    // Points are divided by the component's size, which is impossible at width 0, so the path is
    // left empty.
    shape.setSize(0, 40);
    shape.SetPoints({{0.0f, 0.0f}, {10.0f, 0.0f}, {10.0f, 10.0f}});
    shape.BuildPath();
    EXPECT_TRUE(shape.GetNormalisedPath().isEmpty());
    shape.setSize(10, 10);
    // The points set earlier are kept, so building again at a usable size is enough.
    shape.BuildPath();
    EXPECT_FALSE(shape.GetNormalisedPath().isEmpty());
}

TEST(CustomShapedComponentErrorsTest, TooFewPointsAndBadCapsAreRefused)
{
    struct Case
    {
        std::string mAttributes;
        std::string mPoints;
        std::string mMessage;
    };
    const std::string two = "<point x=\"0\" y=\"0\"/><point x=\"10\" y=\"10\"/>";
    // The first case sets no closed-shape and is refused with two points, so closed is the
    // default. The last one leaves y out of a point, which is an error and not read as 0.
    const Case cases[] = {
        {"", two, "CustomShapedComponent S needs at least 2 points to be drawn, 3 points if closed"},
        {"closed-shape=\"false\"", "<point x=\"0\" y=\"0\"/>",
         "CustomShapedComponent S needs at least 2 points to be drawn, 3 points if closed"},
        {"closed-shape=\"false\" end-cap-style=\"pointy\"", two,
         "CustomShapedComponent S has invalid end-cap-style : pointy"},
        {"closed-shape=\"false\"", "<point x=\"0\"/><point x=\"10\" y=\"10\"/>", "(y) required"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mMessage);
        RegisterWidgets();
        UIBuilderRig rig;
        EXPECT_FALSE(rig.BuildText(Gui(c.mAttributes, c.mPoints)));
        // Only a part of the error is compared, so text around the message does not matter.
        EXPECT_NE(rig.mBuilder->GetLastError().find(c.mMessage), std::string::npos) << rig.mBuilder->GetLastError();
    }
    // An open line of two points is enough.
    RegisterWidgets();
    UIBuilderRig rig;
    EXPECT_TRUE(rig.BuildText(Gui("closed-shape=\"false\"", two))) << rig.mBuilder->GetLastError();
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
