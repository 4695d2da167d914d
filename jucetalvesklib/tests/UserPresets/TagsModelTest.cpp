// The tags list's model: which tags it lists, the chosen tag's name, and the tag edits of the
// browser's menus with the refreshes they ask for.
#include <gtest/gtest.h>

#include "jucetalvesklib/src/Json/TagFile.h"
#include "jucetalvesklib/tests/UserPresets/PlaylistFixture.h"
#include "testsupport/MessagePump.h"

namespace Talvesk::JuceTalveskLib::UserPresets::Test
{
namespace
{
// The helpers return names in stored order, so the comparisons below check order as well as
// membership.
class TagsModelTest : public PlaylistFixture
{
protected:
    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        // Collects the entry's name, not its displayName, so a rename that changes only the
        // display name does not show here.
        for (const TagEntry& entry : mTags->GetEntries())
            names.push_back(entry.name);
        return names;
    }
    // The names below the controller's "My Favorites" browse node.
    std::vector<std::string> FavoriteEntries()
    {
        std::vector<std::string> names;
        // Only direct children of the favourites node count. Without such a node the result is
        // empty and a comparison fails, rather than a crash.
        for (const auto& group : mBrowser->GetBrowseRoot().mChildren)
            if (group->mKind == BrowseNode::kFavorites)
                for (const auto& child : group->mChildren)
                    names.push_back(child->mName);
        return names;
    }
};

TEST_F(TagsModelTest, ListsTheMenuTagsOrEveryTagInEditMode)
{
    Populate();
    mTags->Reload();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Red", "Orange", "Yellow"}));
    mTags->SetEditMode(true);
    mTags->Reload();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Red", "Orange", "Yellow", "Green", "Blue",
                                                 "Purple", "Gray"}));
    EXPECT_EQ(mTags->GetEntries()[3], (TagEntry{"Green", "Green", "2C8F06", false}));
    // "Liked" is no entry of the list and still has a display name. A name that matches nothing
    // gives an empty one.
    const struct
    {
        std::string mCurrent;
        std::string mDisplay;
    } cases[] = {{"Liked", "Liked"}, {"Blue", "Blue"}, {"Nope", ""}, {"", ""}};
    for (const auto& item : cases)
    {
        mTags->SetCurrentTagName(item.mCurrent);
        EXPECT_EQ(mTags->GetCurrentDisplayName(), item.mDisplay) << item.mCurrent;
    }
}

TEST_F(TagsModelTest, EditsSaveTheTagAndRefreshWhatShowsIt)
{
    const std::string pad = WritePreset("Pad");
    const std::string lead = WritePreset("Lead");
    Populate();
    RecordingTagsView view;
    mTags->SetView(&view);
    const TagEntry green = TagNamed("Green");
    ASSERT_TRUE(mTags->AddPresetsToTag({pad, lead}, green));
    ::Talvesk::Test::PumpMessages(20);
    EXPECT_EQ(view.mCalls, (std::vector<bool>{true})) << "a hidden tag that shows: rebuilt";
    EXPECT_EQ(FavoriteEntries(), (std::vector<std::string>{"Liked Sounds", "Red", "Orange", "Yellow", "Green"}))
        << "the controller's own favourites entries follow";
    EXPECT_EQ(Names(), (std::vector<std::string>{"Red", "Orange", "Yellow", "Green"}));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Preset_Tags_V2"), 2);
    ASSERT_TRUE(mTags->AddPresetsToTag({pad}, TagNamed("Red")));
    ::Talvesk::Test::PumpMessages(20);
    // The count is the running total, so 1 means the second add brought no further call.
    EXPECT_EQ(view.mCalls.size(), 1u) << "a tag already shown: no rebuild";
    // Taking the pad out leaves the lead as Green's only preset, so at(0) below has to be the
    // lead.
    ASSERT_TRUE(mTags->RemovePresetsFromTag({pad}, green));
    const std::string moved = (Root() / "Kelvane V" / "User" / "My Bank" / "Lead 2").string();
    // The file moves on disk before the model is told. The tag file then holds the new path
    // relative to Root(), with a leading slash.
    fs::rename(lead, moved);
    ASSERT_TRUE(mTags->ReplacePresetInTag(lead, moved, green));
    EXPECT_EQ(TagFile("Green", *mBrowser).GetRecord().presets.at(0).path,
              "/Kelvane V/User/My Bank/Lead 2");

    std::string error;
    // Renaming to the same name succeeds although "Green" exists, so the duplicate check must not
    // count the tag itself.
    EXPECT_TRUE(mTags->RenameTag(green, "Green", "Green", error));
    EXPECT_FALSE(mTags->RenameTag(green, "Green", "Red", error));
    EXPECT_EQ(error, "This tag already exists");
    // The tag is looked up by the name passed in: the entry is Green, but "Lime" is what does not
    // exist.
    EXPECT_FALSE(mTags->RenameTag(green, "Lime", "Mint", error));
    EXPECT_EQ(error, "This tag does not exist");
    EXPECT_FALSE(mTags->RenameTag(green, "Green", " Mint", error));
    EXPECT_EQ(error, "Tag name cannot start or end with a space.");
    ASSERT_TRUE(mTags->RenameTag(green, "Green", "Mint", error));
    EXPECT_EQ(mTags->GetEntries().at(3).displayName, "Mint");
    // The file is still opened as "Green" after the rename: only the display name changes, and the
    // tag keeps its name and its place at index 3.
    EXPECT_EQ(TagFile("Green", *mBrowser).GetRecord().display_name, "Mint");
    EXPECT_EQ(FavoriteEntries(), (std::vector<std::string>{"Liked Sounds", "Red", "Orange", "Yellow", "Mint"}));
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::UserPresets::Test
