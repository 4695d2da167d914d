// The function editor over fake parameters: its default functions and resets, the stored block
// as real bytes (written through the controller inside an undo step), refused and clamped
// blocks, the whole-function slots, its error texts, both context menus, the loop pins, the
// mouse gestures and the draw mode, and its creation from a GUI description.
#include "jucetalvesklib/src/widgets/function/ParamDataFunctionEditor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iomanip>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "basictools/resources/Resources.h"
#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/src/widgets/files/CopyBlockComponent.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "jucetalvesklib/tests/actions/ActionTestSupport.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/widgets/FakeSamplesManager.h"
#include "testsupport/widgets/MouseSynth.h"
#include "testsupport/widgets/ScriptedMenu.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
using Bytes = std::vector<uint8_t>;
using ::Talvesk::Test::MouseSynth;

// Parameter ids in the fake generator. The numbers carry no meaning beyond being distinct: the
// editor learns what a parameter is for from the role title bound to its id in Make.
constexpr int32_t kData = 1;
constexpr int32_t kSustain = 2;
constexpr int32_t kLoopStart = 3;
constexpr int32_t kSnap = 4;
constexpr int32_t kBipolar = 5;
constexpr int32_t kDraw = 6;
constexpr int32_t kPath = 7;
constexpr int32_t kHGrid = 8;

// 340 x 240 with the default point size of 40: margin 20, usable 300 x 200.
constexpr int kWidth = 340;
// With this size a function point (X, Y) has its centre at x = 20 + 300 * X and y = 220 - 200 * Y,
// because y runs downwards. (0.25, 0.5) is thus at (95, 120). The mouse positions and expected
// pixels in the tests follow from these two formulas, so a changed size or margin invalidates
// them.
constexpr int kHeight = 240;

// One point as the stored block holds it: three packed floats, 12 bytes. Block copies the struct
// byte for byte, so the order of the fields and the absence of further ones are part of the
// format.
struct Record
{
    float mX;
    float mY;
    float mCurvature;
};

// Builds a stored function: a four-byte count, then the records from offset 4. The full size of
// 868 is 4 + 72 * 12. Left at UINT32_MAX, inCount means the true number of records; another value
// declares a false count, and a smaller inSize cuts the block off, which is how the faulty blocks
// are made.
Bytes Block(const std::vector<Record>& inRecords, size_t inSize = 868, uint32_t inCount = UINT32_MAX)
{
    // Zero-filled, so the bytes behind the last record are defined and whole blocks can be
    // compared.
    Bytes block(inSize, 0);
    const uint32_t count = inCount == UINT32_MAX ? static_cast<uint32_t>(inRecords.size()) : inCount;
    // A block too short for the count gets none.
    if (inSize >= 4)
        std::memcpy(block.data(), &count, 4);
    // Record i ends at byte 16 + 12 * i, so just the records that fit whole are copied. In 28
    // bytes record 1 ends exactly at 28 and still fits, while record 2 would end at 40 and is left
    // out.
    for (size_t i = 0; i < inRecords.size() && 16 + 12 * i <= inSize; ++i)
        std::memcpy(block.data() + 4 + 12 * i, &inRecords[i], 12);
    return block;
}

// "x,y" of every point, two decimals, separated by spaces.
std::string Shape(const FunctionModel::FunctionPoints& inPoints)
{
    // The curvature does not appear in the text, so a test of it has to look at the points or at
    // the bytes. Two decimals also hide fine differences: a sixteenth, 0.0625, reads as 0.06 and
    // 0.5625 as 0.56.
    std::ostringstream text;
    text << std::fixed << std::setprecision(2);
    for (size_t i = 0; i < inPoints.GetCount(); ++i)
        text << (i == 0 ? "" : " ") << inPoints[i].mValueX << "," << inPoints[i].mValueY;
    return text.str();
}

// "0", "1", ... as the item texts of a marker parameter.
std::vector<std::string> Items(int inCount)
{
    // The number of items decides how a parameter value maps to an index: with 32 of them 3.5 / 32
    // selects item 3.
    std::vector<std::string> items;
    for (int i = 0; i < inCount; ++i)
        items.push_back(std::to_string(i));
    return items;
}

// Fixture for one editor over a fake generator. The constructor prepares the parameters, Make
// builds the editor, Store and SetParam play the part of a model that changes, and TakeBlocks
// shows what the editor wrote in return.
class FunctionEditorTest : public ::testing::Test
{
protected:
    // Ties a role of the editor to a parameter. The title has to be one of the editor's role
    // names, otherwise the construction fails, as ErrorTexts checks.
    struct Bound
    {
        const char* mRole;
        int32_t mId;
    };

    FunctionEditorTest()
    {
        mContext.mGenerator.mDataSizes[kData] = 868;
        // A count of zero: the stored function is empty, so an editor made over it starts with its
        // default function and writes that back.
        mContext.mGenerator.mData[kData] = Block({});
        mContext.mGenerator.mItems[kSustain] = Items(32);
        mContext.mGenerator.mItems[kLoopStart] = Items(32);
        mContext.mGenerator.mItems[kDraw] = {"off", "steps", "up", "down"};
        // The path is kept as text in a data parameter of fixed size. The zero fill ends it, which
        // lets PresetPathIsConfinedToTheRootFolder read it as a C string.
        mContext.mGenerator.mDataSizes[kPath] = 64;
        mContext.mGenerator.mData[kPath] = Bytes(64, 0);
    }

    // The editor of inXml's element with the given roles, laid out, its stored value read.
    ParamDataFunctionEditor& Make(const std::string& inAttributes = {},
                                  std::vector<Bound> inRoles = {{"function-data", kData},
                                                                {"sustain-point", kSustain},
                                                                {"loopstart-point", kLoopStart},
                                                                {"snap-to-grid", kSnap},
                                                                {"draw-mode", kDraw},
                                                                {"current-preset-path", kPath}})
    {
        // The attributes go into the element as they are, so the quotes around their values must
        // be part of inAttributes.
        const auto& node = mContext.Node("<paramdata-functioneditor title=\"F\" " + inAttributes + "/>");
        DeclarativeUI::ParamRoleDescription roles;
        roles.mRoleNames = FunctionEditor::RoleNames();
        for (const Bound& bound : inRoles)
        {
            // Titles and ids are parallel lists: the title at one position names the role of the
            // id at the same position.
            roles.mTitles.push_back(bound.mRole);
            roles.mIds.push_back(bound.mId);
        }
        roles.mGenerator = &mContext.mGenerator;
        // Replaces the editor of an earlier call, so references and component pointers taken from
        // that one are dead afterwards. A test with several cases can call Make again for each of
        // them.
        mEditor = std::make_unique<ParamDataFunctionEditor>("F", &node, mContext.mShared, std::move(roles), "/root/res");
        // Has to come before the first update: with an empty stored function the editor already
        // writes its default while being set up, and that write is expected inside an undo step.
        mEditor->SetUndoSystem(&mPresets.mUndo);
        // The bounds are set before the layout and the first update, because point positions are
        // derived from them.
        mEditor->setBounds(0, 0, kWidth, kHeight);
        mEditor->UpdateAfterChildrenLoading();
        mEditor->LayoutChildren();
        // An id of -1 names no single parameter; this reads the initial values in one go, unlike
        // the calls in Store and SetParam.
        mEditor->UpdateViewFromModel(-1);
        return *mEditor;
    }
    // The blocks written to the function parameter since the last call.
    std::vector<Bytes> TakeBlocks()
    {
        // The generator records different kinds of calls in one list, so the writes of function
        // data are picked out by kind and id.
        std::vector<Bytes> blocks;
        for (const auto& call : mContext.mGenerator.mCalls)
            if (call.mWhat == "data" && call.mParamId == kData)
                blocks.push_back(call.mData);
        // Clears the whole list, including calls for other parameters. A bare call of TakeBlocks
        // therefore serves to forget what the setup wrote.
        mContext.mGenerator.mCalls.clear();
        return blocks;
    }
    // Changes the stored function behind the editor's back and then notifies it, as a preset load
    // or an undo would. The value is set in the generator directly, so it does not show up among
    // the recorded writes.
    void Store(const Bytes& inBlock)
    {
        mContext.mGenerator.Latest(kData).mData = inBlock;
        mEditor->UpdateViewFromModel(kData);
    }
    // inValue is the raw parameter value, not an item index. For a parameter with four items, 0.3
    // selects item 1, since 0.3 * 4 = 1.2.
    void SetParam(int32_t inId, float inValue)
    {
        mContext.mGenerator.Latest(inId).mValue = inValue;
        mEditor->UpdateViewFromModel(inId);
    }
    // The centre of point i in the editor.
    juce::Point<float> PointAt(size_t inIndex) const
    {
        return {mEditor->GetPoints().PointCentreX(inIndex), mEditor->GetPoints().PointCentreY(inIndex)};
    }

    // Declared first and so destroyed last: the JUCE toolkit has to be up before the components
    // are created and until they are gone.
    juce::ScopedJuceInitialiser_GUI mJuce;
    ActionTest::Context mContext;
    ActionTest::PresetManager mPresets;
    ::Talvesk::Test::ScriptedMenu mMenu;
    // Declared last and so destroyed first. The editor holds pointers to the generator in mContext
    // and to the undo system in mPresets, which must outlive it.
    std::unique_ptr<ParamDataFunctionEditor> mEditor;
};

TEST_F(FunctionEditorTest, AnEmptyStoredFunctionShowsTheDefaultAndWritesItBack)
{
    struct Case
    {
        // The columns are the attributes of the element, the value of the bipolar parameter, the
        // expected points, and whether the centre line is shown.
        std::string mAttributes;
        float mBipolar; // < 0: no "bipolar" role
        std::string mShape;
        bool mBipolarLine;
    };
    // Three things decide the default. Edge continuity gives one point in the middle, its absence
    // two fixed ends; midi-curve turns those ends into a ramp from 0 to 1; the level comes from
    // reset-value or, failing that, from the bipolar parameter. An explicit reset-value wins: 0.25
    // stays 0.25 although the parameter is at 0.75.
    const Case cases[] = {
        {"", -1.0f, "0.50,0.00", false},
        {"edge-continuity=\"false\"", -1.0f, "0.00,0.00 1.00,0.00", false},
        {"edge-continuity=\"false\" midi-curve=\"true\"", -1.0f, "0.00,0.00 1.00,1.00", false},
        {"reset-value=\"0.5\"", -1.0f, "0.50,0.50", true},
        // The "bipolar" parameter turns the centre line on from 0.5, the level only above it.
        {"reset-value=\"0.25\"", 0.75f, "0.50,0.25", true},
        {"", 0.75f, "0.50,0.50", true},
        {"", 0.5f, "0.50,0.00", true},
        {"", 0.49f, "0.50,0.00", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mAttributes + " bipolar " + std::to_string(c.mBipolar));
        // The undo system belongs to the fixture and not to the editor, so the events of the
        // previous case have to be dropped.
        mPresets.mUndo.mEvents.clear();
        std::vector<Bound> roles = {{"function-data", kData}};
        if (c.mBipolar >= 0.0f)
        {
            roles.push_back({"bipolar", kBipolar});
            // Set before Make, since the default is chosen while the editor is set up.
            mContext.mGenerator.mValues[kBipolar] = c.mBipolar;
        }
        // Forgets the write of the previous case's editor; the count of exactly one block below
        // depends on it.
        TakeBlocks();
        Make(c.mAttributes, roles);
        EXPECT_EQ(Shape(mEditor->GetPoints()), c.mShape);
        EXPECT_EQ(mEditor->IsBipolar(), c.mBipolarLine);
        const std::vector<Bytes> blocks = TakeBlocks();
        ASSERT_EQ(blocks.size(), 1u) << "the default is stored once";
        // The block has the full parameter size even for a single point, which needs just 16
        // bytes.
        EXPECT_EQ(blocks[0].size(), 868u);
        uint32_t count = 0;
        std::memcpy(&count, blocks[0].data(), 4);
        EXPECT_EQ(count, mEditor->GetPoints().GetCount());
        EXPECT_EQ(mPresets.mUndo.mEvents, (std::vector<std::string>{"begin Edit function", "end"}));
    }
}

TEST_F(FunctionEditorTest, RemovingTheLastPointResetsAtTheBipolarLevel)
{
    // Above 0.5, so the parameter switches on the centre line and also lifts the default level to
    // 0.5.
    mContext.mGenerator.mValues[kBipolar] = 0.75f;
    Make("", {{"function-data", kData}, {"bipolar", kBipolar}});
    Store(Block({{0.3f, 0.9f, 0.5f}}));
    ::Talvesk::Test::MouseSynth(*mEditor->GetPointComponent(0)).DoubleClick({5.0f, 5.0f});
    // The double click deletes the point at (0.3, 0.9). The function is not left empty: the
    // default takes its place, at 0.5 instead of 0 because of the bipolar parameter.
    EXPECT_EQ(Shape(mEditor->GetPoints()), "0.50,0.50");
}

TEST_F(FunctionEditorTest, ThreeStoredPointsRoundTripByteExactWithAZeroTail)
{
    Make();
    const Bytes stored = Block({{0.0f, 0.25f, 0.5f}, {0.4f, 1.0f, 0.5f}, {0.8f, 0.5f, 0.5f}});
    // Drops the default that Make wrote for the empty block, so that the next check sees the
    // effect of Store alone.
    TakeBlocks();
    Store(stored);
    EXPECT_EQ(Shape(mEditor->GetPoints()), "0.00,0.25 0.40,1.00 0.80,0.50");
    EXPECT_TRUE(TakeBlocks().empty()) << "following the model writes nothing back";
    // An unedited function is not written by itself, so the write is asked for explicitly.
    mEditor->PushPointsToModel();
    const std::vector<Bytes> blocks = TakeBlocks();
    ASSERT_EQ(blocks.size(), 1u);
    // Comparing the bytes covers what Shape leaves out: the curvatures, the exact float values and
    // the 828 zero bytes after the three records.
    EXPECT_EQ(blocks[0], stored);
}

TEST_F(FunctionEditorTest, FaultyBlocksAreClampedAndNeverReadPastTheirEnd)
{
    struct Case
    {
        const char* mWhat;
        Bytes mBlock;
        size_t mPoints;
    };
    // As many records as a full block can hold, (868 - 4) / 12 = 72. They are more than the
    // default points limit of 32, and the first oversized case expects them to be kept: that limit
    // governs adding points, not reading them.
    std::vector<Record> many;
    for (int i = 0; i < 72; ++i)
        many.push_back({static_cast<float>(i) / 72.0f, 0.5f, 0.5f});
    // The number of points is the smaller of the declared count and the whole records present. For
    // 400 bytes that is (400 - 4) / 12 = 33 out of the 72 declared.
    const Case cases[] = {
        // 28 bytes hold two records of the three declared.
        {"short block", Block({{0.1f, 0.1f, 0.5f}, {0.2f, 0.2f, 0.5f}}, 28, 3), 2},
        {"count past the 72 records", Block(many, 868, 500), 72},
        {"wrong size", Block(many, 400, 72), 33},
        // Nothing readable: the default function replaces it and is stored.
        {"three bytes", Bytes{1, 0, 0}, 1},
    };
    Make();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        ::Talvesk::Test::LogCapture log;
        // A copy exactly as long as the block, so that a read past it is caught.
        Store(c.mBlock);
        // Three bytes cannot even hold the count, so the one point in that case is the default for
        // an editor with edge continuity.
        EXPECT_EQ(mEditor->GetPoints().GetCount(), c.mPoints);
        // A faulty block is repaired without an error to the caller, so the log is the sole trace
        // that the stored data was not taken as it stood.
        EXPECT_FALSE(log.Matching("stored function").empty());
    }
}

TEST_F(FunctionEditorTest, ASmallerDataParameterReceivesOnlyItsFirstBytes)
{
    // Room for the count and two records: 4 + 2 * 12 = 28.
    mContext.mGenerator.mDataSizes[kData] = 28;
    Make();
    Store(Block({{0.0f, 0.0f, 0.5f}, {0.5f, 1.0f, 0.5f}, {1.0f, 0.0f, 0.5f}}));
    TakeBlocks();
    mEditor->PushPointsToModel();
    const std::vector<Bytes> blocks = TakeBlocks();
    ASSERT_EQ(blocks.size(), 1u);
    // The block is cut and not rebuilt: the count still says 3 although two records follow.
    // Reading it back yields two points, as the short block in the previous test does.
    EXPECT_EQ(blocks[0], Block({{0.0f, 0.0f, 0.5f}, {0.5f, 1.0f, 0.5f}}, 28, 3));
}

TEST_F(FunctionEditorTest, DoubleCurveSlotKeepsToThePointsLimit)
{
    Make();
    // Without a points-limit attribute the limit is 32. Doubling 17 points would need 34 and is
    // refused as a whole, while 16 points give exactly 32 and are accepted.
    for (const auto& [count, expected] : {std::pair<int, size_t>{17, 17}, {16, 32}})
    {
        std::vector<Record> records;
        for (int i = 0; i < count; ++i)
            records.push_back({static_cast<float>(i) / 17.0f, 0.5f, 0.5f});
        Store(Block(records));
        TakeBlocks();
        // The slot is called by its name, the way an action in a GUI description reaches it.
        ActionTest::Call<void()>(*mEditor, "DoubleCurve");
        EXPECT_EQ(mEditor->GetPoints().GetCount(), expected) << count;
        // A refused doubling writes nothing, and a successful one writes once, not once per added
        // point.
        EXPECT_EQ(TakeBlocks().size(), count == 16 ? 1u : 0u) << count;
    }
}

TEST_F(FunctionEditorTest, WholeFunctionSlots)
{
    Make("edge-continuity=\"true\"");
    Store(Block({{0.0f, 0.2f, 0.5f}, {0.25f, 0.8f, 0.5f}, {0.5f, 0.4f, 0.5f}}));
    ActionTest::Call<void()>(*mEditor, "MirrorVertical");
    // Each y becomes 1 - y and the order stays.
    EXPECT_EQ(Shape(mEditor->GetPoints()), "0.00,0.80 0.25,0.20 0.50,0.60");
    ActionTest::Call<void()>(*mEditor, "MirrorHorizontal");
    // Each x becomes 1 - x, which reverses the order, so the list is turned round to keep x
    // ascending: the point that was first at 0 is now last at 1.
    EXPECT_EQ(Shape(mEditor->GetPoints()), "0.50,0.60 0.75,0.20 1.00,0.80");
    // 16 columns: one step is 1/16; the point at 1 wraps to the left edge.
    ActionTest::Call<void(int)>(*mEditor, "Shift", 1);
    EXPECT_EQ(Shape(mEditor->GetPoints()), "0.06,0.80 0.56,0.60 0.81,0.20");
    ActionTest::Call<void(int)>(*mEditor, "Shift", -1);
    // Not the function from before the first shift: the point that started at 1 comes back to 0.
    // With edge continuity both are the same place, and the wrapped point stays on the left.
    EXPECT_EQ(Shape(mEditor->GetPoints()), "0.00,0.80 0.50,0.60 0.75,0.20");
    ActionTest::Call<void()>(*mEditor, "Clear");
    // Clear leaves the default function, not an empty one.
    EXPECT_EQ(Shape(mEditor->GetPoints()), "0.50,0.00");
    ActionTest::Call<void(const std::string&)>(*mEditor, "SetCurveColor", std::string("ff00ff00"));
    EXPECT_EQ(mEditor->mCurveColour, juce::Colour(0xff00ff00));
    // The segments have a colour of their own, so the slot has to pass the new one on to the
    // existing components.
    EXPECT_EQ(mEditor->GetSegmentComponent(0)->GetColour(), juce::Colour(0xff00ff00));

    Make("edge-continuity=\"false\"");
    // Whether the slot exists is settled when the editor is built, which is why a second editor is
    // made for this check.
    EXPECT_FALSE(ActionTest::HasSlot(*mEditor, "Shift")) << "a function that does not wrap has no shift";
}

TEST_F(FunctionEditorTest, ShiftKeepsTheMarkersOnTheirPoints)
{
    Make();
    Store(Block({{0.0f, 0.2f, 0.5f}, {0.5f, 0.8f, 0.5f}, {1.0f, 0.4f, 0.5f}}));
    // Mode 2 needs both marker roles, sustain-point and loopstart-point; the default roles of Make
    // include them.
    mEditor->SetFunctionMode(2);
    mEditor->SetSustainPoint(1);
    mEditor->SetLoopStartPoint(0);
    ActionTest::Call<void(int)>(*mEditor, "Shift", 1);
    // The point at 1 wrapped to the front: every marked point moved one index up.
    EXPECT_EQ(Shape(mEditor->GetPoints()), "0.06,0.40 0.06,0.20 0.56,0.80");
    // The markers are indexes, so inserting a point in front of them would silently move them to a
    // neighbour. Sustain follows the point of height 0.8 from index 1 to 2, the loop start the
    // point of height 0.2 from 0 to 1.
    EXPECT_EQ(mEditor->GetSustainIndex(), 2);
    EXPECT_EQ(mEditor->GetLoopStartIndex(), 1);
}

TEST_F(FunctionEditorTest, ErrorTexts)
{
    // Matters just for the case that binds horizontal-grid: its item texts are read as column
    // counts, and "x" is not a number.
    mContext.mGenerator.mItems[kHGrid] = {"4", "x"};
    // Two groups of errors: those raised while the editor is built from its attributes and roles,
    // and those raised later by SetFunctionMode when a marker role of the requested mode is
    // absent. Mode 1 requires the sustain role, mode 2 the loop start as well.
    const std::pair<std::function<void()>, std::string> cases[] = {
        {[&] { Make("feedback-type=\"bogus\""); }, "[FunctionEditor] Unknown feedback type bogus"},
        {[&] { Make("stereo-feedback=\"true\""); }, "Mandatory param feedback-phase-additional not found "},
        {[&] { Make("points-limit=\"-1\""); }, "attribute points-limit too big: "},
        {[&] { Make("", {{"function-data", kData}, {"nonsense", kSustain}}); }, "F : unsupported parameter nonsense"},
        {[&] { Make("", {{"function-data", kData}, {"horizontal-grid", kHGrid}}); },
         "[FunctionEditor] invalid argument: grid value x is not an integer"},
        {[&] { Make("", {{"function-data", kData}}).SetFunctionMode(1); },
         "[FunctionEditor] Must declare parameter sustain-point to use the envelope mode"},
        {[&] { Make("", {{"function-data", kData}, {"sustain-point", kSustain}}).SetFunctionMode(2); },
         "[FunctionEditor] Must declare parameters sustain-point and loopstart-point to use the loopable "
         "envelope mode"},
    };
    // The error is compared up to the length of the expected text, so what follows it, such as
    // details of the value, is left open.
    for (const auto& [call, message] : cases)
        EXPECT_EQ(ActionTest::ErrorOf(call).substr(0, message.size()), message);
}

TEST_F(FunctionEditorTest, GridChoicesFromTheParameterAndGridLineAlphas)
{
    // Deliberately not in ascending order: the choices have to keep the order of the items, since
    // the parameter selects by position.
    mContext.mGenerator.mItems[kHGrid] = {"12", "16", "32", "8"};
    Make("grid-color=\"80FFFFFF\"", {{"function-data", kData}, {"horizontal-grid", kHGrid}});
    EXPECT_EQ(mEditor->GetHorizontalGridChoices(), (std::vector<uint8_t>{12, 16, 32, 8}));
    struct Case
    {
        float mValue;
        uint8_t mColumns;
        std::vector<uint8_t> mAlphas; // lines 0..8
    };
    // Grid alpha 128: full, 0.675 -> 86, 0.35 -> 45.
    const Case cases[] = {
        {0.0f, 12, {128, 45, 45, 128, 45, 45, 128, 45, 45}},
        {0.3f, 16, {128, 45, 45, 45, 128, 45, 45, 45, 128}},
        {0.6f, 32, {128, 45, 45, 45, 86, 45, 45, 45, 128}},
        {0.9f, 8, {128, 128, 128, 128, 128, 128, 128, 128, 128}},
    };
    for (const Case& c : cases)
    {
        SetParam(kHGrid, c.mValue);
        EXPECT_EQ(mEditor->GetGridColumns(), c.mColumns);
        // The points keep their own column count for snapping and shifting, so it has to change
        // together with the painted grid.
        EXPECT_EQ(mEditor->GetPoints().mGridX, c.mColumns);
        for (uint32_t i = 0; i < c.mAlphas.size(); ++i)
            EXPECT_EQ(mEditor->GridLineColour(i).getAlpha(), c.mAlphas[i]) << int(c.mColumns) << " line " << i;
    }
}

TEST_F(FunctionEditorTest, TheGridIsPaintedWithItsBeatAlphas)
{
    mContext.mGenerator.mItems[kHGrid] = {"12", "16"};
    // A reset-value of 0.5 switches on the bipolar centre line that is looked for below.
    Make("reset-value=\"0.5\"", {{"function-data", kData}, {"horizontal-grid", kHGrid}});
    ASSERT_EQ(mEditor->GetGridColumns(), 12);
    juce::Image picture(juce::Image::ARGB, kWidth, kHeight, true);
    {
        // The graphics context lives in its own block so that drawing has ended before pixels are
        // read.
        juce::Graphics g(picture);
        g.fillAll(juce::Colours::black);
        mEditor->Draw(g);
    }
    ::Talvesk::Test::WritePicture(picture, "function_editor_grid.png");
    // Columns of 25 px from x 20: line 3 (x 95) on the beat, line 1 (x 45) at alpha 89 of the
    // grid grey 0xd3 over black; the bipolar centre line at y 120.
    const auto grey = [&](int inX, int inY) { return static_cast<int>(picture.getPixelAt(inX, inY).getGreen()); };
    // Row 100 lies between the top line at y 20 and the centre line at y 120, so a bright pixel
    // there comes from a vertical line.
    EXPECT_EQ(grey(95, 100), 0xd3);
    EXPECT_EQ(grey(96, 100), 0xd3);
    // The line is blended over black: 211 * 89 / 255 is about 73. The tolerance absorbs rounding
    // in the renderer.
    EXPECT_NEAR(grey(45, 100), 0xd3 * 89 / 255, 2);
    EXPECT_EQ(grey(60, 100), 0) << "between lines";
    // Column x 60 lies between the vertical lines at 45 and 70, so the light here can come from
    // the horizontal line alone.
    EXPECT_GT(grey(60, 120), 60) << "the centre line";
    EXPECT_GT(grey(60, 20), 60) << "the top line";
    EXPECT_EQ(grey(60, 10), 0) << "the margin";
}

TEST_F(FunctionEditorTest, EditorMenuThroughTheScriptedPresenter)
{
    Make();
    Store(Block({{0.0f, 0.0f, 0.5f}, {0.5f, 1.0f, 0.5f}}));
    ::Talvesk::Test::SignalProbe probe;
    // Watches the signal from the start, so that the check after Duplicate can show that this
    // entry does not send it.
    ASSERT_TRUE(probe.Watch<void()>(*mEditor, "FunctionReset"));
    MouseSynth mouse(*mEditor);
    // An empty place: the points are at (20, 220) and (170, 20). A right press there opens the
    // menu and adds no point, as the four points after Duplicate confirm.
    mouse.Click({300.0f, 40.0f}, MouseSynth::kRight);
    ASSERT_EQ(mMenu.OpenCount(), 1u);
    std::vector<std::string> texts;
    for (const MenuItem& item : mMenu.Last().mItems)
        texts.push_back(std::to_string(item.mId) + " " + item.mText);
    EXPECT_EQ(texts, (std::vector<std::string>{"1 Reset", "2 Duplicate", "3 Horizontal Flip", "4 Vertical Flip"}));
    EXPECT_TRUE(mEditor->IsMenuShowing());
    mouse.Click({300.0f, 40.0f}, MouseSynth::kRight);
    EXPECT_EQ(mMenu.OpenCount(), 1u) << "no second menu while one is open";
    mMenu.Choose(2);
    // Duplicate squeezes the function into the left half and repeats it in the right: x 0 and 0.5
    // become 0 and 0.25, then 0.5 and 0.75.
    EXPECT_EQ(Shape(mEditor->GetPoints()), "0.00,0.00 0.25,1.00 0.50,0.00 0.75,1.00");
    EXPECT_TRUE(probe.Events().empty());
    mouse.Click({300.0f, 40.0f}, MouseSynth::kRight);
    mMenu.Choose(1);
    EXPECT_EQ(Shape(mEditor->GetPoints()), "0.50,0.00");
    // The signal comes once, from the Reset entry. Together with the empty list above this ties it
    // to resetting and not to changes of the function in general.
    EXPECT_EQ(probe.Events(), (std::vector<std::string>{"FunctionReset"}));
}

TEST_F(FunctionEditorTest, EditorMenuCopiesThroughTheCopyBlockChild)
{
    Make();
    auto copy = std::make_unique<CopyBlockComponent>("Copy", &mContext.mGenerator, -1, &mPresets, 1, 3, "Part");
    // Owned by the test and not by the editor, since adding a child in JUCE does not pass
    // ownership. It dies at the end of the test, before the fixture's editor, and is therefore
    // taken out of it on the last line.
    mEditor->addChildComponent(copy.get());
    // Make has already run this step without the child. It has to run again for the editor to find
    // the copy component.
    mEditor->UpdateAfterChildrenLoading();
    ::Talvesk::Test::SignalProbe probe;
    ASSERT_TRUE((probe.Watch<void(int, int)>(*copy, "PerformCopyPaste")));
    MouseSynth(*mEditor).Click({300.0f, 40.0f}, MouseSynth::kRight);
    // The four usual entries plus the submenu, which appears because a copy component is among the
    // children.
    ASSERT_EQ(mMenu.Last().mItems.size(), 5u);
    const MenuItem& sub = mMenu.Last().mItems[4];
    EXPECT_EQ(sub.mText, "Copy to");
    ASSERT_EQ(sub.mSubItems.size(), 2u);
    EXPECT_EQ(sub.mSubItems[0].mId, 7);
    EXPECT_EQ(sub.mSubItems[1].mId, 8);
    mMenu.Choose(8);
    // The menu id is translated into a block: the second target, id 8, copies block 0 to block 2.
    // Block 0 itself is not offered as a target.
    EXPECT_EQ(probe.Events(), (std::vector<std::string>{"PerformCopyPaste(0,2)"}));
    mEditor->removeChildComponent(copy.get());
}

TEST_F(FunctionEditorTest, PointMenusByModeAndSelection)
{
    Make("edge-continuity=\"false\"");
    Store(Block({{0.0f, 0.0f, 0.5f}, {0.3f, 1.0f, 0.5f}, {0.6f, 0.5f, 0.5f}, {1.0f, 0.0f, 0.5f}}));
    // Opens the menu of one point and returns its entries as "id text". An empty result means that
    // no menu opened.
    const auto menuOf = [&](size_t inPoint)
    {
        MouseSynth(*mEditor->GetPointComponent(inPoint)).Down({5.0f, 5.0f}, MouseSynth::kRight);
        std::vector<std::string> texts;
        if (mMenu.OpenCount() == 0)
            return texts;
        for (const MenuItem& item : mMenu.Last().mItems)
            texts.push_back(std::to_string(item.mId) + " " + item.mText);
        // The menu has to be closed again, because no second one opens while the first is showing.
        mMenu.Dismiss();
        return texts;
    };
    EXPECT_TRUE(menuOf(0).empty()) << "a fixed end offers nothing in function mode";
    // An inner point can be deleted in plain function mode, where no marker entries are offered.
    EXPECT_EQ(menuOf(1), (std::vector<std::string>{"1 Delete point"}));
    mEditor->SetFunctionMode(1);
    // Point 3 is a fixed end: it cannot be deleted, but it may carry the sustain marker.
    EXPECT_EQ(menuOf(3), (std::vector<std::string>{"4 Set sustain"}));
    mEditor->SetFunctionMode(2);
    mEditor->SetSustainPoint(2);
    mEditor->SetLoopStartPoint(1);
    // With the loop from 1 to 2, point 0 lies before its start and is offered no loop end, and
    // point 3 lies past its end and is offered no loop start. Point 2 may take either marker, and
    // as an inner point it can be deleted too.
    EXPECT_EQ(menuOf(0), (std::vector<std::string>{"3 Set loop start"}));
    EXPECT_EQ(menuOf(2), (std::vector<std::string>{"1 Delete point", "3 Set loop start", "4 Set loop end"}));
    EXPECT_EQ(menuOf(3), (std::vector<std::string>{"4 Set loop end"}));
    // Chosen: the loop end moves to point 3.
    MouseSynth(*mEditor->GetPointComponent(3)).Down({5.0f, 5.0f}, MouseSynth::kRight);
    mMenu.Choose(4);
    EXPECT_EQ(mEditor->GetSustainIndex(), 3);
    // An index is written as index / (items - 1), here 3 / 31. Read back over 32 items this gives
    // 3.1, so it selects item 3 again.
    EXPECT_FLOAT_EQ(mContext.mGenerator.Latest(kSustain).mValue, 3.0f / 31.0f);
}

TEST_F(FunctionEditorTest, MarkersAndPins)
{
    Make("edge-continuity=\"false\"");
    Store(Block({{0.0f, 0.0f, 0.5f}, {0.25f, 1.0f, 0.5f}, {0.5f, 0.5f, 0.5f}, {0.75f, 0.2f, 0.5f},
                 {1.0f, 0.0f, 0.5f}}));
    mEditor->SetFunctionMode(2);
    EXPECT_TRUE(mEditor->GetPin(0).isVisible());
    mEditor->SetSustainPoint(2);
    mEditor->SetLoopStartPoint(1);
    // A loop start past the loop end: the end moves there, the start takes the old end.
    mEditor->SetLoopStartPoint(3);
    EXPECT_EQ(mEditor->GetSustainIndex(), 3);
    EXPECT_EQ(mEditor->GetLoopStartIndex(), 2);
    // The start pin has its left edge on its point, the end pin its right edge, so the pair
    // encloses the loop. Point 2 is at x 20 + 0.5 * 300 = 170 and point 3 at 245.
    EXPECT_EQ(mEditor->GetPin(0).getX(), 170);
    EXPECT_EQ(mEditor->GetPin(1).getX(), 245 - mEditor->GetPin(1).getWidth());
    // Indexes at the points limit are ignored.
    mEditor->SetSustainPoint(32);
    EXPECT_EQ(mEditor->GetSustainIndex(), 3);

    struct Drag
    {
        int mPin;
        int mX;
        int mSustain;
        int mLoopStart;
    };
    // The rows build on each other: each drag starts from the markers the previous one left. The
    // points are at x 20, 95, 170, 245 and 320. In the last row x 300 is nearest to point 4, but
    // with the end at 3 the start may go no further than 2.
    const Drag drags[] = {
        {1, 320, 3, 2}, // nearest is the last point: the end stops one before it
        {1, 100, 3, 2}, // not before the loop start + 1
        {0, 50, 3, 0},  // x 50 is nearer to point 0 (x 20) than to point 1 (x 95)
        {0, 300, 3, 2}, // the start stops one before the end
    };
    for (const Drag& d : drags)
    {
        // A drag counts just between press and release of the same pin.
        mEditor->OnPinPressed(d.mPin);
        mEditor->OnPinDragged(d.mPin, {d.mX, 20});
        mEditor->OnPinReleased(d.mPin);
        EXPECT_EQ(mEditor->GetSustainIndex(), d.mSustain) << d.mPin << " at " << d.mX;
        EXPECT_EQ(mEditor->GetLoopStartIndex(), d.mLoopStart) << d.mPin << " at " << d.mX;
    }
    // A pin not being dragged does nothing.
    mEditor->OnPinDragged(0, {20, 20});
    EXPECT_EQ(mEditor->GetLoopStartIndex(), 2);
}

TEST_F(FunctionEditorTest, MarkersFollowTheirParametersWithoutWritingBack)
{
    // The limit of 8 is below the 32 items of the marker parameters, so a parameter can name an
    // index that the editor must refuse.
    Make("points-limit=\"8\"");
    Store(Block({{0.0f, 0.0f, 0.5f}, {0.3f, 1.0f, 0.5f}, {0.6f, 0.5f, 0.5f}, {1.0f, 0.0f, 0.5f}}));
    mEditor->SetFunctionMode(2);
    mContext.mGenerator.mCalls.clear();
    // Items of 32: value 3.5 / 32 is item 3, 20.5 / 32 item 20 (past the limit of 8: ignored).
    SetParam(kSustain, 3.5f / 32.0f);
    SetParam(kLoopStart, 1.5f / 32.0f);
    EXPECT_EQ(mEditor->GetSustainIndex(), 3);
    EXPECT_EQ(mEditor->GetLoopStartIndex(), 1);
    SetParam(kSustain, 20.5f / 32.0f);
    EXPECT_EQ(mEditor->GetSustainIndex(), 3);
    // Following a parameter must not write to it, or the editor and the model would answer each
    // other's changes.
    EXPECT_TRUE(mContext.mGenerator.Writes().empty());
    EXPECT_EQ(mEditor->GetPin(0).getX(), 110) << "on point 1";
    // The sustain point is marked by its own colour, while point 2, which carries no marker, keeps
    // the ordinary one.
    EXPECT_EQ(mEditor->GetPointComponent(3)->GetColour(), mEditor->mPointSpecificColour);
    EXPECT_EQ(mEditor->GetPointComponent(2)->GetColour(), mEditor->mPointColour);
    // A new stored function keeps the markers of the parameters.
    Store(Block({{0.0f, 0.0f, 0.5f}, {0.2f, 1.0f, 0.5f}, {0.4f, 0.5f, 0.5f}, {0.8f, 0.5f, 0.5f},
                 {1.0f, 0.0f, 0.5f}}));
    // The sustain parameter still holds the refused item 20 at this moment, yet the index stays at
    // 3: the accepted marker survives the new function.
    EXPECT_EQ(mEditor->GetSustainIndex(), 3);
    EXPECT_EQ(mEditor->GetLoopStartIndex(), 1);
    EXPECT_TRUE(mContext.mGenerator.Writes().empty());
}

TEST_F(FunctionEditorTest, AStoredChangeDuringADragLeavesTheDragOnNoPoint)
{
    Make();
    Store(Block({{0.0f, 0.0f, 0.5f}, {1.0f, 0.0f, 0.5f}}));
    MouseSynth mouse(*mEditor);
    // Adds a point at index 1 and starts dragging it.
    mouse.Down({95.0f, 120.0f});
    // The new function also has a point at index 1. A drag that remembered just the index would go
    // on with this unrelated point.
    Store(Block({{0.0f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}}));
    mouse.Drag({155.0f, 70.0f});
    mouse.Up({155.0f, 70.0f});
    // With the drag still alive, the second point would have ended at (0.45, 0.75).
    EXPECT_EQ(Shape(mEditor->GetPoints()), "0.00,0.50 0.50,0.50");
}

TEST_F(FunctionEditorTest, PinLimitIsUnsignedWithALoopEndOfZero)
{
    Make("edge-continuity=\"false\"");
    Store(Block({{0.0f, 0.0f, 0.5f}, {0.5f, 1.0f, 0.5f}, {1.0f, 0.0f, 0.5f}}));
    mEditor->SetFunctionMode(1);
    mEditor->SetSustainPoint(0);
    // 0 - 1 wraps: the loop start goes to the nearest point, past the loop end.
    mEditor->OnPinPressed(0);
    mEditor->OnPinDragged(0, {170, 20});
    // Point 1 is at x 170, exactly under the pin, so the index shows the nearest point without a
    // limit applied.
    EXPECT_EQ(mEditor->GetLoopStartIndex(), 1);
}

TEST_F(FunctionEditorTest, ClickAddsAPointAndTheSameGestureDragsIt)
{
    Make();
    Store(Block({{0.0f, 0.0f, 0.5f}, {1.0f, 0.0f, 0.5f}}));
    // Make has written the default and opened a step for it; both records are emptied so that the
    // counts below belong to the gesture.
    TakeBlocks();
    mPresets.mUndo.mEvents.clear();
    MouseSynth mouse(*mEditor);
    mouse.Down({95.0f, 120.0f});
    // (95 - 20) / 300 = 0.25 and (220 - 120) / 200 = 0.5. The point is there on the press already,
    // not on the release.
    EXPECT_EQ(Shape(mEditor->GetPoints()), "0.00,0.00 0.25,0.50 1.00,0.00");
    mouse.Drag({155.0f, 70.0f});
    EXPECT_EQ(Shape(mEditor->GetPoints()), "0.00,0.00 0.45,0.75 1.00,0.00");
    mouse.Drag({400.0f, 70.0f});
    // x 400 lies outside the usable area. The point stops at the x of its right neighbour and
    // keeps its index, so points never overtake each other in a drag.
    EXPECT_EQ(Shape(mEditor->GetPoints()), "0.00,0.00 1.00,0.75 1.00,0.00") << "not past its neighbour";
    EXPECT_TRUE(mPresets.mUndo.mOpen) << "the gesture's step stays open until the release";
    mouse.Up({400.0f, 70.0f});
    // A lower bound, since the release may write once more.
    EXPECT_GE(TakeBlocks().size(), 3u) << "the insertion and both moves are written";
    EXPECT_EQ(mPresets.mUndo.mEvents, (std::vector<std::string>{"begin Edit function", "end"}))
        << "one undo step for the whole gesture";
    EXPECT_FALSE(mPresets.mUndo.mOpen);
    // Component and model agree.
    EXPECT_EQ(mEditor->GetPointComponent(1)->getBounds().getCentre(), juce::Point<int>(320, 70));
    // An edit outside a gesture is a step of its own.
    mPresets.mUndo.mEvents.clear();
    ActionTest::Call<void()>(*mEditor, "MirrorVertical");
    EXPECT_EQ(mPresets.mUndo.mEvents, (std::vector<std::string>{"begin Edit function", "end"}));
}

TEST_F(FunctionEditorTest, SnappingFollowsTheParameterShiftAndCtrl)
{
    // Set before Make, so the editor starts with snapping on.
    mContext.mGenerator.mValues[kSnap] = 1.0f;
    Make();
    Store(Block({{0.0f, 0.0f, 0.5f}, {0.5f, 0.5f, 0.5f}, {1.0f, 0.0f, 0.5f}}));
    DraggablePoint& point = *mEditor->GetPointComponent(1);
    struct Case
    {
        int mModifiers;
        float mDx;
        std::string mShape;
    };
    // 16 columns of 18.75 px; tolerance 300 / 64 = 4.69 px. Moving 15 px right: 185 is 2.5 px
    // from the line at 188.75.
    const Case cases[] = {
        {MouseSynth::kLeft, 15.0f, "0.00,0.00 0.56,0.50 1.00,0.00"},
        {MouseSynth::kLeft | juce::ModifierKeys::shiftModifier, 15.0f, "0.00,0.00 0.55,0.50 1.00,0.00"},
    };
    for (const Case& c : cases)
    {
        // Puts the point back at x 170, because the previous case has moved it.
        Store(Block({{0.0f, 0.0f, 0.5f}, {0.5f, 0.5f, 0.5f}, {1.0f, 0.0f, 0.5f}}));
        // Fetched after Store, so that it belongs to the function just stored.
        DraggablePoint& p = *mEditor->GetPointComponent(1);
        MouseSynth mouse(p);
        // Positions are relative to the point's component; what counts is the distance of 15 px
        // between press and drag.
        mouse.Down({10.0f, 10.0f}, c.mModifiers);
        mouse.Drag({10.0f + c.mDx, 10.0f}, c.mModifiers);
        mouse.Up({10.0f + c.mDx, 10.0f}, c.mModifiers);
        // The nearest line is 20 + 9 * 18.75 = 188.75, within the tolerance, so the point snaps to
        // 9 / 16 = 0.5625. With Shift it stays at 185, which is 165 / 300 = 0.55.
        EXPECT_EQ(Shape(mEditor->GetPoints()), c.mShape) << c.mModifiers;
    }
    (void)point;
    EXPECT_TRUE(mEditor->GetPoints().mSnap) << "the release returns to the parameter";
}

TEST_F(FunctionEditorTest, CtrlDragSelectsByRubberBandAndDeleteRemovesTheSelection)
{
    Make();
    Store(Block({{0.0f, 0.0f, 0.5f}, {0.25f, 1.0f, 0.5f}, {0.5f, 0.5f, 0.5f}, {0.75f, 0.2f, 0.5f}}));
    MouseSynth mouse(*mEditor);
    // JUCE's command modifier is Ctrl on Windows and Linux and the Command key on macOS.
    const int ctrl = MouseSynth::kLeft | juce::ModifierKeys::commandModifier;
    mouse.Down({80.0f, 10.0f}, ctrl);
    EXPECT_EQ(mEditor->GetPoints().GetCount(), 4u) << "a Ctrl press adds nothing";
    // Covers points 1 (95, 20) and 2 (170, 120), not 3 (245, 180).
    mouse.Drag({200.7f, 150.9f}, ctrl);
    // The mouse position is cut to whole pixels, not rounded: 200.7 - 80 gives 120 and 150.9 - 10
    // gives 140.
    EXPECT_EQ(mEditor->GetSelectionRect(), juce::Rectangle<int>(80, 10, 120, 140));
    EXPECT_EQ(mEditor->GetSelectedPointIndexes(), (std::vector<size_t>{1, 2}));
    EXPECT_TRUE(mEditor->GetPointComponent(1)->GetCircled());
    EXPECT_FALSE(mEditor->GetPointComponent(3)->GetCircled());
    mouse.Up({200.0f, 150.0f}, ctrl);
    // The release removes the band but not the selection, which the delete key needs next.
    EXPECT_TRUE(mEditor->GetSelectionRect().isEmpty());
    // Returning false passes a key on, so shortcuts of the surrounding window still work. For the
    // same reason the delete keys are refused when nothing is selected.
    EXPECT_FALSE(mEditor->keyPressed(juce::KeyPress('a')));
    EXPECT_TRUE(mEditor->keyPressed(juce::KeyPress(juce::KeyPress::deleteKey)));
    EXPECT_EQ(Shape(mEditor->GetPoints()), "0.00,0.00 0.75,0.20");
    EXPECT_FALSE(mEditor->keyPressed(juce::KeyPress(juce::KeyPress::backspaceKey))) << "nothing selected";

    // The band's edge: right and bottom exclusive.
    // Points now at (20, 220) and (245, 180).
    mouse.Down({0.0f, 0.0f}, ctrl);
    // The band ends at x 245, exactly the centre of point 1, which is therefore outside. One pixel
    // more takes it in.
    mouse.Drag({245.0f, 230.0f}, ctrl);
    EXPECT_EQ(mEditor->GetSelectedPointIndexes(), (std::vector<size_t>{0}));
    mouse.Drag({246.0f, 230.0f}, ctrl);
    EXPECT_EQ(mEditor->GetSelectedPointIndexes(), (std::vector<size_t>{0, 1}));
    mouse.Up({246.0f, 230.0f}, ctrl);
    EXPECT_TRUE(mEditor->keyPressed(juce::KeyPress(juce::KeyPress::backspaceKey)));
    EXPECT_EQ(Shape(mEditor->GetPoints()), "0.50,0.00") << "removing the last point resets";
}

TEST_F(FunctionEditorTest, DeletingASelectionWithFixedEndsKeepsTheEnds)
{
    // Without edge continuity the ends cannot be removed: they leave the selection and the
    // deletion ends.
    Make("edge-continuity=\"false\"");
    Store(Block({{0.0f, 0.0f, 0.5f}, {0.25f, 1.0f, 0.5f}, {0.5f, 0.5f, 0.5f}, {1.0f, 0.0f, 0.5f}}));
    MouseSynth mouse(*mEditor);
    const int ctrl = MouseSynth::kLeft | juce::ModifierKeys::commandModifier;
    mouse.Down({0.0f, 0.0f}, ctrl);
    mouse.Drag({339.0f, 239.0f}, ctrl);
    mouse.Up({339.0f, 239.0f}, ctrl);
    // The ends can be selected like other points; it is the deletion that spares them.
    ASSERT_EQ(mEditor->GetSelectedPointIndexes(), (std::vector<size_t>{0, 1, 2, 3}));
    EXPECT_TRUE(mEditor->keyPressed(juce::KeyPress(juce::KeyPress::deleteKey)));
    EXPECT_EQ(Shape(mEditor->GetPoints()), "0.00,0.00 1.00,0.00");
    // An end left in the selection would be tried again and again, so an emptied selection is what
    // lets the deletion finish.
    EXPECT_TRUE(mEditor->GetSelectedPointIndexes().empty());
}

TEST_F(FunctionEditorTest, APressWithASelectionOnlyClearsIt)
{
    Make();
    Store(Block({{0.0f, 0.0f, 0.5f}, {0.5f, 1.0f, 0.5f}}));
    MouseSynth mouse(*mEditor);
    const int ctrl = MouseSynth::kLeft | juce::ModifierKeys::commandModifier;
    // A Ctrl click on a point selects it without a band.
    MouseSynth(*mEditor->GetPointComponent(1)).Click({5.0f, 5.0f}, ctrl);
    EXPECT_EQ(mEditor->GetSelectedPointIndexes(), (std::vector<size_t>{1}));
    mouse.Click({100.0f, 100.0f});
    EXPECT_TRUE(mEditor->GetSelectedPointIndexes().empty());
    // The same click without a selection would have added a point at this empty place.
    EXPECT_EQ(mEditor->GetPoints().GetCount(), 2u);
}

TEST_F(FunctionEditorTest, ASelectionMovesTogether)
{
    Make();
    Store(Block({{0.0f, 0.0f, 0.5f}, {0.25f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {0.75f, 0.0f, 0.5f}}));
    const int ctrl = MouseSynth::kLeft | juce::ModifierKeys::commandModifier;
    MouseSynth(*mEditor->GetPointComponent(1)).Click({5.0f, 5.0f}, ctrl);
    MouseSynth(*mEditor->GetPointComponent(2)).Click({5.0f, 5.0f}, ctrl);
    MouseSynth drag(*mEditor->GetPointComponent(2));
    // A press without Ctrl on a selected point keeps the selection, unlike a press on the empty
    // editor.
    drag.Down({5.0f, 5.0f});
    drag.Drag({5.0f, -45.0f});
    drag.Up({5.0f, -45.0f});
    // 50 px upwards are 50 / 200 = 0.25, added to both selected points. The two outer points do
    // not move.
    EXPECT_EQ(Shape(mEditor->GetPoints()), "0.00,0.00 0.25,0.75 0.50,0.75 0.75,0.00");
}

TEST_F(FunctionEditorTest, ASegmentDragBendsItAndStoresTheCurvature)
{
    Make();
    Store(Block({{0.0f, 0.0f, 0.5f}, {0.5f, 1.0f, 0.5f}}));
    TakeBlocks();
    BendableSegment& segment = *mEditor->GetSegmentComponent(0);
    MouseSynth mouse(segment);
    mouse.Down({10.0f, 10.0f});
    mouse.Drag({10.0f, 60.0f});
    mouse.Up({10.0f, 60.0f});
    const float bend = segment.GetBend();
    EXPECT_NE(bend, 0.0f);
    // A curvature of 0.5 is a straight segment, with bend 0. A bend of 500 would give 0.75. The
    // curvature is stored in the point where the segment begins.
    EXPECT_FLOAT_EQ(mEditor->GetPoints()[0].mCurvature, (1000.0f + bend) * 0.5f / 1000.0f);
    const std::vector<Bytes> blocks = TakeBlocks();
    // Guards the access to the last block; the drag may have written several, and the last holds
    // the final bend.
    ASSERT_FALSE(blocks.empty());
    float stored = 0.0f;
    // Offset 12 is the third float of record 0: 4 bytes of count, then x and y.
    std::memcpy(&stored, blocks.back().data() + 12, 4);
    EXPECT_FLOAT_EQ(stored, mEditor->GetPoints()[0].mCurvature);
}

TEST_F(FunctionEditorTest, DrawModePaintsStepsCellByCell)
{
    Make("edge-continuity=\"false\"");
    Store(Block({{0.0f, 0.0f, 0.5f}, {1.0f, 0.0f, 0.5f}}));
    // Item 1 of four, since 0.3 * 4 = 1.2.
    SetParam(kDraw, 0.3f); // "steps"
    ASSERT_EQ(mEditor->GetDrawMode(), 1);
    EXPECT_NE(mEditor->getMouseCursor(), juce::MouseCursor(juce::MouseCursor::CrosshairCursor));
    MouseSynth mouse(*mEditor);
    // Column 0 of 16 (x 20..38.75) at level 0.5 (y 120).
    mouse.Down({25.0f, 120.0f});
    // The painted step has two points at each edge, one at the old height and one at the new,
    // which makes the sides vertical. The flat function between the fixed ends stays as it was
    // outside the cell.
    EXPECT_EQ(Shape(mEditor->GetPoints()), "0.00,0.00 0.00,0.50 0.06,0.50 0.06,0.00 1.00,0.00");
    // The same cell again changes only the level.
    mouse.Drag({30.0f, 70.0f});
    EXPECT_EQ(Shape(mEditor->GetPoints()), "0.00,0.00 0.00,0.75 0.06,0.75 0.06,0.00 1.00,0.00");
    // A fast move to column 2 paints column 1 on the way; each shape end is a pair of points
    // (the old and the new height, equal here).
    mouse.Drag({60.0f, 70.0f});
    // x 60 is 40 px into the area, and 40 / 18.75 = 2.1 is column 2. Filling the skipped column
    // keeps a quick stroke from leaving gaps. The borders are at 1/16, 2/16 and 3/16, so 0.1875
    // reads as 0.19.
    EXPECT_EQ(Shape(mEditor->GetPoints()),
              "0.00,0.00 0.00,0.75 0.06,0.75 0.06,0.75 0.12,0.75 0.12,0.75 0.19,0.75 0.19,0.00 1.00,0.00");
    mouse.Up({60.0f, 70.0f});
    SetParam(kDraw, 0.0f);
    EXPECT_EQ(mEditor->getMouseCursor(), juce::MouseCursor(juce::MouseCursor::NormalCursor));
}

TEST_F(FunctionEditorTest, AtTheLimitNothingIsAddedAndNothingDragged)
{
    // The stored function already fills the limit of two points.
    Make("points-limit=\"2\"");
    Store(Block({{0.0f, 0.0f, 0.5f}, {0.5f, 1.0f, 0.5f}}));
    MouseSynth mouse(*mEditor);
    mouse.Down({250.0f, 120.0f});
    mouse.Drag({260.0f, 60.0f});
    mouse.Up({260.0f, 60.0f});
    // The press added nothing, so the drag has no point to move and must not fall back to a
    // neighbour.
    EXPECT_EQ(Shape(mEditor->GetPoints()), "0.00,0.00 0.50,1.00");
}

TEST_F(FunctionEditorTest, PresetPathIsConfinedToTheRootFolder)
{
    Make();
    const auto written = [&]
    {
        // Looked up on each call, so the text is the current one; it is read up to the first zero
        // byte.
        const Bytes& data = mContext.mGenerator.Latest(kPath).mData;
        return std::string(reinterpret_cast<const char*>(data.data()));
    };
    ActionTest::Call<void(const std::string&)>(*mEditor, "SetCurrentPresetRelativeToPresetRootFolder",
                                               std::string("presets/lead.xml"));
    // The root is the folder passed in Make, joined with a slash.
    EXPECT_EQ(written(), "/root/res/presets/lead.xml");
    // Three ways out of the root: climbing from the start, an absolute path, and a path that first
    // descends, where the first \"..\" cancels a and the second leaves the root.
    for (const char* text : {"../../etc/passwd", "/etc/passwd", "a/../../b"})
    {
        ::Talvesk::Test::LogCapture log;
        ActionTest::Call<void(const std::string&)>(*mEditor, "SetCurrentPresetRelativeToPresetRootFolder",
                                                   std::string(text));
        // A refused path leaves the last accepted one in place instead of clearing it.
        EXPECT_EQ(written(), "/root/res/presets/lead.xml") << text;
        EXPECT_FALSE(log.Matching("outside the root").empty()) << text;
    }
}

TEST_F(FunctionEditorTest, PenCursorIsTheIconGlyph)
{
    // The resources folder is global state shared with other tests, so it is remembered here and
    // put back at the end.
    const std::string previous = Resources::GetInstance()->GetResourcesFolder();
    Resources::GetInstance()->SetResourcesFolder((::Talvesk::Test::SourceDir() / "kelvane/resources").string());
    // Made after the folder is set, because the cursor glyph comes from the resources.
    Make();
    const juce::Image& image = mEditor->GetPenCursorImage();
    ASSERT_EQ(image.getWidth(), 30);
    ASSERT_EQ(image.getHeight(), 30);
    int ink = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
        {
            const juce::Colour pixel = image.getPixelAt(x, y);
            // Counts the mostly opaque pixels and leaves out the soft edges, whose colour is less
            // certain.
            if (pixel.getAlpha() > 128)
            {
                ++ink;
                EXPECT_EQ(pixel.getRed(), 0);
            }
        }
    EXPECT_GT(ink, 20) << "the glyph is drawn";
    EXPECT_EQ(image.getPixelAt(29, 0).getAlpha(), 0) << "transparent around it";
    ::Talvesk::Test::WritePicture(image.rescaled(120, 120, juce::Graphics::lowResamplingQuality), "function_editor_pen.png");
    if (!previous.empty())
        Resources::GetInstance()->SetResourcesFolder(previous);
}

TEST(FunctionEditorBuildTest, TheFactoryBuildsItFromItsElement)
{
    juce::ScopedJuceInitialiser_GUI toolkit;
    // The factory has to know the element before the builder meets it in the description.
    RegisterWidgets();
    DeclarativeUI::UIBuilderRig rig;
    // The parameter already holds two points, so the editor takes these over rather than its
    // default.
    rig.mGenerator.mParams[1] = {"P_data", {}, 0, 0.0f, Block({{0.1f, 0.2f, 0.5f}, {0.6f, 0.9f, 0.5f}})};
    rig.mGenerator.mParams[2] = {"P_sustain", Items(32), 0, 0.0f, {}};
    // Here the roles come from the child elements: param names the parameter and title the role,
    // the pairing that Make builds by hand.
    ASSERT_TRUE(rig.BuildText(DeclarativeUI::Description(DeclarativeUI::Components(
        "<paramdata-functioneditor title=\"FE\" x=\"0\" y=\"0\" w=\"340\" h=\"240\" points-limit=\"8\" "
        "curve-color=\"FF00FF00\" edge-continuity=\"false\">"
        "<multiple_params param=\"P_data\" title=\"function-data\"/>"
        "<multiple_params param=\"P_sustain\" title=\"sustain-point\"/>"
        "</paramdata-functioneditor>"))))
        << rig.mBuilder->GetLastError();
    // The cast also proves that the factory created this class and not some other component with
    // the title.
    auto* editor = dynamic_cast<ParamDataFunctionEditor*>(rig.Find("FE"));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->mPointsLimit, 8u);
    EXPECT_EQ(editor->mCurveColour, juce::Colour(0xff00ff00));
    EXPECT_FALSE(editor->mEdgeContinuity);
    // Reads the stored values explicitly, as Make does.
    editor->UpdateViewFromModel(-1);
    EXPECT_EQ(Shape(editor->GetPoints()), "0.10,0.20 0.60,0.90");
}

TEST(FunctionEditorBuildTest, TheRootFolderIsTheSamplesFolderOnlyForSamplePaths)
{
    juce::ScopedJuceInitialiser_GUI toolkit;
    RegisterWidgets();
    ::Talvesk::Test::FakeSamplesManager samples;
    samples.mRoot = "/samples/";
    struct Case
    {
        const char* mFlag;
        bool mWithSamples;
        bool mSamplesRoot;
    };
    // The samples folder needs both the flag set to true and a samples manager; a missing flag
    // counts as false.
    const Case cases[] = {
        {"is-sample-path=\"true\"", true, true},
        {"is-sample-path=\"false\"", true, false},
        {"", true, false},
        // Without a samples manager the resources folder stands.
        {"is-sample-path=\"true\"", false, false},
    };
    for (const Case& c : cases)
    {
        // A fresh builder for each case, so that the manager set for one does not linger in the
        // last, which needs to run without.
        DeclarativeUI::UIBuilderRig rig;
        rig.mGenerator.mParams[1] = {"P_data", {}, 0, 0.0f, Block({})};
        // Set before the build, since the editor is given its root folder when it is created.
        if (c.mWithSamples)
            rig.mBuilder->SetSamplesManager(&samples);
        ASSERT_TRUE(rig.BuildText(DeclarativeUI::Description(DeclarativeUI::Components(
            std::string("<paramdata-functioneditor title=\"FE\" x=\"0\" y=\"0\" w=\"340\" h=\"240\" ") +
            c.mFlag + "><multiple_params param=\"P_data\" title=\"function-data\"/></paramdata-functioneditor>"))))
            << rig.mBuilder->GetLastError();
        auto* editor = dynamic_cast<ParamDataFunctionEditor*>(rig.Find("FE"));
        ASSERT_NE(editor, nullptr);
        // The other root is whatever resources folder is current, so the test does not depend on
        // its value.
        const std::string root =
            c.mSamplesRoot ? std::string("/samples/") : Resources::GetInstance()->GetResourcesFolder();
        EXPECT_EQ(editor->GetRootFolder(), root) << c.mFlag << " " << c.mWithSamples;
    }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
