#pragma once
// The ruler above a waveform that picks the visible window of a sample (normalised 0..1): a
// scale with labelled ticks for the window, sideways drags pan it, vertical drags zoom it around
// the pressed point; every change goes out as "ZoomChanged" (size, start).
#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <memory>
#include <string>

#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/SignalTypes.h"

namespace Talvesk::JuceTalveskLib
{
namespace DeclarativeUI
{
struct WidgetRequest;
} // namespace DeclarativeUI

namespace Widgets
{
struct ZoomWindow
{
    double mStart = 0.0;
    double mEnd = 1.0;
};
// A pan by inDx pixels (positive moves towards the start) over a ruler inWidth wide, kept in 0..1.
ZoomWindow PanZoomWindow(ZoomWindow inWindow, int32_t inDx, int32_t inWidth);
// A zoom by inDy pixels (positive zooms in, 1 % a pixel) around the fraction inAnchor of the
// window; unchanged when the factor is not positive.
ZoomWindow ZoomAroundAnchor(ZoomWindow inWindow, int32_t inDy, double inAnchor, double inMinWidth);

struct RulerSteps
{
    float mMinor = 1.0f;
    float mLabel = 1.0f;
    bool mCrowded = false;
};
RulerSteps ChooseRulerSteps(float inLabelWidth, float inPixelsPerUnit);
// "%.f" for whole values, "%.2f" for quarters, else "%.3f".
std::string RulerLabel(float inValue);

class ZoomRuler : public DeclarativeUI::SmartComponent
{
public:
    explicit ZoomRuler(const std::string& inName);

    // "zoomruler". Throws CException for an attribute above its maximum.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);

    void mouseDown(const juce::MouseEvent& inEvent) override;
    void mouseDrag(const juce::MouseEvent& inEvent) override;
    void mouseUp(const juce::MouseEvent& inEvent) override;
    void mouseDoubleClick(const juce::MouseEvent& inEvent) override;
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared) override;
    void Draw(juce::Graphics& ioGraphics) override;
    void LayoutChildren() override;

    // The drag steps without a mouse event.
    void Press(juce::Point<int> inPosition);
    void DragTo(juce::Point<int> inPosition);

    void SetMaxValue(float inValue);
    void SetMinZoomWidth(double inWidth) { mMinZoomWidth = inWidth; }
    void SetDisplayMouse(bool inDisplay) { mDisplayMouse = inDisplay; }
    ZoomWindow GetWindow() const { return {mZoomStart, mZoomEnd}; }
    float GetMaxValue() const { return mMaxValue; }
    double GetMinZoomWidth() const { return mMinZoomWidth; }

private:
    void Reset();
    void EmitZoom();

    double mZoomStart = 0.0;
    double mZoomEnd = 1.0;
    double mZoomAnchor = 0.0;
    int32_t mLastMouseX = 0;
    int32_t mLastMouseY = 0;
    float mMaxValue = 10.0f;
    double mMinZoomWidth = 1.0 / 512.0;
    bool mDisplayMouse = false;
    DeclarativeUI::Signal<void(double, double)> mZoomChangedSignal;
};

bool RegisterZoomRulerCreator();
} // namespace Widgets
} // namespace Talvesk::JuceTalveskLib
