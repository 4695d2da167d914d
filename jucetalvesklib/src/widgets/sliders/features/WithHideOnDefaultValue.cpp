/*
 * Makes a slider disappear while its main parameter sits at the default, in one of two ways. In
 * component mode OnParamChanged switches the alpha of the whole component; otherwise Draw covers
 * the content with a filled area, unless the slider is in use.
 */
#include "jucetalvesklib/src/widgets/sliders/features/WithHideOnDefaultValue.h"

#include <algorithm>
#include <utility>

#include "constants/SliderViewVocabulary.h"
#include "jucetalvesklib/src/widgets/sliders/features/FeatureAttributes.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
// Lower limit for the inset of a visible border: a thickness of 0.05 becomes 0.1, while 0 stays 0.
constexpr float kThinnestInset = 0.1f;

const UI::AttributeRows<WithHideOnDefaultValue>& HideRows()
{
    using F = WithHideOnDefaultValue;
    namespace V = SliderViewVocabulary;
    static const UI::AttributeRows<F> rows = {
        SliderFeatureDetail::Row<F>(V::kHiddingColorAttributeName, &F::mHidingColour,
                                    juce::Colour(0xff555555u)),
        SliderFeatureDetail::Row<F>(V::kHideComponentModeAttributeName, &F::mHideComponentMode,
                                    false, UI::RowUse::BuildOnly),
    };
    return rows;
}
} // namespace

WithHideOnDefaultValue::WithHideOnDefaultValue()
{
    UI::ResetRows(HideRows(), *this);
}

void WithHideOnDefaultValue::AddAttributes(UI::AttributesTable& ioTable)
{
    UI::AddRows(HideRows(), ioTable);
}

void WithHideOnDefaultValue::InitFromXML(const rapidxml::xml_node<char>* inNode,
                                         const std::string&, UI::SShared& ioShared,
                                         const UI::ParametersAttributes&)
{
    UI::ApplyRows(HideRows(), UI::RowSource(inNode, ioShared), *this);
}

bool WithHideOnDefaultValue::IsAtDefault() const
{
    const ISlider& slider = GetSlider();
    const int32_t main = slider.GetMainParamId();
    const UI::IParameterController* controller = slider.FindParamController(main);
    // The comparison is exact, so a position merely close to the default does not count. Without a
    // controller the slider stays visible.
    return controller != nullptr && slider.GetPosition(main) == controller->GetDefaultValue();
}

bool WithHideOnDefaultValue::IsInUse() const
{
    const ISlider& slider = GetSlider();
    for (const juce::MouseInputSource& source : juce::Desktop::getInstance().getMouseSources())
        if (source.isDragging() && source.getComponentUnderMouse() == &slider)
            return true;
    // True when a child component holds the focus but the slider itself does not.
    return slider.hasKeyboardFocus(true) && !slider.hasKeyboardFocus(false);
}

void WithHideOnDefaultValue::OnParamChanged(int32_t)
{
    if (!mHideComponentMode)
        return;
    ISlider& slider = GetSlider();
    const float alpha = IsAtDefault() ? 0.0f : 1.0f;
    // Alpha is set only when it differs, which spares needless updates on every parameter change.
    if (slider.getAlpha() != alpha)
        slider.setAlpha(alpha);
}

void WithHideOnDefaultValue::Draw(juce::Graphics& ioGraphics)
{
    if (mHideComponentMode || !IsAtDefault() || IsInUse())
        return;
    ISlider& slider = GetSlider();
    float t = 0.0f;
    if (slider.HasVisibleBorder())
    {
        t = std::as_const(slider).GetBorder().GetThickness();
        t = t > 0.0f ? std::max(t, kThinnestInset) : 0.0f;
    }
    // The inset keeps the border uncovered: thickness 2 on a width of 100 fills 96, starting at 2.
    const juce::Rectangle<float> area(t, t, static_cast<float>(slider.getWidth()) - 2.0f * t,
                                      static_cast<float>(slider.getHeight()) - 2.0f * t);
    ioGraphics.setColour(mHidingColour);
    const float corner = slider.GetCornerSize();
    if (corner > 0.0f)
        ioGraphics.fillRoundedRectangle(area, corner);
    else
        ioGraphics.fillRect(area);
}
} // namespace Talvesk::JuceTalveskLib
