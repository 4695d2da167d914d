#include "constants/VuMeterListVocabulary.h"

#include <algorithm>

namespace Talvesk::VuMeterListVocabulary
{
constexpr std::string_view kResetModeName = "Reset Mode";
constexpr std::string_view kPeakName = "Peak";
constexpr std::string_view kVuMeterClipResetTimeAttributeName = "reset-time";
constexpr std::string_view kGlowMarginVerticalAttributeName = "glow-margin-vertical";
constexpr std::string_view kGlowMarginHorizontalAttributeName = "glow-margin-horizontal";
constexpr std::string_view kVuMeterPeakDisplayResetTimeAttributeName = "reset-time";
constexpr std::string_view kDisplayDBAttributeName = "display-dB";
constexpr std::string_view kItemName = "Item";
constexpr std::string_view kCleanName = "Clean";
constexpr std::string_view kFitOnChildResizeAttributeName = "fit-on-child-resize";
constexpr std::string_view kAllowEmptySelectionAttributeName = "allow-empty-selection";
constexpr std::string_view kAllowMultipleSelectionAttributeName = "allow-multiple-selection";
constexpr std::string_view kMultiSelectOrderAttributeName = "multi-select-order";
constexpr std::string_view kActiveColorAttributeName = "active-color";
constexpr std::string_view kSCListLastActiveSignalName = "SCList_LastActive";
constexpr std::string_view kSCListCleanItemSignalName = "SCList_CleanItem";
constexpr std::string_view kSCListUpdateLastActiveSlotName = "SCList_UpdateLastActive";
constexpr std::string_view kTemplateCompAttributeName = "template-comp";
constexpr std::string_view kInitialNbElemAttributeName = "initial-nb-elem";
constexpr std::string_view kPaddingAttributeName = "padding";
constexpr std::string_view kDisplayAttributeName = "display";
constexpr std::string_view kSignalsName = "signals";
constexpr std::string_view kResizeSlotName = "Resize";
constexpr std::string_view kEmplaceBackSlotName = "EmplaceBack";
constexpr std::string_view kDeleteBackSlotName = "DeleteBack";

constexpr std::array<std::string_view, 2> kDynaListDisplayNames{"vertical", "grid"};

int32_t GetDynaListDisplayMode(std::string_view inValue)
{
    const auto found =
        std::find(kDynaListDisplayNames.begin(), kDynaListDisplayNames.end(), inValue);
    return found == kDynaListDisplayNames.end()
               ? 0
               : static_cast<int32_t>(found - kDynaListDisplayNames.begin());
}
constexpr std::string_view kBacklightAttributeName = "backlight";
constexpr std::string_view kGlowAttributeName = "glow";
constexpr std::string_view kGlowAlphaAttributeName = "glow-alpha";
constexpr std::string_view kSeparationThicknessAttributeName = "separation-thickness";
} // namespace Talvesk::VuMeterListVocabulary
