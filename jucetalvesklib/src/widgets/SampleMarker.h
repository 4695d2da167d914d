#pragma once
// The overlay over a waveform that shows and edits a sample's start and end and its loop start
// and end (normalised 0..1, each bound to a parameter), with read-only tune and feedback lines.
// Drags keep the four in order with a minimum loop width between them. Drawn through OpenGL.
#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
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
namespace MarkerRules
{
constexpr int32_t kSampleStart = 0;
constexpr int32_t kSampleEnd = 1;
constexpr int32_t kLoopStart = 2;
constexpr int32_t kLoopEnd = 3;
constexpr int32_t kNoMarker = 4;
using Values = std::array<float, 4>;

// The positions after a drag of inMarker to inValue (already clamped to 0..1): the dragged one
// kept inMin from its neighbours, loop markers pushed by sample markers only where inHasParam
// says their parameter exists. mChanged tells which markers are to be written.
struct DragResult
{
    Values mValues{};
    std::array<bool, 4> mChanged{};
};
DragResult Drag(const Values& inValues, int32_t inMarker, float inValue, float inMin, bool inPreserveLoopSize,
                float inSavedLoopSize, const std::array<bool, 4>& inHasParam);
// The positions after a parameter of inMarker changed to inValue: its limits, and the loop
// pushed by the sample markers (not kept inMin from a sample start).
DragResult Constrain(const Values& inValues, int32_t inMarker, float inValue, float inMin,
                     const std::array<bool, 4>& inHasParam);

// The minimum width from "min-loop-w" frames or "min-loop-w-in-ms": 0 below one frame, at most 1.
float MinWidthFromFrames(int32_t inMinFrames, double inFrames);
float MinWidthFromMs(float inMs, double inFrames, double inSampleRate);

using Triangle = std::array<juce::Point<float>, 3>;
// The handle of marker inMarker at pixel inX in a component inHeight high.
Triangle Handle(int32_t inMarker, float inX, float inHeight, float inRatio, bool inFullLoopShape);
// Inside or on an edge.
bool Contains(const Triangle& inTriangle, juce::Point<float> inPoint);

struct HitInput
{
    std::array<float, 4> mX{};      // pixel position of each marker
    std::array<Triangle, 4> mHandles{};
    float mHeight = 0.0f;
    float mRatio = 0.15f;
    bool mLoopHidden = false;
};
// The marker at a point: handles first, then the lines of the half the point lies in, then
// the tie-breaks for markers on top of each other; kNoMarker for none.
int32_t MarkerAt(const HitInput& inInput, juce::Point<float> inPoint);
} // namespace MarkerRules

class SampleMarker : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    enum Role : int32_t
    {
        kRoleSampleStart = 0,
        kRoleSampleEnd,
        kRoleLoopStart,
        kRoleLoopEnd,
        kRoleLoopActive,
        kRoleTune,
        kRoleFeedback,
        kRoleCount
    };

    SampleMarker(const std::string& inName, DeclarativeUI::IParameterControllerGenerator* inGenerator,
                 const std::vector<int32_t>& inIds, const std::vector<std::string>& inTitles);
    ~SampleMarker() override;

    // "samplemarker". Throws CException without parameters or with both minimum widths.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);
    void ReadAttributes(const Node* inNode, const Node* inStyleNode, DeclarativeUI::SShared& ioShared);

    void mouseMove(const juce::MouseEvent& inEvent) override;
    void mouseExit(const juce::MouseEvent& inEvent) override;
    void mouseDrag(const juce::MouseEvent& inEvent) override;
    void mouseDoubleClick(const juce::MouseEvent& inEvent) override;
    bool hitTest(int inX, int inY) override;
    bool NeedsOpenGLRendering() const override { return true; }
    void RenderOpenGL() override;
    void LayoutChildren() override;
    void UpdateViewFromModel(int32_t inParamId) override;
    // The component's attributes plus the four colours, readable and settable at run time.
    const DeclarativeUI::AttributesTable& GetAttributes() const override;

    virtual void GetMarginX(float inWidth, float inHeight, float& outMargin);
    virtual float ClampPosition(float inValue);
    virtual void UpdateAllMarkerShapes();
    virtual void OnZoomChanged() {}
    virtual void BeforeDrawMarkers(float, float) {}
    virtual void AfterDrawMarkers(float, float) {}

    // The steps of the mouse without an event.
    int32_t GetMarkerAt(float inX, float inY) const;
    void HoverAt(juce::Point<int> inPosition);
    void DragTo(int32_t inX);
    void DoubleClick();
    // The marker drawing in the current GL context, projection set.
    void DrawMarkers(float inWidth, float inHeight);

    const MarkerRules::Values& GetValues() const { return mMarkerValues; }
    int32_t GetHoveredMarker() const { return mHoveredMarker; }
    float GetMinLoopWidth() const { return mMinLoopWidth; }
    int32_t GetMinLoopWidthFrames() const { return mMinLoopWidthFrames; }
    float GetMinLoopWidthMs() const { return mMinLoopWidthMs; }
    bool IsLoopActive() const { return mLoopActive; }
    bool IsFullLoopShape() const { return mFullLoopShape; }
    bool IsPreservingLoopSize() const { return mPreserveLoopSize; }
    float GetTunePosition() const { return mTunePosition; }
    float GetFeedbackPosition() const { return mFeedbackPosition; }
    juce::Colour GetSampleMarkerColour() const { return mSampleMarkerColour; }
    juce::Colour GetLoopMarkerColour() const { return mLoopMarkerColour; }
    juce::Colour GetHoverColour() const { return mHoverColour; }
    juce::Colour GetLoopFillColour() const { return mLoopFillColour; }
    // The sample and loop colours also colour their two markers; each repaints on a change.
    void SetSampleMarkerColour(juce::Colour inColour);
    void SetLoopMarkerColour(juce::Colour inColour);
    void SetHoverColour(juce::Colour inColour);
    void SetLoopFillColour(juce::Colour inColour);
    juce::Colour GetMarkerColour(int32_t inMarker) const { return mMarkerColours[static_cast<size_t>(inMarker)]; }
    int32_t GetRoleIndex(Role inRole) const { return mParamRoles[static_cast<size_t>(inRole)]; }
    const std::vector<MarkerRules::Triangle>& GetMarkerShape(int32_t inMarker) const
    {
        return mMarkerShapes[static_cast<size_t>(inMarker)];
    }

private:
    float PixelX(float inValue) const;
    bool LoopHidden() const { return mHideLoopWhenInactive && !mLoopActive; }
    std::array<bool, 4> MarkerParams() const;
    int32_t RoleParamId(int32_t inRole) const;
    void WriteRole(int32_t inRole, float inValue, bool inComplete);
    void UpdateMarkerShape(int32_t inMarker);
    // Takes the new values, writes the pushed loop markers and notes a push while inactive.
    void TakePushes(const MarkerRules::DragResult& inResult, int32_t inMarker, bool inFromSampleMarker);
    void ApplyParamValue(int32_t inParamId, float inValue, bool inForceWrite);
    void SetMinLoopWidth(float inWidth);
    // Stores a colour (and that of the two markers from inFirstMarker, when not -1); repaints.
    void ChangeColour(juce::Colour& ioColour, juce::Colour inColour, int32_t inFirstMarker);

    MarkerRules::Values mMarkerValues{0.0f, 1.0f, 0.0f, 1.0f};
    std::array<juce::Colour, 4> mMarkerColours{};
    std::array<std::vector<MarkerRules::Triangle>, 4> mMarkerShapes;
    int32_t mHoveredMarker = MarkerRules::kNoMarker;
    float mTunePosition = 0.5f;
    float mFeedbackPosition = 0.0f;
    float mMarginX = 0.0f;
    float mDrawWidth = 0.0f;
    float mZoomStart = 0.0f;
    float mZoomSize = 1.0f;
    float mMinLoopWidth = 0.0f;
    int32_t mMinLoopWidthFrames;
    float mMinLoopWidthMs;
    float mMarkerHeightRatio;
    std::array<int32_t, kRoleCount> mParamRoles{-1, -1, -1, -1, -1, -1, -1};
    bool mLoopActive = false;
    bool mUpdateLocked = false;
    bool mFillOutsideMarkers = true;
    bool mHideLoopWhenInactive = false;
    bool mLoopMovedWhileInactive = false;
    bool mWithBottomLine = false;
    bool mFullLoopShape = false;
    bool mPreserveLoopSize = false;
    float mSavedLoopSize = 0.0f;
    bool mConstraintsDeactivated = false;
    juce::Colour mSampleMarkerColour;
    juce::Colour mLoopMarkerColour;
    juce::Colour mHoverColour;
    juce::Colour mLoopFillColour;
    DeclarativeUI::Signal<void(double, double)> mOptimalZoomSignal;

    friend struct SampleMarkerRowList;
};

bool RegisterSampleMarkerCreator();
} // namespace Widgets
} // namespace Talvesk::JuceTalveskLib
