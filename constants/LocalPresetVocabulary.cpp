/*
 * Defines the text behind each name used by the local preset manager and the parameter block
 * selector. The header must be included first: a namespace-scope constexpr variable has internal
 * linkage unless an earlier declaration made it extern, so without the include other translation
 * units would not link. The values are constant-initialised, so they can be read even while other
 * units run their static initialisers.
 */
#include "constants/LocalPresetVocabulary.h"

namespace Talvesk::LocalPresetVocabulary
{
constexpr std::string_view kPathAttributeName = "path";
// A separate name from "path", not a variant of it: one text is the start of the other, so compare
// whole names rather than prefixes.
constexpr std::string_view kPathSharedAttributeName = "path_shared";
constexpr std::string_view kExtensionAttributeName = "extension";
constexpr std::string_view kHandlerAttributeName = "handler";
constexpr std::string_view kPrioritaryParamAttributeName = "prioritary-param";
constexpr std::string_view kShowSubfoldersAttributeName = "show-subfolders";
constexpr std::string_view kSaveOnlyShownTargetsAttributeName = "save-only-shown-targets";
constexpr std::string_view kSaveAllTargetsAttributeName = "save-all-targets";
constexpr std::string_view kHistoryDescriptionAttributeName = "history-description";
constexpr std::string_view kReverseUndoAttributeName = "reverse-undo";
constexpr std::string_view kVerboseSaveAttributeName = "verbose-save";
constexpr std::string_view kControlledBlockName = "controlled-block";
constexpr std::string_view kPresetNameParamAttributeName = "preset-name-param";
constexpr std::string_view kControlledName = "controlled";
constexpr std::string_view kLocalPresetLoadingSignalName = "LocalPresetLoading";
constexpr std::string_view kLoadPreviousSlotName = "LoadPrevious";
constexpr std::string_view kLoadNextSlotName = "LoadNext";
constexpr std::string_view kLoadIdxSlotName = "LoadIdx";
constexpr std::string_view kProtectionName = "protection";
constexpr std::string_view kFlagAttributeName = "flag";
constexpr std::string_view kSizeName = "size";
constexpr std::string_view kNbParamsAttributeName = "nb-params";
constexpr std::string_view kParamName = "param";
constexpr std::string_view kParamNameAttributeName = "param-name";
constexpr std::string_view kMappedValueAttributeName = "mapped-value";
constexpr std::string_view kBlockStartParamAttributeName = "block-start-param";
constexpr std::string_view kStartValueAttributeName = "start-value";
constexpr std::string_view kMaxBlockAttributeName = "max-block";
constexpr std::string_view kParamFirstItemNoneAttributeName = "param-first-item-none";
constexpr std::string_view kIgnoreParamsOutsideBlockRangeAttributeName =
    "ignore-params-outside-block-range";
constexpr std::string_view kSmartcomponentName = "smartcomponent";
constexpr std::string_view kActionName = "action";
constexpr std::string_view kIncludeChildrenAttributeName = "include-children";
constexpr std::string_view kExcludeAttributeName = "exclude";
constexpr std::string_view kBlockUpdatedSignalName = "BlockUpdated";
constexpr std::string_view kBlockUpdatingSignalName = "BlockUpdating";
constexpr std::string_view kBlockIdxName = "BLOCK_IDX";
// The reference form of kBlockIdxName: the same text between "${" and "}". The two literals are
// written out separately, so a change to one has to be made in the other as well.
constexpr std::string_view kBlockIdxMacroReference = "${BLOCK_IDX}";

constexpr std::string_view kFactoryName = "Factory";
// Also the fallback protection, which the message below names in its own text; keep the two in
// step.
constexpr std::string_view kUserName = "User";
constexpr std::string_view kUnknownProtectionFlagMessage =
    "Unkonwn protection flag. Set to User by default";
} // namespace Talvesk::LocalPresetVocabulary
