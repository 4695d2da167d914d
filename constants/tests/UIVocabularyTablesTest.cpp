// Cross-checks of the fixed tables against the rules they follow.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>

#include "constants/BlockGroupVocabulary.h"
#include "constants/ButtonFeatureNames.h"
#include "constants/ButtonVocabulary.h"
#include "constants/FilterScreenParamNames.h"
#include "constants/LookAndFeelVocabulary.h"
#include "constants/NksWaveformNames.h"
#include "constants/PresetSearchVocabulary.h"
#include "constants/SliderFeatureSetNames.h"

namespace
{
using namespace Talvesk;

TEST(UIVocabularyTablesTest, ClusterRowsSpreadTheirFiltersSymmetrically)
{
    const auto& rows = FilterScreenParamNames::kClusterFilterSpreadPositions;
    // Row n describes n + 1 filters, so entries 0 to n are in use and the ones after them must be
    // zero.
    for (std::size_t n = 0; n < rows.size(); ++n)
    {
        const auto& row = rows[n];
        for (std::size_t i = n + 1; i < row.size(); ++i)
            EXPECT_EQ(row[i], 0.0f) << "row " << n;
        // Each position mirrors the one counted from the other end. Row 3 pairs -1 with 1 and
        // -0.3333 with 0.3333; in a row with an odd number of filters the middle one is its own
        // mirror, so it must be 0.
        for (std::size_t i = 0; i <= n; ++i)
            EXPECT_EQ(row[i], -row[n - i]) << "row " << n;
        // A single filter sits at 0, so row 0 has no outer edge to check. For the others the
        // mirror rule turns -1 at the start into 1 at entry n.
        if (n > 0)
        {
            EXPECT_EQ(row[0], -1.0f);
            // The range ends after entry n, because the padding zeros that follow the final 1
            // would break the rising order.
            EXPECT_TRUE(std::is_sorted(row.begin(), row.begin() + static_cast<long>(n) + 1));
        }
    }
    // Rounded to four digits, not thirds.
    EXPECT_EQ(rows[3][1], -0.3333f);
    EXPECT_NE(rows[3][2], 1.0f / 3.0f);
}

// Adds up the ids name by name and puts them in one set as well; an id listed twice, under one
// name or two, makes the set smaller than the sum. The copied list is held to the same rule by
// itself.
TEST(UIVocabularyTablesTest, ColourTablesHoldEachIdOnce)
{
    using namespace LookAndFeelVocabulary;
    std::set<int32_t> named;
    std::size_t total = 0;
    for (const auto& [name, ids] : kLookAndFeelColourIds)
    {
        named.insert(ids.begin(), ids.end());
        total += ids.size();
    }
    EXPECT_EQ(named.size(), total);
    const std::set<int32_t> copied(kCopiedLookAndFeelColourIds.begin(),
                                   kCopiedLookAndFeelColourIds.end());
    EXPECT_EQ(copied.size(), kCopiedLookAndFeelColourIds.size());
    // The separator id is the look and feel's own, never copied.
    EXPECT_EQ(copied.count(0x2000500), 0u);
    EXPECT_EQ(named.count(0x2000500), 1u);
    // Lookup minds the case: a name that differs only there yields an empty list.
    EXPECT_TRUE(FindLookAndFeelColourIds("popupmenu-BG").empty());
    EXPECT_EQ(FindLookAndFeelColourIds("popupmenu-separator-color").front(), 0x2000500);

    for (uint32_t colour : BlockGroupVocabulary::kGroupColours)
        EXPECT_EQ(colour >> 24, 0xFFu) << std::hex << colour;
}

TEST(UIVocabularyTablesTest, ComposedNamesJoinTheirPartsWithNothingBetween)
{
    using namespace ButtonVocabulary;
    const std::pair<std::string_view, std::string_view> switchNames[] = {
        {kSwitchColorAttributeName, "switch-color"},
        {kSwitchInactiveColorAttributeName, "switch-inactive-color"},
        {kSwitchWAttributeName, "switch-w"},
        {kSwitchHAttributeName, "switch-h"},
        {kSwitchPositionAttributeName, "switch-position"},
        {kSwitchPositionActiveAttributeName, "switch-position-active"},
        {kSwitchShadowRadiusAttributeName, "switch-shadow-radius"},
        {kSwitchShadowColorAttributeName, "switch-shadow-color"},
        {kSwitchShadowXAttributeName, "switch-shadow-x"},
        {kSwitchShadowYAttributeName, "switch-shadow-y"},
        {kSwitchBorderThicknessAttributeName, "switch-border-thickness"},
        {kSwitchBorderColorAttributeName, "switch-border-color"},
        {SliderFeatureSetNames::kCenterNoiseAttributeName, "center-noise"},
        {SliderFeatureSetNames::kCenterNoiseTextureAttributeName, "center-noise-texture"},
        {SliderFeatureSetNames::kCenterNoiseAlphaAttributeName, "center-noise-alpha"},
    };
    for (const auto& [actual, expected] : switchNames)
        EXPECT_EQ(actual, expected);
}

TEST(UIVocabularyTablesTest, NameListsHoldNoDuplicates)
{
    const auto& features = SliderFeatureSetNames::kFeatureSetNames;
    EXPECT_EQ(std::set<std::string_view>(features.begin(), features.end()).size(), features.size());
    EXPECT_EQ(features.front(), "");
    EXPECT_EQ(features.back(), "autofold");

    using namespace NksWaveformNames;
    // The views compare by their text, so two constants with equal text would collapse into one
    // and leave fewer than the eight listed.
    const std::set<std::string_view> waveforms{kWaveformDefaultName,
                                               kSineName,
                                               kSquareName,
                                               kTriangleName,
                                               kSawName,
                                               kSaw2Name,
                                               kSaw3Name,
                                               kNoiseName};
    EXPECT_EQ(waveforms.size(), 8u);

    EXPECT_EQ(ButtonFeatureNames::kButtonFeatureNames.front(), "mousegroup");
}

TEST(UIVocabularyTablesTest, FilterCategoriesAlignLabelsTablesAndColumns)
{
    using namespace PresetSearchVocabulary;
    EXPECT_EQ(kFilterCategoryTables[3], "Characteristics");
    EXPECT_EQ(kFilterCategoryColumns[3], "characteristic_key");
    // Columns and tables are parallel lists under one index. Categories 5 and 6 read a column of
    // the same name from two different tables, so the column alone does not identify a category.
    EXPECT_EQ(kFilterCategoryColumns[5], kFilterCategoryColumns[6]);
    EXPECT_NE(kFilterCategoryTables[5], kFilterCategoryTables[6]);
    EXPECT_EQ(GetFilterCategoryName(8), "Artist");
    // The nine categories have indexes 0 to 8, so 9 is the first bad value.
    for (int32_t bad : {9, -1, 1000})
    {
        try
        {
            GetFilterCategoryName(bad);
            // Reached only if the call returns without throwing. An exception of another type
            // passes the handler and fails the test through the framework.
            ADD_FAILURE() << bad;
        }
        catch (const std::runtime_error& error)
        {
            EXPECT_STREQ(error.what(), "Invalid filter type conversion.");
        }
    }
}
} // namespace
