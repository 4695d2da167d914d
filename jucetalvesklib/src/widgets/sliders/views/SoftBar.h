#pragma once
// The linear slider view drawn from rectangles: an inner bar (background), the value fill, a
// centre line, a border, and the markers and spans features draw on it. Horizontal bars grow to
// the right, every other orientation is drawn as a vertical bar growing upward.
//
// The inner bar is the component shrunk to the inner width and height ratios and centred; its
// size comes from "inner-*" pixels or "margin-*" pixels, turned into ratios once the children
// have loaded. The pointer zone says whether the pointer addresses the main parameter (over the
// bar) or another one that a feature redirected it to.
#include <cstdint>
#include <string>

#include "jucetalvesklib/src/graphics/Effects/ShadowEffect.h"
#include "jucetalvesklib/src/widgets/sliders/SliderShadowAttributes.h"
#include "jucetalvesklib/src/widgets/sliders/ISlider.h"

namespace Talvesk::JuceTalveskLib
{
enum class BarZone : int32_t
{
    None = 0,
    Main = 1,
    Other = 2,
};

// Which rectangles a bar shadow is drawn for.
using BarShadowPosition = ShadowPlacement;

class SoftBar : public ISlider
{
public:
    SoftBar(const std::string& inName, const ISliderAttribute& inAttributes,
            UI::IParameterControllerGenerator* inGenerator, const std::vector<int32_t>& inParamIds);

    const UI::AttributesTable& GetAttributes() const override;
    void InitViewFromXML(const Node* inNode, UI::SShared& ioShared) override;
    void UpdateAfterChildrenLoading() override;
    using UI::IViewControlled::CreateSlot;
    bool CreateSlot(const std::string& inName) override;

    bool IsBipolar(int32_t inParamId) const override;
    juce::Rectangle<float> GetHandleBounds(float inPosition, float inSize) const override;
    bool HandleMouseEvent(int32_t inKind, const juce::MouseEvent& inEvent,
                          int32_t& ioParamId) override;
    bool IsHovered() const override;
    void mouseMove(const juce::MouseEvent& inEvent) override;
    void mouseExit(const juce::MouseEvent& inEvent) override;
    void Draw(juce::Graphics& ioGraphics) override;
    void DrawValueSpan(juce::Graphics& ioGraphics, float inFrom, float inExtent,
                       juce::Colour inColour, juce::Colour inOverlay, bool inMirrored) override;
    void DrawHighlightedRegion(juce::Graphics& ioGraphics, float inFrom, float inTo,
                               juce::Colour inColour, juce::Colour inOverlay,
                               bool inExtremityMarks, bool inHovered) override;
    void DrawValueMarker(juce::Graphics& ioGraphics, float inPosition, juce::Colour inColour,
                         juce::Colour inOverlay, int32_t inParamId) override;
    void RepaintValueChange(float inOldPosition, float inNewPosition) override;
    void DrawFeedbackRange(juce::Graphics& ioGraphics, const FeedbackRange& inRange,
                           juce::Colour inColour, juce::Colour inOverlay,
                           int32_t inParamId) override;
    std::string_view GetViewName() const override { return "softbar"; }

    // The inner bar in component coordinates.
    juce::Rectangle<float> GetInnerBounds() const;
    // The value marker's rectangle at a position.
    juce::Rectangle<float> GetMarkerBounds(float inPosition) const;
    BarZone GetZone() const { return mZone; }
    float GetInnerWidth() const { return mInnerWidth; }
    float GetInnerHeight() const { return mInnerHeight; }

    // Settings, as the table reads and writes them; the constructor gives them the defaults of
    // the bar's attribute rows.
    float mInnerWidth{};
    float mInnerHeight{};
    float mMarkerSize{};
    float mMainParamHandleSize{};
    float mSpanThickness{};
    float mSpanGap{};
    bool mBipolar{};
    bool mBipolarEqualThickness{};
    bool mFullPosition{};
    bool mInnerCenter{};
    float mCenterThickness{};
    juce::Colour mBarHoverColour{};
    juce::Colour mCenterColour{};
    juce::Colour mBorderHoverColour{};
    int32_t mHoverBehavior{};
    bool mReverseBarDrawing{};
    BarShadowPosition mInnerShadowPosition{};
    BarShadowPosition mDropShadowPosition{};
    ShadowEffect mInnerShadow;
    ShadowEffect mDropShadow;

private:
    bool IsHorizontalBar() const { return mOrientation == 1; }
    float Zoom() const;
    bool HoverConditionHolds() const;
    void UpdateCursor();
    void FillRectWithShadows(juce::Graphics& ioGraphics, juce::Rectangle<float> inRect,
                             bool inForeground) const;
    void DrawSpanRect(juce::Graphics& ioGraphics, float inFrom, float inExtent,
                      float inThickness) const;
    void DrawSpanOutline(juce::Graphics& ioGraphics, float inFrom, float inExtent) const;

    BarZone mZone = BarZone::None;
    bool mShowSpanOutline = false;
    UI::SShared* mShared = nullptr;
};
} // namespace Talvesk::JuceTalveskLib
