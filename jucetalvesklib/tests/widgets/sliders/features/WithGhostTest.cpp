/*
 * Checks the ghost, a second value drawn as a coloured span between it and the slider's position.
 * The first test paints the bar alone and probes one row on each side of the position. The second
 * puts the feature on top of a fader, to check that both are drawn in order and that a jump still
 * opens and closes its gesture.
 */
#include "jucetalvesklib/src/widgets/sliders/features/WithGhost.h"

#include "jucetalvesklib/src/widgets/sliders/features/WithFader.h"
#include "jucetalvesklib/tests/widgets/sliders/features/FeatureTestRig.h"

namespace Talvesk::JuceTalveskLib::SliderTest
{
namespace
{
using Ghost = TestBar<WithGhost>;
using GhostFader = TestBar<WithFader, WithGhost>;

TEST_F(FeatureTest, GhostDrawsASpanFromThePositionToTheGhost)
{
    mGenerator.mSetup = [](SliderParam& ioParam) { ioParam.mValue = 0.5f; };
    struct Case
    {
        float mGhost;
        int mRow;
        bool mPainted;
    };
    // A bar 20 x 100 at 0.5: row 25 lies between 0.5 and 1, row 75 between 0 and 0.5.
    const Case cases[] = {
        {-1.0f, 75, false}, {-0.01f, 75, false}, {0.0f, 75, true}, {0.0f, 25, false},
        {1.0f, 25, true},   {1.0f, 75, false},
    };
    for (const Case& c : cases)
    {
        auto ghost = Make<Ghost>("<s param='5' ghost-color='ffff0000'/>");
        ghost->SetViewDisplayState(kViewDisplayHidden);
        // A negative value, even -0.01, means no ghost, while 0 is a real position whose span runs
        // from row 50 to the bottom.
        ghost->SetGhostValue(c.mGhost);
        const juce::Colour pixel = Paint(*ghost).getPixelAt(10, c.mRow);
        EXPECT_EQ(pixel.getAlpha() != 0, c.mPainted) << c.mGhost << " row " << c.mRow;
        if (c.mPainted)
        {
            EXPECT_GT(pixel.getRed(), 200) << c.mGhost;
        }
    }
    auto plain = Make<Ghost>("<s param='5'/>");
    // Without the attribute the colour is white at about a quarter opacity, and the attribute
    // table must report the same default.
    EXPECT_EQ(plain->mGhostColour.getARGB(), 0x3fffffffu);
    EXPECT_EQ(plain->GetAttributes().GetAttribute("ghost-color").defaultValue.AsColour().getARGB(),
              0x3fffffffu);
}

TEST_F(FeatureTest, GhostFaderDrawsBothAndBalancesTheJump)
{
    mGenerator.mSetup = [](SliderParam& ioParam) { ioParam.mValue = 0.5f; };
    auto slider = Make<GhostFader>("<s param='5' fader-size='10' fader-color='ff00ff00' "
                                   "ghost-color='ffff0000'/>");
    slider->SetViewDisplayState(kViewDisplayHidden);
    slider->SetGhostValue(0.0f);
    const juce::Image image = Paint(*slider);
    EXPECT_GT(image.getPixelAt(10, 75).getRed(), 200);
    // The handle covers rows 45 to 54; the span, drawn after it, starts at row 50.
    EXPECT_GT(image.getPixelAt(10, 46).getGreen(), 200);
    SliderParam& param = mGenerator.Param(mGenerator.mMade.size() - 1);
    const juce::Point<float> at(10.0f, 10.0f);
    // Row 10 is outside the handle, so this press jumps and the release must close the gesture;
    // the log has to start with begin and finish with end.
    slider->mouseDown(Event(*slider, at, at, kLeft));
    slider->mouseUp(Event(*slider, at, at, kLeft));
    EXPECT_EQ(param.mOpenGestures, 0);
    EXPECT_EQ(param.mLog.front(), "begin");
    EXPECT_EQ(param.mLog.back(), "end");
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::SliderTest
