#include "constants/ComponentSignalSlotNames.h"

namespace Talvesk::ComponentSignalSlotNames
{
constexpr std::string_view kComponentChangedSignalName = "ComponentChanged";
constexpr std::string_view kMouseDownSignalName = "MouseDown";
constexpr std::string_view kMouseDownVoidSignalName = "MouseDownVoid";
constexpr std::string_view kMouseUpVoidSignalName = "MouseUpVoid";
constexpr std::string_view kMouseClickSignalName = "MouseClick";
constexpr std::string_view kMouseDoubleClickVoidSignalName = "MouseDoubleClickVoid";
constexpr std::string_view kMouseHoverSignalName = "MouseHover";
constexpr std::string_view kIsVisibleSignalName = "IsVisible";
constexpr std::string_view kIsNotVisibleSignalName = "IsNotVisible";
constexpr std::string_view kVisibilityChangedSignalName = "VisibilityChanged";
constexpr std::string_view kSwitchToVisibleSignalName = "SwitchToVisible";
constexpr std::string_view kSwitchToNotVisibleSignalName = "SwitchToNotVisible";
constexpr std::string_view kIsShownSignalName = "IsShown";
constexpr std::string_view kEnablementChangedSignalName = "EnablementChanged";
constexpr std::string_view kHeightChangedSignalName = "HeightChanged";
constexpr std::string_view kWidthChangedSignalName = "WidthChanged";
constexpr std::string_view kComponentDraggedYSignalName = "ComponentDraggedY";
constexpr std::string_view kTextChangedSignalName = "TextChanged";
constexpr std::string_view kTextChangedVoidSignalName = "TextChangedVoid";
constexpr std::string_view kNewTooltipMessageSignalName = "NewTooltipMessage";
constexpr std::string_view kSetImageSlotName = "SetImage";
constexpr std::string_view kSetBackgroundImageSlotName = "SetBackgroundImage";
constexpr std::string_view kSetBackgroundImageHoverSlotName = "SetBackgroundImageHover";
constexpr std::string_view kSetBackgroundAndHoverImagesSlotName = "SetBackgroundAndHoverImages";
constexpr std::string_view kUpdateOnColorChangedSlotName = "UpdateOnColorChanged";
constexpr std::string_view kSetTextSlotName = "SetText";
constexpr std::string_view kSetTextUpperCaseSlotName = "SetTextUpperCase";
constexpr std::string_view kSetTextColorSlotName = "SetTextColor";
constexpr std::string_view kSetTextDisableColorSlotName = "SetTextDisableColor";
constexpr std::string_view kSetBackgroundColorSlotName = "SetBackgroundColor";
constexpr std::string_view kSetForegroundColorSlotName = "SetForegroundColor";
constexpr std::string_view kSetBorderColorSlotName = "SetBorderColor";
constexpr std::string_view kDisplayBorderSlotName = "DisplayBorder";
constexpr std::string_view kOpenComponentSlotName = "OpenComponent";
constexpr std::string_view kCloseComponentSlotName = "CloseComponent";
constexpr std::string_view kOpenComponentVoidSlotName = "OpenComponentVoid";
constexpr std::string_view kCloseComponentVoidSlotName = "CloseComponentVoid";
constexpr std::string_view kOpenOrCloseSlotName = "OpenOrClose";
constexpr std::string_view kCloseOrOpenSlotName = "CloseOrOpen";
constexpr std::string_view kOpenOrCloseVoidSlotName = "OpenOrCloseVoid";
constexpr std::string_view kSetHeightSlotName = "SetHeight";
constexpr std::string_view kSetWidthSlotName = "SetWidth";
constexpr std::string_view kSimulateMouseClickSlotName = "SimulateMouseClick";
constexpr std::string_view kSimulateMouseDownSlotName = "SimulateMouseDown";
constexpr std::string_view kSimulateMouseUpSlotName = "SimulateMouseUp";
constexpr std::string_view kSimulateMouseHoverSlotName = "SimulateMouseHover";
constexpr std::string_view kSetEnabledSlotName = "SetEnabled";
constexpr std::string_view kSetDisabledSlotName = "SetDisabled";
constexpr std::string_view kSetEnabledVoidSlotName = "SetEnabledVoid";
constexpr std::string_view kSetDisabledVoidSlotName = "SetDisabledVoid";
constexpr std::string_view kSetAlphaSlotName = "SetAlpha";
constexpr std::string_view kSetInterceptMouseClickSlotName = "SetInterceptMouseClick";
constexpr std::string_view kSetInterceptMouseClickAllowClickOnChildrenSlotName =
    "SetInterceptMouseClickAllowClickOnChildren";
constexpr std::string_view kSetNotInterceptMouseClickAllowClickOnChildrenSlotName =
    "SetNotInterceptMouseClickAllowClickOnChildren";
constexpr std::string_view kSetUnderlinedSlotName = "SetUnderlined";
constexpr std::string_view kTooltipDisplayOnlyParamNameSlotName = "TooltipDisplayOnlyParamName";
constexpr std::string_view kActivateComponentFXSlotName = "ActivateComponentFX";
constexpr std::string_view kRepaintSlotName = "Repaint";
constexpr std::string_view kSetTitleSlotName = "SetTitle";
constexpr std::string_view kSetAttributeIntSlotName = "SetAttributeInt";
constexpr std::string_view kSetAttributeDoubleSlotName = "SetAttributeDouble";
constexpr std::string_view kSetAttributeStrSlotName = "SetAttributeStr";
constexpr std::string_view kSetAttributeColorSlotName = "SetAttributeColor";
constexpr std::string_view kParameterValueChangedSignalName = "ParameterValueChanged";
constexpr std::string_view kParameterValueChangedWithParamIdSignalName =
    "ParameterValueChangedWithParamId";
constexpr std::string_view kDiscreteParameterValueChangedSignalName =
    "DiscreteParameterValueChanged";
constexpr std::string_view kSwitchParamSlotName = "SwitchParam";
constexpr std::string_view kResetParamSlotName = "ResetParam";
constexpr std::string_view kSetParamValueSlotName = "SetParamValue";
constexpr std::string_view kParameterNotifyAllSlotName = "Parameter_NotifyAll";
constexpr std::string_view kParameterNotifyFirstSlotName = "Parameter_NotifyFirst";
constexpr std::string_view kParameterNotifyIdxSlotName = "Parameter_NotifyIdx";
constexpr std::string_view kSetParamIdForIndexSlotName = "SetParamIdForIndex";
constexpr std::string_view kSelectControllerForAssignmentSlotName = "SelectControllerForAssignment";
constexpr std::string_view kUnselectControllerForAssignmentSlotName =
    "UnselectControllerForAssignment";
constexpr std::string_view kMouseEnterVoidSignalName = "MouseEnterVoid";
constexpr std::string_view kMouseExitVoidSignalName = "MouseExitVoid";
constexpr std::string_view kMouseIsOverGroupSignalName = "MouseIsOverGroup";
constexpr std::string_view kDisableMouseEventsSlotName = "DisableMouseEvents";
constexpr std::string_view kItemDragEnterVoidSignalName = "ItemDragEnterVoid";
constexpr std::string_view kItemDragExitVoidSignalName = "ItemDragExitVoid";
constexpr std::string_view kItemDragIsOverGroupSignalName = "ItemDragIsOverGroup";

std::string MakeActivateComponentFXSlotName(int inIndex)
{
    return std::string(kActivateComponentFXSlotName) + "_" + std::to_string(inIndex);
}
} // namespace Talvesk::ComponentSignalSlotNames
