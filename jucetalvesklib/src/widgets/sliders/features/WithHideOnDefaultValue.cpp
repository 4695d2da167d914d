#include "jucetalvesklib/src/widgets/sliders/features/WithHideOnDefaultValue.h"

#include "jucetalvesklib/src/widgets/sliders/features/FeatureAttributes.h"

namespace Talvesk::JuceTalveskLib
{
void WithHideOnDefaultValue::AddAttributes(UI::AttributesTable& ioTable)
{
    SliderFeatureDetail::AddColourEntry<WithHideOnDefaultValue>(
        ioTable, "hidding-color", &WithHideOnDefaultValue::mHidingColour, juce::Colour(0xff555555u));
}

void WithHideOnDefaultValue::InitFromXML(const rapidxml::xml_node<char>* inNode, const std::string&,
                                         UI::SShared& ioShared, const UI::ParametersAttributes&)
{
    const SliderFeatureDetail::XmlReader xml(inNode, ioShared);
    xml.Read("hidding-color", mHidingColour);
    mHideComponentMode = false;
    xml.Read("hide-component-mode", mHideComponentMode);
}

bool WithHideOnDefaultValue::IsAtDefault() const
{
    const ISlider& slider = GetSlider();
    const UI::IParameterController* controller = slider.FindParamController(-1);
    return controller != nullptr && slider.GetPosition(-1) == controller->GetDefaultValue();
}

void WithHideOnDefaultValue::OnParamChanged()
{
    if (!mHideComponentMode)
        return;
    ISlider& slider = GetSlider();
    const float alpha = IsAtDefault() ? 0.0f : 1.0f;
    if (slider.getAlpha() != alpha)
        slider.setAlpha(alpha);
}

void WithHideOnDefaultValue::Draw(juce::Graphics& ioGraphics)
{
    if (mHideComponentMode || !IsAtDefault())
        return;
    ISlider& slider = GetSlider();
    // Shown while pressed or while a child (a text editor) has the focus.
    for (const juce::MouseInputSource& source : juce::Desktop::getInstance().getMouseSources())
        if (source.isDragging() && source.getComponentUnderMouse() == &slider)
            return;
    if (slider.hasKeyboardFocus(true) && !slider.hasKeyboardFocus(false))
        return;
    ioGraphics.setColour(mHidingColour);
    ioGraphics.fillRect(slider.getLocalBounds());
}
} // namespace Talvesk::JuceTalveskLib
