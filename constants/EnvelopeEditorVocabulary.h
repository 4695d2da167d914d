/*
 * Declares, without values, the shared names by which the envelope editors, the partial selector,
 * the copy icon and similar controls refer to their attributes, slots and signals. Each constant
 * has external linkage and one definition in the matching source file, so a spelling can change
 * there without recompiling the files that include this header. The price is that includers cannot
 * use the values in constant expressions. The groups follow the elements, and the comments after
 * slots and signals give their argument lists.
 */
#pragma once
// GUI-description names of the multi-point envelope editors, the partial selector, the copy
// icon, the OpenGL slider and the oscilloscopes.
#include <string_view>

namespace Talvesk::EnvelopeEditorVocabulary
{
// BasicMultiPointEnvelopEditor
extern const std::string_view kBasicMultiPointEnvelopEditorIndexAttributeName;
// The type here and in the definition must agree. A constexpr std::string_view is a const
// std::string_view, so the definition counts as the same variable and takes its external linkage
// from this line.
extern const std::string_view kSustainPointImgAttributeName;
extern const std::string_view kHasTensionAttributeName;
extern const std::string_view kDisplayColorAttributeName;
extern const std::string_view kHlColorAttributeName;
extern const std::string_view kLinkFirstLastAttributeName;
extern const std::string_view kZeroFirstLastAttributeName;
extern const std::string_view kZeroLastYAttributeName;
extern const std::string_view kShowRandomAttributeName;
extern const std::string_view kDisplayGridAttributeName;
extern const std::string_view kMagnetismAttributeName;
extern const std::string_view kDisplayFeedbackLineAttributeName;
extern const std::string_view kGridSizeAttributeName;
extern const std::string_view kGridSizeYAttributeName;
extern const std::string_view kGridColorAlphaAttributeName;
extern const std::string_view kGridColorAlphaSnapToGridFactorAttributeName;
extern const std::string_view kGridColorAlphaQuarterLineFactorAttributeName;
extern const std::string_view kInvertLinkParamAttributeName;
// Ends in Name alone, without Attribute, Slot or Signal, and unlike the slots and signals below it
// has no argument list.
extern const std::string_view kEnvelopLastActivePointIndexName;
// The argument lists in these trailing comments are the only record of the signatures in this
// header. The constants are untyped text to the compiler, so a connection made with other argument
// types is not caught by these declarations.
extern const std::string_view kShowRandomSlotName;             // (int)
extern const std::string_view kSendLastPtPositionSignalName;   // (double)
// Takes no arguments, while kSendLastPtPositionSignalName above carries one double, so the
// position travels in the signal and not in the request.
extern const std::string_view kLastPtPositionAskedSlotName;    // ()
extern const std::string_view kIsFirstPointSelectedSignalName; // (int)
extern const std::string_view kIsLastPointSelectedSignalName;  // (int)
extern const std::string_view kStatusSlotName;                 // (int, int)
// Two doubles, in line with the two attributes kGridSizeAttributeName and kGridSizeYAttributeName.
extern const std::string_view kSetGridSizeSlotName;            // (double, double)
extern const std::string_view kResetEditedPointSlotName;       // ()
extern const std::string_view kSetEditedPointSlotName;         // (int)
extern const std::string_view kUpdatingParamBlockSlotName;     // (int)
// IMultiPointEnvelopeEditor
extern const std::string_view kSegmentColorAttributeName;
extern const std::string_view kBipolarLineColorAttributeName;
extern const std::string_view kSegmentThicknessAttributeName;
extern const std::string_view kAlphaMultiplierAttributeName;
extern const std::string_view kMaxPointsAttributeName;
extern const std::string_view kMinPointsAttributeName;
extern const std::string_view kMaxTensionAttributeName;
extern const std::string_view kConstrainedLastPointAttributeName;
extern const std::string_view kDrawAlphaAttributeName;
extern const std::string_view kPrettyAlphaAttributeName;
extern const std::string_view kDrawGlowAttributeName;
extern const std::string_view kFillBottomAttributeName;
// Prefixed with the element because the OpenGLSlider group also has a bipolar attribute and all
// groups share one namespace.
extern const std::string_view kIMultiPointEnvelopeEditorBipolarAttributeName;
extern const std::string_view kWidgetsScaleAttributeName;
extern const std::string_view kSetValueOnMouseUpAttributeName;
extern const std::string_view kWithoutLevelAttributeName;
extern const std::string_view kUsingRatesAttributeName;
extern const std::string_view kInvertedRatesAttributeName;
extern const std::string_view kXRelativeAttributeName;
extern const std::string_view kForceRelativeMoveAttributeName;
extern const std::string_view kPointMovedSignalName; // (int)
// PartialSelector
extern const std::string_view kNbPartialAttributeName;
extern const std::string_view kPartialImgPathAttributeName;
extern const std::string_view kPartialDefaultImgAttributeName;
extern const std::string_view kPartialSelectedImgAttributeName;
extern const std::string_view kPartialDisabledImgAttributeName;
extern const std::string_view kPartialActiveImgAttributeName;
extern const std::string_view kPartialDefaultColorAttributeName;
extern const std::string_view kPartialSelectedColorAttributeName;
extern const std::string_view kPartialActiveColorAttributeName;
extern const std::string_view kPartialHoverColorAttributeName;
extern const std::string_view kUsesAlphasAttributeName;
extern const std::string_view kFlashPartialAttributeName;
// Carries a string and an int, whereas the signal with the similar name,
// kPartialSelectLastActiveSignalSignalName, carries a single int. The two are not interchangeable
// at either end of a connection.
extern const std::string_view kPartialSelectLastActiveSlotName;         // (string, int)
extern const std::string_view kPartialSelectUpdateItemStatusSlotName;   // (int, int)
extern const std::string_view kPartialSelectSendAllStatusSlotName;      // ()
extern const std::string_view kPartialSelectBlinkSlotName;              // (int)
extern const std::string_view kPartialSelectBlinkActiveSlotName;        // ()
extern const std::string_view kPartialSelectItemStatusSignalName;       // (int, int)
// The doubled "Signal" is deliberate to the text: the first belongs to the name itself, the second
// is the suffix used for the kind of constant.
extern const std::string_view kPartialSelectLastActiveSignalSignalName; // (int)
// CopyIcon
extern const std::string_view kCopyIconIndexAttributeName;
// The colour names from here to the circle colours have no element prefix, so another group
// needing a constant of the same identifier has to add a prefix, as
// kPartialDefaultColorAttributeName does.
extern const std::string_view kDefaultColorAttributeName;
extern const std::string_view kSelectedColorAttributeName;
extern const std::string_view kActiveColorAttributeName;
extern const std::string_view kDefaultCircleColorAttributeName;
extern const std::string_view kActiveCircleColorAttributeName;
extern const std::string_view kHoverAttributeName;
extern const std::string_view kShowOnCopyAttributeName;
extern const std::string_view kScStyleAttributeName;
extern const std::string_view kTooltipCopyAttributeName;
extern const std::string_view kTooltipPasteAttributeName;
// Same argument types as kStatusSlotName, but the texts differ: "UpdateStatus" here, "Status"
// there.
extern const std::string_view kUpdateStatusSlotName; // (int, int)
// OpenGLSlider
extern const std::string_view kDiscColorAttributeName;
extern const std::string_view kOpenGLSliderBipolarAttributeName;
// Oscilloscope
extern const std::string_view kZoomAttributeName;
// Joystick path
extern const std::string_view kNbPointsAttributeName;
} // namespace Talvesk::EnvelopeEditorVocabulary
