/*
 * Defines the texts by which the preset browser's signals, slots and preference entries are looked
 * up. The header declares each constant extern, and including it here gives these constexpr
 * definitions external linkage; without that include they would be local to this unit and other
 * units would fail to link. The values are fixed at compile time, so code that runs during static
 * initialisation elsewhere can already read them. A wrong letter in a text still compiles, so a
 * rename has to reach whatever spells the same name outside C++.
 */
#include "constants/PresetBrowserVocabulary.h"

namespace Talvesk::PresetBrowserVocabulary
{
// The result list's three keys keep "presetbrowserresultlist" in lower case. A value stored under
// one spelling is not found under another, so changing the text drops the user's earlier choice.
constexpr std::string_view kPrefPresetbrowserresultlistColumn2TypeKey =
    "Pref_presetbrowserresultlist_column2_type";
constexpr std::string_view kPrefPresetbrowserresultlistFavoritesKey =
    "Pref_presetbrowserresultlist_favorites";
constexpr std::string_view kPrefPresetbrowserresultlistFeaturedKey =
    "Pref_presetbrowserresultlist_featured";
constexpr std::string_view kPrefSoundStorePacksViewedCountKey = "Pref_SoundStore_PacksViewedCount";
// Has no "Pref_" at its start, unlike the four keys above, so a search by that prefix misses it.
constexpr std::string_view kSoundDesignExportFolderPathKey = "SoundDesign_export_folder_path";
// From here to FlashMidiLed each constant is its text plus "SignalName", with a leading k.
constexpr std::string_view kNewPresetToDisplaySignalName = "NewPresetToDisplay";
constexpr std::string_view kResultListSelectionChangedSignalName = "ResultListSelectionChanged";
constexpr std::string_view kShowHideBanksPanelSignalName = "ShowHideBanksPanel";
constexpr std::string_view kShowHideSearchAndFiltersPanelSignalName =
    "ShowHideSearchAndFiltersPanel";
constexpr std::string_view kSetBankNameSignalName = "SetBankName";
constexpr std::string_view kSetBankImageSignalName = "SetBankImage";
constexpr std::string_view kCloseFilterPanelsSignalName = "CloseFilterPanels";
constexpr std::string_view kOpenGuiPageLibrarySignalName = "OpenGuiPageLibrary";
constexpr std::string_view kOpenGuiPageExploreSignalName = "OpenGuiPageExplore";
constexpr std::string_view kOpenGuiPageInstrumentSignalName = "OpenGuiPageInstrument";
constexpr std::string_view kOpenGuiPageLikedSignalName = "OpenGuiPageLiked";
constexpr std::string_view kShowHideResultButtonSignalName = "ShowHideResultButton";
constexpr std::string_view kOpenSidePanelSettingsSignalName = "OpenSidePanelSettings";
constexpr std::string_view kCloseSidePanelSettingsSignalName = "CloseSidePanelSettings";
// Reads "HideShow", while the other panel signals read "ShowHide"; keep the order of the words
// when typing it elsewhere.
constexpr std::string_view kHideShowMidiAssignPanelSignalName = "HideShowMidiAssignPanel";
constexpr std::string_view kChangeMidiFocusBtnStateSignalName = "ChangeMidiFocusBtnState";
constexpr std::string_view kChangeMidiControllerSignalName = "ChangeMidiController";
constexpr std::string_view kShowLinkMidiControllerBtnSignalName = "ShowLinkMidiControllerBtn";
constexpr std::string_view kFlashMidiLedSignalName = "FlashMidiLed";
// The slots start here and follow the same pattern with "SlotName": kClearAllFiltersSlotName holds
// "ClearAllFilters".
constexpr std::string_view kSetSelectedPresetSlotName = "SetSelectedPreset";
constexpr std::string_view kClearAllFiltersSlotName = "ClearAllFilters";
constexpr std::string_view kUpdateSearchBarSlotName = "UpdateSearchBar";
constexpr std::string_view kUpdateResultListToCurrentPresetSlotName =
    "UpdateResultListToCurrentPreset";
constexpr std::string_view kSelectPackInBrowserSlotName = "SelectPackInBrowser";
constexpr std::string_view kSelectVariationSlotName = "SelectVariation";
constexpr std::string_view kScrollToCurrentPresetOnResultListSlotName =
    "ScrollToCurrentPresetOnResultList";
constexpr std::string_view kSetRandomPresetModeSlotName = "SetRandomPresetMode";
constexpr std::string_view kSwitchToFilterModePresetSlotName = "SwitchToFilterModePreset";
constexpr std::string_view kSetHomeModeSlotName = "SetHomeMode";
constexpr std::string_view kSetExploreModeSlotName = "SetExploreMode";
constexpr std::string_view kSetLikedModeSlotName = "SetLikedMode";
constexpr std::string_view kSetTagsModeSlotName = "SetTagsMode";
constexpr std::string_view kToggleUserModeSlotName = "ToggleUserMode";
constexpr std::string_view kSelectFirstPresetSlotName = "SelectFirstPreset";
constexpr std::string_view kFocusResultListSlotName = "FocusResultList";
constexpr std::string_view kFocusSearchBarSlotName = "FocusSearchBar";
constexpr std::string_view kHandleTabSwitchSlotName = "HandleTabSwitch";
// The six filter slots share the form Set, filter, FilterVisible, so a new filter panel needs its
// own constant here and its own declaration in the header.
constexpr std::string_view kSetVariationsFilterVisibleSlotName = "SetVariationsFilterVisible";
constexpr std::string_view kSetTypesFilterVisibleSlotName = "SetTypesFilterVisible";
constexpr std::string_view kSetCharacteristicsFilterVisibleSlotName =
    "SetCharacteristicsFilterVisible";
constexpr std::string_view kSetPacksFilterVisibleSlotName = "SetPacksFilterVisible";
constexpr std::string_view kSetDesignersFilterVisibleSlotName = "SetDesignersFilterVisible";
constexpr std::string_view kSetArtistsFilterVisibleSlotName = "SetArtistsFilterVisible";
constexpr std::string_view kSetCurrentTagSlotName = "SetCurrentTag";
constexpr std::string_view kSelectMidiControllerSlotName = "SelectMidiController";
} // namespace Talvesk::PresetBrowserVocabulary
