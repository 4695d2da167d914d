/*
 * Checks a fader whose generated value strays from the set value by a random deviation. The
 * helpers build an element with one main and three extra parameters, fill them by id through the
 * generator's setup hook, and pass the extra ones to the slider. The tests then look at the offset
 * formula alone, at the painted pixels, at the tooltip text and at what a touch does to the
 * deviation. The setup hook must be in place before a slider is made, since it fills the
 * parameters as they are created.
 */
#include "jucetalvesklib/src/widgets/sliders/features/WithFaderRandom.h"

#include "jucetalvesklib/tests/widgets/sliders/features/FeatureTestRig.h"

namespace Talvesk::JuceTalveskLib::SliderTest
{
namespace
{
using RandomFader = TestBar<WithFaderRandom>;
using RandomTooltip = TestBar<WithFaderRandomAndTooltip>;

// Main 5, rand-amount 10, deviation 11, rand-lock 12.
std::string Element(const std::string& inAttributes)
{
    return "<s param='5' fader-size='10' " + inAttributes +
           "><multiple_params title='rand-amount' param='10'/>"
           "<multiple_params title='deviation' param='11'/>"
           "<multiple_params title='rand-lock' param='12'/></s>";
}

// Main at inMain, amount inAmount, deviation inDeviation (-1..1), lock inLock.
std::function<void(SliderParam&)> Values(float inMain, float inAmount, float inDeviation,
                                         float inLock = 0.0f, size_t inSteps = 0)
{
    // Captures by value, because the returned function is stored and called after the arguments of
    // this call are gone.
    return [=](SliderParam& ioParam)
    {
        switch (ioParam.mParamId)
        {
        case 5:
            ioParam.mValue = inMain;
            // Zero steps leave the item list empty, which makes the parameter continuous.
            ioParam.mItems.assign(inSteps, std::string("step"));
            break;
        case 10:
            ioParam.mValue = inAmount;
            break;
        case 11:
            // Maps the deviation from -1..1 to the parameter's 0..1, so no deviation is stored as
            // 0.5 and the full positive one as 1.
            ioParam.mValue = (inDeviation + 1.0f) / 2.0f;
            break;
        case 12:
            ioParam.mValue = inLock;
            break;
        default:
            break;
        }
    };
}

// Tells the slider about the three extra parameters only; the main one is not announced here.
template <class Bar> void Notify(Bar& ioSlider)
{
    for (const int32_t id : {10, 11, 12})
        ioSlider.UpdateViewFromModel(id);
}

TEST(RandomFaderMath, TriangularOffset)
{
    struct Case
    {
        float mU;
        float mLow;
        float mHigh;
        float mOffset;
    };
    // The rows fit the inverse of a triangular distribution with its peak at 0. Above the peak it
    // is high - sqrt((1 - u) * (high - low) * high): u 0.5 over -0.2..0.2 gives 0.2 - sqrt(0.04) =
    // 0. The last two rows put one bound on the peak, where one side has no width.
    const Case cases[] = {
        {0.5f, -0.2f, 0.2f, 0.0f}, {1.0f, -0.2f, 0.2f, 0.2f}, {0.0f, -0.2f, 0.2f, -0.2f},
        {0.0f, 0.0f, 0.4f, 0.4f - std::sqrt(0.16f)}, {1.0f, -0.3f, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(WithFaderRandom::TriangularOffset(c.mU, c.mLow, c.mHigh), c.mOffset, 1e-6f)
            << c.mU << " " << c.mLow << " " << c.mHigh;
}

TEST_F(FeatureTest, RandomFaderDrawsTheBandAndTheGeneratedLine)
{
    // Amount 0.2 at 0.9: the band covers 0.7..1 (rows 0 to 36), the line sits at 1 (rows 4, 5).
    mGenerator.mSetup = Values(0.9f, 0.2f, 1.0f);
    auto slider = Make<RandomFader>(Element("rand-color='ffff0000' rand-fader-color='ff0000ff'"));
    Notify(*slider);
    slider->SetViewDisplayState(kViewDisplayHidden);
    juce::Image image = Paint(*slider);
    // Row 30 is inside the band but clear of the line, row 5 is on the line, and row 50 is below
    // the band and must stay transparent.
    EXPECT_EQ(image.getPixelAt(10, 30).getARGB(), 0xffff0000u);
    EXPECT_EQ(image.getPixelAt(10, 5).getARGB(), 0xff0000ffu);
    EXPECT_EQ(image.getPixelAt(10, 50).getAlpha(), 0);

    // Without a rand colour, or locked, only the handle is drawn.
    mGenerator.mSetup = Values(0.9f, 0.2f, 1.0f, 1.0f);
    auto locked = Make<RandomFader>(Element("rand-color='ffff0000'"));
    Notify(*locked);
    locked->SetViewDisplayState(kViewDisplayHidden);
    EXPECT_EQ(Paint(*locked).getPixelAt(10, 30).getAlpha(), 0);
    auto plain = Make<RandomFader>(Element(""));
    Notify(*plain);
    plain->SetViewDisplayState(kViewDisplayHidden);
    EXPECT_EQ(Paint(*plain).getPixelAt(10, 30).getAlpha(), 0);
    // No fader entries in the table of these sets.
    EXPECT_EQ(plain->GetAttributes().FindAttribute("fader-size"), nullptr);
}

TEST_F(FeatureTest, RandomTooltipTexts)
{
    struct Case
    {
        std::string mAttributes;
        float mMain;
        float mAmount;
        float mDeviation;
        float mLock;
        size_t mSteps;
        std::string mText;
    };
    // The text is empty when there is no deviation, when the lock is on and when the amount is
    // tiny. In the last row 0.1 - 0.5 falls below the range, and 0.1 already lies in the lowest of
    // the four steps. The @ stays in the returned text as it is.
    const Case cases[] = {
        {"", 0.5f, 0.2f, 1.0f, 0.0f, 0, "Generated: 1 / Initial: @"},
        {"", 0.5f, 0.2f, 0.0f, 0.0f, 0, ""},
        {"", 0.5f, 0.005f, 1.0f, 0.0f, 0, ""},
        {"", 0.5f, 0.2f, 1.0f, 1.0f, 0, ""},
        {"is-octave='1'", 0.1f, 0.5f, 1.0f, 0.0f, 5, "Generated: 0 / Initial: @"},
        {"is-octave='1'", 0.4f, 0.5f, 1.0f, 0.0f, 5, "Generated: 1 / Initial: @"},
        {"is-octave='1'", 0.5f, 0.1f, 1.0f, 0.0f, 5, ""},
        {"", 0.1f, 0.5f, 1.0f, 0.0f, 4, "Generated: 3 / Initial: @"},
        {"", 0.1f, 0.5f, -1.0f, 0.0f, 4, ""},
    };
    for (const Case& c : cases)
    {
        mGenerator.mSetup = Values(c.mMain, c.mAmount, c.mDeviation, c.mLock, c.mSteps);
        auto slider = Make<RandomTooltip>(Element(c.mAttributes));
        Notify(*slider);
        EXPECT_EQ(slider->TooltipText(), c.mText)
            << c.mAttributes << " main " << c.mMain << " amount " << c.mAmount;
    }
}

TEST_F(FeatureTest, RandomTooltipResetsTheDeviationOnTouch)
{
    mGenerator.mSetup = Values(0.5f, 0.2f, 1.0f);
    auto slider = Make<RandomTooltip>(Element("fader-color='ff00ff00'"));
    Notify(*slider);
    SliderParam* deviation = nullptr;
    for (auto* made : mGenerator.mMade)
        if (made->mParamId == 11)
            deviation = static_cast<SliderParam*>(made);
    ASSERT_NE(deviation, nullptr);
    const juce::Point<float> at(10.0f, 50.0f);
    slider->mouseDown(Event(*slider, at, at, kLeft));
    // The press puts the deviation back to its centre, 0.5.
    EXPECT_FLOAT_EQ(deviation->mValue, 0.5f);
    // The text still names the generated value, although a centred deviation gives an empty text.
    // It therefore has to be built from the deviation as it was before the press reset it.
    EXPECT_EQ(slider->mSliderTooltipText, "Generated: 1 / Initial: @");
    slider->mouseUp(Event(*slider, at, at, kLeft));
    EXPECT_EQ(mGenerator.Param(0).mOpenGestures, 0);

    // The handle is drawn at the generated position 0.7, the set position boxed at alpha 51.
    slider->SetViewDisplayState(kViewDisplayHidden);
    const juce::Image image = Paint(*slider);
    // Row 30 lies under a handle at 0.7 and clear of one at 0.5, which covers rows 45 to 54.
    EXPECT_EQ(image.getPixelAt(10, 30).getARGB(), 0xff00ff00u);
    // Alpha 51 is 0.2 of 255; the tolerance of 2 leaves room for rounding in the blend.
    EXPECT_NEAR(image.getPixelAt(10, 50).getAlpha(), 51, 2);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::SliderTest
