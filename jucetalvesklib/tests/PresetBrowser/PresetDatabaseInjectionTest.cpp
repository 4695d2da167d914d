// Outside text through the database's writes, lookups and completion: whatever it holds, it is
// stored and found as it is, and the schema and the other rows stay as they were.
#include "jucetalvesklib/tests/PresetBrowser/PresetDatabaseFixture.h"

namespace Talvesk::JuceTalveskLib::DatabaseTest
{
namespace
{
// Gives two upper-case digits a byte, the form SQLite's hex() returns: "%_%" becomes "255F25".
std::string Hex(const std::string& inText)
{
    static const char* const kDigits = "0123456789ABCDEF";
    std::string hex;
    // The bytes are read as unsigned so that 0xFF gives index 15; a negative char would index
    // before the table.
    for (const unsigned char c : inText)
    {
        hex += kDigits[c >> 4];
        hex += kDigits[c & 15];
    }
    return hex;
}

// A file-name form of a value: no separator, no NUL.
std::string FileNameOf(std::string inText)
{
    // Only the path is altered this way; the names stored in the database keep the full text.
    // "before\0after" becomes "before_after" here.
    for (char& c : inText)
        if (c == '/' || c == '\0')
            c = '_';
    // The cut keeps the 10 KB case within the length file systems usually allow for a name.
    return inText.substr(0, 200);
}

class PresetDatabaseInjection : public PresetDatabaseFixture
{
};

// One database serves all the cases, so each new text is written and looked up among the rows of
// the earlier ones and the bystander.
TEST_F(PresetDatabaseInjection, OutsideTextIsStoredAndFoundAsItIs)
{
    struct Case
    {
        const char* mName;
        std::string mText;
    };
    // The NUL case passes its length of 12 (6 + 1 + 5), because a string built from the bare
    // literal would end at "before".
    const Case cases[] = {
        {"quotes", "O'Brien's \"best\" `x`"},
        {"comment", "Pad -- the rest is comment"},
        {"statement", "x'); DROP TABLE Preset_Id; --"},
        {"semicolon drop", ";DROP TABLE Packs"},
        {"nul", std::string("before\0after", 12)},
        {"bad utf-8", "\xff\xfe\xc3(\xa0\xa1"},
        {"wildcards", "%_%"},
        {"10 KB", std::string(10 * 1024, '\'')},
    };
    auto controller = MakeController();
    controller->Init(false);
    Database& database = controller->GetModel().GetDatabase();
    // A preset every case must leave alone.
    PresetDataId bystander("Bystander", "Plain Bank");
    bystander.mInstrumentId = 68;
    bystander.mType = "Bass";
    const std::string bystanderPath = (Product() / "User" / "Plain Bank" / "Bystander").string();
    controller->AddPresetToDatabase(bystander, bystanderPath, 1, true);
    // The sql column holds the text that created each table or index, so a dropped, added or
    // altered one shows up in the comparison.
    const Rows schema =
        QueryRows(database, "SELECT type, name, sql FROM sqlite_master ORDER BY name");
    // All columns are taken, so a stray update to any of them is noticed as well as a deletion.
    const Rows bystanderRow =
        QueryRows(database, "SELECT * FROM Preset_Id WHERE name = 'Bystander'");

    for (const Case& c : cases)
    {
        // The same text fills every field, so a single expected value serves all the columns
        // checked below.
        PresetDataId id(c.mText, c.mText);
        id.mInstrumentId = 68;
        id.mSoundDesigner = c.mText;
        id.mArtist = c.mText;
        id.mType = c.mText;
        id.mSubtype = c.mText;
        id.mComment = c.mText;
        id.mMetadata[c.mText] = c.mText;
        id.mCharacteristics["Styles"] = {c.mText};
        const std::string path =
            (Product() / "User" / FileNameOf(c.mText) / FileNameOf(c.mText)).string();
        // The returned key selects the rows in the queries that follow, so the test stops here if
        // the insert gave none.
        const int64_t key = controller->AddPresetToDatabase(id, path, 2, true);
        ASSERT_GT(key, 0) << c.mName;
        // Hex of the blob is compared because QueryRows reads C strings, which would hide
        // everything after a NUL. The key may be joined into the SQL as it is made from a number.
        const std::string keyText = std::to_string(key);
        // Every column holds the bytes given.
        EXPECT_EQ(QueryRows(database, "SELECT hex(CAST(pi.name AS BLOB)), hex(CAST(p.name AS "
                                      "BLOB)), hex(CAST(sd.name AS BLOB)), hex(CAST(a.name AS "
                                      "BLOB)), hex(CAST(t.name AS BLOB)), hex(CAST(st.name AS "
                                      "BLOB)), hex(CAST(pi.comment AS BLOB)) FROM Preset_Id pi "
                                      "JOIN Packs p ON p.key_id = pi.pack JOIN Sound_Designers sd "
                                      "ON sd.key_id = pi.sound_designer JOIN Artists a ON "
                                      "a.key_id = pi.artist JOIN Types_V2 t ON t.key_id = "
                                      "pi.type_v2 JOIN Subtypes_V2 st ON st.key_id = "
                                      "pi.subtype_v2 WHERE pi.key_id = " +
                                          keyText),
                  (Rows{std::vector<std::string>(7, Hex(c.mText))}))
            << c.mName;
        EXPECT_EQ(QueryRows(database, "SELECT hex(CAST(name AS BLOB)), hex(CAST(value AS BLOB)) "
                                      "FROM Preset_Metadata WHERE preset_key = " +
                                          keyText),
                  (Rows{{Hex(c.mText), Hex(c.mText)}}))
            << c.mName;
        // Lookups find it, and only it.
        EXPECT_TRUE(controller->PresetNameExists(c.mText)) << c.mName;
        EXPECT_TRUE(controller->BankExists(c.mText)) << c.mName;
        EXPECT_EQ(controller->GetPresetFilePath(id, true), MakeComparablePath(path, true))
            << c.mName;
        // Exactly one hit is expected: if "%_%" were taken as a pattern, it would match the
        // bystander and other rows too.
        EXPECT_EQ(controller->FindPresetFiles(c.mText, c.mText, 68).size(), 1u) << c.mName;
        EXPECT_EQ(controller->GetModel().GetTypeKey(c.mText).empty(), false) << c.mName;
        controller->GetModel().InsertTag(c.mText, c.mText, 0, true, c.mText);
        EXPECT_FALSE(controller->GetModel().GetTagKey(c.mText).empty()) << c.mName;
        controller->GetModel().InsertPlaylist(c.mText, "68", 0);
        // The song is filed under the playlist's key, so the key is fetched between the two
        // inserts.
        const std::string playlist = controller->GetModel().GetPlaylistKey(c.mText, "68");
        controller->GetModel().InsertSong(playlist, c.mText, 0);
        EXPECT_TRUE(controller->GetModel().SongExists(c.mText, "68", c.mText)) << c.mName;
        // In the NUL case the added "x" comes after the NUL, so a lookup that stopped there would
        // wrongly find the preset.
        EXPECT_FALSE(controller->PresetNameExists(c.mText + "x")) << c.mName;
        // Completion and suggestions run with the text bound.
        const auto names = controller->CompletePresetName(c.mText, "", 68);
        // Completion is expected to give the name up to its first NUL, so "before" for that case.
        // Without a NUL, find returns npos and the whole text is compared.
        EXPECT_NE(std::find(names.begin(), names.end(), c.mText.substr(0, c.mText.find('\0'))),
                  names.end())
            << c.mName;
        // The results of these two are not examined; the calls have to leave the schema and the
        // bystander unchanged, which is compared below.
        controller->CompleteBankName(c.mText, c.mText, 0);
        controller->CompleteInstrumentName(c.mText, c.mText, c.mText);
        CollectedValues suggestions;
        // Zero is SQLite's success code, so this checks that the built query is valid SQL whatever
        // the text holds; the suggestions themselves are not compared.
        EXPECT_EQ(
            database.execute(controller->BuildNameSuggestionQuery(c.mText, "Types_V2", "type_v2")
                                 << " LIMIT 5",
                             &CollectValuesCallback, &suggestions),
            0)
            << c.mName;
        // Comparing inside the loop ties any damage to the case that caused it.
        EXPECT_EQ(QueryRows(database, "SELECT type, name, sql FROM sqlite_master ORDER BY name"),
                  schema)
            << c.mName;
        EXPECT_EQ(QueryRows(database, "SELECT * FROM Preset_Id WHERE name = 'Bystander'"),
                  bystanderRow)
            << c.mName;
    }
    // Eight cases and the bystander make nine rows, so none has replaced another and none was
    // added twice.
    EXPECT_EQ(Count(*controller, "Preset_Id"), static_cast<int64_t>(std::size(cases)) + 1);
    // A suggestion table that is not one of the browser's is refused, not pasted.
    EXPECT_TRUE(
        controller->BuildNameSuggestionQuery("a", "Preset_Id; DROP TABLE Packs", "x").IsEmpty());
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::DatabaseTest
