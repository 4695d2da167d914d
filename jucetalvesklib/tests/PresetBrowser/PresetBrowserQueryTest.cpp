// The result list over a real database filled from generated presets: every filter kind, the
// browse modes, the search rank, the sort codes, the instrument forms of the model; expected rows
// from the generator's records, not from SQL.
#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "jucetalvesklib/tests/PresetBrowser/BrowserFixture.h"
#include "testsupport/src/LogCapture.h"

namespace Talvesk::JuceTalveskLib::BrowserTest
{
namespace
{
// Works on its own copy and folds A to Z alone, so other bytes, such as those of accented letters,
// pass through unchanged.
std::string Lower(std::string inText)
{
    for (char& c : inText)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return inText;
}

// Ignores ASCII case on both sides, so "o'neil 1" is found in "O'Neil 12". An empty part is found
// in every text.
bool Holds(const std::string& inText, const std::string& inPart)
{
    return Lower(inText).find(Lower(inPart)) != std::string::npos;
}

// Sets up a browser over 300 generated presets and gives the tests Filter, so that a case is
// described by its selections, browse mode and search text.
class PresetBrowserQueryTest : public BrowserFixture
{
protected:
    // The presets are generated before the browser is opened on them, and the view is attached
    // last because it needs a controller. Tests that write more presets repeat the last two steps.
    void SetUp() override
    {
        Generate(300);
        Open();
        AttachView();
    }
    // Runs the query with the columns' selections as given, every other column clear.
    std::vector<std::string>
    Filter(const std::map<SmartFilledController*, std::vector<std::string>>& inSelections,
           int32_t inMode = 0, const std::string& inSearch = {})
    {
        Controller& browser = *mController;
        // Without this, the selections of an earlier case would stay in columns that the next case
        // does not name.
        browser.ClearSearchAndFilters(false);
        for (const auto& [column, names] : inSelections)
            column->SetSelectedItems(names, false);
        // Mode and search text are set on every call, so a case that leaves them out goes back to
        // mode 0 and no search.
        browser.GetModel().SetBrowseMode(inMode);
        browser.GetModel().SetSearchText(inSearch);
        // One refresh after the whole state is set. The steps before it pass false or go straight
        // to the model, and the result list is read right after this.
        browser.RefreshPresetList(true, true);
        return ResultPaths();
    }
};

// Each case pairs a browser state with a predicate on the generator's records, and the listed
// paths must equal those of the records that the predicate keeps.
TEST_F(PresetBrowserQueryTest, EveryFilterKindListsTheRecordsItSelects)
{
    Controller& b = *mController;
    Database& database = b.GetModel().GetDatabase();
    // A tag on the presets whose name starts with "Deep".
    b.GetModel().InsertTag("Blue", "Blue", 4, true, "0087CC");
    // The tag is attached by SQL straight into the link table. The case "the tag" checks the same
    // rule in C++: rfind("Deep ", 0) can match at position 0 alone, which makes it a prefix test.
    database.execute("INSERT INTO Preset_Tags_V2 (preset_key, tag_key, date_added) SELECT key_id, "
                     "(SELECT key_id FROM Tags_V2 WHERE name = 'Blue'), '0' FROM Preset_Id WHERE "
                     "name LIKE 'Deep %'");
    // Chosen once for the whole test, because Filter sets columns, mode and search text but no
    // tag. The case in mode 2 depends on it.
    b.SetSelectedTagName("Blue");
    // Two styles and a type and bank that one preset has together.
    std::vector<std::string> styles;
    PresetDataId sample;
    // Takes the first visible preset of instrument 68 with two or more styles. As the styles, type
    // and bank come from one record, the cases that combine them have at least this preset to
    // find.
    for (const Record& record : mRecords)
    {
        const auto found = record.mId.mCharacteristics.find("Styles");
        if (!record.mHidden && record.mId.mInstrumentId == 68 &&
            found != record.mId.mCharacteristics.end() && found->second.size() >= 2)
        {
            styles = {found->second[0], found->second[1]};
            sample = record.mId;
            break;
        }
    }
    // The cases index styles[0] and styles[1], so the test has to stop here if no such preset was
    // generated.
    ASSERT_EQ(styles.size(), 2u);
    struct Case
    {
        const char* mWhat;
        std::map<SmartFilledController*, std::vector<std::string>> mSelections;
        int32_t mMode;
        std::string mSearch;
        std::function<bool(const Record&)> mKeep;
    };
    // Names within one column widen the result, while different columns narrow it; characteristics
    // are the exception and must all be present. Names such as "Bank's 3" and "Ann O'Hara" are
    // there because an apostrophe ends an SQL string literal unless it is escaped or bound.
    const std::vector<Case> cases = {
        {"nothing", {}, 0, "", [](const Record&) { return true; }},
        {"a bank with a quote",
         {{&b.GetBanksColumn(), {"Bank's 3"}}},
         0,
         "",
         [](const Record& inR) { return inR.mId.mPack == "Bank's 3"; }},
        {"two banks",
         {{&b.GetBanksColumn(), {"Bank 0", "Bank 1"}}},
         0,
         "",
         [](const Record& inR) { return inR.mId.mPack == "Bank 0" || inR.mId.mPack == "Bank 1"; }},
        {"a type",
         {{&b.GetTypesColumn(), {"Bass"}}},
         0,
         "",
         [](const Record& inR) { return inR.mId.mType == "Bass"; }},
        {"a type and a subtype of another",
         {{&b.GetTypesColumn(), {"Bass", "Keys"}}, {&b.GetSubtypesColumn(), {"Sub Bass"}}},
         0,
         "",
         [](const Record& inR) {
             // A subtype narrows only the type it belongs to. With Bass, Keys and Sub Bass
             // selected, a Bass preset needs the subtype Sub Bass, while Keys presets stay
             // whatever their subtype.
             return inR.mId.mType == "Keys" ||
                    (inR.mId.mType == "Bass" && inR.mId.mSubtype == "Sub Bass");
         }},
        {"characteristics, all of them",
         {{&b.GetCharacteristicsColumn(), styles}},
         0,
         "",
         [&](const Record& inR)
         { return HasCharacteristic(inR, styles[0]) && HasCharacteristic(inR, styles[1]); }},
        {"a designer with a quote",
         {{&b.GetDesignersColumn(), {"Ann O'Hara"}}},
         0,
         "",
         [](const Record& inR) { return inR.mId.mSoundDesigner == "Ann O'Hara"; }},
        {"an artist",
         {{&b.GetArtistsColumn(), {"The Band's"}}},
         0,
         "",
         [](const Record& inR) { return inR.mId.mArtist == "The Band's"; }},
        {"a type and a bank",
         {{&b.GetTypesColumn(), {sample.mType}}, {&b.GetBanksColumn(), {sample.mPack}}},
         0,
         "",
         [&](const Record& inR)
         { return inR.mId.mType == sample.mType && inR.mId.mPack == sample.mPack; }},
        {"liked", {}, 1, "", [](const Record& inR) { return inR.mId.mIsFavorite; }},
        {"the tag",
         {},
         2,
         "",
         [](const Record& inR) { return inR.mId.mName.rfind("Deep ", 0) == 0; }},
        {"the user's", {}, 3, "", [](const Record& inR) { return !inR.mId.mIsFactory; }},
        {"the user's liked ones of a type",
         {{&b.GetTypesColumn(), {"Lead"}}},
         3,
         "",
         [](const Record& inR) { return !inR.mId.mIsFactory && inR.mId.mType == "Lead"; }},
        {"a search text",
         {},
         0,
         "o'neil 1",
         [](const Record& inR)
         { return Holds(inR.mId.mName, "o'neil 1") || Holds(inR.mId.mComment, "o'neil 1"); }},
    };
    for (const Case& c : cases)
    {
        const std::vector<std::string> expected = Expected(c.mKeep);
        // Two empty lists would compare equal, so a case that selects nothing must fail rather
        // than pass unnoticed.
        EXPECT_FALSE(expected.empty()) << c.mWhat;
        EXPECT_EQ(Filter(c.mSelections, c.mMode, c.mSearch), expected) << c.mWhat;
    }
}

TEST_F(PresetBrowserQueryTest, NameMatchesComeBeforeCommentMatches)
{
    // "s" is in some names ("Glass", "Soft") and in every comment.
    const std::string search = "s";
    const std::vector<std::string> found = Filter({}, 0, search);
    EXPECT_EQ(found, Expected(
                         [&](const Record& inR) {
                             return Holds(inR.mId.mName, search) || Holds(inR.mId.mComment, search);
                         }));
    // Latches at the first row whose name does not match. The order name, name, comment passes;
    // name, comment, name fails at the third row.
    bool commentSeen = false;
    size_t names = 0;
    for (const PresetRow& row : mController->GetModel().GetResults())
    {
        // A row that matches in both name and comment counts as a name match, so it belongs in the
        // leading group.
        const bool byName = Holds(row.mId.mName, search);
        EXPECT_FALSE(byName && commentSeen) << row.mId.mName << " after a comment match";
        commentSeen = commentSeen || !byName;
        names += byName ? 1 : 0;
    }
    // Both kinds of match must occur, or the order check above would hold without having compared
    // anything.
    EXPECT_GT(names, 0u);
    EXPECT_TRUE(commentSeen);
}

TEST_F(PresetBrowserQueryTest, SortCodesOrderTheList)
{
    Controller& b = *mController;
    // Three featured presets, the highest index first in the featured order.
    const std::vector<PresetRow> all = (Filter({}), b.GetModel().GetResults());
    ASSERT_GE(all.size(), 3u);
    // Rows 0, 7 and 14 of the unsorted-by-case list get featured_idx 10, 11 and 12.
    for (int i = 0; i < 3; ++i)
        b.GetModel().GetDatabase().execute(
            "INSERT INTO Featured (featured_idx, instrument_key, preset_key) VALUES (" +
            std::to_string(10 + i) + ", 68, " +
            std::to_string(all[static_cast<size_t>(i) * 7].mKey) + ")");
    using Key = std::tuple<std::string, std::string>;
    struct Case
    {
        const char* mWhat;
        // As the cases use it, the first flag puts favourites first, the second the featured
        // presets, the third value is the sort code and the fourth reverses it.
        PresetSortState mSort;
        // Tuples compare part by part, so the second string matters only when the first ones are
        // equal. Sorts on a single field leave it empty.
        std::function<Key(const PresetRow&)> mKey;
        bool mDescending;
    };
    const std::vector<Case> cases = {
        {"1 name",
         {false, false, 1, false, 3, false},
         [](const PresetRow& inRow) {
             return Key{Lower(inRow.mId.mName), ""};
         },
         false},
        {"1 name descending",
         {false, false, 1, true, 3, false},
         [](const PresetRow& inRow) {
             return Key{Lower(inRow.mId.mName), ""};
         },
         true},
        {"2 type and subtype",
         {false, false, 2, false, 1, false},
         [](const PresetRow& inRow) {
             return Key{Lower(inRow.mId.mType), Lower(inRow.mId.mSubtype)};
         },
         false},
        {"3 designer",
         {false, false, 3, false, 1, false},
         [](const PresetRow& inRow) {
             return Key{Lower(inRow.mId.mSoundDesigner), ""};
         },
         false},
        {"4 instrument",
         {false, false, 4, false, 1, false},
         [](const PresetRow& inRow) {
             // The ids are compared as text, which agrees with their number order while they have
             // equally many digits, as with "60" and "68".
             return Key{std::to_string(inRow.mId.mInstrumentId), ""};
         },
         false},
        {"5 bank",
         {false, false, 5, false, 1, false},
         [](const PresetRow& inRow) {
             return Key{Lower(inRow.mId.mPack), ""};
         },
         false},
        {"favourites first, then name",
         {true, false, 1, false, 3, false},
         [](const PresetRow& inRow) {
             // "0" sorts before "1", so favourites come first, and the name decides within each
             // group.
             return Key{inRow.mId.mIsFavorite ? "0" : "1", Lower(inRow.mId.mName)};
         },
         false},
    };
    for (const Case& c : cases)
    {
        b.GetModel().GetSortState() = c.mSort;
        b.RefreshPresetList(true, true);
        const std::vector<PresetRow>& rows = b.GetModel().GetResults();
        // Sorting may reorder the list but must neither drop nor add a row.
        ASSERT_EQ(rows.size(), all.size()) << c.mWhat;
        for (size_t i = 1; i < rows.size(); ++i)
        {
            const Key before = c.mKey(rows[i - 1]);
            const Key after = c.mKey(rows[i]);
            // Neighbours with equal keys pass in both directions, since only a strict inversion
            // fails. Ascending, "bass" after "bass" is accepted, but "bass" after "lead" is not.
            EXPECT_TRUE(c.mDescending ? !(before < after) : !(after < before))
                << c.mWhat << ": " << rows[i - 1].mId.mName << " before " << rows[i].mId.mName;
        }
    }
    // 6 and the featured order: the featured presets first, the highest index first.
    for (const PresetSortState sort : {PresetSortState{false, false, 6, false, 1, false},
                                       PresetSortState{false, true, 1, false, 3, false}})
    {
        b.GetModel().GetSortState() = sort;
        b.RefreshPresetList(true, true);
        const std::vector<PresetRow>& rows = b.GetModel().GetResults();
        ASSERT_GE(rows.size(), 3u);
        // Row 14 of the earlier list has the highest index, 12, so it leads, followed by row 7
        // with 11 and row 0 with 10.
        EXPECT_EQ(rows[0].mKey, all[14].mKey);
        EXPECT_EQ(rows[1].mKey, all[7].mKey);
        EXPECT_EQ(rows[2].mKey, all[0].mKey);
        EXPECT_TRUE(rows[0].mFeatured && !rows[3].mFeatured);
    }
}

TEST_F(PresetBrowserQueryTest, TheDesignersColumnListsThoseWithFifteenPresetsByCount)
{
    // 14 presets of one designer, 15 of another.
    for (const auto& [designer, count] :
         {std::pair<std::string, int>{"Fourteen", 14}, {"Fifteen", 15}})
        for (int i = 0; i < count; ++i)
        {
            PresetData preset;
            preset.mId = PresetDataId(designer + " " + std::to_string(i), "Designers");
            preset.mId.mInstrumentId = 68;
            preset.mId.mType = "Pad";
            preset.mId.mSoundDesigner = designer;
            WritePreset(preset);
        }
    // Opened again so that the presets just written are taken in. The controller is read from
    // mController afterwards, not through a reference from before.
    Open();
    AttachView();
    // Counted over every record, including the generated ones, because their designers can reach
    // the limit too.
    std::map<std::string, int> counts;
    for (const Record& record : mRecords)
        ++counts[record.mId.mSoundDesigner];
    const std::vector<std::string>& items = mController->GetDesignersColumn().GetItems();
    std::set<std::string> expected;
    // The limit is inclusive: 15 presets list a designer, 14 do not.
    for (const auto& [designer, count] : counts)
        if (count >= 15)
            expected.insert(designer);
    // Sets compare membership alone; the loop below checks the order by falling count, where equal
    // counts may stand either way.
    EXPECT_EQ(std::set<std::string>(items.begin(), items.end()), expected);
    EXPECT_EQ(std::count(items.begin(), items.end(), "Fourteen"), 0);
    // With exactly 15 presets this designer has the lowest count that is still listed, so it comes
    // last.
    EXPECT_EQ(items.back(), "Fifteen");
    for (size_t i = 1; i < items.size(); ++i)
        EXPECT_GE(counts[items[i - 1]], counts[items[i]]) << items[i];
    EXPECT_EQ(mViews["List Designers Filter"]->mItems, items);
}

// The instrument filter of the model: no instrument, one, an instrument whose single presets are
// not browsable, a superseded one; and the host's multi presets through "Multi".
TEST_F(PresetBrowserQueryTest, TheModelsInstrumentsDecideWhichPresetsAreBrowsed)
{
    const std::string multiOnly = GetInstrumentFullName(26, true);
    const std::string superseded = GetInstrumentFullName(6, true);
    // Writes four presets, one single and one multi for each of the two instruments, so that a
    // case can tell a rule on the mode from a rule on the instrument.
    for (const auto& [instrument, folder] :
         {std::pair<uint32_t, std::string>{26, multiOnly}, {6, superseded}})
        for (int32_t mode : {kModeSingle, kModeMulti})
        {
            PresetData preset;
            preset.mId = PresetDataId(
                "Other " + std::to_string(instrument) + " " + std::to_string(mode), "Others");
            preset.mId.mInstrumentId = instrument;
            preset.mId.mMode = mode;
            preset.mId.mType = "Keys";
            WritePreset(preset, folder);
        }
    const std::string host = GetInstrumentFullName(60, true);
    struct Case
    {
        const char* mWhat;
        std::vector<std::string> mInstruments;
        std::function<bool(const Record&)> mKeep;
    };
    const std::vector<Case> cases = {
        {"none", {}, [](const Record&) { return true; }},
        {"one", {"Kelvane V"}, [](const Record& inR) { return inR.mId.mInstrumentId == 68; }},
        {"26 in multi only",
         {"Kelvane V", multiOnly},
         [](const Record& inR)
         {
             // Of the two presets written for 26, the multi one is kept and the single one is left
             // out, although the model names the instrument.
             return inR.mId.mInstrumentId == 68 ||
                    (inR.mId.mInstrumentId == 26 && inR.mId.mMode == kModeMulti);
         }},
        {"superseded dropped",
         {"Kelvane V", superseded},
         [](const Record& inR) { return inR.mId.mInstrumentId == 68; }},
        {"with the host",
         {"Kelvane V", host},
         [](const Record& inR)
         { return inR.mId.mInstrumentId == 68 || inR.mId.mInstrumentId == 60; }},
    };
    for (const Case& c : cases)
    {
        // The instruments are handed over on opening, so each case opens the browser anew and
        // attaches the view to it.
        Controller& browser = Open(c.mInstruments);
        AttachView();
        std::vector<std::string> expected;
        for (const Record& record : mRecords)
            if (!record.mHidden && c.mKeep(record))
                expected.push_back(record.mPath);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(ResultPaths(), expected) << c.mWhat;
        // The menus' list of the model's instruments is the same.
        std::vector<std::string> menu;
        for (const PresetDataId& id : browser.GetPresets(2, 60))
            menu.push_back(id.mName);
        // Compares the number of entries, not their names.
        EXPECT_EQ(menu.size(), expected.size()) << c.mWhat;
    }
    // "Multi" alone: the host's presets with an instrument in both parts.
    Filter({{&mController->GetInstrumentsColumn(), {"Multi"}}});
    std::vector<std::string> multi;
    // Both parts must have an instrument; a host preset with one part empty is not expected. The
    // browser is still the one of the last case, which includes the host.
    for (const Record& record : mRecords)
        if (!record.mHidden && record.mId.mInstrumentId == 60 && record.mId.mInstrumentPart1 != 0 &&
            record.mId.mInstrumentPart2 != 0)
            multi.push_back(record.mPath);
    std::sort(multi.begin(), multi.end());
    EXPECT_FALSE(multi.empty());
    EXPECT_EQ(ResultPaths(), multi);
}
// Each listing logs its statement under its own name; the instrument-wide one tests only
// visibility when any mode and any instrument are asked for.
TEST_F(PresetBrowserQueryTest, ThePresetListingsLogTheirStatementsUnderTheirOwnNames)
{
    Controller& browser = *mController;
    ::Talvesk::Test::LogCapture log("database debug\n");
    EXPECT_FALSE(browser.GetPresets(2, 105).empty());
    const std::vector<std::string> all = log.Matching("[GetPresets] ");
    // One call logs one statement, and the exact text is matched below, spaces and brackets
    // included.
    ASSERT_EQ(all.size(), 1u);
    EXPECT_NE(all.front().find(" (pi.hide_in_browser = 0) "), std::string::npos);
    // With 2 for any mode and 105 for any instrument, the statement must carry no condition on
    // either column.
    EXPECT_EQ(all.front().find("pi.mode ="), std::string::npos);
    EXPECT_EQ(all.front().find("pi.instrument_key ="), std::string::npos);
    EXPECT_TRUE(log.Matching("[GetPresetsByTypesAndPacks] ").empty());

    EXPECT_FALSE(browser.GetPresetsByTypesAndPacks(2, "", 2, "", 105, "", {}, true).empty());
    const std::vector<std::string> banks = log.Matching("[GetPresetsByTypesAndPacks] ");
    ASSERT_EQ(banks.size(), 1u);
    EXPECT_NE(banks.front().find(" pi.hide_in_browser=0 "), std::string::npos);
    // Still the one entry from the first call, so the second listing has logged nothing under the
    // other name.
    EXPECT_EQ(log.Matching("[GetPresets] ").size(), 1u);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::BrowserTest
