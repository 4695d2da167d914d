#pragma once
// Built-in signal and slot names of every component, of parameter-bound components and of the
// mouse groups. The signature of each is part of the vocabulary: a connection joins a signal to
// a slot of the same signature unless an adapter sits between them.
#include <string>
#include <string_view>

namespace Talvesk::ComponentSignalSlotNames
{
// Signals of every component: ComponentChanged (string), MouseDown (string), MouseDownVoid (),
// MouseUpVoid (), MouseClick (int), MouseDoubleClickVoid (), MouseHover (int), IsVisible (),
// IsNotVisible (), VisibilityChanged (int), SwitchToVisible (), SwitchToNotVisible (),
// IsShown (int), EnablementChanged (int), HeightChanged (int), WidthChanged (int),
// ComponentDraggedY (int), TextChanged (string), TextChangedVoid (), NewTooltipMessage (string).
extern const std::string_view kComponentChangedSignalName;
extern const std::string_view kMouseDownSignalName;
extern const std::string_view kMouseDownVoidSignalName;
extern const std::string_view kMouseUpVoidSignalName;
extern const std::string_view kMouseClickSignalName;
extern const std::string_view kMouseDoubleClickVoidSignalName;
extern const std::string_view kMouseHoverSignalName;
extern const std::string_view kIsVisibleSignalName;
extern const std::string_view kIsNotVisibleSignalName;
extern const std::string_view kVisibilityChangedSignalName;
extern const std::string_view kSwitchToVisibleSignalName;
extern const std::string_view kSwitchToNotVisibleSignalName;
extern const std::string_view kIsShownSignalName;
extern const std::string_view kEnablementChangedSignalName;
extern const std::string_view kHeightChangedSignalName;
extern const std::string_view kWidthChangedSignalName;
extern const std::string_view kComponentDraggedYSignalName;
extern const std::string_view kTextChangedSignalName;
extern const std::string_view kTextChangedVoidSignalName;
extern const std::string_view kNewTooltipMessageSignalName;

// Slots of every component. Text slots take (string); DisplayBorder, OpenOrClose, CloseOrOpen,
// SetHeight, SetWidth, SimulateMouseHover, SetEnabled, SetDisabled, SetAlpha, the
// SetInterceptMouseClick family, SetUnderlined and TooltipDisplayOnlyParamName take (int); the
// Void slots, UpdateOnColorChanged and the SimulateMouse click/down/up slots take ().
// ActivateComponentFX is completed with "_" and the effect's index (int).
extern const std::string_view kSetImageSlotName;
extern const std::string_view kSetBackgroundImageSlotName;
extern const std::string_view kSetBackgroundImageHoverSlotName;
extern const std::string_view kSetBackgroundAndHoverImagesSlotName;
extern const std::string_view kUpdateOnColorChangedSlotName;
extern const std::string_view kSetTextSlotName;
extern const std::string_view kSetTextUpperCaseSlotName;
extern const std::string_view kSetTextColorSlotName;
extern const std::string_view kSetTextDisableColorSlotName;
extern const std::string_view kSetBackgroundColorSlotName;
extern const std::string_view kSetForegroundColorSlotName;
extern const std::string_view kSetBorderColorSlotName;
extern const std::string_view kDisplayBorderSlotName;
extern const std::string_view kOpenComponentSlotName;
extern const std::string_view kCloseComponentSlotName;
extern const std::string_view kOpenComponentVoidSlotName;
extern const std::string_view kCloseComponentVoidSlotName;
extern const std::string_view kOpenOrCloseSlotName;
extern const std::string_view kCloseOrOpenSlotName;
extern const std::string_view kOpenOrCloseVoidSlotName;
extern const std::string_view kSetHeightSlotName;
extern const std::string_view kSetWidthSlotName;
extern const std::string_view kSimulateMouseClickSlotName;
extern const std::string_view kSimulateMouseDownSlotName;
extern const std::string_view kSimulateMouseUpSlotName;
extern const std::string_view kSimulateMouseHoverSlotName;
extern const std::string_view kSetEnabledSlotName;
extern const std::string_view kSetDisabledSlotName;
extern const std::string_view kSetEnabledVoidSlotName;
extern const std::string_view kSetDisabledVoidSlotName;
extern const std::string_view kSetAlphaSlotName;
extern const std::string_view kSetInterceptMouseClickSlotName;
extern const std::string_view kSetInterceptMouseClickAllowClickOnChildrenSlotName;
extern const std::string_view kSetNotInterceptMouseClickAllowClickOnChildrenSlotName;
extern const std::string_view kSetUnderlinedSlotName;
extern const std::string_view kTooltipDisplayOnlyParamNameSlotName;
extern const std::string_view kActivateComponentFXSlotName;
// "Repaint" repaints the whole component (); SetTitle renames it (string).
extern const std::string_view kRepaintSlotName;
extern const std::string_view kSetTitleSlotName;
// Setters naming the attribute first: SetAttributeInt (string, int), SetAttributeDouble
// (string, double), SetAttributeStr and SetAttributeColor (string, string).
extern const std::string_view kSetAttributeIntSlotName;
extern const std::string_view kSetAttributeDoubleSlotName;
extern const std::string_view kSetAttributeStrSlotName;
extern const std::string_view kSetAttributeColorSlotName;

// Parameter-bound components: ParameterValueChanged (double), ParameterValueChangedWithParamId
// (int, float), DiscreteParameterValueChanged (int); SwitchParam (int), ResetParam (string),
// SetParamValue (double), Parameter_NotifyAll (), Parameter_NotifyFirst (),
// Parameter_NotifyIdx (int, int), SetParamIdForIndex (int, int), and the two assignment slots ().
extern const std::string_view kParameterValueChangedSignalName;
extern const std::string_view kParameterValueChangedWithParamIdSignalName;
extern const std::string_view kDiscreteParameterValueChangedSignalName;
extern const std::string_view kSwitchParamSlotName;
extern const std::string_view kResetParamSlotName;
extern const std::string_view kSetParamValueSlotName;
extern const std::string_view kParameterNotifyAllSlotName;
extern const std::string_view kParameterNotifyFirstSlotName;
extern const std::string_view kParameterNotifyIdxSlotName;
extern const std::string_view kSetParamIdForIndexSlotName;
extern const std::string_view kSelectControllerForAssignmentSlotName;
extern const std::string_view kUnselectControllerForAssignmentSlotName;

// Mouse groups: MouseEnterVoid (), MouseExitVoid (), MouseIsOverGroup (int), DisableMouseEvents
// (int) slot; drop groups: ItemDragEnterVoid (), ItemDragExitVoid (), ItemDragIsOverGroup (int).
extern const std::string_view kMouseEnterVoidSignalName;
extern const std::string_view kMouseExitVoidSignalName;
extern const std::string_view kMouseIsOverGroupSignalName;
extern const std::string_view kDisableMouseEventsSlotName;
extern const std::string_view kItemDragEnterVoidSignalName;
extern const std::string_view kItemDragExitVoidSignalName;
extern const std::string_view kItemDragIsOverGroupSignalName;

// "ActivateComponentFX" + "_" + the decimal index of an entry of the component's effect stack.
std::string MakeActivateComponentFXSlotName(int inIndex);
} // namespace Talvesk::ComponentSignalSlotNames
