#pragma once
// The drag sensitivity follows the parameter's position through a named curve between a
// minimum and a maximum sensitivity, measured from the reset value when bipolar.
#include "basictools/math/mapping/ValueMapping.h"
#include "jucetalvesklib/src/widgets/sliders/SliderComposer.h"

namespace Talvesk::JuceTalveskLib
{
class WithMappedSensitivity : public SliderFeature
{
public:
    static constexpr uint32_t kSliderHooks = SliderHookRows::kMappedSensitivity;

    WithMappedSensitivity();

    static void AddAttributes(UI::AttributesTable& ioTable);
    void InitFromXML(const rapidxml::xml_node<char>* inNode, const std::string& inName,
                     UI::SShared& ioShared, const UI::ParametersAttributes& inParams);
    float GetDragSensitivity(const juce::MouseEvent& inEvent, int32_t inParamId);

    bool mBipolarSensitivity;
    MappingTools::ValueMapping mSensitivityMapping;
};
} // namespace Talvesk::JuceTalveskLib
