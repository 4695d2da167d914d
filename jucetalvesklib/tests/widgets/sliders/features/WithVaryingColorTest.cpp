#include "jucetalvesklib/src/widgets/sliders/features/WithVaryingColor.h"

#include "jucetalvesklib/tests/widgets/sliders/features/FeatureTestRig.h"

namespace Talvesk::JuceTalveskLib::SliderTest
{
namespace
{
using Varying = TestBar<WithVaryingColor>;

TEST_F(FeatureTest, VaryingColorRejectsAlphasOutsideTheRange)
{
    struct Case
    {
        std::string mAttributes;
        std::string mError;
    };
    const Case cases[] = {
        {"min-alpha='1.5'", "(fader1) WithVaryingColor: Invalid min alpha"},
        {"min-alpha='-0.1'", "(fader1) WithVaryingColor: Invalid min alpha"},
        {"min-alpha='0.5' max-alpha='0.3'", "(fader1) WithVaryingColor: Invalid max alpha"},
        {"max-alpha='1.1'", "(fader1) WithVaryingColor: Invalid max alpha"},
        {"alpha-origin='1.5'", "(fader1) WithVaryingColor: Invalid alpha origin"},
        {"alpha-origin='-0.5'", "(fader1) WithVaryingColor: Invalid alpha origin"},
        {"min-alpha='0' max-alpha='0' alpha-origin='1'", ""},
        {"min-alpha='1' max-alpha='1' alpha-origin='0'", ""},
    };
    for (const Case& c : cases)
    {
        const std::string error = CreationError<Varying>("<s param='5' " + c.mAttributes + "/>");
        if (c.mError.empty())
            EXPECT_EQ(error, "") << c.mAttributes;
        else
            EXPECT_TRUE(StartsWith(error, c.mError)) << c.mAttributes;
    }
}

TEST_F(FeatureTest, VaryingColorSetsTheBackgroundFromThePosition)
{
    struct Case
    {
        std::string mAttributes;
        float mValue;
        juce::uint32 mExpected;
    };
    const std::string positive = "positive-color='ff0000ff' ";
    const std::string three =
        "neutral-color='ff808080' positive-color='ff00ff00' negative-color='ffff0000' ";
    const std::string ramp = "alpha-origin='0' min-alpha='0.2' max-alpha='1' ";
    // In alpha mode the background starts as ff112233.
    const Case cases[] = {
        {positive, 0.5f, 0x00ffffffu},
        {positive, 1.0f, 0xff0000ffu},
        {positive, 0.75f, 0x7f7f7fffu},
        {positive, 0.0f, 0x00ffffffu},
        {positive, 0.25f, 0x00ffffffu},
        {positive + "reverse='1'", 0.0f, 0xff0000ffu},
        {three, 0.25f, 0xffbf4040u},
        {three, 0.0f, 0xffff0000u},
        {three, 0.5f, 0xff808080u},
        {"", 0.5f, 0x80112233u},
        {"", 0.0f, 0xff112233u},
        {"", 1.0f, 0xff112233u},
        {"", 0.75f, 0xbf112233u},
        {ramp, 0.0f, 0x33112233u},
        {ramp, 0.5f, 0x99112233u},
        {ramp, 1.0f, 0xff112233u},
        {"min-alpha='0' max-alpha='0'", 0.9f, 0x00112233u},
        // Nothing left to spread over: the minimum alpha.
        {"min-alpha='0.5' max-alpha='0.5' alpha-origin='0.5'", 0.9f, 0x80112233u},
    };
    for (const Case& c : cases)
    {
        auto slider = Make<Varying>("<s param='5' " + c.mAttributes + "/>");
        slider->SetBackgroundColour(juce::Colour(0xff112233u));
        mGenerator.Param(0).mValue = c.mValue;
        slider->UpdateViewFromModel(6);
        EXPECT_EQ(slider->GetBackground().GetColour().getARGB(), 0xff112233u) << "other id";
        slider->UpdateViewFromModel(5);
        EXPECT_EQ(slider->GetBackground().GetColour().getARGB(), c.mExpected)
            << c.mAttributes << " at " << c.mValue;
    }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::SliderTest
