#include "jucetalvesklib/src/widgets/sliders/features/WithMappedSensitivity.h"

#include "basictools/exception/CException.h"
#include "basictools/math/mapping/PotardMappingUtils.h"
#include "jucetalvesklib/src/widgets/sliders/features/FeatureAttributes.h"

namespace Talvesk::JuceTalveskLib
{
void WithMappedSensitivity::AddAttributes(UI::AttributesTable& ioTable)
{
    ioTable.AddMemberAttribute<WithMappedSensitivity>("bipolar-sensitivity",
                                                      &WithMappedSensitivity::mBipolar, false);
}

void WithMappedSensitivity::InitFromXML(const rapidxml::xml_node<char>* inNode,
                                        const std::string& inName, UI::SShared& ioShared,
                                        const UI::ParametersAttributes&)
{
    const SliderFeatureDetail::XmlReader xml(inNode, ioShared);
    float minimum = 0.004f;
    xml.Read("min-sensitivity", minimum);
    if (!(minimum > 0.0f))
        THROW_EXCEPTION("(" << inName << ") WithMappedSensitivity: Invalid min sensitivity");
    float maximum = 0.004f;
    xml.Read("max-sensitivity", maximum);
    if (!(maximum > 0.0f))
        THROW_EXCEPTION("(" << inName << ") WithMappedSensitivity: Invalid max sensitivity");
    std::string curve = "linear";
    xml.Read("sensitivity-mapping", curve);
    mSensitivityMapping = MappingTools::ValueMapping(
        MappingTools::PotardMappingUtils::CreateMappingFromName(curve), minimum, maximum);
    xml.Read("bipolar-sensitivity", mBipolar);
}

float WithMappedSensitivity::GetDragSensitivity(const juce::MouseEvent& inEvent, int32_t inParamId)
{
    const ISlider& slider = GetSlider();
    float p = slider.GetPosition(inParamId);
    const UI::IParameterController* controller = slider.FindParamController(inParamId);
    if (mBipolar && controller != nullptr && controller->IsResetable())
    {
        const float r = controller->GetDefaultValue();
        if (r <= p)
            p = r < 1.0f ? (p - r) / (1.0f - r) : 0.0f;
        else
            p = (r - p) / r;
    }
    float s = mSensitivityMapping.ToValue(p);
    if (inEvent.mods.isCtrlDown() || inEvent.mods.isRightButtonDown())
        s /= 16.0f;
    return s;
}
} // namespace Talvesk::JuceTalveskLib
