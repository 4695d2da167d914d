/*
 * Checks which reset value a double click gives a slider that has two of them: its own one and the
 * feature's. Each case builds a bar whose parameter rests at 0.9, gives the feature a distinct
 * reset position, sets the feature's switch through a slot and sends a double click. The value
 * left in the parameter then tells which route ran, or that neither did.
 */
#include "jucetalvesklib/src/widgets/sliders/features/WithCustomResetValue.h"

#include "jucetalvesklib/tests/widgets/sliders/features/FeatureTestRig.h"

namespace Talvesk::JuceTalveskLib::SliderTest
{
namespace
{
using CustomReset = TestBar<WithCustomResetValue>;

TEST_F(FeatureTest, CustomResetOnDoubleClick)
{
    struct Case
    {
        std::string mAttributes;
        bool mResetable;
        int mMods;
        int mUseCustomReset;
        float mExpected;
    };
    // The parameter rests at 0.9 and its own default is 0.5; the slider's own double click
    // resets to its "custom-reset-value" setting, the feature to 0.3.
    const Case cases[] = {
        {"custom-reset-value='0.2'", true, kLeft, 1, 0.3f},
        {"", true, kLeft, 1, 0.3f},
        {"", true, kLeft, 0, 0.5f},
        {"custom-reset-value='0.2'", true, kLeft, 0, 0.2f},
        {"custom-reset-value='0.2'", true, kLeft, 5, 0.3f},
        {"custom-reset-value='0.2'", true, kLeft | kCtrl, 1, 0.9f},
        {"custom-reset-value='0.2'", false, kLeft, 1, 0.9f},
    };
    for (const Case& c : cases)
    {
        mGenerator.mSetup = [&c](SliderParam& ioParam)
        {
            ioParam.mValue = 0.9f;
            ioParam.mResetable = c.mResetable;
        };
        auto slider = Make<CustomReset>("<s param='5' " + c.mAttributes + "/>");
        // Before it is overwritten, the feature's position starts from the attribute, or from the
        // parameter's default 0.5 when the attribute is absent.
        EXPECT_FLOAT_EQ(slider->mResetPosition, c.mAttributes.empty() ? 0.5f : 0.2f);
        slider->mResetPosition = 0.3f;
        UI::SignalSlotEntry entry;
        ASSERT_TRUE(slider->GetSlot("UseCustomReset", entry));
        // The cast must name the slot's exact signature. Any non-zero argument switches the
        // feature on, as the row with 5 shows.
        boost::any_cast<UI::SlotFunction<void(int)>>(entry.mValue)(c.mUseCustomReset);
        const juce::Point<float> at(10.0f, 50.0f);
        slider->mouseDoubleClick(Event(*slider, at, at, c.mMods, {}, 2));
        EXPECT_NEAR(mGenerator.Param(0).mValue, c.mExpected, 1e-5f)
            << c.mAttributes << " mods " << c.mMods << " use " << c.mUseCustomReset;
    }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::SliderTest
