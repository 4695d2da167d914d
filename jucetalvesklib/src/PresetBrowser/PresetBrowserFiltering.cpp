// The result list: the query built from the filter columns, the browse mode, the instrument
// filter and the search text; its refresh into the browser view; the columns' items and which
// of them still lead to presets; and the small operations around the list.
#include <algorithm>

#include <nlohmann/json.hpp>

#include "basictools/log/CLog.h"
#include "basictools/timing/CTiming.h"
#include "constants/PresetQueryFragments.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/PresetBrowser/IOutputHWManager.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserController.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserShared.h"
#include "jucetalvesklib/src/PresetBrowser/PresetPaths.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using PresetQueryFragments::kPackJoinClause;
using PresetQueryFragments::kVariationJoinsClause;

constexpr const char* kSearchCondition = " search_found ";

// The conditions of inConditions' base followed by the given fragments.
SqlStatement WhereOf(const SqlStatement& inBase,
                     const std::vector<const SqlStatement*>& inFragments)
{
    SqlStatement where = inBase;
    for (const SqlStatement* fragment : inFragments)
        AppendCondition(where, *fragment);
    return where;
}
} // namespace

FilterConditions PresetBrowserController::BuildFilterConditions(const std::string& inSearchText,
                                                                bool inIgnoreSelections)
{
    FilterConditions conditions;
    if (!inIgnoreSelections)
    {
        mCharacteristicsColumn.BuildWhereFragment(" AND ", conditions.mCharacteristics,
                                                  conditions.mJoins);
        mBanksColumn.BuildWhereFragment(" OR ", conditions.mBanks, conditions.mJoins);
        mTypesColumn.BuildWhereFragment(" OR ", conditions.mTypes, conditions.mJoins);
        mInstrumentsColumn.BuildWhereFragment(" OR ", conditions.mInstruments, conditions.mJoins);
        mArtistsColumn.BuildWhereFragment(" OR ", conditions.mArtists, conditions.mJoins);
        mDesignersColumn.BuildWhereFragment(" OR ", conditions.mDesigners, conditions.mJoins);
    }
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
    const size_t characteristics = mCharacteristicsColumn.GetSelectedSet().size();
    // One joined row per matching characteristic: a preset stays when it has them all.
    if (mCharacteristicsColumn.IsColumnUsed() && characteristics > 0)
        where << " GROUP BY pi.key_id HAVING COUNT(pi.key_id) = " << std::to_string(characteristics)
              << " ";
    SqlStatement statement(conditions.mPrefix);
    statement.Append(BuildPresetListSelect(inSearchText));
    statement << PresetQueryFragments::kPresetListJoinsClause << std::to_string(mInstrumentId)
              << " " << conditions.mJoins;
    statement.Append(where) << BuildOrderBy(sort, !inSearchText.empty());
    TLOG(kDatabaseLogCategory, eLogDebug, "[Filter Query] " << statement.Text());
    model.ClearResults();
    model.GetDatabase().execute(statement, &ReadPresetRow, &model.GetResults());
    if (mShuffle)
        std::shuffle(model.GetResults().begin(), model.GetResults().end(), model.GetRandomEngine());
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
    const size_t selectedBefore = list ? list->GetSelectedRows().size() : 0;
    if (inRefilter)
    {
        const std::string search = mModel->GetSearchText();
        const int32_t mode = mModel->GetBrowseMode();
        const PresetSortState sort = mModel->GetSortState();
        const bool store = IsStoreBrowsing();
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
        if (selectedBefore >= 2)
            mBrowserView->OnResultSelectionChanged();
    }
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
    SelectRowsInView(row < 0 ? std::vector<int32_t>() : std::vector<int32_t>{row}, true);
    if (row >= 0)
    {
        PresetRow selected = rows[static_cast<size_t>(row)];
        selected.mId = mManager.GetCurrentPreset().mId;
        mModel->SetCurrentPreset(selected, comparable, row);
    }
}

void PresetBrowserController::UpdateSmartFilledControllers(bool inRefilter)
{
    if (!mFirstShowDone)
        return;
    CTiming timing(inRefilter ? "UpdateSmartFilledControllers + Refilter"
                              : "UpdateSmartFilledControllers",
                   eLogNotice, "timing");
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
    const std::string banks = std::string(kPackJoinClause) + std::string(kVariationJoinsClause);
    load(mBanksColumn, banks, withInstrument, "p", false);
    load(mBrowserBanksColumn, banks, withInstrument, "p", false);
    if (inRefilter)
        RefreshPresetList(true, true);
}

void PresetBrowserController::UpdateSmartFilledMatchingNames()
{
    CTiming timing("Time to UpdateSmartFilledMatchingNames", eLogInfo, "timing");
    const std::vector<SmartFilledController*> tracked = {
        &mCharacteristicsColumn, &mInstrumentsColumn, &mArtistsColumn,
        &mTypesColumn,           &mBanksColumn,       &mDesignersColumn};
    if (std::none_of(tracked.begin(), tracked.end(),
                     [](const SmartFilledController* inColumn)
                     { return inColumn->IsTrackingMatching(); }))
        return;
    const std::string& search = mModel->GetSearchText();
    const FilterConditions c = BuildFilterConditions(search, false);
    const std::string joins = std::string(PresetQueryFragments::kPresetListJoinsClause) +
                              std::to_string(mInstrumentId) + " " + c.mJoins;
    SqlStatement rank;
    AppendSearchRank(rank, search);
    const SqlStatement instrument(c.mInstrumentCondition);
    const SqlStatement searchCondition(c.mSearchCondition);
    const auto match = [&](SmartFilledController& ioColumn, const char* inNote,
                           const SqlStatement& inWhere, const char* inAlias)
    {
        TLOG("timing", eLogInfo, inNote);
        std::set<std::string> names;
        mModel->GetDatabase().execute(
            ioColumn.BuildListQuery(joins, inWhere, inAlias, rank, c.mPrefix),
            [&](int inColumns, char** inValues, char**)
            {
                if (inColumns >= 1 && inValues[0])
                    names.insert(inValues[0]);
                return 0;
            });
        ioColumn.SetMatchingNames(names);
    };
    const auto uses = [](const SmartFilledController& inColumn)
    { return inColumn.IsColumnUsed() && inColumn.IsTrackingMatching(); };
    if (uses(mCharacteristicsColumn))
        match(mCharacteristicsColumn, "Update Characteristics.", mFilterClause, "c");
    if (uses(mInstrumentsColumn))
        match(mInstrumentsColumn, "Update Variations.",
              WhereOf(c.mBase, {&c.mBanks, &c.mTypes, &c.mCharacteristics, &instrument,
                                &c.mDesigners, &c.mArtists, &searchCondition}),
              "v");
    if (uses(mTypesColumn))
    {
        const SqlStatement where =
            WhereOf(c.mBase, {&c.mBanks, &c.mCharacteristics, &instrument, &c.mInstruments,
                              &c.mDesigners, &c.mArtists, &searchCondition});
        if (mSubtypesColumn.IsColumnUsed())
            match(mSubtypesColumn, "Update Types & Subtypes.", where, "st");
        match(mTypesColumn, "Update Types & Subtypes.", where, "t");
    }
    if (uses(mBanksColumn))
        match(mBanksColumn, "Update Packs.",
              WhereOf(c.mBase, {&c.mTypes, &c.mCharacteristics, &instrument, &c.mInstruments,
                                &c.mDesigners, &c.mArtists, &searchCondition}),
              "p");
    if (uses(mDesignersColumn))
        match(mDesignersColumn, "Update Designers.",
              WhereOf(c.mBase, {&c.mBanks, &c.mTypes, &c.mCharacteristics, &instrument,
                                &c.mInstruments, &c.mArtists, &searchCondition}),
              "sd");
    if (uses(mArtistsColumn))
        match(mArtistsColumn, "Update Artists.",
              WhereOf(c.mBase, {&c.mBanks, &c.mTypes, &c.mCharacteristics, &instrument,
                                &c.mInstruments, &c.mDesigners, &searchCondition}),
              "a");
    if (IOutputHWManager* hardware = GetHardwareManager())
        hardware->NotifyFiltersChanged();
}

void PresetBrowserController::ApplyColumnVisibility()
{
    for (SmartFilledController* column : std::vector<SmartFilledController*>{
             &mCharacteristicsColumn, &mTypesColumn, &mSubtypesColumn, &mInstrumentsColumn,
             &mDesignersColumn, &mBanksColumn, &mArtistsColumn, &mBrowserBanksColumn})
        column->SetEnabled(column->IsEnabled());
}

bool PresetBrowserController::HasActiveFiltersBesidesTypes()
{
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
    mSkipRepaint = true;
    mModel->SetPendingIndex(0);
    LoadPickedPreset();
    mSkipRepaint = false;
}

bool PresetBrowserController::SelectResultByPath(const std::string& inPath)
{
    const std::vector<PresetRow>& rows = mModel->GetResults();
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
    const int32_t index = found == rows.end() ? -1 : static_cast<int32_t>(found - rows.begin());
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
    model.TakePendingSelection();
    const std::string path = model.GetCurrentPath();
    if (path.empty())
        return false;
    const PresetDataId record = GetPresetIdFromPath(path);
    const std::string key = model.GetPresetKeyFromPath(path);
    const PresetDataId& loaded = mManager.GetCurrentPreset().mId;
    const bool same =
        model.GetCurrentPreset().GetFilePath("", model.GetCurrentPreset().mIsFactory) ==
        loaded.GetFilePath("", loaded.mIsFactory);
    SetFavorite(key, !record.mIsFavorite, same, model.GetCurrentIndex(), true);
    return !record.mIsFavorite;
}
} // namespace Talvesk::JuceTalveskLib
