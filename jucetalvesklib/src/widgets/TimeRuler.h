#pragma once
// A horizontal time scale that zooms and scrolls itself inside a clipping container: zooming
// widens it, scrolling moves its left edge to negative positions. Vertical drags in its top band
// zoom around the pressed point, sideways drags scroll; every change goes out as "ZoomChanged"
// (visible fraction, start fraction).
#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
namespace TimeRulerRules
{
struct Zoomed
{
    float mZoom = 1.0f;
    int32_t mWidth = 0;
    int32_t mX = 0;
};
// The zoom inZoom x inFactor kept to 1 .. inMaxZoom, the ruler's new width and its left edge
// keeping the anchored point under the pointer without a gap at either end of the window. A
// factor that is no number changes nothing.
Zoomed ApplyZoom(float inZoom, float inFactor, int32_t inMaxZoom, int32_t inVisibleWidth, float inAnchorFraction,
                 int32_t inAnchorPosition);
// An attribute's number truncated to an int: kept to the int range, 0 for one that is no number.
int32_t TruncateToInt(double inValue);
// The same kept to the float range (a NaN stays one).
float ToFloat(double inValue);
// The left edge after a scroll by inDx, kept between visible - width and 0.
int32_t ScrollX(int32_t inX, int32_t inDx, int32_t inVisibleWidth, int32_t inRulerWidth);

struct Steps
{
    float mMinor = 1.0f;
    float mLabel = 1.0f;
    bool mThinned = false;
};
// The first step whose double distance exceeds the label width, the label step after it (the
// last one for the last); 1 and 1 when none qualifies.
Steps ChooseSteps(const std::vector<float>& inSteps, float inLabelWidth, float inPixelsPerUnit);
// "specific-zoom-levels": comma-separated unsigned decimals (blanks after the commas); none when
// the text does not match as a whole.
std::optional<std::vector<float>> ParseZoomLevels(std::string_view inText);
const std::vector<float>& DefaultSteps();

// The first and last tick times drawn for the clip [inLeft, inLeft + inWidth] in pixels.
struct Range
{
    float mStart = 0.0f;
    float mEnd = 0.0f;
};
Range TickRange(float inClipLeft, float inClipWidth, float inLabelWidth, float inPixelsPerUnit, float inLabelStep,
                float inMaxTime);
} // namespace TimeRulerRules

class TimeRuler : public DeclarativeUI::SmartComponent
{
public:
    TimeRuler(const std::string& inName, float inMaxTime, int32_t inRulerHeight, float inDefaultZoom);
    // A ruler with no scale yet (maximum time 0, no band).
    explicit TimeRuler(const std::string& inName) : TimeRuler(inName, 0.0f, 0, 1.0f) {}
    ~TimeRuler() override;

    // "timeruler". Throws CException for missing or conflicting attributes.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);

    void mouseDown(const juce::MouseEvent& inEvent) override;
    void mouseDrag(const juce::MouseEvent& inEvent) override;
    void mouseUp(const juce::MouseEvent& inEvent) override;
    void mouseDoubleClick(const juce::MouseEvent& inEvent) override;
    void mouseWheelMove(const juce::MouseEvent& inEvent, const juce::MouseWheelDetails& inWheel) override;
    void mouseMagnify(const juce::MouseEvent& inEvent, float inScale) override;
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared) override;
    void Draw(juce::Graphics& ioGraphics) override;
    void LayoutChildren() override;
    void InitFromXML(const Node* inNode, const Node* inStyleNode, DeclarativeUI::SShared& ioShared) override;

    void ApplyZoomFactor(float inFactor);
    void ScrollBy(int32_t inDx);
    void NotifyZoomChanged();
    void ResetZoom(float inZoom);
    void SetMaxValue(float inValue);

    // The gesture without a mouse event: a press at a local point with its pointer reference,
    // then drag steps with new references (see mouseDown for how references are taken).
    void Press(juce::Point<int> inLocal, int32_t inReferenceX, int32_t inReferenceY);
    void DragTo(int32_t inReferenceX, int32_t inReferenceY);
    void Release();
    void DoubleClick();

    int32_t BandHeight() const;
    float GetZoom() const { return mZoom; }
    int32_t GetMaxZoom() const { return mMaxZoom; }
    float GetMaxTime() const { return mMaxTime; }
    float GetDefaultZoom() const { return mDefaultZoom; }
    float GetMinTimeInterval() const { return mMinTimeInterval; }
    bool IsDragEngaged() const { return mDragEngaged; }
    const std::vector<float>& GetTickSteps() const { return mTickSteps; }
    juce::Colour GetLabelColour() const { return mLabelColour; }
    juce::Colour GetTickColour() const { return mTickColour; }
    void SetMaxZoom(int32_t inMaxZoom) { mMaxZoom = std::max(inMaxZoom, 1); }
    void SetMinTimeInterval(float inInterval);
    void SetZoomReset(bool inReset, bool inAuto)
    {
        mZoomReset = inReset;
        mAutoZoomReset = inAuto;
    }
    void SetDisplayMouse(bool inDisplay) { mDisplayMouse = inDisplay; }
    void SetTrackpad(bool inScroll, bool inZoom)
    {
        mTrackpadScroll = inScroll;
        mTrackpadZoom = inZoom;
    }
    void SetTickSteps(std::vector<float> inSteps) { mTickSteps = std::move(inSteps); }
    // The widest label: the maximum time plus a quarter with six decimals, in the font.
    static int32_t LabelWidth(const juce::Font& inFont, float inMaxTime);

    // Read by the actions that scroll the ruler while something is dragged near its edges: they
    // move the ruler and its anchor (the scroll offset) the way ScrollBy does.
    int32_t GetVisibleWidth() const { return mVisibleWidth; }
    void SetVisibleWidth(int32_t inWidth) { mVisibleWidth = inWidth; }
    int32_t GetScrollOffset() const { return mAnchorPosition; }
    void SetScrollOffset(int32_t inOffset) { mAnchorPosition = inOffset; }
    int32_t mVisibleWidth = 0;
    int32_t mAnchorPosition = 0;

protected:
    void DrawTimeScale(juce::Graphics& ioGraphics);
    // The time ruler's attributes common to the synced rulers: zoom reset, trackpad.
    static void ReadCommonAttributes(TimeRuler& ioRuler, const Node* inNode, const Node* inStyleNode);

    DeclarativeUI::Signal<void(double, double)> mZoomChangedSignal;
    float mMaxTime = 0.0f;
    float mRulerHeightRatio = 1.0f;
    int32_t mRulerHeight = 0;
    float mZoom = 1.0f;
    float mAnchorFraction = 0.0f;
    int32_t mLastMouseX = 0;
    int32_t mLastMouseY = 0;
    bool mDragEngaged = false;
    int32_t mLastHeight = 0;
    int32_t mLastWidth = 0;
    bool mPressed = false;
    bool mZoomReset = false;
    bool mAutoZoomReset = false;
    float mDefaultZoom = 1.0f;
    int32_t mMaxZoom = 256;
    float mMinTimeInterval = -1.0f;
    bool mDisplayMouse = true;
    bool mTrackpadScroll = false;
    bool mTrackpadZoom = false;
    juce::Colour mLabelColour{0xffffffffu};
    juce::Colour mTickColour{0xffffffffu};
    std::vector<float> mTickSteps;
    bool mInZoomUpdate = false;
    bool mEmittingZoom = false;
    DeclarativeUI::Signal<void()> mAutoZoomResetSignal;

private:
    // The pointer reference of a mouse event; none without a display under it.
    std::optional<juce::Point<int>> Reference(const juce::MouseEvent& inEvent) const;
};

bool RegisterTimeRulerCreator();
} // namespace Widgets
} // namespace Talvesk::JuceTalveskLib
