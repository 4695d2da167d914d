#include "jucetalvesklib/src/widgets/sliders/features/WithDiscretization.h"

#include "jucetalvesklib/tests/widgets/sliders/features/FeatureTestRig.h"

namespace Talvesk::JuceTalveskLib::SliderTest
{
namespace
{
using Discrete = TestBar<WithDiscretization>;

// Restores the toolkit's idea of the held keys and buttons.
struct HeldModifiers
{
    explicit HeldModifiers(int inFlags) { juce::ModifierKeys::currentModifiers = juce::ModifierKeys(inFlags); }
    ~HeldModifiers() { juce::ModifierKeys::currentModifiers = juce::ModifierKeys(); }
};

TEST_F(FeatureTest, DiscretizationSnapsToStepsOfTheMappedRange)
{
    struct Case
    {
        std::string mAttributes;
        int mHeld;
        float mBase;
        float mDelta;
        float mExpected;
        bool mReset;
    };
    const std::string five = "steps='5' ";
    const Case cases[] = {
        {five, 0, 0.3f, 0.05f, 0.25f, true},
        {five, 0, 0.3f, 0.1f, 0.5f, true},
        // Halfway goes away from zero.
        {five, 0, 0.3f, 0.075f, 0.5f, true},
        {five, 0, 0.25f, 0.1f, 0.25f, false},
        {five, 0, 0.9f, 0.5f, 1.0f, true},
        {five, 0, 0.1f, -0.5f, 0.0f, true},
        {five, 0, 0.3f, 0.0f, 0.3f, false},
        {"steps='2' ", 0, 0.3f, 0.1f, 0.0f, true},
        {"steps='2' ", 0, 0.3f, 0.25f, 1.0f, true},
        {"steps='1' ", 0, 0.3f, 0.1f, -1.0f, false},
        {"", 0, 0.3f, 0.1f, -1.0f, false},
        {five + "apply-discretization-only-on='shift'", 0, 0.3f, 0.05f, -1.0f, false},
        {five + "apply-discretization-only-on='shift'", kShift, 0.3f, 0.05f, 0.25f, true},
        {five + "apply-discretization-only-on='shift'", kCtrl, 0.3f, 0.05f, -1.0f, false},
        {five + "apply-discretization-only-on='right+shift'", kRight, 0.3f, 0.05f, 0.25f, true},
    };
    for (const Case& c : cases)
    {
        // The main parameter's mapping spans 0..100.
        auto slider =
            Make<Discrete>("<s param='5' mapping-min='0' mapping-max='100' " + c.mAttributes + "/>");
        const HeldModifiers held(c.mHeld);
        const DraggedValue dragged =
            slider->WithDiscretization::ComputeDraggedValue(c.mBase, c.mDelta, 5);
        EXPECT_NEAR(dragged.mValue, c.mExpected, 1e-5f)
            << c.mAttributes << " " << c.mBase << " + " << c.mDelta;
        EXPECT_EQ(dragged.mResetReference, c.mReset) << c.mAttributes << " " << c.mBase;
    }
}

TEST_F(FeatureTest, DiscretizationStepsFromTheSlot)
{
    auto slider = Make<Discrete>("<s param='5' mapping-min='0' mapping-max='100'/>");
    EXPECT_FLOAT_EQ(slider->ComputeDraggedValue(0.3f, 0.05f, 5).mValue, 0.35f);
    UI::SignalSlotEntry entry;
    ASSERT_TRUE(slider->GetSlot("SetNbDiscretizationSteps", entry));
    boost::any_cast<UI::SlotFunction<void(int)>>(entry.mValue)(3);
    EXPECT_FLOAT_EQ(slider->ComputeDraggedValue(0.3f, 0.05f, 5).mValue, 0.5f);

    // A whole drag lands on a step and keeps accumulating from it.
    mGenerator.mSetup = [](SliderParam& ioParam) { ioParam.mValue = 0.5f; };
    auto dragged = Make<Discrete>("<s param='5' steps='5' mapping-min='0' mapping-max='100'/>");
    RecordingWarp warp;
    dragged->SetPointerWarp(warp);
    const juce::Point<float> at(10.0f, 50.0f);
    dragged->mouseDown(Event(*dragged, at, at, kLeft));
    dragged->mouseDrag(Event(*dragged, {10.0f, 45.0f}, at, kLeft));
    EXPECT_FLOAT_EQ(mGenerator.Param(mGenerator.mMade.size() - 1).mValue, 0.5f);
    dragged->mouseDrag(Event(*dragged, {10.0f, -20.0f}, at, kLeft));
    EXPECT_FLOAT_EQ(mGenerator.Param(mGenerator.mMade.size() - 1).mValue, 0.75f);
    dragged->mouseUp(Event(*dragged, {10.0f, -20.0f}, at, kLeft));
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::SliderTest
