#pragma once
// GUI-description names of the clip and peak meters, the selection list and the dynamic list.
#include <array>
#include <cstdint>
#include <string_view>

namespace Talvesk::VuMeterListVocabulary
{
// VuMeterClip
extern const std::string_view kResetModeName;
extern const std::string_view kPeakName;
extern const std::string_view kVuMeterClipResetTimeAttributeName;
extern const std::string_view kGlowMarginVerticalAttributeName;
extern const std::string_view kGlowMarginHorizontalAttributeName;
// VuMeterPeakDisplay
extern const std::string_view kVuMeterPeakDisplayResetTimeAttributeName;
extern const std::string_view kDisplayDBAttributeName;
// SCList
extern const std::string_view kItemName;
extern const std::string_view kCleanName;
extern const std::string_view kFitOnChildResizeAttributeName;
extern const std::string_view kAllowEmptySelectionAttributeName;
extern const std::string_view kAllowMultipleSelectionAttributeName;
extern const std::string_view kMultiSelectOrderAttributeName;
extern const std::string_view kActiveColorAttributeName;
extern const std::string_view kSCListLastActiveSignalName;     // (string, int)
extern const std::string_view kSCListCleanItemSignalName;      // (string, int)
extern const std::string_view kSCListUpdateLastActiveSlotName; // (int)
// DynaList
extern const std::string_view kTemplateCompAttributeName;
extern const std::string_view kInitialNbElemAttributeName;
extern const std::string_view kPaddingAttributeName;
extern const std::string_view kDisplayAttributeName;
extern const std::string_view kSignalsName;
extern const std::string_view kResizeSlotName;      // (int)
extern const std::string_view kEmplaceBackSlotName; // ()
extern const std::string_view kDeleteBackSlotName;  // ()

// "display" values of the dynamic list; the position is the display mode.
extern const std::array<std::string_view, 2> kDynaListDisplayNames;
// Display mode of a "display" value: its position, 0 for an absent or unknown value.
int32_t GetDynaListDisplayMode(std::string_view inValue);
// SoftVuMeter
extern const std::string_view kBacklightAttributeName;
extern const std::string_view kGlowAttributeName;
extern const std::string_view kGlowAlphaAttributeName;
extern const std::string_view kSeparationThicknessAttributeName;
} // namespace Talvesk::VuMeterListVocabulary
