#pragma once
// The drag sensitivity follows the dragged parameter's position through a named curve,
// optionally as the distance from the parameter's reset value.
#include "basictools/math/mapping/ValueMapping.h"
#include "jucetalvesklib/src/widgets/sliders/SliderComposer.h"

namespace Talvesk::JuceTalveskLib
{
class WithMappedSensitivity : public SliderFeature
{
public:
    static constexpr uint32_t kSliderHooks = SliderHookRows::kMappedSensitivity;

    static void AddAttributes(UI::AttributesTable& ioTable);
    // Throws CException for sensitivities not above 0 or an unknown curve.
    void InitFromXML(const rapidxml::xml_node<char>* inNode, const std::string& inName,
                     UI::SShared& ioShared, const UI::ParametersAttributes& inParams);
    float GetDragSensitivity(const juce::MouseEvent& inEvent, int32_t inParamId);

    bool mBipolar = false;
    MappingTools::ValueMapping mSensitivityMapping;
};
} // namespace Talvesk::JuceTalveskLib
