#include "constants/FilterColumnVocabulary.h"

namespace Talvesk::FilterColumnVocabulary
{
constexpr std::string_view kElemByRowAttributeName = "elem-by-row";
constexpr std::string_view kMaxRowsAttributeName = "max-rows";
constexpr std::string_view kPaddingAttributeName = "padding";
constexpr std::string_view kBottomPaddingAttributeName = "bottom-padding";
constexpr std::string_view kItemActiveColorAttributeName = "item-active-color";
constexpr std::string_view kTextColorActiveAttributeName = "text-color-active";
constexpr std::string_view kBorderColorActiveAttributeName = "border-color-active";
constexpr std::string_view kTextColorHoverAttributeName = "text-color-hover";
constexpr std::string_view kItemHoverColorAttributeName = "item-hover-color";
constexpr std::string_view kItemDisableColorAttributeName = "item-disable-color";
constexpr std::string_view kItemBgDisableColorAttributeName = "item-bg-disable-color";
constexpr std::string_view kItemBorderDisableColorAttributeName = "item-border-disable-color";
constexpr std::string_view kDefaultSelectedAttributeName = "default-selected";
constexpr std::string_view kItemHAttributeName = "item-h";
constexpr std::string_view kItemBgColorAttributeName = "item-bg-color";
constexpr std::string_view kTitleTextColorAttributeName = "title-text-color";
constexpr std::string_view kTitleTextSelectedColorAttributeName = "title-text-selected-color";
constexpr std::string_view kNotMatchingAttributeName = "not-matching";
constexpr std::string_view kMultipleSelectionAttributeName = "multiple-selection";
constexpr std::string_view kMultipleSelectionUsingCommandAttributeName =
    "multiple-selection-using-command";
constexpr std::string_view kEnableIconAttributeName = "enable-icon";
constexpr std::string_view kNbCharBeforeEllipsizeAttributeName = "nb-char-before-ellipsize";
constexpr std::string_view kItemBgImgOnAttributeName = "item-bg-img-on";
constexpr std::string_view kItemBgImgOffAttributeName = "item-bg-img-off";
constexpr std::string_view kItemBgImgOnHoverAttributeName = "item-bg-img-on-hover";
constexpr std::string_view kItemBgImgOffHoverAttributeName = "item-bg-img-off-hover";
constexpr std::string_view kItemBgImgDisableAttributeName = "item-bg-img-disable";
constexpr std::string_view kLastElementAttributeName = "last-element";
constexpr std::string_view kLastElementNameAttributeName = "last-element-name";
constexpr std::string_view kDynamicWidthAttributeName = "dynamic-width";
constexpr std::string_view kDisplayTitleOutOfElementAttributeName = "display-title-out-of-element";
constexpr std::string_view kTitleBoundsAttributeName = "title-bounds";
constexpr std::string_view kTitleFontsizeRatioAttributeName = "title-fontsize-ratio";
constexpr std::string_view kTitleJustificationAttributeName = "title-justification";
constexpr std::string_view kElementResizeAttributeName = "element-resize";
constexpr std::string_view kElementBoundsAttributeName = "element-bounds";
constexpr std::string_view kImagePathAttributeName = "image-path";
constexpr std::string_view kImageTypeAttributeName = "image-type";
constexpr std::string_view kSeparatorAttributeName = "separator";
constexpr std::string_view kSeparatorColorAttributeName = "separator-color";
constexpr std::string_view kCrossAttributeName = "cross";
constexpr std::string_view kHighlightAlphaAttributeName = "highlight-alpha";
constexpr std::string_view kPreviewPanelAttributeName = "preview-panel";
constexpr std::string_view kCloseOnClickAttributeName = "close-on-click";
constexpr std::string_view kIsTitleButtonAttributeName = "is-title-button";
constexpr std::string_view kAdaptToChildrenWidthAttributeName = "adapt-to-children-width";
constexpr std::string_view kShowName = "show";
constexpr std::string_view kObscureName = "obscure";
constexpr std::string_view kHideName = "hide";
constexpr std::string_view kUpdateListenersColorSignalName = "UpdateListenersColor";
constexpr std::string_view kIsEmptySignalName = "IsEmpty";
constexpr std::string_view kReorganizedSignalName = "Reorganized";
constexpr std::string_view kAddOrRemoveNamesSignalName = "AddOrRemoveNames";
constexpr std::string_view kSelectedNamesSignalName = "SelectedNames";
constexpr std::string_view kElementClickedSignalName = "ElementClicked";
constexpr std::string_view kElementClickedStringSignalName = "ElementClickedString";
constexpr std::string_view kLastAdditionalElementClickedSignalName = "LastAdditionalElementClicked";
constexpr std::string_view kComponentChangedSignalName = "ComponentChanged";
constexpr std::string_view kDisablePreviousSignalName = "DisablePrevious";
constexpr std::string_view kDisableNextSignalName = "DisableNext";
constexpr std::string_view kHideSeeAllSignalName = "HideSeeAll";
constexpr std::string_view kFillWithNamesSlotName = "FillWithNames";
constexpr std::string_view kSelectedNamesSlotName = "SelectedNames";
constexpr std::string_view kClearSelectionSlotName = "ClearSelection";
constexpr std::string_view kClearSelectionAndRefilterSlotName = "ClearSelectionAndRefilter";
constexpr std::string_view kScrollPreviousSlotName = "ScrollPrevious";
constexpr std::string_view kScrollNextSlotName = "ScrollNext";
constexpr std::string_view kShowAllSlotName = "ShowAll";
constexpr std::string_view kFocusFirstButtonSlotName = "FocusFirstButton";
constexpr std::string_view kGrabKeyboardFocusSlotName = "GrabKeyboardFocus";
constexpr std::string_view kEditWidthAttributeName = "edit-width";
constexpr std::string_view kEditTextColorAttributeName = "edit-text-color";
constexpr std::string_view kImageHorizontalPaddingAttributeName = "image-horizontal-padding";
constexpr std::string_view kImageTopPaddingAttributeName = "image-top-padding";
constexpr std::string_view kImageCornerAttributeName = "image-corner";
constexpr std::string_view kEditableAttributeName = "editable";
constexpr std::string_view kRespectTextDisplayAttributeName = "respect-text-display";

constexpr Constants::FixedMap<std::string_view, int32_t, 3> kNotMatchingModes{
    {{{kShowName, 0}, {kObscureName, 1}, {kHideName, 2}}}};
} // namespace Talvesk::FilterColumnVocabulary
