#pragma once
// A musical scale editor: twelve note buttons choose the semitones above the root, an optional
// selector picks a predefined scale or "Custom", and optional weight sliders give each semitone
// a weight. The scale lives in one discrete parameter of 4096 values whose bit i is semitone i.
// The widget draws nothing itself: it keeps its child buttons and sliders consistent.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"

namespace Talvesk::JuceTalveskLib
{
class ButtonBase;
class SoftBar;
}

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
struct WidgetRequest;
}

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace UI = DeclarativeUI;

struct ScaleDefinition
{
    uint32_t mMask = 0;
    std::array<uint8_t, 12> mWeights{};
};

class Scales : public UI::SmartComponent, public UI::IViewControlled, public UI::ISmartComponentListener
{
public:
    static constexpr int32_t kMaskValues = 4096;
    static constexpr int32_t kWeightValues = 6;

    // The predefined scale of that exact name.
    static std::optional<ScaleDefinition> FindScale(const std::string& inName);

    // Ids: the mask, then optionally the selector. Throws CException for a mask of another size
    // or an unknown scale name.
    Scales(const std::string& inName, UI::IParameterControllerGenerator* inGenerator,
           const std::vector<int32_t>& inIds, std::vector<std::string> inScaleNames);
    ~Scales() override;

    static std::unique_ptr<UI::SmartComponent> Create(UI::WidgetRequest& ioRequest);

    void UpdateAfterChildrenLoading() override;
    void UpdateViewFromModel(int32_t inParamId) override;
    void onSmartComponentClicked(UI::SmartComponent& inComponent, const juce::MouseEvent& inEvent) override;
    void OnMouseDrag(UI::SmartComponent& inComponent, const juce::MouseEvent& inEvent) override;
    // A child going away: the note buttons are forgotten.
    void OnDeleted(UI::SmartComponent& inComponent) override;

    bool HasSelector() const { return ControllerAt(1) != nullptr; }
    const std::vector<ScaleDefinition>& GetDefinitions() const { return mDefinitions; }
    const std::array<uint8_t, 12>& GetStates() const { return mStates; }
    const std::array<uint8_t, 12>& GetWeights() const { return mWeights; }

private:
    UI::IParameterController* ControllerAt(size_t inPosition) const;
    int ButtonIndex(const UI::SmartComponent& inComponent) const;
    int SliderIndex(const UI::SmartComponent& inComponent) const;
    uint8_t SliderWeight(size_t inIndex) const;
    void SetSliderValue(size_t inIndex, float inValue);
    void WriteMask();
    void TakeCustom();

    std::array<ButtonBase*, 12> mButtons{};
    std::vector<SoftBar*> mSliders;
    std::array<uint8_t, 12> mStates{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    std::array<uint8_t, 12> mWeights{};
    std::vector<ScaleDefinition> mDefinitions;
    std::vector<std::string> mScaleNames;
    float mCustomValue = 1.0f;
};

// Registers "scales" with the widget factory; false when it was refused (logged).
bool RegisterScalesWidget();
} // namespace Talvesk::JuceTalveskLib::Widgets
