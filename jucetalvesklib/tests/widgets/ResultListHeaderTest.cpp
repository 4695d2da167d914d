/*
 * Builds a three-column header with sort buttons, a title component and option buttons, and checks
 * how clicks on them change the selected column, the sort direction and the meaning of a column.
 * Clicks go straight to the header's own handler, and a recorder turns the notifications into
 * short texts that are compared in order. Option menus are answered through a scripted menu, so
 * nothing opens on screen. The last test paints the header and checks single pixels.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/widgets/ResultListHeader.h"
#include "jucetalvesklib/src/widgets/buttons/Button.h"
#include "testsupport/widgets/MouseSynth.h"
#include "testsupport/widgets/ScriptedMenu.h"

namespace Talvesk::JuceTalveskLib::Widgets::HeaderCases
{
namespace
{
using Events = std::vector<std::string>;
namespace UI = DeclarativeUI;

ResultListColumn MakeColumn(const std::string& inTitle, float inRatio, std::vector<std::string> inOptions = {})
{
    ResultListColumn column;
    column.mTitle = inTitle;
    column.mProportion = inRatio;
    // A share of the usable width, like the proportion: 0.02 of 270 is 5.4, cut to the 5 px by
    // which the text starts to the right of its column.
    column.mMargin = 0.02f;
    column.mOptions = std::move(inOptions);
    return column;
}

// Fills the columns in its constructor, so they exist before any child is added and can be matched
// with the children once loading ends. Only the third column has options to choose from.
class TestHeader : public ResultListHeader
{
public:
    TestHeader() : ResultListHeader("H", Style())
    {
        mColumns = {MakeColumn("NAME", 0.4f), MakeColumn("TYPE", 0.3f), MakeColumn("DESIGNER", 0.3f, {"DESIGNER", "BANK"})};
    }
    static ResultListStyle Style()
    {
        ResultListStyle style;
        style.mGreyTextColour = juce::Colour(0xFF808080u);
        style.mFontSize = 12.0f;
        style.mPaddingX = 0.05f;
        return style;
    }
    // Adds the child both to the JUCE component and to the header's own list of children.
    // Ownership is released here, and the returned pointer is only borrowed; neither this class
    // nor the fixture deletes it.
    template <typename T> T* Add(std::unique_ptr<T> inChild)
    {
        T* raw = inChild.release();
        addAndMakeVisible(raw);
        AddChild(raw);
        return raw;
    }
};

// Writes notifications as text, for example "selected 2 1 user" for option 1 of column 2 chosen by
// the user and "sort 0 0 down" for a descending sort.
class Recorder : public ResultListHeader::IListener
{
public:
    void OnColumnSelected(int32_t inColumn, int32_t inOption, bool inByUser) override
    {
        mEvents.push_back("selected " + std::to_string(inColumn) + " " + std::to_string(inOption) +
                          (inByUser ? " user" : ""));
    }
    void OnSortOrderChanged(int32_t inColumn, int32_t inOption, bool inAscending) override
    {
        mEvents.push_back("sort " + std::to_string(inColumn) + " " + std::to_string(inOption) +
                          (inAscending ? " up" : " down"));
    }
    Events Take()
    {
        // Swapping empties the log, so the next check sees only what happened after this one.
        Events events;
        events.swap(mEvents);
        return events;
    }
    Events mEvents;
};

class ResultListHeaderTest : public ::testing::Test
{
protected:
    // The children carry the header's name and a column number from one, so "H Sort Button 1"
    // belongs to column 0. They must all be added before UpdateAfterChildrenLoading, which matches
    // them by name. The recorder joins last, so nothing sent during the setup is logged.
    ResultListHeaderTest()
    {
        mHeader = std::make_unique<TestHeader>();
        mSort1 = mHeader->Add(std::make_unique<Button>("H Sort Button 1", false));
        mSort2 = mHeader->Add(std::make_unique<Button>("H Sort Button 2", false));
        mTitle2 = mHeader->Add(std::make_unique<UI::SmartComponent>("H Header Component 2"));
        mSelector2 = mHeader->Add(std::make_unique<Button>("H Sel Button 2", false));
        mSelector3 = mHeader->Add(std::make_unique<Button>("H Sel Button 3", false));
        mHeader->setSize(300, 40);
        mHeader->SetTextColour(0xFFFFFFFFu);
        mHeader->UpdateAfterChildrenLoading();
        mHeader->AddListener(&mRecorder);
    }
    ~ResultListHeaderTest() override
    {
        // One test destroys the header itself, hence the null check. The recorder is declared
        // after the header and so destroyed before it, which is why it has to be removed here.
        if (mHeader != nullptr)
            mHeader->RemoveListener(&mRecorder);
    }
    void Click(UI::SmartComponent& ioChild)
    {
        mHeader->onSmartComponentClicked(ioChild, ::Talvesk::Test::MouseSynth(ioChild).Make({1.0f, 1.0f}, 0));
    }

    juce::ScopedJuceInitialiser_GUI mGui;
    ::Talvesk::Test::ScriptedMenu mMenus;
    std::unique_ptr<TestHeader> mHeader;
    Button* mSort1 = nullptr;
    Button* mSort2 = nullptr;
    UI::SmartComponent* mTitle2 = nullptr;
    Button* mSelector2 = nullptr;
    Button* mSelector3 = nullptr;
    Recorder mRecorder;
};

TEST_F(ResultListHeaderTest, ChildrenAreFoundByNameAndPlacedLikeTheListsColumns)
{
    const std::vector<ResultListColumn>& columns = mHeader->GetColumns();
    ASSERT_EQ(columns.size(), 3u);
    // No child was added for the title of column 0 or the sort button of column 2. An absent child
    // leaves a null pointer, as the next check shows.
    EXPECT_EQ(columns[0].mSortButton, mSort1);
    EXPECT_EQ(columns[0].mHeaderComponent, nullptr);
    EXPECT_EQ(columns[1].mHeaderComponent, mTitle2);
    EXPECT_EQ(columns[2].mSelectorButton, mSelector3);
    EXPECT_EQ(mHeader->GetSelectedColumn(), 0);
    // Padding 15 each side, usable 270: widths 108, 81, 81 from x 15; text 5 px in.
    struct Case
    {
        int32_t mX, mWidth, mTextX, mTextWidth;
    };
    const Case expected[] = {{15, 108, 20, 103}, {123, 81, 128, 76}, {204, 81, 209, 76}};
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(columns[i].mX, expected[i].mX) << i;
        EXPECT_EQ(columns[i].mWidth, expected[i].mWidth) << i;
        EXPECT_EQ(columns[i].mInnerX, expected[i].mTextX) << i;
        EXPECT_EQ(columns[i].mInnerWidth, expected[i].mTextWidth) << i;
    }
    // A sort button beside a title component shows on the selected column only.
    EXPECT_TRUE(mSort1->isVisible());
    EXPECT_FALSE(mSort2->isVisible());
    // The title of a column that is not selected is drawn in the style's grey, not in the text
    // colour given to SetTextColour.
    EXPECT_EQ(mTitle2->GetTextDrawable().GetTextColour().getARGB(), 0xFF808080u);
}

TEST_F(ResultListHeaderTest, SortButtonsAndTitleComponentsSelectAndFlip)
{
    struct Case
    {
        UI::SmartComponent* mChild;
        Events mEvents;
        int32_t mSelected;
    };
    // The rows build on each other, so their order matters. Column 0 starts selected and
    // ascending, which is why the first click already sorts down. The last row sorts up because
    // column 0 kept the direction of the second row.
    const std::vector<Case> cases = {
        {mSort1, {"sort 0 0 down"}, 0},                   // the selected column flips
        {mSort1, {"sort 0 0 up"}, 0},
        {mTitle2, {"selected 1 0 user", "sort 1 0 up"}, 1}, // another column: selected, not flipped
        {mTitle2, {"sort 1 0 down"}, 1},                  // now the selected one: flipped
        {mSort1, {"sort 0 0 up"}, 0},                     // a sort button of another column only selects
    };
    for (const Case& c : cases)
    {
        Click(*c.mChild);
        EXPECT_EQ(mRecorder.Take(), c.mEvents) << c.mChild->getName();
        EXPECT_EQ(mHeader->GetSelectedColumn(), c.mSelected) << c.mChild->getName();
    }
    // The direction is kept per column: column 1 still shows descending although column 0 is
    // selected again.
    EXPECT_EQ(mSort1->GetText(), ResultListHeader::kAscendingGlyph);
    EXPECT_EQ(mSort2->GetText(), ResultListHeader::kDescendingGlyph);
    EXPECT_FALSE(mHeader->GetColumns()[1].mAscending);
}

TEST_F(ResultListHeaderTest, TheOptionMenuChangesTheColumnsMeaning)
{
    Click(*mSelector2); // fewer than two options: no menu
    EXPECT_EQ(mMenus.Shown().size(), 0u);

    Click(*mSelector3);
    ASSERT_EQ(mMenus.OpenCount(), 1u);
    const MenuModel& menu = mMenus.Last();
    ASSERT_EQ(menu.mItems.size(), 2u);
    // Menu ids are the option index plus one, so Choose(2) below picks option 1, "BANK".
    EXPECT_EQ(menu.mItems[0].mId, 1);
    EXPECT_TRUE(menu.mItems[0].mTicked);
    EXPECT_EQ(menu.mItems[1].mText, "BANK");
    EXPECT_TRUE(mMenus.Dismiss());
    // Closing the menu without an answer notifies nobody.
    EXPECT_EQ(mRecorder.Take(), Events{});

    // On a column that is not selected: both notifications, and it becomes the selected one.
    Click(*mSelector3);
    EXPECT_TRUE(mMenus.Choose(2));
    EXPECT_EQ(mRecorder.Take(), Events({"selected 2 1 user", "sort 2 1 up"}));
    EXPECT_EQ(mHeader->GetSelectedColumn(), 2);
    // The chosen option's text becomes the title of the column.
    EXPECT_EQ(mHeader->GetColumns()[2].mTitle, "BANK");
    // On the selected column: the meaning only.
    Click(*mSelector3);
    EXPECT_TRUE(mMenus.Last().mItems[1].mTicked);
    EXPECT_TRUE(mMenus.Choose(1));
    EXPECT_EQ(mRecorder.Take(), Events({"selected 2 0 user"}));

    // An answer after the header is gone changes nothing.
    Click(*mSelector3);
    mHeader->RemoveListener(&mRecorder);
    // The menu is still open when the header goes, so its answer arrives with no header left to
    // change.
    mHeader.reset();
    EXPECT_TRUE(mMenus.Choose(2));
    EXPECT_EQ(mRecorder.Take(), Events{});
}

TEST_F(ResultListHeaderTest, WithoutATitleTheColumnTitlesStartAtTheTop)
{
    mHeader->SetBackgroundColour(juce::Colour(0xFF000000u));
    mHeader->setSize(300, 40);
    const juce::Image picture = mHeader->createComponentSnapshot(mHeader->getLocalBounds(), true, 1.0f);
    // The separators in the fill colour run from the top at each later column's x.
    EXPECT_EQ(picture.getPixelAt(123, 1).getARGB(), 0xFF000000u);
    // Column 0's title "NAME" in the selected colour, high in the strip.
    int brightest = 0;
    // The strip lies within column 0's text area. The brightest pixel is taken because the edges
    // of letters are blended with the black fill.
    for (int y = 0; y < 36; ++y)
        for (int x = 20; x < 120; ++x)
            brightest = std::max(brightest, static_cast<int>(picture.getPixelAt(x, y).getRed()));
    // The grey of unselected titles is 0x80, so a value above 0xA0 can only be reached by the
    // white of the selected column.
    EXPECT_GT(brightest, 0xA0);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets::HeaderCases
