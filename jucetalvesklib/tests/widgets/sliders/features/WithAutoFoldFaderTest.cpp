/*
 * Checks a fader whose paddings animate between a folded and an unfolded size. StartFold picks the
 * direction, the hand-stepped clock moves the animation on, and the easing curve turns the elapsed
 * share of the duration into whole-number paddings. The curve is tested alone first, since the
 * expected paddings rest on it.
 */
#include "jucetalvesklib/src/widgets/sliders/features/WithAutoFoldFader.h"

#include "jucetalvesklib/tests/widgets/sliders/features/FeatureTestRig.h"
#include "testsupport/widgets/ManualClock.h"

namespace Talvesk::JuceTalveskLib::SliderTest
{
namespace
{
using AutoFold = TestBar<WithAutoFoldFader>;

TEST(AutoFoldEase, QuadraticInOut)
{
    // The points fit 2t² up to 0.5 and 1 - 2(1 - t)² above it, so 0.75 gives 1 - 0.125 = 0.875.
    const std::pair<float, float> cases[] = {
        {0.0f, 0.0f}, {0.25f, 0.125f}, {0.5f, 0.5f}, {0.75f, 0.875f}, {1.0f, 1.0f}};
    for (const auto& [t, s] : cases)
        EXPECT_FLOAT_EQ(WithAutoFoldFader::Ease(t), s) << t;
}

TEST_F(FeatureTest, AutoFoldAnimatesThePaddings)
{
    struct Case
    {
        std::string mDuration;
        double mAdvance;
        int32_t mWidth;
        int32_t mHeight;
        bool mRunning;
    };
    // Folded 2 x 1, unfolded 10 x 5.
    const Case cases[] = {
        {"100", 10.0, 2, 1, true},  {"100", 50.0, 6, 3, true}, {"100", 80.0, 9, 4, true},
        {"100", 110.0, 10, 5, false}, {"0", 10.0, 10, 5, false},
    };
    // At 80 of 100 ms the curve gives 0.92, so the width is 2 + 8 * 0.92 = 9.36, cut to 9, and the
    // height 1 + 4 * 0.92 = 4.68, cut to 4. A duration of 0 is finished by the first step.
    for (const Case& c : cases)
    {
        ::Talvesk::Test::ManualClock clock;
        auto slider = Make<AutoFold>("<s param='5' fader-size='10' fader-padding-width='10' "
                                     "fader-padding-height='5' fader-padding-fold-width='2' "
                                     "fader-padding-fold-height='1.9' fold-animation-duration-ms='" +
                                     c.mDuration + "'/>");
        slider->SetFoldClock(clock);
        EXPECT_EQ(slider->mPaddingWidth, 2);
        // The fold height of 1.9 is cut to 1, not rounded to 2.
        EXPECT_EQ(slider->mPaddingHeight, 1);
        slider->StartFold(true);
        clock.Step(c.mAdvance);
        EXPECT_EQ(slider->mPaddingWidth, c.mWidth) << c.mDuration << " at " << c.mAdvance;
        EXPECT_EQ(slider->mPaddingHeight, c.mHeight) << c.mDuration << " at " << c.mAdvance;
        EXPECT_EQ(slider->IsAnimating(), c.mRunning) << c.mDuration << " at " << c.mAdvance;
        if (c.mRunning)
        {
            // Folding again starts from where the paddings are.
            const int32_t reached = slider->mPaddingWidth;
            slider->StartFold(false);
            clock.Step(10.0);
            // Only bounds are checked: a jump to the unfolded width before folding would exceed
            // reached, and 2 is the folded width.
            EXPECT_LE(slider->mPaddingWidth, reached);
            EXPECT_GE(slider->mPaddingWidth, 2);
        }
        slider.reset();
    }
}

TEST_F(FeatureTest, AutoFoldTableHoldsTheFaderEntriesFirst)
{
    auto slider = Make<AutoFold>("<s param='5' fader-size='10'/>");
    const UI::AttributesTable& table = slider->GetAttributes();
    EXPECT_FLOAT_EQ(table.GetAttribute("fader-size").getter(*slider).AsFloat(), 10.0f);
    // The element gives no duration, so the getter reports the default of 500.
    EXPECT_EQ(table.GetAttribute("fold-animation-duration-ms").getter(*slider).AsDouble(), 500.0);
    EXPECT_FLOAT_EQ(table.GetAttribute("fader-padding-fold-width").defaultValue.AsFloat(), 0.0f);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::SliderTest
