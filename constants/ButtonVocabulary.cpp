#include "constants/ButtonVocabulary.h"

#include "constants/FixedTable.h"

namespace Talvesk::ButtonVocabulary
{
constexpr std::string_view kImgPathAttributeName = "img-path";
constexpr std::string_view kNoHoverImgAttributeName = "no-hover-img";
constexpr std::string_view kImgOnAttributeName = "img-on";
constexpr std::string_view kImgOffAttributeName = "img-off";
constexpr std::string_view kImgDisableAttributeName = "img-disable";
constexpr std::string_view kImgHoverOnAttributeName = "img-hover-on";
constexpr std::string_view kImgHoverOffAttributeName = "img-hover-off";
constexpr std::string_view kMonostableAttributeName = "monostable";
constexpr std::string_view kIstrigonmousedownAttributeName = "istrigonmousedown";
constexpr std::string_view kRightClickOnlyAttributeName = "right-click-only";
constexpr std::string_view kLeftClickOnlyAttributeName = "left-click-only";
constexpr std::string_view kTextActiveAttributeName = "text-active";
constexpr std::string_view kIconTextActiveAttributeName = "icon-text-active";
constexpr std::string_view kTextGlowActiveAttributeName = "text-glow-active";
constexpr std::string_view kHoverTextAttributeName = "hover-text";
constexpr std::string_view kTextColorActiveAttributeName = "text-color-active";
constexpr std::string_view kTextColorHoverAttributeName = "text-color-hover";
constexpr std::string_view kTextColorHoverActiveAttributeName = "text-color-hover-active";
constexpr std::string_view kBgActiveColorAttributeName = "bg-active-color";
constexpr std::string_view kBorderActiveColorAttributeName = "border-active-color";
constexpr std::string_view kBorderHoverColorAttributeName = "border-hover-color";
constexpr std::string_view kBorderHoverActiveColorAttributeName = "border-hover-active-color";
constexpr std::string_view kHoverActiveColorAttributeName = "hover-active-color";
constexpr std::string_view kIsIconAttributeName = "is-icon";
constexpr std::string_view kIconFontAttributeName = "icon-font";
constexpr std::string_view kIconFontsizeAttributeName = "icon-fontsize";
constexpr std::string_view kIconTextAttributeName = "icon-text";
constexpr std::string_view kIconMarginAttributeName = "icon-margin";
constexpr std::string_view kIconMarginBeforeAttributeName = "icon-margin-before";
constexpr std::string_view kIconMarginAfterAttributeName = "icon-margin-after";
constexpr std::string_view kTextMarginAfterAttributeName = "text-margin-after";
constexpr std::string_view kVerticalIconAttributeName = "vertical-icon";
constexpr std::string_view kTextBeforeIconAttributeName = "text-before-icon";
constexpr std::string_view kIconXAttributeName = "icon-x";
constexpr std::string_view kIconYAttributeName = "icon-y";
constexpr std::string_view kIconWAttributeName = "icon-w";
constexpr std::string_view kIconHAttributeName = "icon-h";
constexpr std::string_view kIconRotationAttributeName = "icon-rotation";
constexpr std::string_view kToggleStateChangedSignalName = "ToggleStateChanged";
constexpr std::string_view kToggleStateChangedInvertedSignalName = "ToggleStateChangedInverted";
constexpr std::string_view kToggleOnSignalName = "ToggleOn";
constexpr std::string_view kToggleOffSignalName = "ToggleOff";
constexpr std::string_view kToggleStatusSignalName = "ToggleStatus";
constexpr std::string_view kToggleStatusInvertedSignalName = "ToggleStatusInverted";
constexpr std::string_view kChangeToggleStateSlotName = "ChangeToggleState";
constexpr std::string_view kChangeToggleStateReversedSlotName = "ChangeToggleStateReversed";
constexpr std::string_view kChangeToggleStateBasedOnMiddleSlotName =
    "ChangeToggleStateBasedOnMiddle";
constexpr std::string_view kSetSwitchColorSlotName = "SetSwitchColor";
constexpr std::string_view kInverseToggleStateSlotName = "InverseToggleState";
constexpr std::string_view kSetTextInactiveSlotName = "SetTextInactive";
constexpr std::string_view kSetTextActiveSlotName = "SetTextActive";
constexpr std::string_view kSetTextColorInactiveSlotName = "SetTextColorInactive";
constexpr std::string_view kSetTextColorActiveSlotName = "SetTextColorActive";
constexpr std::string_view kSetTextColorHoverSlotName = "SetTextColorHover";
constexpr std::string_view kSetBackgroundColorInactiveSlotName = "SetBackgroundColorInactive";
constexpr std::string_view kSetBackgroundColorActiveSlotName = "SetBackgroundColorActive";
constexpr std::string_view kSetBackgroundColorHoverSlotName = "SetBackgroundColorHover";
constexpr std::string_view kSetBorderColorInactiveSlotName = "SetBorderColorInactive";
constexpr std::string_view kSetBorderColorActiveSlotName = "SetBorderColorActive";
constexpr std::string_view kSetIconTextSlotName = "SetIconText";
constexpr std::string_view kDisplayHoverImageSlotName = "DisplayHoverImage";
constexpr std::string_view kAutomaticResetMsAttributeName = "automatic-reset-ms";
constexpr std::string_view kInvertAttributeName = "invert";
constexpr std::string_view kStateOnValueAttributeName = "state-on-value";
constexpr std::string_view kStateOnDiscreteValueAttributeName = "state-on-discrete-value";
constexpr std::string_view kStateOffValueAttributeName = "state-off-value";
constexpr std::string_view kStateOffDiscreteValueAttributeName = "state-off-discrete-value";
constexpr std::string_view kMidiOnlyAttributeName = "midi-only";
constexpr std::string_view kStepAttributeName = "step";
constexpr std::string_view kWrapAttributeName = "wrap";
constexpr std::string_view kValuesSkippedAttributeName = "values-skipped";
constexpr std::string_view kSetValueSkippedSlotName = "SetValueSkipped";

constexpr std::string_view kSwitchAttributePrefix = "switch";

namespace
{
constexpr std::string_view kColorSuffix = "-color";
constexpr std::string_view kInactiveColorSuffix = "-inactive-color";
constexpr std::string_view kWSuffix = "-w";
constexpr std::string_view kHSuffix = "-h";
constexpr std::string_view kPositionSuffix = "-position";
constexpr std::string_view kActiveSuffix = "-active";
constexpr std::string_view kShadowRadiusSuffix = "-shadow-radius";
constexpr std::string_view kShadowColorSuffix = "-shadow-color";
constexpr std::string_view kShadowXSuffix = "-shadow-x";
constexpr std::string_view kShadowYSuffix = "-shadow-y";
constexpr std::string_view kBorderThicknessSuffix = "-border-thickness";
constexpr std::string_view kBorderColorSuffix = "-border-color";

template <const std::string_view& inSuffix>
constexpr std::string_view kSwitchName =
    Constants::JoinedText<kSwitchAttributePrefix, inSuffix>::kValue;
} // namespace

constexpr std::string_view kSwitchColorAttributeName = kSwitchName<kColorSuffix>;
constexpr std::string_view kSwitchInactiveColorAttributeName = kSwitchName<kInactiveColorSuffix>;
constexpr std::string_view kSwitchWAttributeName = kSwitchName<kWSuffix>;
constexpr std::string_view kSwitchHAttributeName = kSwitchName<kHSuffix>;
constexpr std::string_view kSwitchPositionAttributeName = kSwitchName<kPositionSuffix>;
constexpr std::string_view kSwitchPositionActiveAttributeName =
    Constants::JoinedText<kSwitchPositionAttributeName, kActiveSuffix>::kValue;
constexpr std::string_view kSwitchShadowRadiusAttributeName = kSwitchName<kShadowRadiusSuffix>;
constexpr std::string_view kSwitchShadowColorAttributeName = kSwitchName<kShadowColorSuffix>;
constexpr std::string_view kSwitchShadowXAttributeName = kSwitchName<kShadowXSuffix>;
constexpr std::string_view kSwitchShadowYAttributeName = kSwitchName<kShadowYSuffix>;
constexpr std::string_view kSwitchBorderThicknessAttributeName =
    kSwitchName<kBorderThicknessSuffix>;
constexpr std::string_view kSwitchBorderColorAttributeName = kSwitchName<kBorderColorSuffix>;
constexpr std::string_view kButtonTypeAttributeName = "type";
} // namespace Talvesk::ButtonVocabulary
