#pragma once
// GUI-description names of the cable manager, the text box, the combobox and the combobox
// that opens a custom component.
#include "constants/FixedTable.h"
#include <cstdint>
#include <string_view>

namespace Talvesk::TextBoxComboboxVocabulary
{
// CableManager
extern const std::string_view kInName;
extern const std::string_view kOutName;
extern const std::string_view kInputSubmenuName;
extern const std::string_view kOutputSubmenuName;
extern const std::string_view kNbInputsAttributeName;
extern const std::string_view kNbOutputsAttributeName;
extern const std::string_view kNoneIndexAttributeName;
extern const std::string_view kBypassIndexAttributeName;
extern const std::string_view kGravityAttributeName;
extern const std::string_view kSpringDampingAttributeName;
extern const std::string_view kAirDampingAttributeName;
extern const std::string_view kSpringStrengthAttributeName;
extern const std::string_view kDeltaTimeAttributeName;
extern const std::string_view kFingerActiveAttributeName;
extern const std::string_view kFingerSizeAttributeName;
extern const std::string_view kFingerStrengthAttributeName;
extern const std::string_view kCableTensionAttributeName;
extern const std::string_view kMassAttributeName;
extern const std::string_view kSetInputMenuItemEnabledSlotName;  // (int, int)
extern const std::string_view kSetInputSubMenuEnabledSlotName;   // (int, int)
extern const std::string_view kSetOutputMenuItemEnabledSlotName; // (int, int)
extern const std::string_view kSetOutputSubMenuEnabledSlotName;  // (int, int)
// TextBox
extern const std::string_view kDataTypeAttributeName;
extern const std::string_view kStringName;
extern const std::string_view kFilenameName;
extern const std::string_view kLimitedStringName;
extern const std::string_view kDecName;
extern const std::string_view kHexName;
extern const std::string_view kPasswordCharAttributeName;
extern const std::string_view kEditableAttributeName;
extern const std::string_view kUseIbeamCursorAttributeName;
extern const std::string_view kFitToTextAttributeName;
extern const std::string_view kShowScrollbarAttributeName;
extern const std::string_view kScrollbarWidthAttributeName;
extern const std::string_view kMaxLengthAttributeName;
extern const std::string_view kMultilineAttributeName;
extern const std::string_view kReturnStartsNewLineAttributeName;
extern const std::string_view kImmediateTextUpdateAttributeName;
extern const std::string_view kHighlightColorAttributeName;
extern const std::string_view kHighlightedTextColorAttributeName;
extern const std::string_view kFocusedBorderColorAttributeName;
extern const std::string_view kEmptyTextAttributeName;
extern const std::string_view kForceEmptyTextAttributeName;
extern const std::string_view kDontEditOnSimpleClickAttributeName;
extern const std::string_view kDiscreteOffsetAttributeName;
extern const std::string_view kJustifyTextEditorAttributeName;
extern const std::string_view kHideEditorIfNotFocusedAttributeName;
extern const std::string_view kReturnKeyPressedSignalName;          // ()
extern const std::string_view kEscapeKeyPressedSignalName;          // ()
extern const std::string_view kTextEditorFocusLostSignalName;       // ()
extern const std::string_view kCurrentlyEditingSignalName;          // (int)
extern const std::string_view kTextValidatedSuccessfullySignalName; // (string)
extern const std::string_view kSetTextBoxTextSlotName;              // (string)
extern const std::string_view kSetEditableSlotName;                 // (int)
extern const std::string_view kOpenEditorSlotName;                  // (int)
extern const std::string_view kTextUpdatedSignalName;               // (string)
// Combobox
extern const std::string_view kMainParamName;
extern const std::string_view kAdditionalParamName;
extern const std::string_view kItemHeightAttributeName;
extern const std::string_view kHeaderAttributeName;
extern const std::string_view kHeaderNameAttributeName;
extern const std::string_view kUsesIconAttributeName;
extern const std::string_view kBgActiveColorAttributeName;
extern const std::string_view kDisplayOrderAttributeName;
extern const std::string_view kExcludeElementsAttributeName;
extern const std::string_view kDisableElementsAttributeName;
extern const std::string_view kRenamedElementsAttributeName;
extern const std::string_view kSubmenuName;
extern const std::string_view kShowPopupAttributeName;
extern const std::string_view kUpdateSelectedTextAttributeName;
extern const std::string_view kForceNotifyParamAttributeName;
extern const std::string_view kAlignPopupRightAttributeName;
extern const std::string_view kSwitchIdxSignalName;           // (int)
extern const std::string_view kClickOnItemSignalName;         // (int)
extern const std::string_view kClickOnItemStringSignalName;   // (string)
extern const std::string_view kSetNextItemSlotName;           // ()
extern const std::string_view kSetPreviousItemSlotName;       // ()
extern const std::string_view kSwitchToIdxSlotName;           // (int)
extern const std::string_view kSetItemDisabledSlotName;       // (int, int)
extern const std::string_view kSetAllItemDisabledSlotName;    // (int)
extern const std::string_view kSetItemTextSlotName;           // (string, int)
extern const std::string_view kOpenDropDownSlotName;          // ()
extern const std::string_view kSetTextColorHoverSlotName;     // (string)
extern const std::string_view kSetDropDownColorSlotName;      // (string)
extern const std::string_view kSetDropDownColorHoverSlotName; // (string)
extern const std::string_view kAddRenamedElementsSlotName;    // (string)
// ComboboxCustom
extern const std::string_view kCustomCompAttributeName;
extern const std::string_view kCustomCompTextAttributeName;
extern const std::string_view kSetItemTextAttributeName;
extern const std::string_view kItemUseTextArrayAttributeName;
extern const std::string_view kCloseOnClickAttributeName;
extern const std::string_view kCloseOnDoubleClickAttributeName;
extern const std::string_view kCustomCompXRelAttributeName;
extern const std::string_view kCustomCompYRelAttributeName;
extern const std::string_view kCustomCompXAttributeName;
extern const std::string_view kCustomCompYAttributeName;
extern const std::string_view kCustomCompPlacementAttributeName;
extern const std::string_view kPaddingAroundCompAttributeName;
extern const std::string_view kChangeCompPosAttributeName;
extern const std::string_view kOpenCustomCompSlotName;     // (string)
extern const std::string_view kOpenCustomCompVoidSlotName; // ()
extern const std::string_view kCloseCustomCompSlotName;    // ()

// "data-type" value to the text box's data type code; an absent attribute means "string".
extern const Constants::FixedMap<std::string_view, int32_t, 5> kTextBoxDataTypes;
// Combobox face
extern const std::string_view kDefaultTextAttributeName;
extern const std::string_view kSubmenuTitleAttributeName;
} // namespace Talvesk::TextBoxComboboxVocabulary
