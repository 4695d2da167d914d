// The result list: the query built from the filter columns, the browse mode, the instrument
// filter and the search text; its refresh into the browser view; the columns' items and which
// of them still lead to presets (worked out in memory from the presets' keys); and the small
// operations around the list.
#include <algorithm>
#include <set>
#include <vector>

#include <nlohmann/json.hpp>

#include "basictools/log/CLog.h"
#include "basictools/timing/CTiming.h"
#include "constants/PresetQueryFragments.h"
#include "constants/PresetVocabulary.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/PresetBrowser/IOutputHWManager.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserController.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserShared.h"
#include "jucetalvesklib/src/PresetBrowser/PresetKeyCache.h"
#include "jucetalvesklib/src/PresetBrowser/PresetPaths.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using PresetQueryFragments::kPackJoinClause;
using PresetQueryFragments::kVariationJoinsClause;

// This is the name of a result column, not an expression. It works where the select list defines
// search_found, so a statement that uses it has to carry the search rank as well.
constexpr const char* kSearchCondition = " search_found ";

// Keys of one table that some preset leads to. Keys are row ids, almost always small: those
// stand in a flag table, any other in a set.
class KeyMarks
{
public:
    // The flag table grows to the highest key marked: key 5 on an empty table makes it 6 entries
    // long. Marking a key twice changes nothing.
    void Mark(int64_t inKey)
    {
        if (inKey >= 0 && inKey < kDenseLimit)
        {
            const size_t index = static_cast<size_t>(inKey);
            if (index >= mDense.size())
                mDense.resize(index + 1, 0);
            mDense[index] = 1;
        }
        else
            mSparse.insert(inKey);
        mEmpty = false;
    }
    bool Contains(int64_t inKey) const
    {
        // The split has to be the same as in Mark, or a marked key would be looked for in the
        // wrong container. A key beyond the table's end was not marked.
        if (inKey >= 0 && inKey < kDenseLimit)
        {
            const size_t index = static_cast<size_t>(inKey);
            return index < mDense.size() && mDense[index] != 0;
        }
        return mSparse.count(inKey) != 0;
    }
    bool IsEmpty() const { return mEmpty; }

private:
    // 4,194,304 keys at one byte each, so a flag table takes 4 MiB at most. Negative keys and
    // those from the limit upwards go into the set.
    static constexpr int64_t kDenseLimit = int64_t(1) << 22;
    std::vector<uint8_t> mDense;
    std::set<int64_t> mSparse;
    bool mEmpty = true;
};

// A column's selection as the keys its condition tests; inactive when the condition is empty
// (no selection, or no key for the selected names): every preset passes.
struct KeySelection
{
    void Set(std::vector<int64_t> inKeys)
    {
        mKeys = std::move(inKeys);
        // Holds searches by bisection and relies on this order.
        std::sort(mKeys.begin(), mKeys.end());
        mActive = !mKeys.empty();
    }
    // False for a preset without a key in this column, and false for everything while the
    // selection is inactive. Passes is the one that lets presets through when nothing is selected.
    bool Holds(int64_t inKey) const
    {
        return inKey != PresetKeyCache::kNoKey &&
               std::binary_search(mKeys.begin(), mKeys.end(), inKey);
    }
    bool Passes(int64_t inKey) const { return !mActive || Holds(inKey); }

    bool mActive = false;
    std::vector<int64_t> mKeys;
};

// The matching pass in memory: per preset under the shared conditions, whether it passes each
// column's selection, and the keys of every column it leads to under the others' selections.
struct MatchingScan
{
    // First works out one pass flag for each kind of selection, then marks the preset's key in a
    // column if the flags of the other columns hold. Nothing is reset between calls, so a scan
    // object serves one pass over the presets.
    void Add(const PresetKeyCache::Preset& inPreset, const PresetKeyCache& inCache)
    {
        const bool banks = mBankSelection.Passes(inPreset.mPack);
        // Types and subtypes form one selection joined by OR. Holds is used because Passes would
        // let an inactive half admit every preset. With type 4 and subtype 9 selected, a preset of
        // type 2 and subtype 9 passes, one of type 2 and subtype 8 does not.
        const bool types = !(mTypeSelection.mActive || mSubtypeSelection.mActive) ||
                           mTypeSelection.Holds(inPreset.mType) ||
                           mSubtypeSelection.Holds(inPreset.mSubtype);
        bool characteristics = true;
        if (mCharacteristicsActive)
        {
            // Counts how many of the preset's characteristics are selected. With three selected
            // and two held, the preset fails when all are asked for and passes when one is enough.
            size_t held = 0;
            for (const int64_t key : inCache.CharacteristicsOf(inPreset))
                held += mCharacteristicSelection.Holds(key) ? 1 : 0;
            characteristics = mAllCharacteristics ? held == mCharacteristicCount : held >= 1;
        }
        bool instruments = mInstrumentSelection.Passes(inPreset.mVariation);
        // The multi choice replaces the test on variation keys: the preset's variation has to bear
        // the multi name, and both part keys have to be set, where 0 counts as unset just like
        // kNoKey.
        if (mMulti)
        {
            const std::string* name = inCache.VariationName(inPreset.mVariation);
            const auto set = [](int64_t inKey)
            { return inKey != PresetKeyCache::kNoKey && inKey != 0; };
            instruments = name != nullptr && *name == mMultiName && set(inPreset.mPart1) &&
                          set(inPreset.mPart2);
        }
        const bool designers = mDesignerSelection.Passes(inPreset.mDesigner);
        const bool artists = mArtistSelection.Passes(inPreset.mArtist);
        // Each column matches under every selection but its own.
        const auto mark = [](bool inWanted, bool inOthersPass, int64_t inKey, KeyMarks& ioKeys)
        {
            if (inWanted && inOthersPass && inKey != PresetKeyCache::kNoKey)
                ioKeys.Mark(inKey);
        };
        // These two are asked of banks, types, designers and artists alike. Characteristics have
        // no mark here, since that column takes its keys from the result list.
        const bool shared = characteristics && instruments;
        mark(mBanks, shared && types && designers && artists, inPreset.mPack, mBankKeys);
        // Types and subtypes leave out the type selection as a whole, so choosing one type does
        // not make the other types or their subtypes look empty.
        const bool typesPass = shared && banks && designers && artists;
        mark(mTypes, typesPass, inPreset.mType, mTypeKeys);
        mark(mSubtypes, typesPass, inPreset.mSubtype, mSubtypeKeys);
        mark(mDesigners, shared && banks && types && artists, inPreset.mDesigner, mDesignerKeys);
        mark(mArtists, shared && banks && types && designers, inPreset.mArtist, mArtistKeys);
        // Superseded presets and those without an instrument do not make a variation reachable.
        // The instrument flag is left out of the condition, as this is the column's own selection.
        mark(mInstruments && !inPreset.mSuperseded &&
                 inPreset.mInstrument != PresetKeyCache::kNoKey,
             characteristics && banks && types && designers && artists, inPreset.mVariation,
             mInstrumentKeys);
    }

    bool mInstruments = false, mTypes = false, mSubtypes = false, mBanks = false,
         mDesigners = false, mArtists = false;
    KeySelection mBankSelection, mTypeSelection, mSubtypeSelection, mInstrumentSelection,
        mDesignerSelection, mArtistSelection, mCharacteristicSelection;
    bool mCharacteristicsActive = false;
    bool mAllCharacteristics = true;
    // The number of selected names, set apart from the keys; with mAllCharacteristics a preset has
    // to hold exactly this many.
    size_t mCharacteristicCount = 0;
    bool mMulti = false;
    std::string mMultiName;
    KeyMarks mInstrumentKeys, mTypeKeys, mSubtypeKeys, mBankKeys, mDesignerKeys, mArtistKeys;
};

// The conditions of inConditions' base followed by the given fragments.
SqlStatement WhereOf(const SqlStatement& inBase,
                     const std::vector<const SqlStatement*>& inFragments)
{
    // The base is copied, so the same conditions can be combined with other fragments afterwards.
    SqlStatement where = inBase;
    for (const SqlStatement* fragment : inFragments)
        AppendCondition(where, *fragment);
    return where;
}
} // namespace

// The parts are kept separate because the callers combine them differently: the result list takes
// them all, the matching pass the base and the instrument, the subtype items the base alone.
// Ignoring selections drops the columns, the browse mode and the tag joins, but keeps the
// visibility, the instrument and the current variation.
FilterConditions PresetBrowserController::BuildFilterConditions(const std::string& inSearchText,
                                                                bool inIgnoreSelections)
{
    FilterConditions conditions;
    if (!inIgnoreSelections)
    {
        // Characteristics are joined by AND because a preset can carry several. A preset has one
        // bank, one type and one artist, so two selected banks joined by AND would match nothing;
        // those columns use OR.
        mCharacteristicsColumn.BuildWhereFragment(" AND ", conditions.mCharacteristics,
                                                  conditions.mJoins);
        mBanksColumn.BuildWhereFragment(" OR ", conditions.mBanks, conditions.mJoins);
        mTypesColumn.BuildWhereFragment(" OR ", conditions.mTypes, conditions.mJoins);
        mInstrumentsColumn.BuildWhereFragment(" OR ", conditions.mInstruments, conditions.mJoins);
        mArtistsColumn.BuildWhereFragment(" OR ", conditions.mArtists, conditions.mJoins);
        mDesignersColumn.BuildWhereFragment(" OR ", conditions.mDesigners, conditions.mJoins);
    }
    // The condition stays out of the base so that a caller can do without it. The prefix belongs
    // in front of the SELECT and has to go with every statement that uses the condition.
    const InstrumentFilter filter = MakeInstrumentCondition(mModel->GetInstrumentKeys(), true);
    conditions.mInstrumentCondition = filter.mCondition;
    conditions.mPrefix = filter.mPrefix;
    if (!inSearchText.empty())
        conditions.mSearchCondition = kSearchCondition;
    AppendCondition(conditions.mBase, GetVisibilityCondition());
    if (!inIgnoreSelections)
    {
        switch (mModel->GetBrowseMode())
        {
        case kBrowseModeLiked:
            AppendCondition(conditions.mBase, " (pi.favorite = 1) ");
            break;
        case kBrowseModeTags:
            // The tag name is bound as a value, so quotes in it do no harm to the statement. The
            // tags table comes from the joins added at the end, under the same test.
            AppendCondition(conditions.mBase, SqlStatement(" (tags.name = ").Bind(mSelectedTagName)
                                                  << ") ");
            break;
        case kBrowseModeUser:
            AppendCondition(conditions.mBase, " (p.factory = 0) ");
            break;
        default:
            break;
        }
    }
    if (HasCurrentVariation())
        AppendCondition(conditions.mBase,
                        "pi.instrument_variation_key_id = " + std::to_string(mCurrentVariationKey));
    if (!inIgnoreSelections && mModel->GetBrowseMode() == kBrowseModeTags)
        conditions.mJoins += PresetQueryFragments::kTagJoinsClause;
    return conditions;
}

void PresetBrowserController::filterPresetList(const std::string& inSearchText,
                                               int32_t inBrowseMode, bool inFavoritesFirst,
                                               bool inFeaturedOrder, int32_t inSortColumn,
                                               bool inSortDescending, int32_t inSecondSortColumn,
                                               bool inSecondSortDescending)
{
    PresetBrowserModel& model = *mModel;
    // The model has to hold the new settings before the conditions are built, as
    // BuildFilterConditions reads the browse mode from there rather than from the arguments.
    model.SetSearchText(inSearchText);
    model.SetBrowseMode(inBrowseMode);
    PresetSortState& sort = model.GetSortState();
    sort = {inFavoritesFirst, inFeaturedOrder,    inSortColumn,
            inSortDescending, inSecondSortColumn, inSecondSortDescending};
    CTiming timing("Time to filterPresetList", eLogInfo, "timing");
    const FilterConditions conditions = BuildFilterConditions(inSearchText, false);
    const SqlStatement instrument(conditions.mInstrumentCondition);
    const SqlStatement search(conditions.mSearchCondition);
    SqlStatement where =
        WhereOf(conditions.mBase,
                {&conditions.mBanks, &conditions.mTypes, &conditions.mCharacteristics, &instrument,
                 &conditions.mInstruments, &conditions.mArtists, &conditions.mDesigners, &search});
    // The order of the pieces is fixed: prefix, select list, joins, conditions, sorting. The
    // list's join clause ends where the instrument id has to follow, and the columns' own joins
    // come after that.
    SqlStatement statement(conditions.mPrefix);
    statement.Append(BuildPresetListSelect(inSearchText));
    statement << PresetQueryFragments::kPresetListJoinsClause << std::to_string(mInstrumentId)
              << " " << conditions.mJoins;
    statement.Append(where) << BuildOrderBy(sort, !inSearchText.empty());
    TLOG(kDatabaseLogCategory, eLogDebug, "[Filter Query] " << statement.Text());
    // While another program holds the database locked a list that cannot be read stays as it
    // was; a lock of writers alone lets the reads through.
    std::vector<PresetRow> shown;
    if (model.GetDatabase().IsLocked())
        shown = model.GetResults();
    model.ClearResults();
    // When the read was refused, the earlier rows return and the method ends before the filter
    // clause is replaced. Clause and rows thus still belong together, and the columns keep their
    // matching names.
    if (model.GetDatabase().execute(statement, &ReadPresetRow, &model.GetResults()) ==
            PresetDatabaseSchema::kSqliteBusy &&
        model.GetDatabase().IsLocked())
    {
        model.GetResults() = std::move(shown);
        return;
    }
    // Shuffling comes after the read and overrides the order the query asked for, so each refilter
    // in this mode gives a new order.
    if (mShuffle)
        std::shuffle(model.GetResults().begin(), model.GetResults().end(), model.GetRandomEngine());
    // Has to be stored before the next call, which looks at it to decide whether the
    // characteristics can be taken from the results.
    mFilterClause = where;
    UpdateSmartFilledMatchingNames();
}

void PresetBrowserController::RefreshPresetList(bool inRefilter, bool inSelectCurrent)
{
    // A refresh the views start while one runs is dropped.
    if (mRefreshGuard)
        return;
    mRefreshGuard = true;
    IResultListView* list = mBrowserView ? mBrowserView->GetResultList() : nullptr;
    // Counted before the rows are replaced, since the view's selection may not outlast that.
    const size_t selectedBefore = list ? list->GetSelectedRows().size() : 0;
    if (inRefilter)
    {
        // These are copies because filterPresetList writes to the same model fields it is given.
        // The browse mode and the sort state are also needed unchanged after the store's query.
        const std::string search = mModel->GetSearchText();
        const int32_t mode = mModel->GetBrowseMode();
        const PresetSortState sort = mModel->GetSortState();
        const bool store = IsStoreBrowsing();
        // The store is listed with browse mode 0 and without the favourites or featured order,
        // while the search text and the sort columns still apply.
        filterPresetList(search, store ? 0 : mode, store ? false : sort.mFavoritesFirst,
                         store ? false : sort.mFeaturedOrder, sort.mSortColumn,
                         sort.mSortDescending, sort.mSecondSortColumn, sort.mSecondSortDescending);
        if (store)
        {
            // The store's query leaves the browser's settings as they were.
            mModel->SetBrowseMode(mode);
            mModel->GetSortState() = sort;
        }
    }
    if (mBrowserView != nullptr)
    {
        if (list != nullptr)
            list->SetRows(mModel->GetResults());
        if (inSelectCurrent)
            SelectCurrentRowInView();
        // The view is told again if two or more rows were selected, because what it shows for a
        // group of rows depends on rows that have just been replaced.
        if (selectedBefore >= 2)
            mBrowserView->OnResultSelectionChanged();
    }
    // Cleared at the very end, so that refreshes started by SetRows or by the selection calls
    // above are still dropped.
    mRefreshGuard = false;
}

void PresetBrowserController::SelectCurrentRowInView()
{
    const std::string path = mManager.GetCurrentPresetPath();
    const std::string comparable = path.empty() ? path : MakeComparablePath(path, true);
    const std::vector<PresetRow>& rows = mModel->GetResults();
    int32_t row = -1;
    const int32_t current = mModel->GetCurrentIndex();
    if (!comparable.empty())
    {
        // The row already current is tried first: it saves the search, and if a path is listed
        // twice the selection stays on the same row. Otherwise the first row with the path is
        // taken.
        if (current >= 0 && current < static_cast<int32_t>(rows.size()) &&
            rows[static_cast<size_t>(current)].mFilePath == comparable)
            row = current;
        else
            for (size_t i = 0; i < rows.size(); ++i)
                if (rows[i].mFilePath == comparable)
                {
                    row = static_cast<int32_t>(i);
                    break;
                }
    }
    // With no path loaded, or a preset that the filter hides, the empty list clears the selection.
    // The model's current preset is left as it was in that case.
    SelectRowsInView(row < 0 ? std::vector<int32_t>() : std::vector<int32_t>{row}, true);
    if (row >= 0)
    {
        // Works on a copy, so the list's row keeps its own data. The id comes from the loaded
        // preset, while the key and the other row fields come from the list.
        PresetRow selected = rows[static_cast<size_t>(row)];
        selected.mId = mManager.GetCurrentPreset().mId;
        mModel->SetCurrentPreset(selected, comparable, row);
    }
}

void PresetBrowserController::UpdateSmartFilledControllers(bool inRefilter)
{
    // Until the browser has been shown once, the columns are not loaded and the refilter asked for
    // is not done either.
    if (!mFirstShowDone)
        return;
    CTiming timing(inRefilter ? "UpdateSmartFilledControllers + Refilter"
                              : "UpdateSmartFilledControllers",
                   eLogNotice, "timing");
    // An empty search text and ignored selections: the items a column offers depend on the visible
    // presets of the instrument, not on what is chosen or typed at the moment.
    const FilterConditions conditions = BuildFilterConditions({}, true);
    SqlStatement withInstrument = conditions.mBase;
    AppendCondition(withInstrument, conditions.mInstrumentCondition);
    const SqlStatement& base = conditions.mBase;
    const SqlStatement none;
    const std::string& prefix = conditions.mPrefix;
    const std::string types = std::string(PresetQueryFragments::kTypeJoinClause);
    const auto load = [&](SmartFilledController& ioColumn, const std::string& inJoins,
                          const SqlStatement& inWhere, const char* inAlias, bool inPrune) {
        ioColumn.LoadItems(ioColumn.BuildListQuery(inJoins, inWhere, inAlias, none, prefix),
                           inPrune);
    };
    load(mTypesColumn, types + std::string(kPackJoinClause) + std::string(kVariationJoinsClause),
         withInstrument, "t", true);
    // Subtypes are loaded under the base alone, without the instrument condition and without the
    // variation joins that the other columns use.
    load(mSubtypesColumn,
         types + std::string(PresetQueryFragments::kSubtypeJoinClause) +
             std::string(kPackJoinClause),
         base, "st", true);
    load(mCharacteristicsColumn, std::string(kPackJoinClause) + std::string(kVariationJoinsClause),
         withInstrument, "c", true);
    load(mInstrumentsColumn, std::string(kVariationJoinsClause) + std::string(kPackJoinClause),
         withInstrument, "v", true);
    load(mDesignersColumn,
         std::string(PresetQueryFragments::kSoundDesignerJoinClause) +
             std::string(kPackJoinClause) + std::string(kVariationJoinsClause),
         withInstrument, "sd", true);
    load(mArtistsColumn,
         std::string(PresetQueryFragments::kArtistJoinClause) + std::string(kPackJoinClause) +
             std::string(kVariationJoinsClause),
         withInstrument, "a", true);
    // Both bank columns share joins and conditions, so they offer the same items. They are loaded
    // with pruning off, unlike the columns above.
    const std::string banks = std::string(kPackJoinClause) + std::string(kVariationJoinsClause);
    load(mBanksColumn, banks, withInstrument, "p", false);
    load(mBrowserBanksColumn, banks, withInstrument, "p", false);
    // The refilter has to wait until every column is loaded, because the list's conditions are
    // built from the columns' selections.
    if (inRefilter)
        RefreshPresetList(true, true);
}

void PresetBrowserController::UpdateSmartFilledMatchingNames()
{
    // Subtypes are not listed: their matching follows the types column, as UpdateMatchingNames
    // shows. If none of these six tracks its matches, the work is left out and the timing is still
    // recorded under the same name.
    const std::vector<SmartFilledController*> tracked = {
        &mCharacteristicsColumn, &mInstrumentsColumn, &mArtistsColumn,
        &mTypesColumn,           &mBanksColumn,       &mDesignersColumn};
    if (std::none_of(tracked.begin(), tracked.end(),
                     [](const SmartFilledController* inColumn)
                     { return inColumn->IsTrackingMatching(); }))
    {
        CTiming timing("Time to UpdateSmartFilledMatchingNames", eLogInfo, "timing");
        return;
    }
    UpdateMatchingNames(BuildFilterConditions(mModel->GetSearchText(), false));
}

// Runs in two stages. The first gathers, for each tracked column, the keys that presets still lead
// to; the second turns those keys into names and hands them to the columns. A column that is
// unused or does not track its matches is left alone in both.
void PresetBrowserController::UpdateMatchingNames(const FilterConditions& inConditions)
{
    CTiming timing("Time to UpdateSmartFilledMatchingNames", eLogInfo, "timing");
    const FilterConditions& c = inConditions;
    Database& database = mModel->GetDatabase();
    const auto uses = [](const SmartFilledController& inColumn)
    { return inColumn.IsColumnUsed() && inColumn.IsTrackingMatching(); };
    // Without a stored filter there are no results to take the characteristics from: they
    // match under no condition at all, as a statement of their own.
    const bool characteristicsFromResults = !mFilterClause.IsEmpty();
    const bool characteristicsTracked = uses(mCharacteristicsColumn) && characteristicsFromResults;
    MatchingScan scan;
    scan.mInstruments = uses(mInstrumentsColumn);
    scan.mTypes = uses(mTypesColumn);
    // Subtypes need the types column to be tracked. That is why the test for a scan just below can
    // leave them out.
    scan.mSubtypes = scan.mTypes && mSubtypesColumn.IsColumnUsed();
    scan.mBanks = uses(mBanksColumn);
    scan.mDesigners = uses(mDesignersColumn);
    scan.mArtists = uses(mArtistsColumn);
    const bool scanned =
        scan.mInstruments || scan.mTypes || scan.mBanks || scan.mDesigners || scan.mArtists;
    // The presets' keys in memory, read again whenever the database changed.
    const bool cached = (scanned || characteristicsTracked) && mKeyCache->Refresh(database);

    SqlStatement rank;
    AppendSearchRank(rank, mModel->GetSearchText());
    if (scanned && cached)
    {
        // Every preset under the conditions all columns share, read once while they and the
        // database stay the same; each column's own selection is then tested on the presets'
        // keys. The search text looks at the presets' own row alone: the presets it finds are
        // read apart, so that a new text reads no joins.
        // Only the condition reads the rank, so that it is worked out once a preset.
        SqlStatement search("SELECT key_id FROM (SELECT pi.key_id AS key_id");
        search.Append(rank);
        search << " FROM Preset_Id pi) WHERE " << c.mSearchCondition;
        // Joins for the shared conditions only; the tag joins are added in tag mode because the
        // base then names tags. The joins the columns collected are not needed, as their
        // selections are tested in memory.
        SqlStatement statement(c.mPrefix);
        statement << "SELECT pi.key_id FROM Preset_Id pi " << PresetQueryFragments::kTypeJoinClause
                  << PresetQueryFragments::kInstrumentJoinClause << kPackJoinClause
                  << "INNER JOIN Variations v ON v.key_id = pi.instrument_variation_key_id "
                  << PresetQueryFragments::kSoundDesignerJoinClause;
        if (mModel->GetBrowseMode() == kBrowseModeTags)
            statement << PresetQueryFragments::kTagJoinsClause;
        const SqlStatement instrument(c.mInstrumentCondition);
        // The columns' fragments have to stay out. With them the presets outside a column's own
        // selection would not be read, and its other items would look unreachable.
        statement.Append(WhereOf(c.mBase, {&instrument}));

        scan.mBankSelection.Set(mBanksColumn.LookUpKeys(mBanksColumn.GetSelectedItems()));
        // A type with a chosen subtype is left out of the type keys. Types and subtypes are joined
        // by OR, so keeping it would let the whole type pass and the subtype would narrow nothing.
        scan.mTypeSelection.Set(mTypesColumn.LookUpKeys(mTypesColumn.TypesWithoutChosenSubtype()));
        scan.mSubtypeSelection.Set(mSubtypesColumn.LookUpKeys(mSubtypesColumn.GetSelectedItems()));
        scan.mMulti = mInstrumentsColumn.IsMultiSelection();
        // The instrument selection stays inactive in this case, as Add replaces its answer by the
        // test on the multi name.
        if (scan.mMulti)
            scan.mMultiName = FilterVariationsController::MultiVariationName();
        else
            scan.mInstrumentSelection.Set(
                mInstrumentsColumn.LookUpKeys(mInstrumentsColumn.GetSelectedItems()));
        scan.mDesignerSelection.Set(
            mDesignersColumn.LookUpKeys(mDesignersColumn.GetSelectedItems()));
        scan.mArtistSelection.Set(mArtistsColumn.LookUpKeys(mArtistsColumn.GetSelectedItems()));
        // Characteristics count as the results count them: all of them when the column is used.
        scan.mCharacteristicsActive = !mCharacteristicsColumn.GetSelectedSet().empty();
        scan.mCharacteristicCount = mCharacteristicsColumn.GetSelectedSet().size();
        scan.mAllCharacteristics = mCharacteristicsColumn.IsColumnUsed();
        if (scan.mCharacteristicsActive)
            scan.mCharacteristicSelection.Set(mCharacteristicsColumn.SelectedKeys());

        const bool searching = !c.mSearchCondition.empty();
        // Without a search text no second statement is passed. A key the cache does not know is
        // skipped, so the scan works on presets whose keys are at hand.
        for (const int64_t key :
             mKeyCache->PresetKeys(database, statement, searching ? &search : nullptr))
            if (const PresetKeyCache::Preset* preset = mKeyCache->Find(key))
                scan.Add(*preset, *mKeyCache);
    }

    // The characteristics column matches under the whole filter: those of the results.
    KeyMarks characteristicKeys;
    // The rows already reflect every selection and the search text, so no further test is needed.
    // This relies on the result list having been filled before, as filterPresetList does.
    if (characteristicsTracked && cached)
        for (const PresetRow& row : mModel->GetResults())
            if (const PresetKeyCache::Preset* preset = mKeyCache->Find(row.mKey))
                for (const int64_t key : mKeyCache->CharacteristicsOf(*preset))
                    characteristicKeys.Mark(key);

    const auto publish = [&](SmartFilledController& ioColumn, const KeyMarks& inKeys)
    {
        std::set<std::string> names;
        // With nothing marked the names need not be read, and the column receives an empty set.
        // Several keys with the same name end up as one entry.
        if (!inKeys.IsEmpty())
            for (const auto& [key, name] :
                 mKeyCache->KeyNames(database, ioColumn.BuildKeyNameQuery()))
                if (inKeys.Contains(key))
                    names.insert(name);
        ioColumn.SetMatchingNames(names);
    };
    if (characteristicsTracked)
        publish(mCharacteristicsColumn, characteristicKeys);
    else if (uses(mCharacteristicsColumn))
    {
        // With no stored filter the names come from a query of their own. It uses the joins of the
        // result list, and the rank is passed along so that the column's query can carry the
        // search as well.
        const std::string joins = std::string(PresetQueryFragments::kPresetListJoinsClause) +
                                  std::to_string(mInstrumentId) + " " + c.mJoins;
        std::set<std::string> names;
        database.execute(
            mCharacteristicsColumn.BuildListQuery(joins, mFilterClause, "c", rank, c.mPrefix),
            [&](int inColumns, char** inValues, char**)
            {
                if (inColumns >= 1 && inValues[0])
                    names.insert(inValues[0]);
                return 0;
            });
        mCharacteristicsColumn.SetMatchingNames(names);
    }
    const struct
    {
        bool mWanted;
        SmartFilledController* mColumn;
        const KeyMarks* mKeys;
    } published[] = {{scan.mInstruments, &mInstrumentsColumn, &scan.mInstrumentKeys},
                     {scan.mSubtypes, &mSubtypesColumn, &scan.mSubtypeKeys},
                     {scan.mTypes, &mTypesColumn, &scan.mTypeKeys},
                     {scan.mBanks, &mBanksColumn, &scan.mBankKeys},
                     {scan.mDesigners, &mDesignersColumn, &scan.mDesignerKeys},
                     {scan.mArtists, &mArtistsColumn, &scan.mArtistKeys}};
    // Columns that were not scanned are skipped rather than given an empty set, which would mark
    // all of their items as leading nowhere.
    for (const auto& entry : published)
        if (entry.mWanted)
            publish(*entry.mColumn, *entry.mKeys);
    // Comes last, so that the hardware finds the new matching names in every column when it
    // reacts.
    if (IOutputHWManager* hardware = GetHardwareManager())
        hardware->NotifyFiltersChanged();
}

void PresetBrowserController::ApplyColumnVisibility()
{
    // Each column is given the state it has just reported, so no column switches between enabled
    // and disabled here.
    for (SmartFilledController* column : std::vector<SmartFilledController*>{
             &mCharacteristicsColumn, &mTypesColumn, &mSubtypesColumn, &mInstrumentsColumn,
             &mDesignersColumn, &mBanksColumn, &mArtistsColumn, &mBrowserBanksColumn})
        column->SetEnabled(column->IsEnabled());
}

bool PresetBrowserController::HasActiveFiltersBesidesTypes()
{
    // The types column is left out on purpose, as its callers judge it by their own rule. A search
    // text counts as a filter just like a selection.
    for (const SmartFilledController* column : std::vector<const SmartFilledController*>{
             &mBanksColumn, &mSubtypesColumn, &mCharacteristicsColumn, &mInstrumentsColumn,
             &mArtistsColumn, &mDesignersColumn})
        if (!column->GetSelectedSet().empty())
            return true;
    return !mModel->GetSearchText().empty();
}

bool PresetBrowserController::HasActiveFilters()
{
    // One type alone is the instrument's own narrowing, no filter.
    return mTypesColumn.GetSelectedSet().size() >= 2 || HasActiveFiltersBesidesTypes();
}

void PresetBrowserController::LoadFirstResult()
{
    if (mModel->GetResults().empty())
        return;
    // The flag has to be up before the load starts and is taken down after it. The pending index
    // names the first row as the one picked for loading.
    mSkipRepaint = true;
    mModel->SetPendingIndex(0);
    LoadPickedPreset();
    mSkipRepaint = false;
}

bool PresetBrowserController::SelectResultByPath(const std::string& inPath)
{
    const std::vector<PresetRow>& rows = mModel->GetResults();
    // Paths are compared as text, so the caller has to pass the form the rows store. If no row has
    // it, the current preset is reset and the selection cleared, which callers must expect from a
    // false answer.
    const auto row =
        std::find_if(rows.begin(), rows.end(),
                     [&](const PresetRow& inRow) { return inRow.mFilePath == inPath; });
    if (row == rows.end())
    {
        ClearCurrentResult();
        return false;
    }
    SelectResultRow(*row, inPath);
    return true;
}

void PresetBrowserController::SelectResultRow(const PresetRow& inRow, const std::string& inPath)
{
    const std::vector<PresetRow>& rows = mModel->GetResults();
    const auto found =
        std::find_if(rows.begin(), rows.end(),
                     [&](const PresetRow& inOther) { return inOther.mFilePath == inPath; });
    // The index is -1 when the filter hides the preset. It still becomes the current preset, but
    // no row is selected in the view.
    const int32_t index = found == rows.end() ? -1 : static_cast<int32_t>(found - rows.begin());
    // The row is copied because the argument can be an element of the result list itself, as in
    // SelectResultByPath, and should not depend on what the calls below do to that list.
    const PresetRow row = inRow;
    mModel->SetCurrentPreset(row, inPath, index);
    SelectRowsInView(index < 0 ? std::vector<int32_t>() : std::vector<int32_t>{index}, true);
}

void PresetBrowserController::ClearCurrentResult()
{
    mModel->ResetCurrentPreset();
    SelectRowsInView({}, true);
}

bool PresetBrowserController::ToggleCurrentPresetFavorite()
{
    PresetBrowserModel& model = *mModel;
    // A selection still pending is taken over first, so that the path read next belongs to the
    // preset the user picked last.
    model.TakePendingSelection();
    const std::string path = model.GetCurrentPath();
    if (path.empty())
        return false;
    // The present state is read from the database and not from the loaded preset, which may be a
    // different one or hold an older like.
    const PresetDataId record = GetPresetIdFromPath(path);
    const std::string key = model.GetPresetKeyFromPath(path);
    const PresetDataId& loaded = mManager.GetCurrentPreset().mId;
    // The browser's current preset need not be the loaded one. Their paths are compared without a
    // root, and the toolbar and the hardware are told of the like if they agree.
    const bool same =
        model.GetCurrentPreset().GetFilePath("", model.GetCurrentPreset().mIsFactory) ==
        loaded.GetFilePath("", loaded.mIsFactory);
    SetFavorite(key, !record.mIsFavorite, same, model.GetCurrentIndex(), true);
    return !record.mIsFavorite;
}
} // namespace Talvesk::JuceTalveskLib
