// The preset database as an installed plug-in makes it: the built bundle in a data root laid out
// by scripts/install populates "db.db3" in the background at its first start, with a row for
// every factory preset as its source states it and the shipped featured order; a later start
// reads no unchanged file again; a preset saved through the preset manager has its row at once.
#include "kelvane/tests/ControllerTestRig.h"
#include "kelvane/tests/factory/FactoryPresetSupport.h"
#include "kelvane/tests/factory/InstalledCopy.h"
#include "kelvane/tests/factory/InstalledDatabase.h"

#include "basictools/xml/xml_tools.h"
#include "jucetalvesklib/src/PresetBrowser/Database.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserController.h"
#include "jucetalvesklib/src/PresetBrowser/PresetPaths.h"
#include "testsupport/db/SystemSqlite.h"
#include "wrapperlib/src/Presets/PresetManager.h"

#include <set>
#include <sstream>

namespace Talvesk::Kelvane::FactoryTest
{
namespace
{
using JuceTalveskLib::Database;
using JuceTalveskLib::MakeComparablePath;
using JuceTalveskLib::SqlStatement;

// Splits the list at its commas, drops the spaces before each word and sorts the words, so that "
// Warm, Bright" gives {"Bright", "Warm"} and can be compared with a query ordered by name. An
// empty list gives no words. Each word must hold something other than spaces, since substr throws
// when find_first_not_of finds nothing.
std::vector<std::string> SortedWords(const std::string& inList)
{
    std::vector<std::string> words;
    std::istringstream list(inList);
    for (std::string word; std::getline(list, word, ',');)
        words.push_back(word.substr(word.find_first_not_of(' ')));
    std::sort(words.begin(), words.end());
    return words;
}

// Flattens a whole query result into one text, so that two results can be compared with a single
// expectation. Each column ends in "|" and each row in a newline: a lone count of 68 reads
// "68|\n".
std::string Rows(Database& ioDatabase, const std::string& inSql)
{
    std::string rows;
    ioDatabase.execute(inSql,
                       [&](int inColumns, char** inValues, char**)
                       {
                           // An SQL NULL arrives as a null pointer, from which no std::string may
                           // be built; the marker also keeps it apart from an empty text.
                           for (int i = 0; i < inColumns; ++i)
                               rows += std::string(inValues[i] ? inValues[i] : "<null>") + "|";
                           rows += "\n";
                           return 0;
                       });
    return rows;
}

// The "path" attributes of the featured file, in file order.
std::vector<std::string> FeaturedItems(const fs::path& inFile)
{
    xml_tools::Document document;
    std::string text;
    std::vector<std::string> items;
    const xml_tools::Node* root = xml_tools::LoadXMLRootNode(inFile.string(), document, text);
    // A file without a root node gives an empty list, which the caller must rule out before
    // comparing.
    for (const xml_tools::Node* node = root ? root->first_node("item") : nullptr; node;
         node = node->next_sibling("item"))
        items.push_back(xml_tools::GetRequiredAttribute(node, "path"));
    return items;
}

TEST(InstalledPresetDatabase, TheFirstStartFillsItFromTheInstalledLibrary)
{
    InstalledCopy install;
    const fs::path databasePath = install.DataRoot() / "Presets" / "db.db3";
    // No database may exist yet, or the one found after the session could be a copy that was
    // installed rather than filled by this start.
    EXPECT_FALSE(fs::exists(databasePath));
    BundleInstance bundle(install.Bundle().string());
    {
        // The session lives only in this block, so it has ended before the test opens the database
        // itself.
        auto session = bundle.NewSession(48000.0);
        ASSERT_TRUE(session);
        ASSERT_TRUE(WaitForPopulation(databasePath));
    }
    ASSERT_TRUE(fs::is_regular_file(databasePath));
    Database database(databasePath.string(), ::Talvesk::Test::SystemSqliteApi());
    EXPECT_EQ(database.queryText("PRAGMA integrity_check"), "ok");
    EXPECT_EQ(database.queryText("PRAGMA user_version"), "51");

    const std::vector<std::string> names = FactoryPresetNames();
    // The count is pinned because an empty or shortened list of names would let the loop below
    // pass with little or nothing compared.
    ASSERT_EQ(names.size(), 67u);
    // Together with the lookup by name below, the equal count shows that there are no rows beyond
    // the factory presets.
    EXPECT_EQ(database.queryInt("SELECT COUNT(*) FROM Preset_Id"), 67);
    for (const std::string& name : names)
    {
        SCOPED_TRACE(name);
        const auto source = SourceMetadata(name);
        // Rows are looked up by path, so the path has to be put into the comparable form before it
        // can match file_path.
        const std::string path = MakeComparablePath(install.Product() / "Factory" / name, true);
        // These are inner joins: a preset whose pack, type, subtype or designer has no matching
        // row returns nothing, and the empty fields then fail the comparison. A preset without a
        // subtype therefore still needs a subtype row, one with an empty name.
        SqlStatement row("SELECT pi.name, p.name, p.factory, t.name, st.name, sd.name, "
                         "pi.comment, pi.instrument_key, pi.hide_in_browser, pi.mode FROM "
                         "Preset_Id pi JOIN Packs p ON p.key_id = pi.pack JOIN Types_V2 t ON "
                         "t.key_id = pi.type_v2 JOIN Subtypes_V2 st ON st.key_id = pi.subtype_v2 "
                         "JOIN Sound_Designers sd ON sd.key_id = pi.sound_designer WHERE "
                         "pi.file_path = ");
        row.Bind(path);
        std::vector<std::string> fields;
        database.execute(row,
                         [&](int inColumns, char** inValues, char**)
                         {
                             for (int i = 0; i < inColumns; ++i)
                                 fields.emplace_back(inValues[i] ? inValues[i] : "<null>");
                             return 0;
                         });
        const std::string author = source.count("author") ? source.at("author") : "Kelvane V";
        // The order follows the SELECT list: "1" is the factory flag of the pack, and "68", "0",
        // "0" are instrument_key, hide_in_browser and mode. Name, bank and type must be in the
        // source, as at() throws without them; the subtype and the comment may be missing and are
        // then expected empty.
        EXPECT_EQ(fields,
                  (std::vector<std::string>{
                      source.at("name"), source.at("bank"), "1", source.at("type"),
                      source.count("subtype") ? source.at("subtype") : "", author,
                      source.count("comment") ? source.at("comment") : "", "68", "0", "0"}));
        std::vector<std::string> words;
        SqlStatement characteristics(
            "SELECT c.name FROM Preset_Characteristics pc JOIN Characteristics c ON c.key_id = "
            "pc.characteristic_key JOIN Preset_Id pi ON pi.key_id = pc.preset_key WHERE "
            "pi.file_path = ");
        // The path goes in as the value after "pi.file_path = ", so the ORDER BY can only be
        // appended once it is bound.
        characteristics.Bind(path) << " ORDER BY c.name";
        database.execute(characteristics, &JuceTalveskLib::CollectFirstColumnCallback, &words);
        EXPECT_EQ(words, SortedWords(source.at("characteristics")));
    }

    // The shipped featured items, first one highest.
    std::vector<std::string> featured;
    // The closing slash is part of the prefix cut off below, which leaves paths relative to the
    // presets folder as the featured file has them: with "/d/Presets/", 11 characters,
    // "/d/Presets/A/B" becomes "A/B".
    const std::string root = MakeComparablePath(install.DataRoot() / "Presets", true) + "/";
    database.execute("SELECT pi.file_path FROM Featured f JOIN Preset_Id pi ON pi.key_id = "
                     "f.preset_key WHERE f.instrument_key = 68 ORDER BY f.featured_idx DESC",
                     [&](int, char** inValues, char**)
                     {
                         featured.emplace_back(std::string(inValues[0]).substr(root.size()));
                         return 0;
                     });
    const std::vector<std::string> shipped =
        FeaturedItems(install.Product() / "presets.featured.xml");
    // Two empty lists would compare equal, so the shipped one must hold something.
    EXPECT_FALSE(shipped.empty());
    EXPECT_EQ(featured, shipped);
    EXPECT_EQ(database.queryInt("SELECT COUNT(*) FROM Tags_V2"), 7);
    EXPECT_TRUE(install.LogLinesWith("query failed").empty());

    // A later start that populates again reads no unchanged file: a changed comment behind an
    // unchanged time of last write stays unseen.
    const std::string before = Rows(database, "SELECT key_id, name, file_path, time_last_save, "
                                              "comment FROM Preset_Id ORDER BY key_id");
    for (const std::string& name : names)
    {
        const fs::path file = install.Product() / "Factory" / name;
        // Taken before the file is rewritten and put back afterwards, because the write itself
        // would move the time and make the file count as changed.
        const auto time = fs::last_write_time(file);
        JuceTalveskLib::PresetData record;
        ASSERT_TRUE(JuceTalveskLib::PresetData::ReadPresetFile(file.string(), record, 0));
        record.mId.mComment = "Changed behind the database's back.";
        ASSERT_TRUE(JuceTalveskLib::PresetData::WritePresetFile(file.string(), record));
        fs::last_write_time(file, time);
    }
    // The first start is long over: its mark reads as old, so the next start populates.
    database.execute("UPDATE Status SET timestamp = '1' WHERE name = 'DBUpdate'");
    {
        auto session = bundle.NewSession(48000.0);
        ASSERT_TRUE(session);
        ASSERT_TRUE(WaitForPopulation(databasePath));
    }
    // Shows that the second start really went through a population; had it been skipped, the
    // unchanged rows below would prove nothing.
    EXPECT_NE(database.queryText("SELECT timestamp FROM Status WHERE name = 'DBUpdate'"), "1");
    // The key_id is part of the comparison, so a row that was deleted and inserted again under a
    // new key would show as well.
    EXPECT_EQ(Rows(database, "SELECT key_id, name, file_path, time_last_save, comment FROM "
                             "Preset_Id ORDER BY key_id"),
              before);
}

TEST(InstalledPresetDatabase, APresetSavedThroughThePresetManagerHasItsRowAtOnce)
{
    ControllerTestRig rig;
    // The library has to be in place before the controller is made, since the population it starts
    // reads from there.
    ASSERT_TRUE(InstallIntoDataRoot(rig.DataRoot()));
    const fs::path presets = rig.DataRoot() / "Talvesk" / "Presets";
    ASSERT_TRUE(fs::is_directory(presets / "Kelvane V" / "Factory"));

    auto controller = rig.MakeInitializedController();
    // Without this wait the background population could still be adding rows while the count below
    // is taken.
    ASSERT_TRUE(WaitForPopulation(presets / "db.db3"));
    WrapperLib::PresetManager& manager = *controller->GetPresetManagerObject();
    // The browser starts in the view of every preset, not the liked ones.
    const auto* browser = dynamic_cast<const JuceTalveskLib::PresetBrowserController*>(
        &manager.GetPresetBrowserController());
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->GetBrowseMode(), 0);
    // Starts from the controller's current state, so only the identity of the preset has to be
    // filled in here.
    JuceTalveskLib::PresetData record = manager.GetCurrentState();
    record.mId.mName = "Saved Right Now";
    record.mId.mPack = "My Bank";
    record.mId.mType = "Bass";
    record.mId.mSoundDesigner = "Tester";
    record.mId.mInstrumentId = 68;
    const auto saved = manager.SavePresetFileAndUpdatePresetList(record, 0, false, false);
    // Stops here on a failed save, as the lookup below relies on the path it returned.
    ASSERT_TRUE(saved.mOk);
    // Nothing waits between the save and these queries, so a row that only a later population
    // would add makes the test fail.
    Database database((presets / "db.db3").string(), ::Talvesk::Test::SystemSqliteApi());
    SqlStatement row("SELECT pi.name, p.name, p.factory FROM Preset_Id pi JOIN Packs p ON "
                     "p.key_id = pi.pack WHERE pi.file_path = ");
    row.Bind(MakeComparablePath(saved.mPath, true));
    // The 67 factory presets and the saved one make 68 rows; that this equals the instrument id
    // set above is chance.
    EXPECT_EQ(Rows(database, "SELECT COUNT(*) FROM Preset_Id"), "68|\n");
    std::string found;
    database.execute(row,
                     [&](int inColumns, char** inValues, char**)
                     {
                         for (int i = 0; i < inColumns; ++i)
                             found += std::string(inValues[i] ? inValues[i] : "") + "|";
                         return 0;
                     });
    // The factory flag is 0 for the user's bank, where the installed presets have 1.
    EXPECT_EQ(found, "Saved Right Now|My Bank|0|");
    // The browser must know the new bank too, not only the database.
    EXPECT_TRUE(controller->GetPresetManagerObject()->GetPresetBrowserController().BankNameExists(
        "My Bank"));
    EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
}
} // namespace
} // namespace Talvesk::Kelvane::FactoryTest
