// The tag colour icon's pixels: a disc touching all four edges, a ring, and a malformed colour.
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/UserPresets/TagColourIcon.h"

namespace Talvesk::JuceTalveskLib::UserPresets::Test
{
namespace
{
bool IsRed(juce::Colour inPixel)
{
    return inPixel.getAlpha() > 0 && inPixel.getRed() > 200 && inPixel.getGreen() < 30 &&
           inPixel.getBlue() < 30;
}

TEST(TagColourIconTest, FilledDiscTouchesEveryEdge)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const juce::Image icon = MakeTagColourIcon("FF0000", true);
    ASSERT_EQ(icon.getWidth(), 100);
    ASSERT_EQ(icon.getHeight(), 100);
    EXPECT_TRUE(icon.getPixelAt(50, 50) == juce::Colour(0xFFFF0000));
    // The middle of each edge.
    for (const juce::Point<int> edge : {juce::Point<int>{49, 0}, {0, 49}, {99, 50}, {50, 99}})
        EXPECT_TRUE(IsRed(icon.getPixelAt(edge.x, edge.y))) << edge.toString();
    // The corners stay transparent.
    for (const juce::Point<int> corner : {juce::Point<int>{0, 0}, {99, 0}, {0, 99}, {99, 99}})
        EXPECT_EQ(icon.getPixelAt(corner.x, corner.y).getAlpha(), 0) << corner.toString();
}

TEST(TagColourIconTest, OutlineIsARing)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const juce::Image icon = MakeTagColourIcon("00FF00", false);
    EXPECT_EQ(icon.getPixelAt(50, 50).getAlpha(), 0);
    EXPECT_EQ(icon.getPixelAt(50, 2).getAlpha(), 0);
    // On the ring: the 70-pixel ellipse at 15 with a 10-pixel line spans y 10 to 20 on top.
    EXPECT_EQ(icon.getPixelAt(50, 15).getGreen(), 255);
    EXPECT_GT(icon.getPixelAt(50, 15).getAlpha(), 200);
    EXPECT_GT(icon.getPixelAt(15, 50).getAlpha(), 200);
}

TEST(TagColourIconTest, MalformedColourThrows)
{
    juce::ScopedJuceInitialiser_GUI juce;
    try
    {
        MakeTagColourIcon("not a colour", true);
        FAIL() << "no exception";
    }
    catch (const CException& inError)
    {
        EXPECT_NE(std::string(inError.what()).find("Attribute color malformed not a colour"),
                  std::string::npos)
            << inError.what();
    }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::UserPresets::Test
