/*
 * Declares the names by which the toolbar, the drop target and the result list are wired together,
 * with the argument list of each signal and slot noted beside it. The values stand in the source
 * file, so a new name needs a declaration here and a definition there; with the declaration alone,
 * the first use fails at link time. Because the values are not visible here, includers cannot use
 * them in constant expressions such as a static_assert. The argument lists are comments, so the
 * compiler does not check them against the code that emits or receives.
 */
#pragma once
// GUI-description names of the preset toolbar, the preset drop target and the result list.
#include <string_view>

namespace Talvesk::PresetToolbarVocabulary
{
// BrowserToolbarPreset
extern const std::string_view kExtensionAttributeName;
extern const std::string_view kBackupExtensionAttributeName;
extern const std::string_view kInlineDeleteAttributeName;
extern const std::string_view kInstrumentsImgPathAttributeName;
extern const std::string_view kEnableSaveAttributeName;
extern const std::string_view kUpdateFiltersAfterImportAttributeName;
extern const std::string_view kPresetLoadDelayAttributeName;
extern const std::string_view kPresetBgName;
extern const std::string_view kPresetInfoPngName;
extern const std::string_view kLoadAnyPresetSignalName;                             // ()
// Carries no argument, like its multi counterpart below: the preset to load is not part of the
// signal.
extern const std::string_view kLoadPresetSignalName;                                // ()
extern const std::string_view kLoadPresetMultiSignalName;                           // ()
// The name travels as the only argument, for the single and the multi variant alike.
extern const std::string_view kChangeCurrentPresetNameSignalName;                   // (string)
extern const std::string_view kChangeCurrentPresetMultiNameSignalName;              // (string)
extern const std::string_view kStartLoadPresetSignalName;                           // ()
extern const std::string_view kStopLoadPresetSignalName;                            // ()
extern const std::string_view kStartLoadPresetMultiSignalName;                      // ()
extern const std::string_view kStopLoadPresetMultiSignalName;                       // ()
extern const std::string_view kPresetLoadedAllDoneSignalName;                       // ()
extern const std::string_view kOpenAudioSettingsSignalName;                         // ()
extern const std::string_view kOpenAboutSignalName;                                 // ()
extern const std::string_view kImportSuccessfulSignalName;                          // ()
// Takes an int, whereas the slot kSaveSlotName, equal in text, takes nothing. Exchanging the two
// constants would compile and still carry the wrong signature.
extern const std::string_view kSaveSignalName;                                      // (int)
extern const std::string_view kSaveDoneSignalName;                                  // ()
extern const std::string_view kTutoClickedSignalName;                               // ()
extern const std::string_view kZoomInSignalName;                                    // ()
extern const std::string_view kZoomOutSignalName;                                   // ()
extern const std::string_view kDeletePresetSignalName;                              // ()
extern const std::string_view kDeletePlaylistPresetSignalName;                      // ()
// Like kSetAudioSettingsEnabledSlotName, this passes its state as an int; the vocabulary knows no
// boolean argument.
extern const std::string_view kIsStandaloneSignalName;                              // (int)
// Same text and same empty argument list as the result list's playlist signal; only the component
// that owns it differs.
extern const std::string_view kBrowserToolbarPresetCreateNewPlaylistSignalName;     // ()
extern const std::string_view kPresetSelectedInToolbarSignalName;                   // ()
extern const std::string_view kSetAudioSettingsEnabledSlotName;                     // (int)
extern const std::string_view kResultListChangedSlotName;                           // ()
// The string comes first and the int second, the same order as in kSlotToLoadSignalName.
extern const std::string_view kNewPresetToLoadSlotName;                             // (string, int)
extern const std::string_view kSaveSlotName;                                        // ()
extern const std::string_view kSaveAsSlotName;                                      // ()
extern const std::string_view kOpenSettingsMenuSlotName;                            // ()
extern const std::string_view kConvertSingleToMultiSlotName;                        // ()
extern const std::string_view kConvertSingleToMultiWithoutDuplicatingChildSlotName; // ()
extern const std::string_view kConvertMultiToSingleSlotName;                        // ()
extern const std::string_view kPresetInfoMenuClickedSlotName;                       // ()
// One slot serves both directions, so the int argument has to tell them apart.
extern const std::string_view kLoadPreviousOrNextPresetSlotName;                    // (int)
extern const std::string_view kFocusToolbarSlotName;                                // ()
// DropPresetComponent
extern const std::string_view kSlotAttributeName;
extern const std::string_view kDragOnlyAttributeName;
extern const std::string_view kFgDragColorAttributeName;
// Carries two values, unlike the enter and exit signals below, which only report that something
// happened.
extern const std::string_view kSlotToLoadSignalName;            // (string, int)
// Separate from kDragEnterSignalName, which has no argument; this one carries an int.
extern const std::string_view kDragEnteredOnDragOnlySignalName; // (int)
extern const std::string_view kDragEnterSignalName;             // ()
extern const std::string_view kDragExitSignalName;              // ()
extern const std::string_view kDragIsOverSignalName;            // (int)
// A slot here, while the result list declares a signal of the same text. Both take no argument, so
// their signatures agree.
extern const std::string_view kStartDraggingPresetSlotName;     // ()
extern const std::string_view kDisableDropPresetSlotName;       // (int)
// PresetsResultList
extern const std::string_view kRowPresetDragName;
extern const std::string_view kStartDraggingPresetSignalName;                // ()
// The list variant adds an int that the signal for a single preset lacks, so one handler signature
// does not fit both.
extern const std::string_view kStartDraggingPresetListSignalName;            // (int)
extern const std::string_view kPresetDroppedSignalName;                      // ()
// Signal and slot match in text and in their empty argument lists.
extern const std::string_view kOpenRecommendationSignalName;                 // ()
extern const std::string_view kOpenRecommendationSlotName;                   // ()
extern const std::string_view kEscapePressedSignalName;                      // ()
extern const std::string_view kPresetsResultListCreateNewPlaylistSignalName; // ()
// The count travels as a string and not as an int, so a receiver that wants to calculate with it
// has to parse it.
extern const std::string_view kNbPresetsChangedSignalName;                   // (string)
// PresetBrowserResultListHeader
extern const std::string_view kDisplayOnlyTwoColumnsAttributeName;
// Both text signals of the header carry finished strings, so a receiver needs no number formatting
// of its own.
extern const std::string_view kNumSelectedTextSignalName;            // (string)
extern const std::string_view kNumSelectedShowResultsTextSignalName; // (string)

// Image folder used for an instrument without numbered preset background folders.
extern const std::string_view kDefaultFolderName;
} // namespace Talvesk::PresetToolbarVocabulary
