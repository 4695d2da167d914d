/*
 * Runs animations on a component under a clock that moves only when a test steps it, and checks
 * the frames shown, the signals sent and the resulting visibility. The fixture paints a ten-frame
 * strip, and Build creates one animation and wires its three signals to mEvents, while FrameTarget
 * turns each override image back into a frame number. Frames and Take hand over what was recorded
 * and empty the record, so an expectation sees just what came since the last call. Several tests
 * open with hide, show, hide, because the first request is not animated and a show is immediate
 * against a hide animation.
 */
#include <gtest/gtest.h>

#include "jucetalvesklib/src/DeclarativeUI/Signals/SignalConnector.h"
#include "jucetalvesklib/src/actions/Animation.h"
#include "jucetalvesklib/src/widgets/buttons/Button.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "jucetalvesklib/tests/actions/ActionTestSupport.h"
#include "testsupport/widgets/ManualClock.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using DeclarativeUI::SmartComponent;

// Records the number of each frame it is given (its red level / 20), and 0 for no image.
class FrameTarget : public SmartComponent
{
public:
    using SmartComponent::SmartComponent;
    void SetOverrideImage(const juce::Image& inImage) override
    {
        SmartComponent::SetOverrideImage(inImage);
        mFrames.push_back(inImage.isValid() ? inImage.getPixelAt(0, 0).getRed() / 20 : 0);
    }
    std::vector<int> mFrames;
};

// Keeps the signals and the frames in the order they came.
class Events : public DeclarativeUI::ISmartComponentListener, public DeclarativeUI::Slots
{
public:
    Events() : ISmartComponentListener("events")
    {
        // The pointer is copied into each slot; the names are string literals, so it stays valid
        // as long as the slot does.
        for (const char* name : {"started", "last", "ended"})
            RegisterSlot<void()>(name, [this, name] { mTexts.push_back(name); });
    }
    std::vector<std::string> Take()
    {
        std::vector<std::string> texts;
        texts.swap(mTexts);
        return texts;
    }
    std::vector<std::string> mTexts;
};

class AnimationTest : public ::testing::Test
{
protected:
    AnimationTest()
    {
        // Ten frames of 4 x 4, frame i with red 20 i.
        juce::Image strip(juce::Image::ARGB, 4, 40, true);
        // Opaque colours and the lossless PNG keep the red level exact, so the division in
        // FrameTarget gives the number back: frame 3 is painted with red 60 and read as 60 / 20 =
        // 3.
        for (int frame = 1; frame <= 10; ++frame)
            strip.clear({0, (frame - 1) * 4, 4, 4}, juce::Colour(static_cast<uint8_t>(frame * 20), 0, 0));
        EXPECT_TRUE(::Talvesk::Test::WritePng(strip, mRig.File("strip.png")));
        mRig.mRoot.AddChild(mTarget);
        mTarget->setBounds(0, 0, 4, 4);
        mRig.mRoot.AddChild(mButton);
        mButton->setVisible(true);
        mContext.mShared.mComponents = {{"t", mTarget}, {"btn", mButton}};
    }
    ~AnimationTest() override
    {
        // The animation was created with a reference to the target, so it goes before the children
        // are cleared.
        mAnimation.reset();
        mRig.mRoot.ClearChildren();
    }
    // Replaces the current animation, so a reference from an earlier call is no longer valid. The
    // node names component t even when inTarget is given; the component passed to Create is the
    // one played on, as the button test shows.
    Animation& Build(const std::string& inAttributes, SmartComponent* inTarget = nullptr)
    {
        mAnimation = Animation::Create(mContext.Node("<animation title='anim' component='t' " + inAttributes + "/>"),
                                       "anim", inTarget != nullptr ? *inTarget : *mTarget, mContext.mShared);
        // The clock must be in place before a request starts the timer, or the pass would not
        // follow mClock.Step.
        mAnimation->SetClock(mClock);
        // The connector is local, but the connections last: the signals still arrive after Build
        // has returned.
        DeclarativeUI::SignalConnector connector(*mAnimation, mEvents);
        EXPECT_TRUE(connector.Connect("AnimationStarted", "started"));
        EXPECT_TRUE(connector.Connect("AnimationLastStep", "last"));
        EXPECT_TRUE(connector.Connect("AnimationEnded", "ended"));
        return *mAnimation;
    }
    std::vector<int> Frames()
    {
        std::vector<int> frames;
        frames.swap(mTarget->mFrames);
        return frames;
    }

    DeclarativeUI::UIBuilderRig mRig;
    ActionTest::Context mContext;
    ::Talvesk::Test::ManualClock mClock;
    // Created here and added to the root in the constructor; the fixture has no delete of its own
    // for either component. After a test deletes the target, Frames must not be called, since it
    // reads through this pointer.
    FrameTarget* mTarget = new FrameTarget("t");
    Button* mButton = new Button("btn", true);
    Events mEvents;
    std::unique_ptr<Animation> mAnimation;
};

// Ten frames have nine gaps between them, so 450 ms gives a tick every 50 ms. A full pass takes
// 500 ms: nine ticks to reach frame 10 and one more to end.
const char* const kHide = "time-ms='450' nb-step='10' type='hide' img-path='strip'";

TEST_F(AnimationTest, AHideShowsTheTenFramesThenHidesTheTarget)
{
    Build(kHide);
    mTarget->setVisible(false); // the first request is not animated
    EXPECT_FALSE(mTarget->isVisible());
    mTarget->setVisible(true); // against a hide animation: at once
    EXPECT_TRUE(mTarget->isVisible());
    EXPECT_TRUE(Frames().empty());

    // The third request plays. Frame 1 comes at once, without a clock step, and the target has to
    // stay visible until the pass has ended.
    mTarget->setVisible(false);
    EXPECT_TRUE(mTarget->isVisible());
    EXPECT_EQ(Frames(), (std::vector<int>{1}));
    EXPECT_EQ(mEvents.Take(), (std::vector<std::string>{"started"}));
    EXPECT_EQ(mAnimation->GetTimerInterval(), 50); // 450 / (10 - 1)
    // Eight ticks of 50 ms, one frame each.
    mClock.Step(400);
    EXPECT_EQ(Frames(), (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9}));
    mClock.Step(50);
    EXPECT_EQ(Frames(), (std::vector<int>{10}));
    EXPECT_EQ(mEvents.Take(), (std::vector<std::string>{"last"}));
    EXPECT_TRUE(mTarget->isVisible());
    // The last frame stays up for a whole interval before the end, which is why "last" and "ended"
    // are one tick apart.
    mClock.Step(50);
    EXPECT_EQ(mEvents.Take(), (std::vector<std::string>{"ended"}));
    EXPECT_FALSE(mTarget->isVisible());
    EXPECT_EQ(Frames(), (std::vector<int>{0})); // the override image cleared at the end
    EXPECT_FALSE(mAnimation->IsTimerRunning());
}

TEST_F(AnimationTest, AShowWithAlphaFadingRaisesTheAlphaOverThePass)
{
    Build("time-ms='450' nb-step='10' type='show' alpha-fading='true'");
    mTarget->setVisible(true); // first request
    // The qualified call runs JUCE's own setVisible and skips any override, so the component is
    // hidden without going through the usual request.
    mTarget->juce::Component::setVisible(false);
    mTarget->setVisible(false);
    mTarget->setVisible(true);
    EXPECT_TRUE(mTarget->isVisible());
    EXPECT_FLOAT_EQ(mTarget->getAlpha(), 0.0f);
    mClock.Step(200); // frame 4 of 0..9: round(255 x 4 / 9) = 113
    EXPECT_FLOAT_EQ(mTarget->getAlpha(), 113.0f / 255.0f);
    // Five more ticks reach frame 9, where 255 x 9 / 9 gives full alpha; the tick after that ends
    // the pass.
    mClock.Step(250);
    EXPECT_FLOAT_EQ(mTarget->getAlpha(), 1.0f);
    mClock.Step(50);
    EXPECT_TRUE(mTarget->isVisible());
    EXPECT_EQ(mEvents.Take(), (std::vector<std::string>{"started", "last", "ended"}));
}

struct RequestCase
{
    // Becomes the suffix of the test name, so it must be unique and hold just letters, digits and
    // underscores.
    const char* mName;
    const char* mAttributes;
    const char* mBefore; // slot called before the requests: "", "cancel"
    std::vector<bool> mAnswers; // of the requests hide (first), show, hide
    // Whether at least one signal arrives. A refused request alone does not prove it: OnSignal
    // answers false to the last hide and still plays nothing.
    bool mPlays;
};

class AnimationRequestTest : public AnimationTest, public ::testing::WithParamInterface<RequestCase>
{
};

TEST_P(AnimationRequestTest, VisibilityRequests)
{
    const RequestCase& c = GetParam();
    Animation& a = Build(std::string("time-ms='90' nb-step='10' type='hide' ") + c.mAttributes);
    if (std::string(c.mBefore) == "cancel")
        ActionTest::Call<void()>(a, "CancelAnimation");
    std::vector<bool> answers;
    // The animation is asked directly instead of through setVisible. False means that it holds the
    // change back.
    for (const bool visible : {false, true, false})
        answers.push_back(a.CanChangeVisibility(*mTarget, visible));
    EXPECT_EQ(answers, c.mAnswers);
    // The interval is 90 / 9 = 10 ms, so a pass is over after 100 ms and 200 ms leaves room to
    // spare.
    mClock.Step(200);
    const std::vector<std::string> events = mEvents.Take();
    EXPECT_EQ(!events.empty(), c.mPlays) << events.size();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AnimationRequestTest,
    ::testing::Values(
        RequestCase{"Default", "", "", {true, true, false}, true},
        // The target is shown at the start: the first hide plays.
        RequestCase{"EvenTheFirst", "trig-even-on-first-time='1'", "", {false, true, false}, true},
        RequestCase{"OnSignal", "trig-on-signal='1'", "", {true, true, false}, false},
        // The cancel skips the start of the show (which is immediate) and is spent on it.
        RequestCase{"Cancelled", "", "cancel", {true, false, false}, false}),
    [](const auto& inInfo) { return std::string(inInfo.param.mName); });

TEST_F(AnimationTest, TriggerOnSignalWaitsForTrigAnimation)
{
    Animation& a = Build(std::string(kHide) + " trig-on-signal='1'");
    mTarget->setVisible(false);
    mTarget->setVisible(true);
    // This hide is held back but not played: the target stays visible and no frame is shown until
    // the slot is called.
    mTarget->setVisible(false);
    EXPECT_TRUE(mTarget->isVisible());
    EXPECT_TRUE(Frames().empty());
    ActionTest::Call<void()>(a, "TrigAnimation");
    EXPECT_EQ(Frames(), (std::vector<int>{1}));
    mClock.Step(500);
    EXPECT_FALSE(mTarget->isVisible());
}

TEST_F(AnimationTest, SpeedPausesResumesAndDoubles)
{
    Animation& a = Build(kHide);
    mTarget->setVisible(false);
    mTarget->setVisible(true);
    mTarget->setVisible(false); // frame 1
    mClock.Step(100);           // frames 2, 3
    ActionTest::Call<void(double)>(a, "SetRelativeSpeed", 0.0);
    mClock.Step(1000);
    EXPECT_EQ(Frames(), (std::vector<int>{1, 2, 3}));
    // Resuming shows the next frame at once, then the interval is halved: 50 / 2 = 25 ms, so 50 ms
    // brings two frames.
    ActionTest::Call<void(double)>(a, "SetRelativeSpeed", 2.0);
    EXPECT_EQ(Frames(), (std::vector<int>{4}));
    EXPECT_EQ(a.GetTimerInterval(), 25);
    mClock.Step(50);
    EXPECT_EQ(Frames(), (std::vector<int>{5, 6}));
    ActionTest::Call<void(double)>(a, "SetRelativeSpeed", -1.0); // refused
    EXPECT_FLOAT_EQ(a.GetRelativeSpeed(), 2.0f);
}

TEST_F(AnimationTest, ReversingDuringAPassMirrorsTheFrameCounter)
{
    Animation& a = Build(kHide);
    mTarget->setVisible(false);
    mTarget->setVisible(true);
    mTarget->setVisible(false);
    mClock.Step(100);
    // The counter starts at 0 and already points at the next frame: after frames 1, 2 and 3 it is
    // 3, which stands for frame 4.
    EXPECT_EQ(a.GetCurrentFrame(), 3);
    ActionTest::Call<void(int)>(a, "SetReversed", 1);
    EXPECT_EQ(a.GetCurrentFrame(), 6); // 10 - 3 - 1
    // Drops frames 1 to 3, so that the next check sees only what follows the reversal.
    Frames();
    mClock.Step(100);
    // The frame that would have come next, then backwards.
    EXPECT_EQ(Frames(), (std::vector<int>{4, 3}));
}

TEST_F(AnimationTest, AnOnAnimationPlaysEachTimeTheButtonTurnsOn)
{
    Build("time-ms='90' nb-step='10' type='on'", mButton);
    mButton->SetToggleState(true);
    mClock.Step(200);
    // An "on" pass is expected to send no "started", unlike the show and hide passes above.
    EXPECT_EQ(mEvents.Take(), (std::vector<std::string>{"last", "ended"}));
    EXPECT_TRUE(mButton->GetRequestedVisible());
    EXPECT_TRUE(mButton->isVisible());
    mButton->SetToggleState(false);
    mClock.Step(200);
    EXPECT_TRUE(mEvents.Take().empty());
    mButton->SetToggleState(true);
    mClock.Step(200);
    EXPECT_EQ(mEvents.Take(), (std::vector<std::string>{"last", "ended"}));
}

TEST_F(AnimationTest, ADeletedTargetIsLeftAlone)
{
    Animation& a = Build(kHide);
    mTarget->setVisible(false);
    mTarget->setVisible(true);
    mTarget->setVisible(false);
    // The target goes in the middle of a pass, after "started". The timer must stop, later slot
    // calls must cope without a target, and neither "last" nor "ended" may follow.
    mRig.mRoot.DeleteChild(mTarget);
    mTarget = nullptr;
    EXPECT_FALSE(a.IsTimerRunning());
    ActionTest::Call<void(int)>(a, "SetReversed", 1);
    ActionTest::Call<void(const std::string&)>(a, "SetImgPath", std::string("strip"));
    mClock.Step(500);
    EXPECT_EQ(mEvents.Take(), (std::vector<std::string>{"started"}));
}

TEST_F(AnimationTest, BuildErrors)
{
    // Each row breaks one rule and the whole message is compared. In the last row the strip is 40
    // pixels high, too few to give each of 41 frames even one row.
    const struct
    {
        const char* mAttributes;
        const char* mError;
    } cases[] = {
        {"time-ms='90' nb-step='10' type='on'", "anim should be a button to have access to type on or off"},
        {"time-ms='90' nb-step='10' type='blink'", "Type not known for animation anim. Enabled are show or hide"},
        {"time-ms='90' nb-step='1' type='hide'", "[Animation] anim: nb-step must be at least 2"},
        {"time-ms='90' nb-step='0' type='hide'", "[Animation] anim: nb-step must be at least 2"},
        {"time-ms='-5' nb-step='10' type='hide'", "[Animation] anim: time-ms must not be negative"},
        {"time-ms='90' nb-step='10' type='hide' img-path='nope'", "Can't find image strip nope for slider t"},
        {"time-ms='90' nb-step='41' type='hide' img-path='strip'",
         "[Animation] anim: the image strip strip is smaller than its 41 frames"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ActionTest::ErrorOf([&] { Build(c.mAttributes); }), c.mError) << c.mAttributes;
    // For the missing attribute only its name is looked for, not the full wording.
    EXPECT_NE(ActionTest::ErrorOf([&] { Build("nb-step='10' type='hide'"); }).find("time-ms"), std::string::npos);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
