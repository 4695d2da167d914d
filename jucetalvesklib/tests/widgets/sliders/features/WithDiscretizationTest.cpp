/*
 * Checks how a drag is rounded to a fixed number of steps. Each case builds a bar, gives it a fake
 * source of held modifier keys and asks the feature directly for the dragged value, with no mouse
 * event involved. The answer is a value plus a flag that tells whether the drag reference must
 * start again.
 */
#include "jucetalvesklib/src/widgets/sliders/features/WithDiscretization.h"

#include "jucetalvesklib/tests/widgets/sliders/features/FeatureTestRig.h"

namespace Talvesk::JuceTalveskLib::SliderTest
{
namespace
{
using Discrete = TestBar<WithDiscretization>;

TEST_F(FeatureTest, DiscretizationSnapsToSteps)
{
    struct Case
    {
        std::string mAttributes;
        int mHeld;
        float mBase;
        float mDelta;
        float mValue;
        bool mReset;
    };
    // Five steps over the mapped range 0..100: 0, 25, 50, 75, 100.
    const std::string steps = "mapping-min='0' mapping-max='100' steps='5' ";
    // Steps are 25 wide: 0.5 + 0.13 maps to 63, nearest to 75, while 0.5 + 0.1 maps to 60 and
    // stays at 50. The flag is set only when the step changes. A zero delta leaves 0.3 unsnapped,
    // and -1 means that no snapping applies.
    const Case cases[] = {
        {steps, 0, 0.5f, 0.1f, 0.5f, false},
        {steps, 0, 0.5f, 0.13f, 0.75f, true},
        {steps, 0, 0.5f, -0.4f, 0.0f, true},
        {steps, 0, 0.3f, 0.0f, 0.3f, false},
        {"mapping-min='0' mapping-max='100' steps='1'", 0, 0.5f, 0.13f, -1.0f, false},
        {steps + "apply-discretization-only-on='shift'", 0, 0.5f, 0.13f, -1.0f, false},
        {steps + "apply-discretization-only-on='shift'", kShift, 0.5f, 0.13f, 0.75f, true},
    };
    for (const Case& c : cases)
    {
        auto slider = Make<Discrete>("<s param='5' " + c.mAttributes + "/>");
        slider->SetModifierSource([&c] { return c.mHeld; });
        // The qualified name calls the feature's own version, so no override in a derived class
        // can answer instead.
        const DraggedValue v = slider->WithDiscretization::ComputeDraggedValue(c.mBase, c.mDelta);
        EXPECT_NEAR(v.mValue, c.mValue, 1e-5f) << c.mAttributes << " " << c.mBase << "+" << c.mDelta;
        EXPECT_EQ(v.mResetReference, c.mReset) << c.mAttributes << " " << c.mBase << "+" << c.mDelta;
    }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::SliderTest
