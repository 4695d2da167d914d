/*
 * Connects the store's visible parts with the store controller in both directions. Once the GUI is
 * loaded, the first instance claims the controller, looks its parts up by name and hands itself
 * over; from then on the controller calls its display methods, which write texts or fire signals
 * for the GUI description. The other way, slots, row clicks and sort changes are passed on to the
 * controller. Parts that were not found stay null and are skipped where used, and the destructor
 * takes the binding back if this instance holds it.
 */
#include "jucetalvesklib/src/SoundStore/SoundStore.h"
#include "constants/PlaylistStoreVocabulary.h"

#include "basictools/log/CLog.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/PresetBrowser/SmartSearchBar.h"
#include "jucetalvesklib/src/SoundStore/PackInfoViewer.h"
#include "jucetalvesklib/src/SoundStore/SoundStoreController.h"
#include "jucetalvesklib/src/SoundStore/StoreResultList.h"
#include "jucetalvesklib/src/SoundStore/StoreViewSupport.h"
#include "jucetalvesklib/src/widgets/UiGuard.h"
#include "jucetalvesklib/src/widgets/ZoomableComponent.h"

namespace Talvesk::JuceTalveskLib
{
namespace Vocabulary = ::Talvesk::PlaylistStoreVocabulary;
namespace UI = DeclarativeUI;

// Throws when the builder's preset manager offers no store controller, so the constructor can keep
// a plain reference. The controller must outlive the component, whose destructor still calls it.
std::unique_ptr<UI::SmartComponent> SoundStore::Create(UI::WidgetRequest& ioRequest)
{
    SoundStoreController& store =
        RequireStoreController(ioRequest.mBuilder.GetPresetManager(),
                               "Can't use the SoundStore if there's no SoundStoreController !",
                               "jucetalvesklib/src/SoundStore/SoundStore");
    return std::make_unique<SoundStore>(ioRequest.mTitle, store);
}

SoundStore::SoundStore(const std::string& inName, SoundStoreController& ioStore)
    : SmartComponent(inName), ISmartComponentListener(inName + "_Listener"), mStore(ioStore)
{
    // Signals and slots are matched by name with the GUI description, so a name changed here alone
    // cuts the connection.
    RegisterSignal("PackDownloading", &mPackDownloading);
    RegisterSignal(Vocabulary::kStoreInitializingSignalName, &mStoreInitializing);
    RegisterSignal(Vocabulary::kShowPackPageSignalName, &mShowPackPage);
    RegisterSignal(Vocabulary::kClosePackPageSignalName, &mClosePackPage);
    RegisterSignal(Vocabulary::kShowPromosSignalName, &mShowPromos);
    RegisterSignal(Vocabulary::kShowCollectionSignalName, &mShowCollection);
    RegisterSignal(Vocabulary::kCollectionTitleSignalName, &mCollectionTitle);
    RegisterSignal(Vocabulary::kCartCountSignalName, &mCartCountSignal);
    RegisterSignal(Vocabulary::kOpenStoreSignalName, &mOpenStore);
    RegisterSignal(Vocabulary::kCloseStoreSignalName, &mCloseStore);
    RegisterSignal(Vocabulary::kShowNoResultsSignalName, &mShowNoResults);
    RegisterSignal(Vocabulary::kNoResultsMessageSignalName, &mNoResultsMessage);
    using Int = UI::SlotFunction<void(int)>;
    using Text = UI::SlotFunction<void(const std::string&)>;
    using None = UI::SlotFunction<void()>;
    RegisterSlot<void(int)>(Vocabulary::kSoundStoreOpenedSlotName,
                            Int(
                                [this](int inOpen)
                                {
                                    Widgets::GuardUi("SoundStoreOpened",
                                                     [&]
                                                     {
                                                         // Opening hides the two general badges first. The
                                                         // controller's refreshes count new packs only until
                                                         // the store was opened once, so they do not bring
                                                         // the badges back. The free-pack badge waits for its
                                                         // own tab.
                                                         if (inOpen != 0)
                                                         {
                                                             HideIfVisible(mLeftPanelBadge);
                                                             HideIfVisible(mToolbarBadge);
                                                         }
                                                         mStore.SetStoreOpen(inOpen != 0);
                                                     });
                                }));
    RegisterSlot<void()>(Vocabulary::kSoundStoreFreeTabOpenedSlotName,
                         None([this] { HideIfVisible(mFreeBadge); }));
    RegisterSlot<void(const std::string&)>(Vocabulary::kSoundStoreFilterBanksSlotName,
                                           Text(
                                               [this](const std::string& inText) {
                                                   Widgets::GuardUi(
                                                       "SoundStore FilterBanks",
                                                       [&] { mStore.SetStoreSearchText(inText); });
                                               }));
    RegisterSlot<void(const std::string&)>(Vocabulary::kOpenPackPageSlotName,
                                           Text(
                                               [this](const std::string& inPack) {
                                                   Widgets::GuardUi(
                                                       "SoundStore OpenPackPage",
                                                       [&] { mStore.ShowOnlyFilterItem(inPack); });
                                               }));
    RegisterSlot<void()>(Vocabulary::kStopPlayingAudioDemoSlotName,
                         None([this] { mStore.GetPresetManager().StopAudioStreamer(); }));
}

// Listeners go first, then the controller is told to forget this view, as it keeps bare pointers
// to it and its parts.
SoundStore::~SoundStore()
{
    for (UI::SmartComponent* badge : {mLeftPanelBadge, mToolbarBadge, mFreeBadge})
        if (badge != nullptr)
            badge->RemoveListener(this);
    if (mPresetList != nullptr)
        mPresetList->RemoveListener(static_cast<Widgets::ResultList::IListener*>(this));
    if (mPresetHeader != nullptr)
        mPresetHeader->RemoveListener(static_cast<Widgets::ResultListHeader::IListener*>(this));
    // Set only in the instance that claimed the controller; another one must not undo that
    // binding.
    if (mBound)
    {
        // The controller clears the "new" flags in its delayed close; a store destroyed while
        // still open does it here instead of waiting for that.
        if (mStore.IsStoreOpen())
            mStore.SetAllPacksNotNew();
        mStore.ForgetStoreComponent(this);
    }
}

void SoundStore::HideIfVisible(UI::SmartComponent* ioPart)
{
    if (ioPart != nullptr && ioPart->isVisible())
        ioPart->setVisible(false);
}

void SoundStore::Watch(UI::SmartComponent*& ioPart)
{
    if (ioPart != nullptr)
        ioPart->AddListener(this);
}

// Runs after the whole GUI exists, since badges, search bar and cart popup are not looked up among
// this component's children but in the shared component map.
void SoundStore::InitAfterAllGUILoaded(UI::SShared& ioShared)
{
    SmartComponent::InitAfterAllGUILoaded(ioShared);
    // The controller serves one store view at a time: the first instance claims it, and one that
    // finds it taken keeps its part pointers null.
    if (mStore.AreViewsBound())
        return;
    mStore.SetViewsBound(true);
    mBound = true;
    mPackInfo = dynamic_cast<PackInfoViewer*>(GetChild("Pack Info Viewer", true));
    mStore.SetPackInfoViewer(mPackInfo);
    const auto shared = [&](const char* inName) -> UI::SmartComponent*
    {
        const auto found = ioShared.mComponents.find(inName);
        return found == ioShared.mComponents.end() ? nullptr : found->second;
    };
    mLeftPanelBadge = shared("Left_Panel_SoundStore_New_Packs");
    mToolbarBadge = shared("Toolbar_New_Packs");
    mFreeBadge = shared("Store_New_Free_Packs");
    // A badge may be deleted before the store; listening to it lets OnDeleted clear the pointer.
    Watch(mLeftPanelBadge);
    Watch(mToolbarBadge);
    Watch(mFreeBadge);
    mSearchBar = dynamic_cast<SmartSearchBar*>(shared("SearchBar SoundStore"));
    mComments = GetChild("Sound Store Preset Comments", true);
    mCommentsContainer = GetChild("Sound Store Comments Container", true);
    mPresetList = dynamic_cast<StoreResultList*>(GetChild("Store PRL Body", true));
    mPresetHeader = dynamic_cast<StoreResultListHeader*>(GetChild("Store PRL Header", true));
    // The class has more than one listener base, so the cast names the one this list expects.
    if (mPresetList != nullptr)
        mPresetList->AddListener(static_cast<Widgets::ResultList::IListener*>(this));
    if (mPresetHeader != nullptr)
        mPresetHeader->AddListener(static_cast<Widgets::ResultListHeader::IListener*>(this));
    mViewport = dynamic_cast<Widgets::ZoomableComponent*>(GetChild("Sound Banks Viewport", true));
    if (mViewport == nullptr)
        TLOG("browser", eLogWarning, "No ZoomableComponent named 'Sound Banks Viewport' found");
    mCartPopup = shared("Store Cart Popup");
    if (mCartPopup != nullptr)
    {
        mCartList = mCartPopup->GetChild("Store Cart List", true);
        mCartCount = mCartPopup->GetChild("Store Cart Nb Banks", true);
        mCartTotal = mCartPopup->GetChild("Store Cart Total", true);
    }
    // Comes last: the controller reads the result list from here and writes the cart summary at
    // once, so the list and the cart labels must already be known.
    mStore.SetStoreComponent(this, mCartList);
}

void SoundStore::OnDeleted(UI::SmartComponent& inSource)
{
    for (UI::SmartComponent** part : {&mLeftPanelBadge, &mToolbarBadge, &mFreeBadge})
        if (*part == &inSource)
            *part = nullptr;
}

// Clears what the previous pack left behind, row selection, sort order and comment, before the
// signal brings the page up.
void SoundStore::ResetPackPage()
{
    if (mPresetList != nullptr)
        mPresetList->SetSelectedRows({}, false);
    if (mPresetHeader != nullptr)
        mPresetHeader->ResetSort();
    ShowPresetComment("");
    mShowPackPage();
}

// Takes the keyboard focus even when the list is empty, but only if it is on screen. The first row
// is then loaded as by a left click, because HandleRowClicked is called directly.
void SoundStore::SelectFirstPreset()
{
    if (mPresetList == nullptr)
        return;
    if (mPresetList->isShowing())
        mPresetList->grabKeyboardFocus();
    if (mPresetList->GetRowCount() == 0)
        return;
    mPresetList->SelectRow(0);
    HandleRowClicked(0, true);
}

// The first row with exactly this name wins when several share it; with no match, selection and
// sound stay as they are.
void SoundStore::SelectPresetByName(const std::string& inName)
{
    if (mPresetList == nullptr)
        return;
    for (int32_t row = 0; row < mPresetList->GetRowCount(); ++row)
        if (mPresetList->GetRow(row).mName == inName)
        {
            mPresetList->SelectRow(row);
            HandleRowClicked(row, true);
            return;
        }
}

void SoundStore::SetCartSummary(int32_t inCount, const std::string& inTotal)
{
    if (mCartCount != nullptr)
    {
        // Counts below two take the singular: 0 gives "0 bank", 1 "1 bank", 2 "2 banks".
        mCartCount->SetText(std::to_string(inCount) + (inCount < 2 ? " bank" : " banks"));
        mCartCount->repaint();
    }
    mCartCountSignal(inCount);
    if (mCartTotal != nullptr)
    {
        mCartTotal->SetText(inTotal);
        mCartTotal->repaint();
    }
}

void SoundStore::ShowCollectionTitle(bool inShow, bool inIsSearch)
{
    mShowCollection(inShow ? 1 : 0);
    mCollectionTitle(inIsSearch ? "SEARCH RESULTS" : "LATEST BANKS");
}

// Hiding the message also empties its text, so an old search text does not linger.
void SoundStore::ShowNoResults(bool inShown, const std::string& inSearchText)
{
    mShowNoResults(inShown ? 1 : 0);
    mNoResultsMessage(inShown ? "No results found for \"" + inSearchText + "\"" : std::string());
}

void SoundStore::ShowCount(UI::SmartComponent* ioBadge, int32_t inCount)
{
    if (ioBadge == nullptr)
        return;
    // The label is found by the badge's own name plus "_Count"; without such a child the badge
    // keeps its visibility.
    UI::SmartComponent* count =
        ioBadge->GetChild(ioBadge->getName().toStdString() + "_Count", false);
    if (count == nullptr)
        return;
    // Keeps the label short: 99 shows as "99", 100 as "99+". A count of 0 hides the whole badge.
    count->SetText(inCount <= kMaxShownCount ? std::to_string(inCount) : std::string("99+"));
    count->repaint();
    ioBadge->setVisible(inCount > 0);
}

// Does nothing before a view is bound. Products are counted distinctly, so one with several rows
// counts once.
void SoundStore::UpdateNewPackCounters()
{
    if (!mStore.AreViewsBound())
        return;
    const std::string base =
        "SELECT COUNT(DISTINCT pp.product_id) FROM Purchasable_Packs pp WHERE pp.is_new=1";
    const int32_t all = mStore.GetModel().GetDatabase().queryInt(base);
    ShowCount(mLeftPanelBadge, all);
    ShowCount(mToolbarBadge, all);
    ShowCount(mFreeBadge, mStore.GetModel().GetDatabase().queryInt(base + " AND pp.is_free=1"));
}

// An empty text hides the container as well, so no empty frame is left.
void SoundStore::ShowPresetComment(const std::string& inText)
{
    if (mComments != nullptr)
    {
        mComments->SetText(inText);
        mComments->repaint();
    }
    if (mCommentsContainer != nullptr)
        mCommentsContainer->setVisible(!inText.empty());
}

void SoundStore::HandleRowClicked(int32_t inRow, bool inLoad)
{
    if (!inLoad || mPresetList == nullptr)
        return;
    const StoreResultListRow& row = mPresetList->GetRow(inRow);
    if (!row.mPath.empty())
        mStore.LoadPresetFromPath(false, 0, row.mPath, 0, false);
    if (mComments != nullptr)
        ShowPresetComment(mStore.GetPresetComment(row.mPath));
}

void SoundStore::OnRowClicked(int32_t inRow, int32_t inClickType)
{
    Widgets::GuardUi("SoundStore row click", [&]
                     { HandleRowClicked(inRow, inClickType != Widgets::ResultList::kRightClick); });
}

// Lets the comment follow the selection without loading a preset; with several rows selected, the
// first one passed counts.
void SoundStore::OnSelectionChanged(const std::vector<int32_t>& inRows)
{
    if (mComments == nullptr || mPresetList == nullptr)
        return;
    Widgets::GuardUi("SoundStore selection",
                     [&]
                     {
                         if (inRows.empty())
                             ShowPresetComment("");
                         else
                             ShowPresetComment(mStore.GetPresetComment(
                                 mPresetList->GetRow(inRows.front()).mPath));
                     });
}

// Sorting is done by the database: the column and direction are stored, then the rows are queried
// again in the new order.
void SoundStore::OnSortOrderChanged(int32_t inColumn, int32_t, bool inAscending)
{
    Widgets::GuardUi("SoundStore sort",
                     [&]
                     {
                         mStore.SetResultSort(inColumn, inAscending);
                         mStore.FillStoreResultList();
                     });
}
} // namespace Talvesk::JuceTalveskLib
