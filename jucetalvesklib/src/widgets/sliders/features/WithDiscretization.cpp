/*
 * Turns a drag into the nearest step of the main parameter's mapped range. ComputeDraggedValue
 * maps the dragged position to a value, rounds it to a multiple of the step and maps it back to a
 * position. The step count comes from the XML, the attribute table or a slot and is read afresh on
 * each call, so a change applies at the next movement.
 */
#include "jucetalvesklib/src/widgets/sliders/features/WithDiscretization.h"

#include <cmath>
#include <string>

#include "constants/SliderViewVocabulary.h"
#include "jucetalvesklib/src/widgets/sliders/features/FeatureAttributes.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
// The mask's entry takes the modifier text a running GUI writes as well as a number.
void AddModifierEntry(UI::AttributesTable& ioTable, const std::string& inName,
                      int32_t WithDiscretization::*inMember, int32_t inDefault)
{
    ioTable.AddAttribute(
        inName, UI::AttributeType::Int, inDefault,
        [inMember](const UI::AttributesHolder& inHolder)
        { return UI::AttributeValue(dynamic_cast<const WithDiscretization&>(inHolder).*inMember); },
        [inMember](UI::AttributesHolder& ioHolder, const UI::AttributeValue& inValue)
        {
            auto& feature = dynamic_cast<WithDiscretization&>(ioHolder);
            // Text such as "right+shift" is parsed into flags, while a number is taken as the
            // flags themselves.
            const int32_t mask =
                inValue.IsString() ? ParseMouseModifiers(inValue.AsString()) : inValue.AsInt();
            if (feature.*inMember != mask)
                feature.*inMember = mask;
        });
}

const UI::AttributeRows<WithDiscretization>& DiscretizationRows()
{
    using F = WithDiscretization;
    namespace V = SliderViewVocabulary;
    static const UI::AttributeRows<F> rows = {
        SliderFeatureDetail::Row<F>(V::kStepsAttributeName, &F::mSteps, -1),
        SliderFeatureDetail::Row<F>(V::kApplyDiscretizationOnlyOnAttributeName,
                                    &F::mModifierMask, 0)
            .ReadBy(SliderFeatureDetail::ModifiersReading(&F::mModifierMask))
            .EntryBy(AddModifierEntry),
    };
    return rows;
}
} // namespace

WithDiscretization::WithDiscretization()
{
    UI::ResetRows(DiscretizationRows(), *this);
}

void WithDiscretization::AddAttributes(UI::AttributesTable& ioTable)
{
    UI::AddRows(DiscretizationRows(), ioTable);
}

void WithDiscretization::InitFromXML(const rapidxml::xml_node<char>* inNode, const std::string&,
                                     UI::SShared& ioShared, const UI::ParametersAttributes&)
{
    UI::ApplyRows(DiscretizationRows(), UI::RowSource(inNode, ioShared), *this);
    GetSlider().RegisterSlot<void(int)>(
        "SetNbDiscretizationSteps",
        UI::SlotFunction<void(int)>([this](int inSteps) { mSteps = inSteps; }));
}

DraggedValue WithDiscretization::ComputeDraggedValue(float inBase, float inDelta, int32_t)
{
    // One held key or button out of the mask is enough. The pair of -1 and false, here and below,
    // means that no snapped position was worked out.
    if (mModifierMask != 0 &&
        (juce::ModifierKeys::currentModifiers.getRawFlags() & mModifierMask) == 0)
        return {-1.0f, false};
    // Without movement the base comes back as it is, even when it lies between two steps.
    if (inDelta == 0.0f)
        return {inBase, false};
    // A count of 1 would make the divisor below 0; the default of -1 leaves snapping off as well.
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
    // A range of 0 to 10 in 5 steps has a step of 2.5, so 6 is 2.4 steps, rounds to 2 and gives 5.
    const float snapped = std::round(mapped / step) * step;
    const float value = mapping.ToNormalized(snapped);
    return {value, value != inBase};
}
} // namespace Talvesk::JuceTalveskLib
