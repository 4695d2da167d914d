// The catalogue synchronisation on a real database: which rows each change of the catalogue
// source's list leaves, and the records read back.
#include "jucetalvesklib/tests/SoundStore/StoreFixture.h"

#include "jucetalvesklib/src/PresetBrowser/PresetBrowserModel.h"
#include "testsupport/src/LogCapture.h"

namespace Talvesk::JuceTalveskLib::StoreTest
{
namespace
{
class StoreCatalogueTest : public StoreFixture
{
protected:
    void SetUp() override { Open(); }
    void Sync(const std::vector<StoreProduct>& inProducts)
    {
        mStore->SyncPurchasablePacks(inProducts);
    }
    std::string Value(const std::string& inSql) { return Db().queryText(inSql); }
    int64_t Count(const std::string& inTable, const std::string& inWhere = "1")
    {
        return Db().queryInt("SELECT COUNT(*) FROM " + inTable + " WHERE " + inWhere);
    }
};

TEST_F(StoreCatalogueTest, CatalogueChangesGiveTheirRows)
{
    struct Case
    {
        const char* mName;
        std::vector<StoreProduct> mProducts;
        // Rows after the synchronisation.
        int64_t mPacks, mPreviews, mPresets, mSubgenreLinks, mSongLinks;
        std::string mHashOf1;
    };
    StoreProduct changed = Product(1, "Alpha", 111);
    changed.preview_names = {"Alpha new"};
    changed.genres = {{"Electronic", {"Ambient"}}};
    changed.demo_songs = {{"Other", "other.mp3", "", "https://example.test/other"}};
    StoreProduct noHash = Product(2, "Beta", std::nullopt);
    StoreProduct noGenres = Product(3, "Gamma", 3);
    noGenres.genres.clear();
    noGenres.demo_songs.clear();
    StoreProduct duplicates = Product(4, "Delta", 4);
    duplicates.preview_names = {"Same", "Same", "Other"};
    duplicates.preset_names = {"P", "P"};
    const std::vector<Case> cases = {
        {"first load", {Product(1, "Alpha", 11), Product(2, "Beta", 22)}, 2, 4, 6, 4, 2, "11"},
        {"changed hash", {changed, Product(2, "Beta", 22)}, 2, 3, 6, 3, 3, "111"},
        {"missing hash", {changed, noHash}, 2, 3, 6, 3, 3, "111"},
        {"missing genres and songs", {changed, noHash, noGenres}, 3, 5, 9, 3, 3, "111"},
        {"duplicate names", {changed, noHash, noGenres, duplicates}, 4, 7, 10, 5, 4, "111"},
        {"pack removed", {changed, noHash, duplicates}, 3, 5, 7, 5, 4, "111"},
        {"empty list", {}, 0, 0, 0, 0, 0, ""},
    };
    for (const Case& test : cases)
    {
        Sync(test.mProducts);
        EXPECT_EQ(Count("Purchasable_Packs"), test.mPacks) << test.mName;
        EXPECT_EQ(Count("Purchasable_Packs_Preview"), test.mPreviews) << test.mName;
        EXPECT_EQ(Count("Purchasable_Packs_Presets"), test.mPresets) << test.mName;
        EXPECT_EQ(Count("Purchasable_Packs_SubGenres"), test.mSubgenreLinks) << test.mName;
        EXPECT_EQ(Count("Purchasable_Packs_DemoSongs"), test.mSongLinks) << test.mName;
        EXPECT_EQ(Value("SELECT hash FROM Purchasable_Packs WHERE product_id = 1"), test.mHashOf1)
            << test.mName;
    }
    // The missing hash is stored as 0; genres, sub-genres and songs stay as lookup rows.
    EXPECT_EQ(Count("SubGenres"), 3);
    EXPECT_EQ(Count("Demo_Songs"), 4);
}

TEST_F(StoreCatalogueTest, ChangedPackKeepsItsLocalFlagsAndAddsDemoSongLinks)
{
    Sync({Product(1, "Alpha", 11)});
    EXPECT_EQ(Value("SELECT is_new || in_cart FROM Purchasable_Packs"), "10");
    Db().execute("UPDATE Purchasable_Packs SET is_new = 0, in_cart = 1");
    StoreProduct changed = Product(1, "Alpha", 12);
    changed.demo_songs = {{"Other", "", "", "https://example.test/other"}};
    changed.preset_names = {"Only"};
    Sync({changed});
    EXPECT_EQ(Value("SELECT is_new || in_cart FROM Purchasable_Packs"), "01");
    EXPECT_EQ(Count("Purchasable_Packs_DemoSongs"), 2);
    EXPECT_EQ(QueryRows(Db(), "SELECT name FROM Purchasable_Packs_Presets"), (Rows{{"Only"}}));
}

TEST_F(StoreCatalogueTest, UnchangedCatalogueRunsOnlyTheTransactionStatements)
{
    const std::vector<StoreProduct> products = {Product(1, "Alpha", 11), Product(2, "Beta", 22)};
    Sync(products);
    StatementLog::Get().mStatements.clear();
    StatementLog::Get().mRecording = true;
    Sync(products);
    StatementLog::Get().mRecording = false;
    const std::vector<std::string>& statements = StatementLog::Get().mStatements;
    ASSERT_EQ(statements.size(), 5u) << ::testing::PrintToString(statements);
    EXPECT_EQ(statements[0].rfind("BEGIN", 0), 0u);
    EXPECT_EQ(statements[1].rfind("SELECT product_id, hash", 0), 0u);
    EXPECT_EQ(statements[2].rfind("COMMIT", 0), 0u);
    EXPECT_EQ(statements[3].rfind("BEGIN", 0), 0u);
    EXPECT_EQ(statements[4].rfind("ROLLBACK", 0), 0u);
}

TEST_F(StoreCatalogueTest, HashIsStoredOnlyWithItsLinks)
{
    Db().execute("ALTER TABLE Purchasable_Packs_DemoSongs RENAME TO Moved");
    Sync({Product(1, "Alpha", 11)});
    // The catalogue row is there, its hash is not: the next run writes the links again.
    EXPECT_EQ(Value("SELECT hash FROM Purchasable_Packs WHERE product_id = 1"), "0");
    EXPECT_EQ(Count("Purchasable_Packs_Preview"), 0);
    Db().execute("ALTER TABLE Moved RENAME TO Purchasable_Packs_DemoSongs");
    Sync({Product(1, "Alpha", 11)});
    EXPECT_EQ(Value("SELECT hash FROM Purchasable_Packs WHERE product_id = 1"), "11");
    EXPECT_EQ(Count("Purchasable_Packs_Preview"), 2);
    EXPECT_EQ(Count("Purchasable_Packs_DemoSongs"), 1);
}

TEST_F(StoreCatalogueTest, NamesThatAreNoPlainPathElementAreRefused)
{
    ::Talvesk::Test::LogCapture log("soundstore error\n");
    std::vector<StoreProduct> products;
    int32_t id = 1;
    for (const char* name : {"", "..", ".", "a/b", "a\\b", "/abs", "C:x"})
    {
        products.push_back(Product(id, name, id));
        ++id;
    }
    StoreProduct badIcons = Product(id, "Good name", 1);
    ++id;
    badIcons.icons_folder = "../../etc";
    products.push_back(badIcons);
    products.push_back(Product(id, "It's fine", 5));
    Sync(products);
    EXPECT_EQ(QueryRows(Db(), "SELECT name FROM Purchasable_Packs"), (Rows{{"It's fine"}}));
    EXPECT_EQ(log.Matching("Refused the preset pack").size(), 8u);
}

TEST_F(StoreCatalogueTest, RecordsReadBackAsWritten)
{
    StoreProduct product = Product(7, "O'Brien's pack", 70);
    product.parents = {{12, "Zeta"}, {7, ""}};
    product.is_free = true;
    Sync({product});
    mStore->GetCatalogue().ReloadPresetPackShortInfos();
    const PresetPackShortInfo info = mStore->GetPresetPackShortInfo("O'Brien's pack");
    EXPECT_EQ(info.product_id, 7);
    EXPECT_TRUE(info.is_free);
    EXPECT_TRUE(info.is_new);
    EXPECT_EQ(info.price, "10,00 €");
    const StoreProduct read = mStore->GetCatalogue().ReadStoreProduct("O'Brien's pack");
    EXPECT_EQ(read.issued_on, product.issued_on);
    ASSERT_EQ(read.parents.size(), 2u);
    EXPECT_EQ(read.parents[0], (StoreProductParent{7, ""}));
    EXPECT_EQ(read.parents[1], (StoreProductParent{12, "Zeta"}));
    EXPECT_EQ(read.preview_names.size(), 2u);

    ::Talvesk::Test::LogCapture log("database warning\n");
    Db().execute("UPDATE Purchasable_Packs SET issued_on = 'not-a-date-time'");
    EXPECT_TRUE(
        mStore->GetCatalogue().ReadStoreProduct("O'Brien's pack").issued_on.is_not_a_date());
    EXPECT_EQ(log.Matching("of the pack 7: not-a-date-time is not a date.").size(), 1u);
    mStore->GetCatalogue().SetReloading(true);
    EXPECT_EQ(mStore->GetPresetPackShortInfo("O'Brien's pack").product_id, 0);
    EXPECT_EQ(log.Matching("GetPresetPackShortInfo during update for pack O'Brien's pack").size(),
              1u);
    mStore->GetCatalogue().SetReloading(false);
}

// The lookups by product id go through the id's key: the pack of that id, or none; a second
// row of a name already listed is not taken for it.
TEST_F(StoreCatalogueTest, ShortInfosAreFoundByProductId)
{
    Sync({Product(3, "A", 1), Product(9, "B", 2), Product(12, "A", 3)});
    StoreCatalogue& catalogue = mStore->GetCatalogue();
    catalogue.ReloadPresetPackShortInfos();
    ASSERT_NE(catalogue.FindShortInfoById(9), nullptr);
    EXPECT_EQ(catalogue.FindShortInfoById(9)->first, "B");
    EXPECT_EQ(catalogue.FindShortInfoById(9)->second.product_id, 9);
    EXPECT_EQ(catalogue.FindShortInfoById(4), nullptr);
    // One of the two rows named "A" is listed, and only its id finds it.
    const auto* first = catalogue.FindShortInfoById(3);
    const auto* second = catalogue.FindShortInfoById(12);
    ASSERT_TRUE((first == nullptr) != (second == nullptr));
    const auto* listed = first != nullptr ? first : second;
    EXPECT_EQ(listed->first, "A");
    EXPECT_EQ(listed->second.product_id, catalogue.GetShortInfos().at("A").product_id);
    EXPECT_EQ(mStore->GetPackName(9), "B");

    // Gone after a reload without it; none while reloading.
    Sync({Product(3, "A", 1)});
    catalogue.ReloadPresetPackShortInfos();
    EXPECT_EQ(catalogue.FindShortInfoById(9), nullptr);
    catalogue.SetReloading(true);
    EXPECT_EQ(catalogue.FindShortInfoById(3), nullptr);
    catalogue.SetReloading(false);
    EXPECT_NE(catalogue.FindShortInfoById(3), nullptr);
}

TEST(StoreTextForms, DatesAndParents)
{
    EXPECT_EQ(ParseIssuedOn("2023-Mar-05"), boost::gregorian::date(2023, 3, 5));
    EXPECT_EQ(ParseIssuedOn("2023/03/05"), boost::gregorian::date(2023, 3, 5));
    EXPECT_EQ(ParseIssuedOn("2023.3.5"), boost::gregorian::date(2023, 3, 5));
    EXPECT_FALSE(ParseIssuedOn("not-a-date-time"));
    EXPECT_FALSE(ParseIssuedOn("2023-13-01"));
    // Fields the date library reads as numbers: a non-digit refuses the date, also in a field
    // long enough to overflow the library's conversion; leading zeros do not.
    EXPECT_EQ(ParseIssuedOn("000002023-03-05"), boost::gregorian::date(2023, 3, 5));
    EXPECT_FALSE(ParseIssuedOn("+2023-03-05"));
    EXPECT_EQ(ParseIssuedOn("2023-03-05-extra&"), boost::gregorian::date(2023, 3, 5));
    EXPECT_FALSE(ParseIssuedOn("2023-03-5th"));
    EXPECT_FALSE(ParseIssuedOn("2023x-03-05"));
    EXPECT_FALSE(ParseIssuedOn("02024100000000000000000&00000000"));
    EXPECT_FALSE(ParseIssuedOn("2023-0000000&12-05"));
    EXPECT_FALSE(ParseIssuedOn("2023-03-00000000&5"));
    EXPECT_FALSE(ParseIssuedOn("2023-03"));
    EXPECT_EQ(FormatIssuedOn(boost::gregorian::date(2023, 3, 5)), "2023-03-05");
    EXPECT_EQ(FormatIssuedOn(boost::gregorian::date()), "not-a-date-time");
    EXPECT_EQ(FormatParents({{12, "A"}, {7, ""}}), "12,A;7,");
    const auto parents = ParseParents(";;12,Name,extra;x,Y;7");
    ASSERT_EQ(parents.size(), 3u);
    EXPECT_EQ(parents[0], (StoreProductParent{7, ""}));
    EXPECT_EQ(parents[1], (StoreProductParent{12, "Name"}));
    EXPECT_EQ(parents[2], (StoreProductParent{0, "Y"}));
}

TEST(StoreCatalogueSource, FileReaderTakesProductsAndRefusesBadOnes)
{
    const auto products = FileStoreCatalogueSource::ParseCatalogue(R"([
        {"product_id": 3, "name": "P", "hash": 9, "genres": {"G": ["S1", "S2"]},
         "issued_on": "2022-01-02", "demo_songs": [{"url": "https://x.test/a"}],
         "parents": [{"id": 1, "name": "Par"}]},
        {"product_id": "four"},
        7,
        {"product_id": 5, "name": "NoHash"}])");
    ASSERT_TRUE(products);
    ASSERT_EQ(products->size(), 2u);
    EXPECT_EQ((*products)[0].hash, 9);
    EXPECT_EQ((*products)[0].genres.at("G").size(), 2u);
    EXPECT_EQ((*products)[0].issued_on, boost::gregorian::date(2022, 1, 2));
    EXPECT_FALSE((*products)[1].hash);
    EXPECT_FALSE(FileStoreCatalogueSource::ParseCatalogue("{}"));
    EXPECT_FALSE(FileStoreCatalogueSource::ParseCatalogue("not json"));
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::StoreTest
