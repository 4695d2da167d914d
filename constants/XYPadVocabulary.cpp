#include "constants/XYPadVocabulary.h"

namespace Talvesk::XYPadVocabulary
{
constexpr std::string_view kForceLockAttributeName = "force-lock";
constexpr std::string_view kJumpToMouseAttributeName = "jump-to-mouse";
constexpr std::string_view kPinName = "Pin";
constexpr std::string_view kPinHoverName = "Pin Hover";
constexpr std::string_view kForceLockSlotName = "ForceLock";
constexpr std::string_view kOpenOrClosePinSlotName = "OpenOrClosePin";
constexpr std::string_view kTimeMsAttributeName = "time-ms";
constexpr std::string_view kResetFromParentAttributeName = "reset-from-parent";
constexpr std::string_view kInitcurrentxySlotName = "initcurrentxy";
constexpr std::string_view kVocalFilterComponentXYColorAttributeName = "color";
constexpr std::string_view kCurveName = "Curve";
constexpr std::string_view kRemanenceName = "Remanence";
constexpr std::string_view kTrackingName = "Tracking";
constexpr std::string_view kActiveName = "Active";
constexpr std::string_view kQuantizationName = "Quantization";
constexpr std::string_view kPaddingAttributeName = "padding";
constexpr std::string_view kParamAttributeName = "param";
constexpr std::string_view kMappingTypeAttributeName = "mapping-type";
constexpr std::string_view kMappingMinAttributeName = "mapping-min";
constexpr std::string_view kMappingMaxAttributeName = "mapping-max";
constexpr std::string_view kMappingPrecisionAttributeName = "mapping-precision";
constexpr std::string_view kMinDistanceAttributeName = "min-distance";
constexpr std::string_view kSubGraduationMinDistanceAttributeName = "sub-graduation-min-distance";
constexpr std::string_view kGraduationStepAttributeName = "graduation-step";
constexpr std::string_view kSubGraduationStepAttributeName = "sub-graduation-step";
constexpr std::string_view kFactorAttributeName = "factor";
constexpr std::string_view kGraduationLineWidthAttributeName = "graduation-line-width";
constexpr std::string_view kSubGraduationLineWidthAttributeName = "sub-graduation-line-width";
constexpr std::string_view kGraduationLineDistanceAttributeName = "graduation-line-distance";
constexpr std::string_view kGraduationColorAttributeName = "graduation-color";
constexpr std::string_view kDrawTextAttributeName = "draw-text";
constexpr std::string_view kStyleAttributeName = "style";
constexpr std::string_view kBottomToTopName = "bottom-to-top";
constexpr std::string_view kTopToBottomName = "top-to-bottom";
constexpr std::string_view kLeftToRightName = "left-to-right";
constexpr std::string_view kRightToLeftName = "right-to-left";
constexpr std::string_view kImgPathAttributeName = "img-path";
constexpr std::string_view kImgOnAttributeName = "img-on";
constexpr std::string_view kImgOffAttributeName = "img-off";
constexpr std::string_view kNbColumnAttributeName = "nb-column";
constexpr std::string_view kMaskAttributeName = "mask";
constexpr std::string_view kMouseToParentAttributeName = "mouse-to-parent";
constexpr std::string_view kColumnsAttributeName = "columns";
constexpr std::string_view kHlColorAttributeName = "hl-color";
constexpr std::string_view kMatrixHighlightColorAttributeName = "color";

constexpr std::array<std::string_view, 3> kXYPadParamNames{"XYPad X", "XYPad Y", "XYPad Lock"};
} // namespace Talvesk::XYPadVocabulary
