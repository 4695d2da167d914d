#include <gtest/gtest.h>

#include "jucetalvesklib/src/graphics/Drawables/FilledDrawable.h"
#include "jucetalvesklib/src/graphics/Drawables/StrokeDrawable.h"
#include "jucetalvesklib/tests/graphics/Drawables/DrawableTestSupport.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using Test::CountPainted;
using Test::Paint;
using Test::XmlNode;

const juce::Rectangle<int> kAll(0, 0, 40, 40);

TEST(FilledDrawable, PaintsItsBoundsOrTheInheritedShape)
{
    FilledDrawable fill;
    fill.SetReferenceBounds({0, 0, 40, 40});
    // No colour anywhere: transparent black, nothing painted.
    EXPECT_EQ(CountPainted(Paint(fill, 40, 40), kAll), 0);

    fill.SetColour(juce::Colours::red);
    juce::Image image = Paint(fill, 40, 40);
    EXPECT_EQ(image.getPixelAt(0, 0), juce::Colours::red);
    EXPECT_EQ(image.getPixelAt(39, 39), juce::Colours::red);

    // The parent's ellipse is inherited: corners stay empty.
    FilledDrawable parent;
    parent.SetShape(ShapeDescription::Ellipse({0, 0, 40, 40}));
    fill.SetParentDrawable(&parent);
    image = Paint(fill, 40, 40);
    EXPECT_EQ(image.getPixelAt(20, 20), juce::Colours::red);
    EXPECT_EQ(image.getPixelAt(1, 1).getAlpha(), 0);

    // An own empty shape means the bounds again.
    fill.SetShape(ShapeDescription());
    EXPECT_EQ(Paint(fill, 40, 40).getPixelAt(1, 1), juce::Colours::red);

    // A zero-wide rectangle paints nothing, even with a path.
    juce::Path path;
    path.addRectangle(0, 0, 40, 40);
    fill.SetShape(ShapeDescription::FromPath(path, {0, 0, 0, 40}));
    EXPECT_EQ(CountPainted(Paint(fill, 40, 40), kAll), 0);
}

TEST(FilledDrawable, AGradientPaintsEvenWithATransparentColour)
{
    FilledDrawable fill;
    fill.SetReferenceBounds({0, 0, 40, 40});
    fill.SetColour(juce::Colour(0x00000000));
    fill.SetGradientOn(true);
    fill.GetGradientForChange().InitFromAttribute("0,#ff0000;1,#0000ff", nullptr);
    const juce::Image image = Paint(fill, 40, 40);
    // "down": red at the top, blue at the bottom.
    EXPECT_GT(image.getPixelAt(20, 0).getRed(), 240);
    EXPECT_GT(image.getPixelAt(20, 39).getBlue(), 240);
}

TEST(FilledDrawable, ReadingAgainUnsetsWhatTheNodeLacks)
{
    BasicShared shared;
    FilledDrawable parent;
    parent.SetColour(juce::Colours::blue);
    FilledDrawable fill;
    fill.SetParentDrawable(&parent);
    XmlNode red(R"(<n bg-color="#ff0000"/>)");
    fill.InitFromXML(red.Get(), nullptr, shared, "bg-", false);
    EXPECT_EQ(fill.GetColour(), juce::Colours::red);
    XmlNode none(R"(<n bg-other="1"/>)");
    fill.InitFromXML(none.Get(), nullptr, shared, "bg-", false);
    EXPECT_EQ(fill.GetColour(), juce::Colours::blue);
}

TEST(StrokeDrawable, ThinStrokesAreWidenedAndZeroIsNotDrawn)
{
    StrokeDrawable stroke;
    stroke.SetReferenceBounds({0, 0, 40, 40});
    stroke.SetColour(juce::Colours::white);
    EXPECT_FLOAT_EQ(stroke.GetThickness(), 0.0f);
    EXPECT_EQ(CountPainted(Paint(stroke, 40, 40), kAll), 0);

    stroke.SetThickness(0.05f);
    const juce::Image thin = Paint(stroke, 40, 40);
    // Drawn 0.1 wide on the outline: a faint line, nothing inside.
    EXPECT_GT(CountPainted(thin, {0, 0, 40, 1}), 0);
    EXPECT_LT(thin.getPixelAt(20, 0).getAlpha(), 40);
    EXPECT_EQ(thin.getPixelAt(20, 20).getAlpha(), 0);
}

TEST(StrokeDrawable, DashesAlternateAlongTheOutline)
{
    StrokeDrawable stroke;
    stroke.SetReferenceBounds({0, 0, 40, 40});
    stroke.SetColour(juce::Colours::white);
    stroke.SetThickness(2.0f);
    stroke.SetDashLength(4.0f);
    const juce::Image image = Paint(stroke, 40, 40);
    // The top edge is the path's first segment: 4 on, 4 off from x 0.
    for (int x = 0; x < 32; ++x)
    {
        const bool inDash = (x / 4) % 2 == 0;
        const int alpha = image.getPixelAt(x, 0).getAlpha();
        if (x % 4 == 0 || x % 4 == 3)
            continue; // edges of a dash may be partly covered
        if (inDash)
            EXPECT_GT(alpha, 200) << "x " << x;
        else
            EXPECT_EQ(alpha, 0) << "x " << x;
    }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
