#pragma once
// The logic of the sound store page: the preset browser controller with the store's catalogue,
// its four pack lists and search, the cart, the pack lookups and side files, and the install
// state machine of the pack on the pack page. The views bind to it elsewhere; every view step
// here is optional.
//
// Message thread only. The timers (1: closing, 5: loading a stepped-to preset) go through
// StartStoreTimer/StopStoreTimer, which tests replace by a clock of their own.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "jucetalvesklib/src/PresetBrowser/PresetBrowserController.h"
#include "jucetalvesklib/src/SoundStore/PackFiles.h"
#include "jucetalvesklib/src/SoundStore/StoreCatalogue.h"
#include "jucetalvesklib/src/SoundStore/StoreCatalogueSource.h"
#include "jucetalvesklib/src/SoundStore/StoreFilterColumns.h"

namespace Talvesk::JuceTalveskLib
{
class PackInfoViewer;
class StoreResultList;
class PurchasablePacksFilter;
class SoundStore;
namespace DeclarativeUI
{
class SmartComponent;
}

enum class PackListMode : int32_t
{
    AllPacks = 0,
    OnSale = 1,
    CartPacks = 2,
    FreePacks = 3,
};

// The search column and condition of the store's lists (text written by the program, the
// pattern bound).
struct StoreSearchClauses
{
    SqlStatement mColumn;
    std::string mCondition;
};
// Rank 1 name .. 5 parents of the first lower-cased column of inAlias matching the pattern.
StoreSearchClauses BuildStoreSearchClauses(const std::string& inSearchText,
                                           const std::string& inAlias);

struct CartSummary
{
    int32_t mCount = 0;
    std::string mText = "----";
};
// From the price texts of the cart's packs ("12,50 €", "$ 9.99").
CartSummary ComputeCartSummary(const std::vector<std::string>& inPrices);

// A view of one pack list (its tiles); the list pushes what changes.
class IStorePackListView
{
public:
    virtual ~IStorePackListView() = default;
    virtual void ShowPackItems(const std::vector<std::string>& inItems,
                               const std::vector<std::string>& inSelection) = 0;
    virtual void ShowPackSelection(const std::vector<std::string>& inSelection) = 0;
    virtual void SetPackState(const std::string& inPack, PackActionState inState) = 0;
    virtual void SetPackProgress(const std::string& inPack, double inValue) = 0;
    virtual void RefreshDownloadButtons(const std::string& inPack) = 0;
};

// One of the store's pack lists: the pack names of its mode and the selection.
class StorePackList
{
public:
    StorePackList(PackListMode inMode, uint32_t inInstrumentId)
        : mMode(inMode), mInstrumentId(inInstrumentId)
    {
    }
    PackListMode GetMode() const { return mMode; }
    void SetOrdering(std::string inOrdering) { mOrdering = std::move(inOrdering); }
    // Names, then inExtraColumns, of the mode's packs passing inCondition (applied to the outer
    // select, where "search_found" is a column).
    // inGenreCondition (on "sg.genre_id" and "ppg.subgenre_id") keeps the packs of the chosen
    // genres and sub-genres.
    SqlStatement BuildListQuery(const SqlStatement& inCondition, const SqlStatement& inSearchColumn,
                                const std::string& inExtraColumns = {},
                                const SqlStatement& inGenreCondition = SqlStatement()) const;
    void LoadItems(Database& ioDatabase, const SqlStatement& inQuery, bool inKeepSelection);
    const std::vector<std::string>& GetItems() const { return mItems; }
    bool Contains(const std::string& inName) const;
    const std::vector<std::string>& GetSelection() const { return mSelection; }
    bool HasSelection() const { return !mSelection.empty(); }
    void SetSelection(std::vector<std::string> inNames)
    {
        mSelection = std::move(inNames);
        ShowSelection();
    }
    void ClearSelection()
    {
        mSelection.clear();
        ShowSelection();
    }

    // Views show the items and selection from their binding on.
    void AddView(IStorePackListView* inView);
    void RemoveView(IStorePackListView* inView);
    void RemoveAllViews() { mViews.clear(); }
    const std::vector<IStorePackListView*>& GetViews() const { return mViews; }
    void ShowItems() const;

private:
    void ShowSelection() const;
    std::vector<IStorePackListView*> mViews;

    PackListMode mMode;
    uint32_t mInstrumentId;
    std::string mOrdering;
    std::vector<std::string> mItems;
    std::vector<std::string> mSelection;
};

// A row of the store's result list: an installed preset of the selected packs.
struct StoreResultRow
{
    std::string mName;
    std::string mBank;
    std::string mPath;
    int64_t mKey = 0;
    std::string mType;
    std::string mDesigner;
    std::string mInstrument;
};

class SoundStoreController : public PresetBrowserController
{
public:
    static constexpr int kCloseTimer = 1;
    static constexpr int kLoadSteppedTimer = 5;
    static constexpr int kCloseDelayMs = 20;
    static constexpr int kLoadSteppedDelayMs = 1000;

    SoundStoreController(std::string inDatabasePath, std::vector<std::string> inInstrumentNames,
                         IPresetManager& inManager,
                         std::vector<std::string> inSqliteLibraries = DefaultSqliteLibraryPaths());
    SoundStoreController(std::string inDatabasePath, std::vector<std::string> inInstrumentNames,
                         IPresetManager& inManager, const PresetDatabaseSchema::SqliteApi& inApi);
    ~SoundStoreController() override;

    // --- Catalogue ------------------------------------------------------------------------------
    void SetCatalogueSource(std::unique_ptr<IStoreCatalogueSource> inSource)
    {
        mSource = std::move(inSource);
    }
    // The source's list into the tables, then OnCatalogueSynchronised; false without a list.
    bool SynchronizeCatalogue();
    void SyncPurchasablePacks(const std::vector<StoreProduct>& inProducts)
    {
        mCatalogue.SyncPurchasablePacks(inProducts);
    }
    void OnCatalogueSynchronised();
    StoreCatalogue& GetCatalogue() { return mCatalogue; }
    PresetPackShortInfo GetPresetPackShortInfo(const std::string& inName) const
    {
        return mCatalogue.GetPresetPackShortInfo(inName);
    }

    // --- Open, close, lists -------------------------------------------------------------------
    void SetStoreOpen(bool inOpen);
    bool IsStoreOpen() const { return mStoreOpen; }
    void SetStoreSearchText(const std::string& inText);
    void RefreshStore(bool inForce);
    void UpdateCartSummary();
    const CartSummary& GetCartSummary() const { return mCartSummary; }
    bool ShowOnlyFilterItem(const std::string& inName);
    // The catalogue pack of this instrument listing inPresetName among its presets or previews
    // (the lowest product id when several do); empty when none.
    std::string FindPackOfPreset(const std::string& inPresetName);
    // A store preset chosen in the preset browser's search: its pack opened alone, then the
    // preset selected in the store's preset list. False when no pack lists it.
    bool ShowStorePreset(const std::string& inPresetName);
    void FillStoreResultList();
    const std::vector<StoreResultRow>& GetStoreResults() const { return mResults; }
    void SetResultSort(int32_t inColumn, bool inAscending)
    {
        mSortColumn = inColumn;
        mSortAscending = inAscending;
    }
    void SetAllPacksNotNew();
    void InitCurrentPresetPackInfo();
    void PurchasablePackSelected(StorePackList& ioList);
    StorePackList& GetPromosList() { return mPromos; }
    StorePackList& GetSoundBanksList() { return mSoundBanks; }
    StorePackList& GetCartList() { return mCart; }
    StorePackList& GetFreeList() { return mFree; }
    FilterGenresController& GetGenreColumn() { return mGenres; }
    FilterSubgenresController& GetSubgenreColumn() { return mSubgenres; }
    const StoreProduct& GetCurrentPack() const { return mCurrentPack; }
    const std::string& GetRememberedPresetPath() const { return mRememberedPath; }
    // Bound condition admitting the staged presets while the store is open.
    SqlStatement GetHiddenPresetCondition(bool inFlag) const;
    const std::string& GetStagingFolder() const { return mStagingFolder; }

    // --- Cart ---------------------------------------------------------------------------------
    void AddPackToCart(int32_t inProductId);
    void RemoveFromCart(int32_t inProductId);
    std::vector<int32_t> GetCartProductIds();

    // --- Actions and states -------------------------------------------------------------------
    void OnPackPageAction();
    void OnPackListAction(const std::string& inName);
    void SetPackPageState(CurrentPackState inState);
    CurrentPackState GetPackPageState() const { return mPageState; }
    bool IsInstallRequested() const { return mInstallRequested; }
    void UpdatePackState(int32_t inProductId);
    void UpdateCurrentPackState();
    void UpdateCurrentPackDemoSong();

    // --- Lookups ------------------------------------------------------------------------------
    bool PackIsFree(int32_t inProductId) const;
    bool PackIsInCart(int32_t inProductId) const;
    std::string GetPackName(int32_t inProductId) const;
    int32_t GetPackProductId(const std::string& inName) const;
    bool IsCurrentPackInCart();
    std::string GetPresetComment(const std::string& inPath);
    std::optional<std::string> GetGenreOfSubgenre(const std::string& inName);
    std::vector<std::string> GetSubgenresOfGenre(const std::string& inName);
    bool IsPackInstalled(const std::string& inName);
    bool IsPackStaged(const std::string& inName) const;
    bool CheckStagedPackPreviewFlag(const std::string& inName, bool inExpected) const;
    bool SetStagedPackPreviewFlag(const std::string& inName, bool inValue) const;
    void SetPackActionState(int32_t inProductId, PackActionState inState);
    PackActionState GetPackActionState(int32_t inProductId) const;
    void SetPackInProgress(int32_t inProductId, bool inInProgress);
    bool IsPackInProgress(int32_t inProductId) const;

    // --- Installation -------------------------------------------------------------------------
    void InstallPack(int32_t inProductId, const std::string& inName);
    void InstallCurrentPack();
    void AdvanceCurrentPack();
    bool InstallPackFolder(const std::string& inName);
    void AddPackPresetsToDB(int32_t inProductId, bool inStaged);
    bool HasStagedPreview();
    bool HasPackContent();
    // Folders a staged pack is installed into; the samples folder comes from the plug-in.
    void SetSamplesFolder(std::string inFolder) { mSamplesFolder = std::move(inFolder); }
    void SetInstrumentRenames(InstrumentRenames inRenames) { mRenames = std::move(inRenames); }
    std::string PresetsRootFolder() const;
    // The error the last failed install left for the pack page; empty after a success.
    const std::string& GetInstallError() const { return mInstallError; }

    // --- Views --------------------------------------------------------------------------------
    // The pack page; it follows the current pack, its action and page states from then on.
    void SetPackInfoViewer(PackInfoViewer* inViewer) { mPackInfoViewer = inViewer; }
    PackInfoViewer* GetPackInfoViewer() const { return mPackInfoViewer; }
    void ForgetPackInfoViewer(const PackInfoViewer* inViewer)
    {
        if (mPackInfoViewer == inViewer)
            mPackInfoViewer = nullptr;
    }
    // The store view binds once per controller.
    bool AreViewsBound() const { return mViewsBound; }
    void SetViewsBound(bool inBound) { mViewsBound = inBound; }
    // Keeps the view and binds the pack lists found under it by name (inCartList: the cart's
    // list, found by the view in its popup).
    void SetStoreComponent(SoundStore* inView, DeclarativeUI::SmartComponent* inCartList);
    SoundStore* GetStoreComponent() const { return mStoreView; }
    // The view goes: the next one binds again.
    void ForgetStoreComponent(const SoundStore* inView);
    // The preset browser's view: once a store view is bound, its "Home Store Preview Banks List"
    // shows the Sound Banks list, whichever of the two views came first.
    void setBrowserComponent(SmartComponent* inComponent) override;
    // inView shows ioList from now on (its clicks act on it).
    void BindPackListView(StorePackList& ioList, PurchasablePacksFilter& ioView);
    // A click on a pack tile of inList: the pack alone selected (inSelected) or none, then the
    // selection handled as the list's.
    void OnPackTileClicked(StorePackList& ioList, const std::string& inName, bool inSelected);
    // The packs whose names contain inText (LIKE, the user's wildcards kept), highest product id
    // first, into ioList, keeping the selection that is still listed.
    void FilterPackListByName(StorePackList& ioList, const std::string& inText);
    // The install progress of a pack on its tiles and, for the current pack, the pack page.
    void SetPackProgress(int32_t inProductId, double inFraction);
    // Every pack list and its views.
    std::vector<StorePackList*> GetPackLists() { return {&mPromos, &mSoundBanks, &mCart, &mFree}; }
    // The preset list of the pack page; it gets the rows of every FillStoreResultList.
    void SetStoreResultList(StoreResultList* inList);
    StoreResultList* GetStoreResultList() const { return mResultListView; }
    void ForgetStoreResultList(const StoreResultList* inList)
    {
        if (mResultListView == inList)
            mResultListView = nullptr;
    }
    // The folder the catalogue's icon folders lie in.
    const std::string& GetPackIconsRoot() const { return mPackIconsRoot; }
    void SetPackIconsRoot(std::string inRoot) { mPackIconsRoot = std::move(inRoot); }

    // --- Stepping -----------------------------------------------------------------------------
    int32_t SelectNextResult(bool inWrap) override;
    int32_t SelectPreviousResult(bool inWrap) override;
    void NextPreset(bool inFromButton) override;
    void PreviousPreset(bool inFromButton) override;
    void timerCallback(int inTimerId) override;

protected:
    // Tests: a staging folder that could not be made (empty) or another one.
    void ReplaceStagingFolder(std::string inPath) { mStagingFolder = std::move(inPath); }
    virtual void StartStoreTimer(int inTimerId, int inIntervalMs)
    {
        startTimer(inTimerId, inIntervalMs);
    }
    virtual void StopStoreTimer(int inTimerId) { stopTimer(inTimerId); }

private:
    // The catalogue's entry of a product; null (logged under inCaller) while it reloads or
    // when no pack has that id.
    const StoreCatalogue::ShortInfos::value_type* FindPackById(const char* inCaller,
                                                               int32_t inProductId) const;
    void InitStore();
    void SetPageStateNotified(CurrentPackState inState, bool inClearRequest);
    // An installed or closed page shows no install error.
    void ClearInstallError();
    fs::path StagedPackFolder(const std::string& inName) const;
    fs::path StagedSideFile(const std::string& inName) const;
    fs::path InstalledSideFile(const std::string& inName) const;
    Database& GetDatabase() { return GetModel().GetDatabase(); }
    uint32_t InstrumentId() const { return mCatalogue.GetInstrumentId(); }
    void CloseNow();
    void QueryStoreResults();
    // The promotion, collection and no-result areas of the view after a refresh.
    void ShowStoreAreas();
    // The catalogue's name of a product, without logging a miss; empty when none.
    std::string FindPackName(int32_t inProductId) const;
    void LoadSteppedPreset();
    // Selects inRow alone in the view's result list (its listeners hear it) and restarts the
    // delayed load.
    void StepToResult(int32_t inRow);
    // The preset browser's home list of store packs bound to the Sound Banks list.
    void BindHomePreviewList();

    StoreCatalogue mCatalogue;
    std::unique_ptr<IStoreCatalogueSource> mSource;
    StorePackList mPromos;
    StorePackList mSoundBanks;
    StorePackList mCart;
    StorePackList mFree;
    FilterGenresController mGenres;
    FilterSubgenresController mSubgenres;
    StorePackList* mCurrentList = &mSoundBanks;
    bool mStoreOpen = false;
    bool mOpenedOnce = false;
    std::string mSearchText;
    std::string mRememberedPath;
    bool mRememberedTemporary = false;
    std::string mCurrentPackName;
    StoreProduct mCurrentPack;
    CurrentPackState mPageState = CurrentPackState::None;
    bool mInstallRequested = false;
    // Re-entry guard of the install cycle (a request without any content).
    bool mInstalling = false;
    std::map<int32_t, bool> mInProgress;
    std::map<int32_t, PackActionState> mActionStates;
    int32_t mSortColumn = 0;
    bool mSortAscending = true;
    std::string mStagingFolder;
    std::string mSamplesFolder;
    InstrumentRenames mRenames;
    CartSummary mCartSummary;
    std::vector<StoreResultRow> mResults;
    std::string mInstallError;
    PackInfoViewer* mPackInfoViewer = nullptr;
    SoundStore* mStoreView = nullptr;
    bool mViewsBound = false;
    StoreResultList* mResultListView = nullptr;
    std::string mPackIconsRoot;
};
} // namespace Talvesk::JuceTalveskLib
