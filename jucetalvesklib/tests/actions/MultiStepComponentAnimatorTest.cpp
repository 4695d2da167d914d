/*
 * Plays a component along timed steps on a hand-driven clock and checks where it is shown and
 * which signals come out. The fixture builds an animator from XML through Build, which also
 * connects a signal log to it; a test then asks for a play by calling an action slot, moves the
 * clock on and reads the shown rectangle, the current step and the log. Reading the log empties
 * it, so a later check sees only newer signals. Expected positions follow from the 200 x 100 root:
 * a fraction of 0.5 is 100 across or 50 down.
 */
#include <gtest/gtest.h>

#include "jucetalvesklib/src/DeclarativeUI/Signals/SignalConnector.h"
#include "jucetalvesklib/src/actions/MultiStepComponentAnimator.h"
#include "jucetalvesklib/tests/actions/ActionTestSupport.h"
#include "testsupport/widgets/ManualClock.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using DeclarativeUI::SmartComponent;
using Rect = juce::Rectangle<int>;

// Two steps of m in a 200 x 100 root: right along the top, then down while doubling its size.
const char* const kTwoSteps =
    "<smartcomponent title='m'>"
    "<step time-ms='400' initial-pos-x='0' initial-pos-y='0' initial-width='0.1' initial-height='0.1' "
    "final-pos-x='0.5' final-pos-y='0' final-width='0.1' final-height='0.1'/>"
    "<step time-ms='400' initial-pos-x='0.5' initial-pos-y='0' initial-width='0.1' initial-height='0.1' "
    "final-pos-x='0.5' final-pos-y='0.5' final-width='0.2' final-height='0.2'/>"
    "</smartcomponent>";

// Keeps the animator's signals in the order they came.
class SignalLog : public DeclarativeUI::ISmartComponentListener, public DeclarativeUI::Slots
{
public:
    SignalLog() : ISmartComponentListener("log")
    {
        // Build connects to these slots by name, so a renamed slot must be renamed there too. The
        // lambdas capture this, which ties them to this one log object.
        RegisterSlot<void(int)>("Running", [this](int inValue) { mTexts.push_back("running " + std::to_string(inValue)); });
        RegisterSlot<void(int)>("Direction", [this](int inValue) { mTexts.push_back("direction " + std::to_string(inValue)); });
        RegisterSlot<void()>("Ended", [this] { mTexts.push_back("ended"); });
    }
    std::vector<std::string> mTexts;
};

// Parameters 3 and 4 are named after their roles.
class NamedGenerator : public ActionTest::Generator
{
public:
    DeclarativeUI::IParameterController* CreateController(int32_t inParamId, SmartComponent* inComponent,
                                                          DeclarativeUI::IViewControlled* inView) override
    {
        // The cast relies on the base generator making ActionTest::Parameter objects. The name is
        // set before the caller receives the parameter.
        auto* parameter = static_cast<ActionTest::Parameter*>(Generator::CreateController(inParamId, inComponent, inView));
        parameter->mName = inParamId == 3 ? "Osc Disable" : inParamId == 4 ? "Panel Position" : "Other";
        return parameter;
    }
};

class MultiStepTest : public ::testing::Test
{
protected:
    MultiStepTest()
    {
        // Generator, components and resolver must be in the shared context before Build runs,
        // because Create gets that context to resolve the names used in the XML.
        mContext.mShared.mControllerGenerator = &mGenerator;
        mRoot.setBounds(0, 0, 200, 100);
        mRoot.AddChild(mMoved);
        mMoved->setBounds(0, 0, 20, 10);
        // Placed by hand: the root must not lay it out again when it grows.
        mMoved->SetLayoutMode(DeclarativeUI::kLayoutNone);
        mContext.mShared.mComponents = {{"R", &mRoot}, {"m", mMoved}};
        // These are the two ids NamedGenerator gives a special name; another name yields -1, which
        // means no parameter.
        mContext.mShared.mParamResolver = [](const std::string&, const std::string& inName, bool&)
        { return inName == "Pd" ? 3 : inName == "Pp" ? 4 : -1; };
    }
    ~MultiStepTest() override
    {
        // The animator goes first, while the log it signals to and the component it moves still
        // exist. Plain member destruction would run the other way round and drop the log before
        // the animator.
        mAnimator.reset();
        mLog.reset();
        mRoot.ClearChildren();
    }
    MultipleStepComponentAnimator& Build(const std::string& inAttributes, const std::string& inChildren = kTwoSteps)
    {
        // On a second Build in one test the new animator is made while the old one is still alive;
        // the assignment then destroys the old one before its log is replaced.
        mAnimator = MultipleStepComponentAnimator::Create(
            mContext.Node("<ms-component-animator title='ms' component='R' " + inAttributes + ">" + inChildren +
                          "</ms-component-animator>"),
            "ms", mContext.mShared);
        // Set before a play can start, so that time passes only when a test calls mClock.Step.
        mAnimator->SetClock(mClock);
        mLog = std::make_unique<SignalLog>();
        DeclarativeUI::SignalConnector connector(*mAnimator, *mLog);
        // A connection that fails is reported here; otherwise the later signal checks would only
        // show an empty list.
        EXPECT_TRUE(connector.Connect("mscompanim_isrunning", "Running"));
        EXPECT_TRUE(connector.Connect("mscompanim_direction", "Direction"));
        EXPECT_TRUE(connector.Connect("mscompanim_ended", "Ended"));
        return *mAnimator;
    }
    // getBoundsInParent includes the component's transform, which getBounds leaves out. The
    // animation is visible only through the former.
    Rect Shown() const { return mMoved->getBoundsInParent(); }
    // Signals as "running 1", "direction 0", "ended".
    std::vector<std::string> Signals()
    {
        // Swapping with an empty vector returns the collected texts and clears the log in one go.
        std::vector<std::string> texts;
        texts.swap(mLog->mTexts);
        return texts;
    }

    ActionTest::Context mContext;
    NamedGenerator mGenerator;
    ::Talvesk::Test::ManualClock mClock;
    SmartComponent mRoot{"R"};
    SmartComponent* mMoved = new SmartComponent("m");
    std::unique_ptr<MultipleStepComponentAnimator> mAnimator;
    std::unique_ptr<SignalLog> mLog;
};

TEST_F(MultiStepTest, StepsPlayForwardThenBackwardAsTransformsOfTheComponent)
{
    // With no direction given, animateVoid plays forward here, and the direction is reported
    // before the running state.
    MultipleStepComponentAnimator& a = Build("");
    ActionTest::Call<void()>(a, "animateVoid");
    EXPECT_EQ(Shown(), Rect(0, 0, 20, 10));
    EXPECT_EQ(Signals(), (std::vector<std::string>{"direction 1", "running 1"}));
    mClock.Step(200);
    // 200 of 400 ms is half of the way from x = 0 to x = 100, hence 50.
    EXPECT_EQ(Shown(), Rect(50, 0, 20, 10));
    mClock.Step(240); // 440 ms > 400: step 0 ends on its final rectangle, step 1 begins
    EXPECT_EQ(Shown(), Rect(100, 0, 20, 10));
    EXPECT_EQ(a.GetCurrentStep(mMoved), 1);
    mClock.Step(40 + 200); // step 1's first tick reads the clock; 200 ms later half way
    // Half way through step 1, position and size are interpolated together: y = 25 between 0 and
    // 50, width 30 between 20 and 40, height 15 between 10 and 20.
    EXPECT_EQ(Shown(), Rect(100, 25, 30, 15));
    // The component's own bounds never change.
    EXPECT_EQ(mMoved->getBounds(), Rect(0, 0, 20, 10));
    mClock.Step(240);
    EXPECT_EQ(Shown(), Rect(100, 50, 40, 20));
    EXPECT_FALSE(a.IsTimerRunning());
    std::vector<std::string> signals = Signals();
    // Must stop the test when it fails: with fewer than two signals the unsigned size() - 2 below
    // would wrap around. Only the last two are compared, so signals sent between the steps are
    // left open.
    ASSERT_GE(signals.size(), 2u);
    EXPECT_EQ(signals[signals.size() - 2], "running 0");
    EXPECT_EQ(signals.back(), "ended");

    ActionTest::Call<void(int)>(a, "animate", 0); // backward: step 1 final to initial, then step 0
    EXPECT_EQ(a.GetCurrentStep(mMoved), 1);
    mClock.Step(200);
    EXPECT_EQ(Shown(), Rect(100, 25, 30, 15));
    // 240 ms finish step 1, 40 ms give step 0 its first tick, and 200 ms bring it half way back,
    // to x = 50.
    mClock.Step(240 + 40 + 200);
    EXPECT_EQ(a.GetCurrentStep(mMoved), 0);
    EXPECT_EQ(Shown(), Rect(50, 0, 20, 10));
    // Step 0 has 200 ms left, so 400 ms surely pass its end; the timer then stops because no
    // earlier step remains.
    mClock.Step(400);
    EXPECT_EQ(Shown(), Rect(0, 0, 20, 10));
    EXPECT_FALSE(a.IsTimerRunning());
}

TEST_F(MultiStepTest, APlayDuringAStepReversesItInPlaceWhateverTheDirection)
{
    MultipleStepComponentAnimator& a = Build("");
    ActionTest::Call<void()>(a, "animateVoid");
    mClock.Step(120); // 30 % of step 0
    EXPECT_EQ(Shown(), Rect(30, 0, 20, 10));
    ActionTest::Call<void()>(a, "animateVoid"); // forward asked, but the step turns back
    // The reference points into the map of running steps, so it is read before the clock moves on
    // and the entry may go away.
    const StepAnimation& running = a.GetRunning().at(mMoved);
    EXPECT_EQ(running.mDirection, 0);
    // The elapsed time is mirrored, 400 - 120 = 280. Played backward that is 70 % of the way from
    // 100 to 0, which is x = 30 again, so the turn causes no jump.
    EXPECT_EQ(running.mElapsed, 280.0);
    EXPECT_EQ(Shown(), Rect(30, 0, 20, 10));
    // 120 ms of the reversed step are left; 121 ms go just beyond them.
    mClock.Step(121 + 40); // back at its start; the backward sequence then ends at step 0
    EXPECT_EQ(Shown(), Rect(0, 0, 20, 10));
    EXPECT_FALSE(a.IsTimerRunning());
    EXPECT_EQ(a.GetCurrentStep(mMoved), 0);
}

// A backward request is dropped before a step is started, while a forward one still creates the
// single entry for the moved component.
TEST_F(MultiStepTest, OneWayIgnoresBackwardRequests)
{
    MultipleStepComponentAnimator& a = Build("is-one-way='true'");
    ActionTest::Call<void(int)>(a, "animate", 0);
    EXPECT_TRUE(a.GetRunning().empty());
    EXPECT_EQ(Shown(), Rect(0, 0, 20, 10));
    ActionTest::Call<void()>(a, "animateVoid");
    EXPECT_EQ(a.GetRunning().size(), 1u);
}

TEST_F(MultiStepTest, TheDisableParameterJumpsToTheEndState)
{
    MultipleStepComponentAnimator& a = Build("param='Pd'");
    // Changing the value alone does not reach the animator; the UpdateViewFromModel call makes it
    // take the new value over.
    mGenerator.Latest(3).mValue = 1.0f;
    a.UpdateViewFromModel(3);
    EXPECT_TRUE(a.IsDisabled());
    ActionTest::Call<void()>(a, "animateVoid");
    EXPECT_EQ(Shown(), Rect(100, 50, 40, 20));
    // The jump skips "running 1" but still sends "running 0" and "ended", so a listener waiting
    // for the end is served without an animation too.
    EXPECT_EQ(Signals(), (std::vector<std::string>{"direction 1", "running 0", "ended"}));
    EXPECT_FALSE(a.IsTimerRunning());
}

TEST_F(MultiStepTest, WhileATutorialRunsStepsAreAppliedAtOnce)
{
    MultipleStepComponentAnimator& a = Build("");
    a.SetTutorialRunning(true);
    EXPECT_TRUE(a.IsTutorialRunning());
    EXPECT_FALSE(a.IsDisabled());
    // Forward lands on the last step's final rectangle, backward on the first step's initial one.
    const struct
    {
        int mDirection;
        Rect mShown;
        int mStep;
    } cases[] = {{1, Rect(100, 50, 40, 20), 1}, {0, Rect(0, 0, 20, 10), 0}, {1, Rect(100, 50, 40, 20), 1}};
    // The cases share one animator and depend on their order: each starts where the previous one
    // ended, and the last leaves the component at the end for the backward play below.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mDirection);
        ActionTest::Call<void(int)>(a, "animate", c.mDirection);
        EXPECT_EQ(Shown(), c.mShown);
        EXPECT_EQ(a.GetCurrentStep(mMoved), c.mStep);
        EXPECT_EQ(a.GetPositionState(), c.mDirection);
        EXPECT_FALSE(a.IsTimerRunning());
        EXPECT_TRUE(a.GetRunning().empty());
        // Taking the signals here also empties the log for the next case.
        EXPECT_EQ(Signals(), (std::vector<std::string>{"direction " + std::to_string(c.mDirection), "running 0",
                                                       "ended"}));
    }

    // Cleared: a play animates again from where the component is.
    a.SetTutorialRunning(false);
    ActionTest::Call<void(int)>(a, "animate", 0);
    EXPECT_TRUE(a.IsTimerRunning());
    // Starting a play does not move the component yet: backward begins at step 1's final
    // rectangle, which is where it already stands.
    EXPECT_EQ(Shown(), Rect(100, 50, 40, 20));
    mClock.Step(200);
    EXPECT_EQ(Shown(), Rect(100, 25, 30, 15));
}

TEST_F(MultiStepTest, ARunningAnimationStopsWhenATutorialStarts)
{
    MultipleStepComponentAnimator& a = Build("");
    ActionTest::Call<void()>(a, "animateVoid");
    mClock.Step(200);
    EXPECT_EQ(Shown(), Rect(50, 0, 20, 10));
    // Throws away the signals of the start, so that the check below sees only those caused by the
    // tutorial.
    Signals();
    a.SetTutorialRunning(true);
    mClock.Step(40);
    // Nothing moves on; the next play request jumps to its end.
    EXPECT_EQ(Shown(), Rect(50, 0, 20, 10));
    EXPECT_FALSE(a.IsTimerRunning());
    EXPECT_EQ(Signals(), (std::vector<std::string>{"running 0", "ended"}));
    ActionTest::Call<void()>(a, "animateVoid");
    EXPECT_EQ(Shown(), Rect(100, 50, 40, 20));
    // Enough time for a full step, to show that the jump left nothing running behind it.
    mClock.Step(400);
    EXPECT_EQ(Shown(), Rect(100, 50, 40, 20));
}

TEST_F(MultiStepTest, APositionParameterPlaysAndAtLoadPlacesWithoutMotion)
{
    // Stored before Build, so the position is already 1 when onAllGUILoaded places the component.
    mGenerator.mValues[4] = 1.0f;
    MultipleStepComponentAnimator& a =
        Build("", std::string("<multiple_params param='Pd'/><multiple_params param='Pp'/>") + kTwoSteps);
    a.onAllGUILoaded();
    EXPECT_EQ(a.GetPositionState(), 1);
    EXPECT_EQ(Shown(), Rect(100, 50, 40, 20));
    EXPECT_FALSE(a.IsDisabled());
    EXPECT_FALSE(a.IsTimerRunning());

    // A value just below one half counts as position 0, and the change of state starts a backward
    // play from step 1.
    mGenerator.Latest(4).mValue = 0.49f;
    a.UpdateViewFromModel(4);
    EXPECT_EQ(a.GetPositionState(), 0);
    EXPECT_TRUE(a.IsTimerRunning());
    // The root grows: a resize places the component on its current step at the new size.
    ActionTest::Call<void()>(a, "interuptVoid");
    EXPECT_FALSE(a.IsTimerRunning());
    mRoot.setSize(400, 200);
    a.OnResized(mRoot);
    // The interrupted backward play was on step 1, whose target is its initial rectangle. In a 400
    // x 200 root this gives x = 0.5 * 400 = 200, y = 0 and a size of 40 x 20.
    EXPECT_EQ(Shown(), Rect(200, 0, 40, 20));
}

TEST_F(MultiStepTest, EasedStepsStopAtTheEndButMayStartBackwards)
{
    struct Case
    {
        const char* mEasing;
        int mAtMs;
        bool mBeforeStart; // x < 0 at that time
        int mEndX;
    };
    // "BackEaseIn" ends at 1 - sin(pi / 6) = 0.5 of the way.
    for (const Case c : {Case{"BackEaseIn", 80, true, 50}, Case{"ElasticEaseOut", 120, false, 100}})
    {
        MultipleStepComponentAnimator& a =
            Build("", std::string("<smartcomponent title='m'><step time-ms='400' easing='") + c.mEasing +
                          "' final-pos-x='0.5' initial-width='0.1' initial-height='0.1' final-width='0.1' "
                          "final-height='0.1'/></smartcomponent>");
        ActionTest::Call<void()>(a, "animateVoid");
        int largest = 0;
        bool before = false;
        // Eleven ticks of 40 ms make 440 ms, which is beyond the 400 ms step, so the last position
        // read is the resting one.
        for (int t = 0; t < 440; t += 40)
        {
            mClock.Step(40);
            largest = std::max(largest, Shown().getX());
            if (t + 40 == c.mAtMs)
                before = Shown().getX() < 0;
        }
        // The bound is checked over the whole run: 100 is the step's final x (0.5 * 200), and the
        // curve must not carry the component past it at any tick. Going below the start is
        // allowed.
        EXPECT_LE(largest, 100) << c.mEasing;
        EXPECT_EQ(before, c.mBeforeStart) << c.mEasing;
        EXPECT_EQ(Shown().getX(), c.mEndX) << c.mEasing;
    }
}

TEST_F(MultiStepTest, AZeroDurationStepEndsAtItsFirstTick)
{
    MultipleStepComponentAnimator& a =
        Build("", "<smartcomponent title='m'><step time-ms='0' final-pos-x='0.5' initial-width='0.1' "
                  "initial-height='0.1' final-width='0.1' final-height='0.1'/><step/>"
                  "<step time-ms='400' initial-pos-x='0.5' final-pos-x='0.5' final-pos-y='0.5' initial-width='0.1' "
                  "initial-height='0.1' final-width='0.1' final-height='0.1'/></smartcomponent>");
    // The clock is not moved after this call: the play itself performs the first tick, and a step
    // of 0 ms is already over in it.
    ActionTest::Call<void()>(a, "animateVoid");
    EXPECT_EQ(Shown(), Rect(100, 0, 20, 10));
    // The step without "time-ms" was dropped: the next one is the vertical move.
    EXPECT_EQ(a.GetCurrentStep(mMoved), 1);
}

TEST_F(MultiStepTest, ADeletedComponentIsForgotten)
{
    MultipleStepComponentAnimator& a = Build("");
    ActionTest::Call<void()>(a, "animateVoid");
    // mMoved dangles from here on, so the remaining checks ask only about the animator's own
    // state. A later play finds nothing to move and starts no timer.
    mRoot.DeleteChild(mMoved);
    EXPECT_TRUE(a.GetRunning().empty());
    mClock.Step(1000);
    ActionTest::Call<void()>(a, "animateVoid");
    EXPECT_FALSE(a.IsTimerRunning());
}

TEST_F(MultiStepTest, BuildErrors)
{
    const struct
    {
        const char* mXml;
        const char* mError;
    } cases[] = {
        {"<ms-component-animator title='ms' component='nope'/>", "The Animator root component nope has not been found."},
        {"<ms-component-animator title='ms' component='R'><smartcomponent title='x'/></ms-component-animator>",
         "[MultipleStepComponentAnimator] Unknown component x"},
        {"<ms-component-animator title='ms' component='R'><smartcomponent/></ms-component-animator>",
         "Attribute (title) required not defined"},
        {"<ms-component-animator title='ms' component='R'><smartcomponent title='m'><step time-ms='1' "
         "to-front='yes'/></smartcomponent></ms-component-animator>",
         "no error"},
    };
    for (const auto& c : cases)
    {
        const std::string error = ActionTest::ErrorOf(
            [&] { MultipleStepComponentAnimator::Create(mContext.Node(c.mXml), "ms", mContext.mShared); });
        // "no error" is a marker in the table: for that case whatever error is raised will do, as
        // long as there is one.
        if (std::string(c.mError) == "no error")
            EXPECT_NE(error, "no error") << c.mXml; // a malformed boolean is the reader's error
        else
            EXPECT_EQ(error, c.mError) << c.mXml;
    }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
