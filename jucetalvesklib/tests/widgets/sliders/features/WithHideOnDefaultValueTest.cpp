/*
 * Checks a slider that disappears while its parameter sits at the default value. Depending on the
 * mode it is either painted over with a colour or made fully transparent as a component. Each case
 * sets the value before the slider is made and then looks at a painted pixel and at the alpha.
 */
#include "jucetalvesklib/src/widgets/sliders/features/WithHideOnDefaultValue.h"

#include "jucetalvesklib/tests/widgets/sliders/features/FeatureTestRig.h"

namespace Talvesk::JuceTalveskLib::SliderTest
{
namespace
{
using Hidden = TestBar<WithHideOnDefaultValue>;

TEST_F(FeatureTest, HideOnDefaultValueCoversOrHides)
{
    struct Case
    {
        std::string mAttributes;
        float mValue;
        bool mCovered;
        float mAlpha;
    };
    // The fake parameter's default is 0.5.
    const Case cases[] = {
        {"", 0.5f, true, 1.0f},
        {"", 0.6f, false, 1.0f},
        {"hide-component-mode='1'", 0.5f, false, 0.0f},
        {"hide-component-mode='1'", 0.6f, false, 1.0f},
    };
    for (const Case& c : cases)
    {
        mGenerator.mSetup = [&c](SliderParam& ioParam) { ioParam.mValue = c.mValue; };
        auto slider = Make<Hidden>("<s param='5' hidding-color='ff00ff00' " + c.mAttributes + "/>");
        slider->SetViewDisplayState(kViewDisplayHidden);
        // The cover must be the exact opaque colour. In the component mode nothing is painted
        // over, so the two effects never appear together.
        EXPECT_EQ(Paint(*slider).getPixelAt(10, 50).getARGB() == 0xff00ff00u, c.mCovered)
            << c.mAttributes << " " << c.mValue;
        EXPECT_FLOAT_EQ(slider->getAlpha(), c.mAlpha) << c.mAttributes << " " << c.mValue;
    }
    // Moved away from the default (automation), a hidden slider shows again.
    mGenerator.mSetup = [](SliderParam& ioParam) { ioParam.mValue = 0.5f; };
    auto slider = Make<Hidden>("<s param='5' hide-component-mode='1'/>");
    // The alpha is 0 before any update call, so the value is already judged while the slider is
    // built.
    EXPECT_FLOAT_EQ(slider->getAlpha(), 0.0f);
    mGenerator.Param(mGenerator.mMade.size() - 1).mValue = 0.7f;
    // Changing the model alone is not enough; the slider compares again when it is told that its
    // parameter moved.
    slider->UpdateViewFromModel(5);
    EXPECT_FLOAT_EQ(slider->getAlpha(), 1.0f);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::SliderTest
