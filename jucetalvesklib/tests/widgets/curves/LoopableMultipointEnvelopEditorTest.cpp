/*
 * Checks how a multipoint envelope editor keeps its loop valid while points, pins and parameters
 * change. The loop has two representations: the start and end the editor shows, and the indices
 * stored in parameters as index / 5. A change arriving from the model may be corrected in what is
 * shown but must not be written back, whereas an edit in the editor writes the loop it shows. The
 * rig fills the parameter values before it builds the editor, and the last test mixes random edits
 * with model changes to hold both rules against each other.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "jucetalvesklib/src/widgets/curves/LoopableMultipointEnvelopEditor.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "jucetalvesklib/tests/widgets/curves/MultiPointEditorRig.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/widgets/FakeParameterController.h"
#include "testsupport/widgets/MouseSynth.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
using LoopableMultipointEditor = LoopableMultipointEnvelopEditor;
using ::Talvesk::Test::FakeControllerGenerator;
using ::Talvesk::Test::FakeParameterController;

// Six possible points with levels: X at 2i, Y at 2i + 1, bends at 12..16, then the roles.
std::vector<std::string> Names()
{
    // The order of the four role names fixes their positions: after 12 point coordinates and 5
    // bends they are 17 to 20. The constants below depend on it.
    return MultiPointParamNames(6, {"EnvelopLastActivePointIndex", "Env Sustain Point",
                                    "Env Loop Start", "Env Display Sust Point"});
}
constexpr int kSustain = 18;
constexpr int kLoopStart = 19;
constexpr int kDisplay = 20;

// Builds an editor with inPoints active points out of six possible ones. The role arguments are
// raw parameter values: 0.2 is point 1, 0.4 is point 2, and a display value of 0 hides the loop
// while 1 shows it. inPoints must be at least 2, since the spacing divides by inPoints - 1.
class LoopableMultipointRig : public MultiPointEditorRig<LoopableMultipointEditor>
{
public:
    explicit LoopableMultipointRig(int inPoints, const std::string& inAttributes = {},
                                   float inSustain = 0.2f, float inStart = 0.0f,
                                   float inDisplay = 0.0f)
        : MultiPointEditorRig(Names(), {},
                              "<mseg segment-color=\"ff00ff00\" max-points=\"6\" " + inAttributes +
                                  "/>")
    {
        // Points spread evenly; the sustain and loop values are index / 5.
        for (int i = 0; i < inPoints; ++i)
        {
            mValues["X" + std::to_string(i + 1)] =
                static_cast<float>(i) / static_cast<float>(inPoints - 1);
            mValues["Y" + std::to_string(i + 1)] = 0.5f;
        }
        // Stores the index of the last active point, not the count: five points give 4 / 5 = 0.8.
        mValues["EnvelopLastActivePointIndex"] = static_cast<float>(inPoints - 1) / 5.0f;
        mValues["Env Sustain Point"] = inSustain;
        mValues["Env Loop Start"] = inStart;
        mValues["Env Display Sust Point"] = inDisplay;
        // The values above have to be in place first, as the editor takes its initial state from
        // them.
        MakeEditor("Env");
        Load(500, 264);
    }
    FakeParameterController& Param(int inPosition)
    {
        // Searches by id, so the order in which the controllers were made does not matter here.
        for (FakeParameterController* controller : mGenerator.mMade)
            if (controller->mParamId == inPosition)
                return *controller;
        throw std::runtime_error("no parameter");
    }
    // Sets a parameter to index / 5 and tells the editor.
    void SetIndex(int inPosition, int inIndex)
    {
        // Changes the fake directly and then notifies, as a change from the model would. Nothing
        // is recorded as an edit by the editor, so a later difference in the parameter must come
        // from the editor itself.
        Param(inPosition).mValue = static_cast<float>(inIndex) / 5.0f;
        mEditor->UpdateViewFromModel(inPosition);
    }
    // Rounds because a stored index / 5 is not exact in float; truncation could return one less.
    int IndexOf(int inPosition) { return juce::roundToInt(Param(inPosition).mValue * 5.0f); }
};

// A model value the loop cannot take is shown corrected and left as it is: following the model
// never edits it; the next edit of the loop writes the corrected value.
TEST(LoopableMultipointEnvelopEditorTest, ASustainOnTheLastPointIsShownPulledBack)
{
    ::Talvesk::Test::LogCapture log("gui warning\n");
    LoopableMultipointRig rig(4);
    LoopableMultipointEditor& editor = *rig.mEditor;
    EXPECT_EQ(editor.GetLoopEnd(), 1);
    // With four points the last index is 3 and the loop may end at 2 at most, so the view shows 2
    // while the parameter keeps 3.
    rig.SetIndex(kSustain, 3);
    EXPECT_EQ(editor.GetLoopEnd(), 2);
    EXPECT_EQ(rig.IndexOf(kSustain), 3) << "edited while following the model";
    EXPECT_TRUE(editor.GetPointChild(2)->GetCircled());

    // Shown loop: the correction is logged with the new end.
    rig.SetIndex(kDisplay, 5);
    EXPECT_TRUE(editor.IsLoopDisplayed());
    // Sets the same index again now that the loop is shown, to get the correction logged.
    rig.SetIndex(kSustain, 3);
    EXPECT_EQ(editor.GetLoopEnd(), 2);
    EXPECT_EQ(rig.IndexOf(kSustain), 3);
    EXPECT_FALSE(log.Matching("[MSEG] Pt 2").empty());
    // An edit of the loop writes both ends.
    editor.OnPinPressed(0);
    editor.OnPinDragged(0, {editor.GetPointChild(1)->getBounds().getCentreX(), 0});
    editor.OnPinReleased(0);
    EXPECT_EQ(rig.IndexOf(kLoopStart), 1);
    EXPECT_EQ(rig.IndexOf(kSustain), 2);
}

// The case: a sustain point of 0 with the loop hidden, which the loop shows as 1.
TEST(LoopableMultipointEnvelopEditorTest, BuildingTheViewEditsNothing)
{
    LoopableMultipointRig rig(4, {}, 0.0f);
    // The start is 0 and the end has to lie at least one point after it, which makes 1 the
    // smallest end that can be shown.
    EXPECT_EQ(rig.mEditor->GetLoopEnd(), 1);
    for (const int position : {kSustain, kLoopStart, kDisplay})
        EXPECT_TRUE(rig.Param(position).mLog.empty()) << position;
    EXPECT_EQ(rig.IndexOf(kSustain), 0);
}

TEST(LoopableMultipointEnvelopEditorTest, AShownLoopStartingAtZeroKeepsItsEnd)
{
    LoopableMultipointRig shown(4, {}, 0.4f, 0.0f, 1.0f);
    EXPECT_EQ(shown.mEditor->GetLoopEnd(), 2);
    shown.SetIndex(kSustain, 0);
    // An end of 0 would leave an empty loop at start 0, so it is raised to 1, the first point
    // after the start.
    EXPECT_EQ(shown.mEditor->GetLoopEnd(), 1);
    EXPECT_EQ(shown.IndexOf(kSustain), 0);

    LoopableMultipointRig hidden(4, {}, 0.4f, 0.0f, 0.0f);
    hidden.SetIndex(kSustain, 0);
    // While the loop is hidden, a later change to 0 keeps the previous end 2. This differs from
    // building with a 0, which shows 1.
    EXPECT_EQ(hidden.mEditor->GetLoopEnd(), 2) << "ignored";
}

TEST(LoopableMultipointEnvelopEditorTest, InsertingAndRemovingBeforeTheLoopMovesBothEnds)
{
    LoopableMultipointRig rig(5, {}, 0.6f, 0.4f, 1.0f);
    LoopableMultipointEditor& editor = *rig.mEditor;
    ASSERT_EQ(editor.GetLoopStart(), 2);
    ASSERT_EQ(editor.GetLoopEnd(), 3);
    // Points at 0, 125, 250, 375, 500: a press at 60 adds point 1.
    EXPECT_EQ(editor.InsertPoint(60, 132, 0.5f, 0.5f, true), 1);
    EXPECT_EQ(editor.GetLoopStart(), 3);
    EXPECT_EQ(editor.GetLoopEnd(), 4);
    EXPECT_EQ(rig.IndexOf(kLoopStart), 3);
    EXPECT_EQ(rig.IndexOf(kSustain), 4);
    editor.RemovePoint(1, true);
    EXPECT_EQ(editor.GetLoopStart(), 2);
    EXPECT_EQ(editor.GetLoopEnd(), 3);
    EXPECT_EQ(rig.IndexOf(kLoopStart), 2);
    EXPECT_EQ(rig.IndexOf(kSustain), 3);
}

TEST(LoopableMultipointEnvelopEditorTest, PinDragsAndDoubleClicks)
{
    LoopableMultipointRig rig(5, {}, 0.6f, 0.2f, 1.0f);
    LoopableMultipointEditor& editor = *rig.mEditor;
    ASSERT_EQ(editor.GetLoopStart(), 1);
    ASSERT_EQ(editor.GetLoopEnd(), 3);
    // The end pin dragged onto the start point stops one point after it.
    editor.OnPinPressed(1);
    // x = 125 is point 1, where the loop starts. The end needs a gap of one point, so it stops at
    // 2.
    editor.OnPinDragged(1, {125, 0});
    EXPECT_EQ(editor.GetLoopEnd(), 2);
    EXPECT_EQ(rig.IndexOf(kSustain), 2);
    editor.OnPinReleased(1);
    // A pin that is not pressed moves nothing.
    editor.OnPinDragged(0, {0, 0});
    EXPECT_EQ(editor.GetLoopStart(), 1);
    editor.OnPinPressed(0);
    // 10 px is not on a point; the pin takes point 0 at x = 0, the nearest one, instead of point 1
    // at 125.
    editor.OnPinDragged(0, {10, 0});
    EXPECT_EQ(editor.GetLoopStart(), 0);
    EXPECT_EQ(rig.IndexOf(kLoopStart), 0);

    // With the loop hidden a double-click makes the point the sustain point.
    LoopableMultipointRig hidden(5, {}, 0.2f, 0.0f, 0.0f);
    // Index 3 of five points is the last one that may be the sustain point without the
    // loop-on-last-point attribute.
    DraggablePoint& point = *hidden.mEditor->GetPointChild(3);
    hidden.mEditor->OnPointDoubleClicked(
        point, 3, ::Talvesk::Test::MouseSynth(point).Make({0.0f, 0.0f}, 0, 2));
    EXPECT_EQ(hidden.mEditor->GetLoopEnd(), 3);
    EXPECT_TRUE(point.GetCircled());
    EXPECT_EQ(hidden.IndexOf(kSustain), 3);
}

TEST(LoopableMultipointEnvelopEditorTest, SetNbPointsShrinksFromTheEndAndGrowsAtTheLastPoint)
{
    LoopableMultipointRig rig(5, {}, 0.2f, 0.0f, 0.0f);
    LoopableMultipointEditor& editor = *rig.mEditor;
    const std::vector<float> before(editor.GetX().begin(), editor.GetX().begin() + 3);
    editor.SetNbPoints(3);
    EXPECT_EQ(editor.GetActivePoints(), 3);
    EXPECT_FLOAT_EQ(editor.GetX()[0], before[0]);
    EXPECT_FLOAT_EQ(editor.GetX()[1], before[1]);
    const juce::Point<int> last = editor.GetPointChild(2)->GetCentre();
    editor.SetNbPoints(5);
    EXPECT_EQ(editor.GetActivePoints(), 5);
    // Points added by growing take their height from the point that was last before, here index 2.
    EXPECT_EQ(editor.GetPointChild(3)->GetCentre().y, last.y);
}

// Random edits of every kind; after each the loop is valid and its parameters say so.
TEST(LoopableMultipointEnvelopEditorTest, RandomEditsKeepTheLoopValid)
{
    ::Talvesk::Test::LogCapture log("gui warning\n");
    // The limits that follow from the attributes: mGap is the smallest distance from start to end,
    // 0 when an empty loop is allowed. With five points an mLastOffset of 2 lets the end reach 3,
    // and 1 lets it reach the last point, 4.
    struct Setup
    {
        const char* mAttributes;
        int mGap;
        int mLastOffset; // max end = n - offset
    };
    const Setup setups[] = {
        {"", 1, 2},
        {"support-empty-loop=\"true\"", 0, 2},
        {"loop-on-last-point=\"true\"", 1, 1},
        {"support-empty-loop=\"true\" loop-on-last-point=\"true\"", 0, 1},
    };
    // The fixed seed repeats the same steps in each run, so a failing step number can be
    // reproduced. The generator is shared by the setups, so they go through different sequences.
    std::mt19937 random(1234);
    for (const Setup& setup : setups)
    {
        LoopableMultipointRig rig(5, setup.mAttributes, 0.4f, 0.2f, 1.0f);
        LoopableMultipointEditor& editor = *rig.mEditor;
        for (int step = 0; step < 400; ++step)
        {
            const int n = editor.GetActivePoints();
            // Read before the step, to tell afterwards whether it wrote a parameter.
            const int sustainBefore = rig.IndexOf(kSustain);
            const int startBefore = rig.IndexOf(kLoopStart);
            const unsigned kind = random() % 7;
            switch (kind)
            {
            case 0:
                // Goes up to 5 whatever the number of active points, so indices past the last
                // point or before the start are tried too.
                rig.SetIndex(kSustain, static_cast<int>(random() % 6));
                break;
            case 1:
                rig.SetIndex(kLoopStart, static_cast<int>(random() % 6));
                break;
            case 2:
                rig.SetIndex(kDisplay, static_cast<int>(random() % 2) * 5);
                break;
            case 3:
                if (n < 6)
                    editor.InsertPoint(static_cast<int>(random() % 500), 132, 0.5f, 0.5f, true);
                break;
            case 4:
                // Keeps at least three points. With n = 5 the index is 1 to 3, so the first and
                // the last point are not removed.
                if (n > 3)
                    editor.RemovePoint(
                        1 + static_cast<int>(random() % static_cast<unsigned>(n - 2)), true);
                break;
            case 5:
            {
                const int pin = static_cast<int>(random() % 2);
                editor.OnPinPressed(pin);
                // x runs from -10 to 509, so pins are also dragged a little beyond both ends of
                // the 500 px width.
                editor.OnPinDragged(pin, {static_cast<int>(random() % 520) - 10, 0});
                editor.OnPinReleased(pin);
                break;
            }
            default:
                editor.SetNbPoints(3 + static_cast<int>(random() % 4));
                break;
            }
            const int points = editor.GetActivePoints();
            const int start = editor.GetLoopStart();
            const int end = editor.GetLoopEnd();
            ASSERT_GE(start, 0) << setup.mAttributes << " step " << step;
            ASSERT_LE(start + setup.mGap, end) << setup.mAttributes << " step " << step;
            ASSERT_LE(end, points - setup.mLastOffset) << setup.mAttributes << " step " << step;
            // Following the model (the first three kinds) writes nothing; what an edit writes
            // is the loop shown.
            const int sustain = rig.IndexOf(kSustain);
            const int loopStart = rig.IndexOf(kLoopStart);
            const bool followed = kind < 3;
            // Kind 0 sets the sustain parameter itself and is left out here, and kind 1 is left
            // out of the start check below for the same reason.
            if (followed && kind != 0)
            {
                ASSERT_EQ(sustain, sustainBefore) << setup.mAttributes << " step " << step;
            }
            if (followed && kind != 1)
            {
                ASSERT_EQ(loopStart, startBefore) << setup.mAttributes << " step " << step;
            }
            // An unchanged parameter may still differ from the shown end, because an earlier model
            // change can have left an invalid index in it. Just a value that the edit really
            // changed has to match the loop.
            if (!followed && sustain != sustainBefore)
            {
                ASSERT_EQ(sustain, end) << setup.mAttributes << " step " << step;
            }
            if (!followed && loopStart != startBefore)
            {
                ASSERT_EQ(loopStart, start) << setup.mAttributes << " step " << step;
            }
        }
    }
    // Some edits needed a correction of the end, logged with the new index.
    EXPECT_FALSE(log.Matching("[MSEG] Pt ").empty());
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
