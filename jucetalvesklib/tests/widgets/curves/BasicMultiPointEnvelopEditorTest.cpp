/*
 * Tests a curve editor whose points, bends and roles live in a flat list of parameters, by
 * checking its arrays, child components, parameter writes, undo steps, path and pixels. A test
 * builds a rig with names, values and an XML element, then either loads it at a fixed size or
 * initialises it and catches the error. From there it goes one of two ways: it edits the editor
 * and reads back the writes, or it changes a parameter and passes its position to
 * UpdateViewFromModel. Names, values and expected numbers all rest on the same list order, so a
 * new name has to go at the end. The last two tests skip the rig and build the editors from XML
 * through the UI builder.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/src/widgets/curves/BasicMultiPointEnvelopEditor.h"
#include "jucetalvesklib/src/widgets/curves/LoopableMultipointEnvelopEditor.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "jucetalvesklib/tests/widgets/curves/MultiPointEditorRig.h"
#include "testsupport/widgets/FakeParameterController.h"
#include "testsupport/widgets/MouseSynth.h"
#include "testsupport/widgets/SamePixels.h"
#include "testsupport/widgets/WidgetHarness.h"
#include "testsupport/wrapper/FakeUndoSystem.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
using Editor = BasicMultiPointEnvelopEditor;
using ::Talvesk::Test::FakeControllerGenerator;
using ::Talvesk::Test::FakeParameterController;
using ::Talvesk::Test::SamePixels;

// Four possible points with levels: X at 0, 2, 4, 6, Y at 1, 3, 5, 7, bends at 8, 9, 10, then
// the named roles.
const std::vector<std::string> kNames = {"X1", "Y1", "X2", "Y2", "X3", "Y3", "X4", "Y4", "B1", "B2", "B3",
                                         "EnvelopLastActivePointIndex", "Env Edited Point", "Env Added Point",
                                         "Env Removed Point"};

// Three active points: (0, 0), (0.5, 1), (1, 0); bends 0.5 and 0.25.
const std::map<std::string, float> kValues = {{"X1", 0.0f}, {"Y1", 0.0f}, {"X2", 0.5f}, {"Y2", 1.0f},
                                              {"X3", 1.0f}, {"Y3", 0.0f}, {"B1", 0.5f}, {"B2", 0.25f},
                                              {"EnvelopLastActivePointIndex", 2.0f / 3.0f}};

// Keeps begin and end calls in one ordered log, so a test can compare a whole edit with a single
// expected list. The open flag follows those calls, but a test may also set it by hand to act as
// an outer transaction that is already running.
class RecordingUndo : public ::Talvesk::Test::FakeUndoSystem
{
public:
    // The transaction name goes into the log, so the wording of an undo step is part of what the
    // tests fix. The bool is ignored.
    void BeginTransaction(const std::string& inName, bool) override
    {
        mLog.push_back("begin " + inName);
        mOpen = true;
    }
    void EndTransaction(bool) override
    {
        mLog.push_back("end");
        mOpen = false;
    }
    bool IsTransactionOpen() const override { return mOpen; }
    std::vector<std::string> mLog;
    bool mOpen = false;
};

// Default setup for the tests: an element with max-points 4, which matches the four X/Y pairs in
// kNames. With 4 possible points the count parameter holds last index / 3, so 2/3 means last index
// 2 and three active points.
class BasicMultiPointRig : public MultiPointEditorRig<Editor>
{
public:
    // inElement replaces the whole element when given.
    explicit BasicMultiPointRig(const std::string& inAttributes = {},
                                std::vector<std::string> inNames = kNames,
                                std::map<std::string, float> inValues = kValues,
                                const std::string& inElement = {})
        : MultiPointEditorRig(std::move(inNames), std::move(inValues),
                              inElement.empty()
                                  ? "<mseg segment-color=\"ff00ff00\" max-points=\"4\" " +
                                        inAttributes + "/>"
                                  : inElement)
    {
        MakeEditor("Env");
    }
    // 400 x 264: points of 64 px, levels over 200 px.
    Editor& Load() { return MultiPointEditorRig::Load(400, 264); }
    // Writes since the last call as "name=value".
    std::vector<std::string> TakeWrites()
    {
        // Parameter ids are used directly as indexes into mNames, so they must be positions in the
        // name list the rig was built with. Values are rounded to four decimals to give stable
        // text: 2/3 becomes 0.6667 and 1 prints as plain 1.
        std::vector<std::string> writes;
        for (const auto& call : mGenerator.mCalls)
            if (call.mWhat == "value")
            {
                std::ostringstream text;
                text << mNames[static_cast<size_t>(call.mParamId)] << "=" << std::round(call.mValue * 10000.0f) / 10000.0f;
                writes.push_back(text.str());
            }
        // Clears calls of every kind, not just the value writes collected above, so the next call
        // starts from an empty record.
        mGenerator.mCalls.clear();
        return writes;
    }
    // Runs Init and turns a std::exception into its message; an empty string means that Init
    // succeeded. Errors thrown in the rig's constructor are outside this try and would end the
    // test.
    std::string Error()
    {
        try
        {
            Init();
        }
        catch (const std::exception& inError)
        {
            return inError.what();
        }
        return {};
    }
};

// Cuts an array to its active part, since the editor's arrays may be longer than the number of
// active points. inCount must not exceed the size; nothing here checks it.
std::vector<float> Head(const std::vector<float>& inValues, size_t inCount)
{
    return {inValues.begin(), inValues.begin() + static_cast<std::ptrdiff_t>(inCount)};
}

// Compares the leading entries and ignores extra ones at the end of inActual. A failed ASSERT_GE
// leaves this helper before it can index too far, but the calling test goes on.
void ExpectValues(const std::vector<float>& inActual, const std::vector<float>& inExpected, const char* inWhat)
{
    ASSERT_GE(inActual.size(), inExpected.size()) << inWhat;
    for (size_t i = 0; i < inExpected.size(); ++i)
        EXPECT_NEAR(inActual[i], inExpected[i], 1e-6f) << inWhat << " " << i;
}

// A role is stored as the position of its parameter in the name list, with -1 for a role nobody
// has. The four extra names land at positions 15 to 18, after the 15 in kNames.
TEST(BasicMultiPointEnvelopEditorTest, TheParameterLayoutAndTheRoleScan)
{
    std::vector<std::string> names = kNames;
    names.push_back("RandX2");
    names.push_back("RandY4");
    names.push_back("RandX9");        // beyond the points: ignored
    // This name holds the words of two roles, scale and edited X. It must be taken once, so
    // mEditedX becomes 18 and mScale stays -1.
    names.push_back("Scale Edited X"); // the first rule that fits decides: edited X
    BasicMultiPointRig rig({}, names);
    Editor& editor = rig.Load();
    const Editor::Roles& roles = editor.GetRoles();
    EXPECT_EQ(roles.mActiveCount, 11);
    EXPECT_EQ(roles.mEditedPoint, 12);
    EXPECT_EQ(roles.mAddedPoint, 13);
    EXPECT_EQ(roles.mRemovedPoint, 14);
    EXPECT_EQ(roles.mEditedX, 18);
    EXPECT_EQ(roles.mScale, -1);
    // Two slots per possible point, X then Y, so point n has slots 2(n-1) and 2(n-1)+1. RandX2 at
    // position 15 fills slot 2, and RandY4 at position 16 fills slot 7. RandX9 would need slot 16
    // of 8.
    const std::vector<int> randomness = {-1, -1, 15, -1, -1, -1, -1, 16};
    EXPECT_EQ(editor.GetRandomnessPositions(), randomness);
    EXPECT_EQ(editor.GetActivePoints(), 3);
    ExpectValues(editor.GetX(), {0.0f, 0.5f, 1.0f}, "X");
    ExpectValues(editor.GetY(), {0.0f, 1.0f, 0.0f}, "Y");
    ExpectValues(editor.GetB(), {0.5f, 0.25f}, "B");
    // Points of 64 px, handles 26 x 38; point 1 at (200, 32).
    EXPECT_EQ(editor.GetPointChild(1)->getWidth(), 64);
    EXPECT_EQ(editor.GetSegmentChild(0)->getBounds().getHeight(), 38);
    EXPECT_EQ(editor.GetSegmentChild(0)->getBounds().getWidth(), 26);
    // x is the value times 400 and y is 32 + (1 - level) * 200. Point 1 at (0.5, 1) gives (200,
    // 32), and point 2 at (1, 0) gives (400, 232). The 32 px margin is half a point, which keeps
    // the top and bottom points inside the height.
    EXPECT_EQ(editor.GetPointChild(1)->GetCentre(), juce::Point<int>(200, 32));
    EXPECT_EQ(editor.GetPointChild(2)->GetCentre(), juce::Point<int>(400, 232));
    // Only the exact name counts the points.
    std::vector<std::string> renamed = kNames;
    // Puts a prefix before the count's name at its old position, 11. The other roles carry such a
    // prefix, but the count is then not found and Init fails naming it.
    renamed[11] = "Env EnvelopLastActivePointIndex";
    BasicMultiPointRig noCount({}, renamed);
    EXPECT_THAT(noCount.Error(), ::testing::HasSubstr("EnvelopLastActivePointIndex"));
}

// Each case must fail in Init with its own message. The working variants in between show that the
// rule depends on the attribute or parameter named, not on the list as a whole.
TEST(BasicMultiPointEnvelopEditorTest, ConstructionErrors)
{
    struct Case
    {
        const char* mWhat;
        std::string mAttributes;
        std::vector<std::string> mNames;
        std::string mError;
    };
    std::vector<std::string> snap = kNames;
    // A snap parameter makes grid-size a required attribute. The same list passes further down
    // once grid-size is given.
    snap.push_back("Snap To Grid");
    std::vector<std::string> randX = kNames;
    randX.push_back("RandX");
    // Three list positions hold one point and a half; eight hold the points but no bend.
    const std::vector<std::string> twoPositions = {"X1", "Y1", "EnvelopLastActivePointIndex"};
    // With max-points 4 the first eight positions belong to X and Y, so bends would start at
    // position 8, just past the end of this list.
    const std::vector<std::string> noBend = {"X1", "Y1", "X2", "Y2", "X3", "Y3", "X4",
                                             "EnvelopLastActivePointIndex"};
    const Case cases[] = {
        {"snap without a grid", "", snap, "Attribute (grid-size) required not defined"},
        {"randomness without a number", "", randX, "randomness parameter without a point number: RandX"},
        {"too few point positions", "", twoPositions, "BasicMultiPointEnvelopEditor needs at least 2 points"},
        {"no bend position", "", noBend, "BasicMultiPointEnvelopEditor needs at least 1 segment"},
    };
    for (const Case& c : cases)
    {
        BasicMultiPointRig rig(c.mAttributes, c.mNames);
        EXPECT_THAT(rig.Error(), ::testing::HasSubstr(c.mError)) << c.mWhat;
    }
    // The list that failed for want of a bend is accepted once tension is turned off, because no
    // bend position is needed then.
    BasicMultiPointRig withoutTension("has-tension=\"false\"", noBend);
    EXPECT_EQ(withoutTension.Error(), "");
    BasicMultiPointRig grid("grid-size=\"4\"", snap);
    EXPECT_EQ(grid.Error(), "");
    EXPECT_EQ(grid.mEditor->GetGridSize(), 4);

    BasicMultiPointRig noColour({}, kNames, kValues, "<mseg max-points=\"4\"/>");
    EXPECT_THAT(noColour.Error(), ::testing::HasSubstr("Attribute (segment-color) required not defined"));
    BasicMultiPointRig noMax({}, kNames, kValues, "<mseg segment-color=\"ff00ff00\"/>");
    EXPECT_THAT(noMax.Error(), ::testing::HasSubstr("Attribute (max-points) required not defined"));
    // One point would also leave the count without a scale, as it is stored as last index /
    // (max-points - 1), which would divide by 0.
    BasicMultiPointRig oneMax({}, kNames, kValues,
                              "<mseg segment-color=\"ff00ff00\" max-points=\"1\"/>");
    EXPECT_THAT(oneMax.Error(), ::testing::HasSubstr("max-points must be at least 2"));
}

// Each case edits a fresh editor in pixels and compares the arrays in values. Pixel (100, 132) is
// x 100 / 400 = 0.25 and level 1 - (132 - 32) / 200 = 0.5. An insertion splits one segment into
// two, so its two bend arguments replace the old bend. A removal joins two segments and keeps the
// bend in front of the removed point.
TEST(BasicMultiPointEnvelopEditorTest, InsertRemoveAndMoveEditTheArrays)
{
    struct Case
    {
        const char* mWhat;
        std::function<void(Editor&)> mEdit;
        int mPoints;
        std::vector<float> mX;
        std::vector<float> mY;
        std::vector<float> mB;
    };
    const Case cases[] = {
        {"insert in the first segment",
         [](Editor& e) { EXPECT_EQ(e.InsertPoint(100, 132, 0.7f, 0.3f, false), 1); },
         4, {0.0f, 0.25f, 0.5f, 1.0f}, {0.0f, 0.5f, 1.0f, 0.0f}, {0.7f, 0.3f, 0.25f}},
        {"insert in the last segment",
         [](Editor& e) { EXPECT_EQ(e.InsertPoint(300, 32, 0.6f, 0.4f, false), 2); },
         4, {0.0f, 0.5f, 0.75f, 1.0f}, {0.0f, 1.0f, 1.0f, 0.0f}, {0.5f, 0.6f, 0.4f}},
        {"insert at max-points refused",
         [](Editor& e)
         {
             // The first insertion brings the count to the limit of 4. The second must return -1
             // and leave points and bends as they were after the first.
             e.InsertPoint(100, 132, 0.5f, 0.5f, false);
             EXPECT_EQ(e.InsertPoint(300, 132, 0.5f, 0.5f, false), -1);
         },
         4, {0.0f, 0.25f, 0.5f, 1.0f}, {0.0f, 0.5f, 1.0f, 0.0f}, {0.5f, 0.5f, 0.25f}},
        {"remove the middle point",
         [](Editor& e) { e.RemovePoint(1, false); }, 2, {0.0f, 1.0f}, {0.0f, 0.0f}, {0.5f}},
        {"remove the constrained last point refused",
         [](Editor& e) { e.RemovePoint(2, false); }, 3, {0.0f, 0.5f, 1.0f}, {0.0f, 1.0f, 0.0f}, {0.5f, 0.25f}},
        {"remove at min-points refused",
         [](Editor& e)
         {
             // The first removal leaves two points, the least the editor keeps, so the second call
             // must change nothing.
             e.RemovePoint(1, false);
             e.RemovePoint(1, false);
         },
         2, {0.0f, 1.0f}, {0.0f, 0.0f}, {0.5f}},
        {"move within the neighbours",
         [](Editor& e) { e.MovePoint(300, 132, 1, true, false); }, 3, {0.0f, 0.75f, 1.0f}, {0.0f, 0.5f, 0.0f},
         {0.5f, 0.25f}},
        {"move stops at the next point",
         [](Editor& e) { e.MovePoint(450, 0, 1, true, false); }, 3, {0.0f, 1.0f, 1.0f}, {0.0f, 1.0f, 0.0f},
         {0.5f, 0.25f}},
        {"point 0 stays at x 0",
         [](Editor& e) { e.MovePoint(120, 232, 0, true, false); }, 3, {0.0f, 0.5f, 1.0f}, {0.0f, 1.0f, 0.0f},
         {0.5f, 0.25f}},
    };
    for (const Case& c : cases)
    {
        BasicMultiPointRig rig;
        Editor& editor = rig.Load();
        c.mEdit(editor);
        EXPECT_EQ(editor.GetActivePoints(), c.mPoints) << c.mWhat;
        // There is one bend fewer than there are points, which is why B is compared over count - 1
        // entries below.
        const auto count = static_cast<size_t>(c.mPoints);
        ExpectValues(Head(editor.GetX(), count), c.mX, c.mWhat);
        ExpectValues(Head(editor.GetY(), count), c.mY, c.mWhat);
        ExpectValues(Head(editor.GetB(), count - 1), c.mB, c.mWhat);
        // The children follow the count, named by their places.
        EXPECT_EQ(editor.GetPointChild(c.mPoints - 1)->getName().toStdString(), "Point " + std::to_string(c.mPoints - 1));
        // Asking for one child past the end gives null, for points and for segments. A child left
        // over after a removal would show up here.
        EXPECT_EQ(editor.GetPointChild(c.mPoints), nullptr) << c.mWhat;
        EXPECT_EQ(editor.GetSegmentChild(c.mPoints - 1), nullptr) << c.mWhat;
    }
}

// With the last argument true an edit also reaches the parameters and the undo system. The order
// of writes matters to a listener: the added or removed point is told first, then the new count,
// then the values.
TEST(BasicMultiPointEnvelopEditorTest, InteractiveInsertionsWriteCountsAndTheAddedPointInOneUndoStep)
{
    BasicMultiPointRig rig;
    Editor& editor = rig.Load();
    RecordingUndo undo;
    editor.SetUndoSystem(&undo);
    editor.InsertPoint(300, 132, 0.5f, 0.5f, true);
    const std::vector<std::string> writes = rig.TakeWrites();
    // Point 2 added of 4 possible: (2 + 1) / 3; four active points: 3 / 3.
    ASSERT_GE(writes.size(), 2u);
    EXPECT_EQ(writes[0], "Env Added Point=1");
    EXPECT_EQ(writes[1], "EnvelopLastActivePointIndex=1");
    // The new point sits at 300 / 400 = 0.75 and became index 2, so its value goes to X3, as
    // parameter names count from 1.
    EXPECT_THAT(writes, ::testing::Contains("X3=0.75"));
    EXPECT_EQ(undo.mLog, (std::vector<std::string>{"begin Env : Adding Point", "end"}));

    undo.mLog.clear();
    editor.RemovePoint(2, true);
    const std::vector<std::string> removal = rig.TakeWrites();
    ASSERT_GE(removal.size(), 2u);
    // The removed point is coded like the added one, (2 + 1) / 3 = 1. Three points remain, so the
    // count is last index 2 / 3, shown as 0.6667.
    EXPECT_EQ(removal[0], "Env Removed Point=1");
    EXPECT_EQ(removal[1], "EnvelopLastActivePointIndex=0.6667");
    EXPECT_EQ(undo.mLog, (std::vector<std::string>{"begin Env : Removing Point", "end"}));

    // An open transaction is joined.
    undo.mLog.clear();
    // Acts as a caller that has already begun a transaction. The editor must neither begin a
    // second one nor end this one, because whoever opened it closes it, hence the empty log.
    undo.mOpen = true;
    editor.InsertPoint(300, 132, 0.5f, 0.5f, true);
    EXPECT_TRUE(undo.mLog.empty());
}

// Four columns over 400 px make cells of 100 px, and magnetism is a share of a cell, so a grid
// line pulls from up to 20 px away. 188 is 12 px from 200 and snaps; 170 is 30 px from it and
// stays.
TEST(BasicMultiPointEnvelopEditorTest, SnappingPullsWithinTheMagnetism)
{
    std::vector<std::string> names = kNames;
    names.push_back("Snap To Grid");
    BasicMultiPointRig rig("grid-size=\"4\"", names);
    Editor& editor = rig.Load();
    editor.SetSnapping(true);
    EXPECT_FLOAT_EQ(editor.GetMagnetism(), 0.2f);
    struct Case
    {
        int mX;
        int mSnapped;
        float mPoint;
    };
    // 1.4 cells stays, 1.12 cells snaps to 1 (a quarter of 400 px).
    for (const Case& c : {Case{140, 140, 0.35f}, Case{112, 100, 0.25f}, Case{188, 200, 0.5f}, Case{170, 170, 0.425f}})
    {
        // Checked twice on purpose: ConstrainPointX gives the snapped pixel, PixelToPointX the
        // value. They have to agree, for instance pixel 112 goes to 100 and to 0.25.
        EXPECT_EQ(editor.ConstrainPointX(1, c.mX, false), c.mSnapped) << c.mX;
        EXPECT_FLOAT_EQ(editor.PixelToPointX(c.mX, 0), c.mPoint) << c.mX;
    }
    editor.MovePoint(112, 132, 1, true, false);
    EXPECT_FLOAT_EQ(editor.GetX()[1], 0.25f);
}

// The slot picks one of three grid sizes from a position between 0 and 1. The samples lie just
// past each third, 0.34 * 3 = 1.02 and 0.67 * 3 = 2.01, and 1.0 must stay on the last choice
// instead of running past it.
TEST(BasicMultiPointEnvelopEditorTest, GridSizeSlotAndMagnetismBounds)
{
    BasicMultiPointRig rig;
    Editor& editor = rig.Load();
    for (const auto& [x, columns] : std::vector<std::pair<double, int>>{{0.0, 128}, {0.34, 64}, {0.67, 32}, {1.0, 32}})
    {
        DeclarativeUI::SignalSlotEntry entry;
        ASSERT_TRUE(editor.GetSlot("SetGridSize", entry));
        // The cast needs the exact function type stored in the entry. If the slot's signature
        // changes, boost::any_cast throws here at run time; the compiler won't notice.
        boost::any_cast<DeclarativeUI::SlotFunction<void(double, double)>>(entry.mValue)(x, 0.0);
        EXPECT_EQ(editor.GetGridSize(), columns) << x;
    }
    // Values outside the accepted range are not clamped to the nearest bound: 0.6 and -0.1 both
    // end at the default 0.2, while 0.5 is still taken as given.
    for (const char* magnetism : {"0.6", "-0.1"})
    {
        BasicMultiPointRig other(std::string("magnetism=\"") + magnetism + "\"");
        other.Init();
        EXPECT_FLOAT_EQ(other.mEditor->GetMagnetism(), 0.2f) << magnetism;
    }
    BasicMultiPointRig taken("magnetism=\"0.5\"");
    taken.Init();
    EXPECT_FLOAT_EQ(taken.mEditor->GetMagnetism(), 0.5f);
}

// Status 3 is the one that can be edited; 0, 1 and 2 are for display. The element asks for
// show-random and the list has a randomness parameter, so that markers exist and their visibility
// can be checked too.
TEST(BasicMultiPointEnvelopEditorTest, StatusesHideTheHandlesAndSetTheColours)
{
    std::vector<std::string> names = kNames;
    names.push_back("RandX2");
    BasicMultiPointRig rig(
        "display-color=\"ff0000ff\" hl-color=\"ffff0000\" alpha-multiplier=\"2\" show-random=\"1\"",
        names);
    Editor& editor = rig.Load();
    struct Case
    {
        int mStatus;
        juce::uint32 mColour;
        float mFill;
        bool mShown;
    };
    // All cases run on one editor, so their order counts. Status 3 comes last to show that the
    // segment colour, the fill of 0.2 and the handles come back after the display states. The
    // multiplier 2 turns 0.2 into 0.4, and status 0 uses the highlight colour with alpha 0x33, or
    // 51 / 255 = 0.2.
    const Case cases[] = {
        {1, 0xff0000ffu, 0.4f, false},
        {2, 0xffff0000u, 0.4f, false},
        {0, 0x33ff0000u, 0.4f, false}, // fill alpha unchanged
        {3, 0xff00ff00u, 0.2f, true},
    };
    for (const Case& c : cases)
    {
        editor.SetStatus(c.mStatus);
        EXPECT_EQ(editor.GetSettings().mSegmentColour.getARGB(), c.mColour) << c.mStatus;
        EXPECT_FLOAT_EQ(editor.GetFillAlpha(), c.mFill) << c.mStatus;
        EXPECT_EQ(editor.GetPointChild(1)->isVisible(), c.mShown) << c.mStatus;
        EXPECT_EQ(editor.GetSegmentChild(0)->isVisible(), c.mShown) << c.mStatus;
        ASSERT_NE(editor.GetMarkerChild(1), nullptr);
        EXPECT_EQ(editor.GetMarkerChild(1)->isVisible(), c.mShown) << c.mStatus;
        EXPECT_EQ(editor.GetMarkerChild(1)->isEnabled(), c.mShown) << c.mStatus;
        EXPECT_EQ(editor.IsEditable(), c.mShown) << c.mStatus;
        bool self = false;
        bool children = false;
        // Both flags must go off together. If the children still took clicks, a display-only
        // editor could catch presses meant for what lies beneath it.
        editor.getInterceptsMouseClicks(self, children);
        EXPECT_EQ(self, c.mShown) << c.mStatus;
        EXPECT_EQ(children, c.mShown) << c.mStatus;
    }
}

// Changes come from the model side: the parameter is set first, then the editor is told its
// position, 11 for the count. 1/3 times 3 gives last index 1, so two points; 2/3 gives three
// again.
TEST(BasicMultiPointEnvelopEditorTest, TheCountParameterRebuildsThePoints)
{
    BasicMultiPointRig rig;
    Editor& editor = rig.Load();
    // Shrinking to 2 drops the point before the last; the last keeps its values.
    rig.Param("EnvelopLastActivePointIndex").mValue = 1.0f / 3.0f;
    editor.UpdateViewFromModel(11);
    EXPECT_EQ(editor.GetActivePoints(), 2);
    EXPECT_EQ(editor.GetPointChild(2), nullptr);
    // Growing reads the parameters again.
    rig.Param("X2").mValue = 0.5f;
    rig.Param("Y2").mValue = 1.0f;
    rig.Param("X3").mValue = 1.0f;
    rig.Param("Y3").mValue = 0.0f;
    rig.Param("EnvelopLastActivePointIndex").mValue = 2.0f / 3.0f;
    editor.UpdateViewFromModel(11);
    EXPECT_EQ(editor.GetActivePoints(), 3);
    ExpectValues(Head(editor.GetX(), 3), {0.0f, 0.5f, 1.0f}, "X");
    ExpectValues(Head(editor.GetY(), 3), {0.0f, 1.0f, 0.0f}, "Y");
    EXPECT_EQ(editor.GetPointChild(1)->GetCentre(), juce::Point<int>(200, 32));
}

// While drawing is off (a zone handle over the editor holds the drag) no drag or release edits
// the curve; back on, the same drag does.
TEST(BasicMultiPointEnvelopEditorTest, WithDrawingOffDragsAndReleasesEditNothing)
{
    // The same gestures run with drawing off and on. The second pass proves that they do edit the
    // curve when allowed, so the first cannot pass merely because the gestures miss.
    for (const bool drawing : {false, true})
    {
        BasicMultiPointRig rig;
        Editor& editor = rig.Load();
        editor.SetDrawingEnabled(drawing);
        ::Talvesk::Test::MouseSynth point(*editor.GetPointChild(1));
        point.Down({5.0f, 5.0f});
        // Moves 100 px to the right, a quarter of the width, so with drawing on X[1] has to leave
        // 0.5.
        point.Drag({105.0f, 5.0f});
        point.Up({105.0f, 5.0f});
        editor.GetSegmentChild(0)->DragTo(-50, false);
        EXPECT_EQ(rig.TakeWrites().empty(), !drawing) << drawing;
        EXPECT_EQ(editor.GetX()[1] != 0.5f, drawing) << drawing;
    }
}

// Position 8 is B1, the bend of the first segment. The samples fit bend = (value - 0.5) * 20, so
// 0.6 gives bend 2, the starting point for the drags below.
TEST(BasicMultiPointEnvelopEditorTest, BendParametersAndHandleDrags)
{
    BasicMultiPointRig rig;
    Editor& editor = rig.Load();
    // Bend 0.5 is straight, 0 and 1 the full tension.
    for (const auto& [value, bend] : std::vector<std::pair<float, float>>{{0.5f, 0.0f}, {0.0f, -10.0f}, {1.0f, 10.0f}})
    {
        rig.Param("B1").mValue = value;
        editor.UpdateViewFromModel(8);
        EXPECT_FLOAT_EQ(editor.GetSegmentChild(0)->GetBend(), bend) << value;
    }
    // A 50-px drag changes log(1 + |bend|) by 1 while the bend keeps its sign.
    rig.Param("B1").mValue = 0.6f; // bend 2
    editor.UpdateViewFromModel(8);
    IMultiPointEnvelopeEditor::BendableSegment& handle = *editor.GetSegmentChild(0);
    // Throws away anything recorded so far, so that the check after the drag sees just the drag's
    // own writes.
    rig.TakeWrites();
    handle.DragTo(-50, false);
    // Bend 2 starts at log(1 + 2) = log 3. The absolute value accepts either direction: one step
    // of 1 leads to a bend of about 7.15 or 0.10, both still positive, as log1p needs here.
    EXPECT_NEAR(std::fabs(std::log1p(handle.GetBend()) - std::log(3.0f)), 1.0f, 1e-4f);
    EXPECT_FALSE(rig.TakeWrites().empty());
    // Ten times the distance with the fine modifier.
    handle.SetBend(2.0f);
    // DragTo takes a position, not a distance, and the first drag ended at -50. Going to -550 is
    // therefore 500 px, which in fine mode must equal 50 px of a normal drag. SetBend resets the
    // bend but not that last position.
    handle.DragTo(-50 - 500, true);
    EXPECT_NEAR(std::fabs(std::log1p(handle.GetBend()) - std::log(3.0f)), 1.0f, 1e-4f);
}

// Follows one editor through a full cycle: 3 points, 4 after the press, refused at 4, back to 3
// after a right click. Later steps depend on the counts left by earlier ones.
TEST(BasicMultiPointEnvelopEditorTest, APressOnTheBackgroundAddsAPointAndARightPressRemovesOne)
{
    BasicMultiPointRig rig;
    Editor& editor = rig.Load();
    ::Talvesk::Test::MouseSynth mouse(editor);
    editor.mouseDown(mouse.Make({100.0f, 132.0f}, ::Talvesk::Test::MouseSynth::kLeft));
    EXPECT_EQ(editor.GetActivePoints(), 4);
    // The new point is remembered as pressed from mouseDown until mouseUp, which sets it back to
    // -1. Index 1 follows from x 0.25 lying between the points at 0 and 0.5.
    EXPECT_EQ(editor.GetPressedNewPoint(), 1);
    EXPECT_EQ(editor.GetEditedPoint(), 1);
    editor.mouseUp(mouse.Make({100.0f, 132.0f}, 0));
    EXPECT_EQ(editor.GetPressedNewPoint(), -1);
    // Full: a press adds nothing.
    editor.mouseDown(mouse.Make({300.0f, 132.0f}, ::Talvesk::Test::MouseSynth::kLeft));
    EXPECT_EQ(editor.GetActivePoints(), 4);
    EXPECT_EQ(editor.GetPressedNewPoint(), -1);
    // A right press marks an inner point, its release removes it; point 0 never goes.
    DraggablePoint& first = *editor.GetPointChild(0);
    // One event serves several points: the centre is passed separately, so what counts here is the
    // right button, not the position inside the event.
    const juce::MouseEvent right = ::Talvesk::Test::MouseSynth(first).Make({0.0f, 0.0f}, ::Talvesk::Test::MouseSynth::kRight);
    editor.OnPointPressed(first, 0, first.GetCentre(), right);
    editor.OnPointReleased(first, 0, first.GetCentre(), right);
    EXPECT_EQ(editor.GetActivePoints(), 4);
    DraggablePoint& inner = *editor.GetPointChild(1);
    editor.OnPointPressed(inner, 1, inner.GetCentre(), right);
    editor.OnPointReleased(inner, 1, inner.GetCentre(), right);
    EXPECT_EQ(editor.GetActivePoints(), 3);
    // A double-click sends a point to the bottom.
    editor.OnPointDoubleClicked(*editor.GetPointChild(1), 1, right);
    EXPECT_FLOAT_EQ(editor.GetY()[1], 0.0f);
}

// Rebuilding from unchanged values must give an equal path, while a new bend must give a different
// one. The path is copied first, as the editor replaces or changes its own.
TEST(BasicMultiPointEnvelopEditorTest, CurvePathRepaintsOnlyWhenTheShapeChanges)
{
    BasicMultiPointRig rig;
    Editor& editor = rig.Load();
    const juce::Path before = editor.GetCurvePath();
    editor.RebuildCurvePath();
    EXPECT_TRUE(before == editor.GetCurvePath());
    // The path runs from left of the editor along the points to right of it.
    EXPECT_FLOAT_EQ(before.getBounds().getX(), -5.0f);
    EXPECT_FLOAT_EQ(before.getBounds().getRight(), 405.0f);
    rig.Param("B1").mValue = 1.0f;
    editor.UpdateViewFromModel(8);
    EXPECT_FALSE(before == editor.GetCurvePath());
}

// Values told one at a time, as a preset's reach the editor, end in the curve an editor opened
// with them draws, whether or not it was drawn in between, and whichever part they move.
TEST(BasicMultiPointEnvelopEditorTest, ValuesToldOneByOneDrawTheCurveOfAnEditorOpenedWithThem)
{
    struct Change
    {
        const char* mName;
        // The position of mName in kNames. Both are given because the rig looks the parameter up
        // by name and the editor is told by position, so the two must match.
        int32_t mId;
        float mValue;
    };
    struct Case
    {
        std::vector<Change> mChanges;
        // The curve's top: the highest level's point centre, 32 + (1 - level) * 200 px.
        float mTop;
    };
    // The top follows the highest level left after the changes: Y2 at 0.25 gives 32 + 0.75 * 200 =
    // 182, and at 0.5 gives 132. Where Y2 stays at 1 the top stays at 32. In the last case the
    // count comes after the values, so they are already set when the fourth point appears.
    const std::vector<Case> cases = {
        {{{"Y2", 3, 0.25f}}, 182.0f},
        {{{"B1", 8, 0.9f}, {"B2", 9, 0.5f}}, 32.0f},
        {{{"X2", 2, 0.3f}, {"Y2", 3, 0.5f}, {"B1", 8, 0.1f}}, 132.0f},
        // Four points, the new one bent.
        {{{"X4", 6, 1.0f}, {"Y3", 5, 0.4f}, {"X3", 4, 0.7f}, {"B3", 10, 0.8f},
          {"EnvelopLastActivePointIndex", 11, 1.0f}},
         32.0f},
    };
    for (const bool drawnBetween : {false, true})
        for (const Case& one : cases)
        {
            const std::vector<Change>& changes = one.mChanges;
            SCOPED_TRACE(std::string(changes.front().mName) + (drawnBetween ? " drawn between" : ""));
            BasicMultiPointRig told;
            Editor& editor = told.Load();
            // Drawing once before any change means both passes start from an editor that has been
            // painted. The two kept copies also serve the checks that something really changed.
            const juce::Image first = editor.createComponentSnapshot(editor.getLocalBounds());
            const juce::Path firstPath = editor.GetCurvePath();
            std::map<std::string, float> values = kValues;
            for (const Change& change : changes)
            {
                told.Param(change.mName).mValue = change.mValue;
                // The same changes are gathered in a plain map, from which the reference editor is
                // opened in one go.
                values[change.mName] = change.mValue;
                editor.UpdateViewFromModel(change.mId);
                // The picture is dropped; it is the painting that matters. Anything kept from one
                // paint to the next would be stale after the following change and show up in the
                // final comparison.
                if (drawnBetween)
                    (void)editor.createComponentSnapshot(editor.getLocalBounds());
            }
            BasicMultiPointRig opened({}, kNames, values);
            Editor& reference = opened.Load();
            EXPECT_FALSE(editor.GetCurvePath() == firstPath);
            EXPECT_TRUE(editor.GetCurvePath() == reference.GetCurvePath());
            EXPECT_FLOAT_EQ(editor.GetCurvePath().getBounds().getY(), one.mTop);
            const juce::Image last = editor.createComponentSnapshot(editor.getLocalBounds());
            EXPECT_TRUE(SamePixels(last, reference.createComponentSnapshot(reference.getLocalBounds())));
            // Guards the comparison above: two blank or unchanged pictures would be equal as well.
            EXPECT_FALSE(SamePixels(last, first));
        }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
TEST(BasicMultiPointEnvelopEditorTest, RandomnessMarkersFollowTheirPointsWithShowRandom)
{
    std::vector<std::string> names = kNames;
    names.push_back("RandX2");
    names.push_back("RandY2");
    std::map<std::string, float> values = kValues;
    values["RandX2"] = 0.3f;
    values["RandY2"] = 0.6f;

    // The randomness parameters are present here, so it is the missing attribute alone that keeps
    // the markers away.
    BasicMultiPointRig plain({}, names, values);
    EXPECT_EQ(plain.Load().GetMarkerChild(0), nullptr) << "no markers without show-random";

    BasicMultiPointRig rig("show-random=\"1\"", names, values);
    Editor& editor = rig.Load();
    for (int i = 0; i < 3; ++i)
    {
        const RandomnessMarker* marker = editor.GetMarkerChild(i);
        ASSERT_NE(marker, nullptr) << i;
        EXPECT_EQ(marker->getName().toStdString(), "RandMarker " + std::to_string(i));
        // A quarter of 400 by half of 264, centred on the point; the point's size.
        EXPECT_EQ(marker->getWidth(), 100);
        EXPECT_EQ(marker->getHeight(), 132);
        EXPECT_EQ(marker->getBounds().getCentre(), editor.GetPointChild(i)->getBounds().getCentre()) << i;
        EXPECT_EQ(marker->GetPointSize(), editor.GetPointChild(i)->getWidth());
    }
    EXPECT_EQ(editor.GetMarkerChild(3), nullptr);
    EXPECT_FLOAT_EQ(editor.GetMarkerChild(1)->GetAmountX(), 0.3f);
    EXPECT_FLOAT_EQ(editor.GetMarkerChild(1)->GetAmountY(), 0.6f);
    EXPECT_FLOAT_EQ(editor.GetMarkerChild(0)->GetAmountY(), 0.0f);

    // The edited point's marker is the highlighted one.
    EXPECT_TRUE(editor.GetMarkerChild(0)->IsHighlighted());
    editor.SelectPoint(1, false);
    EXPECT_FALSE(editor.GetMarkerChild(0)->IsHighlighted());
    EXPECT_TRUE(editor.GetMarkerChild(1)->IsHighlighted());

    // An inserted point comes without randomness; the later points' markers move on with them.
    ASSERT_EQ(editor.InsertPoint(100, 132, 0.5f, 0.5f, false), 1);
    ASSERT_NE(editor.GetMarkerChild(3), nullptr);
    EXPECT_EQ(editor.GetMarkerChild(3)->getName().toStdString(), "RandMarker 3");
    EXPECT_FLOAT_EQ(editor.GetMarkerChild(1)->GetAmountY(), 0.0f);
    EXPECT_FLOAT_EQ(editor.GetMarkerChild(2)->GetAmountY(), 0.6f);
    EXPECT_EQ(editor.GetMarkerChild(1)->getBounds().getCentre(), editor.GetPointChild(1)->getBounds().getCentre());
    editor.RemovePoint(1, false);
    EXPECT_EQ(editor.GetMarkerChild(3), nullptr);
    EXPECT_FLOAT_EQ(editor.GetMarkerChild(1)->GetAmountY(), 0.6f);

    // A relayout keeps the markers on their points.
    editor.setSize(200, 132);
    // A quarter of the new width, 200 / 4 = 50. The centres are compared again because points and
    // markers are both laid out anew.
    EXPECT_EQ(editor.GetMarkerChild(1)->getWidth(), 50);
    EXPECT_EQ(editor.GetMarkerChild(1)->getBounds().getCentre(), editor.GetPointChild(1)->getBounds().getCentre());
}
// Both editors are made from their elements, and an element's titles name the roles, so an
// instrument whose parameters have names of their own can still give the editor its count,
// randomness and loop points.
TEST(MultiPointEditorFactoryTest, TheElementsTitlesNameTheRoles)
{
    // JUCE components need this set up first, and it must live until the last editor is gone, so
    // it stands before everything else. RegisterWidgets follows so that the builder knows the
    // element names used below.
    juce::ScopedJuceInitialiser_GUI juceInit;
    RegisterWidgets();
    // X1 Y1 X2 Y2, one bend, then the titled roles.
    const std::vector<std::pair<std::string, std::string>> list = {
        {"Crv_X1", "PointX1"}, {"Crv_Y1", "PointY1"}, {"Crv_X2", "PointX2"}, {"Crv_Y2", "PointY2"},
        {"Crv_T1", "Bend1"}, {"Crv_Last", "EnvelopLastActivePointIndex"}, {"Crv_RX2", "RandX2"},
        {"Crv_RY1", "RandY1"}, {"Crv_Sus", "Env Sustain Point"}, {"Crv_Loop", "Env Loop Start"}};
    std::string params;
    for (const auto& [name, title] : list)
        params += "<multiple_params param=\"" + name + "\" title=\"" + title + "\"/>";
    for (const char* element : {"multipoint-envelope-editor", "loopable-multipoint-envelope-editor"})
    {
        DeclarativeUI::UIBuilderRig rig;
        // Ids start at 1 while list positions start at 0. The shift is what shows that roles hold
        // positions: the count is expected at 5, although its id is 6.
        for (size_t i = 0; i < list.size(); ++i)
            rig.mGenerator.mParams[static_cast<int32_t>(i + 1)] = {list[i].first, {}, 0, 0.5f};
        const std::string xml = std::string("<") + element +
                                " title=\"E\" x=\"0\" y=\"0\" w=\"200\" h=\"100\" segment-color=\"ff00ff00\""
                                " max-points=\"2\">" + params + "</" + element + ">";
        ASSERT_TRUE(rig.BuildText(DeclarativeUI::Description(DeclarativeUI::Components(xml))))
            << element << "\n" << rig.mBuilder->GetLastError();
        // The cast to the basic editor works for both elements, since the loopable editor derives
        // from it. The further cast below picks out the loopable one for its own two roles.
        auto* editor = dynamic_cast<Editor*>(rig.Find("E"));
        ASSERT_NE(editor, nullptr) << element;
        EXPECT_EQ(editor->GetRoles().mActiveCount, 5) << element;
        // Two points give four slots in the order X1, Y1, X2, Y2. RandX2 at position 6 goes to
        // slot 2 and RandY1 at position 7 to slot 1, whatever their order in the list.
        EXPECT_EQ(editor->GetRandomnessPositions(), (std::vector<int>{-1, 7, 6, -1})) << element;
        if (auto* loopable = dynamic_cast<LoopableMultipointEnvelopEditor*>(editor))
        {
            EXPECT_EQ(loopable->GetSustainPosition(), 8);
            EXPECT_EQ(loopable->GetLoopStartPosition(), 9);
        }
    }
}

// Without a title naming the count, the controllers' names still serve, and an element that
// gives neither fails with the missing role named.
TEST(MultiPointEditorFactoryTest, WithoutTitlesTheParameterNamesServe)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    RegisterWidgets();
    const char* names[] = {"X1", "Y1", "X2", "Y2", "B1", "EnvelopLastActivePointIndex"};
    // Builds an editor from the first inCount names and returns the position of its count
    // parameter, or -1 if the build fails or no editor is found. The error text is copied out
    // because the builder goes away with the local rig.
    const auto build = [&](int inCount, std::string& outError)
    {
        DeclarativeUI::UIBuilderRig rig;
        std::string params;
        for (int i = 0; i < inCount; ++i)
        {
            rig.mGenerator.mParams[i + 1] = {names[i], {}, 0, 0.5f};
            params += std::string("<multiple_params param=\"") + names[i] + "\"/>";
        }
        const std::string xml = "<multipoint-envelope-editor title=\"E\" x=\"0\" y=\"0\" w=\"200\" h=\"100\""
                                " segment-color=\"ff00ff00\" max-points=\"2\">" + params +
                                "</multipoint-envelope-editor>";
        const bool built = rig.BuildText(DeclarativeUI::Description(DeclarativeUI::Components(xml)));
        outError = rig.mBuilder->GetLastError();
        auto* editor = dynamic_cast<Editor*>(rig.Find("E"));
        return built && editor != nullptr ? editor->GetRoles().mActiveCount : -1;
    };
    std::string error;
    EXPECT_EQ(build(6, error), 5) << error;
    // Five names leave out the last one, the count, so the build must fail and the message must
    // name the missing role.
    EXPECT_EQ(build(5, error), -1);
    EXPECT_THAT(error, ::testing::HasSubstr("no EnvelopLastActivePointIndex parameter"));
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
