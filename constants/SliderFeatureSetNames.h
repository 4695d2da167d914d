#pragma once
// Feature-set names the slider factory matches against a slider's "type", the common slider
// settings and the drawn knob's centre-noise attributes.
#include <array>
#include <string_view>

namespace Talvesk::SliderFeatureSetNames
{
// ISlider
extern const std::string_view kAutomaticResetMsAttributeName;
extern const std::string_view kHoverAnimationAttributeName;

// Feature-set names, in definition order.
extern const std::string_view kPlainFeatureSetName;
extern const std::string_view kFaderFeatureSetName;
extern const std::string_view kDoubleFeatureSetName;
extern const std::string_view kModulationFeatureSetName;
extern const std::string_view kFeedbackFeatureSetName;
extern const std::string_view kFaderfeedbackFeatureSetName;
extern const std::string_view kGhostFeatureSetName;
extern const std::string_view kGhostfaderFeatureSetName;
extern const std::string_view kMagneticFeatureSetName;
extern const std::string_view kDoublemagneticFeatureSetName;
extern const std::string_view kMagneticfaderFeatureSetName;
extern const std::string_view kMagneticmodulationFeatureSetName;
extern const std::string_view kMagneticmodfaderFeatureSetName;
extern const std::string_view kHiddenandvaryingFeatureSetName;
extern const std::string_view kMagnetichiddenandvaryingFeatureSetName;
extern const std::string_view kMappedSensitivityFeatureSetName;
extern const std::string_view kDoubleandmodFeatureSetName;
extern const std::string_view kModfaderFeatureSetName;
extern const std::string_view kDoublemodfaderFeatureSetName;
extern const std::string_view kConstrainedFeatureSetName;
extern const std::string_view kCustomresetFeatureSetName;
extern const std::string_view kCustomresetfaderFeatureSetName;
extern const std::string_view kSwitchFeatureSetName;
extern const std::string_view kDiscretizedFeatureSetName;
extern const std::string_view kDiscretizedmappedsensitivityFeatureSetName;
extern const std::string_view kModulationdiscretizedFeatureSetName;
extern const std::string_view kHighlightFeatureSetName;
extern const std::string_view kModulationhighlightFeatureSetName;
extern const std::string_view kModulationhighlightdiscretizedFeatureSetName;
extern const std::string_view kMagneticmodulationhighlightdiscretizedFeatureSetName;
extern const std::string_view kMagneticmodulationhighlightFeatureSetName;
extern const std::string_view kMouseupnotifierFeatureSetName;
extern const std::string_view kMagneticswitchFeatureSetName;
extern const std::string_view kMagneticfaderswitchFeatureSetName;
extern const std::string_view kMousedownparamFeatureSetName;
extern const std::string_view kRandomfaderFeatureSetName;
extern const std::string_view kMagneticrandomfaderFeatureSetName;
extern const std::string_view kParametersumFeatureSetName;
extern const std::string_view kMagneticdiscretizedFeatureSetName;
extern const std::string_view kMagneticfeedbackFeatureSetName;
extern const std::string_view kRadomfaderandtooltipFeatureSetName;
extern const std::string_view kMagnetichiddenandvaryingfeedbackFeatureSetName;
extern const std::string_view kMagneticconstrainedfaderFeatureSetName;
extern const std::string_view kConstrainedfaderFeatureSetName;
extern const std::string_view kAutofadeFeatureSetName;
extern const std::string_view kAutofoldFeatureSetName;

// The 46 names above, in the same order.
extern const std::array<std::string_view, 46> kFeatureSetNames;

// Centre noise of the drawn knob: "center-" followed by the noise attribute names.
extern const std::string_view kCenterNoiseAttributeName;
extern const std::string_view kCenterNoiseTextureAttributeName;
extern const std::string_view kCenterNoiseAlphaAttributeName;
} // namespace Talvesk::SliderFeatureSetNames
