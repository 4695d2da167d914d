#include <gtest/gtest.h>

#include "jucetalvesklib/src/widgets/curves/RandomnessMarker.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
class RandomnessMarkerTest : public ::testing::Test
{
protected:
    RandomnessMarkerTest()
    {
        mMarker.setSize(100, 100);
        mMarker.SetPointSize(10);
    }
    juce::Image Paint()
    {
        juce::Image image(juce::Image::ARGB, 100, 100, true);
        juce::Graphics g(image);
        mMarker.Draw(g);
        return image;
    }
    int Alpha(const juce::Image& inImage, int inX, int inY) const { return inImage.getPixelAt(inX, inY).getAlpha(); }

    juce::ScopedJuceInitialiser_GUI mJuce;
    RandomnessMarker mMarker{"RandMarker 0", 0, {50, 50}};
};

TEST_F(RandomnessMarkerTest, ItIsCentredOnItsPointAndTakesNoMouse)
{
    RandomnessMarker marker("RandMarker 3", 3, {40, 60});
    EXPECT_EQ(marker.getBounds().getCentre(), juce::Point<int>(40, 60));
    EXPECT_EQ(marker.GetIndex(), 3);
    bool children = true;
    bool self = true;
    marker.getInterceptsMouseClicks(self, children);
    EXPECT_FALSE(self);
    EXPECT_FALSE(children);
}

TEST_F(RandomnessMarkerTest, WedgesFadeFromThePointTowardsTheSpreadOnBothSides)
{
    struct Case
    {
        const char* mWhat;
        float mAmountX;
        float mAmountY;
        bool mVertical;   // pixels above and below the point are painted
        bool mHorizontal; // pixels left and right of it
    };
    // Point size 10 on 100 px: a spread of 10 px or less draws no wedge on that axis.
    const Case cases[] = {
        {"no spread", 0.0f, 0.0f, false, false},
        {"vertical", 0.0f, 0.8f, true, false},
        {"horizontal", 0.8f, 0.0f, false, true},
        {"both", 0.6f, 0.6f, true, true},
        {"vertical spread under the point size", 0.0f, 0.05f, false, false},
        {"vertical spread of exactly the point size", 0.0f, 0.1f, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        mMarker.SetAmounts(c.mAmountX, c.mAmountY);
        const juce::Image image = Paint();
        EXPECT_EQ(Alpha(image, 50, 43) > 0, c.mVertical);
        EXPECT_EQ(Alpha(image, 50, 57) > 0, c.mVertical);
        EXPECT_EQ(Alpha(image, 43, 50) > 0, c.mHorizontal);
        EXPECT_EQ(Alpha(image, 57, 50) > 0, c.mHorizontal);
        // The corners and the point itself stay clear.
        EXPECT_EQ(Alpha(image, 5, 5), 0);
        EXPECT_EQ(Alpha(image, 50, 50), 0);
        if (c.mVertical)
        {
            // Fading out: the tip of an 80 px spread is 40 px above the centre.
            EXPECT_GT(Alpha(image, 50, 43), Alpha(image, 50, 25));
            EXPECT_EQ(Alpha(image, 50, 5), 0);
            EXPECT_NEAR(Alpha(image, 50, 43), Alpha(image, 50, 57), 2) << "mirrored";
        }
    }
}

TEST_F(RandomnessMarkerTest, TheSelectedPointsWedgesStartAt128AndTheOthersAt76)
{
    mMarker.SetAmounts(0.0f, 0.8f);
    const int plain = Alpha(Paint(), 50, 44);
    mMarker.SetHighlighted(true);
    const int highlighted = Alpha(Paint(), 50, 44);
    // The same place of the same gradient: the start alphas' ratio.
    ASSERT_GT(plain, 0);
    EXPECT_NEAR(static_cast<double>(highlighted) / plain, 128.0 / 76.0, 0.06);
    // Near the point's edge the gradient has hardly begun: close to its start alpha.
    EXPECT_NEAR(highlighted, 128 * (1.0 - 6.0 / 40.0), 6);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
