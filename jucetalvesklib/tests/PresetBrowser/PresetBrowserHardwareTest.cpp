// Hardware browsing: the options of the capability bits, the tree of categories, "Back" above
// the first subtype, levels entered at once, the category buttons, rebuilds of the tree while
// the cursor stands in a branch that goes, and what the MIDI output tells the browser.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/tests/PresetBrowser/BrowserFixture.h"
#include "testsupport/src/LogCapture.h"

namespace Talvesk::JuceTalveskLib::BrowserTest
{
namespace
{
class PresetBrowserHardwareTest : public BrowserFixture
{
protected:
    void SetUp() override
    {
        // Bass with two subtypes, Organ with one, Pad with none; no characteristics anywhere.
        Write("Low", "Bank A", "Bass", "Sub Bass");
        Write("Round", "Bank A", "Bass", "Soft Bass");
        Write("Church", "Bank B", "Organ", "Pipe Organ");
        Write("Air", "Bank B", "Pad", "");
        Write("Mist", "Bank B", "Pad", "");
        Open();
        mManager.mHardware = &mHardware;
        AttachView();
    }
    void Write(const std::string& inName, const std::string& inBank, const std::string& inType,
               const std::string& inSubtype)
    {
        WriteBankPreset(inName, inBank, true, inType, inSubtype);
    }
    std::vector<std::string> ChildNames(const BrowseNode& inNode) const
    {
        std::vector<std::string> names;
        for (const auto& child : inNode.mChildren)
            names.push_back(child->mName);
        return names;
    }
    // The cursor on the root's child inName.
    void CursorOn(const std::string& inName)
    {
        const auto& children = mController->GetBrowseRoot().mChildren;
        for (size_t i = 0; i < children.size(); ++i)
            if (children[i]->mName == inName)
            {
                mController->SetCurrentFilterCategory(children[i]->mKind);
                return;
            }
        FAIL() << inName;
    }

    ::Talvesk::Test::FakeHardwareManager mHardware;
};

TEST_F(PresetBrowserHardwareTest, TheCapabilityBitsSetTheOptions)
{
    struct Case
    {
        uint32_t mBits;
        HardwareBrowseOptions mExpected;
    };
    const Case cases[] = {
        {0, {}},
        {2, {true, false, false, false, false, false}},
        {8, {false, true, false, false, false, false}},
        {16, {false, false, true, false, false, false}},
        {32, {false, false, false, true, false, false}},
        {256, {false, false, false, false, true, false}},
        {512, {false, false, false, false, false, true}},
        {2 | 8 | 16 | 32 | 256 | 512 | 1 | 4 | 64 | 1024, {true, true, true, true, true, true}},
    };
    for (const Case& c : cases)
    {
        const HardwareBrowseOptions options = HardwareBrowseOptions::FromCapabilityBits(c.mBits);
        EXPECT_EQ(std::vector<bool>({options.mPresetsInTree, options.mTypeOnSubtypeLeaf,
                                     options.mBackInSubtypes, options.mLoadFirstOnEnter,
                                     options.mStayInSubtypes, options.mMessageVisible}),
                  std::vector<bool>({c.mExpected.mPresetsInTree, c.mExpected.mTypeOnSubtypeLeaf,
                                     c.mExpected.mBackInSubtypes, c.mExpected.mLoadFirstOnEnter,
                                     c.mExpected.mStayInSubtypes, c.mExpected.mMessageVisible}))
            << c.mBits;
    }
    // Bit 128 with stay-in-subtypes: the subtypes' "All" item, kept out of the list.
    mController->SetHardwareCapabilities(128 | 256);
    EXPECT_TRUE(mController->GetSubtypesColumn().IsAllItemMode());
    EXPECT_TRUE(mController->GetSubtypesColumn().IsAllItemHidden());
    mController->SetHardwareCapabilities(512);
    EXPECT_FALSE(mController->GetSubtypesColumn().IsAllItemMode());
    mController->SetBrowserMessage("Loading");
    EXPECT_EQ(mView.mMessage, "Loading");
    EXPECT_TRUE(mView.mMessageVisible);
}

TEST_F(PresetBrowserHardwareTest, TheTreeItsCategoriesAndTheirStatus)
{
    Controller& b = *mController;
    // The instruments column is not used by this product; no playlist, no "My Playlists".
    EXPECT_EQ(ChildNames(b.GetBrowseRoot()),
              (std::vector<std::string>{"Types", "My Favorites", "Characteristics", "Sound Banks",
                                        "Artists"}));
    const BrowseNode& favorites = *b.GetBrowseRoot().mChildren[1];
    // The tags shown in the menu.
    EXPECT_EQ(ChildNames(favorites),
              (std::vector<std::string>{"Liked Sounds", "Red", "Orange", "Yellow"}));
    auto playlists = std::make_unique<::Talvesk::Test::FakePlaylists>();
    playlists->mPlaylistNames = {"Live"};
    b.SetPlaylists(std::move(playlists));
    EXPECT_EQ(ChildNames(b.GetBrowseRoot()).back(), "My Playlists");
    // A kind that is not a category of the root is logged and changes nothing.
    ::Talvesk::Test::LogCapture log("controllers error\n");
    b.SetCurrentFilterCategory(BrowseNode::kLiked);
    EXPECT_FALSE(log.Matching("Subvisitable not found - 7").empty());
    // The banks: their items, and the status the screen shows.
    b.BrowseBanks();
    ASSERT_NE(b.GetBrowseCursor(), nullptr);
    EXPECT_EQ(b.GetBrowseCursor()->mName, "Sound Banks");
    const BrowseStatus status = b.GetBrowseStatus();
    EXPECT_EQ(status.mCategoryName, "Sound Banks");
    EXPECT_EQ(status.mItemText, "Bank A");
    EXPECT_EQ(mHardware.mStatuses.back().mItemText, "Bank A");
    EXPECT_EQ(b.BrowseStep({1, 0.f}, true).mItemText, "Bank B");
    // 0.3 three times moves once, at the second.
    b.BrowseStep({-1, 0.f}, true);
    EXPECT_EQ(b.BrowseStep({0, 0.3f}, true).mItemText, "Bank A");
    EXPECT_EQ(b.BrowseStep({0, 0.3f}, true).mItemText, "Bank B");
    EXPECT_EQ(b.BrowseStep({0, 0.3f}, true).mItemText, "Bank B");
}

TEST_F(PresetBrowserHardwareTest, BackAboveTheFirstSubtypeAndLevelsEnteredAtOnce)
{
    Controller& b = *mController;
    b.SetHardwareCapabilities(16);
    b.SetCurrentFilterCategory(BrowseNode::kTypes);
    ASSERT_EQ(b.GetBrowseStatus().mItemText, "Bass");
    // Bass has two subtypes: the entered type lists them.
    b.BrowseEnter(true);
    ASSERT_NE(b.GetBrowseCursor(), nullptr);
    EXPECT_EQ(b.GetBrowseCursor()->mKind, BrowseNode::kEnteredType);
    EXPECT_EQ(b.GetTypesColumn().GetSelectedItems(), std::vector<std::string>{"Bass"});
    EXPECT_EQ(b.GetBrowseStatus().mItemText, "Soft Bass");
    // Turning back past the first shows "Back"; pressing goes up a level.
    EXPECT_EQ(b.BrowseStep({-1, 0.f}, true).mItemText, "Back");
    b.BrowseEnter(true);
    EXPECT_EQ(b.GetBrowseCursor()->mKind, BrowseNode::kTypes);

    // Organ has one subtype: entering it goes straight to the presets. The types come in their
    // fixed order: Bass, Pad, Organ.
    b.SetCurrentFilterCategory(BrowseNode::kTypes);
    EXPECT_EQ(b.BrowseStep({1, 0.f}, true).mItemText, "Pad");
    b.BrowseStep({1, 0.f}, true);
    ASSERT_EQ(b.GetBrowseStatus().mItemText, "Organ");
    b.BrowseEnter(true);
    EXPECT_EQ(b.GetBrowseCursor()->mKind, BrowseNode::kPresets);
    EXPECT_EQ(mHardware.mBrowsing.back(), false);
    EXPECT_EQ(ResultPaths(), Expected([](const Record& inR) { return inR.mId.mType == "Organ"; }));
    // No characteristic is enabled: "Characteristics" goes to the presets at once.
    b.SetCurrentFilterCategory(BrowseNode::kCharacteristics);
    b.BrowseEnter(true);
    EXPECT_EQ(b.GetBrowseCursor()->mKind, BrowseNode::kPresets);
    // With presets in the tree a leaf names the pending preset; only the current one is loaded.
    b.SetHardwareCapabilities(2);
    b.BrowseBanks();
    b.BrowseEnter(true);
    ASSERT_EQ(b.GetBrowseCursor()->mKind, BrowseNode::kPresets);
    const BrowseStatus leaf = b.BrowseStep({1, 0.f}, true);
    EXPECT_FALSE(leaf.mItemText.empty());
    EXPECT_FALSE(leaf.mIsLoaded);
    b.BrowseEnter(true);
    EXPECT_FALSE(mManager.mLoads.empty());
    EXPECT_TRUE(b.GetBrowseStatus().mIsLoaded);
}

TEST_F(PresetBrowserHardwareTest, CategoryButtonsSelectTypes)
{
    Controller& b = *mController;
    const char* const types[] = {"Piano", "Electric Piano", "Organ",    "Pad",
                                 "Bass",  "Lead",           "Sequence", "Keys"};
    for (int32_t button = 1; button <= 8; ++button)
    {
        EXPECT_TRUE(b.SelectHardwareCategory(0, button));
        EXPECT_EQ(b.GetTypesColumn().GetSelectedItems(),
                  std::vector<std::string>{types[button - 1]});
        EXPECT_EQ(mManager.mCategories.back(), button);
    }
    b.SelectHardwareCategory(0, 9);
    EXPECT_TRUE(b.GetTypesColumn().GetSelectedItems().empty());
    EXPECT_EQ(b.GetInstrumentsColumn().GetSelectedItems(), std::vector<std::string>{"Multi"});
    // Pressing the active Organ button again clears the types and loads the current row.
    b.SelectHardwareCategory(0, 3);
    mManager.mLoads.clear();
    b.SelectHardwareCategory(3, 3);
    EXPECT_TRUE(b.GetTypesColumn().GetSelectedItems().empty());
    EXPECT_EQ(mManager.mCategories.back(), 0);
    EXPECT_EQ(ResultPaths(), Expected([](const Record&) { return true; }));
    ASSERT_EQ(mManager.mLoads.size(), 1u);
    EXPECT_GT(mView.mFilterSignals, 0);
}

// The branches that rebuilds delete never keep the cursor (run under ASan as well).
TEST_F(PresetBrowserHardwareTest, ARebuildWhileTheCursorIsInMyFavorites)
{
    Controller& b = *mController;
    b.SetCurrentFilterCategory(BrowseNode::kFavorites);
    b.BrowseStep({2, 0.f}, true);
    ASSERT_EQ(b.GetBrowseStatus().mItemText, "Orange");
    // A tag selects browse mode 2 with that tag.
    b.BrowseEnter(false);
    EXPECT_EQ(b.GetBrowseMode(), 2);
    EXPECT_EQ(b.GetSelectedTagName(), "Orange");
    BrowseNode* inside = b.GetBrowseCursor();
    ASSERT_NE(inside, nullptr);
    ASSERT_EQ(inside->mKind, BrowseNode::kTag);
    b.AddFavoritesBranch();
    ASSERT_NE(b.GetBrowseCursor(), nullptr);
    EXPECT_EQ(b.GetBrowseCursor()->mName, "My Favorites");
    EXPECT_EQ(b.GetBrowseStatus().mCategoryName, "My Favorites");
    b.BrowseStep({1, 0.f}, true);
    b.BrowseEnter(false);
    // "Liked Sounds" selects mode 1.
    b.SetCurrentFilterCategory(BrowseNode::kFavorites);
    b.BrowseEnter(false);
    EXPECT_EQ(b.GetBrowseMode(), 1);
    // The whole tree again, with the cursor below "My Favorites".
    b.SetCurrentFilterCategory(BrowseNode::kFavorites);
    b.BrowseStep({3, 0.f}, true);
    b.BrowseEnter(false);
    ASSERT_EQ(b.GetBrowseCursor()->mKind, BrowseNode::kTag);
    b.BuildBrowseTree();
    EXPECT_EQ(b.GetBrowseCursor(), &b.GetBrowseRoot());
    EXPECT_FALSE(b.GetBrowseStatus().mItemText.empty());
    b.BrowseStep({1, 0.f}, true);
    b.ResetBrowse(true);
    EXPECT_EQ(b.GetBrowseCursor(), nullptr);
    EXPECT_FALSE(b.IsFilterBrowsing());
}

// What the MIDI output tells the browser through the preset managers' seam: the current
// controller's name, and to leave a playlist, which only an active one does.
TEST_F(PresetBrowserHardwareTest, TheMidiOutputNamesTheControllerAndLeavesAnActivePlaylist)
{
    Controller& b = *mController;
    IPresetBrowserController& seam = b;
    seam.SetMidiControllerName("Pad Station 49");
    EXPECT_EQ(b.GetControllerName(), "Pad Station 49");
    // Without playlists there is nothing to leave.
    seam.LeaveActivePlaylist();
    auto owned = std::make_unique<::Talvesk::Test::FakePlaylists>();
    ::Talvesk::Test::FakePlaylists& playlists = *owned;
    b.SetPlaylists(std::move(owned));
    const auto leaves = [&]
    { return std::count(playlists.mLog.begin(), playlists.mLog.end(), "deactivate"); };
    seam.LeaveActivePlaylist();
    EXPECT_EQ(leaves(), 0);
    playlists.mActive = true;
    seam.LeaveActivePlaylist();
    EXPECT_EQ(leaves(), 1);
    EXPECT_FALSE(playlists.mActive);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::BrowserTest
