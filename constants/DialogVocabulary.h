#pragma once
// GUI-description names of accessibility layers, the expression action's slot prefixes, the
// dialogs and the shared message popup.
#include <string_view>

namespace Talvesk::DialogVocabulary
{
// AccessibilityLayersManager
extern const std::string_view kKeepFocusAttributeName;
extern const std::string_view kNameAttributeName;
extern const std::string_view kDescriptionAttributeName;
extern const std::string_view kHelpAttributeName;
extern const std::string_view kShortcutAttributeName;
extern const std::string_view kSimplefilledArrowKeysNavigationAttributeName;
extern const std::string_view kSimplefilledAccessibilityTitleEndAttributeName;
// Expression
extern const std::string_view kSetIntSlotPrefix;
extern const std::string_view kSetDoubleSlotPrefix;
extern const std::string_view kSetStringSlotPrefix;
// TalveskDialog
extern const std::string_view kTalveskDialogWindowTitleAttributeName;
extern const std::string_view kPaddingWAttributeName;
extern const std::string_view kCompHAttributeName;
extern const std::string_view kEditLengthAttributeName;
extern const std::string_view kDarkeningParentAttributeName;
extern const std::string_view kModalAttributeName;
extern const std::string_view kButtonClosePressedSignalName; // ()
// OkCancelDialog
extern const std::string_view kOkCancelDialogWindowTitleAttributeName;
extern const std::string_view kLabelAttributeName;
extern const std::string_view kMessagePopupName;
} // namespace Talvesk::DialogVocabulary
