#pragma once
// A film-strip knob with a second strip shown while the pointer is over it and a circular hit
// area. The component takes the size of the larger strip; the normal frame is drawn scaled down
// in its middle.
#include <memory>
#include <string>

#include "jucetalvesklib/src/widgets/sliders/Slider.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
class HoverableSlider : public Slider
{
public:
    HoverableSlider(const std::string& inName, const SSliderAttribute& inAttributes,
                    UI::IParameterControllerGenerator* inGenerator, int32_t inParamId);
    ~HoverableSlider() override = default;

    static std::unique_ptr<UI::SmartComponent> Create(UI::WidgetRequest& ioRequest);

    void mouseEnter(const juce::MouseEvent& inEvent) override;
    void mouseExit(const juce::MouseEvent& inEvent) override;
    bool hitTest(int inX, int inY) override;
    void Draw(juce::Graphics& ioGraphics) override;

    // Values of 0 or below keep the current radius.
    void SetHitRadius(float inRadius);
    float GetHitRadius() const { return mHitRadius; }
    const std::string& GetCurrentRole() const { return mCurrentRole; }

private:
    juce::Image Frame(const std::string& inRole) const;

    std::string mCurrentRole = "image";
    float mHitRadius = 1.0f;
};

// Registers "hoverableslider" with the widget factory; false when it was refused (logged).
bool RegisterHoverableSliderWidget();
} // namespace Talvesk::JuceTalveskLib::Widgets
