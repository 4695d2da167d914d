/*
 * Applies a configured position to a parameter on a double click, as long as the feature is
 * switched on and the parameter allows a reset. The position comes from the XML or the attribute
 * table, the switch from a slot registered at load.
 */
#include "jucetalvesklib/src/widgets/sliders/features/WithCustomResetValue.h"

#include "constants/SliderViewVocabulary.h"
#include "jucetalvesklib/src/widgets/sliders/features/FeatureAttributes.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
const UI::AttributeRows<WithCustomResetValue>& ResetValueRows()
{
    using F = WithCustomResetValue;
    static const UI::AttributeRows<F> rows = {
        SliderFeatureDetail::Row<F>(SliderViewVocabulary::kCustomResetValueAttributeName,
                                    &F::mResetPosition, 0.5f),
    };
    return rows;
}
} // namespace

WithCustomResetValue::WithCustomResetValue()
{
    UI::ResetRows(ResetValueRows(), *this);
}

void WithCustomResetValue::AddAttributes(UI::AttributesTable& ioTable)
{
    UI::AddRows(ResetValueRows(), ioTable);
}

void WithCustomResetValue::InitFromXML(const rapidxml::xml_node<char>* inNode, const std::string&,
                                       UI::SShared& ioShared, const UI::ParametersAttributes&)
{
    UI::ApplyRows(ResetValueRows(), UI::RowSource(inNode, ioShared), *this);
    // 0 and negative numbers switch the reset off; until the slot is called it is on.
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
    // With Ctrl held, or for a parameter without a resettable controller, the double click is
    // reported as not handled and nothing is written.
    if (controller == nullptr || !controller->IsResetable() || inEvent.mods.isCtrlDown())
        return false;
    slider.ApplyValue(mResetPosition, ioParamId, slider.GetMappingFor(ioParamId), false);
    return true;
}
} // namespace Talvesk::JuceTalveskLib
