#pragma once
// A horizontal touch strip bound to one parameter that rests at the centre, 0.5. The press
// point is the zero point: sliding right raises the value, left lowers it, and the release
// returns it to 0.5. A marker image shows the finger, or the value while the parameter moves by
// itself; one second after the value is back at the centre the marker disappears.
#include <cstdint>
#include <memory>
#include <string>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
struct WidgetRequest;
}

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace UI = DeclarativeUI;

class Ribbon : public UI::SmartComponent, public UI::IViewControlled, private juce::Timer
{
public:
    static constexpr int kHideDelayMs = 1000;

    Ribbon(const std::string& inName, UI::IParameterControllerGenerator* inGenerator,
           int32_t inParamId);
    ~Ribbon() override;

    static std::unique_ptr<UI::SmartComponent> Create(UI::WidgetRequest& ioRequest);

    void mouseDown(const juce::MouseEvent& inEvent) override;
    void mouseDrag(const juce::MouseEvent& inEvent) override;
    void mouseUp(const juce::MouseEvent& inEvent) override;
    void Draw(juce::Graphics& ioGraphics) override;
    void UpdateViewFromModel(int32_t inParamId) override;

    bool IsMarkerVisible() const { return mMarkerVisible; }
    int32_t GetPressX() const { return mPressX; }
    // The marker's left edge as it is drawn now.
    int32_t GetMarkerPosition() const;
    bool IsHideTimerRunning() const { return isTimerRunning(); }
    // The timer's step, for tests that cannot wait a second.
    void RunHideTimer() { timerCallback(); }

private:
    void timerCallback() override;
    float Value() const;
    int32_t MarkerWidth() const;

    bool mMarkerVisible = false;
    int32_t mPressX = -1;
    int32_t mMarkerX = -1;
    int32_t mParamId = -1;
    bool mDragging = false;
    bool mPressed = false;
    bool mReleased = false;
};

// Registers "ribbon" with the widget factory; false when it was refused (logged).
bool RegisterRibbonWidget();
} // namespace Talvesk::JuceTalveskLib::Widgets
