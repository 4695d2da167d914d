#include <gtest/gtest.h>

#include "jucetalvesklib/src/actions/ComponentAnimator.h"
#include "jucetalvesklib/src/actions/UiActions.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "jucetalvesklib/tests/actions/ActionTestSupport.h"
#include "testsupport/widgets/ManualClock.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using DeclarativeUI::Components;
using DeclarativeUI::Description;
using DeclarativeUI::SmartComponent;
using DeclarativeUI::UIBuilderRig;

// In a 200 x 100 row: a at 5, b near its initial point (20, 20), c far right.
const char* const kAnimator =
    "<constants><double name='X0' value='0.1'/></constants>"
    "<components x='0' y='0' w='400' h='300'><smartcomponent title='L' x='0' y='0' w='200' h='100'>"
    "<smartcomponent title='a' x='5' y='0' w='40' h='20'/><smartcomponent title='b' x='25' y='15' w='30' h='20'/>"
    "<smartcomponent title='c' x='150' y='0' w='30' h='20'/></smartcomponent></components>"
    "<actions><component-animator title='anim' component='L' horizontal='1' fixed-width='1' fixed-height='1'>"
    "<smartcomponent title='a'/><smartcomponent title='b' time-ms='500' nb-step='10' initial-pos-x='X0' "
    "initial-pos-y='0.2' final-pos-x='0.6' final-pos-y='X0 * 5'/><smartcomponent title='c'/>"
    "</component-animator></actions>";

class ComponentAnimatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterUiActions();
        ASSERT_TRUE(mRig.BuildText(Description(kAnimator))) << mRig.mBuilder->GetLastError();
        mAnimator = dynamic_cast<ComponentAnimator*>(mRig.mBuilder->FindActionByName("anim"));
        ASSERT_NE(mAnimator, nullptr);
        mAnimator->SetClock(mClock);
    }
    juce::Point<int> At(const std::string& inName) { return mRig.Find(inName)->getPosition(); }
    void Animate() { ActionTest::Call<void()>(*mAnimator, "animate"); }

    ::Talvesk::Test::ManualClock mClock;
    UIBuilderRig mRig;
    ComponentAnimator* mAnimator = nullptr;
};

TEST_F(ComponentAnimatorTest, AnimateTogglesARelativeItemAndTurnsItBackDuringAMove)
{
    EXPECT_EQ(mRig.Find("b")->GetLayoutMode(), DeclarativeUI::kLayoutProportional);
    // Its own re-stacking is off.
    ActionTest::Call<void()>(*mAnimator, "resizelayout");
    EXPECT_FALSE(mAnimator->IsTimerRunning());
    EXPECT_EQ(At("c"), juce::Point<int>(150, 0));

    Animate(); // b sits within 10 px of (20, 20): toward (120, 50)
    mClock.Step(1);
    EXPECT_EQ(At("b"), juce::Point<int>(20, 20)); // jumps to its start at the first tick
    mClock.Step(250);
    EXPECT_EQ(At("b"), juce::Point<int>(70, 35));
    mClock.Step(251);
    EXPECT_EQ(At("b"), juce::Point<int>(120, 50));
    // The other items went to their place in the row, the first one included.
    EXPECT_EQ(At("a"), juce::Point<int>(0, 0));
    EXPECT_EQ(At("c"), juce::Point<int>(70, 0));
    EXPECT_FALSE(mAnimator->IsTimerRunning());
    EXPECT_EQ(mRig.Find("L")->getWidth(), 200);

    Animate(); // away from the initial point: back toward it
    mClock.Step(101);
    EXPECT_EQ(At("b"), juce::Point<int>(100, 44));
    Animate(); // during the move: the same path back, over the 100 ms travelled
    ASSERT_EQ(mAnimator->GetTasks().size(), 1u);
    EXPECT_EQ(mAnimator->GetTasks()[0].mElapsed, 400.0);
    mClock.Step(1);
    EXPECT_EQ(At("b"), juce::Point<int>(100, 44));
    mClock.Step(100);
    EXPECT_EQ(At("b"), juce::Point<int>(120, 50));
    EXPECT_FALSE(mAnimator->IsTimerRunning());
}

TEST_F(ComponentAnimatorTest, RelativeMovesAreReadAsExpressionsOverTheConstants)
{
    ASSERT_EQ(mAnimator->GetRelativeMoves().count("b"), 1u);
    EXPECT_EQ(mAnimator->GetRelativeMoves().count("a"), 0u);
    const RelativeMove& b = mAnimator->GetRelativeMoves().at("b");
    EXPECT_FLOAT_EQ(b.mInitialX, 0.1f);
    EXPECT_FLOAT_EQ(b.mInitialY, 0.2f);
    EXPECT_FLOAT_EQ(b.mFinalX, 0.6f);
    EXPECT_FLOAT_EQ(b.mFinalY, 0.5f);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
