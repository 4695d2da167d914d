/*
 * Checks the blur's bookkeeping on a page that is never given a render context, so mode, amount,
 * clicks, snapshot and child visibility are read straight from the component. The page tests share
 * a 400 x 200 page whose one child fills the left half, and go from a blur step to the end of the
 * blur. The last test instead renders an adapter directly and counts how often its child hears of
 * a context.
 */
#include <gtest/gtest.h>

#include <string>

#include "jucetalvesklib/src/widgets/opengl/BlurableComponent.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
// Pairs the component's own flag with its children's, so one comparison covers both.
std::pair<bool, bool> Clicks(const juce::Component& inComponent)
{
    bool own = false;
    bool children = false;
    inComponent.getInterceptsMouseClicks(own, children);
    return {own, children};
}

class BlurableComponentTest : public ::testing::Test
{
protected:
    BlurableComponentTest()
    {
        mPage.setBounds(0, 0, 400, 200);
        auto* child = new UI::SmartComponent("content");
        child->setBounds(0, 0, 200, 200);
        mPage.addAndMakeVisible(child);
        mPage.AddChild(child);
        mChild = child;
    }

    // Declared first: JUCE is then up before the components are built and goes down after they are
    // destroyed.
    juce::ScopedJuceInitialiser_GUI mJuce;
    BlurableComponent mPage{"page"};
    UI::SmartComponent* mChild = nullptr;
};

TEST_F(BlurableComponentTest, ABlurStepSetsTheAmountAlongTheSlideAndTakesTheClicks)
{
    // A known start of true and true, which the end of the blur must bring back.
    mPage.setInterceptsMouseClicks(true, true);
    mPage.SetMotionBlur(0.1f, true);
    EXPECT_EQ(mPage.GetBlurMode(), BlurableComponent::kHorizontal);
    // 0.1 x 0.04 x 400: the shader then gets a blur size of 2.6.
    EXPECT_FLOAT_EQ(mPage.GetBlurAmount(), 1.6f);
    EXPECT_TRUE(mPage.IsSnapshotPending());
    EXPECT_FALSE(mPage.IsTextureReady());
    EXPECT_EQ(Clicks(mPage), std::make_pair(false, false));
    // A later vertical step measures the height and keeps the saved clicks.
    mPage.SetMotionBlur(0.25f, false);
    EXPECT_EQ(mPage.GetBlurMode(), BlurableComponent::kVertical);
    // 0.25 x 0.04 x 200 = 2.0, from the height rather than the width.
    EXPECT_FLOAT_EQ(mPage.GetBlurAmount(), 2.0f);
    mPage.EndBlur();
    EXPECT_EQ(mPage.GetBlurMode(), BlurableComponent::kNone);
    // The second step found the clicks already off; had it saved them again, this would read false
    // and false.
    EXPECT_EQ(Clicks(mPage), std::make_pair(true, true));
}

TEST_F(BlurableComponentTest, TheSnapshotHidesTheChildrenUntilTheBlurEnds)
{
    mPage.SetMotionBlur(0.1f, true);
    mPage.RefreshBufferedImage();
    EXPECT_FALSE(mPage.IsSnapshotPending());
    EXPECT_TRUE(mPage.GetSnapshot().isValid());
    // The snapshot spans the whole page, not just the 200 px child.
    EXPECT_EQ(mPage.GetSnapshot().getWidth(), 400);
    EXPECT_FALSE(mChild->isVisible());
    mPage.EndBlur();
    EXPECT_TRUE(mChild->isVisible());
    // A new blur takes a new snapshot.
    mPage.SetMotionBlur(0.1f, true);
    EXPECT_TRUE(mPage.IsSnapshotPending());
}

TEST_F(BlurableComponentTest, WhoNeedsOpenGLRendering)
{
    // With recorded children their answer counts; a running blur always draws itself.
    EXPECT_FALSE(mPage.NeedsOpenGLRendering());
    mPage.SetMotionBlur(0.1f, false);
    EXPECT_TRUE(mPage.NeedsOpenGLRendering());
    mPage.EndBlur();
    BlurableComponent empty("empty");
    // A page with no recorded children answers true even at rest.
    EXPECT_TRUE(empty.NeedsOpenGLRendering());
    // Without a render context or a snapshot nothing is drawn.
    mPage.SetMotionBlur(0.1f, true);
    mPage.RenderOpenGL();
    EXPECT_FALSE(mPage.IsTextureReady());
}

TEST(BaseViewOpenGLAdapterTest, ASubtreeAttachedLateIsToldOnItsFirstFrame)
{
    juce::ScopedJuceInitialiser_GUI juce;
    struct Counting : UI::SmartComponent
    {
        using SmartComponent::SmartComponent;
        void OpenGLContextCreated() override { ++mCreated; }
        int mCreated = 0;
    };
    BaseViewOpenGLAdapter adapter("slot");
    Counting child("child");
    adapter.addAndMakeVisible(child);
    EXPECT_TRUE(adapter.NeedsOpenGLRendering());
    adapter.RenderOpenGL();
    // A second frame must not repeat the notice, so the count stays at 1.
    adapter.RenderOpenGL();
    EXPECT_EQ(child.mCreated, 1);
    EXPECT_TRUE(adapter.HasSeenContextCreated());
    // A real creation is still passed on after the late notice, which makes 2.
    adapter.OpenGLContextCreated();
    EXPECT_EQ(child.mCreated, 2);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
