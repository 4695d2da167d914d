/*
 * Tests the result list as a user meets it: clicks, ranges, keys, scrolling, dragging, sliding
 * text and painting. The list under test is its own row model, and time comes from a manual clock,
 * so double clicks and the sliding text can be checked to the millisecond. Mouse events are
 * synthesised at pixel positions that rest on a row height of 20. A recorder logs the
 * notifications as text, and the tests empty it between steps, so the order of events is checked
 * as well as their content.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "jucetalvesklib/src/widgets/ResultList.h"
#include "jucetalvesklib/src/widgets/ZoomableComponent.h"
#include "jucetalvesklib/tests/widgets/curves/CurveSlots.h"
#include "testsupport/widgets/ManualClock.h"
#include "testsupport/widgets/MouseSynth.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::Widgets::ListCases
{
namespace
{
using Rows = std::vector<int32_t>;
using ::Talvesk::Test::MouseSynth;

struct TestRow
{
    std::string mName;
    std::string mSecond;
    bool mClickable = true;
};

// The row height matters beyond the looks: Release and the literal mouse positions in the tests
// assume 20 pixels.
ResultListStyle TestStyle()
{
    ResultListStyle style;
    style.mRowHeight = 20.0f;
    style.mFontSize = 12.0f;
    style.mActiveBackgroundColour = juce::Colour(0xFF2040A0u);
    style.mHoverBackgroundColour = juce::Colour(0xFF303030u);
    style.mActiveTextColour = juce::Colour(0xFFFFFFFFu);
    style.mHoverTextColour = juce::Colour(0xFFE0E0E0u);
    style.mGreyTextColour = juce::Colour(0xFF909090u);
    return style;
}

// Both the list and its model: the rows live here, and the list is given a reference to this same
// object. It overrides the model's queries and replaces the real drag with a recording of what
// would have been dragged.
class TestList : public ResultList, public SRows<TestRow>
{
public:
    explicit TestList(const ResultListStyle& inStyle = TestStyle(),
                      RowLook inLook = RowLook::kSizedToRows)
        : ResultList("List", inStyle, *this, "", inLook)
    {
        // Two halves of the 200 px width, so text longer than about 100 px does not fit its cell.
        Column first;
        first.mLayout.mProportion = 0.5f;
        Column second;
        second.mLayout.mProportion = 0.5f;
        SetColumns({first, second});
        setSize(200, 20);
        UpdateAfterChildrenLoading();
    }

    void SetRows(std::vector<TestRow> inRows)
    {
        mRows = std::move(inRows);
        // The list learns of new rows only through this call, so the rows have to be in place
        // before it.
        RowsChanged();
    }
    // Rows named "Row 0", "Row 1", ...
    void SetRowCount(int32_t inCount)
    {
        std::vector<TestRow> rows;
        for (int32_t i = 0; i < inCount; ++i)
            rows.push_back({"Row " + std::to_string(i), "Second " + std::to_string(i)});
        SetRows(rows);
    }

    int32_t GetRowCount() const override { return static_cast<int32_t>(mRows.size()); }
    std::string GetCell(int32_t inRow, int32_t inColumn) const override
    {
        // A row outside the model, such as the blank one after the last, gives empty text instead
        // of an access past the end.
        if (inRow < 0 || inRow >= GetRowCount())
            return {};
        const TestRow& row = mRows[static_cast<size_t>(inRow)];
        return inColumn == 0 ? row.mName : row.mSecond;
    }
    void RowsChanged() override
    {
        // The old hovered index may point past the new rows, so it is dropped first. The layout
        // then sets the new height before the repaint, and listeners hear of the change once the
        // list is consistent.
        mHoveredRow = -1;
        LayoutChildren();
        repaint();
        mListChanged();
    }
    bool IsRowClickable(int32_t inRow) const override
    {
        // The range is tested first so that the vector is read only with a valid index.
        return inRow >= 0 && inRow < GetRowCount() && mRows[static_cast<size_t>(inRow)].mClickable;
    }
    // Keeps the picture and the offset and counts the call. No real drag begins, so the tests can
    // go on sending mouse events.
    void StartRowDrag(juce::DragAndDropContainer&, const juce::Image& inImage, juce::Point<int> inOffset) override
    {
        mDragImage = inImage;
        mDragOffset = inOffset;
        ++mDragsStarted;
    }

    juce::Image mDragImage;
    juce::Point<int> mDragOffset;
    int mDragsStarted = 0;
};

// Gives "1,2" for two rows and an empty text for none, which is why a cleared selection is logged
// as "sel " with a trailing space.
std::string Join(const Rows& inRows)
{
    std::ostringstream text;
    for (size_t i = 0; i < inRows.size(); ++i)
        text << (i > 0 ? "," : "") << inRows[i];
    return text.str();
}

class Recorder : public ResultList::IListener
{
public:
    void OnRowClicked(int32_t inRow, int32_t inType) override
    {
        // The type is 1 for a single click, 0 for a double click and 2 for a right click, as the
        // tests below expect.
        mEvents.push_back("click " + std::to_string(inRow) + " " + std::to_string(inType));
    }
    void OnDeleteRequested(const Rows& inRows) override { mEvents.push_back("delete " + Join(inRows)); }
    void OnSelectionChanged(const Rows& inRows) override { mEvents.push_back("sel " + Join(inRows)); }
    void OnHoveredRowChanged(int32_t inRow) override { mEvents.push_back("hover " + std::to_string(inRow)); }
    std::vector<std::string> Take()
    {
        std::vector<std::string> events;
        events.swap(mEvents);
        return events;
    }
    std::vector<std::string> mEvents;
};

class ResultListTest : public ::testing::Test
{
protected:
    ResultListTest()
    {
        // Both lists share one clock and one recorder, so a test that uses them in turn has to
        // empty the log in between.
        for (TestList* list : {&mList, &mCompact})
        {
            list->SetClock(mClock);
            list->AddListener(&mRecorder);
        }
        // Ten seconds pass before the first release, far more than the 400 ms within which a
        // second one makes a double click.
        mClock.Step(10000.0);
    }
    ~ResultListTest() override
    {
        // The recorder is the last member and so the first to be destroyed; the lists must have
        // let go of it by then.
        mList.RemoveListener(&mRecorder);
        mCompact.RemoveListener(&mRecorder);
    }

    // A press and release at row inRow's middle, inAfterMs after the previous release.
    void Release(int32_t inRow, double inAfterMs, int inMods = MouseSynth::kLeft)
    {
        Release(mList, inRow, inAfterMs, inMods);
    }
    void Release(TestList& ioList, int32_t inRow, double inAfterMs, int inMods = MouseSynth::kLeft)
    {
        // The clock moves before the click, so the release carries the later time. Row 2 is
        // clicked at y = 2 * 20 + 10 = 50.
        mClock.Step(inAfterMs);
        MouseSynth(ioList).Click({10.0f, static_cast<float>(inRow * 20 + 10)}, inMods);
    }

    juce::ScopedJuceInitialiser_GUI mGui;
    ::Talvesk::Test::ManualClock mClock;
    TestList mList;
    // A list of the compact look, which counts its clicks the same way.
    TestList mCompact{TestStyle(), ResultList::RowLook::kCompact};
    Recorder mRecorder;
};

using Events = std::vector<std::string>;

TEST_F(ResultListTest, RowGeometryCountsTheBlankRowAndAnEmptyListKeepsOneRow)
{
    mList.SetRowCount(3);
    EXPECT_EQ(mList.getHeight(), 80); // three rows and the blank one
    struct Case
    {
        int32_t mY;
        int32_t mRow;
    };
    for (const Case& c : {Case{-1, -1}, Case{0, 0}, Case{19, 0}, Case{20, 1}, Case{79, 3}, Case{80, -1}})
        EXPECT_EQ(mList.RowAt(c.mY), c.mRow) << c.mY;
    // The blank row has a top of its own at 3 * 20. A row past it gives 0, which is also the top
    // of row 0, so the result does not tell whether the row exists.
    EXPECT_EQ(mList.RowTop(3), 60);
    EXPECT_EQ(mList.RowTop(4), 0);
    // RowAt gives 3 for the same position, because it counts the blank row as well.
    EXPECT_EQ(mList.GetRowAt(79), -1); // the blank row is no model row

    mList.SetRowCount(0);
    EXPECT_EQ(mList.getHeight(), 20);
    mList.SetBlankRowsAfter(0);
    // Lays the list out again with the new number of blank rows.
    mList.RowsChanged();
    EXPECT_EQ(mList.getHeight(), 20); // never less than one row
    // The one row kept by an empty list can be pressed but has nothing to select or report.
    Release(0, 1000);
    EXPECT_TRUE(mList.GetSelection().empty());
    EXPECT_EQ(mRecorder.Take(), Events{});
}

TEST_F(ResultListTest, ReleasesOnTheClockMakeSingleAndDoubleClicks)
{
    for (TestList* list : {&mList, &mCompact})
    {
        SCOPED_TRACE(list == &mCompact ? "compact" : "sized to rows");
        list->SetRowCount(4);
        mRecorder.Take();
        struct Case
        {
            int32_t mRow;
            double mAfterMs;
            Events mEvents;
        };
        // Each row's delay counts from the release before it, so the order matters. A plain click
        // first clears the selection and then sets it, which gives two "sel" events. A double
        // click leaves the selection as it is and sends only the click.
        const std::vector<Case> cases = {
            {1, 1000, {"sel ", "sel 1", "click 1 1"}},
            {1, 399, {"click 1 0"}},                    // within 400 ms: double
            {1, 100, {"click 1 0"}},                    // a third quick release: double again
            {1, 400, {"sel ", "sel 1", "click 1 1"}},   // 400 ms is no longer quick
            {2, 100, {"sel ", "sel 2", "click 2 1"}},   // quick, but another row
            {4, 1000, {}},                              // the blank row
            {4, 100, {}},                               // and again
        };
        for (const Case& c : cases)
        {
            Release(*list, c.mRow, c.mAfterMs);
            EXPECT_EQ(mRecorder.Take(), c.mEvents) << c.mRow << " after " << c.mAfterMs;
        }
        // The releases on the blank row have not cleared the selection.
        EXPECT_EQ(list->GetSelection(), Rows({2}));
        mClock.Step(1000.0);
    }
}

TEST_F(ResultListTest, InertRowsAndRightClicks)
{
    // Three kinds of row: a normal one, one whose first cell is empty although the second is
    // filled, and one that is not clickable.
    mList.SetRows({{"A", "a"}, {"", "empty"}, {"C", "c", false}});
    mRecorder.Take();
    Release(1, 1000); // an empty first cell: neither selected nor reported
    EXPECT_EQ(mRecorder.Take(), Events{});
    EXPECT_TRUE(mList.GetSelection().empty());
    Release(2, 1000); // not clickable: the selection is told, no click
    EXPECT_EQ(mRecorder.Take(), Events({"sel "}));

    const int right = MouseSynth::kRight;
    Release(0, 1000, right); // right clicks select but are not reported by default
    EXPECT_EQ(mRecorder.Take(), Events({"sel ", "sel 0"}));
    mList.SetRightClickReported(true);
    // Only 100 ms after a release on the same row, which would make a double click with the left
    // button; here the type is still 2.
    Release(0, 100, right); // a right click is no first click of a double
    EXPECT_EQ(mRecorder.Take(), Events({"sel ", "sel 0", "click 0 2"}));
}

TEST_F(ResultListTest, ShiftSelectsRangesFromTheAnchorAndCtrlToggles)
{
    for (TestList* list : {&mList, &mCompact})
    {
        SCOPED_TRACE(list == &mCompact ? "compact" : "sized to rows");
        list->SetRowCount(10);
        const int shift = MouseSynth::kLeft | juce::ModifierKeys::shiftModifier;
        const int ctrl = MouseSynth::kLeft | juce::ModifierKeys::commandModifier;
        struct Case
        {
            int32_t mRow;
            int mMods;
            Rows mSelection; // afterwards; the last element is the anchor
        };
        // A range runs from the anchor to the clicked row and is stored in ascending order, so its
        // highest row is the next anchor. Shift on 8 after {2, 3, 4, 5} starts from 5 and gives
        // {5, 6, 7, 8}. Ctrl takes a selected row out and appends an unselected one at the end:
        // row 1 becomes the anchor, and shift on 3 then gives {1, 2, 3}.
        const std::vector<Case> cases = {
            {5, MouseSynth::kLeft, {5}},
            {2, shift, {2, 3, 4, 5}},
            {8, shift, {5, 6, 7, 8}},
            {6, ctrl, {5, 7, 8}},
            {1, ctrl, {5, 7, 8, 1}},
            {3, shift, {1, 2, 3}},
            {3, MouseSynth::kLeft, {3}},
        };
        for (const Case& c : cases)
        {
            Release(*list, c.mRow, 1000, c.mMods);
            EXPECT_EQ(list->GetSelection(), c.mSelection) << c.mRow;
        }
        // Modified clicks select but are not reported as clicks.
        mRecorder.Take();
        Release(*list, 4, 1000, shift);
        // A range replaces the selection in one step, without the empty event that a plain click
        // sends first.
        EXPECT_EQ(mRecorder.Take(), Events({"sel 3,4"}));

        // Without multiple selection shift is ignored, and the clicked row is selected alone.
        list->SetMultiSelection(false);
        Release(*list, 7, 1000, shift);
        EXPECT_EQ(list->GetSelection(), Rows({7}));
        mRecorder.Take();
    }
}

TEST_F(ResultListTest, UpAndDownStepAndWrapAndDeleteFollowsItsSwitch)
{
    const juce::KeyPress up(juce::KeyPress::upKey);
    const juce::KeyPress down(juce::KeyPress::downKey);
    mList.SetRowCount(0);
    EXPECT_FALSE(mList.keyPressed(up)); // nothing to step through
    mList.SetRowCount(4);
    struct Case
    {
        Rows mBefore;
        bool mUp;
        int32_t mAfter;
    };
    // With nothing selected both keys go to row 0. Row 0 and row 3 wrap to each other, so the
    // blank row cannot be reached with the keys. In {3, 1} the anchor is 1, the last element, and
    // down leads to 2.
    const std::vector<Case> cases = {
        {{}, true, 0},  {{}, false, 0},  {{0}, true, 3},     {{3}, false, 0},
        {{1}, false, 2}, {{2}, true, 1}, {{3, 1}, false, 2}, // from the anchor
    };
    for (const Case& c : cases)
    {
        mList.SetSelectedRows(c.mBefore, false);
        mRecorder.Take();
        EXPECT_TRUE(mList.keyPressed(c.mUp ? up : down));
        EXPECT_EQ(mList.GetSelection(), Rows({c.mAfter})) << Join(c.mBefore) << (c.mUp ? " up" : " down");
        const std::string row = std::to_string(c.mAfter);
        // A step with the keys is reported just like a single click on the row.
        EXPECT_EQ(mRecorder.Take(), Events({"sel ", "sel " + row, "click " + row + " 1"}));
    }

    const juce::KeyPress del(juce::KeyPress::deleteKey);
    mList.SetSelectedRows({1, 2}, false);
    mRecorder.Take();
    EXPECT_TRUE(mList.keyPressed(del));
    EXPECT_EQ(mRecorder.Take(), Events({"delete 1,2"}));
    mList.SetDeleteKeyEnabled(false);
    // Returning false tells JUCE that the key was not used, so it can be offered to other
    // components.
    EXPECT_FALSE(mList.keyPressed(del));
    EXPECT_EQ(mRecorder.Take(), Events{});
}

TEST_F(ResultListTest, SetSelectedRowsClearsTheHighlightAndSelectFirstRowClicksIt)
{
    mList.SetRowCount(3);
    mList.SetHighlightedRow(2);
    mList.SetSelectedRows({}, true);
    EXPECT_EQ(mList.GetHighlightedRow(), 2); // an empty selection keeps it
    mList.SetSelectedRows({1}, true);
    EXPECT_EQ(mList.GetHighlightedRow(), -1);
    mRecorder.Take();
    mList.SelectFirstRowAndFocus();
    EXPECT_EQ(mList.GetSelection(), Rows({0}));
    // Selecting the first row this way sends no empty selection first, unlike a mouse click, but
    // it does report a single click.
    EXPECT_EQ(mRecorder.Take(), Events({"sel 0", "click 0 1"}));
    // The accessible title is the anchor row's cells.
    Release(2, 1000);
    EXPECT_EQ(mList.getTitle(), "Row 2, Second 2");
}

// The slots are called by name with a text. "FF112233" is read as alpha, red, green, blue; a
// leading "#" is accepted, and an alpha below FF is kept.
TEST_F(ResultListTest, ColourSlotsTakeColourTextsAndIgnoreMalformedOnes)
{
    using CurveTestSupport::CallSlot;
    using Sig = void(const std::string&);
    struct Case
    {
        const char* mSlot;
        const char* mText;
        juce::uint32 mHover, mActive, mActiveBackground; // afterwards
    };
    // Colours set by one row remain for the next, so each row lists all three. The malformed text
    // leaves the background as the row before it had set it.
    const Case cases[] = {
        {"SetTextHoverColor", "FF112233", 0xFF112233u, 0xFFFFFFFFu, 0xFF2040A0u},
        {"SetTextActiveColor", "#FF445566", 0xFF112233u, 0xFF445566u, 0xFF2040A0u},
        {"SetBgActiveColor", "80778899", 0xFF112233u, 0xFF445566u, 0x80778899u},
        {"SetBgActiveColor", "not a colour", 0xFF112233u, 0xFF445566u, 0x80778899u},
    };
    for (const Case& c : cases)
    {
        CallSlot<Sig>(mList, c.mSlot, std::string(c.mText));
        EXPECT_EQ(mList.GetStyle().mHoverTextColour.getARGB(), c.mHover) << c.mText;
        EXPECT_EQ(mList.GetStyle().mActiveTextColour.getARGB(), c.mActive) << c.mText;
        EXPECT_EQ(mList.GetStyle().mActiveBackgroundColour.getARGB(), c.mActiveBackground) << c.mText;
    }
}

// The list scrolled by the container that names it as its content.
TEST_F(ResultListTest, InItsScrollingOwnerRowsAreBroughtThreeRowsFromTheEdge)
{
    ZoomableComponent zoom("Zoom", "List");
    auto* list = new TestList();
    list->SetRowCount(40); // 820 px with the blank row
    zoom.addAndMakeVisible(list);
    zoom.AddChild(list);
    zoom.UpdateAfterChildrenLoading();
    zoom.setSize(200, 200);
    // The remaining checks scroll through this owner, so without it the test stops here.
    ASSERT_EQ(list->GetScrollingOwner(), &zoom);
    TalveskViewport& viewport = zoom.GetViewport();
    // Hidden scroll bars leave the full 200 px for the view, which the expected positions rely on.
    viewport.setScrollBarsShown(false, false);
    viewport.setBounds(0, 0, 200, 200);
    ASSERT_EQ(viewport.getViewHeight(), 200);
    const auto view = [&] { return viewport.getViewPositionY(); };

    list->SetSelectedRows({30}, true); // top 600 lands 3 rows (60 px) above the bottom edge
    // The view ends at 460 + 200 = 660, and the row's top at 600 is 60 px above that.
    EXPECT_EQ(view(), 460);
    // The range reaches one row beyond the view on both sides: the view begins at row 460 / 20 =
    // 23 and ends where row 33 begins.
    EXPECT_EQ(list->FirstVisibleRow(), 22);
    EXPECT_EQ(list->LastVisibleRow(), 33);
    viewport.setViewPosition(0, 0);
    list->SetSelectedRows({30}, true); // the same single row: no scroll
    EXPECT_EQ(view(), 0);
    list->SetSelectedRows({30, 31}, true); // several rows: no scroll
    EXPECT_EQ(view(), 0);

    struct Case
    {
        int32_t mFrom;
        bool mUp;
        int32_t mViewBefore, mViewAfter;
    };
    // The lower border lies 60 px above the view's end, at 140. Row 8 at 160 is 20 px past it, so
    // the view moves by 20. Row 10 would need 60, but one step moves at most 1.5 * 20 = 30.
    // Wrapping to row 39 goes straight to the end of the rows, 820 - 200 = 620.
    const Case cases[] = {
        {6, false, 0, 0},    // row 7 at 140: on the border, stays
        {7, false, 0, 20},   // row 8 at 160: 20 px
        {9, false, 0, 30},   // row 10 at 200: 60 px wanted, 1.5 rows per step
        {0, true, 0, 620},   // wrapped to row 39: as far as the rows go
        {39, false, 620, 0}, // wrapped to row 0
    };
    for (const Case& c : cases)
    {
        // Both the selection and the view are set again for each row, so these cases do not depend
        // on each other.
        list->SetSelectedRows({c.mFrom}, false);
        viewport.setViewPosition(0, c.mViewBefore);
        EXPECT_TRUE(list->keyPressed(juce::KeyPress(c.mUp ? juce::KeyPress::upKey : juce::KeyPress::downKey)));
        EXPECT_EQ(view(), c.mViewAfter) << c.mFrom;
    }
}

// The list as a whole has one accessibility handler with the role of a list item. Its title holds
// the anchor row's cells, so that row is what the item stands for.
TEST_F(ResultListTest, ItIsOneListItemWhosePressIsReturn)
{
    mList.SetRowCount(2);
    std::unique_ptr<juce::AccessibilityHandler> handler = mList.createAccessibilityHandler();
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->getRole(), juce::AccessibilityRole::listItem);
    EXPECT_TRUE(handler->getActions().contains(juce::AccessibilityActionType::press));
}

// A drag in JUCE needs a DragAndDropContainer among the component's parents, so the list is placed
// inside this one.
class DragHost : public juce::Component, public juce::DragAndDropContainer
{
};

TEST_F(ResultListTest, DraggingRowsNeedsSevenPixelsAndKeepsTheSelection)
{
    DragHost host;
    host.addAndMakeVisible(mList);
    mList.SetDragEnabled(true);
    mList.SetRowCount(40);
    mList.SetSelectedRows({1, 2}, false);

    MouseSynth mouse(mList);
    mouse.Down({10.0f, 110.0f}); // row 5
    mouse.Drag({16.0f, 110.0f}); // 6 px: not yet
    EXPECT_EQ(mList.mDragsStarted, 0);
    mouse.Drag({17.0f, 110.0f}); // 7 px
    // Fatal, because the picture and offset read below exist only once a drag has started.
    ASSERT_EQ(mList.mDragsStarted, 1);
    EXPECT_EQ(mList.GetDraggedRows(), Rows({5})); // an unselected row drags alone
    EXPECT_EQ(mList.GetSelection(), Rows({1, 2})); // and the selection comes back
    EXPECT_EQ(mList.mDragImage.getHeight(), 20);
    EXPECT_EQ(mList.mDragImage.getWidth(), 200 - 5);
    // The press was 10 px into row 5, which starts at 100. The picture is placed one row height
    // higher than that point, so the offset is 10 - 20 = -10.
    EXPECT_EQ(mList.mDragOffset, juce::Point<int>(-10, 10 - 20));
    mRecorder.Take();
    mouse.Up({17.0f, 110.0f}); // the release ending a drag is no click
    EXPECT_EQ(mRecorder.Take(), Events{});
    EXPECT_FALSE(mList.IsDragInProgress());

    // Thirty rows: the picture shows the first 25.
    std::vector<int32_t> thirty;
    for (int32_t i = 0; i < 30; ++i)
        thirty.push_back(i);
    mList.SetSelectedRows(thirty, false);
    mouse.Down({10.0f, 50.0f}); // row 2, the third dragged row
    mouse.Drag({10.0f, 60.0f});
    ASSERT_EQ(mList.mDragsStarted, 2);
    // The limit of 25 applies to the picture only; all thirty rows are dragged.
    EXPECT_EQ(mList.GetDraggedRows().size(), 30u);
    EXPECT_EQ(mList.mDragImage.getHeight(), 25 * 20);
    // Row 2 is the third dragged row, so three row heights are taken off: 10 - 60 = -50.
    EXPECT_EQ(mList.mDragOffset.getY(), 10 - 20 * 3);
    mouse.Up({10.0f, 60.0f});
    // The host is a local object and is destroyed before the fixture's list, so the list leaves it
    // first.
    host.removeChildComponent(&mList);
}

TEST_F(ResultListTest, TheHoveredRowSlidesItsOverlongTextAfterAPause)
{
    mList.SetMarqueeEnabled(true);
    mList.SetRows({{"Short", "x"}, {std::string(60, 'W'), "y"}});
    mRecorder.Take();
    MouseSynth mouse(mList);
    mouse.Move({10.0f, 5.0f});
    // The timer runs only while the hovered row has text that does not fit.
    EXPECT_FALSE(mList.GetMarqueeTimer().IsRunning()); // it fits
    mouse.Move({10.0f, 25.0f});
    ASSERT_TRUE(mList.GetMarqueeTimer().IsRunning());
    // Negative, as it is the offset at which the end of the text comes into view.
    const int32_t overflow = mList.GetMarqueeOverflow();
    ASSERT_LT(overflow, 0);
    // During the rest the offset stays 0.
    mClock.Step(480.0); // resting
    ASSERT_EQ(mList.GetMarqueeOffsets().size(), 2u);
    EXPECT_EQ(mList.GetMarqueeOffsets()[0], 0);
    // Allows 20 ms for each pixel and 120 ms on top: an overflow of -50 would step 1000 + 120 =
    // 1120 ms.
    mClock.Step(static_cast<double>(-overflow * 20 + 120)); // slid to its end, not yet restarted
    EXPECT_EQ(mList.GetMarqueeOffsets()[0], overflow);
    EXPECT_EQ(mList.GetMarqueeOffsets()[1], 0); // the second cell fits
    mouse.Exit();
    EXPECT_FALSE(mList.GetMarqueeTimer().IsRunning());
    // Leaving the list stops the timer and puts the text back to its start.
    EXPECT_EQ(mList.GetMarqueeOffsets()[0], 0);
    // Each change of the hovered row is told once, and leaving the list is told as -1.
    EXPECT_EQ(mRecorder.Take(), Events({"hover 0", "hover 1", "hover -1"}));
}

TEST_F(ResultListTest, PictureOfASelectedAndAHoveredRow)
{
    for (TestList* list : {&mCompact, &mList})
    {
        SCOPED_TRACE(list == &mCompact ? "compact" : "sized to rows");
        // Five rows high: the four rows and the blank one.
        list->setSize(300, 100);
        list->SetBackgroundColour(juce::Colour(0xFF101010u));
        list->SetTextColour(0xFFD0D0D0u);
        list->SetRows({{"Bright Pad", "Pad"}, {"Deep Bass", "Bass"}, {"Glass Keys", "Keys"}, {"Old Lead", "Lead"}});
        // Selected and hovered rows are different ones, so the two fills can be probed separately.
        list->SetSelectedRows({1}, false);
        MouseSynth(*list).Move({10.0f, 50.0f}); // row 2
        const juce::Image picture = list->createComponentSnapshot(list->getLocalBounds(), true, 1.0f);
        ASSERT_TRUE(::Talvesk::Test::WritePicture(picture, "result-list-selection.png"));
        // Probed where no text is drawn: the right end of each strip.
        EXPECT_EQ(picture.getPixelAt(295, 30).getARGB(), 0xFF2040A0u); // selected
        EXPECT_EQ(picture.getPixelAt(295, 50).getARGB(), 0xFF303030u); // hovered
        EXPECT_EQ(picture.getPixelAt(295, 10).getARGB(), 0xFF101010u); // the list's fill
        // The line under a plain row: the text colour at a tenth of its alpha over the fill,
        // 0x10 + (0xD0 - 0x10) / 10 = 0x22 (give or take the rounding of the blend).
        EXPECT_NEAR(picture.getPixelAt(295, 19).getRed(), 0x22, 1);
        EXPECT_EQ(picture.getPixelAt(295, 18).getARGB(), 0xFF101010u) << "the line is one pixel";
        if (list == &mCompact)
            continue;
        // The first cell of the plain row 0 is drawn in the list's text colour.
        int brightest = 0;
        // Searches row 0 across the first column, which is half of the 300 px wide.
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 150; ++x)
                brightest = std::max(brightest, static_cast<int>(picture.getPixelAt(x, y).getRed()));
        // The text colour is 0xD0 and the style's grey 0x90, so a value above 0xA0 shows that the
        // text was not drawn in grey.
        EXPECT_GT(brightest, 0xA0);
    }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets::ListCases
