#pragma once
// GUI-description names of the parameter-bound button and its derived buttons, with the switch
// attribute family composed from one prefix at compile time.
#include <string_view>

namespace Talvesk::ButtonVocabulary
{
// Button
extern const std::string_view kImgPathAttributeName;
extern const std::string_view kNoHoverImgAttributeName;
extern const std::string_view kImgOnAttributeName;
extern const std::string_view kImgOffAttributeName;
extern const std::string_view kImgDisableAttributeName;
extern const std::string_view kImgHoverOnAttributeName;
extern const std::string_view kImgHoverOffAttributeName;
extern const std::string_view kMonostableAttributeName;
extern const std::string_view kIstrigonmousedownAttributeName;
extern const std::string_view kRightClickOnlyAttributeName;
extern const std::string_view kLeftClickOnlyAttributeName;
extern const std::string_view kTextActiveAttributeName;
extern const std::string_view kIconTextActiveAttributeName;
extern const std::string_view kTextGlowActiveAttributeName;
extern const std::string_view kHoverTextAttributeName;
extern const std::string_view kTextColorActiveAttributeName;
extern const std::string_view kTextColorHoverAttributeName;
extern const std::string_view kTextColorHoverActiveAttributeName;
extern const std::string_view kBgActiveColorAttributeName;
extern const std::string_view kBorderActiveColorAttributeName;
extern const std::string_view kBorderHoverColorAttributeName;
extern const std::string_view kBorderHoverActiveColorAttributeName;
extern const std::string_view kHoverActiveColorAttributeName;
extern const std::string_view kIsIconAttributeName;
extern const std::string_view kIconFontAttributeName;
extern const std::string_view kIconFontsizeAttributeName;
extern const std::string_view kIconTextAttributeName;
extern const std::string_view kIconMarginAttributeName;
extern const std::string_view kIconMarginBeforeAttributeName;
extern const std::string_view kIconMarginAfterAttributeName;
extern const std::string_view kTextMarginAfterAttributeName;
extern const std::string_view kVerticalIconAttributeName;
extern const std::string_view kTextBeforeIconAttributeName;
extern const std::string_view kIconXAttributeName;
extern const std::string_view kIconYAttributeName;
extern const std::string_view kIconWAttributeName;
extern const std::string_view kIconHAttributeName;
extern const std::string_view kIconRotationAttributeName;
extern const std::string_view kToggleStateChangedSignalName;           // (int)
extern const std::string_view kToggleStateChangedInvertedSignalName;   // (int)
extern const std::string_view kToggleOnSignalName;                     // ()
extern const std::string_view kToggleOffSignalName;                    // ()
extern const std::string_view kToggleStatusSignalName;                 // (int)
extern const std::string_view kToggleStatusInvertedSignalName;         // (int)
extern const std::string_view kChangeToggleStateSlotName;              // (int)
extern const std::string_view kChangeToggleStateReversedSlotName;      // (int)
extern const std::string_view kChangeToggleStateBasedOnMiddleSlotName; // (double)
inline constexpr std::string_view kSwitchOnSlotName = "SwitchOn";     // ()
inline constexpr std::string_view kSwitchOffSlotName = "SwitchOff";   // ()
extern const std::string_view kSetSwitchColorSlotName;                 // (string)
extern const std::string_view kInverseToggleStateSlotName;             // ()
extern const std::string_view kSetTextInactiveSlotName;                // (string)
extern const std::string_view kSetTextActiveSlotName;                  // (string)
extern const std::string_view kSetTextColorInactiveSlotName;           // (string)
extern const std::string_view kSetTextColorActiveSlotName;             // (string)
extern const std::string_view kSetTextColorHoverSlotName;              // (string)
extern const std::string_view kSetBackgroundColorInactiveSlotName;     // (string)
extern const std::string_view kSetBackgroundColorActiveSlotName;       // (string)
extern const std::string_view kSetBackgroundColorHoverSlotName;        // (string)
extern const std::string_view kSetBorderColorInactiveSlotName;         // (string)
extern const std::string_view kSetBorderColorActiveSlotName;           // (string)
extern const std::string_view kSetIconTextSlotName;                    // (string)
extern const std::string_view kDisplayHoverImageSlotName;              // (int)
// ButtonControlled
extern const std::string_view kAutomaticResetMsAttributeName;
extern const std::string_view kInvertAttributeName;
extern const std::string_view kStateOnValueAttributeName;
extern const std::string_view kStateOnDiscreteValueAttributeName;
extern const std::string_view kStateOffValueAttributeName;
extern const std::string_view kStateOffDiscreteValueAttributeName;
extern const std::string_view kMidiOnlyAttributeName;
// CircularButton
extern const std::string_view kStepAttributeName;
extern const std::string_view kWrapAttributeName;
extern const std::string_view kValuesSkippedAttributeName;
extern const std::string_view kSetValueSkippedSlotName; // (int, int)

// Switch: "switch" is the attribute that turns the switch on and the prefix of every other
// switch attribute, each the prefix followed directly by its suffix.
extern const std::string_view kSwitchAttributePrefix;
extern const std::string_view kSwitchColorAttributeName;
extern const std::string_view kSwitchInactiveColorAttributeName;
extern const std::string_view kSwitchWAttributeName;
extern const std::string_view kSwitchHAttributeName;
extern const std::string_view kSwitchPositionAttributeName;
// The on-state position: the position name followed by "-active".
extern const std::string_view kSwitchPositionActiveAttributeName;
extern const std::string_view kSwitchShadowRadiusAttributeName;
extern const std::string_view kSwitchShadowColorAttributeName;
extern const std::string_view kSwitchShadowXAttributeName;
extern const std::string_view kSwitchShadowYAttributeName;
extern const std::string_view kSwitchBorderThicknessAttributeName;
extern const std::string_view kSwitchBorderColorAttributeName;
// The parameter button's kind, which picks its features.
extern const std::string_view kButtonTypeAttributeName;
} // namespace Talvesk::ButtonVocabulary
