#include "jucetalvesklib/src/widgets/sliders/features/WithMappedSensitivity.h"

#include "jucetalvesklib/tests/widgets/sliders/features/FeatureTestRig.h"

namespace Talvesk::JuceTalveskLib::SliderTest
{
namespace
{
using Mapped = TestBar<WithMappedSensitivity>;

TEST_F(FeatureTest, MappedSensitivityRejectsSensitivitiesNotAboveZero)
{
    struct Case
    {
        std::string mAttributes;
        std::string mError;
    };
    const Case cases[] = {
        {"min-sensitivity='0'", "(fader1) WithMappedSensitivity: Invalid min sensitivity"},
        {"min-sensitivity='-0.1'", "(fader1) WithMappedSensitivity: Invalid min sensitivity"},
        {"max-sensitivity='0'", "(fader1) WithMappedSensitivity: Invalid max sensitivity"},
        {"min-sensitivity='0.0001' max-sensitivity='0.0001'", ""},
    };
    for (const Case& c : cases)
    {
        const std::string error = CreationError<Mapped>("<s param='5' " + c.mAttributes + "/>");
        if (c.mError.empty())
            EXPECT_EQ(error, "");
        else
            EXPECT_TRUE(StartsWith(error, c.mError)) << c.mAttributes;
    }
}

TEST_F(FeatureTest, MappedSensitivityFollowsThePosition)
{
    struct Case
    {
        std::string mAttributes;
        float mValue;
        bool mResetable;
        int mMods;
        float mExpected;
    };
    const std::string range = "min-sensitivity='0.001' max-sensitivity='0.011' ";
    const Case cases[] = {
        {"", 0.3f, true, kLeft, 0.004f},
        {"", 0.3f, true, kLeft | kCtrl, 0.00025f},
        {"", 0.3f, true, kRight, 0.00025f},
        {range, 0.0f, true, kLeft, 0.001f},
        {range, 0.5f, true, kLeft, 0.006f},
        {range, 1.0f, true, kLeft, 0.011f},
        {range + "reverse='1'", 0.2f, true, kLeft, 0.009f},
        // Bipolar around the reset value 0.5: both sides scale to 0..1.
        {range + "bipolar-sensitivity='1'", 0.25f, true, kLeft, 0.006f},
        {range + "bipolar-sensitivity='1'", 0.75f, true, kLeft, 0.006f},
        {range + "bipolar-sensitivity='1'", 0.5f, true, kLeft, 0.001f},
        {range + "bipolar-sensitivity='1'", 1.0f, true, kLeft, 0.011f},
        {range + "bipolar-sensitivity='1'", 0.25f, false, kLeft, 0.0035f},
    };
    for (const Case& c : cases)
    {
        mGenerator.mSetup = [&c](SliderParam& ioParam)
        {
            ioParam.mValue = c.mValue;
            ioParam.mResetable = c.mResetable;
        };
        auto slider = Make<Mapped>("<s param='5' " + c.mAttributes + "/>");
        const juce::Point<float> at(10.0f, 50.0f);
        EXPECT_NEAR(slider->GetDragSensitivity(Event(*slider, at, at, c.mMods), 5), c.mExpected,
                    1e-6f)
            << c.mAttributes << " at " << c.mValue;
    }
}

TEST_F(FeatureTest, MappedSensitivityDrivesTheDrag)
{
    mGenerator.mSetup = [](SliderParam& ioParam) { ioParam.mValue = 0.5f; };
    auto slider = Make<Mapped>("<s param='5' min-sensitivity='0.01' max-sensitivity='0.01'/>");
    RecordingWarp warp;
    slider->SetPointerWarp(warp);
    const juce::Point<float> at(10.0f, 50.0f);
    slider->mouseDown(Event(*slider, at, at, kLeft));
    slider->mouseDrag(Event(*slider, {10.0f, 40.0f}, at, kLeft));
    slider->mouseUp(Event(*slider, {10.0f, 40.0f}, at, kLeft));
    EXPECT_NEAR(mGenerator.Param(0).mValue, 0.6f, 1e-4f);
    EXPECT_EQ(mGenerator.Param(0).mOpenGestures, 0);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::SliderTest
