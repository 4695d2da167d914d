#pragma once
// A two-parameter pad drawn from a film strip whose frames form a square grid, one frame per
// cell of the X/Y value plane. A drag moves both values relative to their values at the press,
// so a pointer brought back to the press point restores them exactly; "rotate" turns the plane
// by 45 degrees (a diamond-shaped pad).
#include <cstdint>
#include <string>
#include <vector>

#include "basictools/math/mapping/ValueMapping.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
struct WidgetRequest;
}

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace UI = DeclarativeUI;

struct SJoystickAttribute
{
    std::string mImagePath;
    int32_t mFrameCount = 0;
    int32_t mPrecision = -1;
    bool mRotate = false;
};

class Joystick : public UI::SmartComponent, public UI::IViewControlled
{
public:
    // Pixels of pointer travel for the full range: plain and fine (right button or Ctrl).
    static constexpr float kCoarseRange = 250.0f;
    static constexpr float kFineRange = 4000.0f;

    Joystick(const std::string& inName, const SJoystickAttribute& inAttributes,
             UI::IParameterControllerGenerator* inGenerator, const std::vector<int32_t>& inIds);
    ~Joystick() override = default;

    static std::unique_ptr<UI::SmartComponent> Create(UI::WidgetRequest& ioRequest);
    static SJoystickAttribute GetJoystickAttribute(const Node* inNode, UI::SShared& ioShared);

    void mouseDown(const juce::MouseEvent& inEvent) override;
    void mouseDrag(const juce::MouseEvent& inEvent) override;
    void mouseUp(const juce::MouseEvent& inEvent) override;
    void mouseDoubleClick(const juce::MouseEvent& inEvent) override;
    void Draw(juce::Graphics& ioGraphics) override;
    // The pointer offset in pixels (right and down positive) along the value axes.
    virtual void TransformDragOffset(float& ioDx, float& ioDy) const;

    void UpdateViewFromModel(int32_t inParamId) override;
    // Axis 0 gives X, 1 gives Y, anything else 0.
    std::string GetValueText(int32_t inAxis);
    void GetParamDisplayInfos(std::vector<UI::ParamDisplayInfo>& outInfos) override;
    const UI::AttributesTable& GetAttributes() const override;

    // The 1-based frame of the grid cell of (inX, inY).
    int32_t ComputeFrameIndex(float inX, float inY) const;
    int32_t GetFrameIndex() const { return mFrameIndex; }
    int32_t GetFrameCount() const { return mFrameCount; }
    void SetFrameCount(int32_t inCount);
    bool GetRotate() const { return mRotate; }
    void SetRotate(bool inRotate);
    // The frame of the strip at the current index; invalid without one.
    juce::Image GetCurrentFrame() const;
    void SizeFromImage();

private:
    bool IsIgnoringMouse() const;
    float ValueOf(size_t inAxis) const;

    int32_t mFrameCount = 0;
    float mPressX = 0.5f;
    float mPressY = 0.5f;
    int32_t mFrameIndex = 1;
    std::vector<int32_t> mIds;
    MappingTools::ValueMapping mMappingX;
    MappingTools::ValueMapping mMappingY;
    bool mRotate = false;
    bool mEditOpen = false;
};
} // namespace Talvesk::JuceTalveskLib::Widgets
