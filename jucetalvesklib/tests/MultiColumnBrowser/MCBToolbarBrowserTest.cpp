// The toolbar browser over a real preset database: its folders (All, Filter, type and subtype
// folders), the filters a choice sends to the preset browser controller, the loaded preset,
// the initial selection and the instrument the queries use.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/MultiColumnBrowser/MCBToolbarBrowser.h"
#include "jucetalvesklib/src/Registration/LibraryCreators.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "jucetalvesklib/tests/PresetBrowser/BrowserFixture.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/widgets/FakeMessagePopup.h"

namespace Talvesk::JuceTalveskLib::MultiColumnBrowser
{
namespace
{
using Names = std::vector<std::string>;

Names Children(const MCBTreeNode* inNode)
{
    Names names;
    if (inNode != nullptr)
        for (const auto& child : inNode->GetChildren())
            if (child != nullptr)
                names.emplace_back(child->GetName());
    return names;
}

class MCBToolbarBrowserTest : public BrowserTest::BrowserFixture
{
protected:
    void SetUp() override
    {
        WriteBankPreset("Cross Mod Lead", "Leads", true, "Lead");
        WriteBankPreset("Deep Sub", "Lows", true, "Bass", "Sub Bass");
        WriteBankPreset("Line One", "Lows", false, "Bass", "Bass Line");
        WriteBankPreset("Warm Pad", "Pads", true, "Pad");
        WriteBankPreset("Untyped", "Pads", false, "");
        Open();
        AttachView();
        mRaw = mController.get();
        mManager.SetPresetBrowserController(std::move(mController));
        PresetData current;
        current.mId = PresetDataId("Warm Pad", "Pads");
        current.mId.mInstrumentId = 68;
        current.mId.mType = "Pad";
        mManager.MakeCurrent(current, "");
    }
    void TearDown() override
    {
        mRig.reset();
        mManager.SetPresetBrowserController(nullptr);
    }
    // The browser as the product's builder makes it.
    MCBToolbarBrowser* Build(const std::string& inAttributes)
    {
        DeclarativeUI::RegisterLibraryCreators();
        mRig = std::make_unique<DeclarativeUI::UIBuilderRig>(0, &mManager);
        mRig->mBuilder->GetShared().mComponents["MessagePopup"] = &mPopup;
        const bool built = mRig->BuildText(DeclarativeUI::Description(DeclarativeUI::Components(
            "<MCBToolbarBrowser title=\"Toolbar\" x=\"0\" y=\"0\" w=\"300\" h=\"200\" "
            "list-template=\"ListTemplate\" item-template=\"ItemTemplate\" " +
            inAttributes +
            ">"
            "<MCBBrowserListContainer title=\"ListTemplate\" x=\"0\" y=\"0\" w=\"120\" h=\"200\"/>"
            "<MCBBrowsertextitem title=\"ItemTemplate\" x=\"0\" y=\"0\" w=\"120\" h=\"20\"/>"
            "</MCBToolbarBrowser>")));
        EXPECT_TRUE(built) << mRig->mBuilder->GetLastError();
        return dynamic_cast<MCBToolbarBrowser*>(mRig->Find("Toolbar"));
    }
    // A preset saved as the product saves one: its file, then its rows; the rows' key.
    int64_t Save(const std::string& inName, const std::string& inBank, bool inFactory,
                 const std::string& inType)
    {
        WriteBankPreset(inName, inBank, inFactory, inType);
        return mRaw->AddPresetToDatabase(mRecords.back().mId, PresetFile(inName, inBank, inFactory),
                                         1, true);
    }
    std::string PresetFile(const std::string& inName, const std::string& inBank,
                           bool inFactory) const
    {
        return (Root() / "Kelvane V" / (inFactory ? "Factory" : "User") / inBank / inName).string();
    }
    MCBTreeNode* Preset(MCBToolbarBrowser& ioBrowser, const std::string& inPath) const
    {
        return MCBTreeNode::FindNode(ioBrowser.GetRoot(), inPath);
    }

    BrowserTest::Controller* mRaw = nullptr;
    ::Talvesk::Test::FakeMessagePopup mPopup;
    std::unique_ptr<DeclarativeUI::UIBuilderRig> mRig;
};

TEST_F(MCBToolbarBrowserTest, TheFirstColumnHoldsAllAndTheTypeFoldersThatHavePresets)
{
    MCBToolbarBrowser* browser = Build("");
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->GetInstrumentId(), 68);
    EXPECT_EQ(browser->GetQueryMode(), 2);
    EXPECT_EQ(Children(browser->GetRoot()), (Names{"All", "Bass", "Lead", "Pad", "Unknown"}));
    EXPECT_EQ(Children(Preset(*browser, "All")).size(), 5u);
    EXPECT_EQ(Children(Preset(*browser, "Bass")), (Names{"Deep Sub", "Line One"}));
    // The current preset is chosen in its type's folder's absence of filters: under "All".
    ASSERT_NE(browser->GetSelectedNode(), nullptr);
    EXPECT_EQ(browser->GetSelectedNode()->GetPath(true), "AllWarm Pad");

    // A configured type shows through its subtypes, before the other types.
    MCBToolbarBrowser* subtypes = Build("show-subtypes-for-types=\"Bass;;Nope\"");
    ASSERT_NE(subtypes, nullptr);
    EXPECT_EQ(subtypes->GetSubtypeFolderTypes(), (Names{"Bass", "", "Nope"}));
    EXPECT_EQ(Children(subtypes->GetRoot()),
              (Names{"All", "Bass Line", "Sub Bass", "Lead", "Pad", "Unknown"}));
}

TEST_F(MCBToolbarBrowserTest, AChoiceDrivesTheTypeOrSubtypeFilterAndLoadsThePreset)
{
    MCBToolbarBrowser* browser = Build("show-subtypes-for-types=\"Bass\"");
    ASSERT_NE(browser, nullptr);
    mRaw->SetToolbar(&mToolbar);
    // Under a subtype folder the subtype filter follows.
    browser->SelectNode(Preset(*browser, "Sub Bass/Deep Sub"), false);
    EXPECT_EQ(mRaw->GetSubtypesColumn().GetSelectedItems(), Names{"Sub Bass"});
    EXPECT_TRUE(mRaw->GetTypesColumn().GetSelectedItems().empty());
    EXPECT_EQ(browser->GetRememberedCategory(), "Sub Bass");
    EXPECT_EQ(mRaw->GetModel().GetCurrentPreset().mName, "Deep Sub");
    ASSERT_FALSE(mManager.mLoads.empty());
    EXPECT_NE(mManager.mLoads.back().find("Deep Sub"), std::string::npos);

    // Under a type folder the type filter; the subtype filter went with the other category.
    mRaw->ClearSearchAndFilters(true);
    browser->SelectNode(Preset(*browser, "Lead/Cross Mod Lead"), false);
    EXPECT_EQ(mRaw->GetTypesColumn().GetSelectedItems(), Names{"Lead"});
    EXPECT_EQ(mRaw->GetModel().GetCurrentPreset().mName, "Cross Mod Lead");
    EXPECT_NE(mManager.mLoads.back().find("Cross Mod Lead"), std::string::npos);
    // The preset browser lists that type; one type alone is no filter in use, so the browser
    // has no "Filter" folder.
    ASSERT_EQ(mRaw->GetModel().GetResults().size(), 1u);
    EXPECT_EQ(mRaw->GetModel().GetResults()[0].mId.mName, "Cross Mod Lead");
    browser->RefreshData();
    EXPECT_EQ(Preset(*browser, "Filter"), nullptr);

    // A choice under "All" clears the filters.
    browser->SelectNode(Preset(*browser, "All/Warm Pad"), false);
    EXPECT_TRUE(mRaw->GetTypesColumn().GetSelectedItems().empty());
    EXPECT_FALSE(mRaw->HasActiveFilters());
    EXPECT_EQ(mRaw->GetModel().GetCurrentPreset().mName, "Warm Pad");
}

TEST_F(MCBToolbarBrowserTest, AChoiceInTheSameCategoryChangesNoFilter)
{
    MCBToolbarBrowser* browser = Build("");
    ASSERT_NE(browser, nullptr);
    browser->SelectNode(Preset(*browser, "Bass/Deep Sub"), false);
    EXPECT_EQ(mRaw->GetTypesColumn().GetSelectedItems(), Names{"Bass"});
    mRaw->GetTypesColumn().SetSelectedItems({"Bass", "Pad"}, false);
    browser->SelectNode(Preset(*browser, "Bass/Line One"), false);
    EXPECT_EQ(mRaw->GetTypesColumn().GetSelectedItems(), (Names{"Bass", "Pad"}));
    EXPECT_EQ(mRaw->GetModel().GetCurrentPreset().mName, "Line One");
}

TEST_F(MCBToolbarBrowserTest, WithFiltersInUseTheInitialSelectionIsInFilter)
{
    mRaw->GetTypesColumn().SetSelectedItems({"Bass", "Pad"}, false);
    mRaw->RefreshPresetList(true, true);
    MCBToolbarBrowser* browser = Build("");
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(Children(browser->GetRoot()),
              (Names{"All", "Filter", "Bass", "Lead", "Pad", "Unknown"}));
    ASSERT_NE(browser->GetSelectedNode(), nullptr);
    EXPECT_EQ(browser->GetSelectedNode()->GetPath(true), "FilterWarm Pad");
    EXPECT_EQ(browser->GetRememberedCategory(), "Filter");

    // The current preset not among the results: the "Filter" folder itself.
    PresetData other;
    other.mId = PresetDataId("Cross Mod Lead", "Leads");
    other.mId.mInstrumentId = 68;
    other.mId.mType = "Lead";
    mManager.MakeCurrent(other, "");
    browser->RefreshData();
    ASSERT_NE(browser->GetSelectedNode(), nullptr);
    EXPECT_EQ(browser->GetSelectedNode()->GetPath(true), "Filter");
}

// The browser is built anew each time it opens: a preset saved or deleted while it was closed
// is listed, or gone, at the next opening.
TEST_F(MCBToolbarBrowserTest, OpeningListsThePresetsSavedAndDeletedWhileItWasClosed)
{
    MCBToolbarBrowser* browser = Build("");
    ASSERT_NE(browser, nullptr);
    browser->Show();
    browser->Hide();
    ASSERT_FALSE(browser->isVisible());
    const int64_t key = Save("Night Pad", "Mine", false, "Pad");
    ASSERT_GT(key, 0);
    browser->Show();
    EXPECT_EQ(Children(Preset(*browser, "All")).size(), 6u);
    EXPECT_EQ(Children(Preset(*browser, "Pad")), (Names{"Night Pad", "Warm Pad"}));
    browser->Hide();
    ASSERT_TRUE(mRaw->DeletePreset(std::to_string(key), PresetFile("Night Pad", "Mine", false)));
    browser->Show();
    EXPECT_EQ(Children(Preset(*browser, "All")).size(), 5u);
    EXPECT_EQ(Children(Preset(*browser, "Pad")), (Names{"Warm Pad"}));
}

// A user's copy of a preset under the same name in a bank of its own: the browser opens on the
// one that is loaded, whichever bank it is in, so that Return loads it again.
TEST_F(MCBToolbarBrowserTest, AmongPresetsOfOneNameTheInitialSelectionIsTheLoadedOne)
{
    ASSERT_GT(Save("Warm Pad", "Mine", false, "Pad"), 0);
    struct Case
    {
        const char* mBank;
        bool mFactory;
    };
    for (const Case& c : {Case{"Mine", false}, Case{"Pads", true}})
    {
        SCOPED_TRACE(c.mBank);
        PresetData current;
        current.mId = PresetDataId("Warm Pad", c.mBank);
        current.mId.mInstrumentId = 68;
        current.mId.mType = "Pad";
        current.mId.mIsFactory = c.mFactory;
        mManager.MakeCurrent(current, "");
        MCBToolbarBrowser* browser = Build("");
        ASSERT_NE(browser, nullptr);
        ASSERT_EQ(Children(Preset(*browser, "All")).size(), 6u);
        const auto* selected = dynamic_cast<const MCBPresetTreeNode*>(browser->GetSelectedNode());
        ASSERT_NE(selected, nullptr);
        ASSERT_NE(selected->GetPreset(), nullptr);
        EXPECT_EQ(selected->GetPreset()->mName, "Warm Pad");
        EXPECT_EQ(selected->GetPreset()->mPack, c.mBank);
    }
}

// A preset of the multi-part instruments (1, 50, 60) browses the instrument of the part being
// edited, when the current part (counted from 1) names one of its parts; any other preset
// browses its own instrument.
TEST_F(MCBToolbarBrowserTest, AMultiPartPresetBrowsesTheInstrumentOfItsCurrentPart)
{
    struct Case
    {
        uint32_t mPreset;
        std::vector<uint32_t> mParts;
        int32_t mPart;
        int32_t mInstrument;
        int32_t mMode;
        size_t mAll;
    };
    const std::vector<Case> cases = {
        {1, {68}, 1, 68, 2, 5},
        {50, {7, 68}, 2, 68, 2, 5},
        {60, {68, 7}, 1, 68, 2, 5},
        // The part counted from 1: part 0 names no part, nor does one past the last.
        {1, {68}, 0, 1, 2, 0},
        {1, {68}, 2, 1, 2, 0},
        // A part without instrument browses every instrument.
        {50, {0}, 1, 105, 2, 5},
        // Not a multi-part instrument: its parts are not looked at.
        {7, {68}, 1, 7, 2, 0},
        {26, {68}, 1, 26, 1, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("preset " + std::to_string(c.mPreset) + " part " + std::to_string(c.mPart));
        PresetData current;
        current.mId = PresetDataId("Multi", "Pads");
        current.mId.mInstrumentId = c.mPreset;
        for (const uint32_t instrument : c.mParts)
        {
            PresetDataId part("Warm Pad", "Pads");
            part.mInstrumentId = instrument;
            current.mPartIds.push_back(part);
        }
        mManager.MakeCurrent(current, "");
        mManager.SetCurrentPart(c.mPart);
        MCBToolbarBrowser* browser = Build("");
        ASSERT_NE(browser, nullptr);
        EXPECT_EQ(browser->GetInstrumentId(), c.mInstrument);
        EXPECT_EQ(browser->GetQueryMode(), c.mMode);
        EXPECT_EQ(Children(Preset(*browser, "All")).size(), c.mAll);
    }
    mManager.SetCurrentPart(0);
}

TEST_F(MCBToolbarBrowserTest, InstrumentZeroQueriesEveryInstrumentAndNoControllerShowsNothing)
{
    PresetData none;
    mManager.MakeCurrent(none, "");
    MCBToolbarBrowser* browser = Build("");
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->GetInstrumentId(), 105);
    EXPECT_EQ(browser->GetQueryMode(), 2);
    EXPECT_EQ(Children(Preset(*browser, "All")).size(), 5u);

    ::Talvesk::Test::LogCapture log("gui error\n");
    mRig.reset();
    mManager.SetPresetBrowserController(nullptr);
    MCBToolbarBrowser* orphan = Build("");
    ASSERT_NE(orphan, nullptr);
    EXPECT_EQ(orphan->GetRoot(), nullptr);
    EXPECT_FALSE(log.Matching("The preset Browser Controller hasn't been created yet").empty());
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::MultiColumnBrowser
