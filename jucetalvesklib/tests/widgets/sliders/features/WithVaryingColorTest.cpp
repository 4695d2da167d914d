/*
 * Checks how a slider's background colour follows its position, either by blending between given
 * colours or by ramping the alpha of the existing colour. The first test covers the limits on the
 * alpha settings, and the second compares exact ARGB results after a view update.
 */
#include "jucetalvesklib/src/widgets/sliders/features/WithVaryingColor.h"

#include "jucetalvesklib/tests/widgets/sliders/features/FeatureTestRig.h"

namespace Talvesk::JuceTalveskLib::SliderTest
{
namespace
{
using Varying = TestBar<WithVaryingColor>;

TEST_F(FeatureTest, VaryingColourErrors)
{
    struct Case
    {
        std::string mAttributes;
        std::string mError;
    };
    // The alphas and the origin must lie within 0 to 1, and the maximum must not be below the
    // minimum. Equal values pass, as the row of zeros shows.
    const Case cases[] = {
        {"min-alpha='1.5'", "(fader1) WithVaryingColor: Invalid min alpha"},
        {"min-alpha='-0.1'", "(fader1) WithVaryingColor: Invalid min alpha"},
        {"min-alpha='0.5' max-alpha='0.3'", "(fader1) WithVaryingColor: Invalid max alpha"},
        {"max-alpha='1.2'", "(fader1) WithVaryingColor: Invalid max alpha"},
        {"alpha-origin='2'", "(fader1) WithVaryingColor: Invalid alpha origin"},
        {"min-alpha='0' max-alpha='0' alpha-origin='0'", ""},
    };
    for (const Case& c : cases)
    {
        const std::string error = CreationError<Varying>("<s param='5' " + c.mAttributes + "/>");
        if (c.mError.empty())
        {
            EXPECT_EQ(error, "") << c.mAttributes;
        }
        else
        {
            EXPECT_TRUE(StartsWith(error, c.mError)) << c.mAttributes;
        }
    }
}

TEST_F(FeatureTest, VaryingColourBlendsAndRamps)
{
    struct Case
    {
        std::string mAttributes;
        float mPosition;
        juce::uint32 mColour;
    };
    // Position 0.75 is halfway from the centre to the positive end, so each channel is the mean of
    // transparent white and opaque red, 0x7fff7f7f. In the last row the ramp starts at 0: 0.2 +
    // 0.5 * (1 - 0.2) = 0.6, and 0.6 * 255 = 153 is 0x99.
    const Case cases[] = {
        // Only a positive colour: transparent white at the centre and on the negative side.
        {"positive-color='ffff0000'", 0.5f, 0x00ffffffu},
        {"positive-color='ffff0000'", 1.0f, 0xffff0000u},
        {"positive-color='ffff0000'", 0.75f, 0x7fff7f7fu},
        {"positive-color='ffff0000'", 0.0f, 0x00ffffffu},
        {"negative-color='ff0000ff' neutral-color='ff000000'", 0.0f, 0xff0000ffu},
        // The alpha ramp on a blue background: 0.5 at the centre, 1 at both ends.
        {"", 0.5f, 0x800000ffu},
        {"", 1.0f, 0xff0000ffu},
        {"", 0.0f, 0xff0000ffu},
        {"alpha-origin='0' min-alpha='0.2' max-alpha='1'", 0.5f, 0x990000ffu},
    };
    for (const Case& c : cases)
    {
        mGenerator.mSetup = [&c](SliderParam& ioParam) { ioParam.mValue = c.mPosition; };
        auto slider = Make<Varying>("<s param='5' " + c.mAttributes + "/>");
        // The blue must be set before the update, because the ramp keeps its red, green and blue
        // and replaces the alpha. The result is written back to the background, where the test
        // reads it.
        slider->GetBackground().SetColour(juce::Colour(0xff0000ffu));
        slider->UpdateViewFromModel(5);
        EXPECT_EQ(slider->GetBackground().GetColour().getARGB(), c.mColour)
            << c.mAttributes << " at " << c.mPosition;
    }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::SliderTest
