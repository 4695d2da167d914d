#include "jucetalvesklib/src/widgets/sliders/features/WithParamConstrainer.h"

#include "jucetalvesklib/src/widgets/sliders/features/WithCustomResetValue.h"
#include "jucetalvesklib/tests/widgets/sliders/features/FeatureTestRig.h"

namespace Talvesk::JuceTalveskLib::SliderTest
{
namespace
{
using Constrained = TestBar<WithParamConstrainer>;
using CustomReset = TestBar<WithCustomResetValue>;

TEST_F(FeatureTest, ConstrainerKeepsTheValueBetweenItsBounds)
{
    EXPECT_TRUE(StartsWith(CreationError<Constrained>("<s param='5'/>"),
                           "(fader1) WithParamConstrainer requires at least a multiple-param with "
                           "title \"constrain-upper\" or \"constrain-lower\""));
    // Lower parameter 7 at 0.3 with a margin 0.1.
    mGenerator.mSetup = [](SliderParam& ioParam)
    {
        if (ioParam.mParamId == 7)
            ioParam.mValue = 0.3f;
    };
    auto slider = Make<Constrained>("<s param='5' constrain-lower-margin='0.1'>"
                                    "<multiple_params title='constrain-lower' param='7'/></s>");
    slider->UpdateViewFromModel(7);
    struct Case
    {
        float mBase;
        float mDelta;
        int32_t mId;
        float mValue;
    };
    const Case cases[] = {
        {0.5f, -0.3f, 5, 0.4f}, {0.5f, 0.2f, 5, 0.7f}, {0.5f, 0.9f, 5, 1.0f},
        {0.5f, -0.3f, 7, -1.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(slider->WithParamConstrainer::ComputeDraggedValue(c.mBase, c.mDelta, c.mId).mValue,
                    c.mValue, 1e-6f)
            << c.mBase << " " << c.mDelta << " " << c.mId;

    // Crossed bounds: the lower one wins.
    slider->mUpperBound = 0.2f;
    EXPECT_NEAR(slider->WithParamConstrainer::ComputeDraggedValue(0.5f, 0.0f, 5).mValue, 0.4f, 1e-6f);
}

TEST_F(FeatureTest, CustomResetOnDoubleClick)
{
    struct Case
    {
        bool mEnabled;
        bool mResetable;
        int mMods;
        bool mTaken;
    };
    const Case cases[] = {{true, true, kLeft, true},
                          {false, true, kLeft, false},
                          {true, false, kLeft, false},
                          {true, true, kLeft | kCtrl, false}};
    for (const Case& c : cases)
    {
        mGenerator.mSetup = [&c](SliderParam& ioParam)
        {
            ioParam.mValue = 0.9f;
            ioParam.mResetable = c.mResetable;
        };
        auto slider = Make<CustomReset>("<s param='5' custom-reset-value='0.25'/>");
        UI::SignalSlotEntry entry;
        ASSERT_TRUE(slider->GetSlot("UseCustomReset", entry));
        boost::any_cast<const UI::SlotFunction<void(int)>&>(entry.mValue)(c.mEnabled ? 1 : 0);
        int32_t id = 5;
        const juce::Point<float> at(10.0f, 50.0f);
        EXPECT_EQ(slider->WithCustomResetValue::HandleMouseEvent(
                      kSliderMouseDoubleClick, Event(*slider, at, at, c.mMods), id),
                  c.mTaken)
            << c.mEnabled << c.mResetable << c.mMods;
        EXPECT_NEAR(mGenerator.Param(mGenerator.mMade.size() - 1).mValue, c.mTaken ? 0.25f : 0.9f,
                    1e-6f);
    }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::SliderTest
