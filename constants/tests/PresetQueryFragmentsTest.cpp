#include "constants/PresetQueryFragments.h"

#include <gtest/gtest.h>

#include <string>

#include "constants/PresetInfoQueries.h"

namespace
{
using namespace Talvesk::PresetQueryFragments;

bool EndsWith(std::string_view inText, std::string_view inEnd)
{
    return inText.size() >= inEnd.size() && inText.substr(inText.size() - inEnd.size()) == inEnd;
}

// Columns separated by top-level commas (the column list holds no function calls with commas
// other than COALESCE, which the row list has once).
std::size_t CountColumns(std::string_view inList)
{
    std::size_t count = 1;
    int depth = 0;
    for (char c : inList)
    {
        depth += (c == '(') - (c == ')');
        count += (c == ',' && depth == 0);
    }
    return count;
}

TEST(PresetQueryFragmentsTest, ComposedQueriesCompleteWithAppendedNumbers)
{
    EXPECT_EQ(CountColumns(kPresetListColumns), 25u);
    EXPECT_EQ(CountColumns(kPresetRowColumnsQuery.substr(std::string_view("SELECT ").size())), 18u);

    EXPECT_EQ(kPresetListSelectQuery.substr(0, 45),
              "SELECT DISTINCT(pi.key_id), pi.name AS pName,");
    EXPECT_TRUE(EndsWith(kPresetListSelectQuery, "a.name AS artistName"));

    const std::string joins = std::string(kPresetListJoinsClause) + "7";
    EXPECT_TRUE(EndsWith(joins, "AND f.instrument_key = 7"));
    EXPECT_EQ(joins.substr(0, 14), "INNER JOIN Typ");
    // The artist join comes before the sound designer join.
    EXPECT_LT(joins.find("LEFT JOIN Artists a"), joins.find("INNER JOIN Sound_Designers sd"));
    // The result list keeps presets without subtype; the row query does not.
    EXPECT_NE(joins.find("LEFT OUTER JOIN Subtypes_V2 st"), std::string::npos);
    EXPECT_NE(std::string(kPresetRowQuery).find("INNER JOIN Subtypes_V2 st"), std::string::npos);

    const std::string characteristics = std::string(kPresetCharacteristicsByKeyQuery) + "12";
    EXPECT_EQ(characteristics.substr(0, 22), "SELECT DISTINCT c.name");
    EXPECT_TRUE(EndsWith(characteristics, "INNER JOIN Instruments i ON i.key_id = "
                                          "pi.instrument_key  WHERE pc.preset_key = 12"));

    EXPECT_TRUE(EndsWith(kPresetRowQuery, "LEFT JOIN Artists a ON a.key_id = pi.artist "));
    EXPECT_EQ(kPresetRowQuery.find(" FROM Preset_Id pi INNER JOIN Instruments i"),
              kPresetRowColumnsQuery.size());
}

TEST(PresetQueryFragmentsTest, InformationPrefixesStopInsideTheInClause)
{
    using Talvesk::PresetInfoQueries::kPresetCharacteristicsQuery;
    using Talvesk::PresetInfoQueries::kPresetInfoQuery;
    EXPECT_TRUE(EndsWith(kPresetInfoQuery, "WHERE pi.key_id IN ("));
    EXPECT_TRUE(EndsWith(kPresetCharacteristicsQuery, "WHERE pc.preset_key IN "));
    EXPECT_EQ(
        std::string(kPresetCharacteristicsQuery) + "(3, 5) ORDER BY c.name ASC",
        "SELECT DISTINCT c.name, ct.name FROM Characteristics c INNER JOIN "
        "Characteristics_Types ct ON ct.key_id = c.type_key INNER JOIN Preset_Characteristics "
        "pc ON pc.characteristic_key = c.key_id WHERE pc.preset_key IN (3, 5) ORDER BY c.name "
        "ASC");
}

TEST(PresetQueryFragmentsTest, LikePrefixPatternEscapesWildcardsAndItsEscape)
{
    struct Case
    {
        std::string_view mFolder;
        std::string_view mPattern;
    };
    const Case cases[] = {
        {"", "%"},
        {"/data/Talvesk/Presets/Store/", "/data/Talvesk/Presets/Store/%"},
        {"C:\\Presets\\Store_1\\", "C:\\\\Presets\\\\Store\\_1\\\\%"},
        {"100% O'Brien", "100\\% O'Brien%"},
        {"__", "\\_\\_%"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeLikePrefixPattern(c.mFolder), c.mPattern) << c.mFolder;
    EXPECT_EQ(kStoreVisiblePresetCondition,
              "(pi.hide_in_browser = 0 OR pi.file_path LIKE ? ESCAPE '\\')");
}
} // namespace
