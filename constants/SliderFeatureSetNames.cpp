#include "constants/SliderFeatureSetNames.h"

#include "constants/ComponentAttributeNames.h"
#include "constants/FixedTable.h"

namespace Talvesk::SliderFeatureSetNames
{
constexpr std::string_view kAutomaticResetMsAttributeName = "automatic-reset-ms";
constexpr std::string_view kHoverAnimationAttributeName = "hover-animation";

constexpr std::string_view kPlainFeatureSetName = "";
constexpr std::string_view kFaderFeatureSetName = "fader";
constexpr std::string_view kDoubleFeatureSetName = "double";
constexpr std::string_view kModulationFeatureSetName = "modulation";
constexpr std::string_view kFeedbackFeatureSetName = "feedback";
constexpr std::string_view kFaderfeedbackFeatureSetName = "faderfeedback";
constexpr std::string_view kGhostFeatureSetName = "ghost";
constexpr std::string_view kGhostfaderFeatureSetName = "ghostfader";
constexpr std::string_view kMagneticFeatureSetName = "magnetic";
constexpr std::string_view kDoublemagneticFeatureSetName = "doublemagnetic";
constexpr std::string_view kMagneticfaderFeatureSetName = "magneticfader";
constexpr std::string_view kMagneticmodulationFeatureSetName = "magneticmodulation";
constexpr std::string_view kMagneticmodfaderFeatureSetName = "magneticmodfader";
constexpr std::string_view kHiddenandvaryingFeatureSetName = "hiddenandvarying";
constexpr std::string_view kMagnetichiddenandvaryingFeatureSetName = "magnetichiddenandvarying";
constexpr std::string_view kMappedSensitivityFeatureSetName = "mapped_sensitivity";
constexpr std::string_view kDoubleandmodFeatureSetName = "doubleandmod";
constexpr std::string_view kModfaderFeatureSetName = "modfader";
constexpr std::string_view kDoublemodfaderFeatureSetName = "doublemodfader";
constexpr std::string_view kConstrainedFeatureSetName = "constrained";
constexpr std::string_view kCustomresetFeatureSetName = "customreset";
constexpr std::string_view kCustomresetfaderFeatureSetName = "customresetfader";
constexpr std::string_view kSwitchFeatureSetName = "switch";
constexpr std::string_view kDiscretizedFeatureSetName = "discretized";
constexpr std::string_view kDiscretizedmappedsensitivityFeatureSetName =
    "discretizedmappedsensitivity";
constexpr std::string_view kModulationdiscretizedFeatureSetName = "modulationdiscretized";
constexpr std::string_view kHighlightFeatureSetName = "highlight";
constexpr std::string_view kModulationhighlightFeatureSetName = "modulationhighlight";
constexpr std::string_view kModulationhighlightdiscretizedFeatureSetName =
    "modulationhighlightdiscretized";
constexpr std::string_view kMagneticmodulationhighlightdiscretizedFeatureSetName =
    "magneticmodulationhighlightdiscretized";
constexpr std::string_view kMagneticmodulationhighlightFeatureSetName =
    "magneticmodulationhighlight";
constexpr std::string_view kMouseupnotifierFeatureSetName = "mouseupnotifier";
constexpr std::string_view kMagneticswitchFeatureSetName = "magneticswitch";
constexpr std::string_view kMagneticfaderswitchFeatureSetName = "magneticfaderswitch";
constexpr std::string_view kMousedownparamFeatureSetName = "mousedownparam";
constexpr std::string_view kRandomfaderFeatureSetName = "randomfader";
constexpr std::string_view kMagneticrandomfaderFeatureSetName = "magneticrandomfader";
constexpr std::string_view kParametersumFeatureSetName = "parametersum";
constexpr std::string_view kMagneticdiscretizedFeatureSetName = "magneticdiscretized";
constexpr std::string_view kMagneticfeedbackFeatureSetName = "magneticfeedback";
constexpr std::string_view kRadomfaderandtooltipFeatureSetName = "radomfaderandtooltip";
constexpr std::string_view kMagnetichiddenandvaryingfeedbackFeatureSetName =
    "magnetichiddenandvaryingfeedback";
constexpr std::string_view kMagneticconstrainedfaderFeatureSetName = "magneticconstrainedfader";
constexpr std::string_view kConstrainedfaderFeatureSetName = "constrainedfader";
constexpr std::string_view kAutofadeFeatureSetName = "autofade";
constexpr std::string_view kAutofoldFeatureSetName = "autofold";

constexpr std::array<std::string_view, 46> kFeatureSetNames{
    kPlainFeatureSetName,
    kFaderFeatureSetName,
    kDoubleFeatureSetName,
    kModulationFeatureSetName,
    kFeedbackFeatureSetName,
    kFaderfeedbackFeatureSetName,
    kGhostFeatureSetName,
    kGhostfaderFeatureSetName,
    kMagneticFeatureSetName,
    kDoublemagneticFeatureSetName,
    kMagneticfaderFeatureSetName,
    kMagneticmodulationFeatureSetName,
    kMagneticmodfaderFeatureSetName,
    kHiddenandvaryingFeatureSetName,
    kMagnetichiddenandvaryingFeatureSetName,
    kMappedSensitivityFeatureSetName,
    kDoubleandmodFeatureSetName,
    kModfaderFeatureSetName,
    kDoublemodfaderFeatureSetName,
    kConstrainedFeatureSetName,
    kCustomresetFeatureSetName,
    kCustomresetfaderFeatureSetName,
    kSwitchFeatureSetName,
    kDiscretizedFeatureSetName,
    kDiscretizedmappedsensitivityFeatureSetName,
    kModulationdiscretizedFeatureSetName,
    kHighlightFeatureSetName,
    kModulationhighlightFeatureSetName,
    kModulationhighlightdiscretizedFeatureSetName,
    kMagneticmodulationhighlightdiscretizedFeatureSetName,
    kMagneticmodulationhighlightFeatureSetName,
    kMouseupnotifierFeatureSetName,
    kMagneticswitchFeatureSetName,
    kMagneticfaderswitchFeatureSetName,
    kMousedownparamFeatureSetName,
    kRandomfaderFeatureSetName,
    kMagneticrandomfaderFeatureSetName,
    kParametersumFeatureSetName,
    kMagneticdiscretizedFeatureSetName,
    kMagneticfeedbackFeatureSetName,
    kRadomfaderandtooltipFeatureSetName,
    kMagnetichiddenandvaryingfeedbackFeatureSetName,
    kMagneticconstrainedfaderFeatureSetName,
    kConstrainedfaderFeatureSetName,
    kAutofadeFeatureSetName,
    kAutofoldFeatureSetName,
};

namespace
{
constexpr std::string_view kCenterPrefix = "center-";
using ComponentAttributeNames::kNoiseAlphaAttributePart;
using ComponentAttributeNames::kNoiseAttributePart;
using ComponentAttributeNames::kNoiseTextureAttributePart;
} // namespace

constexpr std::string_view kCenterNoiseAttributeName =
    Constants::JoinedText<kCenterPrefix, kNoiseAttributePart>::kValue;
constexpr std::string_view kCenterNoiseTextureAttributeName =
    Constants::JoinedText<kCenterPrefix, kNoiseTextureAttributePart>::kValue;
constexpr std::string_view kCenterNoiseAlphaAttributeName =
    Constants::JoinedText<kCenterPrefix, kNoiseAlphaAttributePart>::kValue;
} // namespace Talvesk::SliderFeatureSetNames
