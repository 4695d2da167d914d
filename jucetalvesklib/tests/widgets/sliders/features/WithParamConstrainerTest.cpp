/*
 * Checks that dragging a slider's main parameter stays between limits taken from one or two other
 * parameters. Each limit is moved inwards by its margin, and it takes effect only after
 * UpdateViewFromModel has been called for its parameter. The table calls the feature's drag
 * computation directly, and the last test repeats the limit with real mouse events.
 */
#include "jucetalvesklib/src/widgets/sliders/features/WithParamConstrainer.h"

#include "jucetalvesklib/tests/widgets/sliders/features/FeatureTestRig.h"

namespace Talvesk::JuceTalveskLib::SliderTest
{
namespace
{
using Constrained = TestBar<WithParamConstrainer>;

// Takes the bounds as ready-made child elements, so a case can have the upper one, the lower one,
// both or neither.
std::string WithParamConstrainerElement(const std::string& inParams, const std::string& inAttributes = "")
{
    return "<s param='5' " + inAttributes + ">" + inParams + "</s>";
}
const std::string kUpper = "<multiple_params title='constrain-upper' param='6'/>";
const std::string kLower = "<multiple_params title='constrain-lower' param='7'/>";

// Either bound is enough on its own; construction fails only when both are absent.
TEST_F(FeatureTest, ConstrainerNeedsABound)
{
    EXPECT_TRUE(StartsWith(CreationError<Constrained>(WithParamConstrainerElement("")),
                           "(fader1) WithParamConstrainer requires at least a multiple-param with "
                           "title \"constrain-upper\" or \"constrain-lower\""));
    EXPECT_EQ(CreationError<Constrained>(WithParamConstrainerElement(kUpper)), "");
    EXPECT_EQ(CreationError<Constrained>(WithParamConstrainerElement(kLower)), "");
}

TEST_F(FeatureTest, ConstrainerKeepsTheValueBetweenItsBounds)
{
    // In mUpper and mLower, -1 marks a bound whose parameter the element does not contain.
    struct Case
    {
        std::string mParams;
        float mUpper;
        float mLower;
        float mBase;
        float mDelta;
        int32_t mParamId;
        float mExpected;
    };
    const std::string margins = "constrain-upper-margin='0.1' constrain-lower-margin='0.1'";
    // The margin narrows the range: a lower bound of 0.3 gives 0.3 + 0.1 = 0.4, which stops 0.5 -
    // 0.3 = 0.2. An upper bound of 0.6 gives 0.5, which stops 0.4 + 0.3 = 0.7. With both at 0.4
    // the limits become 0.3 above and 0.5 below, and the result is 0.5. An expected -1 means that
    // the feature gives no value.
    const Case cases[] = {
        // Only a lower bound: limited above by the initial bound 1.
        {kLower, -1.0f, 0.3f, 0.5f, -0.3f, 5, 0.4f},
        {kLower, -1.0f, 0.3f, 0.5f, 0.7f, 5, 1.0f},
        {kLower, -1.0f, 0.3f, 0.5f, -0.05f, 5, 0.45f},
        {kUpper, 0.6f, -1.0f, 0.4f, 0.3f, 5, 0.5f},
        {kUpper, 0.6f, -1.0f, 0.4f, -0.5f, 5, 0.0f},
        {kUpper + kLower, 0.8f, 0.2f, 0.5f, 0.1f, 5, 0.6f},
        // Crossed bounds: the lower one wins.
        {kUpper + kLower, 0.4f, 0.4f, 0.5f, 0.0f, 5, 0.5f},
        // The constraining parameters themselves are left to the other features.
        {kUpper + kLower, 0.8f, 0.2f, 0.5f, 0.4f, 6, -1.0f},
        {kUpper + kLower, 0.8f, 0.2f, 0.5f, -0.4f, 7, -1.0f},
    };
    for (const Case& c : cases)
    {
        mGenerator.mSetup = [&c](SliderParam& ioParam)
        {
            ioParam.mValue = ioParam.mParamId == 6 ? c.mUpper : ioParam.mParamId == 7 ? c.mLower : 0.5f;
        };
        auto slider = Make<Constrained>(WithParamConstrainerElement(c.mParams, margins));
        // The feature picks up a bound on this call, so without it the drag would be tested
        // against the initial range.
        if (c.mUpper >= 0.0f)
            slider->UpdateViewFromModel(6);
        if (c.mLower >= 0.0f)
            slider->UpdateViewFromModel(7);
        const DraggedValue dragged =
            slider->WithParamConstrainer::ComputeDraggedValue(c.mBase, c.mDelta, c.mParamId);
        EXPECT_NEAR(dragged.mValue, c.mExpected, 1e-5f) << c.mBase << " + " << c.mDelta;
        EXPECT_FALSE(dragged.mResetReference);
    }
}

TEST_F(FeatureTest, ConstrainerBoundsWaitForTheirParameters)
{
    mGenerator.mSetup = [](SliderParam& ioParam)
    { ioParam.mValue = ioParam.mParamId == 7 ? 0.3f : 0.5f; };
    auto slider = Make<Constrained>(WithParamConstrainerElement(kLower, "constrain-lower-margin='0.1'"));
    // The lower parameter already holds 0.3, but its bound has not been read yet, so 0.5 - 0.45 =
    // 0.05 passes unchanged.
    EXPECT_NEAR(slider->ComputeDraggedValue(0.5f, -0.45f, 5).mValue, 0.05f, 1e-5f);
    slider->UpdateViewFromModel(7);
    RecordingWarp warp;
    slider->SetPointerWarp(warp);
    const juce::Point<float> at(10.0f, 50.0f);
    slider->mouseDown(Event(*slider, at, at, kLeft));
    // Dragging 45 pixels down from 0.5 would go below the limit, so the value stops at 0.3 + 0.1 =
    // 0.4.
    slider->mouseDrag(Event(*slider, {10.0f, 95.0f}, at, kLeft));
    slider->mouseUp(Event(*slider, {10.0f, 95.0f}, at, kLeft));
    // Param takes a position in the list of made parameters here, not an id; 0 is the main
    // parameter because this test makes a single slider.
    EXPECT_NEAR(mGenerator.Param(0).mValue, 0.4f, 1e-4f);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::SliderTest
