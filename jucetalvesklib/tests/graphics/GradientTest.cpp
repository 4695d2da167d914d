/*
 * Checks how a Gradient is read from attribute text and from XML, written back as text, and turned
 * into the colours and end points that JUCE paints with. Most cases work on a Gradient directly;
 * the last two set one up inside a FilledDrawable and look at painted pixels, for which JUCE is
 * initialised first. Expected errors are compared by the start of their message, so a changed
 * wording shows up here.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/graphics/Drawables/FilledDrawable.h"
#include "jucetalvesklib/src/graphics/Gradient.h"
#include "jucetalvesklib/tests/graphics/Drawables/DrawableTestSupport.h"
#include "testsupport/src/CommaDecimalLocale.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using Test::ErrorOf;
using Test::Paint;
using Test::StartsWith;
using Test::XmlNode;

// Ends at the colon on purpose: whatever the message goes on with after it is not compared.
const std::string kSource = "(jucetalvesklib/src/graphics/Gradient:";
// Expected both when the second stop is missing and when the first position is not 0.
const std::string kTwoStops = "gradient-color attribute malformed. You must define at least 2 "
                              "positions & colors. First position must be 0.0 and last one must "
                              "be 1.0.";

TEST(Gradient, StopLists)
{
    // One object takes each text in turn. The counts 2, 4, 1 and 0 show that a new text replaces
    // the earlier stops instead of adding to them.
    Gradient gradient;
    gradient.InitFromAttribute("0,#ff0000;1,#0000ff", nullptr);
    ASSERT_EQ(gradient.mStops.size(), 2u);
    EXPECT_EQ(gradient.mStops[1].mColour, 0xff0000ffu);
    // Inner positions out of order (0.8 before 0.5) are accepted and keep the order they were
    // written in.
    gradient.InitFromAttribute("0,#ff0000;0.8,#00ff00;0.5,#ffffff;1,#0000ff", nullptr);
    EXPECT_EQ(gradient.mStops.size(), 4u);
    EXPECT_EQ(gradient.StopsToText(),
              "0.000000,FFFF0000;0.800000,FF00FF00;0.500000,FFFFFFFF;1.000000,FF0000FF");
    // A colour without a position becomes one stop at 1.0, and is written back without a position.
    gradient.InitFromAttribute("#ff8000", nullptr);
    ASSERT_EQ(gradient.mStops.size(), 1u);
    EXPECT_FLOAT_EQ(gradient.mStops[0].mPosition, 1.0f);
    EXPECT_EQ(gradient.StopsToText(), "FFFF8000");
    gradient.InitFromAttribute("", nullptr);
    EXPECT_TRUE(gradient.mStops.empty());

    // The semicolon makes this a stop list whose second stop is empty. Without it, as in the last
    // check of this case, the whole text is taken for one colour and fails as such.
    EXPECT_TRUE(StartsWith(ErrorOf([&] { gradient.InitFromAttribute("0,#ff0000;", nullptr); }),
                           kTwoStops + kSource));
    EXPECT_TRUE(StartsWith(
        ErrorOf([&] { gradient.InitFromAttribute("0.1,#ff0000;1,#0000ff", nullptr); }), kTwoStops));
    EXPECT_TRUE(StartsWith(ErrorOf([&] { gradient.InitFromAttribute("0 #ff0000;1 #0000ff", nullptr); }),
                           "Bad syntax for gradient-color attribute. Expected "
                           "\"rel_pos,color;rel_pos,color;...\""));
    EXPECT_TRUE(StartsWith(ErrorOf([&] { gradient.InitFromAttribute("0,#ff0000", nullptr); }),
                           "Attribute color malformed 0,#ff0000"));
}

TEST(Gradient, TextsIgnoreTheNumericLocale)
{
    ::Talvesk::Test::ScopedCommaDecimalLocale locale;
    // Without a decimal comma in force, the checks below would pass even for code that depends on
    // the locale.
    ASSERT_TRUE(locale.IsActive());
    Gradient gradient;
    gradient.InitFromAttribute("0,#ff0000;0.25,#00ff00;1,#0000ff", nullptr);
    // Commas separate position from colour, so a position written as "0,250000" could not be read
    // back.
    EXPECT_EQ(gradient.StopsToText(),
              "0.000000,FFFF0000;0.250000,FF00FF00;1.000000,FF0000FF");
    const std::array<float, 4> direction = GradientDirection("0.5,0,1.5,1", "c");
    EXPECT_FLOAT_EQ(direction[0], 0.5f);
    // Only the x values are copied: the default y values, 0 and 1, already equal those parsed. The
    // 1.5 shows that coordinates beyond 1 are kept.
    gradient.mX0 = direction[0];
    gradient.mX1 = direction[2];
    EXPECT_EQ(gradient.DirectionToText(), "0.500000,0.000000,1.500000,1.000000");
}

TEST(Gradient, Directions)
{
    using Direction = std::array<float, 4>;
    // The order is x0, y0, x1, y1 with y growing downwards, so "up" starts at y 1 and ends at y 0.
    EXPECT_EQ(GradientDirection("up", "c"), (Direction{0, 1, 0, 0}));
    EXPECT_EQ(GradientDirection("down", "c"), (Direction{0, 0, 0, 1}));
    EXPECT_EQ(GradientDirection("left", "c"), (Direction{1, 0, 0, 0}));
    EXPECT_EQ(GradientDirection("right", "c"), (Direction{0, 0, 1, 0}));
    // The empty field between the two commas is skipped, which leaves four values, and each may be
    // an expression: 1/2 gives 0.5.
    EXPECT_EQ(GradientDirection("0,0,,1,1/2", "c"), (Direction{0, 0, 1, 0.5f}));
    // Keywords are case-sensitive: "Up" is treated as a coordinate list and fails for not having
    // four values.
    EXPECT_TRUE(StartsWith(ErrorOf([] { GradientDirection("Up", "knob"); }),
                           "[Gradient] GradientDirection must explicit x0, y0, x1 & y1 "
                           "coordinates for component knob" + kSource));
    EXPECT_TRUE(StartsWith(ErrorOf([] { GradientDirection("0,0,1", "knob"); }),
                           "[Gradient] GradientDirection must explicit"));
    // Four fields pass the count, so the error comes from evaluating "1x".
    EXPECT_TRUE(StartsWith(ErrorOf([] { GradientDirection("0,0,1,1x", "knob"); }),
                           "Unknown character or missing operator"));
    Gradient gradient;
    EXPECT_EQ(gradient.DirectionToText(), "0.000000,0.000000,0.000000,1.000000");
}

TEST(Gradient, TypesFromXml)
{
    BasicShared shared;
    XmlNode radial(R"(<n radial-gradient="1"/>)");
    EXPECT_EQ(Gradient::FromXML(radial.Get(), nullptr, shared, "")->mType, Gradient::kRadial);
    // When both attributes are present, gradient-type wins over radial-gradient.
    XmlNode angular(R"(<n gradient-type="angular" radial-gradient="1"/>)");
    EXPECT_EQ(Gradient::FromXML(angular.Get(), nullptr, shared, "")->mType, Gradient::kAngular);
    XmlNode wrong(R"(<n gradient-type="Radial"/>)");
    EXPECT_TRUE(StartsWith(ErrorOf([&] { Gradient::FromXML(wrong.Get(), nullptr, shared, ""); }),
                           "Unknown gradient-type value. Authorized values are: linear, radial & "
                           "angular."));
    // A plain colour gives an empty optional, not a default gradient.
    XmlNode none(R"(<n color="#fff"/>)");
    EXPECT_FALSE(Gradient::FromXML(none.Get(), nullptr, shared, "").has_value());
    XmlNode prefixed(R"(<n line-mirror-gradient="1" line-gradient-size="0.5"/>)");
    const auto read = Gradient::FromXML(prefixed.Get(), nullptr, shared, "line-");
    ASSERT_TRUE(read.has_value());
    EXPECT_TRUE(read->mMirror);
    EXPECT_FLOAT_EQ(read->mSize, 0.5f);
}

// Any one of the six names makes a gradient, behind the prefix asked for only; a name that only
// shares the "gradient-" part does not, and neither does a prefix too long for a short name.
TEST(Gradient, AnyOfItsNamesBehindThePrefixMakesOne)
{
    // With this prefix the names in the table come to 88, 85 and 80 characters.
    const std::string longPrefix(70, 'p');
    struct Case
    {
        std::string mAttributes;
        std::string mPrefix;
        bool mExpected;
    };
    // The "hover-bg-" rows show that the prefix must match from the start of the attribute name.
    // The "bg-gradient-colors" row shows that a longer name is not matched by its beginning, and
    // that an unprefixed name does not count once a prefix is asked for.
    const std::vector<Case> cases{
        {R"(gradient-color="#fff")", "", true},
        {R"(gradient-direction="up")", "", true},
        {R"(gradient-size="1")", "", true},
        {R"(gradient-type="linear")", "", true},
        {R"(mirror-gradient="1")", "", true},
        {R"(radial-gradient="1")", "", true},
        {R"(gradient-colour="#fff" gradient-="1" color="#fff")", "", false},
        {R"(bg-gradient-color="#fff")", "", false},
        {R"(bg-gradient-color="#fff")", "bg-", true},
        {R"(bg-radial-gradient="1")", "bg-", true},
        {R"(hover-bg-gradient-type="linear")", "hover-bg-", true},
        {R"(hover-bg-gradient-type="linear")", "bg-", false},
        {R"(bg-gradient-colors="#fff" gradient-size="1")", "bg-", false},
        {longPrefix + R"(gradient-direction="up")", longPrefix, true},
        {longPrefix + R"(mirror-gradient="1")", longPrefix, true},
        {longPrefix + R"(gradient-x="1")", longPrefix, false},
    };
    for (const Case& c : cases)
    {
        const XmlNode node("<n " + c.mAttributes + "/>");
        EXPECT_EQ(Gradient::HasGradientAttributes(node.Get(), nullptr, c.mPrefix), c.mExpected)
            << c.mPrefix << " " << c.mAttributes;
        // The same attributes passed as the second node must count just as much when the first
        // node has none.
        const XmlNode empty("<n/>");
        EXPECT_EQ(Gradient::HasGradientAttributes(empty.Get(), node.Get(), c.mPrefix),
                  c.mExpected)
            << "style: " << c.mPrefix << " " << c.mAttributes;
    }
}

TEST(Gradient, ColourPointsAndSize)
{
    const juce::Rectangle<float> rect(0, 0, 100, 100);
    Gradient gradient;
    // No stops: the base colour 10 % darker and lighter.
    const juce::Colour base = juce::Colour::fromHSV(0.5f, 0.5f, 0.5f, 1.0f);
    // Brightness 0.5 becomes 0.5 x 0.9 = 0.45 at the start and 0.5 x 1.1 = 0.55 at the end.
    TypedColourGradient colours = gradient.ToColourGradient(rect, base);
    ASSERT_EQ(colours.mGradient.getNumColours(), 2);
    EXPECT_NEAR(colours.mGradient.getColour(0).getBrightness(), 0.45f, 0.01f);
    EXPECT_NEAR(colours.mGradient.getColour(1).getBrightness(), 0.55f, 0.01f);

    // Size 0.5 moves the start halfway to the end point.
    gradient.mSize = 0.5f;
    // The default direction runs from (0, 0) to (0, 100) in this rectangle. The start moves to 100
    // x 0.5 = 50 and the end stays put.
    colours = gradient.ToColourGradient(rect, base);
    EXPECT_EQ(colours.mGradient.point1, juce::Point<float>(0, 50));
    EXPECT_EQ(colours.mGradient.point2, juce::Point<float>(0, 100));

    // Mirrored white to black: black, white, white, black; starts at P2 reflected through P1.
    Gradient mirrored;
    mirrored.mMirror = true;
    // Reading the stops leaves the mirror flag set before it alone.
    mirrored.InitFromAttribute("0,#ffffff;1,#000000", nullptr);
    colours = mirrored.ToColourGradient(rect, base);
    ASSERT_EQ(colours.mGradient.getNumColours(), 4);
    // P1 now lies in the middle of the doubled line, so the white stop appears twice at 0.5 and
    // the black one at both ends.
    const double positions[] = {0.0, 0.5, 0.5, 1.0};
    const juce::Colour expected[] = {juce::Colours::black, juce::Colours::white,
                                     juce::Colours::white, juce::Colours::black};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_DOUBLE_EQ(colours.mGradient.getColourPosition(i), positions[i]);
        EXPECT_EQ(colours.mGradient.getColour(i), expected[i]);
    }
    // P1 is (0, 0) and P2 is (0, 100), so the reflected start is 2 x 0 - 100 = -100.
    EXPECT_EQ(colours.mGradient.point1, juce::Point<float>(0, -100));

    // Comparison: no stops against two stops differ.
    EXPECT_TRUE(Gradient() != mirrored);
    // Not mirrored, so this differs from a default gradient by its stops alone.
    Gradient twoStops;
    twoStops.InitFromAttribute("0,#ffffff;1,#000000", nullptr);
    EXPECT_TRUE(Gradient() != twoStops);
    EXPECT_FALSE(Gradient() != Gradient());
}

TEST(Gradient, OneStopRunsFromTheBaseColour)
{
    juce::ScopedJuceInitialiser_GUI juce;
    FilledDrawable fill;
    fill.SetReferenceBounds({0, 0, 10, 100});
    // The fill's own colour serves as the missing stop at position 0; the single red stop sits at
    // 1.0.
    fill.SetColour(juce::Colours::blue);
    fill.SetGradientOn(true);
    fill.GetGradientForChange().InitFromAttribute("#FF0000", nullptr);
    const juce::Image image = Paint(fill, 10, 100);
    // The centre of row 0 is already 0.5 % down the gradient, so blue falls slightly short of 255.
    EXPECT_GT(image.getPixelAt(5, 0).getBlue(), 245);
    EXPECT_GT(image.getPixelAt(5, 99).getRed(), 245);
}

TEST(Gradient, AngularHueAtKnownAngles)
{
    juce::ScopedJuceInitialiser_GUI juce;
    // Centre in the middle, reference straight up; red, green, blue, red around the circle.
    FilledDrawable fill;
    fill.SetReferenceBounds({0, 0, 100, 100});
    fill.SetGradientOn(true);
    Gradient& gradient = fill.GetGradientForChange();
    gradient.mType = Gradient::kAngular;
    // The points are fractions of the reference bounds: the centre is (50, 50) and the reference
    // point (50, 0).
    gradient.mX0 = 0.5f;
    gradient.mY0 = 0.5f;
    gradient.mX1 = 0.5f;
    gradient.mY1 = 0.0f;
    // The last stop repeats the first, so the colour does not jump where the circle closes.
    gradient.InitFromAttribute("0,#ff0000;0.3333333,#00ff00;0.6666667,#0000ff;1,#ff0000", nullptr);
    const juce::Image image = Paint(fill, 100, 100);
    const auto hueAt = [&](int inX, int inY) { return image.getPixelAt(inX, inY).getHue(); };
    // Clockwise from straight up: right of the centre (90 degrees, a quarter) lies between
    // red and green: hue 0.25 x ... ; down (180 degrees, half) between green and blue.
    EXPECT_NEAR(AngularGradientPosition({50, 50}, {50, 0}, {90, 50}), 0.25f, 1e-4f);
    EXPECT_NEAR(AngularGradientPosition({50, 50}, {50, 0}, {50, 90}), 0.5f, 1e-4f);
    EXPECT_NEAR(AngularGradientPosition({50, 50}, {50, 0}, {10, 50}), 0.75f, 1e-4f);
    // Just left of straight up is almost a full turn: about 0.11 degrees short of 360, or 0.9997,
    // and not a small negative value.
    EXPECT_NEAR(AngularGradientPosition({50, 50}, {50, 0}, {49.9f, 0}), 0.9997f, 1e-3f);
    // 120 degrees clockwise from up is pure green, 240 pure blue.
    const float c120 = std::cos(juce::degreesToRadians(120.0f - 90.0f));
    // Angles here are counted from the right, hence the 90 subtracted. With y downwards, 30
    // degrees gives x = 50 + 34.6, rounded to 85, and y = 50 + 20 = 70.
    const float s120 = std::sin(juce::degreesToRadians(120.0f - 90.0f));
    const int gx = juce::roundToInt(50 + 40 * c120);
    const int gy = juce::roundToInt(50 + 40 * s120);
    EXPECT_NEAR(hueAt(gx, gy), 1.0f / 3.0f, 0.02f);
    // Mirroring x about the centre turns 120 degrees into 240: the pixel (15, 70).
    EXPECT_NEAR(hueAt(100 - gx, gy), 2.0f / 3.0f, 0.02f);
    // Just right of straight up: red.
    EXPECT_GT(image.getPixelAt(52, 5).getRed(), 220);
    EXPECT_EQ(image.getPixelAt(52, 5).getAlpha(), 255);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
