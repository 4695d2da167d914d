/*
 * Checks how a curve segment turns vertical drags into a bend, how it limits that bend and what a
 * double click tells its owner. The fixture supplies a recording owner whose two pixel rows decide
 * whether the segment rises or falls. Segments are locals of the test bodies, so they go before
 * the owner they point to. Drags call DragBend directly, while the double click arrives as a
 * synthesised mouse event.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "jucetalvesklib/src/widgets/curves/BendableSegment.h"
#include "testsupport/widgets/MouseSynth.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
class SpyOwner : public BendableSegment::Owner
{
public:
    int GetPointPixelY(int inIndex) override { return inIndex == 0 ? mFirstY : mSecondY; }
    void CommitBend(int) override { mCalls.push_back("commit"); }
    void OnBendReset(int inIndex) override { mCalls.push_back("bend-reset " + std::to_string(inIndex)); }
    void PlaceSegmentHandle(int inIndex) override { mCalls.push_back("place " + std::to_string(inIndex)); }
    void OnSegmentReset(int inIndex, bool inReset) override
    {
        mCalls.push_back("segment-reset " + std::to_string(inIndex) + (inReset ? " true" : " false"));
    }
    void OnSegmentDragged(BendableSegment&, int, juce::Point<int>, const juce::MouseEvent&) override {}
    int mFirstY = 80; // rising to the right on screen
    int mSecondY = 20;
    std::vector<std::string> mCalls;
};

class BendableSegmentTest : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI mJuce;
    SpyOwner mOwner;
};

TEST_F(BendableSegmentTest, OneDragEventFollowsTheExponentialLaw)
{
    struct Case
    {
        int mFirstY;
        int mSecondY;
        float mDragY;
        bool mFine;
        float mBend;
    };
    // From a straight segment the bend is e^d - 1, with d = drag / 50, a tenth of that when fine,
    // and the sign reversed on a falling segment. Rising with +50 gives e - 1 = 1.718, cut to
    // 0.95.
    const Case cases[] = {
        {80, 20, -50.0f, false, -0.632120559f}, // e^-1 - 1
        {80, 20, -50.0f, true, -0.0951625820f}, // e^-0.1 - 1
        {20, 80, -50.0f, false, 0.95f},         // falling: e - 1 capped at the max bend
        {20, 80, -50.0f, true, 0.105170918f},   // e^0.1 - 1
        {80, 20, 50.0f, false, 0.95f},
    };
    for (const Case& c : cases)
    {
        mOwner.mFirstY = c.mFirstY;
        mOwner.mSecondY = c.mSecondY;
        BendableSegment segment("s", &mOwner, 0);
        EXPECT_EQ(segment.getBounds(), juce::Rectangle<int>(0, 0, 26, 38));
        segment.DragBend(c.mDragY, c.mFine);
        EXPECT_NEAR(segment.GetBend(), c.mBend, 1e-5) << c.mDragY << " fine " << c.mFine;
    }
}

TEST_F(BendableSegmentTest, BendsStayWithinTheMaximum)
{
    BendableSegment segment("s", &mOwner, 0);
    for (int i = 1; i <= 20; ++i)
    {
        // The first drag gives -0.632 and the second would already pass -0.95, so checking inside
        // the loop catches an overshoot at the step that makes it.
        segment.DragBend(static_cast<float>(-50 * i), false);
        ASSERT_GE(segment.GetBend(), -0.95f);
    }
    EXPECT_FLOAT_EQ(segment.GetBend(), -0.95f);
    for (const float bend : {2.0f, -2.0f, 0.95f, -0.95f, 0.3f})
    {
        segment.SetBend(bend);
        EXPECT_FLOAT_EQ(segment.GetBend(), std::clamp(bend, -0.95f, 0.95f));
    }
}

// Below zero the law is mirrored to 1 - (1 - bend) e^-d. Here d = 25 / 50 = 0.5, and the result of
// about 0.090 has crossed zero in one event.
TEST_F(BendableSegmentTest, ANegativeBendMovesItsLogarithmByTheDrag)
{
    BendableSegment segment("s", &mOwner, 0);
    segment.SetBend(-0.5f);
    // Drag back down by 25 px: -ln(1.5) + 0.5 -> bend = 1 - 1.5 e^-0.5.
    segment.DragBend(25.0f, false);
    EXPECT_NEAR(segment.GetBend(), 1.0f - 1.5f * std::exp(-0.5f), 1e-5);
}

TEST_F(BendableSegmentTest, DoubleClickStraightensAndCallsTheResetsInOrder)
{
    BendableSegment segment("s", &mOwner, 4);
    segment.SetBend(0.7f);
    ::Talvesk::Test::MouseSynth mouse(segment);
    segment.mouseDoubleClick(mouse.Make({13.0f, 19.0f}, ::Talvesk::Test::MouseSynth::kLeft, 2));
    EXPECT_EQ(segment.GetBend(), 0.0f);
    // Comparing the whole list fixes the order and also shows that a reset does not go through
    // CommitBend.
    const std::vector<std::string> expected{"bend-reset 4", "place 4", "segment-reset 4 true"};
    EXPECT_EQ(mOwner.mCalls, expected);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
