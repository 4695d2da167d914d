#pragma once
// A reverb pictured as a room: a box in perspective whose size follows the first parameter and
// whose fill strength follows the second, drawn with the toolkit's graphics.
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
struct WidgetRequest;
}

namespace Talvesk::JuceTalveskLib
{
// The element "reverb-screen" (not the effect section's decay screen).
class ReverbScreen : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(
        DeclarativeUI::WidgetRequest& ioRequest);
    ReverbScreen(const std::string& inName, DeclarativeUI::IParameterControllerGenerator* inGenerator,
                 const std::vector<int32_t>& inIds, juce::uint32 inColour);

    void UpdateViewFromModel(int32_t inParamId) override;
    void Draw(juce::Graphics& ioGraphics) override;

    float GetRoomSize() const { return mRoomSize; }
    float GetFillAmount() const { return mFillAmount; }
    juce::uint32 GetColourValue() const { return mColour; }
    // The box as one path: both faces and the four edges.
    juce::Path BoxPath() const;
    void ReadValues();

private:
    float mRoomSize = 0.0f;
    float mFillAmount = 0.0f;
    std::vector<int32_t> mParamIds;
    juce::uint32 mColour = 0xFF808080u;
};

// Registers "reverb-screen" with the widget factory; false when it was refused (logged).
bool RegisterReverbScreenWidget();
} // namespace Talvesk::JuceTalveskLib
