#include "jucetalvesklib/src/widgets/sliders/features/WithHideOnDefaultValue.h"

#include "jucetalvesklib/tests/widgets/sliders/features/FeatureTestRig.h"

namespace Talvesk::JuceTalveskLib::SliderTest
{
namespace
{
using Hidden = TestBar<WithHideOnDefaultValue>;

TEST_F(FeatureTest, HideOnDefaultCoversTheSliderAtItsDefault)
{
    struct Case
    {
        std::string mAttributes;
        float mValue;
        float mDefault;
        juce::uint32 mCentre;
    };
    const Case cases[] = {
        {"", 0.5f, 0.5f, 0xff555555u},
        {"hidding-color='ff00ff00'", 0.5f, 0.5f, 0xff00ff00u},
        {"", 0.51f, 0.5f, 0x00000000u},
        {"hide-component-mode='1'", 0.5f, 0.5f, 0x00000000u},
        // The position is compared with the default as it stands.
        {"reverse='1'", 0.25f, 0.75f, 0xff555555u},
        {"reverse='1'", 0.75f, 0.75f, 0x00000000u},
    };
    for (const Case& c : cases)
    {
        mGenerator.mSetup = [&c](SliderParam& ioParam)
        {
            ioParam.mValue = c.mValue;
            ioParam.mDefault = c.mDefault;
        };
        auto slider = Make<Hidden>("<s param='5' " + c.mAttributes + "/>");
        slider->SetViewDisplayState(kViewDisplayHidden);
        EXPECT_EQ(Paint(*slider).getPixelAt(10, 50).getARGB(), c.mCentre)
            << c.mAttributes << " at " << c.mValue;
    }
}

TEST_F(FeatureTest, HideComponentModeFollowsTheValue)
{
    mGenerator.mSetup = [](SliderParam& ioParam) { ioParam.mValue = 0.5f; };
    auto slider = Make<Hidden>("<s param='5' hide-component-mode='1'/>");
    EXPECT_FLOAT_EQ(slider->getAlpha(), 0.0f);
    // Automation moves it away from the default: visible again, whatever id was notified.
    mGenerator.Param(0).mValue = 0.7f;
    slider->UpdateViewFromModel(6);
    EXPECT_FLOAT_EQ(slider->getAlpha(), 1.0f);
    mGenerator.Param(0).mValue = 0.5f;
    slider->UpdateViewFromModel(5);
    EXPECT_FLOAT_EQ(slider->getAlpha(), 0.0f);

    auto plain = Make<Hidden>("<s param='5'/>");
    plain->UpdateViewFromModel(5);
    EXPECT_FLOAT_EQ(plain->getAlpha(), 1.0f);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::SliderTest
