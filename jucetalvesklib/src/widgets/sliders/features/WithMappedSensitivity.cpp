/*
 * Sets how far a drag moves a parameter, depending on where that parameter stands. InitFromXML
 * turns two limits and a curve name into one mapping, and GetDragSensitivity sends the position
 * through it at each call, so the mapping must be built before a drag is answered.
 */
#include "jucetalvesklib/src/widgets/sliders/features/WithMappedSensitivity.h"

#include "basictools/exception/CException.h"
#include "basictools/math/mapping/PotardMappingUtils.h"
#include "constants/SliderViewVocabulary.h"
#include "jucetalvesklib/src/widgets/sliders/features/FeatureAttributes.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
constexpr float kDefaultSensitivity = 0.004f;
constexpr float kFineDivisor = 16.0f;

// The sensitivity range and curve build the mapping in InitFromXML and are not rows.
const UI::AttributeRows<WithMappedSensitivity>& SensitivityRows()
{
    using F = WithMappedSensitivity;
    static const UI::AttributeRows<F> rows = {
        SliderFeatureDetail::Row<F>(SliderViewVocabulary::kBipolarSensitivityAttributeName,
                                    &F::mBipolarSensitivity, false),
    };
    return rows;
}
} // namespace

WithMappedSensitivity::WithMappedSensitivity()
{
    // The header gives mBipolarSensitivity no initialiser, so the row default is its first value.
    UI::ResetRows(SensitivityRows(), *this);
}

void WithMappedSensitivity::AddAttributes(UI::AttributesTable& ioTable)
{
    UI::AddRows(SensitivityRows(), ioTable);
}

void WithMappedSensitivity::InitFromXML(const rapidxml::xml_node<char>* inNode,
                                        const std::string& inName, UI::SShared& ioShared,
                                        const UI::ParametersAttributes&)
{
    namespace V = SliderViewVocabulary;
    const UI::RowSource xml(inNode, ioShared);
    // Equal start values: a node that sets neither limit gets one sensitivity over the whole
    // travel.
    float minimum = kDefaultSensitivity;
    float maximum = kDefaultSensitivity;
    xml.Read(V::kMinSensitivityAttributeName, minimum);
    // The negated test rejects NaN along with zero and negative values. The two limits are not
    // compared with each other.
    if (!(minimum > 0.0f))
        THROW_EXCEPTION("(" << inName << ") WithMappedSensitivity: Invalid min sensitivity");
    xml.Read(V::kMaxSensitivityAttributeName, maximum);
    if (!(maximum > 0.0f))
        THROW_EXCEPTION("(" << inName << ") WithMappedSensitivity: Invalid max sensitivity");
    std::string curve = "linear";
    xml.Read(V::kSensitivityMappingAttributeName, curve);
    mSensitivityMapping =
        MappingTools::ValueMapping(MappingTools::PotardMappingUtils::CreateMappingFromName(curve), minimum,
                                   maximum);
    mSensitivityMapping.BindCurve();
    UI::ApplyRows(SensitivityRows(), xml, *this);
}

float WithMappedSensitivity::GetDragSensitivity(const juce::MouseEvent& inEvent,
                                                int32_t inParamId)
{
    const ISlider& slider = GetSlider();
    float p = slider.GetPosition(inParamId);
    // Without a controller or a reset value, p stays the plain position. With the reset value at
    // 0.25, position 0.625 gives 0.375 / 0.75 = 0.5 and position 0.125 gives 0.125 / 0.25 = 0.5,
    // so both drag alike. In the second branch r is greater than p, hence above zero.
    if (mBipolarSensitivity)
    {
        const UI::IParameterController* controller = slider.FindParamController(inParamId);
        if (controller != nullptr && controller->IsResetable())
        {
            // The reset value as a position, like p.
            const float d = controller->GetDefaultValue();
            const float r = slider.mReverse ? 1.0f - d : d;
            // The distance from the reset value, 0..1 on each side; nothing left to scale at a
            // reset value on the end itself.
            if (r <= p)
                p = r < 1.0f ? (p - r) / (1.0f - r) : 0.0f;
            else
                p = (r - p) / r;
        }
    }
    float s = mSensitivityMapping.ToValue(p);
    // Ctrl or the right button makes the drag fine: 0.004 becomes 0.00025.
    if (inEvent.mods.isCtrlDown() || inEvent.mods.isRightButtonDown())
        s /= kFineDivisor;
    return s;
}
} // namespace Talvesk::JuceTalveskLib
