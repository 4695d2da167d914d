/*
 * Checks the byte block that stores a note curve, and the editor that shows, edits and samples
 * that curve. The block tests pass bytes laid out by hand straight to the read and write
 * functions. The editor tests go through NoteCurveRig, which puts the block in as parameter data,
 * shows the editor at a fixed size with Load and hands over the blocks it writes with
 * TakeDataWrites. An edit goes out as one whole curve block, followed by a table of 128 sampled
 * levels if the editor sends to the processor. Time and undo are replaced by a manual clock and a
 * recording undo system.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/src/widgets/curves/NoteCurveBlock.h"
#include "jucetalvesklib/src/widgets/curves/NoteCurveEditor.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/widgets/ManualClock.h"
#include "testsupport/widgets/NotifyingControllerGenerator.h"
#include "testsupport/widgets/WidgetHarness.h"
#include "testsupport/wrapper/TransactionRecordingUndoSystem.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
using ::Talvesk::Test::ControllerCall;
using ::Talvesk::Test::NotifyingControllerGenerator;

// Little-endian bytes of a curve block laid out by hand: count at 0, x from 4, y from 132,
// tensions from 260.
struct NoteCurveRawBlock
{
    // 384 bytes are the count (4), 32 x values (128), 32 y values (128) and 31 tensions (124).
    // Other sizes serve the tests of refused blocks.
    explicit NoteCurveRawBlock(size_t inSize = 384) : mBytes(inSize, 0) {}
    NoteCurveRawBlock& U32(size_t inOffset, uint32_t inValue)
    {
        // Bytes past the end are dropped, so the same call can fill a block that is too short or
        // empty.
        for (size_t b = 0; b < 4 && inOffset + b < mBytes.size(); ++b)
            mBytes[inOffset + b] = static_cast<uint8_t>(inValue >> (8 * b));
        return *this;
    }
    NoteCurveRawBlock& F(size_t inOffset, float inValue)
    {
        // The bits are copied and not converted, so NaN and negative values reach the block
        // unchanged.
        uint32_t bits = 0;
        std::memcpy(&bits, &inValue, 4);
        return U32(inOffset, bits);
    }
    NoteCurveRawBlock& Point(size_t inIndex, float inX, float inY)
    {
        // The count is not touched and has to be set with U32. The index must stay below 32: x of
        // point 32 would land at 132, on y of point 0.
        return F(4 + 4 * inIndex, inX).F(132 + 4 * inIndex, inY);
    }
    // Tension i belongs to the segment from point i to point i + 1, so the last one is index 30 at
    // byte 380.
    NoteCurveRawBlock& Tension(size_t inIndex, float inValue) { return F(260 + 4 * inIndex, inValue); }
    std::vector<uint8_t> mBytes;
};

float NoteCurveFloatAt(const std::vector<uint8_t>& inBytes, size_t inOffset)
{
    uint32_t bits = 0;
    // Access with at throws past the end, so a block that came out too short fails the test and is
    // not read out of bounds.
    for (size_t b = 0; b < 4; ++b)
        bits |= static_cast<uint32_t>(inBytes.at(inOffset + b)) << (8 * b);
    float value = 0.0f;
    std::memcpy(&value, &bits, 4);
    return value;
}

uint32_t NoteCurveU32At(const std::vector<uint8_t>& inBytes, size_t inOffset)
{
    uint32_t value = 0;
    for (size_t b = 0; b < 4; ++b)
        value |= static_cast<uint32_t>(inBytes.at(inOffset + b)) << (8 * b);
    return value;
}

// Down from (0, top) to (1, bottom), straight.
NoteCurveRawBlock NoteCurveFalling()
{
    // The tensions stay 0, which is what makes the segment straight.
    return NoteCurveRawBlock().U32(0, 2).Point(0, 0.0f, 0.0f).Point(1, 1.0f, 1.0f);
}

// Ids 0 to 127 are the notes; the curve block and the sampled table follow them.
constexpr int32_t kNoteCurveId = 128;
constexpr int32_t kNoteTableId = 129;

// Owns all that the editor needs: fake parameters, a clock moved by hand and a recording undo
// system. Ids are the positions 0 to inParams - 1, so 130 covers both blocks and 129 leaves out
// the table.
class NoteCurveRig
{
public:
    explicit NoteCurveRig(const std::vector<uint8_t>& inCurve, const std::string& inAttributes = {}, size_t inParams = 130,
                 int inMaxPoints = 32)
        : mSnippet("<nc segment-color=\"ff00ff00\" max-points=\"" + std::to_string(inMaxPoints) + "\" " +
                   inAttributes + "/>")
    {
        // Put in before the editor is built, so the block is there whenever the editor asks for
        // the controller.
        mGenerator.mData[kNoteCurveId] = inCurve;
        std::vector<int32_t> ids;
        for (size_t i = 0; i < inParams; ++i)
            ids.push_back(static_cast<int32_t>(i));
        mEditor = std::make_unique<NoteCurveEditor>("NC", &mGenerator, ids, mClock);
        mEditor->SetUndoSystem(&mUndo);
    }
    ~NoteCurveRig()
    {
        if (mEditor != nullptr && mEditor->getParentComponent() != nullptr)
            mParent.removeChildComponent(mEditor.get());
    }
    // Kept apart from Load so that a test can catch what the attributes make it throw.
    void Init() { mEditor->InitEditorFromXML({}, mSnippet.Root(), mBuilder.mBuilder->GetShared()); }
    // 400 x 264: points of 64 px, levels over 200 px from y 32.
    NoteCurveEditor& Load()
    {
        Init();
        mParent.setSize(400, 264);
        mParent.addAndMakeVisible(mEditor.get());
        mEditor->setSize(400, 264);
        mEditor->UpdateAfterChildrenLoading();
        // Writes made while loading are dropped, so the next TakeDataWrites reports what the test
        // itself causes.
        mGenerator.mCalls.clear();
        return *mEditor;
    }
    // The data writes since the last call.
    std::vector<ControllerCall> TakeDataWrites()
    {
        std::vector<ControllerCall> writes;
        for (const ControllerCall& call : mGenerator.mCalls)
            if (call.mWhat == "data")
                writes.push_back(call);
        // Clears calls of other kinds as well, so a test that needs those has to look at them
        // first.
        mGenerator.mCalls.clear();
        return writes;
    }
    // The curve block as the host would load it, notified to the editor.
    void Deliver(const std::vector<uint8_t>& inBlock)
    {
        // The field is set directly, which records no call: a data write seen afterwards is the
        // editor's answer.
        mGenerator.Find(kNoteCurveId)->mData = inBlock;
        mEditor->UpdateViewFromModel(kNoteCurveId);
    }

    juce::ScopedJuceInitialiser_GUI mJuce;
    ::Talvesk::Test::XmlSnippet mSnippet;
    UI::UIBuilderRig mBuilder;
    NotifyingControllerGenerator mGenerator;
    ::Talvesk::Test::ManualClock mClock;
    ::Talvesk::Test::TransactionRecordingUndoSystem mUndo;
    juce::Component mParent;
    // Declared last and so destroyed first, while the parent, undo system, clock and generator
    // still exist.
    std::unique_ptr<NoteCurveEditor> mEditor;
};

TEST(NoteCurveBlockTest, BlocksAreReadWithinTheirBoundsAndMendedOrRefused)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* mWhat;
        std::vector<uint8_t> mBytes;
        NoteCurve::ReadStatus mStatus;
        uint32_t mCount;
    };
    // Point 2 is left at x 0, behind point 1 at 0.25, and the block still counts as valid: reading
    // does not check the order of the points.
    const std::vector<uint8_t> valid = NoteCurveRawBlock().U32(0, 3).Point(0, 0.0f, 0.5f).Point(1, 0.25f, 0.75f).mBytes;
    // Any size but 384 is refused. In a block of the right size a count is brought into 2 to 32:
    // 33 becomes 32, and 0 or 1 becomes 2.
    const Case cases[] = {
        {"three points", valid, NoteCurve::ReadStatus::kValid, 3},
        {"32 points", NoteCurveRawBlock().U32(0, 32).mBytes, NoteCurve::ReadStatus::kValid, 32},
        {"short block", NoteCurveRawBlock(383).U32(0, 3).mBytes, NoteCurve::ReadStatus::kRefused, 0},
        {"wrong size", NoteCurveRawBlock(385).U32(0, 3).mBytes, NoteCurve::ReadStatus::kRefused, 0},
        {"no block", {}, NoteCurve::ReadStatus::kRefused, 0},
        {"count past capacity", NoteCurveRawBlock().U32(0, 33).mBytes, NoteCurve::ReadStatus::kRepaired, 32},
        {"huge count", NoteCurveRawBlock().U32(0, 0xFFFFFFFFu).mBytes, NoteCurve::ReadStatus::kRepaired, 32},
        {"count 0", NoteCurveRawBlock().U32(0, 0).mBytes, NoteCurve::ReadStatus::kRepaired, 2},
        {"count 1", NoteCurveRawBlock().U32(0, 1).mBytes, NoteCurve::ReadStatus::kRepaired, 2},
        {"x not a number", NoteCurveRawBlock().U32(0, 2).Point(1, nan, 0.5f).mBytes, NoteCurve::ReadStatus::kRepaired, 2},
        {"y below the top", NoteCurveRawBlock().U32(0, 2).Point(1, 1.0f, -0.5f).mBytes, NoteCurve::ReadStatus::kRepaired, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        // An empty case is passed as a null pointer with size 0, and has to be refused like the
        // wrong sizes.
        const NoteCurve::ReadResult read = NoteCurve::ReadCurve(c.mBytes.empty() ? nullptr : c.mBytes.data(), c.mBytes.size());
        EXPECT_EQ(read.mStatus, c.mStatus);
        // A problem text is given exactly when the block is not valid.
        EXPECT_EQ(read.mStatus == NoteCurve::ReadStatus::kValid, read.mProblem.empty());
        // A refused block has no curve to compare.
        if (c.mStatus != NoteCurve::ReadStatus::kRefused)
        {
            EXPECT_EQ(read.mCurve.mCount, c.mCount);
        }
    }
    const NoteCurve::ReadResult read = NoteCurve::ReadCurve(valid.data(), valid.size());
    EXPECT_EQ(read.mCurve.mX[1], 0.25f);
    EXPECT_EQ(read.mCurve.mY[1], 0.75f);
    // Mended values keep the others.
    const auto mended = NoteCurveRawBlock().U32(0, 2).Point(0, 0.5f, 0.25f).Point(1, nan, -0.5f).mBytes;
    const NoteCurve::ReadResult repaired = NoteCurve::ReadCurve(mended.data(), mended.size());
    EXPECT_EQ(repaired.mCurve.mX[0], 0.5f);
    // Not a number becomes 0, even though point 0 is at 0.5: mending neither sorts nor spreads the
    // points.
    EXPECT_EQ(repaired.mCurve.mX[1], 0.0f);
    EXPECT_EQ(repaired.mCurve.mY[1], 0.0f);
}

TEST(NoteCurveBlockTest, WrittenBlocksAreLittleEndianWithZerosPastTheCount)
{
    NoteCurve::Curve curve;
    // Three points have two segments. The fourth point and the third tension are filled in
    // nevertheless, so zeros in their places can come only from the writer.
    curve.mCount = 3;
    curve.mX = {0.0f, 0.5f, 1.0f, 0.75f};
    curve.mY = {0.25f, 1.0f, 0.0f, 0.5f};
    curve.mTension = {2.0f, -3.5f, 9.0f};
    const auto block = NoteCurve::WriteCurve(curve);
    const std::vector<uint8_t> bytes(block.begin(), block.end());
    ASSERT_EQ(bytes.size(), 384u);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 4), (std::vector<uint8_t>{3, 0, 0, 0}));
    // 0.5f is 0x3F000000.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 8, bytes.begin() + 12), (std::vector<uint8_t>{0, 0, 0, 0x3F}));
    // x of point 2: the x values start at byte 4 and take 4 bytes each.
    EXPECT_EQ(NoteCurveFloatAt(bytes, 4 + 8), 1.0f);
    EXPECT_EQ(NoteCurveFloatAt(bytes, 132), 0.25f);
    EXPECT_EQ(NoteCurveFloatAt(bytes, 132 + 4), 1.0f);
    EXPECT_EQ(NoteCurveFloatAt(bytes, 260), 2.0f);
    EXPECT_EQ(NoteCurveFloatAt(bytes, 264), -3.5f);
    // Point 3 and segment 2 lie past the count.
    EXPECT_EQ(NoteCurveFloatAt(bytes, 4 + 12), 0.0f);
    EXPECT_EQ(NoteCurveFloatAt(bytes, 132 + 12), 0.0f);
    EXPECT_EQ(NoteCurveFloatAt(bytes, 268), 0.0f);
    // Reading the written block back as valid shows that writer and reader agree on the layout.
    const NoteCurve::ReadResult back = NoteCurve::ReadCurve(bytes.data(), bytes.size());
    EXPECT_EQ(back.mStatus, NoteCurve::ReadStatus::kValid);
    EXPECT_EQ(back.mCurve.mTension[1], -3.5f);

    std::array<float, 128> table{};
    table[0] = 1.0f;
    table[127] = 0.5f;
    const auto tableBlock = NoteCurve::WriteTable(table);
    const std::vector<uint8_t> tableBytes(tableBlock.begin(), tableBlock.end());
    ASSERT_EQ(tableBytes.size(), 512u);
    EXPECT_EQ(NoteCurveFloatAt(tableBytes, 0), 1.0f);
    // The last of 128 levels starts at byte 127 x 4 = 508; the table has no count in front.
    EXPECT_EQ(NoteCurveFloatAt(tableBytes, 508), 0.5f);
}

TEST(NoteCurveEditorTest, TheParameterCountFollowsSendToProcessor)
{
    struct Case
    {
        std::string mAttributes;
        size_t mParams;
        bool mAccepted;
        bool mSends;
    };
    // Sending needs 130 parameters and not sending needs 129, without the table. Sending is the
    // default. The attribute 3-2 acts as on and 0.5 as off. In the rejected rows the last field is
    // not checked.
    const Case cases[] = {
        {"", 130, true, true},
        {"", 129, false, true},
        {"send-to-processor=\"0\"", 129, true, false},
        {"send-to-processor=\"0\"", 128, false, false},
        {"send-to-processor=\"3-2\"", 129, false, true},
        {"send-to-processor=\"0.5\"", 129, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mAttributes + " " + std::to_string(c.mParams));
        NoteCurveRig rig(NoteCurveFalling().mBytes, c.mAttributes, c.mParams);
        // Stays empty if nothing is thrown, which is how the check below tells an accepted count
        // from a rejected one.
        std::string error;
        try
        {
            rig.Init();
        }
        catch (const CException& inError)
        {
            error = inError.what();
        }
        EXPECT_EQ(error.empty(), c.mAccepted) << error;
        if (!c.mAccepted)
        {
            EXPECT_THAT(error, ::testing::HasSubstr("Note curve editor - Wrong number of parameters"));
        }
        else
        {
            EXPECT_EQ(rig.mEditor->SendsToProcessor(), c.mSends);
        }
    }
    // More possible points than the block holds.
    NoteCurveRig tooMany(NoteCurveFalling().mBytes, {}, 130, 33);
    // The parameter count is right here, so the limit of 33 against a capacity of 32 is what is
    // refused.
    EXPECT_THROW(tooMany.Init(), CException);
}

TEST(NoteCurveEditorTest, TheStoredCurvePlacesThePoints)
{
    NoteCurveRig rig(NoteCurveRawBlock().U32(0, 3).Point(0, 0.0f, 0.0f).Point(1, 0.5f, 0.5f).Point(2, 1.0f, 1.0f).mBytes);
    NoteCurveEditor& editor = rig.Load();
    ASSERT_EQ(editor.GetActivePoints(), 3);
    // y 0 is the top: centres at 32 + 200 y, not inverted.
    EXPECT_EQ(editor.GetPointChild(0)->GetCentre(), juce::Point<int>(0, 32));
    // y 0.5 is at 32 + 200 x 0.5 = 132, the pixel that is turned back into 0.5 below.
    EXPECT_EQ(editor.GetPointChild(1)->GetCentre(), juce::Point<int>(200, 132));
    EXPECT_EQ(editor.GetPointChild(2)->GetCentre(), juce::Point<int>(400, 232));
    EXPECT_TRUE(editor.GetSettings().mBipolar);
    EXPECT_FLOAT_EQ(editor.PixelToPointY(132), 0.5f);
    EXPECT_FLOAT_EQ(editor.PixelToPointX(100, 0), 0.25f);
    // Past the active points a pixel is 0.
    EXPECT_EQ(editor.PointXToPixel(3), 0);
    // Bipolar is on unless the attribute turns it off.
    NoteCurveRig unipolar(NoteCurveFalling().mBytes, "bipolar=\"0\"");
    EXPECT_FALSE(unipolar.Load().GetSettings().mBipolar);
}

TEST(NoteCurveEditorTest, ACorruptedCurveIsRepairedThroughTheControllerInOneUndoStep)
{
    ::Talvesk::Test::LogCapture log("preset error\n");
    NoteCurveRig rig(NoteCurveFalling().mBytes);
    NoteCurveEditor& editor = rig.Load();
    // A preset whose curve has a single point: the first two points of the block are kept.
    const std::vector<uint8_t> corrupted = NoteCurveRawBlock().U32(0, 1).Point(0, 0.0f, 0.25f).Point(1, 1.0f, 0.75f).mBytes;
    // The count of 1 is raised to 2. The second point comes from the bytes already in the block,
    // so it is at y 0.75 and not at a default.
    rig.Deliver(corrupted);
    EXPECT_FALSE(log.Matching("Note curve editor : corrupted preset data").empty());
    EXPECT_EQ(editor.GetActivePoints(), 2);
    EXPECT_EQ(editor.GetPointChild(1)->GetCentre().y, 32 + 150);
    const std::vector<ControllerCall> writes = rig.TakeDataWrites();
    // The repair writes the curve block alone, although the editor has a table parameter too.
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].mParamId, kNoteCurveId);
    // The flag is off: the block is written without notification.
    EXPECT_FALSE(writes[0].mFlag);
    EXPECT_EQ(NoteCurveU32At(writes[0].mData, 0), 2u);
    EXPECT_EQ(NoteCurveFloatAt(writes[0].mData, 132 + 4), 0.75f);
    // The write is enclosed in one transaction of its own, which is closed again before the call
    // returns.
    EXPECT_EQ(rig.mUndo.mCalls, (std::vector<std::string>{"begin NC : Repair forward", "end close"}));
    EXPECT_FALSE(rig.mUndo.IsTransactionOpen());

    // Inside an open transaction (a preset load) the repair joins it.
    rig.mUndo.mCalls.clear();
    // Stands for a transaction opened by someone else. The editor must neither begin nor end one
    // inside it, but still has to write the mended block.
    rig.mUndo.mOpen = 1;
    rig.Deliver(NoteCurveRawBlock().U32(0, 0).mBytes);
    EXPECT_TRUE(rig.mUndo.mCalls.empty());
    EXPECT_EQ(rig.TakeDataWrites().size(), 1u);
}

TEST(NoteCurveEditorTest, ARefusedBlockLeavesTheCurveAndTheParameterAlone)
{
    ::Talvesk::Test::LogCapture log("preset error\n");
    NoteCurveRig rig(NoteCurveRawBlock().U32(0, 3).Point(0, 0.0f, 0.0f).Point(1, 0.5f, 0.5f).Point(2, 1.0f, 1.0f).mBytes);
    NoteCurveEditor& editor = rig.Load();
    // Three sizes too small and one too large. The count of 5, where it fits in, would show up as
    // five points if a block were taken over.
    for (const size_t size : {size_t{0}, size_t{100}, size_t{383}, size_t{512}})
    {
        SCOPED_TRACE(size);
        const std::vector<uint8_t> block = NoteCurveRawBlock(size).U32(0, 5).mBytes;
        // Called directly and not through Deliver, because the return value is part of the check.
        // Unlike a repair, a refusal writes nothing back.
        EXPECT_FALSE(editor.ConsumeGuiData({block.empty() ? nullptr : block.data(), static_cast<uint32_t>(block.size())}));
        EXPECT_EQ(editor.GetActivePoints(), 3);
        EXPECT_TRUE(rig.TakeDataWrites().empty());
    }
    // One message for each of the four sizes.
    EXPECT_EQ(log.Matching("Note curve editor : corrupted preset data").size(), 4u);
    EXPECT_TRUE(rig.mUndo.mCalls.empty());
    const std::vector<uint8_t> good = NoteCurveFalling().mBytes;
    // A refusal has no lasting effect: the next good block is taken over.
    EXPECT_TRUE(editor.ConsumeGuiData({good.data(), static_cast<uint32_t>(good.size())}));
    EXPECT_EQ(editor.GetActivePoints(), 2);
    // The echo of the editor's own write keeps the very point children (a drag goes on).
    editor.MovePoint(0, 82, 0, true, false);
    // A mark on the child component itself. If the echo made the editor rebuild its points, the
    // new child would lack it.
    editor.GetPointChild(0)->getProperties().set("dragged", true);
    const std::vector<uint8_t> echo = rig.TakeDataWrites().at(0).mData;
    EXPECT_TRUE(editor.ConsumeGuiData({echo.data(), static_cast<uint32_t>(echo.size())}));
    EXPECT_TRUE(editor.GetPointChild(0)->getProperties().contains("dragged"));
}

TEST(NoteCurveEditorTest, AnEditWritesTheWholeBlockAndTheNoteTable)
{
    NoteCurveRig rig(NoteCurveRawBlock().U32(0, 3).Point(0, 0.0f, 0.0f).Point(1, 0.5f, 0.5f).Point(2, 1.0f, 1.0f).mBytes,
            "max-tension=\"10\"");
    NoteCurveEditor& editor = rig.Load();
    // Pixel (100, 82) is x 100 / 400 = 0.25 and y (82 - 32) / 200 = 0.25.
    editor.MovePoint(100, 82, 1, true, false);
    std::vector<ControllerCall> writes = rig.TakeDataWrites();
    // The curve comes first and the table second; the checks below rely on this order.
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0].mParamId, kNoteCurveId);
    EXPECT_EQ(NoteCurveU32At(writes[0].mData, 0), 3u);
    EXPECT_FLOAT_EQ(NoteCurveFloatAt(writes[0].mData, 4 + 4), 0.25f);
    EXPECT_FLOAT_EQ(NoteCurveFloatAt(writes[0].mData, 132 + 4), 0.25f);
    // A straight segment: bend 0.5 is tension 2 x 10 x 0.5 - 10 = 0.
    EXPECT_FLOAT_EQ(NoteCurveFloatAt(writes[0].mData, 260), 0.0f);
    // x of point 3, which is past the count of 3.
    EXPECT_EQ(NoteCurveFloatAt(writes[0].mData, 4 + 12), 0.0f);
    EXPECT_EQ(writes[1].mParamId, kNoteTableId);
    EXPECT_EQ(writes[1].mData.size(), 512u);

    // Adding a point writes one block, not one per point.
    editor.InsertPoint(300, 132, 0.5f, 0.5f, true);
    writes = rig.TakeDataWrites();
    ASSERT_EQ(writes.size(), 2u);
    // The model and the block agree on the new count once the insertion is done.
    EXPECT_EQ(NoteCurveU32At(writes[0].mData, 0), 4u);
    EXPECT_EQ(editor.GetModel().mCount, 4u);

    NoteCurveRig silent(NoteCurveFalling().mBytes, "send-to-processor=\"0\"", 129);
    // Without sending there is no table parameter, so the same kind of edit gives one write.
    silent.Load().MovePoint(0, 82, 0, true, false);
    writes = silent.TakeDataWrites();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].mParamId, kNoteCurveId);
}

TEST(NoteCurveEditorTest, TheNoteTableSamplesTheCurveFromEachPointsReference)
{
    // Reference positions: top-left + 16 of points of 64 px, i.e. centre - 16.
    // Point 0: centre (0, 32) -> (-16, 16); point 1: centre (400, 232) -> (384, 216).
    NoteCurveRig straight(NoteCurveFalling().mBytes);
    const auto table = straight.Load().ComputeNoteTable();
    for (int k = 0; k < 128; ++k)
    {
        SCOPED_TRACE(k);
        // A note's position is cut to whole pixels: note 64 is at 400 x 64 / 127 = 201.6, so 201.
        const float d = std::trunc(400.0f * static_cast<float>(k) / 127.0f);
        // Notes 122 to 127 are at 384 or more: 400 x 122 / 127 is 384.3, cut to 384. They take the
        // other branch.
        if (d < 384.0f)
        {
            // Note 0 is 16 px past the first reference, so y is 16 + 200 x 16 / 400 = 24 and the
            // level is 1 - 24 / 264 = 0.91. The level is taken over the full height of 264, not
            // over the 200 px that the points use.
            const float y = 16.0f + 200.0f * (d + 16.0f) / 400.0f;
            EXPECT_NEAR(table[static_cast<size_t>(k)], 1.0f - y / 264.0f, 1e-5f);
        }
        else
        {
            // Past the last reference the level holds: the top notes are never left at 0.
            EXPECT_NEAR(table[static_cast<size_t>(k)], 1.0f - 216.0f / 264.0f, 1e-5f);
        }
    }
    // A bent segment follows expm1(b t) / expm1(b).
    NoteCurveRig bent(NoteCurveFalling().Tension(0, 2.0f).mBytes, "max-tension=\"10\"");
    const auto curved = bent.Load().ComputeNoteTable();
    const float d = std::trunc(400.0f * 64.0f / 127.0f);
    // t is the share of the way between the references: (201 + 16) / 400 = 0.5425.
    const float t = (d + 16.0f) / 400.0f;
    // The bend gives y 77.3 and a level of about 0.71, where a straight segment would give y 124.5
    // and 0.53. The two are far enough apart to tell which formula was used.
    const float y = 16.0f + 200.0f * std::expm1(2.0f * t) / std::expm1(2.0f);
    EXPECT_NEAR(curved[64], 1.0f - y / 264.0f, 1e-5f);
}

TEST(NoteCurveEditorTest, NoteFeedbackLightsAColumnThatFadesOut)
{
    // The values fit 255 x (1 - |j| / 5) squared and rounded: a distance of 2 gives 255 x 0.36 =
    // 91.8, so 92. The second argument is the hit; 20 is the full one and 0 gives no light.
    const int expected[] = {10, 41, 92, 163, 255, 163, 92, 41, 10};
    for (int j = -4; j <= 4; ++j)
        EXPECT_EQ(NoteCurveEditor::GlowAlpha(j, 20), expected[j + 4]) << j;
    EXPECT_EQ(NoteCurveEditor::GlowAlpha(0, 0), 0);

    NoteCurveRig rig(NoteCurveFalling().mBytes);
    NoteCurveEditor& editor = rig.Load();
    const struct
    {
        int32_t mNote;
        float mValue;
        int mHit;
        int mHeight;
    } cases[] = {{60, 1.0f, 20, 264}, {61, 0.5f, 20, 0}, {62, 0.0f, 0, 0}};
    for (const auto& c : cases)
    {
        rig.mGenerator.Set(c.mNote, c.mValue);
        EXPECT_EQ(editor.GetHit(static_cast<size_t>(c.mNote)), c.mHit) << c.mNote;
        EXPECT_EQ(editor.GetColumnHeight(static_cast<size_t>(c.mNote)), c.mHeight) << c.mNote;
    }
    EXPECT_TRUE(editor.IsTimerRunning());
    // The hit loses one for every 60 on the clock, so 19 steps leave 20 - 19 = 1.
    rig.mClock.Step(60.0 * 19);
    EXPECT_EQ(editor.GetHit(60), 1);
    EXPECT_TRUE(editor.IsTimerRunning());
    rig.mClock.Step(60.0);
    EXPECT_EQ(editor.GetHit(60), 0);
    // Note 61 was lit along with note 60 and fades with it, so no hit is left and the timer stops.
    EXPECT_FALSE(editor.IsTimerRunning());
    // The note table parameter is written only, never read back.
    EXPECT_EQ(editor.GetHit(127), 0);
    rig.mGenerator.Set(kNoteTableId, 1.0f);
    // Id 129 is next to the curve's id, but setting it must not be taken for a new curve.
    EXPECT_EQ(editor.GetActivePoints(), 2);
}

TEST(NoteCurveEditorTest, PictureShowsTheOctaveGridAndANoteGlow)
{
    NoteCurveRig rig(NoteCurveFalling().mBytes, "draw-glow=\"0\" draw-alpha=\"0\" text-color=\"ffffffff\"");
    NoteCurveEditor& editor = rig.Load();
    rig.mGenerator.Set(64, 1.0f);
    juce::Image image(juce::Image::ARGB, 400, 264, true);
    {
        // The context ends with this block, so the drawing is complete before the picture is
        // written and read.
        juce::Graphics g(image);
        g.fillAll(juce::Colours::black);
        editor.Draw(g);
    }
    EXPECT_TRUE(::Talvesk::Test::WritePicture(image, "note_curve_editor.png"));
    // Note 64's full column, in the segment colour (green), centre brightest.
    const int cx = static_cast<int>(400.0f * 64.0f / 127.0f);
    // Row 258 is near the bottom of 264, which a column of full height reaches.
    EXPECT_GT(image.getPixelAt(cx, 258).getGreen(), 240);
    EXPECT_LT(image.getPixelAt(cx + 4, 258).getGreen(), 30);
    // Four pixels from the centre the glow has an alpha of 10 of 255: visible on black, but well
    // under 30. The next check, at six pixels, is outside the glow.
    EXPECT_GT(image.getPixelAt(cx + 4, 258).getGreen(), 0);
    EXPECT_EQ(image.getPixelAt(cx + 6, 258).getGreen(), 0);
    // The dashed line of C-1 (note 12) at x = floor(400 x 12 / 127) = 37: lit and dark rows.
    int lit = 0;
    // The brighter of two neighbouring pixel columns is taken, so the line is found on either side
    // of x 37. Of 40 rows a solid line would light 40 and a missing one 0; dashes lie between.
    for (int y = 0; y < 40; ++y)
        lit += std::max(image.getPixelAt(36, y).getGreen(), image.getPixelAt(37, y).getGreen()) > 20 ? 1 : 0;
    EXPECT_GT(lit, 10);
    EXPECT_LT(lit, 30);
    // x 60 is between the lines of note 12 at 37 and note 24 at 75, and far from the lit note.
    EXPECT_EQ(image.getPixelAt(60, 10).getGreen(), 0);
}

TEST(NoteCurveEditorTest, TheFactoryBuildsTheElement)
{
    // Declared before the rig, so JUCE is still running when the builder and its components are
    // destroyed.
    juce::ScopedJuceInitialiser_GUI juceInit;
    RegisterWidgets();
    UI::UIBuilderRig rig;
    std::string params;
    for (int i = 0; i < 130; ++i)
    {
        // The keys start at 1, so the curve, at position 128 of the bound list, has key 129.
        rig.mGenerator.mParams[i + 1] = {"N" + std::to_string(i), {}, 0, 0.0f};
        params += "<multiple_params param=\"N" + std::to_string(i) + "\" title=\"n" + std::to_string(i) + "\"/>";
    }
    // Stored before the element is built, so the editor finds its curve while it is being set up.
    rig.mGenerator.mParams[129].mData = NoteCurveFalling().mBytes;
    const std::string element = "<notecurveeditor title=\"E\" x=\"0\" y=\"0\" w=\"400\" h=\"264\" "
                                "segment-color=\"ff00ff00\" max-points=\"32\">" + params + "</notecurveeditor>";
    ASSERT_TRUE(rig.BuildText(UI::Description(UI::Components(element)))) << rig.mBuilder->GetLastError();
    auto* editor = dynamic_cast<NoteCurveEditor*>(rig.Find("E"));
    // Find returns the base type, so this cast shows that the factory built the right class, and
    // it has to hold before the pointer is used.
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->SendsToProcessor());
    // Two points were read from the stored block; no edit or notification was needed for it.
    EXPECT_EQ(editor->GetModel().mCount, 2u);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
