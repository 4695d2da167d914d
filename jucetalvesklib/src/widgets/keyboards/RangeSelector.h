#pragma once
// Two draggable handles over a child widget (usually a keyboard) choosing a zone of it: a start
// and a stop position, each a parameter from 0 (the child's left edge) to 1 (its right edge).
// The parts outside the zone are shaded. Two optional split parameters drive the handles from
// elsewhere: a change of one is copied into the stop or the start parameter.
// Stored values a preset may hold out of order or out of range are repaired (and logged) at
// construction, so a bad preset never stops the editor. Message thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"

namespace Talvesk::JuceTalveskLib
{
namespace DeclarativeUI
{
struct WidgetRequest;
}

namespace Widgets
{
class RangeSelector : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    // The parameters: start and stop, then split-stop and split-start when given (0 = none).
    struct Params
    {
        int32_t mStart = -1;
        int32_t mStop = -1;
        int32_t mSplitStop = 0;
        int32_t mSplitStart = 0;
    };

    static std::unique_ptr<DeclarativeUI::SmartComponent>
    Create(DeclarativeUI::WidgetRequest& ioRequest);

    RangeSelector(const std::string& inName,
                  DeclarativeUI::IParameterControllerGenerator* inGenerator, const Params& inParams,
                  std::vector<juce::Image> inHandleImages);
    ~RangeSelector() override;

    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared) override;
    void DrawOverChildren(juce::Graphics& ioGraphics) override;
    void LayoutChildren() override;
    void mouseDown(const juce::MouseEvent& inEvent) override;
    void mouseDrag(const juce::MouseEvent& inEvent) override;
    void mouseUp(const juce::MouseEvent& inEvent) override;
    void UpdateViewFromModel(int32_t inParamId) override;

    void SetMarkerColour(juce::Colour inColour) { mMarkerColour = inColour; }
    // Handle i's x in the selector's coordinates (0 start, 1 stop).
    int32_t HandleX(int32_t inHandle) const;
    float GetGrabTolerance() const { return mGrabTolerance; }
    bool IsDragging() const { return mDragging; }
    int32_t GetDraggedParamId() const { return mDraggedParamId; }
    DeclarativeUI::SmartComponent* GetSelectorChild() const { return mChild; }

private:
    float Value(int32_t inParamId) const;
    void Write(int32_t inParamId, float inValue);
    void RepairStoredValues();
    void SetChildDrawing(bool inOn);

    Params mParams;
    DeclarativeUI::SmartComponent* mChild = nullptr;
    bool mDragging = false;
    int32_t mDraggedParamId = 0;
    int32_t mInitialWidth = 1;
    float mGrabTolerance = 10.0f;
    std::vector<juce::Image> mHandleImages;
    juce::Colour mMarkerColour{0x00FFFFFFu};
};

// Registers "rangeselector" with the widget factory; false when it was refused (logged).
bool RegisterRangeSelectorWidget();
} // namespace Widgets
} // namespace Talvesk::JuceTalveskLib
