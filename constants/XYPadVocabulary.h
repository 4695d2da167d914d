#pragma once
// GUI-description names of the XY pad, the small curve view, the graduation and matrix lines.
#include <array>
#include <string_view>

namespace Talvesk::XYPadVocabulary
{
// XYPad
extern const std::string_view kForceLockAttributeName;
extern const std::string_view kJumpToMouseAttributeName;
extern const std::string_view kPinName;
extern const std::string_view kPinHoverName;
extern const std::string_view kForceLockSlotName;      // (int)
extern const std::string_view kOpenOrClosePinSlotName; // (int)
// XYParameterPin
extern const std::string_view kTimeMsAttributeName;
extern const std::string_view kResetFromParentAttributeName;
// VocalFilterComponentXY
extern const std::string_view kInitcurrentxySlotName; // ()
extern const std::string_view kVocalFilterComponentXYColorAttributeName;
// CurveSmallView
extern const std::string_view kCurveName;
extern const std::string_view kRemanenceName;
extern const std::string_view kTrackingName;
extern const std::string_view kActiveName;
extern const std::string_view kQuantizationName;
// GraduationComponent
extern const std::string_view kPaddingAttributeName;
extern const std::string_view kParamAttributeName;
extern const std::string_view kMappingTypeAttributeName;
extern const std::string_view kMappingMinAttributeName;
extern const std::string_view kMappingMaxAttributeName;
extern const std::string_view kMappingPrecisionAttributeName;
extern const std::string_view kMinDistanceAttributeName;
extern const std::string_view kSubGraduationMinDistanceAttributeName;
extern const std::string_view kGraduationStepAttributeName;
extern const std::string_view kSubGraduationStepAttributeName;
extern const std::string_view kFactorAttributeName;
extern const std::string_view kGraduationLineWidthAttributeName;
extern const std::string_view kSubGraduationLineWidthAttributeName;
extern const std::string_view kGraduationLineDistanceAttributeName;
extern const std::string_view kGraduationColorAttributeName;
extern const std::string_view kDrawTextAttributeName;
extern const std::string_view kStyleAttributeName;
extern const std::string_view kBottomToTopName;
extern const std::string_view kTopToBottomName;
extern const std::string_view kLeftToRightName;
extern const std::string_view kRightToLeftName;
// MatrixLine
extern const std::string_view kImgPathAttributeName;
extern const std::string_view kImgOnAttributeName;
extern const std::string_view kImgOffAttributeName;
extern const std::string_view kNbColumnAttributeName;
extern const std::string_view kMaskAttributeName;
extern const std::string_view kMouseToParentAttributeName;
// MatrixHighlight
extern const std::string_view kColumnsAttributeName;
extern const std::string_view kHlColorAttributeName;
extern const std::string_view kMatrixHighlightColorAttributeName;

// Roles of the XY pad's parameters; the position is the parameter's index.
extern const std::array<std::string_view, 3> kXYPadParamNames;
} // namespace Talvesk::XYPadVocabulary
