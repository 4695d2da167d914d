/*
 * Checks the envelope editor without OpenGL: role binding, point layout, drags, hit tests, grid,
 * software drawing, curve vertices and building from a description. Rig makes the editor over fake
 * controllers, and Load then sizes it and lays it out, so settings that shape the layout are
 * mostly made between the two. Model changes go in by setting a fake's value and calling
 * UpdateViewFromModel; the editor's own writes come out of the generator's call log through
 * TakeWrites. Expected positions are worked out by hand from the size, the 64-pixel points and the
 * normalised role values.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/widgets/curves/ADSREnvelope.h"
#include "jucetalvesklib/src/widgets/curves/RegisterCurveWidgets.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "jucetalvesklib/tests/widgets/curves/CurveSlots.h"
#include "testsupport/widgets/FakeParameterController.h"
#include "testsupport/widgets/MouseSynth.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
using Env = ADSREnvelope;
using ::Talvesk::Test::FakeControllerGenerator;
using ::Talvesk::Test::FakeParameterController;
using ::Talvesk::Test::MouseSynth;

// Keeps parameter ids apart from role numbers, so code that mixes up the two finds no controller.
constexpr int32_t kIdBase = 100;

// An editor over fake controllers: each bound role gets the id 100 + role and starts at the
// value given.
class Rig
{
public:
    explicit Rig(const std::map<int, float>& inValues, bool inShiftDrag = false,
                 std::function<void(FakeParameterController&)> inSetup = {})
    {
        // The hook has to be in place, and mValues filled, before the editor is made below, since
        // its controllers get their start values here. It captures this, so a Rig must stay where
        // it was built.
        mGenerator.mOnCreate = [this, inSetup](FakeParameterController& ioController)
        {
            const int role = ioController.mParamId - kIdBase;
            if (const auto it = mValues.find(role); it != mValues.end())
                ioController.mValue = it->second;
            // Runs after the start value is set, so a test can override it or add items and a
            // range.
            if (inSetup)
                inSetup(ioController);
        };
        mValues = inValues;
        UI::ParamRoleDescription roles;
        roles.mRoleNames = Env::RoleNames();
        // Ids and titles are parallel lists: entry n of one belongs to entry n of the other. Roles
        // missing from the map stay unbound.
        for (const auto& [role, value] : inValues)
        {
            roles.mIds.push_back(kIdBase + role);
            roles.mTitles.push_back(Env::RoleNames()[static_cast<size_t>(role)]);
        }
        roles.mGenerator = &mGenerator;
        mEditor = std::make_unique<Env>("Env", std::move(roles), inShiftDrag);
    }
    ~Rig()
    {
        // A test that never calls Load has an editor without a parent, hence the second check.
        // When the editor's constructor throws, this destructor does not run at all.
        if (mEditor != nullptr && mEditor->getParentComponent() != nullptr)
            mParent.removeChildComponent(mEditor.get());
    }
    // Sized, children loaded and laid out inside a parent of the same size.
    Env& Load(int inWidth, int inHeight)
    {
        mParent.setSize(inWidth, inHeight);
        mParent.addAndMakeVisible(mEditor.get());
        // The size comes before UpdateAfterChildrenLoading, so that the layout has a width and
        // height to divide.
        mEditor->setSize(inWidth, inHeight);
        mEditor->UpdateAfterChildrenLoading();
        return *mEditor;
    }
    FakeParameterController& Param(int inRole)
    {
        for (FakeParameterController* controller : mGenerator.mMade)
            if (controller->mParamId == kIdBase + inRole)
                return *controller;
        throw std::runtime_error("role not bound");
    }
    // Writes of the controllers since the last call, as "role=value[!]" (! when notified).
    std::vector<std::string> TakeWrites()
    {
        std::vector<std::string> writes;
        // Other kinds of call are skipped here, but the clear below drops them too.
        for (const auto& call : mGenerator.mCalls)
            if (call.mWhat == "value")
            {
                std::ostringstream text;
                // Rounding to four decimals keeps the expected strings short: 100 / 168 reads
                // 0.5952.
                text << Env::RoleNames()[static_cast<size_t>(call.mParamId - kIdBase)] << "="
                     << std::round(call.mValue * 10000.0f) / 10000.0f << (call.mFlag ? "!" : "");
                writes.push_back(text.str());
            }
        mGenerator.mCalls.clear();
        return writes;
    }
    // Declared first so that it is built before the components and destroyed after them. The
    // editor comes last and goes first, while its controllers' generator and its parent still
    // exist.
    juce::ScopedJuceInitialiser_GUI mJuce;
    std::map<int, float> mValues;
    FakeControllerGenerator mGenerator;
    juce::Component mParent;
    std::unique_ptr<Env> mEditor;
};

// The four roles an editor cannot do without. With three full segments of 100 pixels they give an
// attack of 50, a decay of 100 and a release of 25.
const std::map<int, float> kPlain = {{Env::kAttack, 0.5f}, {Env::kDecay, 1.0f}, {Env::kSustain, 0.5f},
                                     {Env::kRelease, 0.25f}};

std::string BuildError(const std::map<int, float>& inValues,
                       std::function<void(FakeParameterController&)> inSetup = {})
{
    try
    {
        // Building is the whole test: the message of a CException is returned, and an empty string
        // means that the constructor accepted the roles. Other exceptions pass through.
        Rig rig(inValues, false, std::move(inSetup));
    }
    catch (const CException& inError)
    {
        return inError.what();
    }
    return {};
}

TEST(ADSREnvelopeTest, TheRoleTableAndTheConstructionErrors)
{
    // The order matters because a role's number is its index here, and Rig looks up the titles by
    // that number.
    const std::vector<std::string> expected = {
        "attack",     "decay",        "sustain",      "release",
        "delay",      "att_curve",    "dec_curve",    "rel_curve",
        "peak",       "initialPeak",  "releaseLevel", "feedback_current_phase",
        "feedback_phase_position",    "edited_point", "amplitudeStart",
        "feedback_value"};
    EXPECT_EQ(Env::RoleNames(), expected);

    juce::ScopedJuceInitialiser_GUI juce;
    // Roles 0 to 3 are attack, decay, sustain and release; leaving out any one of them must fail.
    for (const int missing : {0, 1, 2, 3})
    {
        std::map<int, float> values = kPlain;
        values.erase(missing);
        EXPECT_THAT(BuildError(values), ::testing::HasSubstr("Env: Missing required parameter")) << missing;
    }
    std::map<int, float> both = kPlain;
    both[Env::kFeedbackPhasePosition] = 0.0f;
    both[Env::kFeedbackValue] = 0.0f;
    EXPECT_THAT(BuildError(both),
                ::testing::HasSubstr("(Env) can't use both feedback_value and feedback_phase_position"));
    // A fake without items counts as continuous and is refused; the same role with two items is
    // accepted.
    std::map<int, float> phase = kPlain;
    phase[Env::kFeedbackPhase] = 0.0f;
    EXPECT_THAT(BuildError(phase), ::testing::HasSubstr("[ADSR] Feedback Current Phase must be discrete"));
    EXPECT_EQ(BuildError(phase,
                         [](FakeParameterController& ioController)
                         {
                             if (ioController.mParamId == kIdBase + Env::kFeedbackPhase)
                                 ioController.mItems = {"a", "b"};
                         }),
              "");
    Rig rig(kPlain);
    EXPECT_THROW(rig.mEditor->SetFeedbackType("scanner"), CException);
    // Built a second time by hand because EXPECT_THROW checks the type of the exception but not
    // its text.
    try
    {
        rig.mEditor->SetFeedbackType("scanner");
    }
    catch (const CException& inError)
    {
        EXPECT_THAT(inError.what(), ::testing::HasSubstr("[ADSR] Unknown feedback type scanner"));
    }
    // An empty type is valid and means no error, unlike an unknown word.
    for (const char* type : {"", "smooth-scanner", "hard-scanner", "vertical-bar"})
        EXPECT_NO_THROW(rig.mEditor->SetFeedbackType(type)) << type;
}

TEST(ADSREnvelopeTest, LayoutWithoutDelayPlacesThreeSegments)
{
    Rig rig(kPlain);
    Env& env = *rig.mEditor;
    // A sustain of zero width puts its end on point 3, so the release starts there.
    env.SetSustainStyle(Env::SustainStyle::kLine, 0.0f);
    rig.Load(300, 200);
    EXPECT_FALSE(env.HasDelay());
    // Points are 64 pixels wide. Half of that, 32, is kept free at the top, which leaves 200 - 32
    // = 168 pixels for levels.
    EXPECT_EQ(env.GetPoint(0).getWidth(), 64);
    // A full-scale segment is 300 / 3 px; levels are d x (200 - 32) above the bottom.
    EXPECT_FLOAT_EQ(env.GetRoleValue(Env::kAttack), 50.0f);
    // Time roles hold pixels after the layout: 1.0 x 100. The sustain holds a height: 0.5 x 168 =
    // 84.
    EXPECT_FLOAT_EQ(env.GetRoleValue(Env::kDecay), 100.0f);
    EXPECT_FLOAT_EQ(env.GetRoleValue(Env::kRelease), 25.0f);
    EXPECT_FLOAT_EQ(env.GetRoleValue(Env::kSustain), 84.0f);
    struct Case
    {
        int mPoint;
        juce::Point<int> mCentre;
        bool mVisible;
    };
    // Each x adds up from the left: 0 + 50 for the attack, + 100 for the decay, + 25 for the
    // release.
    const Case cases[] = {
        {0, {0, 200}, false},  // follows the release level (unbound: 0)
        {1, {0, 200}, false},  // no delay
        {2, {50, 32}, true},   // unbound peak: half a point below the top
        {3, {150, 116}, true}, // 200 - 84
        {4, {175, 200}, true},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(env.GetPoint(c.mPoint).GetCentre(), c.mCentre) << c.mPoint;
        EXPECT_EQ(env.GetPoint(c.mPoint).isVisible(), c.mVisible) << c.mPoint;
    }
}

TEST(ADSREnvelopeTest, LayoutWithDelayAndStartLevelUsesQuarters)
{
    std::map<int, float> values = kPlain;
    // Binding the delay makes four segments of 400 / 4 = 100 pixels instead of three.
    values[Env::kDelay] = 0.5f;
    values[Env::kAmplitudeStart] = 0.25f;
    values[Env::kRelease] = 0.5f;
    Rig rig(values);
    Env& env = *rig.mEditor;
    env.SetSustainStyle(Env::SustainStyle::kLine, 0.0f);
    rig.Load(400, 200);
    EXPECT_TRUE(env.HasDelay());
    EXPECT_TRUE(env.HasStartLevel());
    // The start level lifts point 0 by 0.25 x 168 = 42 to y 158. The delay and attack of 0.5 add
    // 50 each, the decay 100 and the release 50. With both roles bound, points 0 and 1 are shown
    // as well.
    const std::vector<juce::Point<int>> centres = {{0, 158}, {50, 200}, {100, 32}, {200, 116}, {250, 200}};
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(env.GetPoint(i).GetCentre(), centres[static_cast<size_t>(i)]) << i;
        EXPECT_TRUE(env.GetPoint(i).isVisible()) << i;
    }
}

TEST(ADSREnvelopeTest, SustainWidthTimeModesAndBipolarLevels)
{
    struct Case
    {
        const char* mWhat;
        bool mUsingRates;
        bool mLinear;
        bool mBipolar;
        // In shares of the width: 1 gives the sustain 400 / 3 = 133.3 pixels and 0 gives it none.
        float mSustainSize;
        float mRelease;
        float mSustain;
        // Sums are cut to whole pixels at each point. In the first row a segment is 88.9 wide, so
        // point 3 is at 44 + 88 = 132, and sustain and release together add int(133.3 + 88.9) =
        // 222.
        int mPoint4X;
        int mPoint3Y;
    };
    // W 400, no delay: Ws = 400 x size / 3, a full segment (400 - Ws) / 3.
    const Case cases[] = {
        {"line of one share", false, true, false, 1.0f, 1.0f, 0.5f, 132 + 222, 116},
        {"rates, not linear, 1 is empty", true, false, false, 0.0f, 1.0f, 0.5f, 132 + 0, 116},
        {"rates, not linear, 0 is full", true, false, false, 0.0f, 0.0f, 0.5f, 132 + 133, 116},
        // Bipolar: the unbound delay reads H / 2 = 100 too.
        {"bipolar levels inset by a point", false, true, true, 0.0f, 0.0f, 0.5f, 100 + 66 + 133, 100},
    };
    for (const Case& c : cases)
    {
        std::map<int, float> values = kPlain;
        values[Env::kRelease] = c.mRelease;
        values[Env::kSustain] = c.mSustain;
        // With non-linear rates a value counts backwards, so 1 is an empty segment. A half is the
        // same both ways, which leaves attack and decay at 66 pixels each and the release as the
        // one value under test.
        values[Env::kDecay] = c.mUsingRates ? 0.5f : 1.0f;
        Rig rig(values);
        Env& env = *rig.mEditor;
        env.SetSustainStyle(Env::SustainStyle::kLine, c.mSustainSize);
        env.SetUsingRates(c.mUsingRates);
        env.SetLinearTime(c.mLinear);
        env.SetBipolar(c.mBipolar);
        rig.Load(400, 200);
        EXPECT_EQ(env.GetPoint(4).GetCentre().x, c.mPoint4X) << c.mWhat;
        EXPECT_EQ(env.GetPoint(3).GetCentre().y, c.mPoint3Y) << c.mWhat;
    }
}

TEST(ADSREnvelopeTest, ThePhaseRoleCountsTheDelayPhaseEvenWithoutADelay)
{
    for (const bool delay : {false, true})
    {
        std::map<int, float> values = kPlain;
        values[Env::kFeedbackPhase] = 0.0f;
        if (delay)
            values[Env::kDelay] = 0.0f;
        Rig rig(values, false,
                [](FakeParameterController& ioController)
                {
                    if (ioController.mParamId == kIdBase + Env::kFeedbackPhase)
                    {
                        ioController.mItems = {"0", "1", "2", "3", "4", "5"};
                        // Item 2 of six. Without a delay role it must read as 3, because the phase
                        // numbers still count the delay.
                        ioController.mCurrentItem = 2;
                    }
                });
        Env& env = rig.Load(300, 200);
        EXPECT_FLOAT_EQ(env.GetRoleValue(Env::kFeedbackPhase), delay ? 2.0f : 3.0f);
        // Item 0 is idle and stays 0 in both cases; the shift by one must not turn it into a
        // phase.
        rig.Param(Env::kFeedbackPhase).mCurrentItem = 0;
        EXPECT_TRUE(env.ReadRoleValue(Env::kFeedbackPhase));
        EXPECT_FLOAT_EQ(env.GetRoleValue(Env::kFeedbackPhase), 0.0f);
        EXPECT_FALSE(env.ReadRoleValue(Env::kFeedbackPhase)) << "unchanged";
        // The role table ends at index 15, so 16 is out of range and must give false rather than a
        // read past the end.
        EXPECT_FALSE(env.ReadRoleValue(16));
        EXPECT_FALSE(env.ReadRoleValue(Env::kPeak)) << "unbound";
    }
}

TEST(ADSREnvelopeTest, AZeroTimeRangeGivesNoNaN)
{
    Rig rig(kPlain, false,
            [](FakeParameterController& ioController)
            { ioController.mMapping.SetRange(0.0f, 0.0f); });
    Env& env = rig.Load(300, 200);
    for (const int role : {Env::kAttack, Env::kDecay, Env::kRelease})
        EXPECT_TRUE(std::isfinite(env.GetRoleValue(role))) << role;
    env.RebuildCurveGeometry();
    for (const float v : env.GetCurveVertices())
        ASSERT_TRUE(std::isfinite(v));
}

TEST(ADSREnvelopeTest, DragsWriteTheirRolesInOrderWithTheNotifyFlags)
{
    std::map<int, float> values = kPlain;
    values[Env::kPeak] = 1.0f;
    struct Case
    {
        const char* mWhat;
        int mPoint;
        juce::Point<int> mTo;
        bool mShift;
        // The order and the marks both count. In a shift drag the decay and attack go out without
        // a notification and the peak, written last, carries it.
        std::vector<std::string> mWrites;
        // Where points 2 and 3 stand after the drag. A plain drag writes its roles but leaves the
        // points at 50 and 150, while a shift drag has moved point 2 itself.
        int mPoint2X;
        int mPoint3X;
    };
    // W 300, no delay: a full segment is 100 px; levels over 200 - 32.
    const Case cases[] = {
        {"attack and peak", 2, {80, 100}, false, {"attack=0.8!", "peak=0.5952!"}, 50, 150},
        {"shift keeps point 3", 2, {80, 100}, true, {"decay=0.7", "attack=0.8", "peak=0.5952!"}, 80, 150},
        {"shift stops at a full attack", 2, {130, 100}, true, {"decay=0.5", "attack=1", "peak=0.5952!"}, 100, 150},
        {"decay and sustain", 3, {120, 40}, false, {"decay=0.7!", "sustain=0.9524!"}, 50, 150},
        {"release", 4, {225, 0}, false, {"release=0.75!"}, 50, 150},
        {"point 0 without a start level", 0, {10, 10}, false, {}, 50, 150},
    };
    for (const Case& c : cases)
    {
        // The editor is built with shift dragging on for each row, so the modifier key alone
        // decides which way a drag goes.
        Rig rig(values, true);
        Env& env = *rig.mEditor;
        env.SetSustainStyle(Env::SustainStyle::kLine, 0.0f);
        rig.Load(300, 200);
        // Drops the writes made while loading, so that the next call returns those of the drag.
        rig.TakeWrites();
        MouseSynth mouse(env.GetPoint(c.mPoint));
        const int modifiers = MouseSynth::kLeft | (c.mShift ? juce::ModifierKeys::shiftModifier : 0);
        const juce::MouseEvent event = mouse.Make({0.0f, 0.0f}, modifiers);
        // The press comes first, as with a real mouse, and hands over the centre from which the
        // drag starts.
        env.OnPointPressed(env.GetPoint(c.mPoint), c.mPoint, env.GetPoint(c.mPoint).GetCentre(), event);
        env.OnPointDragged(env.GetPoint(c.mPoint), c.mPoint, c.mTo, event);
        EXPECT_EQ(rig.TakeWrites(), c.mWrites) << c.mWhat;
        EXPECT_EQ(env.GetPoint(2).GetCentre().x, c.mPoint2X) << c.mWhat;
        EXPECT_EQ(env.GetPoint(3).GetCentre().x, c.mPoint3X) << c.mWhat;
        // Point 0 without a start level writes nothing, so its last drag is left unchecked.
        if (c.mPoint > 0)
        {
            EXPECT_EQ(env.GetLastDrag().mIndex, c.mPoint) << c.mWhat;
        }
    }
}

TEST(ADSREnvelopeTest, ShiftDraggingPointOneKeepsBothSegmentsWithinAShare)
{
    std::map<int, float> values = kPlain;
    values[Env::kDelay] = 0.5f;
    Rig rig(values, true);
    Env& env = *rig.mEditor;
    env.SetSustainStyle(Env::SustainStyle::kLine, 0.0f);
    // The delay and attack of 0.5 put point 1 at 50 and point 2 at 100, and the full decay puts
    // point 3 at 200.
    rig.Load(400, 200);
    // Full share 100 px; point 2 at 100: point 1 may go from 0 to 100.
    struct Case
    {
        int mX;
        int mClamped;
    };
    // Point 1 has to stay within one share of both neighbours: at most 0 + 100 from the left edge
    // and at least 100 - 100 from point 2. The delay takes the new width and the attack gives it
    // up.
    for (const Case& c : {Case{-20, 0}, Case{60, 60}, Case{150, 100}})
    {
        const Env::ClampedX clamped = env.ClampDraggedX(1, c.mX, true);
        EXPECT_EQ(clamped.mX, c.mClamped) << c.mX;
        EXPECT_EQ(clamped.mMainRole, Env::kDelay);
        EXPECT_EQ(clamped.mOtherRole, Env::kAttack);
    }
    // Point 0 has no time role, so it stays at x 0 and reports -1 instead of a role.
    EXPECT_EQ(env.ClampDraggedX(0, 50, true).mX, 0);
    EXPECT_EQ(env.ClampDraggedX(0, 50, true).mMainRole, -1);
    // Without shift the x passes through unchanged here, although 390 lies 190 pixels beyond point
    // 3.
    EXPECT_EQ(env.ClampDraggedX(4, 390, false).mX, 390);
    EXPECT_EQ(env.ClampDraggedX(4, 390, true).mX, 300); // point 3 at 200 + one share
}

TEST(ADSREnvelopeTest, PressingAPointWritesTheEditedPoint)
{
    std::map<int, float> values = kPlain;
    // Binding this role is what makes a press write something; kPlain leaves it out.
    values[Env::kEditedPoint] = 0.0f;
    Rig rig(values);
    Env& env = *rig.mEditor;
    env.SetSustainStyle(Env::SustainStyle::kLine, 0.0f);
    rig.Load(300, 200);
    rig.TakeWrites();
    MouseSynth mouse(env.GetPoint(3));
    env.OnPointPressed(env.GetPoint(3), 3, env.GetPoint(3).GetCentre(), mouse.Make({0.0f, 0.0f}, MouseSynth::kLeft));
    // Without a start level the index is one less; a step is a third.
    EXPECT_EQ(rig.TakeWrites(), std::vector<std::string>{"edited_point=0.6667"});
}

TEST(ADSREnvelopeTest, ClicksReachThePointsOnlyInEditableMode)
{
    Rig rig(kPlain);
    Env& env = rig.Load(300, 200);
    const juce::Point<int> onPoint = env.GetPoint(3).GetCentre();
    for (const int mode : {0, 1, 2, 3})
    {
        env.SetDisplayMode(mode);
        EXPECT_EQ(env.hitTest(onPoint.x, onPoint.y), mode == 3) << mode;
        EXPECT_EQ(env.GetPoint(3).isVisible(), mode == 3) << mode;
        // No point lies near the top right corner, so a click there is refused in mode 3 too.
        EXPECT_FALSE(env.hitTest(299, 1)) << mode;
    }
    // Hidden points still take clicks in mode 3.
    const juce::Point<int> hidden = env.GetPoint(1).getBounds().getCentre();
    EXPECT_FALSE(env.GetPoint(1).isVisible());
    EXPECT_TRUE(env.hitTest(hidden.x, hidden.y));
}

using CurveTestSupport::CallSlot;

TEST(ADSREnvelopeTest, TheStatusSlotAndTheLastPointReport)
{
    Rig rig(kPlain);
    Env& env = rig.Load(300, 200);
    // The slot's first argument is matched with the index less one, its second is the mode.
    env.SetIndex(2);
    ::Talvesk::Test::SignalProbe probe;
    // Watching starts before the slots are called, as a signal sent earlier would not be recorded.
    ASSERT_TRUE(probe.Watch<void(double)>(env, "SendLastPtPosition"));
    CallSlot<void(int, int)>(env, "adsrenvelope_status", 0, 1);
    EXPECT_EQ(env.GetDisplayMode(), 3) << "index 2 answers to 1 only";
    CallSlot<void(int, int)>(env, "adsrenvelope_status", 1, 1);
    EXPECT_EQ(env.GetDisplayMode(), 1);
    // Switching to mode 1 sends nothing; the report comes with the switch to mode 3.
    EXPECT_TRUE(probe.Events().empty());
    CallSlot<void(int, int)>(env, "adsrenvelope_status", 1, 3);
    // Sustain width 100, a share 200 / 3: point 4 at 99 + int(100 + 16.7) = 215, its box
    // ending at 215 - 32 + 64 = 247 of 300.
    ASSERT_EQ(probe.Events().size(), 1u);
    EXPECT_EQ(probe.Events()[0], "SendLastPtPosition(0.823333)");
    EXPECT_NEAR(env.GetLastPointRatio(), 247.0f / 300.0f, 1e-6f);
    probe.Clear();
    // The box now ends at 64 of 300, about 0.21. The signal still gives 0.3, while the stored
    // ratio reads 0.
    env.GetPoint(4).setTopLeftPosition(0, 0);
    CallSlot<void()>(env, "LastPtPositionAsked");
    EXPECT_EQ(probe.Events(), std::vector<std::string>{"SendLastPtPosition(0.3)"});
    EXPECT_EQ(env.GetLastPointRatio(), 0.0f);
}

TEST(ADSREnvelopeTest, GridCountsAreClampedToWhatTheLineIndexCounts)
{
    Rig rig(kPlain);
    struct Case
    {
        uint64_t mX;
        uint64_t mY;
        uint32_t mGx;
        uint32_t mGy;
    };
    // Zero is raised to 1 so that a division remains. Values above the limit stop at 254 across
    // and 255 down: 256 gives 255, where a cut to eight bits would give 0.
    for (const Case& c : {Case{0, 0, 1, 1}, Case{16, 4, 16, 4}, Case{254, 255, 254, 255}, Case{255, 256, 254, 255},
                          Case{100000, 100000, 254, 255}})
    {
        rig.mEditor->SetGrid(juce::Colours::white, c.mX, c.mY);
        EXPECT_EQ(rig.mEditor->GetGridX(), c.mGx) << c.mX;
        EXPECT_EQ(rig.mEditor->GetGridY(), c.mGy) << c.mY;
    }
}

TEST(ADSREnvelopeTest, GridLineAlphasFollowTheDivisions)
{
    Rig rig(kPlain);
    Env& env = *rig.mEditor;
    struct Case
    {
        uint64_t mGx;
        std::vector<int> mAlphas; // lines 0..8 at grid alpha 200
    };
    const Case cases[] = {
        {8, {200, 200, 200, 200, 200, 200, 200, 200, 200}},
        {12, {200, 70, 70, 200, 70, 70, 200, 70, 70}},
        {16, {200, 70, 70, 70, 200, 70, 70, 70, 200}},
        {32, {200, 70, 70, 70, 135, 70, 70, 70, 200}},
        {24, {200, 70, 70, 70, 70, 70, 70, 70, 200}},
    };
    for (const Case& c : cases)
    {
        env.SetGrid(juce::Colour::fromRGBA(255, 255, 255, 200), c.mGx, 1);
        for (int i = 0; i <= 8; ++i)
            EXPECT_EQ(env.GetGridLineColour(i).getAlpha(), c.mAlphas[static_cast<size_t>(i)]) << c.mGx << " " << i;
    }
}

juce::Image Paint(Env& ioEnv)
{
    // The image starts out transparent, so whatever is read back was put there by Draw, called
    // here directly and not through the component's paint.
    juce::Image image(juce::Image::ARGB, ioEnv.getWidth(), ioEnv.getHeight(), true);
    juce::Graphics g(image);
    ioEnv.Draw(g);
    return image;
}

TEST(ADSREnvelopeTest, SoftwareDrawingProbes)
{
    Rig rig(kPlain);
    Env& env = *rig.mEditor;
    env.SetSustainStyle(Env::SustainStyle::kLine, 0.0f);
    // Glow would add colour around the stroke and spoil the exact values below.
    env.SetDrawGlow(false);
    env.SetLineThickness(6.0f);
    env.GetBackground().SetColour(juce::Colour(0xff000000));
    env.GetForeground().SetColour(juce::Colour(0xff00ff00));
    // The first colour is used for the curve in mode 0 and the second in mode 2; modes 1 and 3
    // take the foreground.
    env.SetColours(juce::Colour(0xffff0000), juce::Colour(0xff0000ff));
    env.SetGrid(juce::Colour::fromRGBA(255, 255, 255, 100), 4, 2);
    rig.Load(300, 200);
    struct Case
    {
        int mMode;
        juce::uint32 mCurve;
        // Over black a fill shows its alpha directly: 0.2 x 255 = 51 and 0.1 x 255 = 26. At x 110
        // the decay is at y 32 + 60 x 0.84 = 82, so y 190 is well inside the fill.
        int mFillGreen; // below the decay at (110, 190), over the black background
        int mFillBlue;
    };
    const Case cases[] = {
        {0, 0xffff0000u, 0, 0},  // default colour, no fill
        {1, 0x4c00ff00u, 51, 0}, // foreground at alpha 76; fill 0.2
        {2, 0x990000ffu, 0, 51}, // highlight at alpha 153; the fill in the highlight colour
        {3, 0xff00ff00u, 26, 0}, // foreground; fill 0.1
    };
    for (const Case& c : cases)
    {
        env.SetDisplayMode(c.mMode);
        EXPECT_EQ(env.GetCurveColour().getARGB(), c.mCurve) << c.mMode;
        const juce::Image image = Paint(env);
        // The attack runs straight from (0, 200) to (50, 32): at x = 25 it is at y = 116.
        if (c.mMode == 0 || c.mMode == 3)
        {
            EXPECT_EQ(image.getPixelAt(25, 116).getARGB(), c.mCurve) << c.mMode;
        }
        const juce::Colour fill = image.getPixelAt(110, 190);
        EXPECT_NEAR(fill.getGreen(), c.mFillGreen, 1) << c.mMode;
        EXPECT_NEAR(fill.getBlue(), c.mFillBlue, 1) << c.mMode;
        // Background where neither the grid nor the curve passes.
        EXPECT_EQ(image.getPixelAt(250, 20).getARGB(), 0xff000000u) << c.mMode;
    }
    env.SetDisplayMode(3);
    const juce::Image image = Paint(env);
    // Vertical line 1 outlines x = 298 / 4 + 1 .. + 2 at the full grid alpha (4 < 12); the
    // one horizontal line (y = 100, 2 rows) at 35 % of it.
    EXPECT_NEAR(image.getPixelAt(76, 20).getRed(), 100, 3);
    EXPECT_NEAR(image.getPixelAt(250, 100).getRed(), 35, 2);
    EXPECT_NEAR(image.getPixelAt(250, 101).getRed(), 35, 2);
    EXPECT_EQ(image.getPixelAt(250, 103).getRed(), 0);
}

TEST(ADSREnvelopeTest, TheFeedbackDotSitsOnThePlayingPhase)
{
    std::map<int, float> values = kPlain;
    values[Env::kFeedbackPhase] = 0.0f;
    values[Env::kFeedbackPhasePosition] = 0.5f;
    // Declared before the rig because the setup captures it by reference.
    int phase = 3;
    Rig rig(values, false,
            [&phase](FakeParameterController& ioController)
            {
                if (ioController.mParamId == kIdBase + Env::kFeedbackPhase)
                {
                    ioController.mItems = {"0", "1", "2", "3", "4", "5"};
                    ioController.mCurrentItem = phase - 1; // no delay: read as index + 1
                }
            });
    Env& env = *rig.mEditor;
    env.SetSustainStyle(Env::SustainStyle::kLine, 0.0f);
    rig.Load(300, 200);
    struct Case
    {
        int mStep;
        std::optional<juce::Point<float>> mDot;
    };
    // Points: 1 (0, 200), 2 (50, 32), 3 (150, 116), 4 (175, 200).
    const Case cases[] = {
        {2, juce::Point<float>(100.0f, 74.0f)}, // decay, halfway between points 2 and 3
        {1, juce::Point<float>(25.0f, 116.0f)}, // attack
        {3, juce::Point<float>(150.0f, 116.0f)}, // sustain: on point 3
        {4, juce::Point<float>(162.5f, 158.0f)}, // release
        {5, std::nullopt},                       // phase 6: none
    };
    for (const Case& c : cases)
    {
        rig.Param(Env::kFeedbackPhase).mCurrentItem = c.mStep;
        // Changing the fake's item does not reach the editor by itself; this call makes it read
        // the role again.
        env.UpdateViewFromModel(kIdBase + Env::kFeedbackPhase);
        const std::optional<juce::Point<float>> dot = env.GetFeedbackDot();
        // Has to stop the test on a mismatch, as the expected dot is read below whenever the
        // editor gives one.
        ASSERT_EQ(dot.has_value(), c.mDot.has_value()) << c.mStep;
        if (dot)
        {
            EXPECT_FLOAT_EQ(dot->x, c.mDot->x) << c.mStep;
            EXPECT_FLOAT_EQ(dot->y, c.mDot->y) << c.mStep;
        }
    }
    rig.Param(Env::kFeedbackPhase).mCurrentItem = 0; // idle: no dot
    env.UpdateViewFromModel(kIdBase + Env::kFeedbackPhase);
    EXPECT_FALSE(env.GetFeedbackDot().has_value());
}

TEST(ADSREnvelopeTest, AFlatSustainWithAFeedbackValueDrawsNoNaN)
{
    std::map<int, float> values = kPlain;
    values[Env::kFeedbackPhase] = 0.0f;
    // Here the dot is to be found from a level, not from a position. The sustain has the same
    // level from end to end, so there is no height to divide by, and the dot must fall back to
    // point 3.
    values[Env::kFeedbackValue] = 0.5f;
    Rig rig(values, false,
            [](FakeParameterController& ioController)
            {
                if (ioController.mParamId == kIdBase + Env::kFeedbackPhase)
                {
                    ioController.mItems = {"0", "1", "2", "3", "4", "5"};
                    // Without a delay, item 3 is read as phase 4, the sustain.
                    ioController.mCurrentItem = 3; // sustain
                }
            });
    Env& env = rig.Load(300, 200);
    const std::optional<juce::Point<float>> dot = env.GetFeedbackDot();
    ASSERT_TRUE(dot.has_value());
    EXPECT_FLOAT_EQ(dot->x, static_cast<float>(env.GetPoint(3).GetCentre().x));
    // The position for the shader is worked out with the geometry, so it is checked after a
    // rebuild.
    env.RebuildCurveGeometry();
    EXPECT_TRUE(std::isfinite(env.GetFeedbackPosition().x));
    EXPECT_TRUE(std::isfinite(env.GetFeedbackPosition().y));
}

TEST(ADSREnvelopeTest, CurveGeometryIsOnePairPerStraightSegmentAndOnePerPixelWhenCurved)
{
    std::map<int, float> values = kPlain;
    // The start value 0 maps to a bend of -4, so the first build is curved and the change to the
    // centre has something to redo.
    values[Env::kAttackCurve] = 0.0f;
    Rig rig(values, false,
            [](FakeParameterController& ioController)
            {
                if (ioController.mParamId == kIdBase + Env::kAttackCurve)
                    ioController.mMapping.SetRange(-4.0f, 4.0f);
            });
    Env& env = *rig.mEditor;
    env.SetSustainStyle(Env::SustainStyle::kLine, 0.0f);
    rig.Load(300, 200);
    env.RebuildCurveGeometry();
    EXPECT_FALSE(env.IsGeometryDirty());
    // The curve role maps to -4..4: its centre is straight.
    rig.Param(Env::kAttackCurve).mValue = 0.5f;
    env.UpdateViewFromModel(kIdBase + Env::kAttackCurve);
    EXPECT_TRUE(env.IsGeometryDirty());
    env.RebuildCurveGeometry();
    // Points 0, 1, 2, 3, sustain end (= point 3), 4; offset o = 4 x 0.5 = 2; y upwards.
    const std::vector<float> straight = {2, 0, 2, 0, 52, 168, 152, 84, 152, 84, 177, 0};
    ASSERT_EQ(env.GetVertexCount(), 6);
    // Six vertices make 12 floats, followed by 128 zeros. The vertex count leaves this tail out.
    ASSERT_EQ(env.GetCurveVertices().size(), 12u + 128u);
    for (size_t i = 0; i < straight.size(); ++i)
        EXPECT_FLOAT_EQ(env.GetCurveVertices()[i], straight[i]) << i;
    for (size_t i = 12; i < env.GetCurveVertices().size(); ++i)
        ASSERT_EQ(env.GetCurveVertices()[i], 0.0f);

    rig.Param(Env::kAttackCurve).mValue = 1.0f;
    env.UpdateViewFromModel(kIdBase + Env::kAttackCurve);
    ASSERT_FLOAT_EQ(env.GetRoleValue(Env::kAttackCurve), 4.0f);
    env.RebuildCurveGeometry();
    // The 50-px attack is now 50 samples, one per column, ending on point 2.
    ASSERT_EQ(env.GetVertexCount(), 2 + 50 + 3);
    const std::vector<float>& v = env.GetCurveVertices();
    EXPECT_FLOAT_EQ(v[4], 3.0f); // x = 0 + 1 + o
    EXPECT_FLOAT_EQ(v[2 * 51], 52.0f);
    EXPECT_NEAR(v[2 * 51 + 1], 168.0f, 1e-3f);
    // e^(4 k / 50) - 1 over e^4 - 1 of the 168-px rise at k = 25.
    const float expected = 168.0f * (std::exp(2.0f) - 1.0f) / (std::exp(4.0f) - 1.0f);
    // Sample 25 is vertex 2 + 25 - 1 = 26. It comes to about 20 pixels, where a straight attack
    // would have reached 84.
    EXPECT_NEAR(v[2 * 26 + 1], expected, 1e-3f);
}

TEST(ADSREnvelopeTest, ShaderUniformInputsFollowTheSettings)
{
    Rig rig(kPlain);
    Env& env = *rig.mEditor;
    // The feedback type alone switches the need for OpenGL on and, with the empty type, off again.
    env.SetFeedbackType("vertical-bar");
    EXPECT_TRUE(env.NeedsOpenGLRendering());
    env.SetFeedbackType("");
    EXPECT_FALSE(env.NeedsOpenGLRendering());
}

TEST(ADSREnvelopeTest, APictureOfTheEditorWithItsGridCurvesAndDot)
{
    std::map<int, float> values = kPlain;
    values[Env::kDelay] = 0.3f;
    values[Env::kAttackCurve] = 0.3f;
    values[Env::kDecayCurve] = 0.8f;
    values[Env::kFeedbackPhase] = 0.0f;
    values[Env::kFeedbackPhasePosition] = 0.4f;
    Rig rig(values, false,
            [](FakeParameterController& ioController)
            {
                const int role = ioController.mParamId - kIdBase;
                if (role == Env::kAttackCurve || role == Env::kDecayCurve)
                    ioController.mMapping.SetRange(-5.0f, 5.0f);
                if (role == Env::kFeedbackPhase)
                {
                    ioController.mItems = {"idle", "delay", "attack", "decay", "sustain", "release"};
                    // The delay is bound, so the item number is the phase number and needs no
                    // shift.
                    ioController.mCurrentItem = 3; // decay
                }
            });
    Env& env = *rig.mEditor;
    env.SetSustainStyle(Env::SustainStyle::kLine, 0.6f);
    env.SetDrawGlow(false);
    env.SetPrettyAlpha(true, 0.5f);
    env.SetLineThickness(3.0f);
    env.SetFeedbackLook(juce::Colours::white, -1.0f, 12.0f, 24.0f);
    env.GetBackground().SetColour(juce::Colour(0xff14181f));
    env.GetForeground().SetColour(juce::Colour(0xff39c0ff));
    env.SetGrid(juce::Colour(0x60ffffff), 16, 4);
    rig.Load(480, 200);
    const juce::Image image = Paint(env);
    ASSERT_TRUE(::Talvesk::Test::WritePicture(image, "adsr_envelope.png"));
    // Background in the top right corner, clear of grid lines (x 449 + 29.75 k).
    EXPECT_EQ(image.getPixelAt(465, 10).getARGB(), 0xff14181fu);
    // Grid line 4 of 16 (full alpha 0x60) at x = 4 x 478 / 16 + 1 = 120.5.
    EXPECT_GT(image.getPixelAt(121, 10).getRed(), 0x40);
    // The curve stroke at point 3 (the decay end) is in the foreground colour.
    const juce::Point<int> p3 = env.GetPoint(3).GetCentre();
    EXPECT_EQ(image.getPixelAt(p3.x, p3.y).getARGB(), 0xff39c0ffu);
    // The dot: 40 % along the curved decay, in the foreground colour (mode 3), 12 px wide.
    const std::optional<juce::Point<float>> dot = env.GetFeedbackDot();
    ASSERT_TRUE(dot.has_value());
    const juce::Point<int> p2 = env.GetPoint(2).GetCentre();
    // The position of 0.4 runs along x; the bend of the decay changes the height of the dot but
    // not its column.
    EXPECT_FLOAT_EQ(dot->x, static_cast<float>(p2.x) + 0.4f * static_cast<float>(p3.x - p2.x));
    // Four pixels below the centre is still inside the dot's radius of 6.
    EXPECT_EQ(image.getPixelAt(juce::roundToInt(dot->x), juce::roundToInt(dot->y) + 4).getARGB(), 0xff39c0ffu);
    // The pretty fill fades: strong under the peak, faint near the bottom.
    const int below = std::min(p2.y + 20, 170);
    EXPECT_GT(image.getPixelAt(p2.x, below).getBlue(), image.getPixelAt(p2.x, 195).getBlue());
}

TEST(ADSREnvelopeTest, BendHandlesFollowTheCurveRolesAndWriteThemBack)
{
    std::map<int, float> values = kPlain;
    values[Env::kAttackCurve] = 0.75f;
    Rig rig(values, false,
            [](FakeParameterController& ioController)
            {
                if (ioController.mParamId == kIdBase + Env::kAttackCurve)
                    ioController.mMapping.SetRange(-4.0f, 4.0f);
            });
    Env& env = *rig.mEditor;
    env.SetSustainStyle(Env::SustainStyle::kLine, 0.0f);
    // Curve edition and the point colour are set before Load, and the handle found afterwards has
    // that colour.
    env.SetCurveEdition(true);
    env.mPointStyle.mColour = juce::Colour(0xff123456);
    rig.Load(300, 200);
    // Only the bound curve role gets a handle, in the point colour, 50 x 50.
    ASSERT_NE(env.GetHandle(0), nullptr);
    EXPECT_EQ(env.GetHandle(1), nullptr);
    EXPECT_EQ(env.GetHandle(2), nullptr);
    BendableSegment& handle = *env.GetHandle(0);
    EXPECT_EQ(handle.getName().toStdString(), "Env Segments 0");
    EXPECT_EQ(handle.getWidth(), 50);
    EXPECT_EQ(handle.GetColour().getARGB(), 0xff123456u);
    EXPECT_FLOAT_EQ(env.GetMaxBend(), 4.0f);
    EXPECT_FLOAT_EQ(handle.GetBend(), 2.0f); // T(0.75) on -4..4
    // Placed on the attack's middle column (points 1 (0, 200) and 2 (50, 32)).
    EXPECT_EQ(handle.getBounds().getCentreX(), 25);
    // These indices count from point 1: 0 is point 1 at 200, 1 is point 2 at 32 and 3 is point 4
    // at 200.
    EXPECT_EQ(env.GetPointPixelY(0), 200);
    EXPECT_EQ(env.GetPointPixelY(1), 32);
    EXPECT_EQ(env.GetPointPixelY(3), 200);
    // A bend of -1 on -4 to 4 is (-1 + 4) / 8 = 0.375, which CommitBend writes with a
    // notification.
    handle.SetBend(-1.0f);
    rig.TakeWrites();
    env.CommitBend(0);
    EXPECT_EQ(rig.TakeWrites(), std::vector<std::string>{"att_curve=0.375!"});
    // Without curve edition the colour slot only repaints.
    DeclarativeUI::SignalSlotEntry entry;
    // A second editor without curve edition: the slot must work there and still create no handle.
    Rig plain(kPlain);
    Env& other = plain.Load(300, 200);
    ASSERT_TRUE(other.CreateSlot("SetSegmentPointColor"));
    ASSERT_TRUE(other.GetSlot("SetSegmentPointColor", entry));
    // The cast has to name the exact slot type, or boost throws. The text is eight hex digits with
    // the alpha first.
    boost::any_cast<DeclarativeUI::SlotFunction<void(const std::string&)>>(entry.mValue)("ff00ff00");
    EXPECT_EQ(other.GetHandle(0), nullptr);
    ASSERT_TRUE(env.CreateSlot("SetSegmentPointColor"));
    ASSERT_TRUE(env.GetSlot("SetSegmentPointColor", entry));
    boost::any_cast<DeclarativeUI::SlotFunction<void(const std::string&)>>(entry.mValue)("ff00ff00");
    EXPECT_EQ(handle.GetColour().getARGB(), 0xff00ff00u);
    // The inner dot colour reaches every point.
    ASSERT_TRUE(env.GetSlot("SetPointInnerDotColor", entry));
    boost::any_cast<DeclarativeUI::SlotFunction<void(const std::string&)>>(entry.mValue)("80ff0000");
    // The point's own colour has to stay that of the point style: neither the handle colour nor
    // the inner dot colour may replace it.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(env.GetPoint(i).GetColour().getARGB(), 0xff123456u) << i;
}

TEST(ADSREnvelopeTest, CreatedFromItsElement)
{
    RegisterCurveWidgets();
    UI::UIBuilderRig rig;
    const char* roles[] = {"attack", "decay", "sustain", "release"};
    std::string params;
    for (int i = 0; i < 4; ++i)
    {
        // Parameters 1 to 4 are named P plus the role, the name that the element text uses to
        // refer to them.
        rig.mGenerator.mParams[i + 1] = {std::string("P") + roles[i], {}, 0, 0.5f};
        params += std::string("<multiple_params title=\"") + roles[i] + "\" param=\"P" + roles[i] + "\"/>";
    }
    ASSERT_TRUE(rig.BuildText(UI::Description(UI::Components(
        "<adsrenvelope title=\"E\" x=\"0\" y=\"0\" w=\"300\" h=\"200\" index=\"2\" horizontal-grid=\"999\" "
        "sustain-style=\"line\" sustain-size=\"0.5\" feedback-type=\"hard-scanner\">" +
        params + "</adsrenvelope>"))))
        << rig.mBuilder->GetLastError();
    auto* env = dynamic_cast<Env*>(rig.Find("E"));
    ASSERT_NE(env, nullptr);
    EXPECT_EQ(env->GetIndex(), 2);
    // The 999 in the element is clamped just as SetGrid clamps it.
    EXPECT_EQ(env->GetGridX(), 254u);
    EXPECT_EQ(env->GetFeedbackType(), Env::FeedbackType::kHardScanner);
    // Half a share of 300 / 3 pixels, which is 50.
    EXPECT_FLOAT_EQ(env->GetSustainWidth(), 300.0f * 0.5f / 3.0f);

    UI::UIBuilderRig bad;
    // The new rig knows no parameters yet. They are added again so that the feedback type is the
    // one thing wrong with this element.
    for (int i = 0; i < 4; ++i)
        bad.mGenerator.mParams[i + 1] = {std::string("P") + roles[i], {}, 0, 0.5f};
    EXPECT_FALSE(bad.BuildText(UI::Description(UI::Components(
        "<adsrenvelope title=\"E\" x=\"0\" y=\"0\" w=\"300\" h=\"200\" feedback-type=\"glow\">" + params +
        "</adsrenvelope>"))));
    // The exception of SetFeedbackType does not leave the builder: BuildText returns false and the
    // text is kept as the last error.
    EXPECT_THAT(bad.mBuilder->GetLastError(), ::testing::HasSubstr("[ADSR] Unknown feedback type glow"));
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
