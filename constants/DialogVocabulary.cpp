#include "constants/DialogVocabulary.h"

namespace Talvesk::DialogVocabulary
{
constexpr std::string_view kKeepFocusAttributeName = "keep-focus";
constexpr std::string_view kNameAttributeName = "name";
constexpr std::string_view kDescriptionAttributeName = "description";
constexpr std::string_view kHelpAttributeName = "help";
constexpr std::string_view kShortcutAttributeName = "shortcut";
constexpr std::string_view kSimplefilledArrowKeysNavigationAttributeName =
    "simplefilled-arrow-keys-navigation";
constexpr std::string_view kSimplefilledAccessibilityTitleEndAttributeName =
    "simplefilled-accessibility-title-end";
constexpr std::string_view kSetIntSlotPrefix = "SetInt_";
constexpr std::string_view kSetDoubleSlotPrefix = "SetDouble_";
constexpr std::string_view kSetStringSlotPrefix = "SetString_";
constexpr std::string_view kTalveskDialogWindowTitleAttributeName = "window-title";
constexpr std::string_view kPaddingWAttributeName = "padding-w";
constexpr std::string_view kCompHAttributeName = "comp-h";
constexpr std::string_view kEditLengthAttributeName = "edit-length";
constexpr std::string_view kDarkeningParentAttributeName = "darkening-parent";
constexpr std::string_view kModalAttributeName = "modal";
constexpr std::string_view kButtonClosePressedSignalName = "ButtonClosePressed";
constexpr std::string_view kOkCancelDialogWindowTitleAttributeName = "window-title";
constexpr std::string_view kLabelAttributeName = "label";
constexpr std::string_view kMessagePopupName = "MessagePopup";
} // namespace Talvesk::DialogVocabulary
