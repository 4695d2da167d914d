#include "constants/TextBoxComboboxVocabulary.h"

namespace Talvesk::TextBoxComboboxVocabulary
{
constexpr std::string_view kInName = " In ";
constexpr std::string_view kOutName = " Out ";
constexpr std::string_view kInputSubmenuName = "input-submenu";
constexpr std::string_view kOutputSubmenuName = "output-submenu";
constexpr std::string_view kNbInputsAttributeName = "nb-inputs";
constexpr std::string_view kNbOutputsAttributeName = "nb-outputs";
constexpr std::string_view kNoneIndexAttributeName = "none-index";
constexpr std::string_view kBypassIndexAttributeName = "bypass-index";
constexpr std::string_view kGravityAttributeName = "gravity";
constexpr std::string_view kSpringDampingAttributeName = "spring_damping";
constexpr std::string_view kAirDampingAttributeName = "air_damping";
constexpr std::string_view kSpringStrengthAttributeName = "spring_strength";
constexpr std::string_view kDeltaTimeAttributeName = "delta_time";
constexpr std::string_view kFingerActiveAttributeName = "finger_active";
constexpr std::string_view kFingerSizeAttributeName = "finger_size";
constexpr std::string_view kFingerStrengthAttributeName = "finger_strength";
constexpr std::string_view kCableTensionAttributeName = "cable_tension";
constexpr std::string_view kMassAttributeName = "mass";
constexpr std::string_view kSetInputMenuItemEnabledSlotName = "SetInputMenuItemEnabled";
constexpr std::string_view kSetInputSubMenuEnabledSlotName = "SetInputSubMenuEnabled";
constexpr std::string_view kSetOutputMenuItemEnabledSlotName = "SetOutputMenuItemEnabled";
constexpr std::string_view kSetOutputSubMenuEnabledSlotName = "SetOutputSubMenuEnabled";
constexpr std::string_view kDataTypeAttributeName = "data-type";
constexpr std::string_view kStringName = "string";
constexpr std::string_view kFilenameName = "filename";
constexpr std::string_view kLimitedStringName = "limited-string";
constexpr std::string_view kDecName = "dec";
constexpr std::string_view kHexName = "hex";
constexpr std::string_view kPasswordCharAttributeName = "password-char";
constexpr std::string_view kEditableAttributeName = "editable";
constexpr std::string_view kUseIbeamCursorAttributeName = "use-ibeam-cursor";
constexpr std::string_view kFitToTextAttributeName = "fit-to-text";
constexpr std::string_view kShowScrollbarAttributeName = "show-scrollbar";
constexpr std::string_view kScrollbarWidthAttributeName = "scrollbar-width";
constexpr std::string_view kMaxLengthAttributeName = "max-length";
constexpr std::string_view kMultilineAttributeName = "multiline";
constexpr std::string_view kReturnStartsNewLineAttributeName = "return-starts-new-line";
constexpr std::string_view kImmediateTextUpdateAttributeName = "immediate-text-update";
constexpr std::string_view kHighlightColorAttributeName = "highlight-color";
constexpr std::string_view kHighlightedTextColorAttributeName = "highlighted-text-color";
constexpr std::string_view kFocusedBorderColorAttributeName = "focused-border-color";
constexpr std::string_view kEmptyTextAttributeName = "empty-text";
constexpr std::string_view kForceEmptyTextAttributeName = "force-empty-text";
constexpr std::string_view kDontEditOnSimpleClickAttributeName = "dont-edit-on-simple-click";
constexpr std::string_view kDiscreteOffsetAttributeName = "discrete-offset";
constexpr std::string_view kJustifyTextEditorAttributeName = "justify-text-editor";
constexpr std::string_view kHideEditorIfNotFocusedAttributeName = "hide-editor-if-not-focused";
constexpr std::string_view kReturnKeyPressedSignalName = "ReturnKeyPressed";
constexpr std::string_view kEscapeKeyPressedSignalName = "EscapeKeyPressed";
constexpr std::string_view kTextEditorFocusLostSignalName = "TextEditorFocusLost";
constexpr std::string_view kCurrentlyEditingSignalName = "CurrentlyEditing";
constexpr std::string_view kTextValidatedSuccessfullySignalName = "TextValidatedSuccessfully";
constexpr std::string_view kSetTextBoxTextSlotName = "SetTextBoxText";
constexpr std::string_view kSetEditableSlotName = "SetEditable";
constexpr std::string_view kOpenEditorSlotName = "OpenEditor";
constexpr std::string_view kTextUpdatedSignalName = "TextUpdated";
constexpr std::string_view kMainParamName = "main-param";
constexpr std::string_view kAdditionalParamName = "additional-param";
constexpr std::string_view kItemHeightAttributeName = "item-height";
constexpr std::string_view kDefaultTextAttributeName = "default-text";
constexpr std::string_view kHeaderAttributeName = "header";
constexpr std::string_view kHeaderNameAttributeName = "header-name";
constexpr std::string_view kUsesIconAttributeName = "uses-icon";
constexpr std::string_view kBgActiveColorAttributeName = "bg-active-color";
constexpr std::string_view kDisplayOrderAttributeName = "display-order";
constexpr std::string_view kExcludeElementsAttributeName = "exclude-elements";
constexpr std::string_view kDisableElementsAttributeName = "disable-elements";
constexpr std::string_view kRenamedElementsAttributeName = "renamed-elements";
constexpr std::string_view kSubmenuName = "submenu";
constexpr std::string_view kSubmenuTitleAttributeName = "title";
constexpr std::string_view kShowPopupAttributeName = "show-popup";
constexpr std::string_view kUpdateSelectedTextAttributeName = "update-selected-text";
constexpr std::string_view kForceNotifyParamAttributeName = "force-notify-param";
constexpr std::string_view kAlignPopupRightAttributeName = "align-popup-right";
constexpr std::string_view kSwitchIdxSignalName = "SwitchIdx";
constexpr std::string_view kClickOnItemSignalName = "ClickOnItem";
constexpr std::string_view kClickOnItemStringSignalName = "ClickOnItemString";
constexpr std::string_view kSetNextItemSlotName = "SetNextItem";
constexpr std::string_view kSetPreviousItemSlotName = "SetPreviousItem";
constexpr std::string_view kSwitchToIdxSlotName = "SwitchToIdx";
constexpr std::string_view kSetItemDisabledSlotName = "SetItemDisabled";
constexpr std::string_view kSetAllItemDisabledSlotName = "SetAllItemDisabled";
constexpr std::string_view kSetItemTextSlotName = "SetItemText";
constexpr std::string_view kOpenDropDownSlotName = "OpenDropDown";
constexpr std::string_view kSetTextColorHoverSlotName = "SetTextColorHover";
constexpr std::string_view kSetDropDownColorSlotName = "SetDropDownColor";
constexpr std::string_view kSetDropDownColorHoverSlotName = "SetDropDownColorHover";
constexpr std::string_view kAddRenamedElementsSlotName = "AddRenamedElements";
constexpr std::string_view kCustomCompAttributeName = "custom-comp";
constexpr std::string_view kCustomCompTextAttributeName = "custom-comp-text";
constexpr std::string_view kSetItemTextAttributeName = "set-item-text";
constexpr std::string_view kItemUseTextArrayAttributeName = "item-use-text-array";
constexpr std::string_view kCloseOnClickAttributeName = "close-on-click";
constexpr std::string_view kCloseOnDoubleClickAttributeName = "close-on-double-click";
constexpr std::string_view kCustomCompXRelAttributeName = "custom-comp-x-rel";
constexpr std::string_view kCustomCompYRelAttributeName = "custom-comp-y-rel";
constexpr std::string_view kCustomCompXAttributeName = "custom-comp-x";
constexpr std::string_view kCustomCompYAttributeName = "custom-comp-y";
constexpr std::string_view kCustomCompPlacementAttributeName = "custom-comp-placement";
constexpr std::string_view kPaddingAroundCompAttributeName = "padding-around-comp";
constexpr std::string_view kChangeCompPosAttributeName = "change-comp-pos";
constexpr std::string_view kOpenCustomCompSlotName = "OpenCustomComp";
constexpr std::string_view kOpenCustomCompVoidSlotName = "OpenCustomCompVoid";
constexpr std::string_view kCloseCustomCompSlotName = "CloseCustomComp";

constexpr Constants::FixedMap<std::string_view, int32_t, 5> kTextBoxDataTypes{
    {{{kStringName, 0},
      {kFilenameName, 1},
      {kLimitedStringName, 2},
      {kDecName, 3},
      {kHexName, 4}}}};
} // namespace Talvesk::TextBoxComboboxVocabulary
