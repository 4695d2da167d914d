#include "jucetalvesklib/src/widgets/sliders/features/WithDiscretization.h"

#include <cmath>

#include "jucetalvesklib/src/widgets/sliders/features/FeatureAttributes.h"

namespace Talvesk::JuceTalveskLib
{
void WithDiscretization::AddAttributes(UI::AttributesTable& ioTable)
{
    ioTable.AddMemberAttribute<WithDiscretization>("steps", &WithDiscretization::mSteps, -1);
    ioTable.AddAttribute(
        "apply-discretization-only-on", UI::AttributeType::Int, int32_t{0},
        [](const UI::AttributesHolder& inHolder)
        { return UI::AttributeValue(dynamic_cast<const WithDiscretization&>(inHolder).mModifierMask); },
        [](UI::AttributesHolder& ioHolder, const UI::AttributeValue& inValue)
        {
            auto& feature = dynamic_cast<WithDiscretization&>(ioHolder);
            const int32_t mask =
                inValue.IsString() ? ParseMouseModifiers(inValue.AsString()) : inValue.AsInt();
            if (feature.mModifierMask != mask)
                feature.mModifierMask = mask;
        });
}

void WithDiscretization::InitFromXML(const rapidxml::xml_node<char>* inNode, const std::string&,
                                     UI::SShared& ioShared, const UI::ParametersAttributes&)
{
    const UI::RowSource xml(inNode, ioShared);
    xml.Read("steps", mSteps);
    mModifierMask = GetMouseModifiersAttribute("apply-discretization-only-on", inNode,
                                               xml.GetStyleNode(), mModifierMask, ioShared);
    GetSlider().RegisterSlot<void(int)>(
        "SetNbDiscretizationSteps",
        UI::SlotFunction<void(int)>([this](int inSteps) { mSteps = inSteps; }));
}

DraggedValue WithDiscretization::ComputeDraggedValue(float inBase, float inDelta, int32_t)
{
    if (mModifierMask != 0 &&
        (juce::ModifierKeys::currentModifiers.getRawFlags() & mModifierMask) == 0)
        return {-1.0f, false};
    if (inDelta == 0.0f)
        return {inBase, false};
    if (mSteps < 2)
        return {-1.0f, false};
    const ISlider& slider = GetSlider();
    // The main parameter's mapping, whichever parameter is dragged.
    const MappingTools::ValueMapping& mapping = slider.GetMappingFor(slider.GetMainParamId());
    const float step = (mapping.ToValue(1.0f) - mapping.ToValue(0.0f)) /
                       static_cast<float>(mSteps - 1);
    if (step == 0.0f || !std::isfinite(step))
        return {-1.0f, false};
    const float mapped = mapping.ToValue(inBase + inDelta);
    const float snapped = std::round(mapped / step) * step;
    const float value = mapping.ToNormalized(snapped);
    return {value, value != inBase};
}
} // namespace Talvesk::JuceTalveskLib
