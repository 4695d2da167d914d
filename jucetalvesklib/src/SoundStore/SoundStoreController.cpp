/*
 * Drives the store: it mirrors the product catalogue in the preset database, fills the pack lists
 * from it, and walks the selected pack from preview to installed. Changes such as a search, a cart
 * flag or a finished install are stored first and then shown by RefreshStore, which reloads the
 * cached pack infos, updates the pack states and requeries the lists, which pass their items to
 * their views. The selected pack's page is a state machine that AdvanceCurrentPack moves on from
 * what lies on disk. Views are held as bare pointers and must be forgotten before they die.
 */
#include "jucetalvesklib/src/SoundStore/SoundStoreController.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "basictools/log/CLog.h"
#include "basictools/platform/Platform.h"
#include "basictools/timing/CTiming.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/PresetBrowser/Database.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserShared.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserViews.h"
#include "jucetalvesklib/src/PresetBrowser/PresetPaths.h"
#include "jucetalvesklib/src/PresetBrowser/SmartSearchBar.h"
#include "jucetalvesklib/src/SoundStore/PackInfoViewer.h"
#include "jucetalvesklib/src/SoundStore/PurchasablePacksFilter.h"
#include "jucetalvesklib/src/SoundStore/SoundStore.h"
#include "jucetalvesklib/src/SoundStore/StoreResultList.h"
#include "jucetalvesklib/src/widgets/StatusBars.h"

namespace Talvesk::JuceTalveskLib
{
// Builds two SQL pieces that belong together: a computed column ranking where the text was found,
// and a condition on it. A hit in the name gives 1, in the baseline 2, down to 5 for parents, so
// sorting by search_found puts name hits first. For "Bass" the pattern is "%bass%", compared with
// the lower-cased column.
StoreSearchClauses BuildStoreSearchClauses(const std::string& inSearchText,
                                           const std::string& inAlias)
{
    StoreSearchClauses clauses;
    std::string pattern = "%";
    for (const char c : inSearchText)
        pattern += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    pattern += "%";
    clauses.mColumn << ", CASE";
    int rank = 1;
    for (const char* column : {"name", "baseline", "sound_designer", "description", "parents"})
    {
        clauses.mColumn << " WHEN lower(" << inAlias << "." << column << ") LIKE ";
        clauses.mColumn.Bind(pattern);
        clauses.mColumn << " THEN " << std::to_string(rank++);
    }
    // Without an ELSE the CASE is NULL when no column matches. The WHERE below treats NULL as
    // false and 1 to 5 as true, so the rank doubles as the filter.
    clauses.mColumn << " END AS search_found";
    clauses.mCondition = " WHERE search_found ";
    return clauses;
}

// Sums prices given as text, taking the currency and its side from the first one. "$ 9,99" and "$
// 5.00" become "$9.99" and "$5.00" and give "$ 14.99"; a first price of "9,99 USD" puts the
// currency behind the number. Each row counts as a pack, even one whose price holds no digit.
CartSummary ComputeCartSummary(const std::vector<std::string>& inPrices)
{
    CartSummary summary;
    double total = 0.0;
    std::string currency;
    bool currencyFirst = false;
    for (size_t row = 0; row < inPrices.size(); ++row)
    {
        std::string text;
        for (const char c : inPrices[row])
            if (c == ',')
                text += '.';
            else if (c != ' ')
                text += c;
        ++summary.mCount;
        const size_t digit = text.find_first_of("0123456789");
        size_t end = digit;
        if (digit != std::string::npos)
        {
            char* stop = nullptr;
            // strtof stops at the first character that is not part of the number, so in "9.99USD"
            // end is the position of "USD".
            total += static_cast<double>(std::strtof(text.c_str() + digit, &stop));
            end = static_cast<size_t>(stop - text.c_str());
        }
        if (row == 0)
        {
            if (digit != 0)
            {
                currency = text.substr(0, digit == std::string::npos ? text.size() : digit);
                currencyFirst = true;
            }
            else
                currency = text.substr(end);
        }
    }
    if (summary.mCount == 0)
        return summary;
    const double rounded = std::round(total * 100.0) * 0.01;
    std::ostringstream number;
    number << static_cast<float>(rounded);
    summary.mText = currencyFirst ? currency + " " + number.str() : number.str() + " " + currency;
    return summary;
}

// Builds the name query of a list in two layers. The inner SELECT gives name, price, issued_on
// and, during a search, search_found; the outer one filters and sorts by those, so inExtraColumns
// may name only columns the inner layer offers.
SqlStatement StorePackList::BuildListQuery(const SqlStatement& inCondition,
                                           const SqlStatement& inSearchColumn,
                                           const std::string& inExtraColumns,
                                           const SqlStatement& inGenreCondition) const
{
    // The joins give one row per subgenre, so a pack in three matching subgenres would be listed
    // three times without DISTINCT. With no genre condition the joins are left out.
    const bool genres = !inGenreCondition.IsEmpty();
    SqlStatement query(genres ? "SELECT DISTINCT name" : "SELECT name");
    query << inExtraColumns << " FROM (SELECT pp.name AS name, pp.price AS price, "
          << "pp.issued_on AS issued_on";
    query.Append(inSearchColumn);
    query << " FROM Purchasable_Packs pp";
    if (genres)
        query << " LEFT JOIN Purchasable_Packs_SubGenres ppg ON ppg.product_id = pp.product_id "
                 "LEFT JOIN SubGenres sg ON sg.key_id = ppg.subgenre_id";
    query << " WHERE pp.instrument_id = " << std::to_string(mInstrumentId);
    if (genres)
    {
        query << " AND ";
        query.Append(inGenreCondition);
    }
    // The mode only adds a condition to the base query. A pack is on sale when it is free for now,
    // has a discount text or costs something other than its base price.
    switch (mMode)
    {
    case PackListMode::AllPacks:
        break;
    case PackListMode::OnSale:
        query << " AND (pp.is_currently_free = 1 OR pp.discount <> '' OR pp.price <> "
                 "pp.base_price)";
        break;
    case PackListMode::CartPacks:
        query << " AND pp.in_cart = 1";
        break;
    case PackListMode::FreePacks:
        query << " AND pp.is_free = 1";
        break;
    }
    query << ")";
    query.Append(inCondition);
    query << " ORDER BY ";
    // The list's own order goes first, so packs with the same search rank still come newest first.
    if (!mOrdering.empty())
        query << mOrdering << ", ";
    // Newest first; a pack without a date last.
    query << "CASE WHEN issued_on GLOB '[0-9]*' THEN issued_on END DESC, name ASC";
    return query;
}

// Replaces the items by the query's first column, skipping NULL names, and tells every view. With
// inKeepSelection the selection is cut down to names still listed, so a selected pack that a
// search filters out loses its selection.
void StorePackList::LoadItems(Database& ioDatabase, const SqlStatement& inQuery,
                              bool inKeepSelection)
{
    mItems.clear();
    ioDatabase.execute(inQuery,
                       [&](int inColumns, char** inValues, char**)
                       {
                           if (inColumns >= 1 && inValues[0])
                               mItems.emplace_back(inValues[0]);
                           return 0;
                       });
    if (!inKeepSelection)
        mSelection.clear();
    else
    {
        std::vector<std::string> kept;
        for (const std::string& name : mSelection)
            if (Contains(name))
                kept.push_back(name);
        mSelection = std::move(kept);
    }
    ShowItems();
}

// A view registers once; null and repeats are ignored. A new view is filled at once, so it does
// not wait for the next load.
void StorePackList::AddView(IStorePackListView* inView)
{
    if (inView == nullptr || std::find(mViews.begin(), mViews.end(), inView) != mViews.end())
        return;
    mViews.push_back(inView);
    inView->ShowPackItems(mItems, mSelection);
}

void StorePackList::RemoveView(IStorePackListView* inView)
{
    mViews.erase(std::remove(mViews.begin(), mViews.end(), inView), mViews.end());
}

// Walks a copy of the view list, so a view may register or leave while the loop runs.
void StorePackList::ShowItems() const
{
    for (IStorePackListView* view : std::vector<IStorePackListView*>(mViews))
        view->ShowPackItems(mItems, mSelection);
}

void StorePackList::ShowSelection() const
{
    for (IStorePackListView* view : std::vector<IStorePackListView*>(mViews))
        view->ShowPackSelection(mSelection);
}

bool StorePackList::Contains(const std::string& inName) const
{
    return std::find(mItems.begin(), mItems.end(), inName) != mItems.end();
}

// The base is built first, as the catalogue takes the database of its model. The two constructors
// differ only in how SQLite is supplied, by a list of libraries or a ready SqliteApi.
SoundStoreController::SoundStoreController(std::string inDatabasePath,
                                           std::vector<std::string> inInstrumentNames,
                                           IPresetManager& inManager,
                                           std::vector<std::string> inSqliteLibraries)
    : PresetBrowserController(std::move(inDatabasePath), std::move(inInstrumentNames), inManager,
                              std::move(inSqliteLibraries)),
      mCatalogue(GetModel().GetDatabase(), kOwnInstrumentKey),
      mPromos(PackListMode::OnSale, kOwnInstrumentKey),
      mSoundBanks(PackListMode::AllPacks, kOwnInstrumentKey),
      mCart(PackListMode::CartPacks, kOwnInstrumentKey),
      mFree(PackListMode::FreePacks, kOwnInstrumentKey)
{
    InitStore();
}

SoundStoreController::SoundStoreController(std::string inDatabasePath,
                                           std::vector<std::string> inInstrumentNames,
                                           IPresetManager& inManager,
                                           const PresetDatabaseSchema::SqliteApi& inApi)
    : PresetBrowserController(std::move(inDatabasePath), std::move(inInstrumentNames), inManager,
                              inApi),
      mCatalogue(GetModel().GetDatabase(), kOwnInstrumentKey),
      mPromos(PackListMode::OnSale, kOwnInstrumentKey),
      mSoundBanks(PackListMode::AllPacks, kOwnInstrumentKey),
      mCart(PackListMode::CartPacks, kOwnInstrumentKey),
      mFree(PackListMode::FreePacks, kOwnInstrumentKey)
{
    InitStore();
}

// Shared end of both constructors. The column names use the aliases sg and ppg that
// StorePackList::BuildListQuery gives its joins, so the two places must change together. Of the
// staging folder only the path is chosen here; the folder is created when the store is first
// opened.
void SoundStoreController::InitStore()
{
    mCart.SetOrdering(" name ASC ");
    SmartFilledControllerConfig genres;
    genres.mTableName = "Genres";
    genres.mPresetColumn = "sg.genre_id";
    genres.mDisplayName = "Genres";
    genres.mTableAlias = "g";
    mGenres.Init(genres, this);
    SmartFilledControllerConfig subgenres;
    subgenres.mTableName = "SubGenres";
    subgenres.mPresetColumn = "ppg.subgenre_id";
    subgenres.mDisplayName = "Sub-Genres";
    subgenres.mTableAlias = "sg";
    mSubgenres.Init(subgenres, this);
    mGenres.SetSubgenres(&mSubgenres);
    mSubgenres.SetGenres(&mGenres);
    mStagingFolder = MakeStagingFolderPath();
    const std::string common = Platform::GetKnownFolder(Platform::EKnownFolder::CommonAppData);
    if (!common.empty())
        mPackIconsRoot = (fs::path(common) / "Talvesk" / "SoundStore").generic_string();
}

// Population and timers are stopped before the members they use go away. The staging folder goes
// last, with any pack in it that was not installed.
SoundStoreController::~SoundStoreController()
{
    StopPopulationAndWait();
    StopStoreTimer(kCloseTimer);
    StopStoreTimer(kLoadSteppedTimer);
    RemoveStagingFolder(mStagingFolder);
}

// False means no source is set or the fetch brought nothing; the database then keeps its last
// catalogue.
bool SoundStoreController::SynchronizeCatalogue()
{
    if (!mSource)
        return false;
    const auto products = mSource->FetchProducts();
    if (!products)
        return false;
    mCatalogue.SyncPurchasablePacks(*products);
    OnCatalogueSynchronised();
    return true;
}

void SoundStoreController::OnCatalogueSynchronised()
{
    RefreshStore(false);
    if (mPageState != CurrentPackState::None)
        AdvanceCurrentPack();
}

// Opening takes effect now, closing only after kCloseDelayMs through CloseNow. mStoreOpen stays
// true meanwhile, and a store reopened within the delay cancels the closing.
void SoundStoreController::SetStoreOpen(bool inOpen)
{
    if (!inOpen)
    {
        StartStoreTimer(kCloseTimer, kCloseDelayMs);
        return;
    }
    StopStoreTimer(kCloseTimer);
    mStoreOpen = true;
    if (!mOpenedOnce)
    {
        // Set before the synchronisation, because RefreshStore recounts the new-pack badges only
        // while the store was never opened; otherwise it would bring back the badges just hidden.
        mOpenedOnce = true;
        CreateStagingFolder(mStagingFolder);
        SynchronizeCatalogue();
    }
    RefreshStore(true);
    IPresetManager& manager = GetPresetManager();
    // Browsing the store loads other presets, so the current one is remembered for CloseNow.
    // Unsaved edits are exported to a temporary file and its path is kept instead; if the export
    // fails, the preset's own path remains.
    mRememberedTemporary = false;
    mRememberedPath = manager.GetCurrentPresetPath();
    std::string temporary;
    if (manager.IsModified() && manager.ExportPartToTempFile(temporary, 0))
    {
        mRememberedPath = temporary;
        mRememberedTemporary = true;
    }
    const int32_t packs =
        GetDatabase().queryInt("SELECT COUNT(DISTINCT product_id) FROM Purchasable_Packs");
    if (GetBrowserView())
        manager.SetNumberPreference("Pref_SoundStore_PacksViewedCount", static_cast<float>(packs),
                                    0);
    if (mStoreView != nullptr)
        mStoreView->EmitStoreInitializing(packs == 0);
    // Each opening starts without a selected pack; the call with an empty selection also empties
    // the results and sets the page to None.
    if (mCurrentList->HasSelection())
    {
        mCurrentList->ClearSelection();
        PurchasablePackSelected(*mCurrentList);
    }
}

void SoundStoreController::SetStoreSearchText(const std::string& inText)
{
    mSearchText = inText;
    RefreshStore(false);
}

// Brings cached infos, pack states and lists in line with the database, in that order, since the
// states are worked out from the infos. With the store closed only the sound banks and the results
// are filled, unless inForce asks for the rest. During population it stops after the sound banks.
void SoundStoreController::RefreshStore(bool inForce)
{
    mCatalogue.ReloadPresetPackShortInfos();
    for (auto& [name, info] : mCatalogue.GetShortInfos())
    {
        // The infos were just reloaded, so the state is worked out again and copied into each one.
        UpdatePackState(info.product_id);
        const auto found = mActionStates.find(info.product_id);
        if (found != mActionStates.end())
            info.state = static_cast<int32_t>(found->second);
    }
    if (mStoreView != nullptr)
        mStoreView->EmitStoreInitializing(IsPopulating());
    for (IStorePackListView* view : mFree.GetViews())
        if (auto* tiles = dynamic_cast<PurchasablePacksFilter*>(view))
            tiles->SetFreeLabel(false);
    // search_found exists in the query only during a search, so the ordering must be reset with an
    // empty text or the query would name a missing column.
    const std::string ordering = mSearchText.empty() ? "" : " search_found ASC";
    mSoundBanks.SetOrdering(ordering);
    mFree.SetOrdering(ordering);
    StoreSearchClauses search;
    if (!mSearchText.empty())
        search = BuildStoreSearchClauses(mSearchText, "pp");
    const SqlStatement condition(search.mCondition);
    SqlStatement genres;
    std::string joins;
    mGenres.BuildWhereFragment(" OR ", genres, joins);
    Database& database = GetDatabase();
    // Loaded even for a closed store, because this list also feeds the home preview in the browser
    // component.
    mSoundBanks.LoadItems(database,
                          mSoundBanks.BuildListQuery(condition, search.mColumn, {}, genres), true);
    if (IsPopulating())
    {
        if (mStoreView != nullptr)
        {
            mStoreView->EmitShowPromos(false);
            mStoreView->ShowCollectionTitle(false, false);
        }
        return;
    }
    if (!mOpenedOnce && mStoreView != nullptr)
        mStoreView->UpdateNewPackCounters();
    if (mStoreOpen || inForce)
    {
        mPromos.LoadItems(database, mPromos.BuildListQuery(condition, search.mColumn, {}, genres),
                          true);
        mFree.LoadItems(database, mFree.BuildListQuery(condition, search.mColumn), true);
        for (SmartFilledController* column : {static_cast<SmartFilledController*>(&mGenres),
                                              static_cast<SmartFilledController*>(&mSubgenres)})
        {
            column->LoadItems(column->BuildListQuery("", condition, column == &mGenres ? "g" : "sg",
                                                     search.mColumn, ""),
                              true);
        }
        mGenres.RefreshViews();
        UpdateCartSummary();
        if (mStoreView != nullptr)
            ShowStoreAreas();
    }
    FillStoreResultList();
}

// Needs a bound view; RefreshStore checks it. Promos are shown only without search text or genre
// filter and with at least one promo. When no banks are left, a search hides the title and shows
// the no-results message, while a genre filter keeps the title and shows no message.
void SoundStoreController::ShowStoreAreas()
{
    const bool searching = !mSearchText.empty();
    const bool banks = !mSoundBanks.GetItems().empty();
    const bool filtered =
        !mGenres.GetSelectedItems().empty() || !mSubgenres.GetSelectedItems().empty();
    if (searching || filtered || mPromos.GetItems().empty())
    {
        mStoreView->EmitShowPromos(false);
        mStoreView->ShowCollectionTitle((!searching && filtered) || banks, searching);
    }
    else
    {
        mStoreView->EmitShowPromos(true);
        mStoreView->ShowCollectionTitle(banks, searching);
    }
    mStoreView->ShowNoResults(searching && !banks, mSearchText);
}

// Reads the cart twice with the same filter, once for the tiles' names and once with the price as
// second column. No search clause is passed, so the total covers the whole cart during a search
// too.
void SoundStoreController::UpdateCartSummary()
{
    if (IsPopulating())
        return;
    Database& database = GetDatabase();
    const SqlStatement none;
    mCart.LoadItems(database, mCart.BuildListQuery(none, none), true);
    std::vector<std::string> prices;
    database.execute(mCart.BuildListQuery(none, none, ", price"),
                     [&](int inColumns, char** inValues, char**)
                     {
                         if (inColumns >= 2)
                             prices.emplace_back(inValues[1] ? inValues[1] : "");
                         return 0;
                     });
    mCartSummary = ComputeCartSummary(prices);
    if (mStoreView != nullptr)
        mStoreView->SetCartSummary(mCartSummary.mCount, mCartSummary.mText);
}

// The store is opened before the selection, because PurchasablePackSelected drops a selection made
// while the store is closed. The first list holding the pack wins. False means it is in none of
// the three, which also happens when the search text filters it out.
bool SoundStoreController::ShowOnlyFilterItem(const std::string& inName)
{
    RefreshStore(false);
    if (mStoreView != nullptr)
        mStoreView->EmitOpenStore();
    for (StorePackList* list : {&mSoundBanks, &mPromos, &mFree})
        if (list->Contains(inName))
        {
            list->SetSelection({inName});
            PurchasablePackSelected(*list);
            return true;
        }
    return false;
}

// Looks the preset up in both the preset and the preview table of the packs. When several packs
// carry the name, the lowest product id wins; an empty name gives an empty text.
std::string SoundStoreController::FindPackOfPreset(const std::string& inPresetName)
{
    if (inPresetName.empty())
        return {};
    SqlStatement query("SELECT pp.name FROM Purchasable_Packs pp WHERE pp.instrument_id = ");
    query << std::to_string(InstrumentId())
          << " AND (EXISTS (SELECT 1 FROM Purchasable_Packs_Presets ppp WHERE ppp.product_id = "
             "pp.product_id AND ppp.name = ";
    query.Bind(inPresetName);
    query << ") OR EXISTS (SELECT 1 FROM Purchasable_Packs_Preview ppv WHERE ppv.product_id = "
             "pp.product_id AND ppv.instrument_id = pp.instrument_id AND ppv.name = ";
    query.Bind(inPresetName);
    query << ")) ORDER BY pp.product_id ASC LIMIT 1";
    return GetDatabase().queryText(query);
}

// The pack must be selected first, since that fills the result list in which the preset is looked
// up. True means the pack was found; a preset without a row in the results is simply not selected.
bool SoundStoreController::ShowStorePreset(const std::string& inPresetName)
{
    const std::string pack = FindPackOfPreset(inPresetName);
    if (pack.empty())
    {
        TLOG("soundstore", eLogWarning,
             "SoundStoreController: no store pack lists the preset '" << inPresetName << "'");
        return false;
    }
    if (!ShowOnlyFilterItem(pack))
        return false;
    if (mStoreView != nullptr)
        mStoreView->SelectPresetByName(inPresetName);
    return true;
}

// Normally lets through only presets that are not hidden. In an open store it also admits hidden
// ones below the staging folder, so presets of a pack not installed yet can be listed.
SqlStatement SoundStoreController::GetHiddenPresetCondition(bool inFlag) const
{
    SqlStatement plain("(pi.hide_in_browser = 0)");
    if (!mStoreOpen || inFlag || mStagingFolder.empty())
        return plain;
    std::error_code error;
    const bool exists = fs::is_directory(mStagingFolder, error);
    if (error)
    {
        TLOG("soundstore", eLogError,
             "SoundStoreController: temporary directory error: " << error.message());
        return plain;
    }
    if (!exists)
        return plain;
    // The closing slash keeps folder names apart: without it "/tmp/store1" would also match files
    // below "/tmp/store10".
    const std::string prefix = MakeComparablePath(mStagingFolder, true) + "/";
    SqlStatement condition("(pi.hide_in_browser = 0 OR substr(pi.file_path, 1, ");
    condition.Bind(static_cast<int64_t>(prefix.size()));
    condition << ") = ";
    condition.Bind(prefix);
    condition << ")";
    return condition;
}

void SoundStoreController::SetStoreResultList(StoreResultList* inList)
{
    mResultListView = inList;
    if (mResultListView != nullptr)
        mResultListView->SetRows(mResults);
}

void SoundStoreController::FillStoreResultList()
{
    if (IsPopulating())
        return;
    QueryStoreResults();
    if (mResultListView != nullptr)
        mResultListView->SetRows(mResults);
}

// Collects the presets of the packs selected in the current list. Designer, instrument and type
// come by LEFT JOIN, so a preset without one is still listed with an empty field, whereas one
// without a pack drops out.
void SoundStoreController::QueryStoreResults()
{
    mResults.clear();
    if (!mCurrentList->HasSelection())
        return;
    // A column name cannot be bound as a value, so it is picked from a fixed table; an index
    // outside 0 to 3 falls back to the name.
    static const char* const kSortColumns[] = {"pi.name", "sd.name", "i.name", "t.name"};
    const char* sort = kSortColumns[(mSortColumn >= 0 && mSortColumn < 4) ? mSortColumn : 0];
    SqlStatement query(
        "SELECT DISTINCT pi.key_id, pi.name, p.name, pi.file_path, t.name, sd.name, i.name FROM "
        "Preset_Id pi JOIN Packs p "
        "ON pi.pack = p.key_id LEFT JOIN Sound_Designers sd ON pi.sound_designer = sd.key_id "
        "LEFT JOIN Instruments i ON pi.instrument_key = i.key_id LEFT JOIN Types_V2 t ON "
        "pi.type_v2 = t.key_id WHERE p.name IN (");
    query.BindList(mCurrentList->GetSelection());
    query << ") AND ";
    query.Append(GetHiddenPresetCondition(false));
    // The key as second criterion keeps rows with equal sort values in a steady order.
    query << " ORDER BY " << sort << (mSortAscending ? " ASC" : " DESC") << ", pi.key_id";
    GetDatabase().execute(query,
                          [&](int inColumns, char** inValues, char**)
                          {
                              if (inColumns < 4 || !inValues[0] || !inValues[1])
                                  return 0;
                              StoreResultRow row;
                              row.mKey = std::strtoll(inValues[0], nullptr, 10);
                              row.mName = inValues[1];
                              row.mBank = inValues[2] ? inValues[2] : "";
                              row.mPath = inValues[3] ? inValues[3] : "";
                              if (inColumns >= 7)
                              {
                                  row.mType = inValues[4] ? inValues[4] : "";
                                  row.mDesigner = inValues[5] ? inValues[5] : "";
                                  row.mInstrument = inValues[6] ? inValues[6] : "";
                              }
                              mResults.push_back(std::move(row));
                              return 0;
                          });
}

void SoundStoreController::SetAllPacksNotNew()
{
    GetDatabase().execute("UPDATE Purchasable_Packs SET is_new = 0");
}

void SoundStoreController::InitCurrentPresetPackInfo()
{
    CTiming timing("[SoundStore] InitCurrentPresetPackInfo", eLogInfo, "timing");
    mCurrentPack = StoreProduct();
    if (!mCurrentList->HasSelection())
        return;
    mCurrentPack = mCatalogue.ReadStoreProduct(mCurrentList->GetSelection().front());
    // The action state is kept in mActionStates, not in the database record; operator[] makes a
    // zero entry for a product not seen yet.
    mCurrentPack.state = static_cast<int32_t>(mActionStates[mCurrentPack.product_id]);
}

// Called after a list's selection was set. Only one list holds a selection at a time, so the
// previous one is cleared. Choosing another pack restarts the page from Selected, while choosing
// the same pack again only refreshes the results, the page and the demo song.
void SoundStoreController::PurchasablePackSelected(StorePackList& ioList)
{
    CTiming timing("[SoundStore] PurchasablePackSelected", eLogInfo, "timing");
    if (!ioList.HasSelection())
    {
        FillStoreResultList();
        SetPackPageState(CurrentPackState::None);
        return;
    }
    if (mCurrentList != &ioList)
        mCurrentList->ClearSelection();
    mCurrentList = &ioList;
    if (!mStoreOpen)
    {
        ioList.ClearSelection();
        return;
    }
    const std::string name = ioList.GetSelection().front();
    if (name != mCurrentPackName)
    {
        // The new pack is in place before the page state changes, since the state methods read
        // mCurrentPack to update the page and the tiles.
        mCurrentPackName = name;
        InitCurrentPresetPackInfo();
        if (mPageState != CurrentPackState::Selected)
            SetPackPageState(CurrentPackState::Selected);
        // An install asked for on the previous pack must not start on this one.
        mInstallRequested = false;
        FillStoreResultList();
        if (mPackInfoViewer != nullptr)
            mPackInfoViewer->SetPackInfo(mCurrentPack);
        if (mStoreView != nullptr)
            mStoreView->ResetPackPage();
        UpdateCurrentPackDemoSong();
        AdvanceCurrentPack();
        return;
    }
    FillStoreResultList();
    if (mPackInfoViewer != nullptr)
        mPackInfoViewer->SetPackInfo(mCurrentPack);
    UpdateCurrentPackDemoSong();
}

// Hands one demo song of the pack to the audio streamer, or an empty text when there is none,
// which replaces the previous pack's song.
void SoundStoreController::UpdateCurrentPackDemoSong()
{
    SqlStatement query("SELECT ds.url FROM Purchasable_Packs_DemoSongs pds JOIN Demo_Songs ds ON "
                       "pds.song_id = ds.key_id WHERE pds.product_id = ");
    query.Bind(int64_t{mCurrentPack.product_id});
    query << " LIMIT 1";
    std::string url = GetDatabase().queryText(query);
    std::string scheme;
    // Takes the part before "://" in lower case, so the check ignores case. Without "://" the
    // whole text ends up in scheme, which is why its presence is tested again below: the bare word
    // http is refused.
    for (const char c : url.substr(0, url.find("://")))
        scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (!url.empty() &&
        !((scheme == "http" || scheme == "https") && url.find("://") != std::string::npos))
    {
        TLOG("soundstore", eLogError, "Demo song address refused (not http or https): " << url);
        url.clear();
    }
    GetPresetManager().SetAudioStreamerUrl(url);
}

// The database flag is the cart itself; the refresh reloads the cached infos from it and, in an
// open store, the cart list and total.
void SoundStoreController::AddPackToCart(int32_t inProductId)
{
    SqlStatement update("UPDATE Purchasable_Packs SET in_cart = 1 WHERE product_id = ");
    update.Bind(int64_t{inProductId});
    GetDatabase().execute(update);
    RefreshStore(false);
}

void SoundStoreController::RemoveFromCart(int32_t inProductId)
{
    SqlStatement update("UPDATE Purchasable_Packs SET in_cart = 0 WHERE product_id = ");
    update.Bind(int64_t{inProductId});
    GetDatabase().execute(update);
    RefreshStore(false);
}

std::vector<int32_t> SoundStoreController::GetCartProductIds()
{
    std::vector<int32_t> ids;
    SqlStatement query("SELECT product_id FROM Purchasable_Packs WHERE in_cart = 1 AND "
                       "instrument_id = ");
    query.Bind(int64_t{InstrumentId()});
    GetDatabase().execute(query,
                          [&](int inColumns, char** inValues, char**)
                          {
                              if (inColumns >= 1 && inValues[0])
                                  ids.push_back(std::atoi(inValues[0]));
                              return 0;
                          });
    return ids;
}

// The button does what the pack's state offers; a click in another state, such as during an
// install, does nothing.
void SoundStoreController::OnPackPageAction()
{
    const auto state = static_cast<PackActionState>(mCurrentPack.state);
    if (state == PackActionState::AddToCart)
        AddPackToCart(mCurrentPack.product_id);
    else if (state == PackActionState::Install)
        InstallCurrentPack();
}

void SoundStoreController::OnPackListAction(const std::string& inName)
{
    if (!IsPackInstalled(inName))
        InstallPack(GetPackProductId(inName), inName);
}

// Used for selecting and closing, where the same state twice is no change. SetPageStateNotified,
// used by the state machine and the install, updates the page even for an unchanged state and does
// not signal the end of a download.
void SoundStoreController::SetPackPageState(CurrentPackState inState)
{
    if (inState == mPageState)
        return;
    // Tests the state being left, so it must run before mPageState is overwritten.
    if (mStoreView != nullptr && (mPageState == CurrentPackState::StagedFull ||
                                  mPageState == CurrentPackState::StagedPreview))
        mStoreView->EmitPackDownloading(false);
    mPageState = inState;
    if (inState == CurrentPackState::None)
    {
        mCurrentPack = StoreProduct();
        mCurrentPackName.clear();
    }
    if (inState == CurrentPackState::None || inState == CurrentPackState::Installed)
        ClearInstallError();
    if (mPackInfoViewer != nullptr)
        mPackInfoViewer->UpdatePriceAndCount(inState);
    UpdateCurrentPackState();
}

void SoundStoreController::ClearInstallError()
{
    mInstallError.clear();
    if (mPackInfoViewer != nullptr)
        mPackInfoViewer->ShowInstallError("");
}

void SoundStoreController::SetPageStateNotified(CurrentPackState inState, bool inClearRequest)
{
    mPageState = inState;
    if (inState == CurrentPackState::Installed)
        ClearInstallError();
    if (mPackInfoViewer != nullptr)
        mPackInfoViewer->UpdatePriceAndCount(inState);
    UpdateCurrentPackState();
    if (inClearRequest)
        mInstallRequested = false;
}

// Works out the state of one pack from the disk: Installed or Install. The pack on the page is
// left to UpdateCurrentPackState, which also looks at the page state, and a running install is not
// touched.
void SoundStoreController::UpdatePackState(int32_t inProductId)
{
    if (inProductId == mCurrentPack.product_id && inProductId != 0)
    {
        UpdateCurrentPackState();
        return;
    }
    if (GetPackActionState(inProductId) == PackActionState::Installing)
        return;
    const std::string name = GetPackName(inProductId);
    SetPackActionState(inProductId, IsPackInstalled(name) ? PackActionState::Installed
                                                          : PackActionState::Install);
}

// On a page before Installed the state is Install, even for a pack already on disk;
// AdvanceCurrentPack then carries the page to Installed, which corrects it.
void SoundStoreController::UpdateCurrentPackState()
{
    if (mCurrentPack.product_id == 0 || mPageState == CurrentPackState::None)
        return;
    // IsPackStaged is asked first, so IsPackInstalled, which may delete a side file, runs only
    // without a staged copy.
    if (mPageState == CurrentPackState::Installed)
        SetPackActionState(mCurrentPack.product_id,
                           IsPackStaged(mCurrentPack.name) || IsPackInstalled(mCurrentPack.name)
                               ? PackActionState::Installed
                               : PackActionState::Install);
    else if (GetPackActionState(mCurrentPack.product_id) != PackActionState::Installing)
        SetPackActionState(mCurrentPack.product_id, PackActionState::Install);
}

// --- Lookups -----------------------------------------------------------------------------------

const StoreCatalogue::ShortInfos::value_type*
SoundStoreController::FindPackById(const char* inCaller, int32_t inProductId) const
{
    // During a reload the infos cannot be relied on, so the pack counts as unknown. Callers answer
    // null with false or an empty name; inCaller only labels the log lines.
    if (mCatalogue.IsReloading())
    {
        TLOG("database", eLogWarning,
             inCaller << " called during update for productid " << inProductId);
        return nullptr;
    }
    if (const auto* entry = mCatalogue.FindShortInfoById(inProductId))
        return entry;
    TLOG("soundstore", eLogError, "[" << inCaller << "] Cannot find pack " << inProductId);
    return nullptr;
}

bool SoundStoreController::PackIsFree(int32_t inProductId) const
{
    const auto* pack = FindPackById("PackIsFree", inProductId);
    return pack != nullptr && pack->second.is_free;
}

bool SoundStoreController::PackIsInCart(int32_t inProductId) const
{
    const auto* pack = FindPackById("PackIsInCart", inProductId);
    return pack != nullptr && pack->second.in_cart;
}

std::string SoundStoreController::GetPackName(int32_t inProductId) const
{
    const auto* pack = FindPackById("GetPackName", inProductId);
    return pack != nullptr ? pack->first : std::string();
}

// Gives -1 both for an unknown name and for a reload in progress; only the log tells them apart.
int32_t SoundStoreController::GetPackProductId(const std::string& inName) const
{
    if (mCatalogue.IsReloading())
    {
        TLOG("database", eLogWarning, "GetPackProductId during update for pack " << inName);
        return -1;
    }
    const auto found = mCatalogue.GetShortInfos().find(inName);
    if (found == mCatalogue.GetShortInfos().end())
    {
        TLOG("soundstore", eLogError, "[GetPackProductId] Cannot find pack " << inName);
        return -1;
    }
    return found->second.product_id;
}

bool SoundStoreController::IsCurrentPackInCart()
{
    SqlStatement query("SELECT in_cart FROM Purchasable_Packs WHERE product_id = ");
    query.Bind(int64_t{mCurrentPack.product_id});
    query << " AND instrument_id = ";
    query.Bind(int64_t{InstrumentId()});
    return GetDatabase().queryText(query) == "1";
}

std::string SoundStoreController::GetPresetComment(const std::string& inPath)
{
    SqlStatement query("SELECT comment FROM Preset_Id WHERE file_path = ");
    // The argument is brought to the comparable form first, so that it can match the paths stored
    // in file_path.
    query.Bind(MakeComparablePath(inPath, true));
    return GetDatabase().queryText(query);
}

std::optional<std::string> SoundStoreController::GetGenreOfSubgenre(const std::string& inName)
{
    SqlStatement query("SELECT Genres.name FROM Genres JOIN SubGenres ON "
                       "Genres.key_id = SubGenres.genre_id WHERE SubGenres.name = ");
    query.Bind(inName);
    std::string genre = GetDatabase().queryText(query);
    if (genre.empty())
        return std::nullopt;
    return genre;
}

std::vector<std::string> SoundStoreController::GetSubgenresOfGenre(const std::string& inName)
{
    SqlStatement query("SELECT SubGenres.name FROM SubGenres JOIN Genres ON "
                       "Genres.key_id = SubGenres.genre_id WHERE Genres.name = ");
    query.Bind(inName);
    std::vector<std::string> names;
    GetDatabase().execute(query,
                          [&](int inColumns, char** inValues, char**)
                          {
                              for (int i = 0; i < inColumns; ++i)
                                  if (inValues[i])
                                      names.emplace_back(inValues[i]);
                              return 0;
                          });
    return names;
}

std::string SoundStoreController::PresetsRootFolder() const
{
    return fs::path(GetDatabaseFilePath()).parent_path().string();
}

// For a pack "Deep" the staged side file is Deep/Presets/Deep.json below the staging folder, the
// installed one Deep.json directly in the presets root. These helpers only join names, so callers
// check IsPlainPathElement first; a name with a separator would lead to another folder.
fs::path SoundStoreController::StagedPackFolder(const std::string& inName) const
{
    return fs::path(mStagingFolder) / inName;
}
fs::path SoundStoreController::StagedSideFile(const std::string& inName) const
{
    return StagedPackFolder(inName) / "Presets" / (inName + ".json");
}
fs::path SoundStoreController::InstalledSideFile(const std::string& inName) const
{
    return fs::path(PresetsRootFolder()) / (inName + ".json");
}

// Not a pure query: a pack counts as installed when its side file exists and the cached info lists
// installed presets, and a side file without such presets is deleted as a leftover. So the infos
// must be current when this is called.
bool SoundStoreController::IsPackInstalled(const std::string& inName)
{
    if (!IsPlainPathElement(inName))
        return false;
    try
    {
        const fs::path side = InstalledSideFile(inName);
        if (!fs::is_regular_file(side))
            return false;
        // Must stay before the count: in the middle of a reload it may be wrong, and a good side
        // file would be deleted.
        if (mCatalogue.IsReloading())
            return false;
        if (mCatalogue.GetPresetPackShortInfo(inName).installed_preset_count > 0)
            return true;
        fs::remove(side);
        return false;
    }
    catch (const fs::filesystem_error& inError)
    {
        TLOG("filesystem", eLogError, "Error when deleting file :" << inError.what());
        return false;
    }
}

bool SoundStoreController::IsPackStaged(const std::string& inName) const
{
    if (mStagingFolder.empty() || !IsPlainPathElement(inName))
        return false;
    // Through a linked pack folder the store would list, install and then delete another
    // folder's presets.
    std::error_code error;
    return IsPlainFolder(StagedPackFolder(inName)) &&
           IsPlainFolder(StagedPackFolder(inName) / "Presets") &&
           fs::is_regular_file(fs::symlink_status(StagedSideFile(inName), error));
}

// False for a pack that is not staged, whichever flag is expected. So asking for true finds a
// staged preview and asking for false a staged full pack; one is not the negation of the other.
bool SoundStoreController::CheckStagedPackPreviewFlag(const std::string& inName,
                                                      bool inExpected) const
{
    if (!IsPackStaged(inName))
        return false;
    JsonData::PresetPack record;
    ParsePresetPackFile(StagedSideFile(inName), record);
    return record.is_preview == inExpected;
}

bool SoundStoreController::SetStagedPackPreviewFlag(const std::string& inName, bool inValue) const
{
    if (!IsPackStaged(inName))
        return false;
    JsonData::PresetPack record;
    ParsePresetPackFile(StagedSideFile(inName), record);
    record.is_preview = inValue;
    return SerializePresetPackFile(StagedSideFile(inName), record);
}

// Stores a state and shows it. The page is updated only on a change, the tiles each time, so tiles
// built since the last call get it too.
void SoundStoreController::SetPackActionState(int32_t inProductId, PackActionState inState)
{
    const auto previous = GetPackActionState(inProductId);
    mActionStates[inProductId] = inState;
    if (inProductId == mCurrentPack.product_id && previous != inState)
    {
        mCurrentPack.state = static_cast<int32_t>(inState);
        if (mPackInfoViewer != nullptr)
        {
            mPackInfoViewer->SetActionState(inState);
            mPackInfoViewer->UpdatePriceAndCount(mPageState);
        }
    }
    // The cart's rows keep their own buttons.
    const std::string name = FindPackName(inProductId);
    if (!name.empty())
        for (StorePackList* list : {&mPromos, &mSoundBanks, &mFree})
            for (IStorePackListView* view : std::vector<IStorePackListView*>(list->GetViews()))
                view->SetPackState(name, inState);
}

// A product without an entry counts as AddToCart until a refresh works out its state.
PackActionState SoundStoreController::GetPackActionState(int32_t inProductId) const
{
    const auto found = mActionStates.find(inProductId);
    return found == mActionStates.end() ? PackActionState::AddToCart : found->second;
}

// Starting and ending both put the progress back to 0, which also stops the page's bar.
void SoundStoreController::SetPackInProgress(int32_t inProductId, bool inInProgress)
{
    mInProgress[inProductId] = inInProgress;
    SetPackProgress(inProductId, 0.0);
    const std::string name = FindPackName(inProductId);
    if (!name.empty())
        for (StorePackList* list : {&mPromos, &mSoundBanks, &mFree})
            for (IStorePackListView* view : std::vector<IStorePackListView*>(list->GetViews()))
                view->RefreshDownloadButtons(name);
}

std::string SoundStoreController::FindPackName(int32_t inProductId) const
{
    const auto* entry = mCatalogue.FindShortInfoById(inProductId);
    return entry != nullptr ? entry->first : std::string();
}

void SoundStoreController::SetPackProgress(int32_t inProductId, double inFraction)
{
    const std::string name = FindPackName(inProductId);
    if (!name.empty())
        for (StorePackList* list : {&mSoundBanks, &mPromos, &mFree})
            for (IStorePackListView* view : std::vector<IStorePackListView*>(list->GetViews()))
                view->SetPackProgress(name, inFraction);
    if (inProductId != mCurrentPack.product_id || mPackInfoViewer == nullptr)
        return;
    if (Widgets::IStatusBar* bar = mPackInfoViewer->GetStatusBar())
    {
        if (inFraction == 0.0)
            bar->Stop();
        bar->SetProgress(inFraction);
    }
}

// Binds lists and columns to the views of a new store, found by their GUI names; a missing view is
// skipped. The store's result list and cart labels must be set before the call. The cart list
// comes as an argument because it belongs to the separate cart popup.
void SoundStoreController::SetStoreComponent(SoundStore* inView,
                                             DeclarativeUI::SmartComponent* inCartList)
{
    mStoreView = inView;
    if (inView == nullptr)
        return;
    const std::pair<const char*, StorePackList*> bindings[] = {
        {"Sound Banks Promos List", &mPromos},
        {"Sound Banks List", &mSoundBanks},
        {"Free Banks List", &mFree},
    };
    for (const auto& [name, list] : bindings)
        if (auto* view = dynamic_cast<PurchasablePacksFilter*>(inView->GetChild(name, true)))
            BindPackListView(*list, *view);
    BindHomePreviewList();
    if (auto* cart = dynamic_cast<PurchasablePacksFilter*>(inCartList))
        BindPackListView(mCart, *cart);
    const std::pair<const char*, SmartFilledController*> columns[] = {
        {"Store Genres Filter", &mGenres}, {"Store Subgenres Filter", &mSubgenres}};
    for (const auto& [name, column] : columns)
        if (auto* view = dynamic_cast<IFilterColumnView*>(inView->GetChild(name, true)))
        {
            view->SetFilterController(column);
            column->AddView(view);
        }
    mGenres.RefreshViews();
    SetStoreResultList(inView->GetResultList());
    UpdateCartSummary();
}

// Browser and store may arrive in either order, so the home preview is bound from both sides: here
// when the store is already there, otherwise in SetStoreComponent.
void SoundStoreController::setBrowserComponent(SmartComponent* inComponent)
{
    PresetBrowserController::setBrowserComponent(inComponent);
    if (mStoreView != nullptr)
        BindHomePreviewList();
}

void SoundStoreController::BindHomePreviewList()
{
    SmartComponent* browser = GetBrowserComponent();
    if (browser == nullptr)
        return;
    if (auto* view = dynamic_cast<PurchasablePacksFilter*>(
            browser->GetChild("Home Store Preview Banks List", true)))
        BindPackListView(mSoundBanks, *view);
}

// Called by the store's destructor; a view that is not the bound one is ignored. Both directions
// are cut: the controller drops its pointers, and the views lose theirs to lists and columns.
// Clearing mViewsBound lets a new store claim the controller.
void SoundStoreController::ForgetStoreComponent(const SoundStore* inView)
{
    if (mStoreView != inView)
        return;
    mStoreView = nullptr;
    mViewsBound = false;
    mPackInfoViewer = nullptr;
    mResultListView = nullptr;
    for (SmartFilledController* column : {static_cast<SmartFilledController*>(&mGenres),
                                          static_cast<SmartFilledController*>(&mSubgenres)})
    {
        for (IFilterColumnView* view : column->GetViews())
            if (view != nullptr)
                view->SetFilterController(nullptr);
        column->DetachAllViews();
    }
    for (StorePackList* list : GetPackLists())
    {
        for (IStorePackListView* view : list->GetViews())
            if (auto* tiles = dynamic_cast<PurchasablePacksFilter*>(view))
                tiles->SetPackList(nullptr);
        list->RemoveAllViews();
    }
}

// A view belongs to one list at a time, so it leaves the old one first. Its list is set before
// AddView, which fills the view at once.
void SoundStoreController::BindPackListView(StorePackList& ioList, PurchasablePacksFilter& ioView)
{
    if (StorePackList* previous = ioView.GetPackList())
        previous->RemoveView(&ioView);
    ioView.SetPackList(&ioList);
    ioList.AddView(&ioView);
}

void SoundStoreController::OnPackTileClicked(StorePackList& ioList, const std::string& inName,
                                             bool inSelected)
{
    if (inSelected)
        ioList.SetSelection({inName});
    else
        ioList.ClearSelection();
    // A click in the cart changes only the cart's own selection and opens no pack page.
    if (&ioList != &mCart)
        PurchasablePackSelected(ioList);
}

// Fills the list with every pack whose name contains the text, whatever the list's mode; the next
// refresh that loads the list puts its own query back.
void SoundStoreController::FilterPackListByName(StorePackList& ioList, const std::string& inText)
{
    SqlStatement query("SELECT name FROM Purchasable_Packs WHERE name LIKE ");
    query.Bind("%" + inText + "%");
    query << " ORDER BY product_id DESC";
    ioList.LoadItems(GetDatabase(), query, true);
}

bool SoundStoreController::IsPackInProgress(int32_t inProductId) const
{
    const auto found = mInProgress.find(inProductId);
    return found != mInProgress.end() && found->second;
}

// --- Installation ------------------------------------------------------------------------------

bool SoundStoreController::InstallPackFolder(const std::string& inName)
{
    if (mStagingFolder.empty() || !IsPlainPathElement(inName))
        return false;
    // The other targets are derived from the presets root, the folder of the database file.
    // lexically_normal resolves the ".." in the text alone: "/Data/Presets" gives "/Data/Shared".
    const fs::path root = PresetsRootFolder();
    PackDestinations destinations{root, (root / ".." / "Shared").lexically_normal(), mSamplesFolder,
                                  (root / ".." / kInstalledPacksFolderName).lexically_normal()};
    if (destinations.mSamplesFolder.empty())
    {
        TLOG("soundstore", eLogError, "Error when installing preset pack: no samples folder");
        return false;
    }
    // The namespace is needed to reach the free function; the bare name would find this method.
    return JuceTalveskLib::InstallPackFolder(mStagingFolder, inName, destinations, mRenames);
}

// Installs a staged pack and brings database, page and tiles up to date; without a staged copy, or
// with the pack already installed, it returns at once. Exceptions inside the try end in ok being
// false, so the pack does not stay in state Installing, which UpdatePackState would not change.
void SoundStoreController::InstallPack(int32_t inProductId, const std::string& inName)
{
    TLOG("timing", eLogNotice, "[SoundStore] Install pack " << inName << " starting...");
    CTiming timing("[SoundStore] InstallPack", eLogInfo, "timing");
    if (IsPackInstalled(inName) || !IsPackStaged(inName))
        return;
    // The page may show another record once the store refreshed.
    const bool onPage = inProductId == mCurrentPack.product_id;
    SetPackActionState(inProductId, PackActionState::Installing);
    bool ok = false;
    try
    {
        ok = InstallPackFolder(inName);
        if (ok)
        {
            if (inProductId == mCurrentPack.product_id)
            {
                if (mPageState != CurrentPackState::Installed)
                    SetPageStateNotified(CurrentPackState::Installed, true);
                mInstallRequested = false;
            }
            RemoveMissingPresets();
            // The files are in place by now; entering them in the database gives the pack
            // installed presets, without which IsPackInstalled would delete its side file.
            AddPackPresetsToDB(inProductId, false);
            SetPackInProgress(inProductId, false);
            // Installing has to go before the refresh, as UpdatePackState leaves such packs alone.
            // Writing the map directly keeps the views from being told Install for a moment; the
            // refresh then works out the state from the disk.
            mActionStates[inProductId] = PackActionState::Install;
            RefreshStore(false);
        }
        else
            TLOG("soundstore", eLogError, "Error when installing downloaded preset pack.");
    }
    catch (const fs::filesystem_error& inError)
    {
        ok = false;
        TLOG("soundstore", eLogError,
             "Error when installing downloaded preset pack:" << inError.what());
    }
    catch (...)
    {
        ok = false;
        TLOG("soundstore", eLogError, "Unknown error when installing downloaded preset pack");
    }
    if (!ok)
    {
        // Offered again; the page shows why. The refused install left nothing behind, its side
        // file included, so the pack does not count as installed.
        SetPackActionState(inProductId, PackActionState::Install);
        mInstallError = "The pack " + inName + " could not be installed.";
    }
    else
        mInstallError.clear();
    if (mPackInfoViewer != nullptr && onPage)
        mPackInfoViewer->ShowInstallError(mInstallError);
    TLOG("timing", eLogNotice, "[SoundStore] Install pack " << inName << (ok ? "OK" : "NOK"));
}

// Reads a pack's preset folders into the database. The staged copy is used while there is one,
// otherwise the subfolders of the whole presets root are scanned. Only a call with inStaged off
// also reloads the browser's preset list.
void SoundStoreController::AddPackPresetsToDB(int32_t inProductId, bool inStaged)
{
    CTiming timing("[SoundStore] AddPackPresetsToDB " + std::to_string(inProductId), eLogInfo,
                   "timing");
    SqlStatement query("SELECT name FROM Purchasable_Packs WHERE product_id = ");
    query.Bind(int64_t{inProductId});
    query << " AND instrument_id = ";
    query.Bind(int64_t{InstrumentId()});
    const std::string name = GetDatabase().queryText(query);
    try
    {
        fs::path source = fs::path(PresetsRootFolder());
        if (!mStagingFolder.empty() && IsPlainPathElement(name))
        {
            const fs::path staged = fs::weakly_canonical(StagedPackFolder(name) / "Presets");
            if (IsPackStaged(name))
                source = staged;
        }
        CTiming processing("[SoundStore] Processing Files " + std::to_string(inProductId), eLogInfo,
                           "timing");
        const KnownFiles known;
        // symlink_status reports a linked folder as a link, so it is passed over, and so are loose
        // files such as the side file.
        for (const fs::directory_entry& entry : fs::directory_iterator(source))
            if (fs::is_directory(entry.symlink_status()))
            {
                std::string folder = entry.path().string();
                std::replace(folder.begin(), folder.end(), '\\', '/');
                processPresetsFiles(folder, known, name, inStaged);
            }
    }
    catch (const fs::filesystem_error& inError)
    {
        TLOG("soundstore", eLogError,
             "Error when adding presets from downloaded pack:" << inError.what());
    }
    RefreshStore(false);
    if (!inStaged)
        RefreshPresetList(true, true);
}

// May change the database: when the result list is still empty, the preview's presets are entered,
// and the refresh in AddPackPresetsToDB queries the results again.
bool SoundStoreController::HasStagedPreview()
{
    if (IsPackInstalled(mCurrentPack.name))
        return false;
    const bool preview = CheckStagedPackPreviewFlag(mCurrentPack.name, true);
    if (preview && mResults.empty())
        AddPackPresetsToDB(mCurrentPack.product_id, true);
    return preview;
}

// True for a full staged copy or an installed pack. The value of full is passed on as the staged
// flag, so presets of a pack that is only installed are entered as not staged.
bool SoundStoreController::HasPackContent()
{
    const bool full = CheckStagedPackPreviewFlag(mCurrentPack.name, false);
    const bool installed = IsPackInstalled(mCurrentPack.name);
    if (!full && !installed)
        return false;
    if (mResults.empty())
        AddPackPresetsToDB(mCurrentPack.product_id, full);
    return true;
}

// Moves the page as far as the files allow in one call. A break leaves only the switch, so the
// loop goes on with the new state: an installed pack without a staged copy runs through StagedFull
// and ReadyToInstall to Installed, a staged full pack stops at ReadyToInstall unless an install
// was requested, and a pack without files stays at Selected.
void SoundStoreController::AdvanceCurrentPack()
{
    // Bounded: every state below moves forward or returns.
    for (int step = 0; step < 8; ++step)
        switch (mPageState)
        {
        case CurrentPackState::Selected:
            if (HasStagedPreview())
                SetPageStateNotified(CurrentPackState::StagedPreview, false);
            else if (HasPackContent())
                SetPageStateNotified(CurrentPackState::StagedFull, false);
            else
                return;
            break;
        case CurrentPackState::StagedPreview:
            // The full content replaced the preview.
            if (CheckStagedPackPreviewFlag(mCurrentPack.name, true) || !HasPackContent())
                return;
            SetPageStateNotified(CurrentPackState::StagedFull, false);
            break;
        case CurrentPackState::StagedFull:
            SetPageStateNotified(CurrentPackState::ReadyToInstall, false);
            break;
        case CurrentPackState::ReadyToInstall:
            if (HasStagedPreview())
                return;
            if (IsPackInstalled(mCurrentPack.name))
            {
                // A staged copy only (IsPackStaged): never through a linked pack folder.
                if (CheckStagedPackPreviewFlag(mCurrentPack.name, false))
                {
                    const fs::path pack = StagedPackFolder(mCurrentPack.name);
                    RemoveFolder(pack / "Presets");
                    RemoveFolder(pack / "Samples");
                    RemoveFolder(pack / "Shared" / mCurrentPack.name);
                    RemoveMissingPresets();
                }
                SetPageStateNotified(CurrentPackState::Installed, true);
                return;
            }
            // mInstalling is set while InstallCurrentPack is itself running this method, and keeps
            // the two from calling each other in a circle.
            if (mInstallRequested && !mInstalling)
                InstallCurrentPack();
            return;
        default:
            return;
        }
}

// With content on disk it installs only when the page has reached ReadyToInstall. Without content
// the wish is recorded in mInstallRequested, and AdvanceCurrentPack carries it out when content
// has arrived.
void SoundStoreController::InstallCurrentPack()
{
    CTiming timing("[SoundStore] InstallCurrentPack", eLogInfo, "timing");
    if (HasPackContent())
    {
        if (mPageState != CurrentPackState::ReadyToInstall)
            return;
        if (IsPackInstalled(mCurrentPack.name))
            SetPageStateNotified(CurrentPackState::Installed, true);
        else
            InstallPack(GetPackProductId(mCurrentPack.name), mCurrentPack.name);
        return;
    }
    mInstallRequested = true;
    if (IsPlainPathElement(mCurrentPack.name))
    {
        std::error_code error;
        const fs::path side = InstalledSideFile(mCurrentPack.name);
        if (fs::exists(side, error))
            fs::remove(side, error);
        if (error)
            TLOG("filesystem", eLogError, "Error when deleting file :" << error.message());
    }
    // The request stays recorded; the state machine carries it out once content arrives.
    if (mInstalling)
        return;
    mInstalling = true;
    AdvanceCurrentPack();
    mInstalling = false;
}

// --- Stepping and timers -----------------------------------------------------------------------

// Stepping goes from the row selected in the view's list, the one the user clicked included.
int32_t SoundStoreController::SelectNextResult(bool inWrap)
{
    // In an open store, stepping works on the store's own result list, stops at the last row
    // whatever inWrap says, and returns -1, as the load comes later by timer. With no selection it
    // goes to row 0; with 5 rows and row 4 selected it does not move.
    if (!mStoreOpen)
        return PresetBrowserController::SelectNextResult(inWrap);
    if (mResultListView == nullptr)
        return -1;
    const std::vector<int32_t>& selection = mResultListView->GetSelection();
    const int32_t next = selection.empty() ? 0 : selection.front() + 1;
    if (next < mResultListView->GetRowCount())
        StepToResult(next);
    return -1;
}

int32_t SoundStoreController::SelectPreviousResult(bool inWrap)
{
    if (!mStoreOpen)
        return PresetBrowserController::SelectPreviousResult(inWrap);
    if (mResultListView == nullptr || mResultListView->GetSelection().empty())
        return -1;
    const int32_t previous = mResultListView->GetSelection().front() - 1;
    if (previous >= 0)
        StepToResult(previous);
    return -1;
}

void SoundStoreController::StepToResult(int32_t inRow)
{
    // The selection moves at once, the load waits for the timer. LoadSteppedPreset reads the
    // selection when the timer fires, so rows passed before that are not loaded.
    mResultListView->SetSelectedRows({inRow}, true);
    StartStoreTimer(kLoadSteppedTimer, kLoadSteppedDelayMs);
}

void SoundStoreController::NextPreset(bool inFromButton)
{
    if (mStoreOpen)
        SelectNextResult(false);
    else
        PresetBrowserController::NextPreset(inFromButton);
}

void SoundStoreController::PreviousPreset(bool inFromButton)
{
    if (mStoreOpen)
        SelectPreviousResult(false);
    else
        PresetBrowserController::PreviousPreset(inFromButton);
}

void SoundStoreController::timerCallback(int inTimerId)
{
    if (inTimerId == kCloseTimer)
        CloseNow();
    else if (inTimerId == kLoadSteppedTimer)
        LoadSteppedPreset();
    else
        PresetBrowserController::timerCallback(inTimerId);
}

// The delayed end of a closing store: page, search and selection are reset, the preset from before
// the opening may come back, and the "new" flags are cleared. The timer is stopped first so that
// it does not fire again.
void SoundStoreController::CloseNow()
{
    StopStoreTimer(kCloseTimer);
    SetPackPageState(CurrentPackState::None);
    // From here on GetHiddenPresetCondition admits no staged presets, so this must precede the
    // list refreshes below.
    mStoreOpen = false;
    mSearchText.clear();
    if (mStoreView != nullptr && mStoreView->GetSearchBar() != nullptr)
        mStoreView->GetSearchBar()->SetTextBoxText("");
    if (mCurrentList->HasSelection())
    {
        mCurrentList->ClearSelection();
        FillStoreResultList();
    }
    RefreshPresetList(true, true);
    const PresetDataId current = GetCurrentPreset();
    // A current preset from a listed factory bank survives the closing; another one, such as a
    // preset tried from a pack in the store, is replaced by the remembered one. The temporary file
    // is removed only after the load that reads it.
    const std::vector<std::string> factoryBanks = GetBankNamesByOrigin(0);
    const bool listedFactory =
        current.mIsFactory &&
        std::find(factoryBanks.begin(), factoryBanks.end(), current.mPack) != factoryBanks.end();
    if (!listedFactory && !mRememberedPath.empty())
        LoadPresetFromPath(false, 0, mRememberedPath, 0, mRememberedTemporary);
    if (mRememberedTemporary)
    {
        std::error_code error;
        fs::remove(mRememberedPath, error);
    }
    mRememberedPath.clear();
    mRememberedTemporary = false;
    SetAllPacksNotNew();
}

void SoundStoreController::LoadSteppedPreset()
{
    StopStoreTimer(kLoadSteppedTimer);
    // List and selection may have changed while the timer ran, so both are checked again before
    // the row is read.
    if (mResultListView == nullptr || mResultListView->GetSelection().empty())
        return;
    const int32_t row = mResultListView->GetSelection().front();
    if (row >= mResultListView->GetRowCount())
        return;
    // Copied: the load may refill the list.
    const std::string path = mResultListView->GetRow(row).mPath;
    if (!path.empty())
        LoadPresetFromPath(false, 0, path, 0, false);
}
} // namespace Talvesk::JuceTalveskLib
