#pragma once
// Two vocal-filter parameters edited as one handle inside a circle: x is the first parameter,
// up the second. A ring centred on the pad passes through the handle, so the distance from the
// centre reads as a radius.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"

namespace Talvesk::JuceTalveskLib
{
class IPresetManager;
}

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
struct WidgetRequest;
}

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace UI = DeclarativeUI;

class VocalFilterComponentXY : public UI::SmartComponent, public UI::IViewControlled
{
public:
    // Throws CException with fewer than two parameters. The preset manager (may be null) tells
    // whether a preset load or state restore is running.
    VocalFilterComponentXY(const std::string& inName, UI::IParameterControllerGenerator* inGenerator,
                           const std::vector<int32_t>& inIds, IPresetManager* inPresets);
    ~VocalFilterComponentXY() override = default;

    static std::unique_ptr<UI::SmartComponent> Create(UI::WidgetRequest& ioRequest);

    void mouseDown(const juce::MouseEvent& inEvent) override;
    void mouseDrag(const juce::MouseEvent& inEvent) override;
    void mouseUp(const juce::MouseEvent& inEvent) override;
    void visibilityChanged() override;
    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    void Draw(juce::Graphics& ioGraphics) override;
    void UpdateViewFromModel(int32_t inParamId) override;
    void ResetParamsToDefault(bool inUpdateView) override;

    void InitCurrentXY();
    float GetX() const { return mX; }
    float GetY() const { return mY; }

private:
    bool IsLoading() const;

    IPresetManager* mPresets = nullptr;
    float mX = 0.5f;
    float mY = 0.5f;
    bool mDragging = false;
    int mReferenceHeight = 0;
};

// Registers "vocalfilter" with the widget factory; false when it was refused (logged).
bool RegisterVocalFilterWidget();
} // namespace Talvesk::JuceTalveskLib::Widgets
