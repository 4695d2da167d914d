#pragma once
// The three-band compressor's editable display, drawn with the toolkit's graphics: per band a
// threshold handle on each side, a bar beyond it whose level grid the side's ratio squeezes or
// stretches, a background level grid every 10 units. Dragging a handle moves its threshold
// (the below threshold never passes the above one); dragging the bar changes the ratio.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "basictools/math/mapping/ValueMapping.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlledWithParamList.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "orvcommon/src/gui/effects/MultiBandCompLayout.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
class UIBuilder;
}

namespace Talvesk::JuceTalveskLib::OrvCommon
{
namespace UI = DeclarativeUI;

class MultiBandCompScreen : public UI::SmartComponent, public UI::IViewControlledWithParamList
{
public:
    static constexpr int32_t kNoSelection = 12;

    static const std::vector<std::string>& Roles();
    static std::unique_ptr<UI::SmartComponent> Create(const Node& inNode, const std::string& inName,
                                                      UI::SShared& ioShared);
    MultiBandCompScreen(const std::string& inName, UI::ParamRoleDescription&& inParams);

    void UpdateViewFromModel(int32_t inParamId) override;
    std::string GetParamValueText(int32_t inParamId) override;
    void GetParamDisplayInfos(std::vector<UI::ParamDisplayInfo>& outInfos) override;
    void GetParamInfoDisplayInfos(std::vector<UI::ParamDisplayInfo>& outInfos) override;
    void Draw(juce::Graphics& ioGraphics) override;
    void LayoutChildren() override;
    void mouseMove(const juce::MouseEvent& inEvent) override;
    void mouseDown(const juce::MouseEvent& inEvent) override;
    void mouseDrag(const juce::MouseEvent& inEvent) override;
    void mouseUp(const juce::MouseEvent& inEvent) override;
    void mouseDoubleClick(const juce::MouseEvent& inEvent) override;

    // The mouse steps without events (the handlers call them).
    void HoverAt(juce::Point<float> inAt);
    void PressAt(juce::Point<float> inAt);
    void DragTo(juce::Point<float> inAt, bool inRightButton);
    void DoubleClick();

    void LayoutHandles();
    const HandleRects& GetHandleRects() const { return mHandleRects; }
    int32_t GetSelection() const { return mSelection; }
    juce::uint32 GetAlphaColourValue() const { return mAlphaColour; }
    void SetAlphaColourValue(juce::uint32 inColour) { mAlphaColour = inColour; }
    const MappingTools::ValueMapping& GetDisplayMapping() const { return mDisplayMapping; }
    // The grid colour when the lines would be closer than the thickness: the border colour
    // blended toward the alpha colour (the foreground when unset) by (1 - e)^5.
    juce::Colour DenseGridColour(float inRoom, float inSteps);

private:
    float RoleValue(int32_t inRole) const;
    UI::IParameterController* RoleControllerAt(int32_t inRole) const;
    BandSwitches Switches() const;
    void SetRole(int32_t inRole, float inValue);
    void ApplyThresholdOrder(int32_t inRole, float inValue);
    void DrawLevelGrid(juce::Graphics& ioGraphics, const MappingTools::ValueMapping& inMapping,
                       juce::Rectangle<float> inArea, float inThickness);
    float Thickness() const;

    MappingTools::ValueMapping mAboveRatioMapping;
    MappingTools::ValueMapping mBelowRatioMapping;
    MappingTools::ValueMapping mThresholdMapping;
    MappingTools::ValueMapping mDisplayMapping;
    int32_t mSelection = kNoSelection;
    HandleRects mHandleRects{};
    juce::Point<float> mMouseDownPos;
    float mStartValue = 0.0f;
    juce::uint32 mAlphaColour = 0x00FFFFFFu;
};
} // namespace Talvesk::JuceTalveskLib::OrvCommon
