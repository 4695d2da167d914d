#pragma once
// A distortion's drive as a tanh transfer curve over four quadrants divided by a cross, drawn
// with the toolkit's graphics; no mouse interaction of its own.
#include <memory>
#include <string>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
struct WidgetRequest;
}

namespace Talvesk::JuceTalveskLib
{
class DistortionScreen : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    // "distortion-screen".
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(
        DeclarativeUI::WidgetRequest& ioRequest);
    DistortionScreen(const std::string& inName, DeclarativeUI::IParameterControllerGenerator* inGenerator,
                     const std::vector<int32_t>& inIds);

    void UpdateViewFromModel(int32_t inParamId) override;
    void LayoutChildren() override;
    void Draw(juce::Graphics& ioGraphics) override;

    float GetLineWidth() const { return mLineWidth; }
    float GetDrive() const { return mDrive; }
    void ReadDrive();

private:
    float mLineWidth = 3.0f;
    float mDrive = 0.0f;
};

// Registers "distortion-screen" with the widget factory; false when it was refused (logged).
bool RegisterDistortionScreenWidget();
} // namespace Talvesk::JuceTalveskLib
