/*
 * Drives a KnobMover over two sliders and a label with a hand-stepped clock, and checks the
 * proxies it animates on an overlay. The fixture fills a component map, Build creates the mover
 * from XML through that map and connects its two signals to counters, and the tests then start,
 * stop and step it. With the default ten steps in 300 ms a tick comes after each 30 ms: ticks k =
 * 0 to 8 move the knobs and tick k = 9 ends the run. FakeSlider's drawing is tested without a
 * mover, by probing pixels, and refused descriptions are compared by their exact error text.
 */
#include <gtest/gtest.h>

#include "jucetalvesklib/src/DeclarativeUI/Signals/SignalConnector.h"
#include "jucetalvesklib/src/actions/KnobMover.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "jucetalvesklib/tests/actions/ActionTestSupport.h"
#include "testsupport/widgets/ManualClock.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using DeclarativeUI::SmartComponent;

// Counts the mover's signals.
class Signals : public DeclarativeUI::ISmartComponentListener, public DeclarativeUI::Slots
{
public:
    Signals() : ISmartComponentListener("signals")
    {
        // Build connects the mover's signals by these slot names. The lambdas capture this, so the
        // object must stay in place and outlive the mover's connections.
        RegisterSlot<void()>("last", [this] { ++mLast; });
        RegisterSlot<void()>("ended", [this] { ++mEnded; });
    }
    int mLast = 0;
    int mEnded = 0;
};

class KnobMoverTest : public ::testing::Test
{
protected:
    KnobMoverTest()
    {
        // Equal parameter values leave the reversed flag as the one cause of a different movement
        // between the two knobs.
        mContext.mGenerator.mValues = {{1, 0.8f}, {2, 0.8f}};
        Widgets::SSliderAttribute plain;
        Widgets::SSliderAttribute reversed;
        reversed.mReversed = true;
        mRoot.setBounds(0, 0, 200, 100);
        mRoot.AddChild(mOverlay);
        // The overlay covers the root from the same origin, so a rectangle has the same
        // coordinates in both and k2's proxy can be compared with k2's own bounds.
        mOverlay->setBounds(0, 0, 200, 100);
        mRoot.AddChild(new Widgets::Slider("k1", plain, &mContext.mGenerator, 1));
        mRoot.AddChild(new Widgets::Slider("k2", reversed, &mContext.mGenerator, 2));
        mRoot.AddChild(new SmartComponent("lbl"));
        for (const char* name : {"k1", "k2", "lbl"})
            mContext.mShared.mComponents[name] = mRoot.GetChild(name, false);
        mContext.mShared.mComponents["ov"] = mOverlay;
        mRoot.GetChild("k2", false)->setBounds(50, 10, 30, 30);
    }
    ~KnobMoverTest() override
    {
        // The mover goes first because its proxies are children of the overlay, which
        // ClearChildren removes. Leaving it to member destruction would be too late, as that
        // starts after this body. Where Build was not called the pointer is null and reset does
        // nothing.
        mMover.reset();
        mRoot.ClearChildren();
    }
    // The order of the XML children fixes the indexes used by Knob and Alpha: slider 0 is k1,
    // slider 1 is k2, and lbl is fake component 0. The 300 ms are split over inSteps, so 10 steps
    // tick every 30 ms and 1 step ticks after 300 ms.
    KnobMover& Build(const std::string& inType, int inSteps = 10)
    {
        mMover = KnobMover::Create(
            mContext.Node("<knob-mover title='km' component='ov' time-ms='300' nb-step='" + std::to_string(inSteps) +
                          "' type='" + inType +
                          "'><knob title='k1'/><knob title='k2'/><smartcomponent title='lbl'/></knob-mover>"),
            "km", *mOverlay, mContext.mShared);
        mMover->SetClock(mClock);
        // The connector lives for this call alone; the connections it makes stay, since the
        // counters rise later while the tests step the clock.
        DeclarativeUI::SignalConnector connector(*mMover, mSignals);
        EXPECT_TRUE(connector.Connect("AnimationLastStep", "last"));
        EXPECT_TRUE(connector.Connect("AnimationEnded", "ended"));
        return *mMover;
    }
    float Knob(size_t inIndex) const { return mMover->GetFakeSliders()[inIndex]->mCurrentValue; }
    float Alpha() const { return mMover->GetFakeComponents()[0]->getAlpha(); }

    // Declared before mRoot and mMover and so destroyed after them: the sliders hold a pointer to
    // its generator, and the mover is created from its shared map.
    ActionTest::Context mContext;
    ::Talvesk::Test::ManualClock mClock;
    SmartComponent mRoot{"root"};
    // Handed to mRoot in the constructor. After DeleteChild(mOverlay) this pointer is stale and
    // must not be used.
    SmartComponent* mOverlay = new SmartComponent("ov");
    Signals mSignals;
    std::unique_ptr<KnobMover> mMover;
};

TEST_F(KnobMoverTest, ProxiesAreBuiltHiddenOverTheirComponents)
{
    KnobMover& m = Build("show");
    ASSERT_EQ(m.GetFakeSliders().size(), 2u);
    ASSERT_EQ(m.GetFakeComponents().size(), 1u);
    const FakeSlider& k2 = *m.GetFakeSliders()[1];
    EXPECT_EQ(k2.getName(), "Fake k2");
    EXPECT_EQ(k2.getParentComponent(), mOverlay);
    EXPECT_EQ(k2.getBounds(), juce::Rectangle<int>(50, 10, 30, 30));
    EXPECT_FALSE(k2.isVisible());
    EXPECT_FALSE(mOverlay->isVisible());
}

// Expected values for one direction. For "show", k1 goes from 0.5 towards 0.8, so nine of ten
// steps give 0.5 + 0.9 x 0.3 = 0.77; "hide" runs from 0.8 back towards 0.5 and gives 0.53.
struct MoveCase
{
    const char* mType;
    float mK1Start, mK1End; // after the nine moving ticks
    float mK2Start, mK2End;
    float mAlphaStart, mAlphaLast; // before the first tick, after the ninth
};

class KnobMoverMoveTest : public KnobMoverTest, public ::testing::WithParamInterface<MoveCase>
{
};

TEST_P(KnobMoverMoveTest, NineTicksMoveTheTenthEnds)
{
    const MoveCase& c = GetParam();
    KnobMover& m = Build(c.mType);
    ActionTest::Call<void()>(m, "StartAnimation");
    EXPECT_TRUE(mOverlay->isVisible());
    EXPECT_EQ(m.GetTimerInterval(), 30);
    EXPECT_FLOAT_EQ(Knob(0), c.mK1Start);
    EXPECT_FLOAT_EQ(Knob(1), c.mK2Start);
    EXPECT_FLOAT_EQ(Alpha(), c.mAlphaStart);
    mClock.Step(240); // eight ticks
    EXPECT_EQ(mSignals.mLast, 0);
    mClock.Step(30); // the ninth, k = 8
    EXPECT_EQ(mSignals.mLast, 1);
    // A tolerance is used because the position is the sum of nine float steps.
    EXPECT_NEAR(Knob(0), c.mK1End, 1e-5);
    EXPECT_NEAR(Knob(1), c.mK2End, 1e-5);
    // JUCE stores a component's alpha in 8 bits, so it reads back as a fraction of 255, here 0.8 x
    // 255 = 204. The fade follows k / 10 while the knobs have made k + 1 steps, hence 8/10 beside
    // 9/10 on the same tick.
    EXPECT_FLOAT_EQ(Alpha(), c.mAlphaLast);
    EXPECT_EQ(mSignals.mEnded, 0);
    // The tenth tick does the closing work: it hides the overlay and proxies, stops the timer and
    // sets the count back to 0, so the next start runs its full length.
    mClock.Step(30);
    EXPECT_EQ(mSignals.mEnded, 1);
    EXPECT_FALSE(mOverlay->isVisible());
    EXPECT_FALSE(m.GetFakeSliders()[0]->isVisible());
    EXPECT_EQ(m.GetTickCount(), 0);
    EXPECT_FALSE(m.IsTimerRunning());
    // No parameter was written.
    EXPECT_TRUE(mContext.mGenerator.Writes().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Types, KnobMoverMoveTest,
    // k1 shows 0.8; k2 is drawn inverted and shows 1 - 0.8. The knobs move 9/10 of the way; the
    // fade reaches 8/10 (show) or comes down to 2/10 (hide).
    ::testing::Values(MoveCase{"show", 0.5f, 0.77f, 0.5f, 0.23f, 0.0f, 204.0f / 255.0f},
                      MoveCase{"hide", 0.8f, 0.53f, 0.2f, 0.47f, 1.0f, 51.0f / 255.0f}),
    [](const auto& inInfo) { return std::string(inInfo.param.mType); });

TEST_F(KnobMoverTest, ARestartResetsTheKnobsButNotTheTickCount)
{
    KnobMover& m = Build("show");
    ActionTest::Call<void()>(m, "StartAnimation");
    mClock.Step(150); // five ticks
    ActionTest::Call<void()>(m, "StopAnimation");
    // Time passing after a stop brings no tick: the count stays at 5, and the overlay stays
    // visible because only the ending tick hides it here.
    mClock.Step(300);
    EXPECT_EQ(m.GetTickCount(), 5);
    EXPECT_TRUE(mOverlay->isVisible());
    ActionTest::Call<void()>(m, "StartAnimation");
    EXPECT_FLOAT_EQ(Knob(0), 0.5f);
    // Four moving ticks add 0.03 each to the reset 0.5, giving 0.62. A position computed from k
    // would be 0.77 at k = 8, so this tells the two apart.
    mClock.Step(150); // k = 5 .. 8 move, k = 9 ends
    EXPECT_EQ(mSignals.mEnded, 1);
    EXPECT_NEAR(Knob(0), 0.62f, 1e-5);
}

TEST_F(KnobMoverTest, OneStepEndsAtTheFirstTickAndADeletedOverlayStopsAll)
{
    KnobMover& m = Build("show", 1);
    ActionTest::Call<void()>(m, "StartAnimation");
    // With one step, tick k = 0 is already the ending one. No moving tick precedes it, so the
    // last-step signal is not sent.
    mClock.Step(300);
    EXPECT_EQ(mSignals.mEnded, 1);
    EXPECT_EQ(mSignals.mLast, 0);

    // Started again so that the timer is running when the overlay is deleted; the start after the
    // deletion must then leave it stopped.
    ActionTest::Call<void()>(m, "StartAnimation");
    mRoot.DeleteChild(mOverlay);
    EXPECT_TRUE(m.GetFakeSliders().empty());
    EXPECT_FALSE(m.IsTimerRunning());
    ActionTest::Call<void()>(m, "StartAnimation");
    EXPECT_FALSE(m.IsTimerRunning());
}

TEST(FakeSliderTest, DrawsItsSlidersImageAtItsOwnPosition)
{
    DeclarativeUI::UIBuilderRig rig; // its resources folder holds the strip
    juce::Image strip(juce::Image::ARGB, 4, 40, true);
    // Each 4 x 4 frame gets red 20 x frame, so the red read back identifies the frame: 80 means
    // frame 4, 200 means frame 10.
    for (int frame = 1; frame <= 10; ++frame)
        strip.clear({0, (frame - 1) * 4, 4, 4}, juce::Colour(static_cast<uint8_t>(frame * 20), 0, 0));
    ASSERT_TRUE(::Talvesk::Test::WritePng(strip, rig.File("strip.png")));
    ActionTest::Generator generator;
    struct Case
    {
        Widgets::SliderStyle mStyle;
        int32_t mFrames;
        float mValue;
        int mProbeX, mProbeY;
        int mRed; // -1: nothing drawn there
    };
    // The proxy is 4 x 80, or 80 x 40 for the horizontal fader.
    const Case cases[] = {
        {Widgets::kRotaryKnob, 10, 0.35f, 1, 40, 80},      // frame trunc(10 x 0.35) + 1 = 4
        {Widgets::kRotaryKnob, 10, 1.0f, 1, 40, 200},      // limited to the last frame
        {Widgets::kVerticalFader, 10, 0.0f, 1, 40, 20},    // a fader with a strip draws a frame
        {Widgets::kVerticalFader, 0, 0.25f, 1, 29, -1},    // whole image 40 high at y = 0.75 x 40
        {Widgets::kVerticalFader, 0, 0.25f, 1, 31, 20},
        {Widgets::kHorizontalFader, 0, 0.5f, 37, 1, -1},   // 4 wide at x = 0.5 x (80 - 4)
        {Widgets::kHorizontalFader, 0, 0.5f, 39, 1, 20},
        {Widgets::kDraggableText, 10, 0.5f, 1, 1, -1},     // other styles draw nothing
    };
    for (const Case& c : cases)
    {
        Widgets::SSliderAttribute attributes;
        attributes.mStyle = c.mStyle;
        attributes.mFrameCount = c.mFrames;
        Widgets::Slider slider("k", attributes, &generator, 1);
        ASSERT_TRUE(slider.SetAndLoadImage("image", "strip.png"));
        FakeSlider fake(slider);
        const bool horizontal = c.mStyle == Widgets::kHorizontalFader;
        // The size leaves the image room to travel: 80 - 40 = 40 pixels down, or 80 - 4 = 76
        // across. The fader probes lie one pixel either side of the expected edge: at 0.25 the top
        // is y = 30, so 29 is empty and 31 shows the first frame's red 20.
        fake.setBounds(0, 0, horizontal ? 80 : 4, horizontal ? 40 : 80);
        fake.mCurrentValue = c.mValue;
        // The picture starts fully transparent and the strip is opaque, so an alpha of 0 proves
        // that nothing was drawn at the probe.
        juce::Image picture(juce::Image::ARGB, fake.getWidth(), fake.getHeight(), true);
        {
            juce::Graphics g(picture);
            fake.Draw(g);
        }
        const juce::Colour pixel = picture.getPixelAt(c.mProbeX, c.mProbeY);
        if (c.mRed < 0)
            EXPECT_EQ(pixel.getAlpha(), 0) << c.mStyle << " " << c.mValue;
        else
            EXPECT_EQ(pixel.getRed(), c.mRed) << c.mStyle << " " << c.mValue;
    }
}

// The nodes have no title or component because Create takes the name and overlay as arguments. The
// name lbl is in the map but is no slider, so as a knob it fails on its type, whereas nope fails
// on the lookup; the label node is refused for its tag even though lbl exists.
TEST_F(KnobMoverTest, BuildErrors)
{
    const struct
    {
        const char* mXml;
        const char* mError;
    } cases[] = {
        {"<knob-mover nb-step='1' type='show'/>", "knob-mover: Attribute (time-ms) required not defined"},
        {"<knob-mover time-ms='1' type='show'/>", "knob-mover: Attribute (nb-step) required not defined"},
        {"<knob-mover time-ms='1' nb-step='1'/>", "knob-mover: Attribute (type) required not defined"},
        {"<knob-mover time-ms='1' nb-step='1' type='fade'/>",
         "Invalid type for knob mover: valid types are 'show' and 'hide'."},
        {"<knob-mover time-ms='1' nb-step='0' type='show'/>", "[knob-mover] km: nb-step must be at least 1"},
        {"<knob-mover time-ms='1' nb-step='1' type='show'><knob title='lbl'/></knob-mover>",
         "The child component lbl is not a slider."},
        {"<knob-mover time-ms='1' nb-step='1' type='show'><knob title='nope'/></knob-mover>",
         "The child component nope has not been found."},
        {"<knob-mover time-ms='1' nb-step='1' type='show'><smartcomponent title='nope'/></knob-mover>",
         "The child component nope has not been found."},
        {"<knob-mover time-ms='1' nb-step='1' type='show'><knob/></knob-mover>",
         "knob: Attribute (title) required not defined"},
        {"<knob-mover time-ms='1' nb-step='1' type='show'><label title='lbl'/></knob-mover>",
         "[Fake Animator] Unknown node label"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ActionTest::ErrorOf([&] { KnobMover::Create(mContext.Node(c.mXml), "km", *mOverlay, mContext.mShared); }),
                  c.mError)
            << c.mXml;
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
