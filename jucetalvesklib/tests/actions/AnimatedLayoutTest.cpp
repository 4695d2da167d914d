/*
 * Builds a row of three components in a container from XML, then steps a manual clock to check
 * where the items stand during and after a slide. The fixture registers the actions, builds the
 * description and hands the clock to the resulting layout, so a test only has to trigger a change
 * and advance the time. Parametrised tests at the end cover the duration and step count taken from
 * item nodes, and the error texts of refused descriptions.
 */
#include <gtest/gtest.h>

#include "jucetalvesklib/src/actions/AnimatedLayout.h"
#include "jucetalvesklib/src/actions/UiActions.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/widgets/ManualClock.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using DeclarativeUI::Components;
using DeclarativeUI::Description;
using DeclarativeUI::SmartComponent;
using DeclarativeUI::UIBuilderRig;

// The children are all described at 0,0, so an x such as 70 for c (40 + 30) can only come from the
// layout.
std::string Child(const std::string& inTitle, int inW, int inH)
{
    return "<smartcomponent title='" + inTitle + "' x='0' y='0' w='" + std::to_string(inW) + "' h='" +
           std::to_string(inH) + "'/>";
}

// A row a (40), b (30), c (50), all 20 high, in a container L.
const char* const kRow = "<animated-layout title='row' component='L' horizontal='1'><smartcomponent title='a'/>"
                         "<smartcomponent title='b'/><smartcomponent title='c'/></animated-layout>";

class AnimatedLayoutTest : public ::testing::Test
{
protected:
    // Runs before each test, so registration is repeated within one process and must precede
    // Build.
    void SetUp() override { RegisterUiActions(); }
    // Returns whether the description was accepted. mLayout is set only if the action titled "row"
    // is an AnimatedLayout, so tests that use it need that title. inConstants goes ahead of the
    // components in the description.
    bool Build(const std::string& inLayout, const std::string& inConstants = {})
    {
        mRig = std::make_unique<UIBuilderRig>();
        const std::string container = "<smartcomponent title='L' x='0' y='0' w='120' h='20'>" + Child("a", 40, 20) +
                                      Child("b", 30, 20) + Child("c", 50, 20) + "</smartcomponent>";
        const bool built = mRig->BuildText(Description(inConstants + Components(container) + "<actions>" + inLayout +
                                                       "</actions>"));
        // The clock is handed over before the test triggers its first move, so Step alone decides
        // how much time a move sees.
        if (built)
            if ((mLayout = dynamic_cast<AnimatedLayout*>(mRig->mBuilder->FindActionByName("row"))) != nullptr)
                mLayout->SetClock(mClock);
        return built;
    }
    // The name must belong to a component of the current build, as the lookup result is
    // dereferenced directly.
    SmartComponent& C(const std::string& inName) { return *mRig->Find(inName); }
    // Cuts the fixed prefix so that the cases list only the action's own text. A message without
    // that prefix comes back whole, which keeps a mismatch readable.
    std::string Error() const
    {
        const std::string prefix = "[XML] Error on parse file test_gui.xml : ";
        const std::string text = mRig->ErrorMessage();
        return text.rfind(prefix, 0) == 0 ? text.substr(prefix.size()) : text;
    }

    ::Talvesk::Test::ManualClock mClock;
    // Declared after mClock and therefore destroyed before it, so the clock outlives the rig whose
    // layout uses it.
    std::unique_ptr<UIBuilderRig> mRig;
    // Not owned: it points at an action held by the rig's builder and is null until a build finds
    // one.
    AnimatedLayout* mLayout = nullptr;
};

TEST_F(AnimatedLayoutTest, HidingAnItemSlidesTheNextOnesAndShrinksTheContainerAfterTheMove)
{
    ASSERT_TRUE(Build(kRow)) << mRig->mBuilder->GetLastError();
    ASSERT_NE(mLayout, nullptr);
    EXPECT_EQ(C("c").getX(), 70);
    EXPECT_EQ(C("L").getWidth(), 120);

    ::Talvesk::Test::LogCapture log("gui error\n");
    // Without b the row needs 40 + 50 = 90. The log line shows that this width is computed at
    // once, although it is applied only when the move ends.
    C("b").setVisible(false);
    EXPECT_EQ(log.Matching("update width of layout 90 by adding component c").size(), 1u);
    // Nothing has moved yet; the container keeps its width while the move runs.
    EXPECT_EQ(C("c").getX(), 70);
    EXPECT_TRUE(mLayout->IsTimerRunning());
    EXPECT_EQ(mLayout->GetTimerInterval(), 1);

    mClock.Step(1); // first tick: the clock is read, nothing has elapsed
    EXPECT_EQ(C("c").getX(), 70);
    mClock.Step(250); // half of 500 ms: 70 + (40 - 70) / 2
    EXPECT_EQ(C("c").getX(), 55);
    EXPECT_EQ(C("a").getX(), 0);
    EXPECT_EQ(C("L").getWidth(), 120);
    mClock.Step(250); // elapsed = 500 = duration: on target, still running
    EXPECT_EQ(C("c").getX(), 40);
    EXPECT_EQ(C("L").getWidth(), 120);
    EXPECT_TRUE(mLayout->IsTimerRunning());
    mClock.Step(1); // past the duration: finished, the pending width applied
    EXPECT_EQ(C("L").getWidth(), 90);
    EXPECT_FALSE(mLayout->IsTimerRunning());
    EXPECT_TRUE(mLayout->GetTasks().empty());
    EXPECT_FALSE(C("b").isVisible());
}

TEST_F(AnimatedLayoutTest, AGrownFirstItemJumpsTheContainerGrowsAtOnceAndTheOthersSlide)
{
    ASSERT_TRUE(Build(kRow)) << mRig->mBuilder->GetLastError();
    // The row now needs 60 + 30 + 50 = 140. Growing is applied immediately, while b still waits
    // for the first tick at its old x.
    C("a").setSize(60, 20);
    EXPECT_EQ(C("L").getWidth(), 140);
    EXPECT_EQ(C("b").getX(), 40);
    // One tick reads the clock and the other 500 ms fill the duration, so b reaches 60 and c
    // reaches 60 + 30 = 90. One more tick is needed to finish the tasks and stop the timer.
    mClock.Step(501);
    EXPECT_EQ(C("b").getX(), 60);
    EXPECT_EQ(C("c").getX(), 90);
    mClock.Step(1);
    EXPECT_FALSE(mLayout->IsTimerRunning());
}

TEST_F(AnimatedLayoutTest, TwoMovesOfOneItemBothRunAndTheLastTargetWins)
{
    ASSERT_TRUE(Build(kRow)) << mRig->mBuilder->GetLastError();
    mLayout->SetItemBounds(C("c"), 10, 0, 50, 20);
    mClock.Step(101); // 100 ms into the first move: 70 - 60 / 5
    EXPECT_EQ(C("c").getX(), 58);
    // The second move is added beside the running one, not in place of it. The first has about 400
    // ms left and the second its full duration, so the second writes the final x.
    mLayout->SetItemBounds(C("c"), 80, 0, 50, 20);
    EXPECT_EQ(mLayout->GetTasks().size(), 2u);
    mClock.Step(1000);
    EXPECT_EQ(C("c").getX(), 80);
    EXPECT_FALSE(mLayout->IsTimerRunning());
}

TEST_F(AnimatedLayoutTest, TicksOneAndAHalfMillisecondsApartAddOneMillisecondEach)
{
    ASSERT_TRUE(Build(kRow)) << mRig->mBuilder->GetLastError();
    mLayout->SetItemBounds(C("c"), 20, 0, 50, 20);
    // The ticks come by hand, 1.5 ms apart, instead of from the clock's timer.
    mClock.Stop(mLayout->GetTimer());
    // The cap makes the test fail on the tick count instead of looping forever if the tasks never
    // drain.
    int ticks = 0;
    while (!mLayout->GetTasks().empty() && ticks < 2000)
    {
        mClock.Step(1.5);
        mLayout->Tick();
        ++ticks;
        // By now 334 x 1.5 = 501 ms have passed on the clock since the first tick. Counting the
        // fractions would already have put c on its target of 20, so this position tells the two
        // ways of counting apart.
        if (ticks == 335)
        {
            // 334 ms counted after the first tick: 70 - 50 x 334 / 500, truncated.
            EXPECT_EQ(C("c").getX(), 36);
        }
    }
    // One tick reads the clock, 500 reach the duration, one passes it: about 1.5 x 500 ms.
    EXPECT_EQ(ticks, 502);
    EXPECT_EQ(C("c").getX(), 20);
}

TEST_F(AnimatedLayoutTest, ABoundTabbedGroupDelaysAHideUntilTheMovesEnd)
{
    ASSERT_TRUE(Build(kRow)) << mRig->mBuilder->GetLastError();
    // Bound to a group: the layout listens for its page changes instead of visibility.
    struct Group : DeclarativeUI::ISmartComponentListener, DeclarativeUI::Signals
    {
        Group() : ISmartComponentListener("tabs") {}
    };
    LayoutAttributes attributes;
    attributes.mLayoutComponent = &C("L");
    attributes.mHorizontal = true;
    // Declared before the layout that points to it, so it is destroyed after that layout.
    Group group;
    attributes.mTabbedGroup = &group;
    for (const char* name : {"a", "b", "c"})
    {
        LayoutItem item;
        item.mComponent = &C(name);
        attributes.mItems.push_back(item);
    }
    AnimatedLayout bound("bound", attributes);
    bound.SetClock(mClock);
    // A hide is refused even before a move has started, while a show is let through.
    EXPECT_FALSE(bound.CanChangeVisibility(C("b"), false));
    EXPECT_TRUE(bound.CanChangeVisibility(C("b"), true));
    // Starts a move, so that the hide below arrives while a task is running.
    bound.SetItemBounds(C("c"), 60, 0, 50, 20);
    SmartComponent& b = C("b");
    mRig->mBuilder.reset(); // only the bound layout listens now
    // The request is recorded but held back: the requested state turns false while the component
    // stays on screen.
    b.setVisible(false);
    EXPECT_TRUE(b.isVisible());
    EXPECT_FALSE(b.GetRequestedVisible());
    // 600 ms outlasts the move, and its end applies the hide that was held back.
    mClock.Step(600);
    EXPECT_FALSE(b.isVisible());
}

// mItems holds only the nodes inside the layout element; the other two fields are the values
// expected after the build.
struct ReadCase
{
    const char* mItems;
    int32_t mDuration;
    int32_t mStepCount;
};

class AnimatedLayoutReadTest : public AnimatedLayoutTest, public ::testing::WithParamInterface<ReadCase>
{
};

TEST_P(AnimatedLayoutReadTest, ItemNodesSetTheDurationAndStepCount)
{
    // NAME stands for b, a real component. If constants were replaced here, the "${NAME}" case
    // would yield 300 and 6 instead of 500 and 10.
    ASSERT_TRUE(Build(std::string("<animated-layout title='row' component='L' horizontal='1'>") + GetParam().mItems +
                          "</animated-layout>",
                      "<constants><string name='NAME' value='b'/></constants>"))
        << mRig->mBuilder->GetLastError();
    EXPECT_EQ(mLayout->GetDuration(), GetParam().mDuration);
    EXPECT_EQ(mLayout->GetStepCount(), GetParam().mStepCount);
}

// An item counts only when it gives both attributes: time-ms alone leaves 500 and 10. Text after
// the digits is ignored, so "300ms" reads as 300, and with two complete items the later one wins,
// giving 200 and 4.
INSTANTIATE_TEST_SUITE_P(
    Items, AnimatedLayoutReadTest,
    ::testing::Values(ReadCase{"<smartcomponent title='a'/>", 500, 10},
                      ReadCase{"<smartcomponent title='a' time-ms='300' nb-step='6'/>", 300, 6},
                      ReadCase{"<smartcomponent title='a' time-ms='300'/>", 500, 10},
                      ReadCase{"<smartcomponent title='a' time-ms='300ms' nb-step='6 steps'/>", 300, 6},
                      // Constants are not replaced in this walk: "${NAME}" names no item.
                      ReadCase{"<smartcomponent title='${NAME}' time-ms='300' nb-step='6'/>", 500, 10},
                      ReadCase{"<smartcomponent title='a' time-ms='300' nb-step='6'/>"
                               "<smartcomponent title='b' time-ms='200' nb-step='4'/>",
                               200, 4}),
    [](const auto& inInfo) { return "Case" + std::to_string(inInfo.index); });

// Here mLayout is the XML of the whole element, because the cases vary the element name too.
struct ErrorCase
{
    const char* mLayout;
    const char* mError;
};

class AnimatedLayoutErrorTest : public AnimatedLayoutTest, public ::testing::WithParamInterface<ErrorCase>
{
};

TEST_P(AnimatedLayoutErrorTest, RefusesTheDescription)
{
    EXPECT_FALSE(Build(GetParam().mLayout));
    EXPECT_EQ(Error(), GetParam().mError);
}

// The tag in the message follows the element: [LAYOUT] for animated-layout, [ComponentAnimator]
// for component-animator. Zero and negative numbers are both refused, even when the other
// attribute is valid.
INSTANTIATE_TEST_SUITE_P(
    Texts, AnimatedLayoutErrorTest,
    ::testing::Values(
        ErrorCase{"<animated-layout title='row' component='L'><group/></animated-layout>", "[LAYOUT] Unknown node group"},
        ErrorCase{"<component-animator title='row' component='L'><replace/></component-animator>",
                  "[ComponentAnimator] Unknown node replace"},
        ErrorCase{"<animated-layout title='row' component='L'><smartcomponent title='a' time-ms='0' nb-step='4'/>"
                  "</animated-layout>",
                  "[LAYOUT] a: time-ms and nb-step must be greater than 0"},
        ErrorCase{"<component-animator title='row' component='L'><smartcomponent title='a' time-ms='100' "
                  "nb-step='-1'/></component-animator>",
                  "[ComponentAnimator] a: time-ms and nb-step must be greater than 0"},
        ErrorCase{"<animated-layout title='row' component='L'><box/></animated-layout>", "[LAYOUT] Unknown node box"}),
    [](const auto& inInfo) { return "Case" + std::to_string(inInfo.index); });
} // namespace
} // namespace Talvesk::JuceTalveskLib
