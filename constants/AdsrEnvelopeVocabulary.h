/*
 * Gives widget code named constants to use in place of string literals, so a mistyped name fails
 * to compile instead of failing a lookup at run time. The declarations carry no values; those are
 * in the matching source file, and editing a text there does not force the includers to be
 * rebuilt. In return, includers cannot use the values in constant expressions such as
 * static_assert. A new name needs a declaration here and a definition there, and one that is
 * declared but not defined is noticed only by the linker, once something uses it.
 */
#pragma once
// GUI-description names of the ADSR envelope view, the histogram, the draggable point style and
// two cable and modulator attributes.
#include <array>
#include <string_view>

namespace Talvesk::AdsrEnvelopeVocabulary
{
// ADSREnvelope
extern const std::string_view kIndexAttributeName;
extern const std::string_view kSustainStyleAttributeName;
extern const std::string_view kSustainSizeAttributeName;
extern const std::string_view kUsingRatesAttributeName;
extern const std::string_view kLinearTimeAttributeName;
extern const std::string_view kShiftDragEnableAttributeName;
extern const std::string_view kDrawGlowAttributeName;
extern const std::string_view kFillBelowAttributeName;
extern const std::string_view kPrettyAlphaAttributeName;
extern const std::string_view kBipolarAttributeName;
extern const std::string_view kLineThicknessAttributeName;
extern const std::string_view kPrettyAlphaAmountAttributeName;
extern const std::string_view kDefaultColorAttributeName;
extern const std::string_view kHlColorAttributeName;
extern const std::string_view kFakeDecayReleaseCurveAttributeName;
extern const std::string_view kFakeReleaseCurveAttributeName;
extern const std::string_view kWidgetsScaleAttributeName;
extern const std::string_view kAllowCurveEditionAttributeName;
extern const std::string_view kGridColorAttributeName;
extern const std::string_view kHorizontalGridAttributeName;
extern const std::string_view kVerticalGridAttributeName;
// The note behind a slot or signal lists its arguments, here two ints. The compiler does not check
// it, since the constant is only text, so it must be kept in step by hand with the component that
// implements the slot.
extern const std::string_view kAdsrenvelopeStatusSlotName;                // (int, int)
extern const std::string_view kLastPtPositionAskedSlotName;               // ()
// The slot above takes nothing, while this signal carries a double. BlockGroupVocabulary has
// constants with the same two identifiers and texts; they are separate objects, so editing one
// pair leaves the other as it was. Code that opens both namespaces with using directives has to
// qualify these names.
extern const std::string_view kSendLastPtPositionSignalName;              // (double)
extern const std::string_view kADSREnvelopeSetPointInnerDotColorSlotName; // (string)
// Histogram
extern const std::string_view kSignedAttributeName;
// Not the same attribute as kFeedbackTypeAttributeName at the end of the namespace: the texts are
// "feedback-mode" and "feedback-type".
extern const std::string_view kFeedbackModeAttributeName;
extern const std::string_view kShiftAttributeName;
extern const std::string_view kBarsCountAttributeName;
extern const std::string_view kTooltipTextAttributeName;
extern const std::string_view kAnimationTriggeredSignalName; // ()
extern const std::string_view kSwitchToolSlotName;           // (int)
extern const std::string_view kSwitchRestrictionSlotName;    // (int)
extern const std::string_view kResetSlotName;                // ()
extern const std::string_view kAnimateSlotName;              // ()
extern const std::string_view kSineHarmonicsSlotName;        // ()
extern const std::string_view kSawtoothHarmonicsSlotName;    // ()
extern const std::string_view kTriangleHarmonicsSlotName;    // ()
extern const std::string_view kSquareHarmonicsSlotName;      // ()
extern const std::string_view kTrianglePhasesSlotName;       // ()
// Owner
extern const std::string_view kPtShapeAttributeName;
extern const std::string_view kPtColorAttributeName;
extern const std::string_view kPtFillColorAttributeName;
extern const std::string_view kPtFillAttributeName;
extern const std::string_view kFlatDesignAttributeName;
extern const std::string_view kPtImgAttributeName;
extern const std::string_view kDiplayPtImgAttributeName;
extern const std::string_view kDisplayPtOnHoverAttributeName;
extern const std::string_view kCircledPtAttributeName;
extern const std::string_view kCircledPtColorAttributeName;
extern const std::string_view kDisplayPtShadowAttributeName;
extern const std::string_view kPtShadowColorAttributeName;
extern const std::string_view kPtShadowSizeAttributeName;
extern const std::string_view kPtShadowXAttributeName;
extern const std::string_view kPtShadowYAttributeName;
extern const std::string_view kPtBorderThicknessAttributeName;
extern const std::string_view kPtDotColorAttributeName;
extern const std::string_view kPtDotSizeAttributeName;
extern const std::string_view kSetPointColorSlotName;              // (string)
// The envelope has a constant with this same text. Use the one that belongs to the component at
// hand, so that a later change to one of them stays local.
extern const std::string_view kOwnerSetPointInnerDotColorSlotName; // (string)
// StackableCableOutput
extern const std::string_view kStackMaxAttributeName;
// VoiceModulator
extern const std::string_view kActiveColorAttributeName;

// Roles of the ADSR envelope's parameters; the position is the parameter's index.
extern const std::array<std::string_view, 16> kADSREnvelopeParamNames;
// "sustain-style" values; the position is the style, any other text means "none".
extern const std::array<std::string_view, 3> kSustainStyleNames;
// "pt-shape" values; the first is the default.
extern const std::array<std::string_view, 2> kPointShapeNames;
// From here on the order of the declarations has no effect, because each name is reached by its
// identifier. In the three arrays above it is the position that counts.
extern const std::string_view kPtImgIndexAttributeName;
extern const std::string_view kSegPtColorAttributeName;
extern const std::string_view kFeedbackColorAttributeName;
extern const std::string_view kFeedbackWidthAttributeName;
extern const std::string_view kFeedbackPointSizeAttributeName;
extern const std::string_view kPointSizeAttributeName;
extern const std::string_view kFeedbackTypeAttributeName;
} // namespace Talvesk::AdsrEnvelopeVocabulary
