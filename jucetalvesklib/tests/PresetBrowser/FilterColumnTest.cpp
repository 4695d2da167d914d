// The filter columns over a real database: which items each column still offers under the other
// columns' selections, clicks in single- and multiple-choice columns, "All" mode, the cursor's
// moves over enabled items, the bank and type orders, and the key groups of the conditions.
#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "constants/PresetDatabaseSchema.h"
#include "jucetalvesklib/tests/PresetBrowser/BrowserFixture.h"

namespace Talvesk::JuceTalveskLib::BrowserTest
{
namespace
{
// Compares the columns' matching names and the result list with answers worked out in C++ from the
// records the tests wrote, not with further queries. A test writes its presets first, then opens
// the controller and, in most cases, attaches the fake view; it sets selections and calls
// RefreshPresetList before reading matching sets or results. A column's matching set leaves out
// its own selection, so that other choices stay open, while the characteristics column counts the
// whole filter. Later tests change the database under an open browser, follow the active filter
// list, and check clicks, cursor moves, orders and the SQL conditions the columns build.
class FilterColumnTest : public BrowserFixture
{
protected:
    // The names inName gives of the visible records of instrument 68 that pass inKeep.
    std::set<std::string>
    NamesOf(const std::function<bool(const Record&)>& inKeep,
            const std::function<std::vector<std::string>(const Record&)>& inName) const
    {
        // A set, as a column offers a name once however many records carry it. Hidden records and
        // other instruments are dropped here, so the conditions passed in need not test for them.
        std::set<std::string> names;
        for (const Record& record : mRecords)
            if (!record.mHidden && record.mId.mInstrumentId == 68 && inKeep(record))
                for (const std::string& name : inName(record))
                    names.insert(name);
        return names;
    }
    // Flattens the lists of all characteristic types into one. A record without characteristics
    // gives an empty list and so adds no name in NamesOf.
    static std::vector<std::string> CharacteristicsOf(const Record& inRecord)
    {
        std::vector<std::string> names;
        for (const auto& [type, list] : inRecord.mId.mCharacteristics)
            names.insert(names.end(), list.begin(), list.end());
        return names;
    }
};

TEST_F(FilterColumnTest, EachColumnMatchesUnderTheOthersSelectionsCharacteristicsUnderAll)
{
    Generate(300);
    Controller& b = Open();
    AttachView();
    // All three selections come from one existing preset, so the combined filter has at least that
    // result while the search is empty. The reference points into mRecords, so no record may be
    // added after this.
    const Record& sample = *std::find_if(mRecords.begin(), mRecords.end(),
                                         [](const Record& inR)
                                         {
                                             return !inR.mHidden && inR.mId.mInstrumentId == 68 &&
                                                    inR.mId.mCharacteristics.count("Styles") != 0;
                                         });
    const std::string type = sample.mId.mType;
    const std::string bank = sample.mId.mPack;
    const std::string style = sample.mId.mCharacteristics.at("Styles").front();
    for (const std::string& search : {std::string(), std::string("s")})
    {
        SCOPED_TRACE("search \"" + search + "\"");
        // Starts each round from an empty filter; the selections and the search text must then be
        // set before the single refresh that works out results and matching sets together.
        b.ClearSearchAndFilters(false);
        b.GetTypesColumn().SetSelectedItems({type}, false);
        b.GetBanksColumn().SetSelectedItems({bank}, false);
        b.GetCharacteristicsColumn().SetSelectedItems({style}, false);
        b.GetModel().SetSearchText(search);
        b.RefreshPresetList(true, true);
        // Lowers just the letters A to Z and leaves the bytes of other characters alone. The
        // search texts used are lower case already, so only the record's side goes through it.
        const auto lower = [](std::string inText)
        {
            std::transform(inText.begin(), inText.end(), inText.begin(),
                           [](char inC)
                           { return inC >= 'A' && inC <= 'Z' ? inC - 'A' + 'a' : inC; });
            return inText;
        };
        // A search text may appear in the name or in the comment; an empty one lets each record
        // pass.
        const auto found = [&](const Record& inR)
        {
            return search.empty() || lower(inR.mId.mName).find(search) != std::string::npos ||
                   lower(inR.mId.mComment).find(search) != std::string::npos;
        };
        const auto ofType = [&](const Record& inR) { return inR.mId.mType == type; };
        const auto ofBank = [&](const Record& inR) { return inR.mId.mPack == bank; };
        const auto styled = [&](const Record& inR) { return HasCharacteristic(inR, style); };
        // The chosen type is left out of the condition: the column must go on offering the other
        // types that this bank and style have.
        EXPECT_EQ(
            b.GetTypesColumn().GetMatchingSet(),
            NamesOf([&](const Record& inR) { return ofBank(inR) && styled(inR) && found(inR); },
                    [](const Record& inR) { return std::vector<std::string>{inR.mId.mType}; }));
        // The subtypes leave out the type as well, so choosing a type does not narrow their
        // matching set.
        EXPECT_EQ(
            b.GetSubtypesColumn().GetMatchingSet(),
            NamesOf([&](const Record& inR) { return ofBank(inR) && styled(inR) && found(inR); },
                    [](const Record& inR) { return std::vector<std::string>{inR.mId.mSubtype}; }));
        EXPECT_EQ(
            b.GetBanksColumn().GetMatchingSet(),
            NamesOf([&](const Record& inR) { return ofType(inR) && styled(inR) && found(inR); },
                    [](const Record& inR) { return std::vector<std::string>{inR.mId.mPack}; }));
        const auto all = [&](const Record& inR)
        { return ofType(inR) && ofBank(inR) && styled(inR) && found(inR); };
        // Nothing is chosen among designers or artists, so no condition is left out for them and
        // the whole filter applies.
        EXPECT_EQ(b.GetDesignersColumn().GetMatchingSet(),
                  NamesOf(all, [](const Record& inR)
                          { return std::vector<std::string>{inR.mId.mSoundDesigner}; }));
        // A record without an artist gives no name at all; an empty string here would ask the
        // column to match an item without a name.
        EXPECT_EQ(b.GetArtistsColumn().GetMatchingSet(),
                  NamesOf(all,
                          [](const Record& inR)
                          {
                              return inR.mId.mArtist.empty()
                                         ? std::vector<std::string>()
                                         : std::vector<std::string>{inR.mId.mArtist};
                          }));
        // The characteristics under the whole filter, their own selection included.
        EXPECT_EQ(b.GetCharacteristicsColumn().GetMatchingSet(), NamesOf(all, CharacteristicsOf));
        EXPECT_EQ(ResultPaths(), Expected(all));
    }
}

// Two characteristics: a preset must hold both, in the results and for every other column's
// matching names alike, so that no column offers an item that leads to no preset.
TEST_F(FilterColumnTest, EveryColumnCountsAllSelectedCharacteristics)
{
    Generate(300);
    Controller& b = Open();
    AttachView();
    // Needed here because the searches below run over the raw records, without the filtering that
    // NamesOf does.
    const auto visible = [](const Record& inR)
    { return !inR.mHidden && inR.mId.mInstrumentId == 68; };
    // Taking both characteristics from one preset makes sure that the two together still have a
    // result.
    const Record& sample = *std::find_if(
        mRecords.begin(), mRecords.end(),
        [&](const Record& inR) { return visible(inR) && CharacteristicsOf(inR).size() >= 2; });
    const std::vector<std::string> both = CharacteristicsOf(sample);
    const std::string first = both[0];
    const std::string second = both[1];
    const auto holdsBoth = [&](const Record& inR)
    { return HasCharacteristic(inR, first) && HasCharacteristic(inR, second); };
    // Unequal answers mean exactly one of the two is held.
    const auto holdsOne = [&](const Record& inR)
    { return HasCharacteristic(inR, first) != HasCharacteristic(inR, second); };
    // If each preset with one of them also had the other, "either" and "both" would give the same
    // results and the test could not tell them apart.
    ASSERT_TRUE(std::any_of(mRecords.begin(), mRecords.end(),
                            [&](const Record& inR) { return visible(inR) && holdsOne(inR); }))
        << "the library has presets with one of the two only";
    b.GetCharacteristicsColumn().SetSelectedItems({first, second}, false);
    b.RefreshPresetList(true, true);
    EXPECT_EQ(ResultPaths(), Expected(holdsBoth));
    const auto bank = [](const Record& inR) { return std::vector<std::string>{inR.mId.mPack}; };
    const auto type = [](const Record& inR) { return std::vector<std::string>{inR.mId.mType}; };
    const auto designer = [](const Record& inR)
    { return std::vector<std::string>{inR.mId.mSoundDesigner}; };
    EXPECT_EQ(b.GetBanksColumn().GetMatchingSet(), NamesOf(holdsBoth, bank));
    EXPECT_EQ(b.GetTypesColumn().GetMatchingSet(), NamesOf(holdsBoth, type));
    EXPECT_EQ(b.GetDesignersColumn().GetMatchingSet(), NamesOf(holdsBoth, designer));
    // Lists what the presets holding both carry, so the two chosen names are in it, along with any
    // third one that can still be added without emptying the results.
    EXPECT_EQ(b.GetCharacteristicsColumn().GetMatchingSet(), NamesOf(holdsBoth, CharacteristicsOf));
    // A type chosen besides: the banks match under it and both characteristics.
    b.GetTypesColumn().SetSelectedItems({sample.mId.mType}, false);
    b.RefreshPresetList(true, true);
    EXPECT_EQ(b.GetBanksColumn().GetMatchingSet(),
              NamesOf([&](const Record& inR)
                      { return holdsBoth(inR) && inR.mId.mType == sample.mId.mType; },
                      bank));
    // The same set as before the type was chosen: the types column still ignores its own
    // selection, while the banks have become narrower.
    EXPECT_EQ(b.GetTypesColumn().GetMatchingSet(), NamesOf(holdsBoth, type));
}

// A column nobody chose from matches exactly what the results hold, whatever the other columns
// and the search text select; and both are what the generated records give.
TEST_F(FilterColumnTest, UnchosenColumnsMatchWhatTheResultsHold)
{
    Generate(300);
    Controller& b = Open();
    AttachView();
    const auto visible = [](const Record& inR)
    { return !inR.mHidden && inR.mId.mInstrumentId == 68; };
    const Record& sample = *std::find_if(
        mRecords.begin(), mRecords.end(),
        [&](const Record& inR) { return visible(inR) && CharacteristicsOf(inR).size() >= 2; });
    const std::vector<std::string> styles = CharacteristicsOf(sample);
    const Record& withArtist =
        *std::find_if(mRecords.begin(), mRecords.end(),
                      [&](const Record& inR) { return visible(inR) && !inR.mId.mArtist.empty(); });
    // One filter state to try. An empty list means that nothing was chosen in that column, and an
    // empty text that there is no search.
    struct Selection
    {
        const char* mWhat;
        std::vector<std::string> mBanks, mTypes, mCharacteristics, mDesigners, mArtists;
        std::string mSearch;
    };
    // Values follow the member order: banks, types, characteristics, designers, artists, search.
    // The row with two banks and two characteristics mixes both rules: either bank will do, but
    // both characteristics must be present.
    const Selection selections[] = {
        {"nothing", {}, {}, {}, {}, {}, ""},
        {"a bank", {sample.mId.mPack}, {}, {}, {}, {}, ""},
        {"a search text", {}, {}, {}, {}, {}, "e"},
        {"a type, a characteristic and a search text",
         {},
         {sample.mId.mType},
         {styles[0]},
         {},
         {},
         "e"},
        {"two characteristics and two banks",
         {sample.mId.mPack, "Bank 0"},
         {},
         {styles[0], styles[1]},
         {},
         {},
         ""},
        {"a designer", {}, {}, {}, {sample.mId.mSoundDesigner}, {}, ""},
        {"an artist and a search text", {}, {}, {}, {}, {withArtist.mId.mArtist}, "s"},
    };
    const auto one = [](std::string inName) { return std::vector<std::string>{inName}; };
    struct Column
    {
        const char* mName;
        SmartFilledController* mColumn;
        // Points to the selection list that takes this column out of the comparison when it is not
        // empty; null means that the column is compared in every round.
        const std::vector<std::string> Selection::*mChosen;
        std::function<std::vector<std::string>(const Record&)> mNames;
    };
    // The subtypes are tied to the chosen types. With a type chosen, the results hold that type's
    // subtypes alone, while the column goes on matching those of other types, so the two sets
    // would differ.
    const Column columns[] = {
        {"banks", &b.GetBanksColumn(), &Selection::mBanks,
         [&](const Record& inR) { return one(inR.mId.mPack); }},
        {"types", &b.GetTypesColumn(), &Selection::mTypes,
         [&](const Record& inR) { return one(inR.mId.mType); }},
        {"subtypes", &b.GetSubtypesColumn(), &Selection::mTypes,
         [&](const Record& inR) { return one(inR.mId.mSubtype); }},
        {"designers", &b.GetDesignersColumn(), &Selection::mDesigners,
         [&](const Record& inR) { return one(inR.mId.mSoundDesigner); }},
        {"artists", &b.GetArtistsColumn(), &Selection::mArtists,
         [&](const Record& inR)
         { return inR.mId.mArtist.empty() ? std::vector<std::string>() : one(inR.mId.mArtist); }},
        // Chosen or not, the characteristics match under the whole filter.
        {"characteristics", &b.GetCharacteristicsColumn(), nullptr, CharacteristicsOf},
    };
    const auto lower = [](std::string inText)
    {
        for (char& c : inText)
            c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        return inText;
    };
    for (const Selection& selection : selections)
    {
        SCOPED_TRACE(selection.mWhat);
        b.ClearSearchAndFilters(false);
        b.GetBanksColumn().SetSelectedItems(selection.mBanks, false);
        b.GetTypesColumn().SetSelectedItems(selection.mTypes, false);
        b.GetCharacteristicsColumn().SetSelectedItems(selection.mCharacteristics, false);
        b.GetDesignersColumn().SetSelectedItems(selection.mDesigners, false);
        b.GetArtistsColumn().SetSelectedItems(selection.mArtists, false);
        b.GetModel().SetSearchText(selection.mSearch);
        b.RefreshPresetList(true, true);
        // An empty choice puts no limit on the column; otherwise one of the chosen names is
        // enough.
        const auto in = [](const std::vector<std::string>& inChosen, const std::string& inName)
        {
            return inChosen.empty() ||
                   std::find(inChosen.begin(), inChosen.end(), inName) != inChosen.end();
        };
        // The filter written out by hand: any chosen name within a column, but all chosen
        // characteristics. all_of is true for an empty list, so no separate check is needed there.
        const auto keep = [&](const Record& inR)
        {
            const std::string& search = selection.mSearch;
            return in(selection.mBanks, inR.mId.mPack) && in(selection.mTypes, inR.mId.mType) &&
                   in(selection.mDesigners, inR.mId.mSoundDesigner) &&
                   in(selection.mArtists, inR.mId.mArtist) &&
                   std::all_of(selection.mCharacteristics.begin(), selection.mCharacteristics.end(),
                               [&](const std::string& inName)
                               { return HasCharacteristic(inR, inName); }) &&
                   (search.empty() || lower(inR.mId.mName).find(search) != std::string::npos ||
                    lower(inR.mId.mComment).find(search) != std::string::npos);
        };
        const std::vector<std::string> results = ResultPaths();
        ASSERT_EQ(results, Expected(keep));
        // With no results, the sets compared below could agree just by being empty.
        ASSERT_FALSE(results.empty());
        for (const Column& column : columns)
        {
            // A column with its own selection also matches names outside the results, so it is
            // left to the earlier tests.
            if (column.mChosen != nullptr && !(selection.*column.mChosen).empty())
                continue;
            // The names collected from the result list are compared twice, with the column and
            // with the records, so a mistake that the results and the column share would still
            // show.
            std::set<std::string> held;
            for (const std::string& path : results)
                for (const std::string& name : column.mNames(*FindRecord(path)))
                    held.insert(name);
            EXPECT_EQ(column.mColumn->GetMatchingSet(), held) << column.mName;
            EXPECT_EQ(held, NamesOf(keep, column.mNames)) << column.mName;
        }
    }
}

// The names follow every change of the database: rows added or removed through this
// connection or another one, and a table replaced through this one.
TEST_F(FilterColumnTest, TheMatchingNamesFollowChangesOfTheDatabase)
{
    Generate(60);
    Controller& b = Open();
    AttachView();
    const auto visible = [](const Record& inR)
    { return !inR.mHidden && inR.mId.mInstrumentId == 68; };
    // The bank with the fewest presets, and a characteristic none of them holds.
    std::map<std::string, int> bankSizes;
    for (const Record& record : mRecords)
        if (visible(record))
            ++bankSizes[record.mId.mPack];
    // The smallest bank carries few characteristics, which leaves others that none of its presets
    // hold.
    const std::string bank =
        std::min_element(bankSizes.begin(), bankSizes.end(),
                         [](const auto& inA, const auto& inB) { return inA.second < inB.second; })
            ->first;
    const auto inBank = [&](const Record& inR) { return visible(inR) && inR.mId.mPack == bank; };
    const std::set<std::string> bankStyles = NamesOf(inBank, CharacteristicsOf);
    std::string style;
    // Any characteristic the bank lacks would do; the loop ends with the last one in the set's
    // order.
    for (const std::string& name : NamesOf([](const Record&) { return true; }, CharacteristicsOf))
        if (bankStyles.count(name) == 0)
            style = name;
    ASSERT_FALSE(style.empty());
    b.GetBanksColumn().SetSelectedItems({bank}, false);
    b.RefreshPresetList(true, true);
    ASSERT_FALSE(b.GetModel().GetResults().empty());
    // This preset lies in the chosen bank, so a copy of it or a characteristic linked to it passes
    // the bank filter and must show in the matching names.
    const std::string key = std::to_string(b.GetModel().GetResults().front().mKey);

    Database& own = b.GetModel().GetDatabase();
    // A second connection to the same database file; changes made through it do not pass through
    // the browser's own connection, which has to notice them all the same.
    Database other(DatabasePath(), ::Talvesk::Test::SystemSqliteApi());
    // Copies the preset with a new name, designer and path, so its bank and type stay as they
    // were. The script runs twice, and the designer's row outlives the first removal; OR IGNORE
    // passes over a name conflict then.
    const std::string addDesigner =
        "INSERT OR IGNORE INTO Sound_Designers (name) VALUES ('Newcomer'); INSERT INTO Preset_Id "
        "(name, type, type_v2, subtype_v2, instrument_key, sound_designer, pack, file_path, "
        "time_last_save, instrument_variation_key_id) SELECT 'Newcomer preset', type, type_v2, "
        "subtype_v2, instrument_key, (SELECT key_id FROM Sound_Designers WHERE name = "
        "'Newcomer'), pack, file_path || '.new', time_last_save, instrument_variation_key_id "
        "FROM Preset_Id WHERE key_id = " +
        key;
    // Deletes the preset but not the designer, so the column must stop matching "Newcomer" because
    // no preset has it, although its row is still there.
    const std::string removeDesigner = "DELETE FROM Preset_Id WHERE name = 'Newcomer preset'";
    const SqlStatement link =
        SqlStatement("INSERT INTO Preset_Characteristics (preset_key, characteristic_key) SELECT " +
                     key + ", key_id FROM Characteristics WHERE name = ")
            .Bind(style);
    // The name is bound in the middle of the statement, so the bracket that closes the inner
    // SELECT has to be appended after it.
    const SqlStatement unlink =
        SqlStatement("DELETE FROM Preset_Characteristics WHERE preset_key = " + key +
                     " AND characteristic_key IN (SELECT key_id FROM Characteristics WHERE name "
                     "= ")
            .Bind(style)
        << ")";
    // Dropped and created again: no row counts as changed, the schema does.
    const SqlStatement replaceTable(
        "DROP TABLE Preset_Characteristics; " +
        std::string(PresetDatabaseSchema::kCreatePresetCharacteristicsTableQuery));
    struct Step
    {
        const char* mWhat;
        Database* mThrough;
        SqlStatement mChange;
        // What the designers and characteristics columns must answer once this step has been
        // applied.
        bool mDesigner, mStyle;
    };
    // The steps build on each other and must keep this order: each removal needs the row added
    // before it, and the link "added again" gives the replaced table something to lose.
    const Step steps[] = {
        {"a preset added by another connection", &other, SqlStatement(addDesigner), true, false},
        {"removed by this one", &own, SqlStatement(removeDesigner), false, false},
        {"added by this one", &own, SqlStatement(addDesigner), true, false},
        {"removed by another one", &other, SqlStatement(removeDesigner), false, false},
        {"a characteristic added by another connection", &other, link, false, true},
        {"removed by this one", &own, unlink, false, false},
        {"added by this one", &own, link, false, true},
        {"removed by another one", &other, unlink, false, false},
        {"added again", &own, link, false, true},
        {"the table replaced by this one", &own, replaceTable, false, false},
    };
    // Shows the state before the first step, so that a later match must come from a change.
    EXPECT_FALSE(b.GetDesignersColumn().IsMatching("Newcomer"));
    EXPECT_FALSE(b.GetCharacteristicsColumn().IsMatching(style));
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.mWhat);
        // The plain refresh after each change is all the browser gets; nothing tells it which
        // table was touched.
        ASSERT_EQ(step.mThrough->execute(step.mChange), 0);
        b.RefreshPresetList(true, true);
        EXPECT_EQ(b.GetDesignersColumn().IsMatching("Newcomer"), step.mDesigner);
        EXPECT_EQ(b.GetCharacteristicsColumn().IsMatching(style), step.mStyle);
    }
    // The new table is empty, so no characteristic matches at all, not just the one that was
    // linked.
    EXPECT_TRUE(b.GetCharacteristicsColumn().GetMatchingSet().empty());
}

// The "Active Filters" view lists every selected item; clearing the search and the filters
// empties it.
TEST_F(FilterColumnTest, TheActiveFiltersFollowTheSelectionsAndGoWithClearing)
{
    Generate(60);
    Controller& b = Open();
    ::Talvesk::Test::FakeColumnView& active = mView.AddColumnView("Active Filters");
    AttachView();
    EXPECT_TRUE(b.GetActiveFilters().GetEntries().empty());
    EXPECT_TRUE(active.mItems.empty());
    EXPECT_EQ(active.mController, nullptr) << "the list is no filter column";
    const Record& sample = *std::find_if(mRecords.begin(), mRecords.end(),
                                         [](const Record& inR)
                                         { return !inR.mHidden && inR.mId.mInstrumentId == 68; });
    b.GetBanksColumn().ToggleItem(sample.mId.mPack, false, false);
    b.GetTypesColumn().ToggleItem(sample.mId.mType, false, false);
    using Entry = FilterItemCallbacks::Entry;
    // An entry pairs the column's name with the item, banks before types; the view receives the
    // bare items in the same order.
    EXPECT_EQ(b.GetActiveFilters().GetEntries(),
              (std::vector<Entry>{{"Banks", sample.mId.mPack}, {"Types", sample.mId.mType}}));
    EXPECT_EQ(active.mItems, (std::vector<std::string>{sample.mId.mPack, sample.mId.mType}));
    // The same selection again: the view is not rebuilt.
    const int32_t calls = active.mSetItemsCalls;
    // The fake view counts its SetItems calls, so an unchanged count shows that an equal list was
    // not sent again.
    b.RefreshFilterItems();
    EXPECT_EQ(active.mSetItemsCalls, calls);
    b.GetModel().SetSearchText("a");
    // Compared as a difference, since the view may have been asked to clear its search before this
    // point.
    const int32_t searchClears = mView.mSearchClears;
    b.ClearSearchAndFilters(true);
    EXPECT_TRUE(b.GetActiveFilters().GetEntries().empty());
    EXPECT_TRUE(active.mItems.empty());
    EXPECT_EQ(mView.mSearchClears, searchClears + 1);
    EXPECT_FALSE(mView.mSearchState);
    EXPECT_EQ(b.GetModel().GetSearchText(), "");
    // Without a view the list still follows; a view bound later shows it at once.
    b.ClearBrowserComponent();
    // The fake view keeps what it was last given, the empty list, while the entries change without
    // it.
    b.GetTypesColumn().ToggleItem(sample.mId.mType, false, false);
    EXPECT_EQ(b.GetActiveFilters().GetEntries(), (std::vector<Entry>{{"Types", sample.mId.mType}}));
    EXPECT_TRUE(active.mItems.empty());
    // Binding the view again must send the current list, as no selection changes afterwards to
    // trigger it.
    b.setBrowserComponent(&mView);
    EXPECT_EQ(active.mItems, (std::vector<std::string>{sample.mId.mType}));
    b.ClearSearchAndFilters(false);
    EXPECT_TRUE(active.mItems.empty());
}

TEST_F(FilterColumnTest, ClicksAllModeAndTheCursor)
{
    Generate(120);
    Controller& b = Open();
    AttachView();
    FilterTypesController& types = b.GetTypesColumn();
    FilterSubtypesController& subtypes = b.GetSubtypesColumn();
    // Baseline for counting list refreshes. The second argument of ToggleItem marks an additive
    // click and the third asks for a refresh: the four clicks with true below make four updates,
    // and the later ones with false make none.
    const int32_t updates = mView.mList.mRowUpdates;
    // A single-choice column: a plain click replaces, a click on the chosen item clears it, an
    // additive click adds; the replacement drops the subtype choice.
    subtypes.SetSelectedItems({"Sub Bass"}, false);
    types.ToggleItem("Bass", false, true);
    EXPECT_EQ(types.GetSelectedItems(), (std::vector<std::string>{"Bass"}));
    EXPECT_TRUE(subtypes.GetSelectedItems().empty());
    types.ToggleItem("Pad", false, true);
    EXPECT_EQ(types.GetSelectedItems(), (std::vector<std::string>{"Pad"}));
    types.ToggleItem("Keys", true, true);
    // The selection is returned in alphabetical order, not in the order of the clicks.
    EXPECT_EQ(types.GetSelectedItems(), (std::vector<std::string>{"Keys", "Pad"}));
    // With two items chosen, a plain click on one of them takes just that one away and leaves
    // "Keys"; it does not reduce the choice to "Pad".
    types.ToggleItem("Pad", false, true);
    EXPECT_EQ(types.GetSelectedItems(), (std::vector<std::string>{"Keys"}));
    EXPECT_EQ(mView.mList.mRowUpdates, updates + 4);
    // The last event names what is still chosen, not the item that was clicked.
    EXPECT_EQ(mManager.mEvents.back(), "Filter/Types/\"Keys\"");
    // A multiple-choice column toggles every click.
    FilterCharacteristicsController& characteristics = b.GetCharacteristicsColumn();
    characteristics.ToggleItem("Warm", false, false);
    characteristics.ToggleItem("Dark", false, false);
    EXPECT_EQ(characteristics.GetSelectedItems(), (std::vector<std::string>{"Dark", "Warm"}));
    characteristics.ToggleItem("Warm", false, false);
    EXPECT_EQ(characteristics.GetSelectedItems(), (std::vector<std::string>{"Dark"}));
    // Clearing an empty column neither refreshes nor refilters.
    b.GetArtistsColumn().ClearSelection(true);
    EXPECT_EQ(mView.mList.mRowUpdates, updates + 4);
    // "All" mode: it leads the items and matches; chosen through a selection it selects nothing.
    subtypes.SetAllItemMode(true, false);
    EXPECT_EQ(subtypes.GetItems().front(), kAllItemName);
    EXPECT_TRUE(subtypes.IsMatching(kAllItemName));
    subtypes.SetSelectedItems({kAllItemName}, false);
    EXPECT_TRUE(subtypes.GetSelectedItems().empty());
    EXPECT_EQ(subtypes.SubtypesOfType("Bass").front(), kAllItemName);
    // "All" chosen for a type keeps the type's condition whole.
    types.SetSelectedItems({"Bass"}, false);
    subtypes.ToggleItem(kAllItemName, false, false);
    SqlStatement whole;
    std::string joins;
    types.BuildWhereFragment(" OR ", whole, joins);
    SqlStatement typeOnly;
    // The condition for "Bass" alone serves as the yardstick: equal texts mean that "All" added no
    // subtype condition.
    types.BuildKeyFragment(" OR ", typeOnly, {"Bass"});
    EXPECT_EQ(whole.Text(), typeOnly.Text());
    subtypes.SetAllItemMode(false, false);
    EXPECT_NE(subtypes.GetItems().front(), kAllItemName);

    // The cursor over the enabled items A and C of A to E.
    SmartFilledController& artists = b.GetArtistsColumn();
    // The items come from literals in the query, so their positions do not depend on the presets:
    // A is 0 and E is 4.
    artists.LoadItems(SqlStatement("SELECT 'A' UNION ALL SELECT 'B' UNION ALL SELECT 'C' UNION ALL "
                                   "SELECT 'D' UNION ALL SELECT 'E'"),
                      false);
    artists.SetMatchingNames({"A", "C"});
    struct Move
    {
        int32_t mCurrent, mStep;
        bool mUnit;
        int32_t mExpected;
    };
    // Only 0 and 2 are enabled. A unit step up from 0 skips 1 and lands on 2; from 2 or 4 nothing
    // enabled follows, so the index stays, even though 4 is itself disabled. With the unit flag, a
    // step of 5 from 0 still lands on 2, while without it the cursor stays at 0. From -1, a step
    // up gives the first enabled item.
    const Move moves[] = {{0, 1, true, 2},   {0, 5, true, 2},  {2, 1, true, 2},  {4, 1, true, 4},
                          {2, -1, true, 0},  {0, 0, true, 0},  {-1, 1, true, 0}, {0, 5, false, 0},
                          {1, -3, false, 0}, {3, -1, true, 2}, {0, -1, true, 0}};
    for (const Move& m : moves)
        EXPECT_EQ(artists.GetNextEnabledIndex(m.mCurrent, m.mStep, m.mUnit), m.mExpected)
            << m.mCurrent << " by " << m.mStep << (m.mUnit ? " unit" : "");
    EXPECT_EQ(artists.GetEnabledIndices(), (std::vector<int32_t>{0, 2}));
    // An index past the end gives an empty name instead of failing.
    EXPECT_EQ(artists.GetItemAt(9), "");
    EXPECT_EQ(artists.IndexOfItem("D"), 3);
    EXPECT_EQ(artists.IndexOfItem("Z"), -1);
    // For an unknown name this column answers 0, where the artists column answers -1, so 0 does
    // not prove that an item was found.
    EXPECT_EQ(characteristics.IndexOfItem("No such"), 0);
}

TEST_F(FilterColumnTest, BanksTypesAndKeyGroups)
{
    // The third argument sets the bank's group for the order checked below, and the optional last
    // one is the subtype.
    WriteBankPreset("One", "Zeta", true, "Pad");
    WriteBankPreset("Two", "Beta", true, "Bass", "Sub Bass");
    WriteBankPreset("Three", "Alpha", false, "Keys");
    WriteBankPreset("Four", "Factory", true, "Lead");
    WriteBankPreset("Five", "It's", false, "Pad");
    Controller& b = Open();
    AttachView();
    // Banks written with true come first, Beta and Zeta, then those with false, Alpha and It's,
    // each group by name. Factory was written with true and yet stands last.
    EXPECT_EQ(b.GetBanksColumn().GetItems(),
              (std::vector<std::string>{"Beta", "Zeta", "Alpha", "It's", "Factory"}));
    EXPECT_EQ(mViews["Home Banks Filter"]->mItems, b.GetBanksColumn().GetItems());
    EXPECT_EQ(b.GetTypesColumn().GetItems(),
              (std::vector<std::string>{"Bass", "Keys", "Lead", "Pad"}));
    // Six names go in and four come out: the second "Pad" is merged and "Zither" is dropped. The
    // order is not alphabetical, as "Pad" comes before "Electric Piano"; "Template" ends the list.
    std::vector<std::string> names = {"Template", "Zither", "Pad", "Bass", "Electric Piano", "Pad"};
    b.GetTypesColumn().SortItems(names);
    EXPECT_EQ(names, (std::vector<std::string>{"Bass", "Pad", "Electric Piano", "Template"}));

    // Key groups: one parenthesised group, a quoted name found, nothing for no key.
    const std::string pad = b.GetModel().GetTypeKey("Pad");
    const std::string bass = b.GetModel().GetTypeKey("Bass");
    SqlStatement group;
    // The empty name must add nothing, not even a further OR. The order of the two keys is left
    // open, so both texts are accepted.
    b.GetTypesColumn().BuildKeyFragment(" OR ", group, {"Pad", "Bass", ""});
    EXPECT_TRUE(group.Text() == "(type_v2=" + pad + " OR type_v2=" + bass + ")" ||
                group.Text() == "(type_v2=" + bass + " OR type_v2=" + pad + ")")
        << group.Text();
    SqlStatement quoted;
    // The apostrophe matters just while the key is looked up; the condition itself holds the key
    // and not the name.
    b.GetBanksColumn().BuildKeyFragment(" OR ", quoted, {"It's"});
    EXPECT_EQ(quoted.Text(), "(pack=" + b.GetModel().GetPackKey("It's", false) + ")");
    SqlStatement none;
    // Neither name is a known bank, and the second one contains SQL text. Names without a key add
    // nothing, and with none left the statement stays empty, without even brackets.
    b.GetBanksColumn().BuildKeyFragment(" OR ", none, {"No bank", "x') OR 1=1 --"});
    EXPECT_TRUE(none.IsEmpty());
    // Two types and a subtype of the first: the subtype, and the second type whole.
    b.GetTypesColumn().SetSelectedItems({"Bass", "Pad"}, false);
    b.GetSubtypesColumn().SetSelectedItems({"Sub Bass"}, false);
    SqlStatement merged;
    std::string joins;
    b.GetTypesColumn().BuildWhereFragment(" OR ", merged, joins);
    // The key of "Bass" must not appear: joined with OR, it would let in each Bass preset and undo
    // the choice of "Sub Bass". "Pad" has no chosen subtype, so its type key stands.
    EXPECT_EQ(merged.Text(), "(type_v2=" + pad + " OR subtype_v2=" +
                                 b.GetModel().GetSubtypeKey("Sub Bass", "Bass") + ")");
    // A load that no longer lists a chosen bank drops it from the selection.
    b.GetBanksColumn().SetSelectedItems({"Zeta", "Gone"}, false);
    b.UpdateSmartFilledControllers(false);
    EXPECT_EQ(b.GetBanksColumn().GetSelectedItems(), (std::vector<std::string>{"Gone", "Zeta"}));
    b.GetTypesColumn().SetSelectedItems({"Pad", "Gone"}, false);
    b.UpdateSmartFilledControllers(false);
    // The two columns differ after a reload: the banks selection above still holds "Gone", while
    // the types selection loses it and keeps "Pad".
    EXPECT_EQ(b.GetTypesColumn().GetSelectedItems(), (std::vector<std::string>{"Pad"}));
}

// The subtypes column lists its subtypes by type once the browser shows; a filter set before
// (from the toolbar's preset list or a controller) narrows a type to its chosen subtype all the
// same.
TEST_F(FilterColumnTest, AChosenSubtypeNarrowsItsTypeBeforeTheBrowserFirstShows)
{
    WriteBankPreset("Sub", "Beta", true, "Bass", "Sub Bass");
    WriteBankPreset("Soft", "Beta", true, "Bass", "Soft Bass");
    WriteBankPreset("Wide", "Beta", true, "Pad", "Bright Pad");
    WriteBankPreset("Piano", "Beta", true, "Keys");
    Controller& b = Open();
    // Makes sure that the case is the intended one: no view is attached, so the list of subtypes
    // by type has not been filled yet.
    ASSERT_TRUE(b.GetSubtypesColumn().GetSubtypesByType().empty());
    // Turns a set of preset names into the result paths expected for them.
    const auto named = [&](std::set<std::string> inNames)
    { return Expected([&](const Record& inR) { return inNames.count(inR.mId.mName) != 0; }); };
    b.GetTypesColumn().SetSelectedItems({"Bass", "Pad"}, false);
    b.GetSubtypesColumn().SetSelectedItems({"Sub Bass"}, false);
    b.RefreshPresetList(true, false);
    // "Soft" is out because "Bass" is narrowed to "Sub Bass"; "Wide" stays because no subtype of
    // "Pad" was chosen; "Piano" is out because its type was not selected.
    EXPECT_EQ(ResultPaths(), named({"Sub", "Wide"}));
    // "All" chosen in "All" mode keeps the type whole.
    b.GetSubtypesColumn().SetAllItemMode(true, false);
    // Clicked additively after "Sub Bass" was chosen. "Soft" must come back, while "Piano" stays
    // out, as the types still limit the results.
    b.GetSubtypesColumn().ToggleItem("All", true, false);
    b.RefreshPresetList(true, false);
    EXPECT_EQ(ResultPaths(), named({"Sub", "Soft", "Wide"}));
}

TEST_F(FilterColumnTest, TheFactoryBankAloneLeavesTheHomeViewEmpty)
{
    WriteBankPreset("One", "Factory", true, "Pad");
    Controller& b = Open();
    AttachView();
    EXPECT_EQ(b.GetBanksColumn().GetItems(), (std::vector<std::string>{"Factory"}));
    // One column fills two views with different lists: the packs list shows the factory bank, but
    // the home view stays empty when there is no other bank. With other banks present, as in the
    // order test above, the home view lists "Factory" too.
    EXPECT_EQ(mViews["List Packs Filter"]->mItems, (std::vector<std::string>{"Factory"}));
    EXPECT_TRUE(mViews["Home Banks Filter"]->mItems.empty());
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::BrowserTest
