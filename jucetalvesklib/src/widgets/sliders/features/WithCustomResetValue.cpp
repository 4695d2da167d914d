#include "jucetalvesklib/src/widgets/sliders/features/WithCustomResetValue.h"

#include "jucetalvesklib/src/widgets/sliders/features/FeatureAttributes.h"

namespace Talvesk::JuceTalveskLib
{
void WithCustomResetValue::AddAttributes(UI::AttributesTable& ioTable)
{
    ioTable.AddMemberAttribute<WithCustomResetValue>("custom-reset-value",
                                                     &WithCustomResetValue::mResetPosition, 0.5f);
}

void WithCustomResetValue::InitFromXML(const rapidxml::xml_node<char>* inNode, const std::string&,
                                       UI::SShared& ioShared, const UI::ParametersAttributes&)
{
    UI::RowSource(inNode, ioShared).Read("custom-reset-value", mResetPosition);
    GetSlider().RegisterSlot<void(int)>(
        "UseCustomReset",
        UI::SlotFunction<void(int)>([this](int inOn) { mResetEnabled = inOn > 0; }));
}

bool WithCustomResetValue::HandleMouseEvent(int32_t inKind, const juce::MouseEvent& inEvent,
                                            int32_t& ioParamId)
{
    if (inKind != kSliderMouseDoubleClick || !mResetEnabled)
        return false;
    ISlider& slider = GetSlider();
    const UI::IParameterController* controller = slider.FindParamController(ioParamId);
    if (controller == nullptr || !controller->IsResetable() || inEvent.mods.isCtrlDown())
        return false;
    slider.ApplyValue(mResetPosition, ioParamId, slider.GetMappingFor(ioParamId), false);
    return true;
}
} // namespace Talvesk::JuceTalveskLib
