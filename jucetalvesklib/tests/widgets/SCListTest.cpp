// The selectable list over existing items: which children become items, clicks with and without
// modifiers, keyboard moves (each index held once, every move clearing the lit items), colours,
// stacking and the clean button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/src/widgets/SCList.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "testsupport/widgets/MouseSynth.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
using DeclarativeUI::SmartComponent;
using DeclarativeUI::UIBuilderRig;
namespace T = ::Talvesk::Test;

// Titles count from 1 while the list's indices count from 0, so L_Item_3 is index 2. The items are
// stacked without gaps: at the default height it lies at y = 40. The background is the unlit
// colour that the tests compare with.
std::string Items(int inCount, int inHeight = 20)
{
    std::string text;
    for (int n = 1; n <= inCount; ++n)
        text += "<smartcomponent title=\"L_Item_" + std::to_string(n) + "\" x=\"0\" y=\"" +
                std::to_string((n - 1) * inHeight) + "\" w=\"100\" h=\"" + std::to_string(inHeight) +
                "\" bg-color=\"0xFF202020\"/>";
    return text;
}

// The list's title L is also the prefix of the item titles and the name Build() looks up, so the
// three have to change together.
std::string SCListGui(const std::string& inAttributes, const std::string& inChildren)
{
    return "<rootnode syntax_version=\"2\"><components x=\"0\" y=\"0\" w=\"400\" h=\"900\">"
           "<sclist title=\"L\" x=\"0\" y=\"0\" w=\"100\" h=\"800\" " +
           inAttributes + ">" + inChildren + "</sclist></components></rootnode>";
}

class SCListTest : public ::testing::Test
{
protected:
    // Each test passes its own attributes, so the list is built here and not in a constructor. The
    // probe is attached last, because it needs the finished list; events are recorded from then
    // on.
    void Build(const std::string& inAttributes, const std::string& inChildren)
    {
        RegisterWidgets();
        ASSERT_TRUE(mRig.BuildText(SCListGui(inAttributes, inChildren))) << mRig.mBuilder->GetLastError();
        mList = dynamic_cast<SCList*>(mRig.Find("L"));
        ASSERT_NE(mList, nullptr);
        ASSERT_TRUE(mProbe.Watch<void(const std::string&, int)>(*mList, "SCList_LastActive"));
        ASSERT_TRUE(mProbe.Watch<void(const std::string&, int)>(*mList, "SCList_CleanItem"));
    }
    // Takes the index counted from 0 and reads the item's current background, which shows whether
    // the item is lit.
    juce::uint32 Colour(int inIndex) const
    {
        return mList->GetItems()[static_cast<size_t>(inIndex)].mItem->GetBackground().GetColour().getARGB();
    }

    UIBuilderRig mRig;
    SCList* mList = nullptr;
    T::SignalProbe mProbe;
};

// Number 3 is missing, so the search ends there and L_Item_4 stays an ordinary child.
TEST_F(SCListTest, ItemsAreCollectedUpToTheFirstMissingNumber)
{
    Build("", "<smartcomponent title=\"L_Item_1\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/>"
              "<smartcomponent title=\"L_Item_2\" x=\"0\" y=\"10\" w=\"10\" h=\"10\"/>"
              "<smartcomponent title=\"L_Item_4\" x=\"0\" y=\"20\" w=\"10\" h=\"10\"/>");
    EXPECT_EQ(mList->GetItems().size(), 2u);
    EXPECT_EQ(mList->GetVisibleItemCount(), 2);
    EXPECT_TRUE(mList->getWantsKeyboardFocus());
}

TEST_F(SCListTest, AListWithoutItemOneHasNoItems)
{
    Build("", "<smartcomponent title=\"L_Item_2\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/>");
    EXPECT_TRUE(mList->GetItems().empty());
}

// A page is three items: PageDown takes 0 to 3 and PageUp takes 10 to 7. Moves stop at the ends,
// so 23 goes to 24 and 2 goes to 0. Without an active item, both Down and Up go to index 0.
TEST_F(SCListTest, KeyMovesHoldEachIndexOnceAndClearTheOldSelection)
{
    Build("active-color=\"0xFFFF0000\"", Items(25));
    using K = SCList::Key;
    struct Case
    {
        int mFrom;
        K mKey;
        int mTo;
    };
    const Case cases[] = {
        {-1, K::Down, 0},      {0, K::Down, 1},      {24, K::Down, 24}, // the last stays active
        {0, K::Up, 0},         {5, K::Up, 4},        {-1, K::Up, 0},
        {0, K::PageDown, 3},   {23, K::PageDown, 24}, {10, K::PageUp, 7},
        {2, K::PageUp, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.mFrom) + " -> " + std::to_string(c.mTo));
        mList->ClearSelection();
        // A start of -1 stands for no active item, which is the state the clearing above leaves
        // behind.
        if (c.mFrom >= 0)
            mList->SetActive(c.mFrom, false);
        // Cleared after the start item is set, so that only the signal of the key move is left to
        // compare.
        mProbe.Clear();
        mList->MoveByKey(c.mKey);
        EXPECT_EQ(mList->GetActiveIndex(), c.mTo);
        EXPECT_EQ(mList->GetSelected(), std::vector<int>{c.mTo});
        // One signal is expected even where the index does not change, as with Down on 24 or Up on
        // 0.
        EXPECT_EQ(mProbe.Events(), std::vector<std::string>{"SCList_LastActive(L," + std::to_string(c.mTo) + ")"});
        for (int i = 0; i < 25; ++i)
            EXPECT_EQ(Colour(i), i == c.mTo ? 0xFFFF0000u : 0xFF202020u) << i;
    }
    // Holding Down on the last item does not pile the index up.
    mList->ClearSelection();
    mList->SetActive(24, false);
    mList->MoveByKey(K::Down);
    mList->MoveByKey(K::Down);
    EXPECT_EQ(mList->GetSelected(), std::vector<int>{24});
}

TEST_F(SCListTest, ClicksSelectSingleRangesAndToggles)
{
    Build("active-color=\"0xFF00FF00\"", Items(6));
    const auto ctrl = juce::ModifierKeys(juce::ModifierKeys::ctrlModifier);
    const auto shift = juce::ModifierKeys(juce::ModifierKeys::shiftModifier);
    const auto none = juce::ModifierKeys();

    mList->ClickItem(4, none);
    // The range runs from the active item 4 down to the clicked item 1, both included.
    mList->ClickItem(1, shift);
    // The anchor stays active and is selected last.
    EXPECT_EQ(mList->GetActiveIndex(), 4);
    EXPECT_EQ(mList->GetSelected(), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(Colour(0), 0xFF202020u);
    EXPECT_EQ(Colour(2), 0xFF00FF00u);

    mProbe.Clear();
    // Ctrl on a selected item takes it out and restores its colour. The active item 4 is not
    // touched but is signalled again.
    mList->ClickItem(2, ctrl);
    EXPECT_EQ(mList->GetSelected(), (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(mList->GetActiveIndex(), 4);
    EXPECT_EQ(Colour(2), 0xFF202020u);
    // Ctrl on an unselected item adds it and makes it the active one, unlike in the ordered mode
    // tested further down.
    mList->ClickItem(5, ctrl);
    EXPECT_EQ(mList->GetActiveIndex(), 5);
    EXPECT_EQ(mProbe.Events(), (std::vector<std::string>{"SCList_LastActive(L,4)", "SCList_LastActive(L,5)"}));

    mList->ClickItem(0, none);
    EXPECT_EQ(mList->GetSelected(), std::vector<int>{0});
    // Shift without an active item is a plain click.
    mList->ClearSelection();
    mList->ClickItem(3, shift);
    EXPECT_EQ(mList->GetSelected(), std::vector<int>{3});
}

// With empty selections disallowed, a ctrl click on the only selected item leaves it selected and
// lit.
TEST_F(SCListTest, SelectionFlagsChangeToggling)
{
    const auto ctrl = juce::ModifierKeys(juce::ModifierKeys::ctrlModifier);
    {
        Build("allow-empty-selection=\"false\" active-color=\"0xFF00FF00\"", Items(3));
        mList->ClickItem(1, juce::ModifierKeys());
        mList->ClickItem(1, ctrl);
        EXPECT_EQ(mList->GetSelected(), std::vector<int>{1});
        EXPECT_EQ(Colour(1), 0xFF00FF00u);
    }
}

// The selection keeps the order of the clicks, 2, 0, 3, rather than sorting it. Items added with
// ctrl do not become active, so both signals name item 2 again.
TEST_F(SCListTest, OrderedMultiSelectionGrowsWithoutColouring)
{
    Build("multi-select-order=\"true\" active-color=\"0xFF00FF00\"", Items(4));
    const auto ctrl = juce::ModifierKeys(juce::ModifierKeys::ctrlModifier);
    mList->ClickItem(2, juce::ModifierKeys());
    mProbe.Clear();
    mList->ClickItem(0, ctrl);
    mList->ClickItem(3, ctrl);
    EXPECT_EQ(mList->GetSelected(), (std::vector<int>{2, 0, 3}));
    EXPECT_EQ(mList->GetActiveIndex(), 2);
    EXPECT_EQ(Colour(0), 0xFF202020u);
    EXPECT_EQ(Colour(3), 0xFF202020u);
    EXPECT_EQ(mProbe.Events(), (std::vector<std::string>{"SCList_LastActive(L,2)", "SCList_LastActive(L,2)"}));
    // Removing the active one hands activity to the last selected.
    mList->ClickItem(2, ctrl);
    EXPECT_EQ(mList->GetActiveIndex(), 3);
}

TEST_F(SCListTest, WithoutMultipleSelectionModifiedClicksAreSingle)
{
    Build("allow-multiple-selection=\"0\"", Items(3));
    mList->ClickItem(0, juce::ModifierKeys());
    mList->ClickItem(2, juce::ModifierKeys(juce::ModifierKeys::ctrlModifier));
    EXPECT_EQ(mList->GetSelected(), std::vector<int>{2});
}

// An index below the range ends as -1, no active item, and one above it as the last item: with
// three items, 5 becomes 2. The item is active then but keeps its unlit colour.
TEST_F(SCListTest, SetActiveOutOfRangeClampsWithoutColouring)
{
    Build("active-color=\"0xFF00FF00\"", Items(3));
    mList->SetActive(-5, true);
    EXPECT_EQ(mList->GetActiveIndex(), -1);
    mList->ClearSelection();
    mList->SetActive(5, true);
    EXPECT_EQ(mList->GetActiveIndex(), 2);
    EXPECT_EQ(Colour(2), 0xFF202020u);
}

// An active colour with zero alpha counts as no active colour, so a selected item keeps its own
// background.
TEST_F(SCListTest, TransparentActiveColourLeavesColoursAlone)
{
    Build("active-color=\"0x00000000\"", Items(2));
    EXPECT_FALSE(mList->HasActiveColour());
    mList->ClickItem(1, juce::ModifierKeys());
    EXPECT_EQ(Colour(1), 0xFF202020u);
}

// Goes to the rig directly, because Build() asserts that building succeeds and here it has to
// fail.
TEST_F(SCListTest, ABadBooleanThrowsWhileBuilding)
{
    RegisterWidgets();
    EXPECT_FALSE(mRig.BuildText(SCListGui("fit-on-child-resize=\"maybe\"", Items(1))));
}

// The clean button is a child of its item, named after it with _Clean appended. Clicking it
// reports the index of that item, 1 for L_Item_2, and does not make the item active: no second
// SCList_LastActive arrives.
TEST_F(SCListTest, ClicksOnItemsAndCleanButtonsReachTheList)
{
    Build("", "<smartcomponent title=\"L_Item_1\" x=\"0\" y=\"0\" w=\"100\" h=\"20\"/>"
              "<smartcomponent title=\"L_Item_2\" x=\"0\" y=\"20\" w=\"100\" h=\"20\">"
              "<smartcomponent title=\"L_Item_2_Clean\" x=\"80\" y=\"0\" w=\"20\" h=\"20\"/>"
              "</smartcomponent>");
    SmartComponent* item = mList->GetItems()[0].mItem;
    SmartComponent* clean = mList->GetItems()[1].mItem->GetChild("L_Item_2_Clean", false);
    ASSERT_NE(clean, nullptr);
    T::MouseSynth(*item).Click({5.0f, 5.0f});
    T::MouseSynth(*clean).Click({5.0f, 5.0f});
    EXPECT_EQ(mProbe.Events(), (std::vector<std::string>{"SCList_LastActive(L,0)", "SCList_CleanItem(L,1)"}));
}

TEST_F(SCListTest, FitOnChildResizeRestacksTheItems)
{
    Build("fit-on-child-resize=\"true\"", Items(3));
    auto& items = mList->GetItems();
    // Resizing one item is enough to restack the list: the others follow at 50 and 70, and the
    // list shrinks from 800 to 50 + 20 + 20 = 90.
    items[0].mItem->setSize(100, 50);
    EXPECT_EQ(items[1].mItem->getY(), 50);
    EXPECT_EQ(items[2].mItem->getY(), 70);
    EXPECT_EQ(mList->getHeight(), 90);
    // The count drops as soon as the item is hidden.
    items[1].mItem->setVisible(false);
    EXPECT_EQ(mList->GetVisibleItemCount(), 2);
    // The restacking passes over the hidden item, so the third one moves up to 30 and the height
    // becomes 30 + 20 = 50.
    items[0].mItem->setSize(100, 30);
    EXPECT_EQ(items[2].mItem->getY(), 30);
    EXPECT_EQ(mList->getHeight(), 50);
    EXPECT_EQ(mList->GetVisibleItemCount(), 2);
    // A start past the end is logged and moves nothing.
    mList->ReorganizeToFit(7);
    // The visible count still changes: it falls to 0 although two items are showing.
    EXPECT_EQ(mList->GetVisibleItemCount(), 0);
    EXPECT_EQ(items[2].mItem->getY(), 30);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
