#pragma once
// The root of the store in the editor: it finds the parts the store controller drives (pack
// page, preset list and header, comments, viewport, badges, search field, cart popup), binds
// itself to the controller once, carries the named signals through which the controller tells
// the pages what to show, offers the slots the GUI description triggers store actions with, and
// fills the small displays (cart summary, collection title, new-pack counters, preset comment).
// It does not switch pages: the description connects its signals. Message thread.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/SignalTypes.h"
#include "jucetalvesklib/src/widgets/ResultList.h"
#include "jucetalvesklib/src/widgets/ResultListHeader.h"

namespace Talvesk::JuceTalveskLib
{
namespace DeclarativeUI
{
struct WidgetRequest;
}
namespace Widgets
{
class ZoomableComponent;
}
class PackInfoViewer;
class SmartSearchBar;
class SoundStoreController;
class StoreResultList;
class StoreResultListHeader;

class SoundStore : public DeclarativeUI::SmartComponent,
                   public DeclarativeUI::ISmartComponentListener,
                   public Widgets::ResultList::IListener,
                   public Widgets::ResultListHeader::IListener
{
public:
    static constexpr int32_t kMaxShownCount = 99;

    // "soundstore"; throws CException without a store controller.
    static std::unique_ptr<DeclarativeUI::SmartComponent>
    Create(DeclarativeUI::WidgetRequest& ioRequest);

    SoundStore(const std::string& inName, SoundStoreController& ioStore);
    ~SoundStore() override;

    // --- Called by the controller --------------------------------------------------------------
    void ResetPackPage();
    void SelectFirstPreset();
    void SelectPresetByName(const std::string& inName);
    void SetCartSummary(int32_t inCount, const std::string& inTotal);
    void ShowCollectionTitle(bool inShow, bool inIsSearch);
    void UpdateNewPackCounters();
    void ShowPresetComment(const std::string& inText);
    void EmitPackDownloading(bool inShown) { mPackDownloading(inShown ? 1 : 0); }
    void EmitStoreInitializing(bool inOn) { mStoreInitializing(inOn ? 1 : 0); }
    void EmitShowPromos(bool inShown) { mShowPromos(inShown ? 1 : 0); }
    void EmitOpenStore() { mOpenStore(); }
    // An empty text: no "no results" message; otherwise the message for that search.
    void ShowNoResults(bool inShown, const std::string& inSearchText);
    SmartSearchBar* GetSearchBar() const { return mSearchBar; }
    StoreResultList* GetResultList() const { return mPresetList; }
    Widgets::ZoomableComponent* GetViewport() const { return mViewport; }

    // --- SmartComponent and listeners ----------------------------------------------------------
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared) override;
    void OnDeleted(DeclarativeUI::SmartComponent& inSource) override;
    void OnRowClicked(int32_t inRow, int32_t inClickType) override;
    void OnSelectionChanged(const std::vector<int32_t>& inRows) override;
    void OnSortOrderChanged(int32_t inColumn, int32_t inOption, bool inAscending) override;

    // A click on a row that loads (any click but a right click, inLoad): the row's preset is
    // loaded and its comment shown; otherwise nothing.
    void HandleRowClicked(int32_t inRow, bool inLoad);

private:
    void Watch(DeclarativeUI::SmartComponent*& ioPart);
    void Forget(DeclarativeUI::SmartComponent*& ioPart);
    void ShowCount(DeclarativeUI::SmartComponent* ioBadge, int32_t inCount);
    static void HideIfVisible(DeclarativeUI::SmartComponent* ioPart);

    SoundStoreController& mStore;
    PackInfoViewer* mPackInfo = nullptr;
    StoreResultList* mPresetList = nullptr;
    StoreResultListHeader* mPresetHeader = nullptr;
    DeclarativeUI::SmartComponent* mComments = nullptr;
    DeclarativeUI::SmartComponent* mCommentsContainer = nullptr;
    Widgets::ZoomableComponent* mViewport = nullptr;
    DeclarativeUI::SmartComponent* mLeftPanelBadge = nullptr;
    DeclarativeUI::SmartComponent* mToolbarBadge = nullptr;
    DeclarativeUI::SmartComponent* mFreeBadge = nullptr;
    SmartSearchBar* mSearchBar = nullptr;
    DeclarativeUI::SmartComponent* mCartPopup = nullptr;
    DeclarativeUI::SmartComponent* mCartList = nullptr;
    DeclarativeUI::SmartComponent* mCartCount = nullptr;
    DeclarativeUI::SmartComponent* mCartTotal = nullptr;
    bool mBound = false;

    DeclarativeUI::Signal<void(int)> mPackDownloading;
    DeclarativeUI::Signal<void(int)> mStoreInitializing;
    DeclarativeUI::Signal<void()> mShowPackPage;
    DeclarativeUI::Signal<void()> mClosePackPage;
    DeclarativeUI::Signal<void(int)> mShowPromos;
    DeclarativeUI::Signal<void(int)> mShowCollection;
    DeclarativeUI::Signal<void(const std::string&)> mCollectionTitle;
    DeclarativeUI::Signal<void(int)> mCartCountSignal;
    DeclarativeUI::Signal<void()> mOpenStore;
    DeclarativeUI::Signal<void()> mCloseStore;
    DeclarativeUI::Signal<void(int)> mShowNoResults;
    DeclarativeUI::Signal<void(const std::string&)> mNoResultsMessage;
};
} // namespace Talvesk::JuceTalveskLib
