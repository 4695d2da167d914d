#pragma once
// GUI-description names of the preset browser's filter columns and their variants.
#include "constants/FixedTable.h"
#include <cstdint>
#include <string_view>

namespace Talvesk::FilterColumnVocabulary
{
// SimpleFilledComponent
extern const std::string_view kElemByRowAttributeName;
extern const std::string_view kMaxRowsAttributeName;
extern const std::string_view kPaddingAttributeName;
extern const std::string_view kBottomPaddingAttributeName;
extern const std::string_view kItemActiveColorAttributeName;
extern const std::string_view kTextColorActiveAttributeName;
extern const std::string_view kBorderColorActiveAttributeName;
extern const std::string_view kTextColorHoverAttributeName;
extern const std::string_view kItemHoverColorAttributeName;
extern const std::string_view kItemDisableColorAttributeName;
extern const std::string_view kItemBgDisableColorAttributeName;
extern const std::string_view kItemBorderDisableColorAttributeName;
extern const std::string_view kDefaultSelectedAttributeName;
extern const std::string_view kItemHAttributeName;
extern const std::string_view kItemBgColorAttributeName;
extern const std::string_view kTitleTextColorAttributeName;
extern const std::string_view kTitleTextSelectedColorAttributeName;
extern const std::string_view kNotMatchingAttributeName;
extern const std::string_view kMultipleSelectionAttributeName;
extern const std::string_view kMultipleSelectionUsingCommandAttributeName;
extern const std::string_view kEnableIconAttributeName;
extern const std::string_view kNbCharBeforeEllipsizeAttributeName;
extern const std::string_view kItemBgImgOnAttributeName;
extern const std::string_view kItemBgImgOffAttributeName;
extern const std::string_view kItemBgImgOnHoverAttributeName;
extern const std::string_view kItemBgImgOffHoverAttributeName;
extern const std::string_view kItemBgImgDisableAttributeName;
extern const std::string_view kLastElementAttributeName;
extern const std::string_view kLastElementNameAttributeName;
extern const std::string_view kDynamicWidthAttributeName;
extern const std::string_view kDisplayTitleOutOfElementAttributeName;
extern const std::string_view kTitleBoundsAttributeName;
extern const std::string_view kTitleFontsizeRatioAttributeName;
extern const std::string_view kTitleJustificationAttributeName;
extern const std::string_view kElementResizeAttributeName;
extern const std::string_view kElementBoundsAttributeName;
extern const std::string_view kImagePathAttributeName;
extern const std::string_view kImageTypeAttributeName;
extern const std::string_view kSeparatorAttributeName;
extern const std::string_view kSeparatorColorAttributeName;
extern const std::string_view kCrossAttributeName;
extern const std::string_view kHighlightAlphaAttributeName;
extern const std::string_view kPreviewPanelAttributeName;
extern const std::string_view kCloseOnClickAttributeName;
extern const std::string_view kIsTitleButtonAttributeName;
extern const std::string_view kAdaptToChildrenWidthAttributeName;
extern const std::string_view kShowName;
extern const std::string_view kObscureName;
extern const std::string_view kHideName;
extern const std::string_view kUpdateListenersColorSignalName;         // (string)
extern const std::string_view kIsEmptySignalName;                      // (int)
extern const std::string_view kReorganizedSignalName;                  // ()
extern const std::string_view kAddOrRemoveNamesSignalName;             // (string), (int)
extern const std::string_view kSelectedNamesSignalName;                // (string)
extern const std::string_view kElementClickedSignalName;               // ()
extern const std::string_view kElementClickedStringSignalName;         // (string)
extern const std::string_view kLastAdditionalElementClickedSignalName; // ()
extern const std::string_view kComponentChangedSignalName;             // (string)
extern const std::string_view kDisablePreviousSignalName;              // (int)
extern const std::string_view kDisableNextSignalName;                  // (int)
extern const std::string_view kHideSeeAllSignalName;                   // (int)
extern const std::string_view kFillWithNamesSlotName;                  // (string)
extern const std::string_view kSelectedNamesSlotName;                  // (string)
extern const std::string_view kClearSelectionSlotName;                 // ()
extern const std::string_view kClearSelectionAndRefilterSlotName;      // ()
extern const std::string_view kScrollPreviousSlotName;                 // ()
extern const std::string_view kScrollNextSlotName;                     // ()
extern const std::string_view kShowAllSlotName;                        // (int)
extern const std::string_view kFocusFirstButtonSlotName;               // (int)
extern const std::string_view kGrabKeyboardFocusSlotName;              // (int)
// EditableSmartFilledComponent
extern const std::string_view kEditWidthAttributeName;
extern const std::string_view kEditTextColorAttributeName;
// SmartFilledWithImage
extern const std::string_view kImageHorizontalPaddingAttributeName;
extern const std::string_view kImageTopPaddingAttributeName;
extern const std::string_view kImageCornerAttributeName;
// EditableButton
extern const std::string_view kEditableAttributeName;
extern const std::string_view kRespectTextDisplayAttributeName;

// "not-matching" value to the column's mode; any other text keeps the current mode.
extern const Constants::FixedMap<std::string_view, int32_t, 3> kNotMatchingModes;
// SimpleFilledComponent, read and registered beside the names above
extern const std::string_view kBorderHoverColorAttributeName;
extern const std::string_view kHoverActiveColorAttributeName;
extern const std::string_view kItemRoundedCornersSizeAttributeName;
extern const std::string_view kItemBorderThicknessAttributeName;
extern const std::string_view kSetTextColorActiveSlotName; // (string)
} // namespace Talvesk::FilterColumnVocabulary
