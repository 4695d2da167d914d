/*
 * Connects the browser's named child widgets to the PresetBrowserController obtained from the
 * preset manager. Slots, list events and header events become controller calls or edits of the
 * model's sort state, and calls from the controller come back as widget updates and emitted
 * signals. UpdateAfterChildrenLoading looks the children up and binds the view;
 * InitAfterAllGUILoaded relies on the result and does the work that needs the whole interface.
 * mBound records whether this view holds the controller, which serves one view at a time. Optional
 * children may be null and are tested before use, while the result list must exist for binding to
 * succeed.
 */
#include "jucetalvesklib/src/PresetBrowser/PresetBrowser.h"

#include <stdexcept>

#include "basictools/log/CLog.h"
#include "constants/DialogVocabulary.h"
#include "constants/PluginMainConstants.h"
#include "constants/PresetBrowserVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserController.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserResultList.h"
#include "jucetalvesklib/src/PresetBrowser/PresetPaths.h"
#include "jucetalvesklib/src/PresetBrowser/SearchResultDialog.h"
#include "jucetalvesklib/src/PresetBrowser/SmartSearchBar.h"
#include "jucetalvesklib/src/Utils/Accessibility.h"
#include "jucetalvesklib/src/widgets/IMessagePopup.h"
#include "jucetalvesklib/src/widgets/TextBox.h"
#include "jucetalvesklib/src/widgets/UiGuard.h"
#include "jucetalvesklib/src/widgets/buttons/Button.h"

namespace Talvesk::JuceTalveskLib
{
using DeclarativeUI::SlotFunction;
using Widgets::GuardUi;

namespace
{
// Sort keys of the model.
constexpr int32_t kSortName = 1;
constexpr int32_t kSortType = 2;
constexpr int32_t kSortDesigner = 3;
constexpr int32_t kSortInstrument = 4;
constexpr int32_t kSortBank = 5;
constexpr int32_t kSortFeatured = 6;

// Turns the option chosen in the third header column into a sort key of the model: option 0 gives
// 3 (designer), 1 gives 5 (bank), 2 gives 4 (instrument). The two orders differ, so an option must
// not be used as a key directly. 0 stands for "no key", which OnColumnSelected takes as a reason
// to leave the sort columns alone.
int32_t SortKeyOfOption(int32_t inOption)
{
    switch (inOption)
    {
    case 0:
        return kSortDesigner;
    case 1:
        return kSortBank;
    case 2:
        return kSortInstrument;
    default:
        return 0;
    }
}

// The third column shows one of these three properties at a time, so a sort on one of them has to
// move along when the column switches to another.
bool IsThirdColumnKey(int32_t inKey)
{
    return inKey == kSortDesigner || inKey == kSortInstrument || inKey == kSortBank;
}

// Null when the manager has no browser controller or has one of another type. The Has test comes
// first so that the getter is not called on a manager without one.
PresetBrowserController* ControllerOf(IPresetManager& inManager)
{
    if (!inManager.HasPresetBrowserController())
        return nullptr;
    return dynamic_cast<PresetBrowserController*>(&inManager.GetPresetBrowserController());
}
} // namespace

// A named button as the controller's hardware browsing sees it.
class PresetBrowser::ButtonAdapter : public IBrowseButton
{
public:
    // Keeps a plain reference to the button, so an adapter must not be used after its button is
    // gone. PresetBrowser owns the adapters in mButtonAdapters and drops them in Unbind.
    explicit ButtonAdapter(Button& inButton) : mButton(inButton) {}
    bool IsToggledOn() const override { return mButton.GetToggleState(); }
    bool IsShowing() const override { return mButton.isShowing(); }
    // The hover state itself is not stored here; the button is merely asked to draw itself again.
    void SetHovered(bool /*inHovered*/) override { mButton.repaint(); }
    void Click() override { PresetBrowserController::ClickComponent(&mButton); }

private:
    Button& mButton;
};

PresetBrowser::PresetBrowser(const std::string& inName, IPresetManager& inManager)
    : SmartComponent(inName), ISmartComponentListener(inName + "_Listener"),
      mPresetManager(inManager), mController(ControllerOf(inManager))
{
    // Throwing here is what lets the other methods use mController without a null test.
    if (mController == nullptr)
        throw std::runtime_error(kNoController);
    ResetPanelFlags();
    RegisterSignalsAndSlots();
}

PresetBrowser::~PresetBrowser()
{
    // The children outlive this part of the view: none may call back into it while it goes.
    // The component listeners are dropped on both sides by the listener base.
    if (mResultList != nullptr)
        mResultList->RemoveListener(static_cast<Widgets::ResultList::IListener*>(this));
    if (mResultListHeader != nullptr)
        mResultListHeader->RemoveListener(static_cast<Widgets::ResultListHeader::IListener*>(this));
    // Comes after the listeners are removed and while the members still exist, since it compares
    // the controller's bound view with this one and destroys the adapters.
    Unbind();
}

std::unique_ptr<DeclarativeUI::SmartComponent>
PresetBrowser::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    IPresetManager* manager = ioRequest.mBuilder.GetPresetManager();
    if (manager == nullptr)
        throw std::runtime_error(kNoController);
    return std::make_unique<PresetBrowser>(ioRequest.mTitle, *manager);
}

void PresetBrowser::Unbind()
{
    // Both the destructor and a failed binding come through here, so a second call, or a call on a
    // view that was never bound, must do nothing.
    if (!mBound)
        return;
    // Cleared before the controller is called, so that a nested call to Unbind returns at once.
    mBound = false;
    // Only the binding of this view: another view bound since is left alone.
    if (mController->GetBrowserComponent() == this)
        mController->SetBrowserShown(false);
    // The adapters refer to child buttons, so pointers handed out by FindBrowseButton end here.
    mButtonAdapters.clear();
}

void PresetBrowser::ResetPanelFlags()
{
    // The flags are cleared before the controller updates its matching names, so that
    // IsFilterPanelOpen already answers false for every category during that update.
    mPanelOpen.fill(false);
    mController->UpdateSmartFilledMatchingNames();
}

bool PresetBrowser::IsFilterPanelOpen(int32_t inCategory) const
{
    // The range test stands before the cast: -1 turned into size_t would be a huge index.
    // Categories outside 0 to kCategoryCount - 1 count as closed.
    return inCategory >= 0 && inCategory < kCategoryCount &&
           mPanelOpen[static_cast<size_t>(inCategory)];
}

void PresetBrowser::RefreshList()
{
    mController->RefreshPresetList(true, true);
}

// Publishes the names under which signals and slots can be connected. It runs in the constructor,
// before the children are looked up, so the slot bodies read members such as mSearchBar when they
// are called and test them for null then.
void PresetBrowser::RegisterSignalsAndSlots()
{
    RegisterSignal("NewPresetToDisplay", &mNewPresetToDisplay);
    RegisterSignal("ResultListSelectionChanged", &mResultListSelectionChanged);
    RegisterSignal("ShowHideBanksPanel", &mShowHideBanksPanel);
    RegisterSignal("ShowHideSearchAndFiltersPanel", &mShowHideSearchAndFiltersPanel);
    RegisterSignal("SetBankName", &mSetBankName);
    RegisterSignal("SetBankImage", &mSetBankImage);
    RegisterSignal("CloseFilterPanels", &mCloseFilterPanels);
    RegisterSignal("OpenGuiPageLibrary", &mOpenGuiPageLibrary);
    RegisterSignal("OpenGuiPageExplore", &mOpenGuiPageExplore);
    RegisterSignal("OpenGuiPageInstrument", &mOpenGuiPageInstrument);
    RegisterSignal("OpenGuiPageLiked", &mOpenGuiPageLiked);
    RegisterSignal("ShowHideResultButton", &mShowHideResultButton);
    RegisterSignal("OpenSidePanelSettings", &mOpenSidePanelSettings);
    RegisterSignal("CloseSidePanelSettings", &mCloseSidePanelSettings);
    RegisterSignal("HideShowMidiAssignPanel", &mHideShowMidiAssignPanel);
    RegisterSignal("ChangeMidiFocusBtnState", &mChangeMidiFocusBtnState);
    RegisterSignal("ChangeMidiController", &mChangeMidiController);
    RegisterSignal("ShowLinkMidiControllerBtn", &mShowLinkMidiControllerBtn);
    RegisterSignal("FlashMidiLed", &mFlashMidiLed);

    // Every slot body runs guarded: a throw is logged, never let into the toolkit.
    const auto slot0 = [this](const char* inName, std::function<void()> inBody)
    {
        // The name is captured as a bare pointer, not as text, and is read on each call. Names
        // passed to these helpers must therefore outlive the slot, as the string literals used
        // here do.
        RegisterSlot<void()>(inName, SlotFunction<void()>([inName, inBody]
                                                          { GuardUi(inName, inBody); }));
    };
    const auto slotInt = [this](const char* inName, std::function<void(int)> inBody)
    {
        RegisterSlot<void(int)>(inName, SlotFunction<void(int)>(
                                            [inName, inBody](int inValue)
                                            { GuardUi(inName, [&] { inBody(inValue); }); }));
    };
    const auto slotText = [this](const char* inName, std::function<void(const std::string&)> inBody)
    {
        RegisterSlot<void(const std::string&)>(
            inName, SlotFunction<void(const std::string&)>(
                        [inName, inBody](const std::string& inText)
                        { GuardUi(inName, [&] { inBody(inText); }); }));
    };

    RegisterSlot<void(const std::string&, int)>(
        "SetSelectedPreset", SlotFunction<void(const std::string&, int)>(
                                 [this](const std::string&, int inRow)
                                 {
                                     // The row alone decides what is loaded; the text argument is
                                     // ignored. The active playlist is left first, so that the
                                     // load happens in filter mode.
                                     GuardUi("SetSelectedPreset",
                                             [&]
                                             {
                                                 mController->LeaveActivePlaylist();
                                                 mController->LoadResultAt(inRow);
                                             });
                                 }));
    slot0("ClearAllFilters",
          [this]
          {
              mController->LeaveActivePlaylist();
              // The filters are cleared before the list scrolls, so that the scroll applies after
              // the controller has dealt with the cleared filters.
              mController->ClearSearchAndFilters(true);
              if (mResultList != nullptr)
                  mResultList->ScrollToStart();
              PostAccessibilityAnnouncement("Clear all filters");
          });
    slot0("UpdateSearchBar",
          [this]
          {
              // The text is read from the editor because the signal carries none; without a search
              // bar an empty text is set. It has to reach the controller before RefreshList, or
              // the list would be refreshed for the previous text.
              mController->SetSearchText(
                  mSearchBar ? mSearchBar->GetEditor().getText().toStdString() : std::string());
              RefreshList();
              // A highlighted row is an index into the results before the refresh and would point
              // at an unrelated preset afterwards, so the highlight is removed.
              if (mResultList != nullptr)
                  mResultList->SetHighlightedRow(-1);
          });
    slot0("UpdateResultListToCurrentPreset",
          [this]
          {
              // OnSelectionChanged holds this flag while it emits its signal. If that signal leads
              // back to this slot, resetting the list to the loaded preset would undo the
              // selection the user has just made.
              if (mInSelectionChange)
                  return;
              UpdateResultListToCurrentPreset();
              mNewPresetToDisplay(std::string(), 0);
          });
    slotText("SelectPackInBrowser",
             [this](const std::string& inBank) { SelectPackInBrowser(inBank, true); });
    slotText("SelectVariation",
             [this](const std::string& inName) { mController->SelectVariation(inName); });
    slot0("ScrollToCurrentPresetOnResultList",
          [this] { SelectResultRow(mController->GetModel().GetCurrentIndex(), true); });
    // Turns the integer of the signal into the two values the controller gets here: 1 or 5 gives
    // 1.0, while 0 or -1 gives 0.0.
    slotInt("SetRandomPresetMode",
            [this](int inValue) { mController->SetShuffle(inValue > 0 ? 1.f : 0.f); });
    slot0("SwitchToFilterModePreset", [this] { mController->LeaveActivePlaylist(); });
    slot0("SetHomeMode",
          [this]
          {
              ClosePanels();
              mController->SetBrowseMode(0, true);
          });
    slot0("SetExploreMode",
          [this]
          {
              ClosePanels();
              // With the home page button on, the slot ends after closing the panels and the
              // browse mode stays as it is.
              if (IsOn(mHomePageButton))
                  return;
              mController->SetBrowseMode(0, IsOn(mSoundBanksButton));
          });
    slot0("SetLikedMode",
          [this]
          {
              ClosePanels();
              mController->SetBrowseMode(PresetBrowserController::kBrowseModeLiked, true);
          });
    slot0("SetTagsMode",
          [this]
          {
              ClosePanels();
              mController->SetBrowseMode(PresetBrowserController::kBrowseModeTags, true);
          });
    slotInt("ToggleUserMode", [this](int inOn) { ToggleUserFilter(inOn != 0); });
    slot0("SelectFirstPreset",
          [this]
          {
              mController->LeaveActivePlaylist();
              mController->LoadResultAt(0);
          });
    slot0("FocusResultList",
          [this]
          {
              RefreshList();
              if (mResultList != nullptr)
                  mResultList->ShowAndFocus();
          });
    slotInt("FocusSearchBar",
            [this](int inSelectAll)
            {
                // EmitHomePageSignals sets the flag when it switches pages from the home panel, so
                // that the focus request following the switch is dropped once. The flag is reset
                // here in either case, and the next request takes effect unless the home page
                // button is on.
                if (mSkipNextSearchFocus || IsOn(mHomePageButton))
                {
                    mSkipNextSearchFocus = false;
                    return;
                }
                FocusSearchBar(inSelectAll != 0);
            });
    slotInt("HandleTabSwitch", [this](int inTab) { HandleTabSwitch(inTab); });
    const std::pair<const char*, int32_t> panels[] = {
        {"SetVariationsFilterVisible", kVariations},
        {"SetTypesFilterVisible", kTypes},
        {"SetCharacteristicsFilterVisible", kCharacteristics},
        {"SetPacksFilterVisible", kPacks},
        {"SetDesignersFilterVisible", kDesigners},
        {"SetArtistsFilterVisible", kArtists}};
    for (const auto& [name, category] : panels)
    {
        // A structured binding cannot be captured by a lambda before C++20, so the category is
        // copied into a plain variable. It is then captured by value because the slot outlives the
        // loop.
        const int32_t chosen = category;
        slotInt(name, [this, chosen](int inVisible) { SetFilterPanelOpen(chosen, inVisible != 0); });
    }
    slotText("SetCurrentTag", [this](const std::string& inTag) { SetCurrentTag(inTag); });
    slotText("SelectMidiController", [this](const std::string& inName)
             { mPresetManager.SelectMidiControllerByName(inName); });
}

// --- Children and binding ----------------------------------------------------------------------

Button* PresetBrowser::FindButton(const std::string& inName)
{
    // Null both when no child has the name and when the child is not a Button, so callers can
    // treat the two cases alike.
    return dynamic_cast<Button*>(GetChild(inName, true));
}

bool PresetBrowser::IsOn(const Button* inButton)
{
    return inButton != nullptr && inButton->GetToggleState();
}

// Stricter than IsOn: a button that is toggled on but lies on a hidden page does not count. The
// tab queries use this so that a remembered toggle state does not pass for the tab in view.
bool PresetBrowser::IsShowingOn(const Button* inButton)
{
    return inButton != nullptr && inButton->isShowing() && inButton->GetToggleState();
}

void PresetBrowser::UpdateAfterChildrenLoading()
{
    for (const char* name : {"filter_button", "sort_button"})
        if (SmartComponent* child = GetChild(name, true))
            child->AddListener(this);
    // Has to run before the header is touched, since it is what fills mResultListHeader and
    // decides mBound.
    BindChildren();
    if (mResultListHeader != nullptr && mBound)
    {
        const auto& columns = mResultListHeader->GetColumns();
        // Columns 0 and 1 go back to their first option, with that option's text as title. Column
        // 2 is left out; its option is the one OnColumnSelected stores as a preference. The size
        // test covers headers with fewer than two columns.
        for (int32_t column = 0; column < 2 && column < static_cast<int32_t>(columns.size());
             ++column)
        {
            const auto& options = columns[static_cast<size_t>(column)].mOptions;
            mResultListHeader->SetColumnOption(column, 0);
            if (!options.empty())
                mResultListHeader->SetColumnTitle(column, options.front());
        }
    }
}

void PresetBrowser::BindChildren()
{
    // A view already bound keeps the controller; this one stays unbound.
    if (mController->GetBrowserComponent() != nullptr)
    {
        TLOG("gui", eLogWarning,
             "preset browser \"" << GetName() << "\": another browser view is bound; not binding");
        return;
    }
    mClearSearchButton = FindButton("clear_searchbar_button");
    mResultList = dynamic_cast<Widgets::PresetBrowserResultList*>(GetChild("PRL Body", true));
    mResultListHeader =
        dynamic_cast<Widgets::PresetBrowserResultListHeader*>(GetChild("PRL Header", true));
    mMessageButton = FindButton("PRL Message");
    mSearchBar = dynamic_cast<SmartSearchBarPresetBrowser*>(GetChild("searchbar", true));
    mLikedSoundsButton = FindButton(std::string(PresetBrowserVocabulary::kLikedSoundsButtonName));
    mAllSoundsButton = FindButton("All Sounds Button");
    mSoundBanksButton = FindButton("Browser Sound Banks Button");
    mHomePageButton = FindButton("Home Page Button");
    mHomePanel = GetChild("Home Panel", true);
    mUserFilterButton = FindButton("User Filter Button");
    mCurrentTagTitle = GetChild("Browse Panel Title Current Tag", true);
    mTagsList = GetChild("Tags List", true);
    mGridFilterPanel = GetChild("Grid Filter Panel", true);
    mAnimatedFilterPanel = GetChild("Animated Filter Panel", true);
    mVariationsFilterButton = FindButton("Variations Filter Button");
    mTypesFilterButton = FindButton("Types Filter Button");
    mCharacteristicsFilterButton = FindButton("Characteristics Filter Button");
    mPacksFilterButton = FindButton("Packs Filter Button");
    mArtistsFilterButton = FindButton("Artists Filter Button");

    // The casts give the list one element type, since the buttons and panels are held under
    // different pointer types. Children that were not found are null and are skipped.
    for (SmartComponent* followed :
         {static_cast<SmartComponent*>(mClearSearchButton),
          static_cast<SmartComponent*>(mMessageButton), mGridFilterPanel, mAnimatedFilterPanel})
        if (followed != nullptr)
            followed->AddListener(this);
    // The one child the view cannot do without. The throw comes before mBound is set and before
    // the controller learns of this view, so there is no binding to undo.
    if (mResultList == nullptr)
        throw std::runtime_error("Failed to load mandatory component PRL Body");
    // The cast picks the listener interface meant here, because this class also listens to
    // components and to the header. The destructor removes the listener through the same
    // interface.
    mResultList->AddListener(static_cast<Widgets::ResultList::IListener*>(this));
    if (mResultListHeader != nullptr)
    {
        mResultListHeader->AddListener(static_cast<Widgets::ResultListHeader::IListener*>(this));
        mResultList->SetHeader(mResultListHeader);
    }
    if (mLikedSoundsButton != nullptr)
        mLikedSoundsButton->SetAccessibilityTexts("Liked presets", "Opens the liked presets tab",
                                                  "", false);

    mFilterButtons.clear();
    for (Button* button : {mTypesFilterButton, mVariationsFilterButton,
                                    mCharacteristicsFilterButton, mPacksFilterButton})
        mFilterButtons.insert(button);
    // The artists button joins the group in sound design mode alone. In other modes
    // HandleTabSwitch therefore neither shows nor hides it.
    if (mPresetManager.IsSoundDesignMode())
        mFilterButtons.insert(mArtistsFilterButton);
    // Buttons that were not found were inserted as null. That one element must go, because
    // HandleTabSwitch calls setVisible on the set's members without a test.
    mFilterButtons.erase(nullptr);

    // From here the controller points at this view: every way out of a failed binding
    // forgets it again, or the controller would keep a dangling view and its columns.
    mBound = true;
    try
    {
        // The controller must know the view before it can apply preferences to it or show it.
        // Selecting the loaded preset comes last, when the preferences and the shown state have
        // been applied to the results it searches.
        mController->setBrowserComponent(this);
        mController->ApplyResultListPreferences();
        mController->SetBrowserShown(true);
        UpdateResultListToCurrentPreset();
    }
    catch (...)
    {
        Unbind();
        // setBrowserComponent may have bound a part of the columns before it threw.
        if (mController->GetBrowserComponent() == this)
            mController->SetBrowserShown(false);
        throw;
    }
}

void PresetBrowser::InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared)
{
    SmartComponent::InitAfterAllGUILoaded(ioShared);
    // Has a guard of its own, so that a throw while fetching the popup does not skip the column
    // refresh and the signals below.
    GuardUi("PresetBrowser::InitAfterAllGUILoaded",
            [&]
            {
                mMessagePopup = &ioShared.GetRequiredComponentAs<Widgets::IMessagePopup>(
                    DialogVocabulary::kMessagePopupName);
            });
    // An unbound view must not refresh the columns, as they belong to the controller and serve the
    // view that is bound.
    if (!mBound)
        return;
    GuardUi("PresetBrowser::InitAfterAllGUILoaded",
            [&]
            {
                // Views fill again now that the whole interface exists. The casts bring the
                // different column types to their common base so that they fit in one list.
                for (SmartFilledController* column :
                     {static_cast<SmartFilledController*>(&mController->GetBanksColumn()),
                      static_cast<SmartFilledController*>(&mController->GetTypesColumn()),
                      static_cast<SmartFilledController*>(&mController->GetCharacteristicsColumn()),
                      static_cast<SmartFilledController*>(&mController->GetDesignersColumn()),
                      &mController->GetArtistsColumn(),
                      static_cast<SmartFilledController*>(&mController->GetInstrumentsColumn())})
                    column->RefreshViews();
                if (mRefreshFiltersOnGuiLoaded)
                    ResetPanelFlags();
                // These signals bring the MIDI controls in line with the controller's present
                // state: its name, whether there is one (an empty name gives 0, any other 1), and
                // the lock mode.
                mChangeMidiController(mController->GetControllerName());
                mShowLinkMidiControllerBtn(mController->GetControllerName().empty() ? 0 : 1);
                mChangeMidiFocusBtnState(mController->GetControllerLockMode());
            });
}

// --- Showing the loaded preset -------------------------------------------------------------------

void PresetBrowser::UpdateResultListToCurrentPreset()
{
    // The manager is asked again, and the call throws when it no longer has a suitable controller.
    // Callers must expect that: the slot and OnPresetLoaded run guarded, and BindChildren calls it
    // inside its try block.
    if (ControllerOf(mPresetManager) == nullptr)
        throw std::runtime_error(kNoController);
    PresetBrowserModel& model = mController->GetModel();
    const PresetDataId current = mPresetManager.GetCurrentPreset().mId;
    const std::string path = mPresetManager.GetCurrentPresetPath();
    // The rows' mFilePath is compared with this key, so the loaded path has to be brought into the
    // same comparable form first. An empty path stays empty and means that no file is loaded.
    const std::string key = path.empty() ? path : MakeComparablePath(path, true);
    const std::vector<PresetRow>& results = model.GetResults();
    // The model's current index is tried before any search. This saves a scan and keeps the right
    // row when a file is listed twice: with paths a, b, a and current index 2, key a stays at row
    // 2, whereas a search would stop at row 0.
    int32_t index = model.GetCurrentIndex();
    // A preset hidden from the browser, or one without a file, has no row to select.
    if (current.mIsHiddenInBrowser || key.empty())
        index = -1;
    else if (index < 0 || index >= static_cast<int32_t>(results.size()) ||
             results[static_cast<size_t>(index)].mFilePath != key)
    {
        const std::set<std::string>& banks = mController->GetBanksColumn().GetSelectedSet();
        index = -1;
        // When banks are selected and the preset's pack is not among them, the search is skipped
        // and the index stays -1. An empty selection means no bank filter, so the results are
        // searched.
        if (banks.empty() || banks.count(current.mPack) != 0)
            for (size_t i = 0; i < results.size(); ++i)
                if (results[i].mFilePath == key)
                {
                    index = static_cast<int32_t>(i);
                    break;
                }
    }
    // Sets the total even when there is no list. With a list, SelectResultRow replaces the count
    // with the rows that are really selected.
    SetResultCounter(0, static_cast<int32_t>(results.size()));
    SelectResultRow(index, true);
    // Without a row the selection is empty, and the model's current preset is left untouched.
    if (index == -1)
        return;
    if (key.empty())
        model.ResetCurrentPreset();
    else if (current.mInstrumentId != 0)
    {
        // A copy of the result row is given the identity of the preset that is actually loaded, so
        // that the model's current preset matches the manager's while the stored results stay
        // unchanged. An instrument id of 0 skips this step.
        PresetRow row = results[static_cast<size_t>(index)];
        row.mId = current;
        model.SetCurrentPreset(row, key, index);
    }
}

// Selects one row or none: index 4 passes {4}, and a negative index such as -1 passes an empty
// selection. The counter is then taken from the list itself, so it shows what the list accepted
// rather than what was asked for.
void PresetBrowser::SelectResultRow(int32_t inIndex, bool inScroll)
{
    if (mResultList == nullptr)
        return;
    mResultList->SetSelection(inIndex < 0 ? std::vector<int32_t>() : std::vector<int32_t>{inIndex},
                              inScroll);
    SetResultCounter(static_cast<int32_t>(mResultList->GetSelectedRows().size()),
                     static_cast<int32_t>(mController->GetModel().GetResults().size()));
}

std::vector<Widgets::SBrowserRow>
PresetBrowser::FillResultRows(const std::vector<PresetRow>& inRows) const
{
    return mResultList != nullptr ? mResultList->BuildRows(inRows)
                                   : std::vector<Widgets::SBrowserRow>();
}

// --- Selection, clicks and flags -----------------------------------------------------------------

void PresetBrowser::OnSelectionChanged(const std::vector<int32_t>& inRows)
{
    // GetSelection gives access to the model's own selection, so this assignment is what tells the
    // model which rows are selected. It precedes the signals so that receivers read the new rows.
    mController->GetModel().GetSelection() = inRows;
    SetResultCounter(static_cast<int32_t>(inRows.size()),
                     static_cast<int32_t>(mController->GetModel().GetResults().size()));
    mNewPresetToDisplay(std::string(), 0);
    // Marks the time during which the signal is being emitted, for the slot
    // UpdateResultListToCurrentPreset. GuardUi keeps a throwing receiver from leaving this method,
    // so the flag is reset on that path too.
    mInSelectionChange = true;
    GuardUi("ResultListSelectionChanged", [&] { mResultListSelectionChanged(); });
    mInSelectionChange = false;
}

void PresetBrowser::OnRowClicked(int32_t inRow, int32_t inClickType)
{
    // Click types other than 1 and 2 load nothing.
    if (inClickType != 1 && inClickType != 2)
        return;
    GuardUi("PresetBrowser::OnRowClicked",
            [&]
            {
                // A failed load ends here: no click is counted and an open search result dialog
                // stays where it is. The statistics come after the load because they describe the
                // controller's current preset, which is then the clicked one.
                if (!mController->LoadResultAt(inRow))
                    return;
                mPresetManager.AddStatsEventContent("Preset", "Clicked",
                                                    mController->GetCurrentPreset().ToJson(), 1);
                NotifySearchResultChosen();
            });
}

void PresetBrowser::NotifySearchResultChosen()
{
    if (mSearchBar == nullptr)
        return;
    if (SearchResultDialog* dialog = mSearchBar->GetResultDialog();
        dialog != nullptr && dialog->IsShowing())
        dialog->Hide();
}

void PresetBrowser::OnRowsFlagged(const std::map<int32_t, Widgets::SBrowserRow>& inRows)
{
    GuardUi("PresetBrowser::OnRowsFlagged",
            [&]
            {
                PresetBrowserModel& model = mController->GetModel();
                const std::vector<PresetRow>& results = model.GetResults();
                std::vector<std::string> keys;
                bool liked = false;
                for (const auto& [row, rowFlags] : inRows)
                {
                    // Row numbers come from the view and may lie outside the results, so such rows
                    // are skipped; if none is left, nothing is written.
                    if (row < 0 || row >= static_cast<int32_t>(results.size()))
                        continue;
                    const std::string key = std::to_string(results[static_cast<size_t>(row)].mKey);
                    keys.push_back(key);
                    liked = rowFlags.mLiked;
                    // The fourth argument position and the flag before it tell the controller
                    // which row changed and whether it is the loaded preset, whose liked state is
                    // shown outside the list as well.
                    mController->SetFavorite(key, liked, row == model.GetCurrentIndex(), row,
                                             false);
                }
                if (keys.empty())
                    return;
                model.SetPresetsFavorite(keys, liked);
                // A changed like alters the order when favorites come first, and the content when
                // the liked presets are browsed. In other cases the list need not be rebuilt. The
                // refresh waits until after the loop, which still reads the results by reference.
                if (model.GetSortState().mFavoritesFirst ||
                    mController->GetBrowseMode() == PresetBrowserController::kBrowseModeLiked)
                    RefreshList();
            });
}

// --- Header ------------------------------------------------------------------------------------

void PresetBrowser::OnColumnSelected(int32_t inColumn, int32_t inOption, bool inByUser)
{
    // The first two columns have no option that changes the sort key here, so their events are
    // ignored.
    if (inColumn != 2)
        return;
    GuardUi("PresetBrowser::OnColumnSelected",
            [&]
            {
                PresetSortState& sort = mController->GetModel().GetSortState();
                const int32_t key = SortKeyOfOption(inOption);
                if (key != 0)
                {
                    // The sort follows the column's new property wherever the old one was used.
                    // With type (2) first and bank (5) second, option 0 leaves type first and
                    // makes designer (3) second. If neither key belongs to the third column, the
                    // sort stays as it is.
                    if (IsThirdColumnKey(sort.mSortColumn))
                        sort.mSortColumn = key;
                    else if (IsThirdColumnKey(sort.mSecondSortColumn))
                        sort.mSecondSortColumn = key;
                }
                if (mResultList != nullptr)
                    mResultList->SetColumnChoice(2, inOption);
                mPresetManager.SetNumberPreference(
                    std::string(PresetBrowserVocabulary::kPrefPresetbrowserresultlistColumn2TypeKey),
                    static_cast<float>(inOption), 0);
                // Comes after the sort state and the column choice are set, so that the rebuilt
                // rows use both.
                mController->RefreshPresetList(inByUser, true);
            });
}

void PresetBrowser::OnSortOrderChanged(int32_t inColumn, int32_t inOption, bool inAscending)
{
    GuardUi("PresetBrowser::OnSortOrderChanged",
            [&]
            {
                PresetSortState& sort = mController->GetModel().GetSortState();
                const int32_t key = inColumn == 0   ? kSortName
                                    : inColumn == 1 ? kSortType
                                                    : SortKeyOfOption(inOption);
                // Featured counts as a name order here, so going from featured to name does not
                // push anything into the second sort column.
                const bool currentIsName =
                    sort.mSortColumn == kSortName || sort.mSortColumn == kSortFeatured;
                // The previous sort becomes the second one when the change goes from name to
                // another property or back. From bank (5) descending to name (1) ascending, bank
                // descending becomes second. From type (2) to designer (3) neither is a name
                // order, so the second column stays. The old values must be saved before the lines
                // below overwrite them.
                if ((key == kSortName && !currentIsName) || (key != kSortName && currentIsName))
                {
                    sort.mSecondSortColumn = sort.mSortColumn;
                    sort.mSecondSortDescending = sort.mSortDescending;
                }
                sort.mSortColumn = key;
                sort.mSortDescending = !inAscending;
                // Choosing a column order ends the orders that would compete with it: featured,
                // shuffle and favorites first. Model and header buttons are reset together so that
                // the buttons do not show an order that is no longer in use.
                if (sort.mFeaturedOrder)
                {
                    if (mResultListHeader != nullptr)
                        mResultListHeader->SetFeaturedToggle(false);
                    sort.mFeaturedOrder = false;
                }
                if (mController->IsShuffleOn())
                {
                    if (mResultListHeader != nullptr && mResultListHeader->GetRandomButton())
                        mResultListHeader->GetRandomButton()->SetToggleState(false);
                    mController->SetShuffle(0.f);
                }
                sort.mFavoritesFirst = false;
                if (mResultListHeader != nullptr && mResultListHeader->GetFavoritesButton())
                    mResultListHeader->GetFavoritesButton()->SetToggleState(false);
                // One refresh at the end covers the new keys and the orders switched off above.
                RefreshList();
            });
}

void PresetBrowser::OnFavoritesToggled(bool inOn, bool inByUser)
{
    GuardUi("PresetBrowser::OnFavoritesToggled",
            [&]
            {
                // Set before the refresh, which needs the new order. The scroll follows when the
                // order is switched on, because the favorites are then at the top of the list.
                mController->GetModel().GetSortState().mFavoritesFirst = inOn;
                mController->RefreshPresetList(inByUser, true);
                if (inOn && mResultList != nullptr)
                    mResultList->ScrollToStart();
                mPresetManager.SetNumberPreference(
                    std::string(PresetBrowserVocabulary::kPrefPresetbrowserresultlistFavoritesKey),
                    inOn ? 1.f : 0.f, 0);
            });
}

void PresetBrowser::OnFeaturedToggled(bool inOn, bool inByUser)
{
    GuardUi("PresetBrowser::OnFeaturedToggled",
            [&]
            {
                PresetSortState& sort = mController->GetModel().GetSortState();
                if (inOn)
                {
                    // Featured order works on top of a name order. Coming from type (2)
                    // descending, type descending becomes the second sort and name (1) ascending
                    // the first. If name or featured is first already, both sort columns are kept.
                    if (sort.mSortColumn != kSortName && sort.mSortColumn != kSortFeatured)
                    {
                        sort.mSecondSortColumn = sort.mSortColumn;
                        sort.mSecondSortDescending = sort.mSortDescending;
                        sort.mSortColumn = kSortName;
                        sort.mSortDescending = false;
                    }
                    sort.mFeaturedOrder = true;
                    if (mResultListHeader != nullptr)
                        mResultListHeader->ResetColumns(-1);
                    mController->RefreshPresetList(inByUser, true);
                    if (mResultList != nullptr)
                        mResultList->ScrollToStart();
                }
                else
                {
                    // Switching off drops the featured flag alone; the sort columns set when it
                    // was switched on stay in force.
                    sort.mFeaturedOrder = false;
                    mController->RefreshPresetList(inByUser, true);
                }
                mPresetManager.SetNumberPreference(
                    std::string(PresetBrowserVocabulary::kPrefPresetbrowserresultlistFeaturedKey),
                    inOn ? 1.f : 0.f, 0);
            });
}

// --- Components followed -------------------------------------------------------------------------

void PresetBrowser::onSmartComponentClicked(DeclarativeUI::SmartComponent& inComponent,
                                            const juce::MouseEvent&)
{
    GuardUi("PresetBrowser::onSmartComponentClicked",
            [&]
            {
                if (&inComponent == GetChild("filter_button", true))
                    RefreshList();
                else if (&inComponent == mClearSearchButton && mResultList != nullptr)
                {
                    if (mSearchBar != nullptr)
                    {
                        mSearchBar->SetEditing(false);
                        mSearchBar->GetEditor().moveCaretToEnd();
                    }
                    mResultList->grabKeyboardFocus();
                }
            });
}

bool PresetBrowser::OnEscapeKeyPressed(DeclarativeUI::SmartComponent& inComponent)
{
    // Returning false leaves the key to others when it was pressed outside the two filter panels.
    if (&inComponent != mGridFilterPanel && &inComponent != mAnimatedFilterPanel)
        return false;
    // Focus goes to the button whose panel is open, so that keyboard users return to where they
    // came from. The search relies on the toggle states, so it has to run before ClosePanels. It
    // stops at the first button that is on.
    for (Button* button : {mTypesFilterButton, mVariationsFilterButton,
                                    mCharacteristicsFilterButton, mPacksFilterButton,
                                    mArtistsFilterButton})
        if (IsOn(button))
        {
            button->grabKeyboardFocus();
            break;
        }
    GuardUi("PresetBrowser::OnEscapeKeyPressed", [&] { ClosePanels(); });
    return true;
}

// --- Panels, tabs, modes -------------------------------------------------------------------------

bool PresetBrowser::CanLeaveBrowser()
{
    // No sound store in this product.
    return true;
}

void PresetBrowser::ClosePanels()
{
    // Besides hiding the banks panel this brings the search and filters panel back, since
    // ShowBanksPanel shows one of the two in place of the other.
    ShowBanksPanel(false);
    mCloseFilterPanels();
    mShowHideResultButton(0);
}

void PresetBrowser::ShowBanksPanel(bool inShow)
{
    // The two signals carry opposite values, 1 and 0 or 0 and 1, so that the panels replace each
    // other. Emitting just one of them would leave both panels visible or both hidden.
    mShowHideBanksPanel(inShow ? 1 : 0);
    mShowHideSearchAndFiltersPanel(inShow ? 0 : 1);
}

void PresetBrowser::FocusSearchBar(bool inSelectAll)
{
    // Closing the panels comes before the visibility test, because it brings back the search panel
    // that the banks panel replaces; tested earlier, the search bar could still count as hidden.
    ClosePanels();
    if (mSearchBar == nullptr || !mSearchBar->isShowing())
        return;
    if (inSelectAll)
        mSearchBar->GrabFocusAndSelectAll();
    else
        mSearchBar->grabKeyboardFocus();
}

void PresetBrowser::HandleTabSwitch(int32_t inTab)
{
    // Sets the visibility of the list, the search bar and the filter buttons in one go, so that
    // each tab states its whole layout and nothing remains from the tab before.
    const auto showAll = [&](bool inList, bool inSearch, bool inButtons)
    {
        if (mResultList != nullptr)
            mResultList->setVisible(inList);
        if (mSearchBar != nullptr)
            mSearchBar->setVisible(inSearch);
        for (Button* button : mFilterButtons)
            button->setVisible(inButtons);
    };
    if (mHomePageButton != nullptr && inTab == 0)
        return showAll(false, true, false);
    // The home page, where it exists, takes tab 0 and moves the others up by one. With it, tab 2
    // becomes 1 and means the sound banks; without it, tab 1 already does. The remaining tabs show
    // everything.
    const int32_t tab = mHomePageButton != nullptr ? inTab - 1 : inTab;
    if (tab == 1 && mSoundBanksButton != nullptr)
        return showAll(false, false, false);
    showAll(true, true, true);
}

void PresetBrowser::ToggleUserFilter(bool inOn)
{
    ClosePanels();
    // The mode changes whether or not there is a button; a missing button costs just the
    // accessibility text below.
    mController->SetBrowseMode(inOn ? PresetBrowserController::kBrowseModeUser : 0, true);
    if (mUserFilterButton == nullptr)
        return;
    mUserFilterButton->SetAccessibilityTexts(
        inOn ? "User Filter: On. Currently filters only the user's presets. Press Enter to filter "
               "all presets."
             : "User Filter: Off. Currently filters all presets. Press Enter to filter only the "
               "user's presets.",
        "", "", true);
}

void PresetBrowser::SetFilterPanelOpen(int32_t inCategory, bool inOpen)
{
    if (inCategory < 0 || inCategory >= kCategoryCount)
        return;
    // Opening one panel first marks all as closed, so at most one flag is set afterwards.
    if (inOpen)
        ResetPanelFlags();
    else
    {
        // On closing, the focus returns to the button that belongs to the panel. Variations and
        // designers have no button in this choice, so the focus stays where it is for them.
        Button* focus = inCategory == kTypes             ? mTypesFilterButton
                                 : inCategory == kCharacteristics ? mCharacteristicsFilterButton
                                 : inCategory == kPacks           ? mPacksFilterButton
                                 : inCategory == kArtists         ? mArtistsFilterButton
                                                                  : nullptr;
        if (focus != nullptr)
            focus->grabKeyboardFocus();
    }
    bool& open = mPanelOpen[static_cast<size_t>(inCategory)];
    // Because an opening call has just cleared the flags, opening a panel that was open already
    // counts as opened too. Closing never does.
    const bool opened = !open && inOpen;
    open = inOpen;
    // The update inside ResetPanelFlags ran with every panel closed. This second one runs with the
    // new flag in place, so the controller can see which panel is open.
    if (opened)
        mController->UpdateSmartFilledMatchingNames();
}

void PresetBrowser::SetCurrentTag(const std::string& inTag)
{
    if (mCurrentTagTitle == nullptr)
        return;
    // The liked tag's title gets " Presets" added, while other tags appear under their own text.
    // This changes the title alone; the selected tag itself is set through the controller, as
    // ShowTagAt does.
    mCurrentTagTitle->SetText(inTag == PluginMainConstants::kLikedTagName ? inTag + " Presets" : inTag);
    mCurrentTagTitle->repaint();
    if (mController->GetBrowseMode() == PresetBrowserController::kBrowseModeTags)
        RefreshList();
}

void PresetBrowser::ShowLikedSounds()
{
    // Clicking the button is preferred because whatever is connected to it then follows, just as
    // for a click by the user. The direct path serves layouts without that button.
    if (mLikedSoundsButton != nullptr)
    {
        PresetBrowserController::ClickComponent(mLikedSoundsButton);
        return;
    }
    ClosePanels();
    mController->SetBrowseMode(PresetBrowserController::kBrowseModeLiked, true);
}

void PresetBrowser::ShowTagAt(int32_t inIndex)
{
    // The list is held locally, so the reference to the chosen tag stays valid while the calls
    // below change the controller's state.
    const std::vector<TagListEntry> tags = mController->GetModel().GetTags(true);
    if (inIndex < 0 || inIndex >= static_cast<int32_t>(tags.size()))
        return;
    const TagListEntry& tag = tags[static_cast<size_t>(inIndex)];
    // The tag is selected before the mode changes, so that tag browsing starts on the new tag and
    // not on the previous one.
    mController->SetSelectedTagName(tag.mName);
    ClosePanels();
    mController->SetBrowseMode(PresetBrowserController::kBrowseModeTags, true);
    // The controller works with the tag's name, while the title shows its display name and falls
    // back to the name when that is empty.
    SetCurrentTag(tag.mDisplayName.empty() ? tag.mName : tag.mDisplayName);
}

void PresetBrowser::SelectPackInBrowser(const std::string& inBank, bool inFromUser)
{
    mController->LeaveActivePlaylist();
    PacksController& packs = mController->GetBanksColumn();
    // Without a view on the banks column there is nothing to show a pack in, so the mode, search
    // and filters are kept. The playlist has been left by then.
    if (packs.GetViews().empty())
        return;
    mController->SetBrowseMode(0, false);
    // Search and filters are cleared before the bank is toggled on, so that it ends up as the only
    // filter; in the other order the clearing would remove it again. An empty bank name therefore
    // just clears them.
    mController->ClearSearchAndFilters(false);
    if (inFromUser)
        ClosePanels();
    if (!inBank.empty())
        packs.ToggleItem(inBank, false, true);
    // The banks panel opens for a named bank chosen by the user. Calls from code, or with an empty
    // name, get the search and filters panel instead. This follows ClosePanels, which would
    // otherwise hide the panel again.
    ShowBanksPanel(inFromUser && !inBank.empty());
    if (!inBank.empty())
    {
        mSetBankName(inBank);
        mSetBankImage(packs.GetItemImage(inBank));
    }
    if (mResultList != nullptr)
    {
        mResultList->UpdateAccessibilityText(inBank, false);
        mResultList->ShowAndFocus();
    }
}

bool PresetBrowser::IsLikedSoundsTabActive() const { return IsShowingOn(mLikedSoundsButton); }

bool PresetBrowser::IsAllSoundsTabActive() const { return IsShowingOn(mAllSoundsButton); }

bool PresetBrowser::IsHomePanelActive() const
{
    // The button's toggle state alone is not enough, because it can stay on while another page
    // covers the home panel.
    return IsOn(mHomePageButton) && mHomePanel != nullptr && mHomePanel->isShowing();
}

void PresetBrowser::ShowMissingFilesMessage()
{
    // The popup is fetched once the whole interface is loaded, so a call before that shows
    // nothing.
    if (mMessagePopup == nullptr)
        return;
    Widgets::IMessagePopup& popup = *mMessagePopup;
    popup.SetType(Widgets::IMessagePopup::kError);
    const std::string text =
        "Some files are missing\nSoftware can be used but you might miss some content.";
    popup.SetMessageText(text);
    popup.SetMessageTextVisible(true);
    popup.FitToMessage(text);
    // The second button is optional and is set up when the popup has a row for it; row 0, "Ok", is
    // expected to exist.
    if (popup.HasRow(1))
    {
        popup.SetRowText(1, "Reinstall");
        popup.SetRowVisible(1, true);
        popup.SetRowCallback(
            1, []
            {
                juce::URL(kResourcesAddress).launchInDefaultBrowser();
                return true;
            },
            true);
    }
    popup.SetRowText(0, "Ok");
    popup.SetRowVisible(0, true);
    popup.SetRowCallback(0, [] { return true; }, true);
    popup.Show();
}

// --- IPresetBrowserView --------------------------------------------------------------------------

IResultListView* PresetBrowser::GetResultList() { return mResultList; }

void PresetBrowser::SetResultCounter(int32_t inSelected, int32_t inTotal)
{
    if (mResultListHeader != nullptr)
        mResultListHeader->SetPresetCount(inSelected, inTotal);
}

void PresetBrowser::OnResultSelectionChanged()
{
    // Passes selection changes reported by the controller through the same path as those made in
    // the list, so the model, the counter and the signals stay in step.
    if (mResultList != nullptr)
        OnSelectionChanged(mResultList->GetSelectedRows());
}

void PresetBrowser::OnPresetLoaded()
{
    GuardUi("PresetBrowser::OnPresetLoaded",
            [&]
            {
                // The row is selected before the signal goes out, so receivers find the list
                // already on the new preset.
                UpdateResultListToCurrentPreset();
                mNewPresetToDisplay(std::string(), 0);
            });
}

void PresetBrowser::ShowLoadResult(int32_t inCode)
{
    if (inCode != 0)
        TLOG("gui", eLogWarning, "preset browser: the preset was not loaded (code " << inCode << ")");
}

void PresetBrowser::ClearSearch()
{
    if (mSearchBar != nullptr)
    {
        mSearchBar->SetTextBoxText("");
        mSearchBar->NotifyTextChanged();
    }
    // Also set directly, so that the controller's text is cleared in layouts without a search bar.
    mController->SetSearchText("");
}

void PresetBrowser::EmitHomePageSignals()
{
    // Must be read before the signal goes out: the signal switches to another page, after which
    // the home panel no longer counts as active.
    mSkipNextSearchFocus = IsHomePanelActive();
    mOpenGuiPageExplore();
}

void PresetBrowser::EmitFilterSignal() { mOpenGuiPageLibrary(); }

void PresetBrowser::EmitPanelSignal() { repaint(); }

void PresetBrowser::EmitUpdateSignal() { mOpenGuiPageInstrument(); }

void PresetBrowser::EmitShowHideResultButton(bool inShow) { mShowHideResultButton(inShow ? 1 : 0); }

void PresetBrowser::SetMessage(const std::string& inText)
{
    if (mMessageButton != nullptr)
        mMessageButton->SetText(inText);
}

void PresetBrowser::SetMessageVisible(bool inVisible)
{
    if (mMessageButton != nullptr)
        mMessageButton->setVisible(inVisible);
}

void PresetBrowser::FlashMidiIndicator() { mFlashMidiLed(); }

IBrowseButton* PresetBrowser::FindBrowseButton(const std::string& inName)
{
    // An adapter is created at the first request and reused, so the caller gets the same pointer
    // for a name until Unbind. A name without a button is not stored, so a later request searches
    // the children again.
    if (auto found = mButtonAdapters.find(inName); found != mButtonAdapters.end())
        return found->second.get();
    Button* button = FindButton(inName);
    if (button == nullptr)
        return nullptr;
    return mButtonAdapters.emplace(inName, std::make_unique<ButtonAdapter>(*button))
        .first->second.get();
}

// Makes the view available to layouts under the type name "presetbrowser", with Create as its
// factory. It must run before a layout using that name is built, and the result tells whether the
// batch was accepted.
bool RegisterPresetBrowserWidget()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget(
        {"presetbrowser", {}, DeclarativeUI::kPlaceholderInSecondary, &PresetBrowser::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib
