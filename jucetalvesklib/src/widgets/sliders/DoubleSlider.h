#pragma once
// A slider bound to two parameters: a plain gesture edits the first, a right-button or Shift
// gesture the second, and a double-click resets both. A description that binds fewer than two
// is refused when it is built, so the second slot always exists.
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/widgets/sliders/Slider.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
class DoubleSlider : public Slider
{
public:
    DoubleSlider(const std::string& inName, const SSliderAttribute& inAttributes,
                 UI::IParameterControllerGenerator* inGenerator, const std::vector<int32_t>& inIds);
    ~DoubleSlider() override = default;

    static std::unique_ptr<UI::SmartComponent> Create(UI::WidgetRequest& ioRequest);

    void mouseDown(const juce::MouseEvent& inEvent) override;
    void mouseUp(const juce::MouseEvent& inEvent) override;
    void mouseDoubleClick(const juce::MouseEvent& inEvent) override;
    float GetDragRangePixels(const juce::MouseEvent& inEvent) override;

    // Selects the parameter at that index of the list for every default-parameter operation.
    void SelectParamIndex(int32_t inIndex);

private:
    static bool SelectsSecond(const juce::MouseEvent& inEvent);
};

// Registers "doubleslider" with the widget factory; false when it was refused (logged).
bool RegisterDoubleSliderWidget();
} // namespace Talvesk::JuceTalveskLib::Widgets
