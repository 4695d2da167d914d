// The filter columns' descriptions read in one statement at the controller's start: each column
// holds what its own statement reads, and the one read serves only its database, its thread and
// its lifetime.
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "jucetalvesklib/src/PresetBrowser/ColumnDescriptions.h"
#include "jucetalvesklib/tests/PresetBrowser/PresetDatabaseFixture.h"

namespace Talvesk::JuceTalveskLib::DatabaseTest
{
namespace
{
using DescriptionMap = std::map<std::string, std::string>;

// Each row probes one rule: 'Zz Pad' has a NULL description and must not appear, 'No Such Column'
// matches none of the columns checked below, and lowercase 'types' must not be taken for 'Types'.
// The "Zz " prefix lets OursOnly pick these rows out again.
void InsertDescriptionRows(Database& ioDatabase)
{
    ioDatabase.execute(
        "INSERT INTO Descriptions (table_display_name, name, description) VALUES "
        "('Types', 'Zz Bass', 'Deep lows'), ('Types', 'Zz Pad', NULL), "
        "('Types', 'Zz Lead', 'Cuts through'), ('Banks', 'Zz Bank', 'A bank of ours'), "
        "('Sound Designers', 'Zz Someone', 'Made it'), ('Styles', 'Zz Warm', 'Soft'), "
        "('No Such Column', 'Zz Lost', 'Never shown'), ('types', 'Zz Case', 'Other column')");
}

// What a column's own statement reads for inDisplayName (no scope alive).
DescriptionMap ReadAlone(PresetBrowserController& ioController, const std::string& inDisplayName)
{
    // The column is local, so the map is returned by value and outlives it.
    SmartFilledController column;
    SmartFilledControllerConfig config;
    config.mDisplayName = inDisplayName;
    column.Init(config, &ioController);
    return column.GetDescriptions();
}

DescriptionMap OursOnly(const DescriptionMap& inDescriptions)
{
    DescriptionMap ours;
    // rfind with position 0 can match only at the start, so this is a prefix test: "Zz Bass"
    // stays, "Bass Zz " does not. Descriptions from elsewhere in the database thus can't upset the
    // exact comparisons.
    for (const auto& [name, text] : inDescriptions)
        if (name.rfind("Zz ", 0) == 0)
            ours.emplace(name, text);
    return ours;
}

class ColumnDescriptions : public PresetDatabaseFixture
{
};

TEST_F(ColumnDescriptions, EveryColumnStartsWithWhatItsOwnStatementReads)
{
    // The rows go in after the first controller's Init, so the columns to check belong to a second
    // controller, whose Init runs once the rows exist.
    auto first = MakeController();
    first->Init(false);
    InsertDescriptionRows(first->GetModel().GetDatabase());
    auto later = MakeController();
    later->Init(false);

    struct Case
    {
        const char* mDisplayName;
        SmartFilledController* mColumn;
        DescriptionMap mExpected;
    };
    // "Banks" appears twice because two columns share that display name and both must get its
    // rows. The last three have no inserted rows, so nothing of ours may leak into them.
    const Case cases[] = {
        {"Types",
         &later->GetTypesColumn(),
         {{"Zz Bass", "Deep lows"}, {"Zz Lead", "Cuts through"}}},
        {"Banks", &later->GetBanksColumn(), {{"Zz Bank", "A bank of ours"}}},
        {"Banks", &later->GetBrowserBanksColumn(), {{"Zz Bank", "A bank of ours"}}},
        {"Sound Designers", &later->GetDesignersColumn(), {{"Zz Someone", "Made it"}}},
        {"Styles", &later->GetCharacteristicsColumn(), {{"Zz Warm", "Soft"}}},
        {"Subtypes", &later->GetSubtypesColumn(), {}},
        {"Artists", &later->GetArtistsColumn(), {}},
        {"Instruments", &later->GetInstrumentsColumn(), {}},
    };
    for (const Case& c : cases)
    {
        // Fixed expectations come first: the comparison after this one would also pass if both
        // ways of reading were wrong alike. That one in turn covers the whole map, not just our
        // rows.
        EXPECT_EQ(OursOnly(c.mColumn->GetDescriptions()), c.mExpected) << c.mDisplayName;
        EXPECT_EQ(c.mColumn->GetDescriptions(), ReadAlone(*later, c.mDisplayName))
            << c.mDisplayName;
    }
}

TEST_F(ColumnDescriptions, TheOneReadServesOnlyItsDatabaseThreadAndLifetime)
{
    auto controller = MakeController();
    Database& database = controller->GetModel().GetDatabase();
    InsertDescriptionRows(database);
    Database other((mFolder.Path() / "other.db3").string(), ::Talvesk::Test::SystemSqliteApi());
    Database unloaded((mFolder.Path() / "none.db3").string(), std::vector<std::string>());

    // Null means no scope serves this column, which differs from an empty map: served, but without
    // rows.
    EXPECT_EQ(ColumnDescriptionsScope::Find(database, "Types"), nullptr);
    {
        const ColumnDescriptionsScope scope(database);
        const DescriptionMap* types = ColumnDescriptionsScope::Find(database, "Types");
        // An ASSERT, since the pointer is dereferenced next.
        ASSERT_NE(types, nullptr);
        EXPECT_EQ(OursOnly(*types),
                  (DescriptionMap{{"Zz Bass", "Deep lows"}, {"Zz Lead", "Cuts through"}}));
        // A column without rows reads none, without a statement of its own.
        const DescriptionMap* artists = ColumnDescriptionsScope::Find(database, "Artists");
        ASSERT_NE(artists, nullptr);
        EXPECT_TRUE(artists->empty());
        EXPECT_EQ(ColumnDescriptionsScope::Find(other, "Types"), nullptr);
        // Starting from a non-null pointer makes the null below proof that the thread's own lookup
        // returned it. The join comes before the read, so the two threads never touch the variable
        // at once.
        const DescriptionMap* elsewhere = types;
        std::thread([&] { elsewhere = ColumnDescriptionsScope::Find(database, "Types"); }).join();
        EXPECT_EQ(elsewhere, nullptr);
        {
            // An inner scope of a database that reads nothing leaves its columns to themselves.
            const ColumnDescriptionsScope inner(unloaded);
            EXPECT_EQ(ColumnDescriptionsScope::Find(unloaded, "Types"), nullptr);
            // The inner scope hides the outer one even for the outer one's database; the lookup
            // does not fall through.
            EXPECT_EQ(ColumnDescriptionsScope::Find(database, "Types"), nullptr);
        }
        // Comparing addresses, not contents, shows that the outer scope's same map is back and
        // earlier pointers into it still hold.
        EXPECT_EQ(ColumnDescriptionsScope::Find(database, "Types"), types);
    }
    EXPECT_EQ(ColumnDescriptionsScope::Find(database, "Types"), nullptr);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::DatabaseTest
