#pragma once
// The preset browser view ("presetbrowser"): the container of the result list with its header,
// the search bar, the tab and filter buttons and the filter panels. It binds itself to the one
// browser controller of the preset manager when its children exist, turns clicks, keys, tabs and
// header changes into controller operations and offers its named signals and slots to the GUI
// description. It owns no preset data. Message thread.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserViews.h"
#include "jucetalvesklib/src/PresetBrowser/PresetsResultList.h"
#include "jucetalvesklib/src/PresetBrowser/PresetsResultListHeader.h"

namespace Talvesk::JuceTalveskLib
{
class IPresetManager;
class PresetBrowserController;
namespace DeclarativeUI
{
struct WidgetRequest;
}
class Button;
class SmartSearchBarPresetBrowser;
namespace Widgets
{
class IMessagePopup;
class PresetBrowserResultList;
class PresetBrowserResultListHeader;
} // namespace Widgets

class PresetBrowser : public DeclarativeUI::SmartComponent,
                      public DeclarativeUI::ISmartComponentListener,
                      public Widgets::PresetsResultListHeader::IListener,
                      public Widgets::PresetsResultList::IListener,
                      public IPresetBrowserView
{
public:
    // The six filter categories whose panels open and close.
    enum FilterCategory : int32_t
    {
        kVariations = 0,
        kTypes,
        kCharacteristics,
        kPacks,
        kDesigners,
        kArtists,
        kCategoryCount
    };
    static constexpr const char* kNoController =
        "The preset Browser Controller hasn't been created yet";
    static constexpr const char* kResourcesAddress = "https://www.kelvane.example/resources";

    // Throws std::runtime_error kNoController when the manager holds no browser controller.
    PresetBrowser(const std::string& inName, IPresetManager& inManager);
    ~PresetBrowser() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent>
    Create(DeclarativeUI::WidgetRequest& ioRequest);

    // --- Virtual operations, in slot order -----------------------------------------------------
    // OnSelectionChanged (below, also the result list's listener call) comes first.
    virtual bool CanLeaveBrowser();
    virtual void EmptyHook1() {}
    virtual void ClosePanels();
    virtual void EmptyHook2() {}
    virtual void ShowBanksPanel(bool inShow);
    // The search bar is told that a result was chosen: its proposals close.
    virtual void NotifySearchResultChosen();

    // --- SmartComponent --------------------------------------------------------------------------
    // Throws std::runtime_error "Failed to load mandatory component PRL Body", and what binding
    // the controller throws (a missing required filter view).
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared) override;

    // --- Public operations -----------------------------------------------------------------------
    void BindChildren();
    // Throws std::runtime_error kNoController without a controller.
    void UpdateResultListToCurrentPreset();
    void SelectResultRow(int32_t inIndex, bool inScroll);
    void SelectPackInBrowser(const std::string& inBank, bool inFromUser);
    std::vector<Widgets::SBrowserRow> FillResultRows(const std::vector<PresetRow>& inRows) const;
    void ShowMissingFilesMessage();
    bool IsLikedSoundsTabActive() const;
    void FocusSearchBar(bool inSelectAll);
    void HandleTabSwitch(int32_t inTab);
    void ToggleUserFilter(bool inOn);
    void SetFilterPanelOpen(int32_t inCategory, bool inOpen);
    void SetCurrentTag(const std::string& inTag);
    // The editor's shortcuts: the liked tab, the tag at a position of the tag list.
    void ShowLikedSounds();
    void ShowTagAt(int32_t inIndex);
    // This view is the one the controller is bound to.
    bool IsBound() const { return mBound; }
    // Forgets the controller's binding to this view (only this one); nothing when another view
    // is bound. Run by the destructor and before the editor rebuilds its tree.
    void Unbind();

    bool IsFilterPanelOpen(int32_t inCategory) const;
    void SetSkipNextSearchFocus(bool inSkip) { mSkipNextSearchFocus = inSkip; }
    PresetBrowserController& GetController() const { return *mController; }
    Widgets::PresetBrowserResultList* GetResultListComponent() const { return mResultList; }
    Widgets::PresetBrowserResultListHeader* GetHeader() const { return mResultListHeader; }
    SmartSearchBarPresetBrowser* GetSearchBar() const { return mSearchBar; }

    // --- Listener interfaces ---------------------------------------------------------------------
    void onSmartComponentClicked(DeclarativeUI::SmartComponent& inComponent,
                                 const juce::MouseEvent& inEvent) override;
    bool OnEscapeKeyPressed(DeclarativeUI::SmartComponent& inComponent) override;
    void OnRowClicked(int32_t inRow, int32_t inClickType) override;
    void OnSelectionChanged(const std::vector<int32_t>& inRows) override;
    void OnRowsFlagged(const std::map<int32_t, Widgets::SBrowserRow>& inRows) override;
    void OnColumnSelected(int32_t inColumn, int32_t inOption, bool inByUser) override;
    void OnSortOrderChanged(int32_t inColumn, int32_t inOption, bool inAscending) override;
    void OnFavoritesToggled(bool inOn, bool inByUser) override;
    void OnFeaturedToggled(bool inOn, bool inByUser) override;

    // --- IPresetBrowserView ----------------------------------------------------------------------
    IResultListView* GetResultList() override;
    void SetResultCounter(int32_t inSelected, int32_t inTotal) override;
    void OnResultSelectionChanged() override;
    void OnPresetLoaded() override;
    void ShowLoadResult(int32_t inCode) override;
    void ClearSearch() override;
    // The product's search bar shows its own state (text, proposals); the "Active Filters"
    // column is refreshed through its own column view by the controller's list.
    void SetSearchState(bool /*inActive*/) override {}
    void RefreshActiveFilters() override {}
    bool IsHomePanelActive() const override;
    bool IsAllSoundsTabActive() const override;
    void EmitHomePageSignals() override;
    void EmitFilterSignal() override;
    void EmitPanelSignal() override;
    void EmitUpdateSignal() override;
    void EmitShowHideResultButton(bool inShow) override;
    void CloseFilterPanels() override { ClosePanels(); }
    void SetMessage(const std::string& inText) override;
    void SetMessageVisible(bool inVisible) override;
    // The hardware browse indicator: the panel has no such light until the hardware browser
    // views come (the hardware controllers issue).
    void SetIndicator(int32_t /*inValue*/) override {}
    void FlashMidiIndicator() override;
    IBrowseButton* FindBrowseButton(const std::string& inName) override;

private:
    class ButtonAdapter;

    void RegisterSignalsAndSlots();
    void ResetPanelFlags();
    void RefreshList();
    Button* FindButton(const std::string& inName);
    static bool IsOn(const Button* inButton);
    static bool IsShowingOn(const Button* inButton);

    IPresetManager& mPresetManager;
    PresetBrowserController* mController = nullptr;
    Widgets::IMessagePopup* mMessagePopup = nullptr;
    Button* mMessageButton = nullptr;
    bool mRefreshFiltersOnGuiLoaded = true;
    Widgets::PresetBrowserResultList* mResultList = nullptr;
    Widgets::PresetBrowserResultListHeader* mResultListHeader = nullptr;
    Button* mClearSearchButton = nullptr;
    SmartSearchBarPresetBrowser* mSearchBar = nullptr;
    DeclarativeUI::SmartComponent* mTagsList = nullptr;
    DeclarativeUI::SmartComponent* mCurrentTagTitle = nullptr;
    DeclarativeUI::SmartComponent* mGridFilterPanel = nullptr;
    DeclarativeUI::SmartComponent* mAnimatedFilterPanel = nullptr;
    Button* mVariationsFilterButton = nullptr;
    Button* mTypesFilterButton = nullptr;
    Button* mCharacteristicsFilterButton = nullptr;
    Button* mPacksFilterButton = nullptr;
    Button* mArtistsFilterButton = nullptr;
    Button* mLikedSoundsButton = nullptr;
    Button* mAllSoundsButton = nullptr;
    Button* mSoundBanksButton = nullptr;
    Button* mHomePageButton = nullptr;
    Button* mUserFilterButton = nullptr;
    std::unordered_set<Button*> mFilterButtons;
    DeclarativeUI::SmartComponent* mHomePanel = nullptr;

    DeclarativeUI::Signal<void(const std::string&, int)> mNewPresetToDisplay;
    DeclarativeUI::Signal<void()> mResultListSelectionChanged;
    DeclarativeUI::Signal<void(int)> mShowHideBanksPanel;
    DeclarativeUI::Signal<void(int)> mShowHideSearchAndFiltersPanel;
    DeclarativeUI::Signal<void(const std::string&)> mSetBankName;
    DeclarativeUI::Signal<void(const std::string&)> mSetBankImage;
    DeclarativeUI::Signal<void()> mCloseFilterPanels;
    DeclarativeUI::Signal<void()> mOpenGuiPageLibrary;
    DeclarativeUI::Signal<void()> mOpenGuiPageExplore;
    DeclarativeUI::Signal<void()> mOpenGuiPageInstrument;
    DeclarativeUI::Signal<void()> mOpenGuiPageLiked;
    DeclarativeUI::Signal<void(int)> mShowHideResultButton;
    DeclarativeUI::Signal<void()> mOpenSidePanelSettings;
    DeclarativeUI::Signal<void()> mCloseSidePanelSettings;
    DeclarativeUI::Signal<void(int)> mHideShowMidiAssignPanel;
    DeclarativeUI::Signal<void(int)> mChangeMidiFocusBtnState;
    DeclarativeUI::Signal<void(const std::string&)> mChangeMidiController;
    DeclarativeUI::Signal<void(int)> mShowLinkMidiControllerBtn;
    DeclarativeUI::Signal<void()> mFlashMidiLed;
    // Emitted when the controller leaves a playlist song; no name reaches it.
    DeclarativeUI::Signal<void()> mLeftPlaylistSong;

    bool mInSelectionChange = false;
    bool mSkipNextSearchFocus = false;
    bool mBound = false;
    std::array<bool, kCategoryCount> mPanelOpen{};
    std::map<std::string, std::unique_ptr<ButtonAdapter>> mButtonAdapters;
};

// Registers "presetbrowser" with the widget factory; false when it was refused (logged).
bool RegisterPresetBrowserWidget();
} // namespace Talvesk::JuceTalveskLib
