/*
 * Checks the two text lines, line styles and symbol that the edit-preset screen shows for each
 * item and control, and when a changed name is drawn. The fixture gives the screen default styles
 * and three names, then runs its refresh timer until the refresh period is over, so each test
 * starts from a settled screen. Show selects an item and control and refreshes; the tests then
 * read the result through getters. Draw counts and the pending flag reveal whether a change was
 * drawn at once or left for the next tick.
 */
#include "wrapperlib/src/Midi/Controllers/ZQ3EditPresetScreen.h"

#include <gtest/gtest.h>

namespace Talvesk::WrapperLib
{
namespace
{
using LineStyle = ZQ3ParamControlScreen::LineStyle;

class EditPresetScreen : public ::testing::Test
{
protected:
    EditPresetScreen()
    {
        // The styles are set before they are saved, since the saved pair is what a line must
        // return to once the screen stops overriding it. The two differ in both fields, so a
        // mix-up of lines shows.
        mScreen.SetLineStyle(0, kDefault0);
        mScreen.SetLineStyle(1, kDefault1);
        mScreen.SaveDefaultLineStyles();
        mScreen.SetItemName(0, "Warm Pad");
        mScreen.SetItemName(1, "Deep Bass");
        mScreen.SetItemName(2, "Split Keys");
        // The first tick draws the marked refresh, the second ends the refresh period.
        mScreen.OnRefreshTimer();
        mScreen.OnRefreshTimer();
    }
    void Show(int32_t inItem, int32_t inControl)
    {
        mScreen.SetCurrentItem(inItem);
        mScreen.SetItemControl(inItem, inControl);
        mScreen.Refresh(false);
    }

    static constexpr LineStyle kDefault0{0x11, 1};
    static constexpr LineStyle kDefault1{0x22, 2};
    ZQ3EditPresetScreen mScreen;
};

TEST_F(EditPresetScreen, EachItemAndControlShowsItsTwoLines)
{
    struct Case
    {
        int32_t mItem, mControl;
        const char* mLine0;
        const char* mLine1;
        bool mEditing;
    };
    const Case cases[] = {
        {0, 0, "EDIT PRESET", "EDITING PART 1", false},
        {1, 0, "EDIT PRESET", "EDITING PART 2", false},
        {2, 0, "EDIT PRESET", "EDITING MASTER", false},
        {0, 1, "Warm Pad", "PAN", true},
        {1, 2, "Deep Bass", "VOLUME", true},
        {0, 3, "Warm Pad", "", true},
        {1, 4, "Deep Bass", "", true},
        {2, 1, "Split Keys", "BASS", true},
        {2, 2, "Split Keys", "MID", true},
        {2, 3, "Split Keys", "TREBLE", true},
        {2, 4, "Split Keys", "VOLUME", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.mItem) + "/" + std::to_string(c.mControl));
        Show(c.mItem, c.mControl);
        EXPECT_EQ(mScreen.GetLineText(0), c.mLine0);
        EXPECT_EQ(mScreen.GetLineText(1), c.mLine1);
        EXPECT_EQ(mScreen.IsEditing(), c.mEditing);
        EXPECT_EQ(mScreen.IsItemOverview(c.mItem), c.mControl == 0);
        const auto& symbol = mScreen.GetScreenSymbol();
        EXPECT_EQ(symbol.mShown, c.mControl == 0);
        EXPECT_EQ(symbol.mValue, 77);
        if (c.mControl == 0)
        {
            EXPECT_EQ(mScreen.GetLineStyle(0), kDefault0);
            EXPECT_EQ(mScreen.GetLineStyle(1), (LineStyle{77u | 1u << 16, 0}));
        }
        else
        {
            EXPECT_EQ(mScreen.GetLineStyle(0), (LineStyle{77u, 0}));
            EXPECT_EQ(mScreen.GetLineStyle(1), kDefault1);
        }
    }
}

TEST_F(EditPresetScreen, OutOfRangeItemsAndControlsChangeNothing)
{
    mScreen.SetItemControl(0, 5);
    mScreen.SetItemControl(3, 1);
    mScreen.SetItemControl(-1, 1);
    EXPECT_EQ(mScreen.GetItemControl(0), 0);
    // Item 3 is past the last item, and the answer 5 is past the last control, 4, so it cannot be
    // taken for a real one.
    EXPECT_EQ(mScreen.GetItemControl(3), 5);
    mScreen.SetCurrentItem(3);
    mScreen.SetCurrentItem(-2);
    EXPECT_EQ(mScreen.GetCurrentItem(), 0);
    EXPECT_FALSE(mScreen.IsItemOverview(3));
    EXPECT_EQ(mScreen.GetItemName(3), "");
    EXPECT_EQ(mScreen.GetItemName(-1), "");
    EXPECT_EQ(mScreen.GetItemCount(), 3);
    EXPECT_EQ(mScreen.GetControlCount(), 5);
    EXPECT_FALSE(mScreen.GetControlLabel(2, 0));
    EXPECT_FALSE(mScreen.GetControlLabel(2, 5));
}

TEST_F(EditPresetScreen, ANewNameOfTheCurrentItemShowsAtOnce)
{
    Show(1, 0);
    const uint32_t draws = mScreen.GetDrawCount();
    mScreen.SetItemName(1, "Deep Bass"); // unchanged: nothing happens
    EXPECT_EQ(mScreen.GetDrawCount(), draws);
    EXPECT_FALSE(mScreen.IsRefreshPending());

    mScreen.SetItemName(1, "Acid Bass");
    EXPECT_EQ(mScreen.GetLineText(0), "Acid Bass"); // until the next refresh
    EXPECT_EQ(mScreen.GetLineText(1), "EDITING PART 2");
    EXPECT_EQ(mScreen.GetDrawCount(), draws + 1);
    EXPECT_EQ(mScreen.GetItemName(1), "Acid Bass");

    // Within the refresh period a second change is only marked, then drawn on the tick.
    mScreen.SetItemName(0, "Cold Pad");
    EXPECT_EQ(mScreen.GetLineText(0), "Acid Bass");
    EXPECT_EQ(mScreen.GetDrawCount(), draws + 1);
    EXPECT_TRUE(mScreen.IsRefreshPending());
    mScreen.OnRefreshTimer();
    EXPECT_EQ(mScreen.GetDrawCount(), draws + 2);

    mScreen.Refresh(false);
    EXPECT_EQ(mScreen.GetLineText(0), "EDIT PRESET");
}
} // namespace
} // namespace Talvesk::WrapperLib
