// Display orders, exclusions, disabled items and sub-menus of the combo box, read from its
// element as the widget factory reads it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/widgets/Combobox.h"
#include "jucetalvesklib/src/widgets/ModalUi.h"
#include "testsupport/widgets/FakeDiscreteControllerGenerator.h"
#include "testsupport/widgets/ScriptedMenu.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using Ints = std::vector<int32_t>;

// Each test builds its box through Make, which reads the XML first and then refreshes from the
// parameter. The order, disabled items and sub-menus are therefore in place when the current item
// is looked up.
class ComboboxDisplayOrderTest : public ::testing::Test
{
protected:
    // A combo box "cb" on A, B, C, D at item inItem, with the element's attributes read.
    Combobox& Make(const std::string& inXml, int32_t inItem = 0)
    {
        mGenerator.mDefaultItems = {"A", "B", "C", "D"};
        // The new box is built before the assignment destroys the previous one, so a reference
        // returned by an earlier Make is dead after this line.
        mBox = std::make_unique<Combobox>("cb", &mGenerator, 3);
        // With four items, item i is stored as i / 3, so item 2 is 0.667 and item 3 is 1. The
        // value has to be set before UpdateViewFromModel, which reads it.
        mGenerator.Find(3)->mValue = static_cast<float>(inItem) / 3.0f;
        ::Talvesk::Test::XmlSnippet xml(inXml);
        DeclarativeUI::ParametersAttributes params;
        mBox->SetComboboxAttributes(*xml.Root(), mShared, params, false);
        mBox->UpdateViewFromModel(-1);
        return *mBox;
    }
    // Returns the message of the CException that Make throws, or "no error". An exception of
    // another type passes through and fails the test.
    std::string Error(const std::string& inXml)
    {
        try
        {
            Make(inXml);
        }
        catch (const CException& e)
        {
            const std::string text = e.what();
            // Cuts the text at its last "(Talvesk::", so the expected messages need not repeat
            // that tail. Without such a tail rfind gives npos and the whole text is kept.
            return text.substr(0, text.rfind("(Talvesk::"));
        }
        return "no error";
    }

    // Members are destroyed in reverse order: the box goes first, then the generator it points to,
    // and JUCE shuts down last. Keep this order when adding members.
    juce::ScopedJuceInitialiser_GUI mJuce;
    DeclarativeUI::SShared mShared;
    ::Talvesk::Test::FakeDiscreteControllerGenerator mGenerator;
    std::unique_ptr<Combobox> mBox;
};

TEST_F(ComboboxDisplayOrderTest, OrdersMapItemsToPositions)
{
    struct Case
    {
        const char* mXml;
        // Item shown at each position. The list is as long as the item count, and unused positions
        // at the end hold -1.
        Ints mDisplayToParam;
        // The inverse list: position of each item, or -1 for an item that is left out.
        Ints mParamToDisplay;
        // Number of positions in use, those of the sub-menus included.
        int32_t mPositions;
        // Number of positions in the main menu; the positions after them belong to the sub-menus,
        // in element order.
        size_t mMain;
    };
    // Underscores separate entries, a dash gives an inclusive range, and empty entries are
    // skipped: "_3_1-2_" gives 3, 1, 2. Sub-menu orders are appended to the main one, so "3"
    // followed by sub-menus "0-1" and "2" gives 3, 0, 1, 2 with one main position.
    const Case cases[] = {
        {R"(<combobox/>)", {0, 1, 2, 3}, {0, 1, 2, 3}, 4, 4},
        {R"(<combobox display-order="1_3_0"/>)", {1, 3, 0, -1}, {2, 0, -1, 1}, 3, 3},
        {R"(<combobox display-order="0-3"/>)", {0, 1, 2, 3}, {0, 1, 2, 3}, 4, 4},
        {R"(<combobox display-order="2-2"/>)", {2, -1, -1, -1}, {-1, -1, 0, -1}, 1, 1},
        {R"(<combobox display-order="1__2"/>)", {1, 2, -1, -1}, {-1, 0, 1, -1}, 2, 2},
        {R"(<combobox display-order="_3_1-2_"/>)", {3, 1, 2, -1}, {-1, 1, 2, 0}, 3, 3},
        // Listed twice: the later position is the item's.
        {R"(<combobox display-order="1_1"/>)", {1, 1, -1, -1}, {-1, 1, -1, -1}, 2, 2},
        {R"(<combobox exclude-elements="B"/>)", {0, 2, 3, -1}, {0, -1, 1, 2}, 3, 3},
        {R"(<combobox exclude-elements="A,,D"/>)", {1, 2, -1, -1}, {-1, 0, 1, -1}, 2, 2},
        {R"(<combobox display-order="0_1"><submenu title="More" display-order="2_3"/></combobox>)",
         {0, 1, 2, 3}, {0, 1, 2, 3}, 4, 2},
        {R"(<combobox display-order="3"><submenu title="S" display-order="0-1"/><submenu title="T" display-order="2"/></combobox>)",
         {3, 0, 1, 2}, {1, 2, 3, 0}, 4, 1},
    };
    for (const Case& c : cases)
    {
        Combobox& box = Make(c.mXml);
        EXPECT_EQ(box.GetDisplayToParam(), c.mDisplayToParam) << c.mXml;
        EXPECT_EQ(box.GetParamToDisplay(), c.mParamToDisplay) << c.mXml;
        EXPECT_EQ(box.GetNbPositions(), c.mPositions) << c.mXml;
        EXPECT_EQ(box.GetNbMainItems(), c.mMain) << c.mXml;
    }
}

TEST_F(ComboboxDisplayOrderTest, BadOrdersAreRefusedNamingTheComponent)
{
    // More entries than items are refused as a whole with the "idxVstX" hint: "0-4" would need
    // five positions for four items. A list that fits but names an item that does not exist is
    // refused at that entry, as with the 7 in "1_7". A dash splits its entry in two, so "-1"
    // complains about the empty text before the dash.
    const std::pair<const char*, const char*> cases[] = {
        {R"(<combobox display-order="01-03"/>)",
         "display-order 01-03 attribute on component cb not well formed"},
        {R"(<combobox display-order="0_1_2_3_0"/>)",
         "display-order 0_1_2_3_0 attribute on component cb not well formed (idxVstX_idxVstY_...)"},
        {R"(<combobox display-order="0-4"/>)",
         "display-order 0-4 attribute on component cb not well formed (idxVstX_idxVstY_...)"},
        {R"(<combobox display-order="0-2000000000"/>)",
         "display-order 0-2000000000 attribute on component cb not well formed (idxVstX_idxVstY_...)"},
        {R"(<combobox display-order="1_7"/>)",
         "display-order attribute on component cb out of order for indexParam 7"},
        {R"(<combobox display-order="x"/>)",
         "display-order x attribute on component cb not well formed: 'x' is not a number"},
        {R"(<combobox display-order="99999999999"/>)",
         "display-order 99999999999 attribute on component cb not well formed: '99999999999' is out of range"},
        {R"(<combobox display-order="-1"/>)",
         "display-order -1 attribute on component cb not well formed: '' is not a number"},
        {R"(<combobox display-order="3-1"/>)", "display-order 3-1 attribute on component cb not well formed"},
        {R"(<combobox display-order="1" exclude-elements="A"/>)",
         "cb: display-order and exclude-elements are not compatible"},
        {R"(<combobox exclude-elements="E"/>)", "cb: exclude-elements: 'E' not found in text array."},
        {R"(<combobox disable-elements="B,Z"/>)", "cb: disable-elements: 'Z' not found in text array."},
        {R"(<combobox renamed-elements="A,a;B"/>)", "cb: renamed-elements badly formatted"},
        {R"(<combobox renamed-elements="A,a,b"/>)", "cb: renamed-elements badly formatted"},
        {R"(<combobox renamed-elements="Q,q"/>)", "cb: renamed-elements: 'Q' not found in text array."},
        // The identity order already uses every position.
        {R"(<combobox><submenu title="S" display-order="0"/></combobox>)",
         "display-order 0 attribute on component cb out of order for indexParam 4"},
        {R"(<combobox display-order="0"><submenu title="S" display-order="5"/></combobox>)",
         "display-order 5 attribute on component cb out of order for indexParam 5"},
        {R"(<combobox display-order="0"><submenu title="S" display-order="1-x"/></combobox>)",
         "display-order 1-x attribute on component cb not well formed: 'x' is not a number"},
    };
    for (const auto& [xml, message] : cases)
        EXPECT_EQ(Error(xml), message) << xml;
}

TEST_F(ComboboxDisplayOrderTest, AnItemWithoutPositionTicksNothingButKeepsItsText)
{
    ::Talvesk::Test::ScriptedMenu menu;
    Combobox& box = Make(R"(<combobox display-order="1_3_0"/>)", 2);
    // Item 2 is missing from the order 1, 3, 0, so it has no position, while the face text still
    // comes from the parameter's item.
    EXPECT_EQ(box.GetDisplayValue(), -1);
    EXPECT_EQ(box.GetParamIdxDisplayed(), -1);
    EXPECT_EQ(box.GetText(), "C");
    box.OpenDropDown();
    const MenuModel& shown = menu.Last();
    // The header plus three positions. Entry 0 is the header, which is why the loop reads from i +
    // 1.
    ASSERT_EQ(shown.mItems.size(), 4u);
    const char* texts[] = {"B", "D", "A"};
    for (int i = 0; i < 3; ++i)
    {
        // A menu id is the position plus one.
        EXPECT_EQ(shown.mItems[static_cast<size_t>(i + 1)].mId, i + 1);
        EXPECT_EQ(shown.mItems[static_cast<size_t>(i + 1)].mText, texts[i]);
        EXPECT_FALSE(shown.mItems[static_cast<size_t>(i + 1)].mTicked);
    }
    // Id 2 is item 3.
    ASSERT_TRUE(menu.Choose(2));
    EXPECT_FLOAT_EQ(mGenerator.Find(3)->mValue, 1.0f);
}

TEST_F(ComboboxDisplayOrderTest, SubMenuIdsFollowTheMainEntries)
{
    ::Talvesk::Test::ScriptedMenu menu;
    // Item 2 is current and sits at position 2, the first one of the sub-menu. The tick is
    // therefore expected inside the sub-menu and not among the main entries.
    Combobox& box = Make(
        R"(<combobox display-order="0_1" disable-elements="D"><submenu title="More" display-order="2_3"/></combobox>)",
        2);
    ASSERT_EQ(box.GetSubMenus().size(), 1u);
    EXPECT_EQ(box.GetSubMenus()[0].mPositions, (Ints{2, 3}));
    EXPECT_EQ(box.GetDisplayValue(), 2);
    box.OpenDropDown();
    const MenuModel& shown = menu.Last();
    ASSERT_EQ(shown.mItems.size(), 4u);
    // Ids keep counting across the levels: positions 0 and 1 get ids 1 and 2 in the main menu,
    // positions 2 and 3 get ids 3 and 4 in the sub-menu.
    EXPECT_EQ(shown.mItems[1].mId, 1);
    EXPECT_EQ(shown.mItems[2].mId, 2);
    // Index 3 comes after the header and the two main entries.
    const MenuItem& sub = shown.mItems[3];
    ASSERT_EQ(sub.mKind, MenuItem::Kind::kSubMenu);
    EXPECT_EQ(sub.mText, "More");
    EXPECT_TRUE(sub.mEnabled);
    ASSERT_EQ(sub.mSubItems.size(), 2u);
    EXPECT_EQ(sub.mSubItems[0].mId, 3);
    EXPECT_EQ(sub.mSubItems[0].mText, "C");
    EXPECT_TRUE(sub.mSubItems[0].mTicked);
    EXPECT_EQ(sub.mSubItems[1].mId, 4);
    EXPECT_EQ(sub.mSubItems[1].mText, "D");
    EXPECT_FALSE(sub.mSubItems[1].mEnabled);
    // Id 4 is position 3, which is item 3, so 3 / 3 = 1 is written. The scripted menu also answers
    // with the id of a disabled entry.
    ASSERT_TRUE(menu.Choose(4));
    EXPECT_FLOAT_EQ(mGenerator.Find(3)->mValue, 1.0f);
}

TEST_F(ComboboxDisplayOrderTest, ALaterListFromTheEditorStopsAtItsFirstBadEntry)
{
    Combobox& box = Make(R"(<combobox/>)");
    EXPECT_THROW(box.SetDisplayOrder(Ints{2, 9, 1}), CException);
    // Entries are applied one by one: 2 was stored before 9 threw, and 1 was not reached. The
    // former order is not restored, so a caller that catches the exception has a shortened list.
    EXPECT_EQ(box.GetDisplayToParam(), (Ints{2, -1, -1, -1}));
    EXPECT_EQ(box.GetParamToDisplay(), (Ints{-1, -1, 0, -1}));
    try
    {
        // All five indices name existing items; it is the fifth position, index 4, that does not
        // fit in a list of four.
        box.SetDisplayOrder(Ints{0, 1, 2, 3, 0});
        FAIL() << "no error";
    }
    catch (const CException& e)
    {
        EXPECT_NE(std::string(e.what()).find(
                      "display-order attribute on component cb out of order for indexDisplay 4"),
                  std::string::npos);
    }
    // A change of the item count resets the order and the disabled items.
    box.SetItemDisabled(1, true);
    // The item is added to the controller behind the box's back; the box notices the new count at
    // the next refresh.
    mGenerator.Find(3)->mItems.push_back("E");
    box.UpdateViewFromModel(-1);
    // The lists grow to five with the identity order, and the bit set for item 1 is gone.
    EXPECT_EQ(box.GetDisplayToParam(), (Ints{0, 1, 2, 3, 4}));
    EXPECT_EQ(box.GetDisabledItems(), std::vector<bool>(5, false));
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
