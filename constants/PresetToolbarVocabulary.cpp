/*
 * Defines the texts by which the preset toolbar, the drop target and the result list refer to
 * attributes, signals and slots. The header has to be included before the definitions: a constexpr
 * variable at namespace scope has internal linkage unless an earlier extern declaration says
 * otherwise, and other translation units would then fail to link. The values are
 * constant-initialised, so they are ready before any dynamic initialisation runs. Several
 * constants hold equal text on purpose of their separate roles, so comparing text alone does not
 * tell a signal from a slot.
 */
#include "constants/PresetToolbarVocabulary.h"

namespace Talvesk::PresetToolbarVocabulary
{
constexpr std::string_view kExtensionAttributeName = "extension";
constexpr std::string_view kBackupExtensionAttributeName = "backup-extension";
constexpr std::string_view kInlineDeleteAttributeName = "inline-delete";
constexpr std::string_view kInstrumentsImgPathAttributeName = "instruments-img-path";
constexpr std::string_view kEnableSaveAttributeName = "enable-save";
constexpr std::string_view kUpdateFiltersAfterImportAttributeName = "update-filters-after-import";
constexpr std::string_view kPresetLoadDelayAttributeName = "preset-load-delay";
// Unlike the entries before it, this is not an attribute name, and it is spelled with an
// underscore where those use hyphens.
constexpr std::string_view kPresetBgName = "preset_bg";
constexpr std::string_view kPresetInfoPngName = "PRESET-INFO.png";
constexpr std::string_view kLoadAnyPresetSignalName = "LoadAnyPreset";
constexpr std::string_view kLoadPresetSignalName = "LoadPreset";
// The single and the multi variants differ only by "Multi" in the text, and its place varies: at
// the end here and in the start and stop signals, but before "Name" in
// ChangeCurrentPresetMultiName.
constexpr std::string_view kLoadPresetMultiSignalName = "LoadPresetMulti";
constexpr std::string_view kChangeCurrentPresetNameSignalName = "ChangeCurrentPresetName";
constexpr std::string_view kChangeCurrentPresetMultiNameSignalName = "ChangeCurrentPresetMultiName";
constexpr std::string_view kStartLoadPresetSignalName = "StartLoadPreset";
constexpr std::string_view kStopLoadPresetSignalName = "StopLoadPreset";
constexpr std::string_view kStartLoadPresetMultiSignalName = "StartLoadPresetMulti";
constexpr std::string_view kStopLoadPresetMultiSignalName = "StopLoadPresetMulti";
constexpr std::string_view kPresetLoadedAllDoneSignalName = "PresetLoadedAllDone";
constexpr std::string_view kOpenAudioSettingsSignalName = "OpenAudioSettings";
constexpr std::string_view kOpenAboutSignalName = "OpenAbout";
constexpr std::string_view kImportSuccessfulSignalName = "ImportSuccessful";
// Equal in text to kSaveSlotName. The two stay separate constants because the header gives them
// different arguments.
constexpr std::string_view kSaveSignalName = "Save";
constexpr std::string_view kSaveDoneSignalName = "SaveDone";
constexpr std::string_view kTutoClickedSignalName = "TutoClicked";
constexpr std::string_view kZoomInSignalName = "ZoomIn";
constexpr std::string_view kZoomOutSignalName = "ZoomOut";
constexpr std::string_view kDeletePresetSignalName = "DeletePreset";
constexpr std::string_view kDeletePlaylistPresetSignalName = "DeletePlaylistPreset";
constexpr std::string_view kIsStandaloneSignalName = "IsStandalone";
// The result list has its own constant with this same text,
// kPresetsResultListCreateNewPlaylistSignalName; a rename in one component leaves the other as it
// is.
constexpr std::string_view kBrowserToolbarPresetCreateNewPlaylistSignalName = "CreateNewPlaylist";
constexpr std::string_view kPresetSelectedInToolbarSignalName = "PresetSelectedInToolbar";
constexpr std::string_view kSetAudioSettingsEnabledSlotName = "SetAudioSettingsEnabled";
constexpr std::string_view kResultListChangedSlotName = "ResultListChanged";
constexpr std::string_view kNewPresetToLoadSlotName = "NewPresetToLoad";
constexpr std::string_view kSaveSlotName = "Save";
constexpr std::string_view kSaveAsSlotName = "SaveAs";
constexpr std::string_view kOpenSettingsMenuSlotName = "OpenSettingsMenu";
constexpr std::string_view kConvertSingleToMultiSlotName = "ConvertSingleToMulti";
// The longest of the conversion names: it extends the text of kConvertSingleToMultiSlotName, so a
// search by prefix would match both, and they must be compared in full.
constexpr std::string_view kConvertSingleToMultiWithoutDuplicatingChildSlotName =
    "ConvertSingleToMultiWithoutDuplicatingChild";
constexpr std::string_view kConvertMultiToSingleSlotName = "ConvertMultiToSingle";
constexpr std::string_view kPresetInfoMenuClickedSlotName = "PresetInfoMenuClicked";
constexpr std::string_view kLoadPreviousOrNextPresetSlotName = "LoadPreviousOrNextPreset";
constexpr std::string_view kFocusToolbarSlotName = "FocusToolbar";
constexpr std::string_view kSlotAttributeName = "slot";
// This and the drag colour attribute are spelled with underscores, unlike the hyphenated
// attributes of the toolbar. Exact comparison makes the difference matter.
constexpr std::string_view kDragOnlyAttributeName = "drag_only";
constexpr std::string_view kFgDragColorAttributeName = "fg_drag_color";
constexpr std::string_view kSlotToLoadSignalName = "SlotToLoad";
constexpr std::string_view kDragEnteredOnDragOnlySignalName = "DragEnteredOnDragOnly";
constexpr std::string_view kDragEnterSignalName = "DragEnter";
constexpr std::string_view kDragExitSignalName = "DragExit";
constexpr std::string_view kDragIsOverSignalName = "DragIsOver";
// The drop target's slot and the result list's signal kStartDraggingPresetSignalName carry the
// same text.
constexpr std::string_view kStartDraggingPresetSlotName = "StartDraggingPreset";
constexpr std::string_view kDisableDropPresetSlotName = "DisableDropPreset";
constexpr std::string_view kRowPresetDragName = "ROW_PRESET_DRAG";
constexpr std::string_view kStartDraggingPresetSignalName = "StartDraggingPreset";
constexpr std::string_view kStartDraggingPresetListSignalName = "StartDraggingPresetList";
constexpr std::string_view kPresetDroppedSignalName = "PresetDropped";
// Signal and slot share one text; the constant's name shows which end of the connection is meant.
constexpr std::string_view kOpenRecommendationSignalName = "OpenRecommendation";
constexpr std::string_view kOpenRecommendationSlotName = "OpenRecommendation";
constexpr std::string_view kEscapePressedSignalName = "EscapePressed";
constexpr std::string_view kPresetsResultListCreateNewPlaylistSignalName = "CreateNewPlaylist";
constexpr std::string_view kNbPresetsChangedSignalName = "NbPresetsChanged";
constexpr std::string_view kDisplayOnlyTwoColumnsAttributeName = "display-only-two-columns";
constexpr std::string_view kNumSelectedTextSignalName = "NumSelectedText";
constexpr std::string_view kNumSelectedShowResultsTextSignalName = "NumSelectedShowResultsText";

// A folder name, not a GUI name: changing it changes which image folder is looked up, so the
// folder on disk has to be renamed with it.
constexpr std::string_view kDefaultFolderName = "Default";
} // namespace Talvesk::PresetToolbarVocabulary
