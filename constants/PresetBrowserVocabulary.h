/*
 * Declares the shared names through which code and the preset browser view address each other,
 * grouped by the class that uses them. Because the names are extern, a changed text needs only the
 * defining unit to be compiled again, but other units cannot use the values in constant
 * expressions such as template arguments. The types in brackets after a name are its arguments;
 * they are plain comments, so the compiler does not check a connection against them. Change a
 * signature and its note together.
 */
#pragma once
// Signals and slots of the preset browser view and the user-preference keys of the browser,
// the sound store and the sound-design export tools.
#include <string_view>

namespace Talvesk::PresetBrowserVocabulary
{
// PresetBrowserController
extern const std::string_view kPrefPresetbrowserresultlistColumn2TypeKey;
// Belongs to the result list like the key above and the one below; the three differ in their last
// part.
extern const std::string_view kPrefPresetbrowserresultlistFavoritesKey;
extern const std::string_view kPrefPresetbrowserresultlistFeaturedKey;
// SoundStoreController
extern const std::string_view kPrefSoundStorePacksViewedCountKey;
// TabExport
extern const std::string_view kSoundDesignExportFolderPathKey;
// PresetBrowser
extern const std::string_view kNewPresetToDisplaySignalName;              // (string, int)
// Carries no argument, so a receiver has to ask for the selection itself.
extern const std::string_view kResultListSelectionChangedSignalName;      // ()
// This signal and the next take one int each, so a single name serves both showing and hiding.
extern const std::string_view kShowHideBanksPanelSignalName;              // (int)
extern const std::string_view kShowHideSearchAndFiltersPanelSignalName;   // (int)
extern const std::string_view kSetBankNameSignalName;                     // (string)
extern const std::string_view kSetBankImageSignalName;                    // (string)
extern const std::string_view kCloseFilterPanelsSignalName;               // ()
extern const std::string_view kOpenGuiPageLibrarySignalName;              // ()
extern const std::string_view kOpenGuiPageExploreSignalName;              // ()
extern const std::string_view kOpenGuiPageInstrumentSignalName;           // ()
extern const std::string_view kOpenGuiPageLikedSignalName;                // ()
extern const std::string_view kShowHideResultButtonSignalName;            // (int)
// The settings side panel has two signals without arguments, one to open and one to close, instead
// of one signal with an int.
extern const std::string_view kOpenSidePanelSettingsSignalName;           // ()
extern const std::string_view kCloseSidePanelSettingsSignalName;          // ()
extern const std::string_view kHideShowMidiAssignPanelSignalName;         // (int)
extern const std::string_view kChangeMidiFocusBtnStateSignalName;         // (int)
// Takes the controller as a string, as does the slot SelectMidiController at the end of the list.
extern const std::string_view kChangeMidiControllerSignalName;            // (string)
extern const std::string_view kShowLinkMidiControllerBtnSignalName;       // (int)
extern const std::string_view kFlashMidiLedSignalName;                    // ()
// Has the same argument list as the signal NewPresetToDisplay, a string and then an int.
extern const std::string_view kSetSelectedPresetSlotName;                 // (string, int)
extern const std::string_view kClearAllFiltersSlotName;                   // ()
extern const std::string_view kUpdateSearchBarSlotName;                   // ()
extern const std::string_view kUpdateResultListToCurrentPresetSlotName;   // ()
extern const std::string_view kSelectPackInBrowserSlotName;               // (string)
extern const std::string_view kSelectVariationSlotName;                   // (string)
extern const std::string_view kScrollToCurrentPresetOnResultListSlotName; // ()
// Takes an int, as ToggleUserMode does, while the home, explore, liked and tags modes below have
// slots without arguments.
extern const std::string_view kSetRandomPresetModeSlotName;               // (int)
extern const std::string_view kSwitchToFilterModePresetSlotName;          // ()
extern const std::string_view kSetHomeModeSlotName;                       // ()
extern const std::string_view kSetExploreModeSlotName;                    // ()
extern const std::string_view kSetLikedModeSlotName;                      // ()
extern const std::string_view kSetTagsModeSlotName;                       // ()
extern const std::string_view kToggleUserModeSlotName;                    // (int)
extern const std::string_view kSelectFirstPresetSlotName;                 // ()
extern const std::string_view kFocusResultListSlotName;                   // ()
extern const std::string_view kFocusSearchBarSlotName;                    // (int)
extern const std::string_view kHandleTabSwitchSlotName;                   // (int)
// The six filter slots each take one int, so the same slot shows and hides its panel.
extern const std::string_view kSetVariationsFilterVisibleSlotName;        // (int)
extern const std::string_view kSetTypesFilterVisibleSlotName;             // (int)
extern const std::string_view kSetCharacteristicsFilterVisibleSlotName;   // (int)
extern const std::string_view kSetPacksFilterVisibleSlotName;             // (int)
extern const std::string_view kSetDesignersFilterVisibleSlotName;         // (int)
extern const std::string_view kSetArtistsFilterVisibleSlotName;           // (int)
// Identifies the tag by a string, not by a number.
extern const std::string_view kSetCurrentTagSlotName;                     // (string)
extern const std::string_view kSelectMidiControllerSlotName;              // (string)
// The browser's button of the liked presets (its GUI name).
inline constexpr std::string_view kLikedSoundsButtonName = "Liked Sounds Button";
} // namespace Talvesk::PresetBrowserVocabulary
