// The store's preset list and its header, made by the factory from their elements: the columns,
// the cell texts and their out-of-range reads, one row at a time, no deletion, the rows the
// controller hands over for a selected pack in its sort order, and a picture.
#include "jucetalvesklib/src/SoundStore/StoreResultList.h"

#include "jucetalvesklib/tests/SoundStore/StoreViewFixture.h"
#include "testsupport/widgets/MouseSynth.h"

namespace Talvesk::JuceTalveskLib::StoreTest
{
namespace
{
const std::string kStyle =
    "title-color='FF000001' header-color='FF000002' bar-color='FF000003' font='Inter' "
    "fontsize-title='14' fontsize='12' scrollbar-width='6' row-height='20' padding-x='0' "
    "bg-hover-color='FF303030' bg-active-color='FF3A7BD5' text-hover-color='FFFFFFFF' "
    "text-active-color='FFFFFFFF' text-color-grey='FF909090' text-color='FFD0D0D0' "
    "bg-color='FF1C2026'";

StoreResultListRow Row(const std::string& inName, const std::string& inPack)
{
    StoreResultListRow row;
    row.mName = inName;
    row.mBank = inPack;
    row.mDesigner = "Designer " + inName;
    row.mInstrument = "Kelvane V";
    row.mType = "Type " + inName;
    row.mPath = "/presets/" + inName;
    return row;
}

class StoreResultListTest : public StoreViewFixture
{
protected:
    void SetUp() override { OpenHeld(); }
    StoreResultList& List()
    {
        return Build<StoreResultList>("<storeresultlist title='Store PRL Body' x='0' y='0' "
                                      "w='400' h='100' " +
                                          kStyle + "/>",
                                      400, 100);
    }
};

TEST_F(StoreResultListTest, HeaderAndListColumns)
{
    auto& header = Build<StoreResultListHeader>(
        "<storeresultlistheader title='Store PRL Header' x='0' y='0' w='400' h='20' " + kStyle +
            "/>",
        400, 20);
    const auto& columns = header.GetColumns();
    ASSERT_EQ(columns.size(), 5u);
    const struct
    {
        const char* mTitle;
        float mWidth;
        float mIndent;
    } expected[] = {{"Name", 0.28f, 0.005f},
                    {"Designer", 0.24f, 0.0f},
                    {"Instrument", 0.24f, 0.0f},
                    {"Type", 0.24f, 0.0f},
                    {"", 0.5f, 0.0f}};
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(columns[i].mTitle, expected[i].mTitle) << i;
        EXPECT_FLOAT_EQ(columns[i].mProportion, expected[i].mWidth) << i;
        EXPECT_FLOAT_EQ(columns[i].mMargin, expected[i].mIndent) << i;
        EXPECT_EQ(columns[i].mJustification, 33) << i;
        EXPECT_TRUE(columns[i].mAscending) << i;
    }
    StoreResultList& list = List();
    ASSERT_EQ(list.GetColumns().size(), 4u);
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(list.GetColumns()[i].mLayout.mProportion, expected[i].mWidth) << i;
        EXPECT_FLOAT_EQ(list.GetColumns()[i].mLayout.mMargin, expected[i].mIndent) << i;
    }
}

TEST_F(StoreResultListTest, CellsByColumnAndEmptyOutOfRange)
{
    StoreResultList& list = List();
    list.SetRows({Row("Alpha", "Pack A"), Row("Beta", "Pack B")});
    const struct
    {
        int32_t mRow;
        int32_t mColumn;
        const char* mText;
    } cases[] = {
        {0, 0, "Alpha"},     {0, 1, "Designer Alpha"},
        {0, 2, "Kelvane V"}, {0, 3, "Type Alpha"},
        {1, 4, "Pack B"},    {1, 5, ""},
        {0, -1, ""},         {-1, 0, ""},
        {2, 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(list.GetCell(c.mRow, c.mColumn), c.mText) << c.mRow << "," << c.mColumn;
    EXPECT_EQ(list.GetRow(2).mKey, 0);
    EXPECT_EQ(list.GetRow(-1).mName, "");
    EXPECT_EQ(list.GetRow(1).mPath, "/presets/Beta");
}

TEST_F(StoreResultListTest, ReplacedRowsClearTheSelectionAndSignalOnce)
{
    StoreResultList& list = List();
    ::Talvesk::Test::SignalProbe probe;
    ASSERT_TRUE(probe.Watch<void()>(list, "ListChanged"));
    list.SetRows({Row("Alpha", "P"), Row("Beta", "P"), Row("Gamma", "P")});
    list.SelectRow(1);
    ASSERT_EQ(list.GetSelection(), (std::vector<int32_t>{1}));
    probe.Clear();
    list.SetRows({Row("Delta", "P"), Row("Eps", "P")});
    EXPECT_TRUE(list.GetSelection().empty());
    EXPECT_EQ(probe.Events(), (std::vector<std::string>{"ListChanged"}));
}

TEST_F(StoreResultListTest, OneRowAtATimeAndDeleteDoesNothing)
{
    StoreResultList& list = List();
    struct Deletes : Widgets::ResultList::IListener
    {
        void OnDeleteRequested(const std::vector<int32_t>& inRows) override { mRows = inRows; }
        std::vector<int32_t> mRows;
    } listener;
    list.AddListener(&listener);
    list.SetRows({Row("Alpha", "P"), Row("Beta", "P"), Row("Gamma", "P")});
    ::Talvesk::Test::MouseSynth mouse(list);
    mouse.Click({50.0f, 10.0f});
    EXPECT_EQ(list.GetSelection(), (std::vector<int32_t>{0}));
    for (const int modifier :
         {juce::ModifierKeys::shiftModifier, juce::ModifierKeys::commandModifier})
    {
        mouse.Click({50.0f, 50.0f}, ::Talvesk::Test::MouseSynth::kLeft | modifier);
        EXPECT_EQ(list.GetSelection(), (std::vector<int32_t>{2})) << modifier;
        mouse.Click({50.0f, 30.0f}, ::Talvesk::Test::MouseSynth::kLeft | modifier);
        EXPECT_EQ(list.GetSelection(), (std::vector<int32_t>{1})) << modifier;
    }
    list.keyPressed(juce::KeyPress(juce::KeyPress::deleteKey));
    list.keyPressed(juce::KeyPress(juce::KeyPress::backspaceKey));
    EXPECT_EQ(list.GetRowCount(), 3);
    EXPECT_EQ(list.GetSelection(), (std::vector<int32_t>{1}));
    EXPECT_TRUE(listener.mRows.empty());
    list.RemoveListener(&listener);
}

// A selected pack's presets reach the bound list, in the controller's sort order.
TEST_F(StoreResultListTest, ControllerFillsTheBoundListInItsSortOrder)
{
    StoreResultList& list = List();
    Store().SetStoreResultList(&list);
    Store().SyncPurchasablePacks({Product(1, "Pads", 1)});
    Store().SetStoreOpen(true);
    Stage("Pads", true, {"Warm", "Airy", "Cold"});
    ASSERT_TRUE(Store().ShowOnlyFilterItem("Pads"));
    ASSERT_EQ(list.GetRowCount(), 3);
    EXPECT_EQ(list.GetCell(0, 0), "Airy");
    EXPECT_EQ(list.GetCell(1, 0), "Cold");
    EXPECT_EQ(list.GetCell(2, 0), "Warm");
    EXPECT_EQ(list.GetCell(0, 1), "Designer");
    EXPECT_EQ(list.GetCell(0, 2), "Kelvane V");
    EXPECT_EQ(list.GetCell(0, 3), "Bass");
    EXPECT_EQ(list.GetCell(0, 4), "Pads");
    EXPECT_FALSE(list.GetRow(0).mPath.empty());
    Store().SetResultSort(0, false);
    Store().FillStoreResultList();
    EXPECT_EQ(list.GetCell(0, 0), "Warm");
    EXPECT_EQ(list.GetCell(2, 0), "Airy");

    const juce::Image image = list.createComponentSnapshot(list.getLocalBounds(), true, 1.0f);
    ASSERT_TRUE(::Talvesk::Test::WritePicture(image, "store-result-list.png"));
    EXPECT_EQ(image.getPixelAt(395, 90).getARGB(), 0xFF1C2026u);
    Store().SetStoreResultList(nullptr);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::StoreTest
