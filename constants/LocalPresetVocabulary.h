/*
 * Gives other translation units access to the names without their values. Since an includer sees
 * just an extern declaration, it can compare or pass a name at run time but cannot use its value
 * in a constant expression such as a static_assert, and changing a text leaves the includers'
 * object code valid.
 */
#pragma once
// Names of the local preset manager, its preset files and the parameter block selector.
#include <string_view>

namespace Talvesk::LocalPresetVocabulary
{
// LocalPresetManager
extern const std::string_view kPathAttributeName;
extern const std::string_view kPathSharedAttributeName;
extern const std::string_view kExtensionAttributeName;
extern const std::string_view kHandlerAttributeName;
extern const std::string_view kPrioritaryParamAttributeName;
extern const std::string_view kShowSubfoldersAttributeName;
extern const std::string_view kSaveOnlyShownTargetsAttributeName;
extern const std::string_view kSaveAllTargetsAttributeName;
extern const std::string_view kHistoryDescriptionAttributeName;
extern const std::string_view kReverseUndoAttributeName;
extern const std::string_view kVerboseSaveAttributeName;
extern const std::string_view kControlledBlockName;
extern const std::string_view kPresetNameParamAttributeName;
extern const std::string_view kControlledName;
extern const std::string_view kLocalPresetLoadingSignalName; // (int)
extern const std::string_view kLoadPreviousSlotName;         // ()
extern const std::string_view kLoadNextSlotName;             // ()
extern const std::string_view kLoadIdxSlotName;              // (int)
extern const std::string_view kProtectionName;
extern const std::string_view kFlagAttributeName;
// LookAndFeelVocabulary has a kSizeName too, with the value "__SIZE__" instead of "size". Code
// that pulls in both namespaces with using directives must qualify the name, or the lookup is
// ambiguous.
extern const std::string_view kSizeName;
extern const std::string_view kNbParamsAttributeName;
extern const std::string_view kParamName;
extern const std::string_view kParamNameAttributeName;
extern const std::string_view kMappedValueAttributeName;
// ParamBlockSelector
extern const std::string_view kBlockStartParamAttributeName;
extern const std::string_view kStartValueAttributeName;
extern const std::string_view kMaxBlockAttributeName;
extern const std::string_view kParamFirstItemNoneAttributeName;
extern const std::string_view kIgnoreParamsOutsideBlockRangeAttributeName;
extern const std::string_view kSmartcomponentName;
extern const std::string_view kActionName;
extern const std::string_view kIncludeChildrenAttributeName;
extern const std::string_view kExcludeAttributeName;
extern const std::string_view kBlockUpdatedSignalName;  // ()
// Unlike BlockUpdated, this signal carries an int, so a handler written for one does not fit the
// other's argument list.
extern const std::string_view kBlockUpdatingSignalName; // (int)
extern const std::string_view kBlockIdxName;
// Holds the whole reference, with the dollar sign and braces; kBlockIdxName is the bare name
// inside it.
extern const std::string_view kBlockIdxMacroReference;

// "flag" values of a local preset file; any other value loads as a user preset and logs
// kUnknownProtectionFlagMessage.
extern const std::string_view kFactoryName;
extern const std::string_view kUserName;
extern const std::string_view kUnknownProtectionFlagMessage;
} // namespace Talvesk::LocalPresetVocabulary
