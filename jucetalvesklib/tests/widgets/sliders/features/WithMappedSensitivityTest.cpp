/*
 * Checks how far a value moves per pixel of drag when that amount depends on the slider's
 * position. Each case sets up a fake parameter, builds a slider and asks for the sensitivity of a
 * press with the given modifiers. A limit of zero or below is refused when the slider is created.
 */
#include "jucetalvesklib/src/widgets/sliders/features/WithMappedSensitivity.h"

#include "jucetalvesklib/tests/widgets/sliders/features/FeatureTestRig.h"

namespace Talvesk::JuceTalveskLib::SliderTest
{
namespace
{
using Mapped = TestBar<WithMappedSensitivity>;

TEST_F(FeatureTest, MappedSensitivityFollowsThePosition)
{
    EXPECT_TRUE(StartsWith(CreationError<Mapped>("<s param='5' min-sensitivity='0'/>"),
                           "(fader1) WithMappedSensitivity: Invalid min sensitivity"));
    EXPECT_TRUE(StartsWith(CreationError<Mapped>("<s param='5' max-sensitivity='-1'/>"),
                           "(fader1) WithMappedSensitivity: Invalid max sensitivity"));
    struct Case
    {
        std::string mAttributes;
        float mPosition;
        bool mResetable;
        int mMods;
        float mSensitivity;
    };
    // Linear from 0.001 to 0.009; the fake parameter resets to 0.5.
    const std::string range = "min-sensitivity='0.001' max-sensitivity='0.009' ";
    // Position 0.5 gives 0.001 + 0.5 * 0.008 = 0.005; ctrl or the right button divides by 16.
    // Bipolar uses the distance from the reset value, so 0.25 and 0.75 are both halfway and give
    // 0.005. Without a reset value it counts from 0: 0.001 + 0.25 * 0.008 = 0.003.
    const Case cases[] = {
        {"", 0.3f, true, kLeft, 0.004f},
        {"", 0.3f, true, kLeft | kCtrl, 0.004f / 16.0f},
        {range, 0.5f, true, kLeft, 0.005f},
        {range, 1.0f, true, kRight, 0.009f / 16.0f},
        {range + "bipolar-sensitivity='1'", 0.25f, true, kLeft, 0.005f},
        {range + "bipolar-sensitivity='1'", 0.75f, true, kLeft, 0.005f},
        {range + "bipolar-sensitivity='1'", 0.5f, true, kLeft, 0.001f},
        {range + "bipolar-sensitivity='1'", 0.25f, false, kLeft, 0.003f},
    };
    for (const Case& c : cases)
    {
        mGenerator.mSetup = [&c](SliderParam& ioParam)
        {
            ioParam.mValue = c.mPosition;
            ioParam.mResetable = c.mResetable;
        };
        auto slider = Make<Mapped>("<s param='5' " + c.mAttributes + "/>");
        const juce::Point<float> at(10.0f, 50.0f);
        EXPECT_NEAR(slider->GetDragSensitivity(Event(*slider, at, at, c.mMods), 5), c.mSensitivity,
                    1e-7f)
            << c.mAttributes << " at " << c.mPosition;
    }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::SliderTest
