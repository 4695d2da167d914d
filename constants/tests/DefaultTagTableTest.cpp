/*
 * Pins the default tag table and the two helpers that work on it: a lookup that returns a pointer
 * to a row, or null, and a conversion of a row into the JSON tag type. The first test checks order
 * and format of the rows, which the other two build on with known names and colours. The tests
 * share no state, so they can run in any order.
 */
#include "constants/DefaultTagTable.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

namespace
{
using namespace Talvesk::DefaultTagTable;

TEST(DefaultTagTableTest, EntriesAreInPositionOrderWithMenuTagsFirst)
{
    std::set<std::string_view> names;
    for (std::size_t i = 0; i < kDefaultTags.size(); ++i)
    {
        const DefaultTag& tag = kDefaultTags[i];
        EXPECT_EQ(tag.mVersion, 1);
        EXPECT_EQ(tag.mIdx, static_cast<int32_t>(i));
        // Only positions 0, 1 and 2 are shown in the menu, so a row inserted before them breaks
        // this check.
        EXPECT_EQ(tag.mShowInMenu, i < 3) << tag.mName;
        ASSERT_EQ(tag.mColor.size(), 6u);
        for (char c : tag.mColor)
            EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(c)) &&
                        !std::islower(static_cast<unsigned char>(c)))
                << tag.mColor;
        names.insert(tag.mName);
    }
    // A set drops repeats, so equal sizes prove that no name occurs twice.
    EXPECT_EQ(names.size(), kDefaultTags.size());
}

TEST(DefaultTagTableTest, LookupMatchesWholeNamesExactly)
{
    struct Case
    {
        std::string_view mName;
        std::string_view mColor; // empty: not found
    };
    const Case cases[] = {
        {"Red", "E41D1D"}, {"Blue", "0087CC"}, {"Gray", "888888"}, {"red", ""},      {"Red ", ""},
        {"Re", ""},        {"Grey", ""},       {"", ""},           {"Red', 'x", ""},
    };
    for (const Case& c : cases)
    {
        const DefaultTag* found = FindDefaultTag(c.mName);
        if (c.mColor.empty())
            EXPECT_EQ(found, nullptr) << c.mName;
        else
        {
            ASSERT_NE(found, nullptr) << c.mName;
            EXPECT_EQ(found->mColor, c.mColor);
        }
    }
}

TEST(DefaultTagTableTest, MakeTagCopiesTheEntryWithNoPresets)
{
    const Talvesk::JsonData::Tag tag = MakeTag(*FindDefaultTag("Yellow"));
    EXPECT_EQ(tag.version, 1);
    // Yellow is the third row, hence index 2, the last position still shown in the menu.
    EXPECT_EQ(tag.idx, 2);
    EXPECT_EQ(tag.name, "Yellow");
    EXPECT_EQ(tag.display_name, "Yellow");
    EXPECT_EQ(tag.color, "FFB628");
    EXPECT_TRUE(tag.show_in_menu);
    EXPECT_TRUE(tag.presets.empty());
}
} // namespace
